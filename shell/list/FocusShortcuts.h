#pragma once

#include <QKeySequence>
#include <QList>

class QAction;
class QWidget;

namespace rpr::list {

// An action and the shortcut it has while its grid holds the focus.
struct FocusShortcut {
    QAction* action;
    QKeySequence key;
};

// Shortcuts that follow the focus: while `widget` has the focus, the `own` actions carry their
// shortcuts and the `others` none; when it loses the focus, the `own` lose theirs and the
// `others` get theirs back. Applies the unfocused state at once.
void shortcutsFollowFocus(QWidget* widget, QList<FocusShortcut> own,
                          QList<FocusShortcut> others = {});

// `key` pressed in `control` (or a control inside it) triggers `action` while the action is
// enabled. The key is the control's own, so one action may have keys in several controls.
void keyInControl(QWidget* control, const QKeySequence& key, QAction* action);

}  // namespace rpr::list
