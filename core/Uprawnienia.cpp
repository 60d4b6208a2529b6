#include "core/Uprawnienia.h"

namespace rpr {

TPrawaUzytkownika PrawaUzytkownika;

}  // namespace rpr
