#pragma once

#include <QAbstractButton>

namespace rpr {

// A switch between two named choices: the knob points at the choice in force, whose name is
// drawn strong while the other is dimmed, so the words and the state always agree. Checked means
// the right-hand choice; text() is the name of the choice in force.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    ToggleSwitch(const QString& offChoice, const QString& onChoice, QWidget* parent = nullptr);

    const QString& offChoice() const { return off_; }
    const QString& onChoice() const { return on_; }
    void setOffChoice(const QString& choice);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QSize trackSize() const;
    QString off_;
    QString on_;
};

}  // namespace rpr
