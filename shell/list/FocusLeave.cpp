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
            if (had && leftWithinWindow()) Bezpiecznie(handler_);
        }
        return false;
    }

private:
    // The focus is already where it went: another control of this window, or none or another
    // window's when this one closed or lost its activation.
    bool leftWithinWindow() const {
        const QWidget* next = QApplication::focusWidget();
        return control_ && next && next != control_ && !control_->isAncestorOf(next) &&
               next->window() == control_->window();
    }
    QPointer<QWidget> control_;
    bool entered_;
    std::function<void()> handler_;
};

}  // namespace

QObject* whenFocusLeaves(QWidget* control, std::function<void()> handler) {
    QWidget* focused = control;
    while (focused->focusProxy()) focused = focused->focusProxy();
    auto* watch = new FocusLeave(control, focused, std::move(handler));
    focused->installEventFilter(watch);
    return watch;
}

void cancelTakesNoFocus(QAbstractButton* button) {
    button->setFocusPolicy(Qt::TabFocus);
    db::setDiscardsTyping(button);
}

}  // namespace rpr::list
