#pragma once

#include <QApplication>

class QKeyEvent;

namespace rpr {

// The application object of the programs and the tests. An exception that escapes an event
// handler or a slot is shown by the application's exception handler (ObsluzWyjatek) and the
// event loop goes on; a silent refusal ends the handler without a box.
//
// Keys are normalised here, once for every window: Enter of the numeric keypad (with or without
// Ctrl, Shift or Alt) reaches controls and shortcuts as the main keyboard's Return, and a text
// editor keeps no standard key of its own (Ctrl+Ins, Ctrl+Del, Ctrl+K) from a window shortcut
// bound to it: without such a shortcut the editor still copies, deletes the word or the line's end.
// The Menu key and Shift+F10 open the focused control's pop-up menu, as a right click does
// (its window's, where the control has none); Enter, Space and Alt+Down on a focused button with a
// drop-down menu open that menu rather than click the button. Enter on any other focused button
// of any window presses it, as Space does, before a window's own key takes Enter (a check box or
// a radio button holds a state and is not pressed). A focus the program moves by its own keys
// (Enter as Tab) is drawn as a focus Tab moved.
//
// On X11 every window of the screen's own visual uses the screen's default colormap
// (ScreenColormap.h), so a capture of a window by its id shows what the window shows.
class SafeApplication : public QApplication {
    Q_OBJECT
public:
    SafeApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Turns keypad Enter into Return in place; whether the event was one.
bool normalizeKeypadEnter(QKeyEvent* e);
// Whether a window shortcut takes this key before a text editor that claims it as standard.
bool windowKeyBeforeEditor(const QKeyEvent* e);
// The Menu key or Shift+F10.
bool isContextMenuKey(const QKeyEvent* e);
// Enter, Space or Alt+Down: the keys that open a focused drop-down button's menu.
bool isDropDownKey(const QKeyEvent* e);
// Enter or keypad Enter without Ctrl or Alt.
bool isPlainEnter(const QKeyEvent* e);
// A button that Enter presses: one that holds no state, or stands for an action (a toggle one
// too: a list's button on the ribbon, "Pokaż kasy"); not a check box, a radio button or another
// button that holds a state as an input, which Enter leaves as it is.
bool isPressedButton(const QWidget* w);

}  // namespace rpr
