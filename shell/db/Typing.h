#pragma once

class QObject;
class QWidget;

namespace rpr::db {

// What a clerk types stays in its control until it is committed: a grid's cell editor until its
// cell is written, a date or time until its editor reads the text, a data-aware control until its
// field takes the text. Every action commits it first, however the action is started: a click on
// a button or tool button (of the window or of the main window's ribbon), a key, a pop-up or
// drop-down menu. So a save, a printout or an export takes what the window shows.

// Commits what is being typed in the focused control. A control nothing was typed in writes
// nothing. False when the text was refused: the user was told why (or the refusal was a silent
// one) and the focus stays in the control.
bool commitTyping();

// The control `commitTyping` would commit for the focused control `focus`: the open cell editor
// of a grid, the date or time editor, the data-aware control; else `focus` itself.
QWidget* typingControl(QWidget* focus);

// A button or action that throws away what is typed ("Porzuć", "Anuluj" of a row or a window):
// nothing is committed before it, so a text the field would refuse cannot hold it up. Esc never
// commits either.
void setDiscardsTyping(QObject* buttonOrAction);
// Whether `target` (a button, an action, or a key bound to one) throws the typing away.
bool discardsTyping(const QObject* target);

// Installs the rule on the application (once): a click on a button, a key that runs an action
// and the opening of a pop-up menu commit the typing first, and a refused commit stops them. A
// pop-up menu of the control being typed in, or a button inside it, commits nothing. Every
// control that keeps typing installs it.
void commitTypingBeforeActions();

}  // namespace rpr::db
