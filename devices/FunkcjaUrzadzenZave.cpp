#include "devices/FunkcjaUrzadzenZave.h"

namespace rpr {

// Marks a program that carries the devices module; the edition test looks for it.
extern "C" const char rpr_modul_urzadzen[] = "RPR-MODUL-URZADZEN";

bool FunkcjaUrzadzenZave::dostepna() const { return rpr_modul_urzadzen[0] != '\0'; }

}  // namespace rpr
