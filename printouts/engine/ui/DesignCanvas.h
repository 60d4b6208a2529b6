#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <optional>
#include <vector>

#include "printouts/engine/Render.h"
#include "printouts/engine/ui/DesignerModel.h"

namespace rpr::report {

// Where the designer draws the bands of a page: one below another, each under a caption,
// inside the page's left and right margins (millimetres from the paper's top-left corner).
struct BandPlace {
    int entry = -1;  // index into DesignerModel::bands()
    QRectF caption;
    QRectF area;
};
std::vector<BandPlace> designLayout(const DesignerModel& model, int page);
// The items the engine draws for the objects of a band whose top-left corner is `origin`
// (texts show their [expressions] as written).
std::vector<PageItem> designItems(const Band& band, QPointF origin);

// The page being designed: bands and objects drawn at a scale; objects are picked, moved and
// resized with the mouse, new ones placed with the chosen tool, arrows move the selection.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double kCaptionMm = 5;
    static constexpr double kGapMm = 2;
    static constexpr double kHandleMm = 1.5;

    explicit DesignCanvas(QWidget* parent = nullptr);
    void setModel(DesignerModel* model);
    void setPixelsPerMm(double px);
    double pixelsPerMm() const { return px_; }
    // The kind of object the next click places (nullopt: picking and moving).
    void setTool(std::optional<ObjectKind> tool) { tool_ = tool; }
    std::optional<ObjectKind> tool() const { return tool_; }
    // Widget pixels of a point in millimetres of the paper, and back.
    QPointF toPixels(QPointF mm) const;
    QPointF toMm(QPointF px) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void toolUsed();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Drag { None, Move, Resize };
    std::optional<BandPlace> placeAt(QPointF mm) const;
    void relayout();

    DesignerModel* model_ = nullptr;
    double px_ = 96 / 25.4;
    std::vector<BandPlace> places_;
    std::optional<ObjectKind> tool_;
    Drag drag_ = Drag::None;
    QPointF pressMm_;
    QPointF offsetMm_;
    PageRenderer renderer_;
};

}  // namespace rpr::report
