/*
 * Keeps a stack of installed search settings and answers with the one installed last, or with
 * built-in defaults while the stack is empty. It also maps a lookup box to its list by the box's
 * object name and the class of a window or frame above it. ZastosujUstawieniaWyszukiwania reads
 * the settings of the current top of the stack for one list and copies its filter flag and delay
 * onto a lookup control. A control therefore follows newly installed or withdrawn settings only
 * when that call runs again. The stack holds pointers it does not own, so each one must be
 * withdrawn before its object ends.
 */
#include "shell/lookup/UstawieniaWyszukiwania.h"

#include "shell/lookup/QVDBLookupCombo.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace rpr {

namespace {

// Answers a default-constructed value for every list, which by the struct's initialisers means
// filtering with zero delay.
class DomyslneUstawienia : public UstawieniaWyszukiwania {
public:
    UstawienieWyszukiwania dla(ListaWyszukiwania) const override { return {}; }
};

// A function-local static, so the stack exists on first use whatever the order in which other
// files' statics are built; its last element is the settings in use.
std::vector<const UstawieniaWyszukiwania*>& zainstalowane() {
    static std::vector<const UstawieniaWyszukiwania*> u;
    return u;
}

// The boxes of each list that the search page of the preferences names: the class of the window
// or frame holding the box, the box, its list.
struct PoleListy {
    const char* okno;
    const char* kontrolka;
    ListaWyszukiwania lista;
};
// Searched in order by ListaKontrolki, where the first entry matching both class and box name
// wins; a box name shared by several windows, such as cbPodatnikEdit, is told apart only by the
// class.
constexpr PoleListy kPolaList[] = {
    // register record, register list, export hub
    {"TFormKasy", "cbProducentKasEdit", ListaWyszukiwania::Producenci},
    {"TFrmListaKasTC", "JvDBLookupComboProducent", ListaWyszukiwania::Producenci},
    {"TFormTransferDProd", "JvDBLookupComboKodProducenta", ListaWyszukiwania::Producenci},
    // register record and its frame, device record
    {"TFormKasy", "cbModelKasyEdit", ListaWyszukiwania::ModeleKas},
    {"TframKasaDanePodst", "cbModelKasyEdit", ListaWyszukiwania::ModeleKas},
    {"TFormUrzadzenie", "RxDBLookupComboModelUrzadzEdit", ListaWyszukiwania::ModeleKas},
    // device record
    {"TFormUrzadzenie", "RxDBLookupComboRodzajUrzadzeniaEdit", ListaWyszukiwania::Urzadzenia},
    // order dialog, taxpayer frame, register record, order list, device order, device record
    {"TFormZlecenie", "JvDBLookupComboPodatnik", ListaWyszukiwania::Podatnicy},
    {"TframDanePodanika", "cbPodatnikEdit", ListaWyszukiwania::Podatnicy},
    {"TFormKasy", "cbPodatnikEdit", ListaWyszukiwania::Podatnicy},
    {"TFormZlecKas", "JvDBLookupComboFiltrPodatnik", ListaWyszukiwania::Podatnicy},
    {"TFormZlecenieUrzadzen", "JvDBLookupComboPodatnikEdit", ListaWyszukiwania::Podatnicy},
    {"TFormUrzadzenie", "cbPodatnikEdit", ListaWyszukiwania::Podatnicy},
    // order dialog, device order
    {"TFormZlecenie", "JvDBLookupComboKasy", ListaWyszukiwania::Kasy},
    {"TFormZlecenieUrzadzen", "JvDBLookupComboUrzadzeniaEdit", ListaWyszukiwania::Kasy},
    // taxpayer frame, register record, device record
    {"TframDanePodanika", "cbMInstEdit", ListaWyszukiwania::MiejscaInstalacji},
    {"TFormKasy", "cbMInstEdit", ListaWyszukiwania::MiejscaInstalacji},
    {"TFormUrzadzenie", "cbMInstEdit", ListaWyszukiwania::MiejscaInstalacji},
};

}  // namespace

const UstawieniaWyszukiwania& ustawieniaWyszukiwania() {
    static const DomyslneUstawienia domyslne;
    // E.g. after installing A and then B the stack is [A, B] and B answers; withdrawing B gives A
    // back, while withdrawing A first leaves [B], so B still answers.
    return zainstalowane().empty() ? domyslne : *zainstalowane().back();
}

void UstawUstawieniaWyszukiwania(const UstawieniaWyszukiwania* ustawienia) {
    // A null pointer is ignored. The same pointer installed twice is stacked twice, and one
    // withdrawal removes both copies.
    if (ustawienia) zainstalowane().push_back(ustawienia);
}

void WycofajUstawieniaWyszukiwania(const UstawieniaWyszukiwania* ustawienia) {
    auto& u = zainstalowane();
    // Removes every copy of the pointer wherever it sits in the stack; withdrawing a pointer that
    // was never installed changes nothing.
    u.erase(std::remove(u.begin(), u.end(), ustawienia), u.end());
}

std::optional<ListaWyszukiwania> ListaKontrolki(const QWidget& kontrolka) {
    const QString nazwa = kontrolka.objectName();
    // A box without an object name matches no entry.
    if (nazwa.isEmpty()) return std::nullopt;
    // Walks from the nearest parent up to the top-level window, so a box inside a frame inside a
    // window is tried against the frame's class first, then against the window's.
    for (const QWidget* w = kontrolka.parentWidget(); w; w = w->parentWidget()) {
        QLatin1String klasa(w->metaObject()->className());
        // The meta-object gives namespaced class names with the "rpr::" prefix, while the table
        // holds bare names; 5 is that prefix's length.
        if (klasa.startsWith(QLatin1String("rpr::"))) klasa = klasa.sliced(5);
        for (const PoleListy& p : kPolaList)
            if (klasa == QLatin1String(p.okno) && nazwa == QLatin1String(p.kontrolka)) return p.lista;
    }
    return std::nullopt;
}

QStringList KontrolkiList() {
    QStringList wynik;
    for (const PoleListy& p : kPolaList)
        wynik << QLatin1String(p.okno) + QLatin1Char('.') + QLatin1String(p.kontrolka);
    return wynik;
}

void ZastosujUstawieniaWyszukiwania(TQVLookupControl& kontrolka, ListaWyszukiwania lista) {
    // Asks the settings in use at the moment of the call; a control set up earlier keeps its old
    // values until it is set up again.
    const UstawienieWyszukiwania u = ustawieniaWyszukiwania().dla(lista);
    kontrolka.setUseFilter(u.filtrowanie);
    kontrolka.setDelayFilterTime(u.opoznienieMs);
}

}  // namespace rpr
