#pragma once

class QObject;

namespace rpr {

// Applies the logged-in user's rights to every action, control and grid of a window by the
// words in their object names ("insert", "edit", "delete", "print", "_edtprn").
void ZastosujUprawnienia(QObject* forma);

}  // namespace rpr
