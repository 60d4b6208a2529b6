#pragma once

class QAbstractItemView;
class QToolBar;

namespace rpr::list {

// The pop-up menu of a grid served by a toolbar: a right click, the Menu key and Shift+F10 on the
// grid list what the toolbar shows, in its order and with the actions' keys (a drop-down button
// as a submenu under its caption), then the grid's own actions. So every action of the toolbar is
// reached from the keyboard, also one without a key of its own or out of the toolbar's room.
void attachToolbar(QAbstractItemView* grid, QToolBar* bar);

}  // namespace rpr::list
