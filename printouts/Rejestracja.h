#pragma once

namespace rpr {

// Registers the printout pieces the windows open by name: the report designer
// (`ProjektantRaportu`, run with the template's path; true when it was saved) and the printout
// windows; the start-up fills the templates folder. Called once at program start, before the
// main window is created.
void ZarejestrujWydruki();

}  // namespace rpr
