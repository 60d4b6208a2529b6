#pragma once

class QAbstractItemView;

namespace rpr::list {

// An item list's selected row drawn as the grids draw theirs: in the highlight colours while the
// list has the focus, else in the inactive caption colours, so the clerk sees where the keys go.
void markFocusBySelection(QAbstractItemView* view);

}  // namespace rpr::list
