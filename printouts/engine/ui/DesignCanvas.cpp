/*
 * Draws the band designer for one template page and turns mouse and key input into edits of a
 * DesignerModel. designLayout stacks the current page's bands from the top margin, each as a
 * caption strip followed by its area. relayout caches the result in places_, which painting and
 * hit-testing both read. A press selects, or places the pending tool's object; a drag only shifts
 * or resizes the drawn copies through offsetMm_, and the model changes once, on release. The
 * model's template and selection signals rebuild the layout and repaint.
 */
#include "printouts/engine/ui/DesignCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace rpr::report {

// Bands of other pages are skipped, but entry keeps the index into model.bands(). With a 10 mm top
// margin and a 20 mm band, the caption starts at 10, the area at 10 + kCaptionMm, and the next
// caption at 10 + kCaptionMm + 20 + kGapMm.
std::vector<BandPlace> designLayout(const DesignerModel& model, int page) {
    std::vector<BandPlace> out;
    if (page < 0 || page >= int(model.tmpl().pages.size())) return out;
    const Page& p = model.tmpl().pages[page];
    const double left = p.marginLeft;
    // The width never drops below 10 mm, even when the margins exceed the paper.
    const double width = std::max(10.0, p.width - p.marginLeft - p.marginRight);
    double y = p.marginTop;
    const auto& bands = model.bands();
    for (size_t i = 0; i < bands.size(); ++i) {
        if (bands[i].page != page) continue;
        BandPlace b;
        b.entry = int(i);
        b.caption = QRectF(left, y, width, DesignCanvas::kCaptionMm);
        y += DesignCanvas::kCaptionMm;
        b.area = QRectF(left, y, width, bands[i].band->height);
        y += bands[i].band->height + DesignCanvas::kGapMm;
        out.push_back(b);
    }
    return out;
}

std::vector<PageItem> designItems(const Band& band, QPointF origin) {
    std::vector<PageItem> out;
    for (const TemplateObject& obj : band.objects) {
        PageItem it = templateItem(obj);
        it.band = band.name;
        // Object positions are relative to the band; shifting by the area's top-left corner puts
        // them in page millimetres.
        it.rect.translate(origin);
        it.line.translate(origin);
        out.push_back(std::move(it));
    }
    return out;
}

DesignCanvas::DesignCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
}

void DesignCanvas::setModel(DesignerModel* model) {
    model_ = model;
    auto changed = [this] {
        relayout();
        update();
    };
    connect(model, &DesignerModel::templateChanged, this, changed);
    connect(model, &DesignerModel::selectionChanged, this, changed);
    relayout();
}

void DesignCanvas::setPixelsPerMm(double px) {
    px_ = px;
    relayout();
    update();
}

void DesignCanvas::relayout() {
    if (!model_) return;
    // A page index out of range leaves places_ empty.
    places_ = designLayout(*model_, model_->currentPage());
    const QSize s = sizeHint();
    // The canvas sizes itself to its hint whenever the layout or the scale changes.
    if (size() != s) resize(s);
    updateGeometry();
}

QSize DesignCanvas::sizeHint() const {
    // With no model or no pages, a fixed 400×400 px placeholder.
    if (!model_ || model_->tmpl().pages.empty()) return {400, 400};
    const Page& p = model_->tmpl().pages[model_->currentPage()];
    // The height is at least the paper height, and at least the stacked bands plus the bottom
    // margin, so overlong bands lengthen the paper. A kGapMm border is added on every side, then
    // scaled by px_ and rounded up.
    double h = p.marginTop + p.marginBottom;
    if (!places_.empty()) h = std::max(h, places_.back().area.bottom() + p.marginBottom);
    h = std::max(h, p.height);
    return QSize(int(std::ceil((p.width + 2 * kGapMm) * px_)),
                 int(std::ceil((h + 2 * kGapMm) * px_)));
}

// toPixels and toMm are inverses: an offset by the gap border, and a scale by px_.
QPointF DesignCanvas::toPixels(QPointF mm) const {
    return (mm + QPointF(kGapMm, kGapMm)) * px_;
}

QPointF DesignCanvas::toMm(QPointF px) const {
    return px / px_ - QPointF(kGapMm, kGapMm);
}

