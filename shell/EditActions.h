#pragma once

#include <QList>
#include <QObject>

class QAction;
class QWidget;

namespace rpr {

// The standard edit actions "Wytnij", "Kopiuj" and "Wklej" (Ctrl+X, Ctrl+C, Ctrl+V), working on
// the widget that has the focus: a text editor cuts, copies and pastes as its own keys do; a
// grid copies the text of its current cell. Each is enabled only where it can work; the state
// follows the focus and is refreshed before a pop-up menu of `menuOwner` shows.
class EditActions : public QObject {
    Q_OBJECT
public:
    // The actions are children of `menuOwner` and shown in its pop-up menu.
    explicit EditActions(QWidget* menuOwner);

    QAction* cut() const { return cut_; }
    QAction* copy() const { return copy_; }
    QAction* paste() const { return paste_; }
    // Enables each action for the widget that has the focus now.
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run(QAction* action);

    QAction* cut_;
    QAction* copy_;
    QAction* paste_;
};

}  // namespace rpr
