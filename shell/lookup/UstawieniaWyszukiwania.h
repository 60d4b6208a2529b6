#pragma once

#include <QStringList>
#include <optional>

class QWidget;

namespace rpr {

class TQVLookupControl;

// The lists whose lookup combos take their search mode and delay from the preferences.
enum class ListaWyszukiwania {
    Producenci,
    Towary,
    ModeleKas,
    UrzedySkarbowe,
    Urzadzenia,
    Podatnicy,
    Kasy,
    MiejscaInstalacji,
};

struct UstawienieWyszukiwania {
    bool filtrowanie = true;  // filter by any fragment; false: search by the first letters
    int opoznienieMs = 0;     // delay before filtering
};

// Where the lookup controls read their search settings; the preferences window installs its own.
class UstawieniaWyszukiwania {
public:
    virtual ~UstawieniaWyszukiwania() = default;
    virtual UstawienieWyszukiwania dla(ListaWyszukiwania lista) const = 0;
};

// The settings in use: filtering without a delay on every list until others are installed.
const UstawieniaWyszukiwania& ustawieniaWyszukiwania();
// Installs settings (not owned) over the ones in use. Withdrawing them brings back the ones in
// use before, and withdrawing settings that others were installed over later only takes them
// out of the chain, so the order in which their owners end does not matter.
void UstawUstawieniaWyszukiwania(const UstawieniaWyszukiwania* ustawienia);
void WycofajUstawieniaWyszukiwania(const UstawieniaWyszukiwania* ustawienia);

// Sets UseFilter and DelayFilterTime of a lookup control from the settings of its list.
void ZastosujUstawieniaWyszukiwania(TQVLookupControl& kontrolka, ListaWyszukiwania lista);

// The list whose settings a lookup box follows: the boxes the preferences' search page names,
// known by their own name and the class of the window or frame holding them. None for any other.
std::optional<ListaWyszukiwania> ListaKontrolki(const QWidget& kontrolka);
// Those boxes, each as "class.box".
QStringList KontrolkiList();

}  // namespace rpr
