/*
 * Draws prepared pages with QPainter in millimetre coordinates: PageRenderer::draw walks a page's
 * items in order and hands each to the drawing routine for its kind. Plain texts are laid out with
 * TextBlock inside the item's padding and placed by vertical alignment, and contentOverflows uses
 * the same layout to tell whether a text fits. A text that does not fit is clipped to its
 * rectangle. millimetresToDevice gives the painter transform from millimetres to device pixels,
 * and decoded pictures are cached in the renderer by their bytes.
 */
#include "printouts/engine/Render.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>

#include "printouts/engine/TextMeasure.h"

namespace rpr::report {

namespace {

// Tolerance in millimetres for the overflow tests, so rounding in measured heights and widths does
// not count as overflow.
constexpr double kEps = 1e-3;

// A pen of a width in millimetres; zero or less gives the thinnest line the device draws.
QPen penOf(const QColor& color, double widthMm, Qt::PenCapStyle cap = Qt::SquareCap) {
    // An invalid colour falls back to black.
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    pen.setWidthF(widthMm > 0 ? widthMm : 0);
    // A cosmetic pen of width 0 is one device pixel wide whatever the painter's scale.
    pen.setCosmetic(widthMm <= 0);
    pen.setCapStyle(cap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

bool visibleColor(const QColor& c) {
    return c.isValid() && c.alpha() > 0;
}

void drawFrame(QPainter& p, const QRectF& r, const Frame& f) {
    if (!f.any()) return;
    p.setPen(penOf(f.color, f.width));
    p.setBrush(Qt::NoBrush);
    // With all four sides on, one rectangle is drawn so the corners meet in the miter join instead
    // of as four loose line ends.
    if (f.left && f.top && f.right && f.bottom) {
        p.drawRect(r);
        return;
    }
    if (f.left) p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.top) p.drawLine(r.topLeft(), r.topRight());
    if (f.right) p.drawLine(r.topRight(), r.bottomRight());
    if (f.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

QRectF innerRect(const PageItem& item) {
    // Padding comes off every side; a 30×10 rectangle with padding 1 leaves 28×8.
    return item.rect.adjusted(item.padding, item.padding, -item.padding, -item.padding);
}

// Where the first line of a laid-out text goes, by the item's vertical alignment.
double textTop(const PageItem& item, const TextBlock& block) {
    const QRectF inner = innerRect(item);
    double y = inner.top();
    if (item.valign == VAlign::Center)
        y += (inner.height() - block.heightMm()) / 2;
    else if (item.valign == VAlign::Bottom)
        y += inner.height() - block.heightMm();
    return y;
}

bool textOverflows(const PageItem& item, const TextBlock& block, double y) {
    const QRectF& r = item.rect;
    // Height is checked against the whole rectangle, so text running into the padding is not
    // overflow; width only counts without word wrap, since wrapped lines already keep to the inner
    // width.
    return y < r.top() - kEps || y + block.heightMm() > r.bottom() + kEps ||
           (!item.wordWrap && block.naturalWidthMm() > innerRect(item).width() + kEps);
}

}  // namespace

bool contentOverflows(const PageItem& item) {
    // Empty texts, and every kind but Text and RichText, never overflow.
    if (item.text.isEmpty()) return false;
    if (item.kind == ItemKind::Text) {
        const TextBlock block(item.text, item.font, innerRect(item).width(), item.wordWrap,
                              item.align);
        return textOverflows(item, block, textTop(item, block));
    }
    if (item.kind == ItemKind::RichText)
        return richTextHeightMm(item.text, item.rect.width()) > item.rect.height() + kEps;
    return false;
}

QTransform millimetresToDevice(double dotsPerInchX, double dotsPerInchY) {
    // 25.4 mm to the inch; at 300 dpi one millimetre is about 11.81 device pixels.
    return QTransform::fromScale(dotsPerInchX / 25.4, dotsPerInchY / 25.4);
}

void PageRenderer::draw(QPainter& painter, const PreparedPage& page) {
    for (const PageItem& item : page.items) drawItem(painter, item);
}

void PageRenderer::drawItem(QPainter& painter, const PageItem& item) {
    switch (item.kind) {
        case ItemKind::Text:
            drawText(painter, item);
            break;
        case ItemKind::Line:
            painter.setPen(penOf(item.color, item.lineWidth, Qt::FlatCap));
            painter.drawLine(item.line);
            break;
        case ItemKind::Rect:
            // A rectangle with no positive line width gets no outline, where penOf would give a
            // hairline.
            painter.setPen(item.lineWidth > 0 ? penOf(item.color, item.lineWidth)
                                              : QPen(Qt::NoPen));
            painter.setBrush(visibleColor(item.fill) ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(item.rect);
            break;
        case ItemKind::Picture:
            drawPicture(painter, item);
            break;
        case ItemKind::CheckBox:
            drawCheckBox(painter, item);
            break;
        case ItemKind::RichText:
            drawRichText(painter, item);
            break;
    }
}

void PageRenderer::drawText(QPainter& p, const PageItem& item) {
    const QRectF& r = item.rect;
    if (visibleColor(item.fill)) p.fillRect(r, item.fill);
    if (!item.text.isEmpty()) {
        const QRectF inner = innerRect(item);
        const TextBlock block(item.text, item.font, inner.width(), item.wordWrap, item.align);
        const double y = textTop(item, block);
        // Text that does not fit stays inside its object.
        const bool clip = textOverflows(item, block, y);
        if (clip) {
            p.save();
            // IntersectClip keeps any clip the caller already set; the restore below removes only
            // this one.
            p.setClipRect(r, Qt::IntersectClip);
        }
        p.setPen(item.font.color.isValid() ? item.font.color : QColor(Qt::black));
        block.draw(p, QPointF(inner.left(), y));
        if (clip) p.restore();
    }
    drawFrame(p, r, item.frame);
}

void PageRenderer::drawRichText(QPainter& p, const PageItem& item) {
    if (item.text.isEmpty()) return;
    const QRectF& r = item.rect;
    QTextDocument doc;
    setupRichText(doc, item.text, r.width());
    p.save();
    p.translate(r.topLeft());
    // The height test is in millimetres, before the scale below, and clipping is only switched on
    // when the document is taller than the object.
    if (layoutPxToMm(doc.size().height()) > r.height() + kEps)
        p.setClipRect(QRectF(0, 0, r.width(), r.height()), Qt::IntersectClip);
    // From here painter units are layout pixels at kLayoutDpi, the units setupRichText laid the
    // document out in.
    p.scale(25.4 / kLayoutDpi, 25.4 / kLayoutDpi);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    ctx.clip = QRectF(0, 0, mmToLayoutPx(r.width()), mmToLayoutPx(r.height()));
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

const QImage& PageRenderer::image(const QByteArray& data) {
    auto it = images_.find(data);
    // A failed decode stores a null image too, so the same bad bytes are not decoded again and
    // drawPicture skips them.
    if (it == images_.end()) it = images_.insert(data, QImage::fromData(data));
    return *it;
}

void PageRenderer::drawPicture(QPainter& p, const PageItem& item) {
    const QImage& img = image(item.picture);
    if (img.isNull() || item.rect.isEmpty()) return;
    QRectF target = item.rect;
    if (item.keepAspect) {
        // Example: a 200×100 image in a 40×40 rectangle becomes 40×20, left at the top-left corner
        // unless center is set.
        const QSizeF size = QSizeF(img.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
        target.setSize(size);
        if (item.center) target.moveCenter(item.rect.center());
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, img);
    p.restore();
}

void PageRenderer::drawCheckBox(QPainter& p, const PageItem& item) {
    const QRectF& r = item.rect;
    const QPen pen = penOf(item.color, item.lineWidth);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (item.checkFrame) p.drawRect(r);
    // An unchecked box shows only its frame, if it has one.
    if (!item.checked) return;
    const double w = r.width(), h = r.height();
    QPen mark = pen;
    // The mark is at least 8% of the shorter side and non-cosmetic so it grows with the box; a 5
    // mm box with line width 0.2 gets 0.4.
    mark.setWidthF(std::max(item.lineWidth, std::min(w, h) * 0.08));
    mark.setCosmetic(false);
    p.setPen(mark);
    if (item.mark == CheckMark::Cross) {
        // The cross runs corner to corner of the box inset by 20% on each side.
        const QRectF in = r.adjusted(w * 0.2, h * 0.2, -w * 0.2, -h * 0.2);
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.bottomLeft(), in.topRight());
    } else {
        const QPointF pts[] = {{r.left() + w * 0.2, r.top() + h * 0.5},
                               {r.left() + w * 0.42, r.top() + h * 0.75},
                               {r.left() + w * 0.8, r.top() + h * 0.25}};
        p.drawPolyline(pts, 3);
    }
}

}  // namespace rpr::report
