#pragma once

#include <QFont>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <utility>

#include "printouts/engine/Template.h"

class QPainter;
class QPaintDevice;
class QTextDocument;

// Text layout for stretching and drawing, on a 600 dpi device without hinting, so heights and
// line breaks do not depend on the screen or the printer.
namespace rpr::report {

inline constexpr double kLayoutDpi = 600;

// Where Arial, Times New Roman or Courier New are missing, their metric-compatible Liberation
// fonts stand in. Done once, before the first font is made.
void registerFontSubstitutes();

QFont toQFont(const FontSpec& spec);
QPaintDevice* layoutDevice();
inline double layoutPxToMm(double px) {
    return px * 25.4 / kLayoutDpi;
}
inline double mmToLayoutPx(double mm) {
    return mm * kLayoutDpi / 25.4;
}

// A plain text laid out in a given width: line feeds break lines, long lines wrap at word
// boundaries (or anywhere when a word is longer than the width) unless wrapping is off.
class TextBlock {
public:
    TextBlock(const QString& text, const FontSpec& font, double widthMm, bool wordWrap,
              HAlign align = HAlign::Left);
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    double heightMm() const { return layoutPxToMm(height_); }
    // Width of the widest line.
    double naturalWidthMm() const { return layoutPxToMm(naturalWidth_); }
    // Draws with the block's top-left corner at `topLeftMm`; the painter's units are
    // millimetres and its pen gives the colour.
    void draw(QPainter& painter, QPointF topLeftMm) const;
    // The text cut after the last whole line that ends within `heightMm` of the top: the lines
    // that fit (empty when not even the first does) and the rest, with line feeds as "\n".
    std::pair<QString, QString> splitAtHeight(double heightMm) const;

private:
    QTextLayout layout_;
    double height_ = 0;        // layout pixels
    double naturalWidth_ = 0;  // layout pixels
};

// Height in millimetres of the text laid out in the given width (no padding).
double textHeightMm(const QString& text, const FontSpec& font, double widthMm, bool wordWrap);

// Rich text (HTML) laid out in the given width, without a document margin.
void setupRichText(QTextDocument& doc, const QString& html, double widthMm);
// Height in millimetres of rich text (HTML) laid out in the given width.
double richTextHeightMm(const QString& html, double widthMm);

}  // namespace rpr::report
