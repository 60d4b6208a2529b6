#pragma once

#include <QKeySequence>
#include <QList>

class QAbstractButton;
class QAction;
class QObject;
class QWidget;

namespace rpr::list {

// Every key of a window is bound here: a key does what a click on its button or a trigger of its
// action does, and nothing while that button or action is disabled or hidden. No key calls a
// handler past them. A key given with Return also answers the keypad's Enter.

// `key` triggers `action` from any control of the window the action belongs to (or, for an action
// with the WidgetWithChildrenShortcut context, of the widgets it was added to). An action that
// belongs to no widget yet is added to its parent widget.
// With a `page` (a page of a pager in a dialog), the key acts while that page is shown, whatever
// control of the window has the focus (the pager's tabs too).
void bindKey(QAction* action, const QKeySequence& key, QWidget* page = nullptr);

// `key` clicks `button` from any control of `scope` (none: the button's window) while the button
// is enabled and visible; the button takes the focus first, as a mouse click gives it.
QAction* bindKey(QAbstractButton* button, const QKeySequence& key, QWidget* scope = nullptr);

// `key` pressed in `control` (or a control inside it) triggers `action` while the action is
// enabled and visible. The key is the control's own, so one action may have keys in several
// controls.
QAction* keyInControl(QWidget* control, const QKeySequence& key, QAction* action);

// The button or action a key made by bindKey(button) or keyInControl stands for; nullptr for any
// other action.
QObject* keyTarget(const QAction* key);

// The sequences a bound key answers: the key, and for Return its keypad twin.
QList<QKeySequence> keySequences(const QKeySequence& key);

// Two enabled actions of one window on one key are ambiguous, and neither acts. While `over` is
// enabled and shown, `action` gives up the keys it has now to it; they come back when `over` is
// disabled or hidden.
void keyGivesWay(QAction* action, QAction* over);

// An action and the shortcut it has while its grid holds the focus.
struct FocusShortcut {
    QAction* action;
    QKeySequence key;
};

// Shortcuts that follow the focus: while `widget` has the focus, the `own` actions carry their
// shortcuts and the `others` none; when it loses the focus (not to a pop-up menu over it), the
// `own` lose theirs and the `others` get theirs back. Applies the unfocused state at once.
void shortcutsFollowFocus(QWidget* widget, QList<FocusShortcut> own,
                          QList<FocusShortcut> others = {});

}  // namespace rpr::list
