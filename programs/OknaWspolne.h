#pragma once

namespace rpr {

// Registers the windows both editions share with the main window's window registry.
void ZarejestrujOknaWspolne();

}  // namespace rpr
