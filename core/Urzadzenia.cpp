#include "core/Urzadzenia.h"

namespace rpr {

namespace {
FunkcjaUrzadzen g_brak;
FunkcjaUrzadzen* g_urzadzenia = &g_brak;
}  // namespace

FunkcjaUrzadzen& Urzadzenia() { return *g_urzadzenia; }
void ZarejestrujUrzadzenia(FunkcjaUrzadzen* funkcja) { g_urzadzenia = funkcja ? funkcja : &g_brak; }

}  // namespace rpr
