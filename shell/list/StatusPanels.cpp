/*
 * Lays out a row of sunken labels, one per width given, and reads or writes their text by index.
 */
#include "shell/list/StatusPanels.h"

#include <QHBoxLayout>
#include <QLabel>

namespace rpr::list {

StatusPanels::StatusPanels(const QList<int>& widths, QWidget* parent) : QFrame(parent) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 1, 2, 1);
    l->setSpacing(2);
    for (int w : widths) {
        auto* p = new QLabel(this);
        p->setFrameShape(QFrame::StyledPanel);
        p->setFrameShadow(QFrame::Sunken);
        // A width of 0 or less leaves the label unfixed with stretch 1, so it takes the room left
        // over.
        if (w > 0) p->setFixedWidth(w);
        l->addWidget(p, w > 0 ? 0 : 1);
        panels_ << p;
    }
}

void StatusPanels::setPanelText(int panel, const QString& text) {
    // Indexes out of range are ignored.
    if (panel >= 0 && panel < panels_.size()) panels_[panel]->setText(text);
}

QString StatusPanels::panelText(int panel) const {
    return panel >= 0 && panel < panels_.size() ? panels_[panel]->text() : QString();
}

}  // namespace rpr::list
