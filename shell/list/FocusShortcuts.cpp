/*
 * Builds keyboard shortcuts as QActions that forward to a button or to another action, checking at
 * each trigger that the target is still enabled and visible. Each forwarding action carries the
 * kTarget property, so keyTarget can map it back. ButtonWatch keeps a button's key action enabled
 * in step with the button. keyGivesWay and FocusWatch swap shortcut lists in and out as another
 * action's state or a widget's focus changes. keySequences adds the keypad Enter to a Return key
 * for all of them.
 */
#include "shell/list/FocusShortcuts.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace rpr::list {

namespace {

constexpr char kTarget[] = "rpr_keyTarget";

// Keeps a key action enabled exactly while the button it clicks is enabled and shown, so that the
// key is free for the window while the button cannot take it.
class ButtonWatch : public QObject {
public:
    // Parented to the key action, the watch is deleted with it; the QPointers cover the button or
    // action going first.
    ButtonWatch(QAbstractButton* button, QAction* key) : QObject(key), button_(button), key_(key) {
        button->installEventFilter(this);
        update();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::EnabledChange:
            case QEvent::Show:
            case QEvent::Hide:
                update();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void update() {
        // isVisible is also false while any ancestor is hidden, so a hidden page disables its
        // buttons' keys.
        if (button_ && key_) key_->setEnabled(button_->isEnabled() && button_->isVisible());
    }
    QPointer<QAbstractButton> button_;
    QPointer<QAction> key_;
};

// Walks the parent chain to the nearest widget; an action with no widget ancestor gives nullptr.
QWidget* ownerWidget(QAction* action) {
    for (QObject* o = action->parent(); o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o)) return w;
    return nullptr;
}

// associatedObjects lists every widget or menu the action was added to; only widgets count here.
bool hasWidget(const QAction* action) {
    for (QObject* o : action->associatedObjects())
        if (qobject_cast<QWidget*>(o)) return true;
    return false;
}

class FocusWatch : public QObject {
public:
    FocusWatch(QWidget* w, QList<FocusShortcut> own, QList<FocusShortcut> others)
        : QObject(w), own_(std::move(own)), others_(std::move(others)) {
        // The watch does not install itself; shortcutsFollowFocus installs it as the widget's
        // event filter.
        apply(w->hasFocus());
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // A pop-up menu opened over the widget keeps its keys: the menu shows them.
        if (e->type() == QEvent::FocusIn)
            apply(true);
        else if (e->type() == QEvent::FocusOut &&
                 static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            apply(false);
        return false;
    }

private:
    static void set(QAction* a, const QKeySequence& k) {
        // A null action is skipped; an empty key yields no sequences, which clears the action's
        // shortcuts.
        if (a) a->setShortcuts(keySequences(k));
    }
    void apply(bool focused) {
        for (const FocusShortcut& s : own_) set(s.action, focused ? s.key : QKeySequence());
        for (const FocusShortcut& s : others_) set(s.action, focused ? QKeySequence() : s.key);
    }
    QList<FocusShortcut> own_;
    QList<FocusShortcut> others_;
};

}  // namespace

QList<QKeySequence> keySequences(const QKeySequence& key) {
    // An empty key gives an empty list rather than a list holding one empty sequence.
    if (key.isEmpty()) return {};
    QList<QKeySequence> keys{key};
    // Only single-chord Return sequences get a twin, with their modifiers kept: Ctrl+Return also
    // answers Ctrl+keypad Enter. Multi-chord sequences stay as given.
    if (key.count() == 1 && key[0].key() == Qt::Key_Return)
        keys << QKeySequence(QKeyCombination(key[0].keyboardModifiers(), Qt::Key_Enter));
    return keys;
}

void bindKey(QAction* action, const QKeySequence& key, QWidget* page) {
    action->setShortcuts(keySequences(key));
    if (page) {
        // Shown with its page only: a hidden page's keys match nothing.
        action->setShortcutContext(Qt::WindowShortcut);
        page->addAction(action);
    } else if (!hasWidget(action))
        if (QWidget* w = ownerWidget(action)) w->addAction(action);
}

QAction* bindKey(QAbstractButton* button, const QKeySequence& key, QWidget* scope) {
    QWidget* where = scope ? scope : button->window();
    auto* k = new QAction(where);
    k->setProperty(kTarget, QVariant::fromValue<QObject*>(button));
    k->setShortcuts(keySequences(key));
    // With a scope the key acts only while the focus is inside that scope; without one it acts
    // anywhere in the button's window.
    k->setShortcutContext(scope ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
    where->addAction(k);
    new ButtonWatch(button, k);
    QObject::connect(k, &QAction::triggered, button, [button] {
        // The state is checked again after setFocus, because handlers run by the editor losing the
        // focus may disable or hide the button.
        if (!button->isEnabled() || !button->isVisible()) return;
        // As a mouse click: the button takes the focus, so the editor left runs its checks.
        if (button->focusPolicy() & Qt::ClickFocus) button->setFocus(Qt::ShortcutFocusReason);
        if (button->isEnabled() && button->isVisible()) button->click();
    });
    return k;
}

QAction* keyInControl(QWidget* control, const QKeySequence& key, QAction* action) {
    auto* k = new QAction(control);
    k->setProperty(kTarget, QVariant::fromValue<QObject*>(action));
    k->setShortcuts(keySequences(key));
    k->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    control->addAction(k);
    // The key follows the action's enabled and visible state each time the action reports a
    // change. With `k` as the context object, the connection ends when `k` is deleted.
    const auto follow = [k, action] { k->setEnabled(action->isEnabled() && action->isVisible()); };
    follow();
    QObject::connect(action, &QAction::changed, k, follow);
    QObject::connect(k, &QAction::triggered, action, [action] {
        if (action->isEnabled() && action->isVisible()) action->trigger();
    });
    return k;
}

QObject* keyTarget(const QAction* key) {
    // A null key and an action without the property both give nullptr.
    return key ? key->property(kTarget).value<QObject*>() : nullptr;
}

void keyGivesWay(QAction* action, QAction* over) {
    // The shortcuts are captured once, at this call; shortcuts set on `action` later are
    // overwritten by the next change of `over`.
    const QList<QKeySequence> own = action->shortcuts();
    const auto follow = [action = QPointer<QAction>(action), over, own] {
        if (action) action->setShortcuts(over->isEnabled() && over->isVisible() ? QList<QKeySequence>() : own);
    };
    QObject::connect(over, &QAction::changed, action, follow);
    follow();
}

void shortcutsFollowFocus(QWidget* widget, QList<FocusShortcut> own, QList<FocusShortcut> others) {
    // The watch is parented to the widget, so it lives as long as the widget does.
    widget->installEventFilter(new FocusWatch(widget, std::move(own), std::move(others)));
}

}  // namespace rpr::list
