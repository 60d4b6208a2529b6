#include "core/Wyjatki.h"

namespace rpr {

void Przerwij() { throw Przerwanie(); }

}  // namespace rpr
