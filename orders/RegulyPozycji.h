#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "core/db/DataSet.h"
#include "core/db/Waluta.h"

namespace rpr {

class TModul_bazy;

// The items of a service order (ADSPozDZlec under the current order of ADSZlecKas): totals, the
// save with the register events the special services drive, and the deletion rule.

// Bits of zlec_kasy.Specjalne, one per special kind of goods (TTowary.RodzajID 1 to 4).
enum FlagaUslugi : int {
    FlagaFiskalizacji = 1,
    FlagaLikwidacji = 2,
    FlagaPrzegladu = 4,
    FlagaWymiany = 8,
};
// The flag of a goods kind; 0 for ordinary goods.
int FlagaRodzaju(int rodzajId);
// The goods kind (RodzajID) of goods record `idTowaru`; 0 when none.
int RodzajTowaru(const QVariant& idTowaru);

// The register events of a save, in the order they run.
enum class Zdarzenie {
    Przeglad,
    WycofaniePrzegladu,
    Likwidacja,
    Przywrocenie,
    Wymiana,
    WycofanieWymiany,
    Fiskalizacja,
    WycofanieFiskalizacji,
};
// The events for the flags at opening and now.
std::vector<Zdarzenie> ZdarzeniaZapisu(int otwarcie, int biezace);

struct SumyZlecenia {
    db::Currency netto;
    db::Currency brutto;
};
// Net and gross totals of the dataset's item rows (view order) with the order's discount.
SumyZlecenia PodsumujPozycje(db::DataSet& pozycje, double rabat);

// "pozycję", "pozycje" or "pozycji" for n selected items.
QString RzeczownikPozycji(int n);

class RegulyPozycji {
public:
    explicit RegulyPozycji(TModul_bazy& m);
    ~RegulyPozycji();
    RegulyPozycji(const RegulyPozycji&) = delete;
    RegulyPozycji& operator=(const RegulyPozycji&) = delete;

    // Opening: the items, goods and VAT open, the order row in edit, the opening flags taken.
    void Otworz();
    int flagiOtwarcia() const { return otwarcie_; }
    int flagiBiezace() const { return biezace_; }

    SumyZlecenia Podsumuj();

    // The save: in one transaction the events of the changed flags (register mode), the order row
    // with its totals and flags, and the items. True when committed; otherwise everything is
    // rolled back, the boxes are shown, the caches keep the user's changes and the order is in
    // edit. A save already running is not started again.
    bool Zapisz(bool trybKasy);

    // The end of the window: after a save the datasets are read again; otherwise the pending
    // changes are discarded first. The order dataset stands on the order again. Never throws.
    void Zakoncz(bool zapisano);

    // Deletes the current item by the rule; false when refused.
    bool UsunBiezaca();
    // Deletes the items at the bookmarks after the question (none: the current item, no
    // question); the number deleted.
    int UsunPozycje(const QList<db::Bookmark>& zaznaczone);

    // The order's key (newID) and its register.
    QVariant kluczZlecenia() const;
    qint64 kasaZlecenia() const;

private:
    db::DataSet& pozycje() const;
    db::DataSet& zlecenie() const;
    db::DataSet& kasy() const;
    int specjalnyWiersza(int wiersz);
    bool ustawNaPierwszej(int rodzaj);
    void wykonaj(Zdarzenie z);
    void zarejestrujPrzeglad();
    void wycofajPrzeglad();
    void zlikwiduj();
    void przywroc();
    void wymienPamiec();
    void wycofajWymiane();
    void fiskalizuj();
    void wycofajFiskalizacje();
    void znajdzKase();
    void odswiezKasy();
    int statusKasyZlecenia();

    // The register dataset shows every register while the save looks for one it does not list.
    struct WidokKas;
    std::unique_ptr<WidokKas> widok_;
    bool surowyZapis_ = false;
    QHash<qint64, int> rodzaje_;  // goods kinds read during one save  // a register written by a statement, not through its datasets
    TModul_bazy& m_;
    int otwarcie_ = 0;
    int biezace_ = 0;
    bool zapisuje_ = false;
    QVariant idZlecenia_;
};

}  // namespace rpr
