#include "shell/app/SafeApplication.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

#include "core/Wyjatki.h"
#include "shell/app/ScreenColormap.h"

namespace rpr {

namespace {

// The key of an event, written through the event's own protected member.
struct KeyAccess : QKeyEvent {
    using QKeyEvent::QKeyEvent;
    static constexpr int QKeyEvent::*keyMember = &KeyAccess::m_key;
};

bool isKeyEvent(const QEvent* e) {
    return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ||
           e->type() == QEvent::ShortcutOverride;
}

bool isTextEditor(const QObject* o) {
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o) ||
           qobject_cast<const QTextEdit*>(o) || qobject_cast<const QAbstractSpinBox*>(o);
}

// A focused button that drops a menu down.
QToolButton* dropDownButton(QObject* o) {
    auto* b = qobject_cast<QToolButton*>(o);
    if (!b || !b->isEnabled()) return nullptr;
    const bool hasMenu = b->menu() || (b->defaultAction() && b->defaultAction()->menu());
    return hasMenu ? b : nullptr;
}

// The keys every window answers alike: the pop-up menu's and the buttons'. A key that comes
// while a pop-up is open is the pop-up's (the desktop may have opened the menu already).
bool commonKey(QObject* receiver, QKeyEvent* e) {
    if (e->type() == QEvent::KeyRelease || QApplication::activePopupWidget()) return false;
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return false;
    // Asked first whether a shortcut may take it, the key stays the button's.
    if (QToolButton* b = dropDownButton(w); b && isDropDownKey(e)) {
        if (e->type() == QEvent::KeyPress) b->showMenu();
        e->accept();
        return true;
    }
    if (isPressedButton(w) && w->isEnabled() && w->window()->focusWidget() == w && isPlainEnter(e)) {
        if (e->type() == QEvent::KeyPress) static_cast<QAbstractButton*>(w)->click();
        e->accept();
        return true;
    }
    if (e->type() != QEvent::KeyPress || !isContextMenuKey(e)) return false;
    const QPoint at = w->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, w->mapToGlobal(at), e->modifiers());
    QApplication::sendEvent(w, &menu);
    return true;
}

// The program's own keyboard moves (Enter as Tab, a lookup's Tab, the ribbon's arrows) give the
// focus with a Tab reason outside Qt's Tab key: they mark the window as Tab does, so that the
// style draws the focus frame of a check box or a button reached so.
void markKeyboardFocus(QObject* receiver, const QEvent* e) {
    if (e->type() != QEvent::FocusIn) return;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(e)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return;
    if (auto* w = qobject_cast<QWidget*>(receiver))
        w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

}  // namespace

SafeApplication::SafeApplication(int& argc, char** argv) : QApplication(argc, argv) {
    useScreenColormaps(*this);
}

bool normalizeKeypadEnter(QKeyEvent* e) {
    if (e->key() != Qt::Key_Enter) return false;
    e->*KeyAccess::keyMember = Qt::Key_Return;
    e->setModifiers(e->modifiers() & ~Qt::KeypadModifier);
    return true;
}

bool windowKeyBeforeEditor(const QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    if (m != Qt::ControlModifier) return false;
    return e->key() == Qt::Key_Insert || e->key() == Qt::Key_Delete || e->key() == Qt::Key_K;
}

bool isContextMenuKey(const QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    return (e->key() == Qt::Key_Menu && m == Qt::NoModifier) ||
           (e->key() == Qt::Key_F10 && m == Qt::ShiftModifier);
}

bool isPlainEnter(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool isPressedButton(const QWidget* w) {
    auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b) return false;
    auto* t = qobject_cast<const QToolButton*>(w);
    return !b->isCheckable() || (t && t->defaultAction());
}

bool isDropDownKey(const QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return m == Qt::NoModifier;
        case Qt::Key_Down:
            return m == Qt::AltModifier;
        default:
            return false;
    }
}

bool SafeApplication::notify(QObject* receiver, QEvent* event) {
    try {
        if (!isKeyEvent(event)) {
            markKeyboardFocus(receiver, event);
            return QApplication::notify(receiver, event);
        }
        auto* k = static_cast<QKeyEvent*>(event);
        normalizeKeypadEnter(k);
        if (commonKey(receiver, k)) return true;
        const bool result = QApplication::notify(receiver, event);
        if (event->type() == QEvent::ShortcutOverride && event->isAccepted() && isTextEditor(receiver) &&
            windowKeyBeforeEditor(k))
            event->ignore();
        return result;
    } catch (...) {
        ObsluzWyjatek(std::current_exception());
    }
    return false;
}

}  // namespace rpr