std::optional<BandPlace> DesignCanvas::placeAt(QPointF mm) const {
    for (const BandPlace& b : places_)
        if (b.caption.united(b.area).contains(mm)) return b;
    return std::nullopt;
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    if (!model_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kGapMm * px_, kGapMm * px_);
    painter.scale(px_, px_);
    const Page& p = model_->tmpl().pages[model_->currentPage()];
    // The paper is drawn as tall as sizeHint allows, so bands past the page height stay on white;
    // the margin rectangle follows that height.
    const QSizeF paper(p.width, std::max(p.height, sizeHint().height() / px_ - 2 * kGapMm));
    painter.fillRect(QRectF(QPointF(0, 0), paper), Qt::white);
    QPen margin(QColor(0x90, 0xb0, 0xd0), 0);
    margin.setStyle(Qt::DashLine);
    painter.setPen(margin);
    painter.drawRect(QRectF(p.marginLeft, p.marginTop, p.width - p.marginLeft - p.marginRight,
                            paper.height() - p.marginTop - p.marginBottom));

    const auto& bands = model_->bands();
    for (const BandPlace& b : places_) {
        const bool selectedBand = b.entry == model_->selectedBand();
        painter.fillRect(b.caption,
                         selectedBand ? QColor(0xf0, 0xc0, 0x60) : QColor(0xd8, 0xe4, 0xf0));
        painter.save();
        // The caption rectangle is converted to widget pixels, inset 1 mm on the left.
        painter.resetTransform();  // captions in the widget's own font, unscaled
        painter.setPen(Qt::black);
        painter.drawText(QRectF(toPixels(b.caption.topLeft() + QPointF(1, 0)),
                                toPixels(b.caption.bottomRight())),
                         Qt::AlignVCenter | Qt::AlignLeft, bands[b.entry].label);
        painter.restore();
        painter.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 0));
        painter.drawRect(b.area);
        const Band& band = *bands[b.entry].band;
        std::vector<PageItem> items = designItems(band, b.area.topLeft());
        for (size_t i = 0; i < items.size(); ++i) {
            // Selected indices refer to the objects of the selected band; designItems keeps the
            // object order, so index i matches.
            const bool sel =
                selectedBand && std::ranges::count(model_->selectedObjects(), int(i)) > 0;
            // During a drag only these drawn copies move by offsetMm_, or grow at the bottom-right
            // corner and line end; the template changes on release.
            if (sel && drag_ == Drag::Move) {
                items[i].rect.translate(offsetMm_);
                items[i].line.translate(offsetMm_);
            } else if (sel && drag_ == Drag::Resize) {
                items[i].rect.adjust(0, 0, offsetMm_.x(), offsetMm_.y());
                items[i].line.setP2(items[i].line.p2() + offsetMm_);
            }
            painter.save();
            renderer_.drawItem(painter, items[i]);
            painter.restore();
            const QRectF r = items[i].rect.normalized();
            if (sel) {
                painter.setPen(QPen(QColor(0x20, 0x60, 0xd0), 0, Qt::DashLine));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
                const double h = kHandleMm;
                // The handle is a kHandleMm square centred on the bottom-right corner, the same
                // spot a press tests for resizing.
                painter.fillRect(QRectF(r.right() - h / 2, r.bottom() - h / 2, h, h),
                                 QColor(0x20, 0x60, 0xd0));
            } else if (items[i].kind == ItemKind::Text && !items[i].frame.any()) {
                painter.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 0, Qt::DotLine));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
        }
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    if (!model_ || e->button() != Qt::LeftButton) return;
    setFocus();
    const QPointF mm = toMm(e->position());
    // A copy: selecting rebuilds the places.
    const std::optional<BandPlace> place = placeAt(mm);
    if (!place) {
        // A press outside every band clears the selection.
        model_->select(-1);
        return;
    }
    const QPointF inBand = mm - place->area.topLeft();
    if (tool_) {
        model_->select(place->entry);
        // A new object gets default sizes: a 4×4 mm check box, a 40 mm line with no height, and
        // 40×5 mm for anything else. It sits at the press point rounded to whole millimetres,
        // never negative, and the tool is used only once.
        const QSizeF size = *tool_ == ObjectKind::CheckBox ? QSizeF(4, 4)
                            : *tool_ == ObjectKind::Line   ? QSizeF(40, 0)
                                                           : QSizeF(40, 5);
        model_->addObject(*tool_, QRectF(QPointF(std::max(0.0, std::round(inBand.x())),
                                                 std::max(0.0, std::round(inBand.y()))),
                                         size));
        tool_.reset();
        Q_EMIT toolUsed();
        return;
    }
    const int obj = model_->objectAt(place->entry, inBand);
    if (obj < 0) {
        model_->select(place->entry);
        return;
    }
    // The selection carries over only when the press is in the already selected band.
    std::vector<int> sel =
        place->entry == model_->selectedBand() ? model_->selectedObjects() : std::vector<int>{};
    const bool had = std::ranges::count(sel, obj) > 0;
    // Ctrl toggles the object in the selection and never starts a drag.
    if (e->modifiers() & Qt::ControlModifier) {
        if (had)
            std::erase(sel, obj);
        else
            sel.push_back(obj);
        model_->select(place->entry, sel);
        return;
    }
    // A plain press on an unselected object replaces the selection; on a selected one it keeps the
    // group.
    if (!had)
        sel = {obj};
    else
        std::erase(sel, obj), sel.insert(sel.begin(), obj);  // the grabbed object leads
    model_->select(place->entry, sel);
    const ObjectBox& box = boxOf(model_->bands()[place->entry].band->objects[obj]);
    const QPointF corner =
        place->area.topLeft() + QPointF(box.left + box.width, box.top + box.height);
    // A press within kHandleMm of the grabbed object's bottom-right corner resizes, otherwise it
    // moves. A box with left 5, width 40, top 2 and height 5 has its corner at the area's top-left
    // plus (45, 7).
    drag_ = QLineF(corner, mm).length() <= kHandleMm ? Drag::Resize : Drag::Move;
    pressMm_ = mm;
    offsetMm_ = {};
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (drag_ == Drag::None) return;
    offsetMm_ = toMm(e->position()) - pressMm_;
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (drag_ == Drag::None) return;
    const QPointF d = toMm(e->position()) - pressMm_;
    const Drag drag = drag_;
    drag_ = Drag::None;
    offsetMm_ = {};
    const bool fine = e->modifiers() & Qt::ShiftModifier;
    // Movement under 0.3 mm (|dx| + |dy|) counts as a click: the model is untouched, and the
    // repaint drops the preview. Shift is passed on as fine.
    if (d.manhattanLength() < 0.3) {
        update();
        return;
    }
    if (drag == Drag::Move)
        model_->dragObjects(d.x(), d.y(), fine);
    else
        model_->dragResize(d.x(), d.y(), fine);
}

void DesignCanvas::keyPressEvent(QKeyEvent* e) {
    // Keys the model handles are consumed; the rest go to QWidget.
    if (model_ && model_->key(e->key(), e->modifiers())) return;
    QWidget::keyPressEvent(e);
}

}  // namespace rpr::report
