#include "shell/list/FocusLeave.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "core/Wyjatki.h"
#include "shell/db/Typing.h"

namespace rpr::list {

namespace {

// The focus, already moved from `control`, went to another control of its window: not to none or
// another window's, as when the window closes or loses its activation.
bool leftWithinWindow(const QWidget* control) {
    const QWidget* next = QApplication::focusWidget();
    return control && next && next != control && !control->isAncestorOf(next) &&
           next->window() == control->window();
}

// The widget that takes the control's focus.
QWidget* focusTaker(QWidget* control) {
    QWidget* focused = control;
    while (focused->focusProxy()) focused = focused->focusProxy();
    return focused;
}

class FocusLeave : public QObject {
public:
    FocusLeave(QWidget* control, QWidget* focused, std::function<void()> handler)
        : QObject(control),
          control_(control),
          entered_(focused->hasFocus()),
          handler_(std::move(handler)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            entered_ = true;
        } else if (e->type() == QEvent::FocusOut) {
            // A control that never had the focus is not left: the focus meant for it went back
            // to the control a handler refused to let go.
            const bool had = entered_;
            entered_ = false;
            if (had && leftWithinWindow(control_)) Bezpiecznie(handler_);
        }
        return false;
    }

private:
    QPointer<QWidget> control_;
    bool entered_;
    std::function<void()> handler_;
};

// One visit of the focus in a control: from entering it to leaving it for another control, or
// to its window going away with the focus still in it.
class FocusVisit : public QObject {
public:
    FocusVisit(QWidget* control, std::function<void()> enter, std::function<void()> undo)
        : QObject(control), control_(control), enter_(std::move(enter)), undo_(std::move(undo)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::FocusIn:
                // Back from a pop-up or another window: still the same visit.
                if (!inside_) {
                    inside_ = true;
                    if (enter_) Bezpiecznie(enter_);
                }
                break;
            case QEvent::FocusOut:
                if (inside_ && leftWithinWindow(control_)) end();
                break;
            case QEvent::Hide:
                // Its window closed or hid (or it did itself); a minimised window keeps it.
                if (inside_ && !e->spontaneous()) end();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void end() {
        inside_ = false;
        if (undo_) Bezpiecznie(undo_);
    }
    QPointer<QWidget> control_;
    bool inside_ = false;
    std::function<void()> enter_;
    std::function<void()> undo_;
};

}  // namespace

QObject* whenFocusLeaves(QWidget* control, std::function<void()> handler) {
    QWidget* focused = focusTaker(control);
    auto* watch = new FocusLeave(control, focused, std::move(handler));
    focused->installEventFilter(watch);
    return watch;
}

QObject* whileFocused(QWidget* control, std::function<void()> enter, std::function<void()> undo) {
    QWidget* focused = focusTaker(control);
    auto* watch = new FocusVisit(control, std::move(enter), std::move(undo));
    focused->installEventFilter(watch);
    return watch;
}

void cancelTakesNoFocus(QAbstractButton* button) {
    button->setFocusPolicy(Qt::TabFocus);
    db::setDiscardsTyping(button);
}

}  // namespace rpr::list
