#include "shell/lookup/UstawieniaWyszukiwania.h"

#include "shell/lookup/QVDBLookupCombo.h"

#include <algorithm>
#include <vector>

namespace rpr {

namespace {

class DomyslneUstawienia : public UstawieniaWyszukiwania {
public:
    UstawienieWyszukiwania dla(ListaWyszukiwania) const override { return {}; }
};

std::vector<const UstawieniaWyszukiwania*>& zainstalowane() {
    static std::vector<const UstawieniaWyszukiwania*> u;
    return u;
}

}  // namespace

const UstawieniaWyszukiwania& ustawieniaWyszukiwania() {
    static const DomyslneUstawienia domyslne;
    return zainstalowane().empty() ? domyslne : *zainstalowane().back();
}

void UstawUstawieniaWyszukiwania(const UstawieniaWyszukiwania* ustawienia) {
    if (ustawienia) zainstalowane().push_back(ustawienia);
}

void WycofajUstawieniaWyszukiwania(const UstawieniaWyszukiwania* ustawienia) {
    auto& u = zainstalowane();
    u.erase(std::remove(u.begin(), u.end(), ustawienia), u.end());
}

void ZastosujUstawieniaWyszukiwania(TQVLookupControl& kontrolka, ListaWyszukiwania lista) {
    const UstawienieWyszukiwania u = ustawieniaWyszukiwania().dla(lista);
    kontrolka.setUseFilter(u.filtrowanie);
    kontrolka.setDelayFilterTime(u.opoznienieMs);
}

}  // namespace rpr
