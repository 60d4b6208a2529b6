#pragma once

#include <functional>

class QAbstractButton;
class QObject;
class QWidget;

namespace rpr::list {

// Runs `handler` when the focus leaves `control` for another control of the same window: Tab,
// Backtab, Enter as Tab, a click on another control, or the window's code moving it (a save
// moving it to its button). Not when the window closes or hides, nor when it only loses its
// activation to another window or a pop-up: the control keeps the focus then, and leaving it
// afterwards counts. The handler may take the focus back; what it throws goes to the
// application's exception handler. Returns the watch: deleting it stops it.
QObject* whenFocusLeaves(QWidget* control, std::function<void()> handler);

// For a control whose entering sets up something outside it (a shared list narrowed to it, a
// record put into edit): runs `enter` when the focus comes into `control` from elsewhere, and
// `undo` once it goes again: left for another control as above, or the window closing or hiding
// (or being deleted while shown) with the focus still in it. Activation lost to another window or
// a pop-up is no leaving. `undo` may run while the window is being deleted, so it reaches only
// what outlives the window's own members (datasets, the control itself). Returns the watch.
QObject* whileFocused(QWidget* control, std::function<void()> enter, std::function<void()> undo);

// A button that closes its window without saving: a click on it, or its key, leaves the focus
// where it is and commits nothing, so the control being typed in is not left on the way out.
// Tab still stops on it.
void cancelTakesNoFocus(QAbstractButton* button);

}  // namespace rpr::list
