#include "shell/app/SafeApplication.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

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

bool SafeApplication::notify(QObject* receiver, QEvent* event) {
    try {
        if (!isKeyEvent(event)) return QApplication::notify(receiver, event);
        auto* k = static_cast<QKeyEvent*>(event);
        normalizeKeypadEnter(k);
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
