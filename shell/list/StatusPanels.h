#pragma once

#include <QFrame>
#include <QList>

class QLabel;

namespace rpr::list {

// A status bar of numbered text panels (StatusBar1: panel 0 the count caption, ...).
class StatusPanels : public QFrame {
    Q_OBJECT
public:
    // Panels with their widths in pixels; 0 stretches.
    explicit StatusPanels(const QList<int>& widths, QWidget* parent = nullptr);
    int panelCount() const { return static_cast<int>(panels_.size()); }
    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;

private:
    QList<QLabel*> panels_;
};

}  // namespace rpr::list
