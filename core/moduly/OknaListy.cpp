/*
 * Keeps one slot per OknoListy value in a function-local static array. Windows put their pointer
 * there, remove only their own pointer, and the data module reads the slot to reach an open
 * window.
 */
#include "core/moduly/OknaListy.h"

#include <array>

namespace rpr {

namespace {
// Sized from the last enumerator, so every OknoListy value must lie at or before FormPreferencje.
constexpr size_t kIleOkien = static_cast<size_t>(OknoListy::FormPreferencje) + 1;

std::array<OknoModulu*, kIleOkien>& rejestr() {
    static std::array<OknoModulu*, kIleOkien> r{};
    return r;
}

OknoModulu*& miejsce(OknoListy okno) {
    return rejestr()[static_cast<size_t>(okno)];
}
}  // namespace

void ZarejestrujOkno(OknoListy okno, OknoModulu* obiekt) {
    miejsce(okno) = obiekt;
}

void WyrejestrujOkno(OknoListy okno, OknoModulu* obiekt) {
    // A newer instance that registered meanwhile stays.
    if (miejsce(okno) == obiekt) miejsce(okno) = nullptr;
}

OknoModulu* OtwarteOkno(OknoListy okno) {
    return miejsce(okno);
}

}  // namespace rpr
