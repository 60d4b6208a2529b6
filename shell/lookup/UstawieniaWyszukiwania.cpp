#include "shell/lookup/UstawieniaWyszukiwania.h"

#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr {

namespace {

class DomyslneUstawienia : public UstawieniaWyszukiwania {
public:
    UstawienieWyszukiwania dla(ListaWyszukiwania) const override { return {}; }
};

const UstawieniaWyszukiwania*& biezace() {
    static const UstawieniaWyszukiwania* u = nullptr;
    return u;
}

}  // namespace

const UstawieniaWyszukiwania& ustawieniaWyszukiwania() {
    static const DomyslneUstawienia domyslne;
    return biezace() ? *biezace() : domyslne;
}

const UstawieniaWyszukiwania* UstawUstawieniaWyszukiwania(
    const UstawieniaWyszukiwania* ustawienia) {
    const UstawieniaWyszukiwania* poprzednie = biezace();
    biezace() = ustawienia;
    return poprzednie;
}

void ZastosujUstawieniaWyszukiwania(TQVLookupControl& kontrolka, ListaWyszukiwania lista) {
    const UstawienieWyszukiwania u = ustawieniaWyszukiwania().dla(lista);
    kontrolka.setUseFilter(u.filtrowanie);
    kontrolka.setDelayFilterTime(u.opoznienieMs);
}

}  // namespace rpr
