#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QTransform>

#include "printouts/engine/PageModel.h"

class QPainter;

// Drawing of prepared pages with QPainter, for the preview, the printer and PDF files.
namespace rpr::report {

// Maps millimetres to device pixels of the given resolution.
QTransform millimetresToDevice(double dotsPerInchX, double dotsPerInchY);

// True when the text of a text or rich-text item needs more room than its box, so drawing it
// cuts it off.
bool contentOverflows(const PageItem& item);

class PageRenderer {
public:
    // Draws the items of the page; the painter's transform maps millimetres from the top-left
    // corner of the paper to the device. The paper itself is not painted.
    void draw(QPainter& painter, const PreparedPage& page);
    void drawItem(QPainter& painter, const PageItem& item);

private:
    void drawText(QPainter& painter, const PageItem& item);
    void drawRichText(QPainter& painter, const PageItem& item);
    void drawPicture(QPainter& painter, const PageItem& item);
    void drawCheckBox(QPainter& painter, const PageItem& item);
    // Pictures decoded once: the same image drawn again is embedded once in a PDF file.
    const QImage& image(const QByteArray& data);

    QHash<QByteArray, QImage> images_;
};

}  // namespace rpr::report
