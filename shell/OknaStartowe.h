#pragma once

namespace rpr {

// Registers the start page, the exit dialog and the about box in the window registry under their
// class names.
void ZarejestrujOknaStartowe();

}  // namespace rpr
