/*
 * Lays out plain and rich text on a fixed 1×1 image set to kLayoutDpi, with hinting off, so
 * heights and wrap points come out alike wherever it runs. toQFont registers the Liberation
 * substitutes before building any font. TextBlock runs a QTextLayout line by line at the given
 * width and keeps its height and widest line for drawing or cutting later. textHeightMm first
 * tries a cheap estimate from a per-thread cache of single-letter advances, and builds a full
 * TextBlock only when the text might wrap or need another font.
 */
#include "printouts/engine/TextMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace rpr::report {

namespace {

Qt::Alignment toQt(HAlign a) {
    switch (a) {
        case HAlign::Center:
            return Qt::AlignHCenter;
        case HAlign::Right:
            return Qt::AlignRight;
        case HAlign::Justify:
            return Qt::AlignJustify;
        case HAlign::Left:
            break;
    }
    return Qt::AlignLeft;
}

// Windows line ends first become one '\n', then every '\n' becomes U+2028, which QTextLayout
// breaks on within one paragraph; "a\r\nb" becomes "a", U+2028, "b" and lays out as two lines.
QString withLineSeparators(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return t;
}

}  // namespace

void registerFontSubstitutes() {
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    });
}

QPaintDevice* layoutDevice() {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // Dots per metre from dots per inch: 600 / 0.0254 ≈ 23622.05, rounded to 23622, so point
        // sizes scale to 600 layout pixels per inch.
        const int dpm = qRound(kLayoutDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

QFont toQFont(const FontSpec& spec) {
    registerFontSubstitutes();
    QFont f(spec.family);
    // A size of zero or below falls back to 10 points.
    f.setPointSizeF(spec.size > 0 ? spec.size : 10);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

TextBlock::TextBlock(const QString& text, const FontSpec& font, double widthMm, bool wordWrap,
                     HAlign align)
    : layout_(withLineSeparators(text), toQFont(font), layoutDevice()) {
    QTextOption opt;
    // Breaks at word boundaries where it can, and inside a word only when that word alone is wider
    // than the line.
    opt.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    opt.setAlignment(toQt(align));
    layout_.setTextOption(opt);
    // A negative width is clamped to zero.
    const double width = mmToLayoutPx(std::max(widthMm, 0.0));
    layout_.beginLayout();
    // Lines are stacked with no leading: each line's y is the height so far, so height_ ends as
    // the sum of line heights. createLine gives an invalid line once the text is used up.
    for (;;) {
        QTextLine line = layout_.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height_));
        height_ += line.height();
        naturalWidth_ = std::max(naturalWidth_, line.naturalTextWidth());
    }
    layout_.endLayout();
}

void TextBlock::draw(QPainter& painter, QPointF topLeftMm) const {
    const QTransform saved = painter.worldTransform();
    painter.translate(topLeftMm);
    // One layout pixel is 25.4 / 600 mm, so the layout draws at its millimetre size in the
    // painter's units; the saved transform is put back so the caller's painter is left as it was.
    painter.scale(25.4 / kLayoutDpi, 25.4 / kLayoutDpi);
    layout_.draw(&painter, QPointF(0, 0));
    painter.setWorldTransform(saved);
}

std::pair<QString, QString> TextBlock::splitAtHeight(double heightMm) const {
    const double limit = mmToLayoutPx(heightMm);
    int fit = 0;
    // Counts the leading lines whose bottom lies within the limit; the 1e-6 px tolerance keeps a
    // line ending exactly at the limit. With 10 px lines and a 25 px limit, the lines at 0 and 10
    // fit, and the one at 20 ends at 30 and stops the count at 2.
    while (fit < layout_.lineCount()) {
        const QTextLine line = layout_.lineAt(fit);
        if (line.y() + line.height() > limit + 1e-6) break;
        ++fit;
    }
    QString text = layout_.text();
    // The one-for-one replacement keeps the length, so textStart indices still point into this
    // string.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // Everything fits: the rest is an empty string.
    if (fit >= layout_.lineCount()) return {text, QString()};
    const int at = layout_.lineAt(fit).textStart();
    QString head = text.left(at);
    // The break itself (a line feed or the blank where the line wrapped) belongs to neither part.
    while (!head.isEmpty() && (head.back() == QLatin1Char('\n') || head.back().isSpace()))
        head.chop(1);
    return {head, text.mid(at)};
}

namespace {

// Advances of single letters in one font, and its line height, measured once.
class LetterWidths {
public:
    explicit LetterWidths(const FontSpec& font) : metrics_(toQFont(font), layoutDevice()) {
        lineHeight_ = std::ceil(metrics_.ascent() + metrics_.descent());
    }
    // Width of the letters side by side (without kerning), or -1 when a letter is not in the
    // font itself (a fallback font could make the line taller).
    double width(const QString& text) {
        double w = 0;
        for (QChar c : text) {
            auto it = advances_.constFind(c.unicode());
            if (it == advances_.constEnd()) {
                // Surrogate halves are never measured one by one, so text outside the BMP gives -1
                // and goes to full layout; each result, -1 included, is cached per UTF-16 unit.
                const double a =
                    c.isSurrogate() || !metrics_.inFont(c) ? -1 : metrics_.horizontalAdvance(c);
                it = advances_.insert(c.unicode(), a);
            }
            if (*it < 0) return -1;
            w += *it;
        }
        return w;
    }
    double lineHeight() const { return lineHeight_; }

private:
    QFontMetricsF metrics_;
    double lineHeight_ = 0;
    QHash<char16_t, double> advances_;
};

LetterWidths& letterWidths(const FontSpec& font) {
    // One cache per thread, so measuring needs no lock; entries match on family, size, bold and
    // italic, and stay for the thread's lifetime.
    thread_local std::vector<std::pair<FontSpec, std::unique_ptr<LetterWidths>>> fonts;
    for (auto& [spec, widths] : fonts)
        if (spec.size == font.size && spec.bold == font.bold && spec.italic == font.italic &&
            spec.family == font.family)
            return *widths;
    fonts.emplace_back(font, std::make_unique<LetterWidths>(font));
    return *fonts.back().second;
}

}  // namespace

double textHeightMm(const QString& text, const FontSpec& font, double widthMm, bool wordWrap) {
    if (text.isEmpty()) return 0;
    // A single line clearly narrower than the width needs no layout: one line high. Kerning
    // only narrows a line, the margin covers the rest.
    if (text.size() < 200 && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QChar::LineSeparator)) {
        LetterWidths& letters = letterWidths(font);
        const double w = letters.width(text);
        // A 5% margin: a 50 mm width is about 1181.1 px, so letters summing under about 1122 px
        // count as one line. wordWrap does not matter here, since such a line never wraps.
        if (w >= 0 && w < mmToLayoutPx(widthMm) * 0.95) return layoutPxToMm(letters.lineHeight());
    }
    // Left alignment by default; alignment does not change the height.
    return TextBlock(text, font, widthMm, wordWrap).heightMm();
}

void setupRichText(QTextDocument& doc, const QString& html, double widthMm) {
    registerFontSubstitutes();
    // The paint device is set before setHtml so the document is laid out with 600 dpi metrics, and
    // the default font follows toQFont's rules.
    doc.documentLayout()->setPaintDevice(layoutDevice());
    doc.setDefaultFont(toQFont(FontSpec{}));
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(mmToLayoutPx(std::max(widthMm, 0.0)));
}

double richTextHeightMm(const QString& html, double widthMm) {
    if (html.isEmpty()) return 0;
    QTextDocument doc;
    setupRichText(doc, html, widthMm);
    // Document height in layout pixels, converted to millimetres.
    return layoutPxToMm(doc.size().height());
}

}  // namespace rpr::report
