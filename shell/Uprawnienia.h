#pragma once

#include <initializer_list>
#include <utility>

class QObject;
class QWidget;

namespace rpr {

// Applies the logged-in user's rights to every action, control and grid of a window by the
// words in their object names ("insert", "edit", "delete", "print", "_edtprn"), by what a
// dataset action does, and by the right a window bound to an action or control with
// requireRight (or to its inputs with requireRightForInputs). Every data-aware editor is
// read-only without the edit right and starts no insert without the insert right. What the rights deny stays disabled: a window enabling it
// later (by its rows or state) changes nothing.
void ZastosujUprawnienia(QObject* forma);

// The rights an action or control can need. Bound to Admin, an editor or action follows the
// administrator's flag alone (the users page: the only administrator may have no other right).
enum class Right { Insert, Edit, Delete, Print, EditTemplates, Sql, Admin };

// Binds an action or control whose name says nothing of what it does to the right it needs;
// call before the window applies the rights.
void requireRight(QObject* o, Right r);
// The same for the window's components found by their object names.
void requireRights(QObject* window, std::initializer_list<std::pair<const char*, Right>> rights);

// Binds every input control of `window` that is no data-aware editor (check boxes, radio buttons,
// combos, edits, spin boxes), those built later too, to the right `r`: a window whose inputs all
// hold what it writes (a record window, an event window) is read-only without the right, as its
// data-aware editors are. A right present leaves the inputs as the window set them.
void requireRightForInputs(QWidget* window, Right r);

// Opens one control to the user whatever the rights, until they are applied again (the NIP of the
// service company while the login dialog asks for it at the first start).
void liftRights(QObject* o);

// Whether the rights disabled this action or control (or made this data-aware editor read-only).
bool deniedByRights(const QObject* o);

}  // namespace rpr
