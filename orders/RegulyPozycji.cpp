/*
 * Holds the rules behind the order-items window: totals, the special-service flags of the order
 * and the register events a save runs. Otworz records the order's flags as they were opened.
 * Zapisz recomputes the flags from the items' goods kinds and turns the difference into events
 * (ZdarzeniaZapisu). Inside one transaction on ADOConReparant it then writes the totals and flags,
 * runs each event, and posts the order and its items. On any failure the transaction is rolled
 * back, the event tables are read again and the order is put back into edit, with a retry when
 * PonowicZapis allows; Zakoncz finishes a run, dropping unsaved batches.
 */
#include "orders/RegulyPozycji.h"

#include <QHash>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmKasaData.h"
#include "shell/WindowRegistry.h"

namespace rpr {

using db::Currency;
using db::DataSet;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

double liczba(const QVariant& v) {
    return v.toDouble();
}

// Invalid, null and empty-string values all count as empty, so an item with a blank field adds
// nothing to the totals and has goods kind 0.
bool pusta(const QVariant& v) {
    return !v.isValid() || v.isNull() ||
           (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// The tables the register events write; their datasets are read again after a rollback.
const char* const kTabeleZdarzen[] = {"kasy", "k_Kasy", "HistPrzegladow", "hp_HistPrzegl",
                                      "WymModulow"};

}  // namespace

// Goods kind 1 is fiscalisation, 2 liquidation, 3 review and 4 memory replacement; any other kind
// gives no flag.
int FlagaRodzaju(int rodzajId) {
    switch (rodzajId) {
        case 1:
            return FlagaFiskalizacji;
        case 2:
            return FlagaLikwidacji;
        case 3:
            return FlagaPrzegladu;
        case 4:
            return FlagaWymiany;
        default:
            return 0;
    }
}

int RodzajTowaru(const QVariant& idTowaru) {
    // No goods means kind 0 without a query.
    if (pusta(idTowaru)) return 0;
    return PolaczenieGlowne()
        .scalar(QStringLiteral("SELECT RodzajID FROM TTowary WHERE IDTowaru = :id"),
                {{QStringLiteral("id"), idTowaru}})
        .toInt();
}

// One step per flag that differs between opening and now: a flag gained adds its event, a flag
// lost adds its withdrawal. The order is review, liquidation, replacement, fiscalisation. Example:
// opened with the review flag, now only fiscalisation gives WycofaniePrzegladu then Fiskalizacja;
// equal flags give no steps.
std::vector<Zdarzenie> ZdarzeniaZapisu(int otwarcie, int biezace) {
    std::vector<Zdarzenie> kroki;
    if (otwarcie == biezace) return kroki;
    const struct {
        int flaga;
        Zdarzenie dodane, usuniete;
    } kolejnosc[] = {
        {FlagaPrzegladu, Zdarzenie::Przeglad, Zdarzenie::WycofaniePrzegladu},
        {FlagaLikwidacji, Zdarzenie::Likwidacja, Zdarzenie::Przywrocenie},
        {FlagaWymiany, Zdarzenie::Wymiana, Zdarzenie::WycofanieWymiany},
        {FlagaFiskalizacji, Zdarzenie::Fiskalizacja, Zdarzenie::WycofanieFiskalizacji},
    };
    for (const auto& k : kolejnosc) {
        const bool teraz = biezace & k.flaga, wtedy = otwarcie & k.flaga;
        if (teraz && !wtedy) kroki.push_back(k.dodane);
        if (!teraz && wtedy) kroki.push_back(k.usuniete);
    }
    return kroki;
}

// Each row's net is price × (1 − discount/100) × quantity, or 0 when one of those is empty; gross
// adds VAT, or equals net when VAT is empty. The order discount then cuts both sums. Example:
// price 100, discount 10, quantity 2 gives net 180, and VAT 23 gives gross about 221.40; an order
// discount of 5 makes them about 171.00 and 210.33.
SumyZlecenia PodsumujPozycje(DataSet& pozycje, double rabat) {
    SumyZlecenia s;
    // A closed item dataset gives zero totals.
    if (!pozycje.active()) return s;
    const int cena = pozycje.fieldByName(QStringLiteral("CenaNetto")).index();
    const int upust = pozycje.fieldByName(QStringLiteral("Upust")).index();
    const int ilosc = pozycje.fieldByName(QStringLiteral("Ilosc")).index();
    const int vat = pozycje.fieldByName(QStringLiteral("VAT")).index();
    for (int i = 0; i < pozycje.recordCount(); ++i) {
        const QVariant c = pozycje.rowValue(i, cena), u = pozycje.rowValue(i, upust),
                       il = pozycje.rowValue(i, ilosc), v = pozycje.rowValue(i, vat);
        Currency netto;
        if (!pusta(c) && !pusta(u) && !pusta(il))
            netto = Currency(liczba(c) * (1.0 - liczba(u) / 100.0) * liczba(il));
        s.netto += netto;
        s.brutto += pusta(v) ? netto : netto * (1.0 + liczba(v) / 100.0);
    }
    if (rabat != 0) {
        s.netto = s.netto * (1.0 - rabat / 100.0);
        s.brutto = s.brutto * (1.0 - rabat / 100.0);
    }
    return s;
}

// Polish noun form for a count. Up to 18 the count itself decides; above that, its last digit,
// with a last digit of 1 treated as 5. Examples: 1 gives "pozycję", 3 and 22 give "pozycje", 12,
// 21 and 25 give "pozycji".
QString RzeczownikPozycji(int n) {
    int k = n;
    if (n > 18) {
        k = n % 10;
        if (k == 1) k = 5;
    }
    if (k == 1) return S("pozycję");
    if (k >= 2 && k <= 4) return S("pozycje");
    return S("pozycji");
}

// --- the rules on the module's datasets -----------------------------------------------------

// The register dataset shows every register, unfiltered, while the save looks for the order's
// register; its parameters and filter come back afterwards.
struct RegulyPozycji::WidokKas {
    // Saves the register dataset's Status and Status2 parameters and its filter, then shows
    // registers of status 1 and 2 unfiltered, reading the data again.
    explicit WidokKas(DataSet& kasy)
        : kasy_(kasy),
          status_(kasy.parameter(QStringLiteral("Status"))),
          status2_(kasy.parameter(QStringLiteral("Status2"))),
          filtr_(kasy.filter()),
          filtrowane_(kasy.filtered()) {
        kasy_.setParameter(QStringLiteral("Status"), 1);
        kasy_.setParameter(QStringLiteral("Status2"), 2);
        kasy_.setFiltered(false);
        if (kasy_.active())
            kasy_.requery();
        else
            kasy_.open();
    }
    // Puts the parameters and filter back, reads the data again and returns to the register that
    // was current. Errors are reported here rather than thrown out of the destructor.
    ~WidokKas() {
        try {
            const QVariant id = kasy_.active() && !kasy_.isEmpty()
                                    ? kasy_.fieldByName(QStringLiteral("Id")).rawValue()
                                    : QVariant();
            kasy_.setParameter(QStringLiteral("Status"), status_);
            kasy_.setParameter(QStringLiteral("Status2"), status2_);
            kasy_.setFilter(filtr_);
            kasy_.setFiltered(filtrowane_);
            if (kasy_.active()) {
                kasy_.requery();
                if (id.isValid()) kasy_.locate(QStringLiteral("Id"), id);
            }
        } catch (const std::exception& e) {
            ObsluzWyjatek(e);
        }
    }
    WidokKas(const WidokKas&) = delete;
    WidokKas& operator=(const WidokKas&) = delete;

    DataSet& kasy_;
    QVariant status_, status2_;
    QString filtr_;
    bool filtrowane_;
};

RegulyPozycji::RegulyPozycji(TModul_bazy& m) : m_(m) {}

RegulyPozycji::~RegulyPozycji() = default;

DataSet& RegulyPozycji::pozycje() const {
    return *m_.ADSPozDZlec;
}
DataSet& RegulyPozycji::zlecenie() const {
    return *m_.ADSZlecKas;
}
DataSet& RegulyPozycji::kasy() const {
    return *m_.ADSKasy;
}

QVariant RegulyPozycji::kluczZlecenia() const {
    return zlecenie().fieldByName(QStringLiteral("newID")).rawValue();
}

qint64 RegulyPozycji::kasaZlecenia() const {
    return zlecenie().fieldByName(QStringLiteral("KasaID")).asLargeInt();
}

void RegulyPozycji::Otworz() {
    m_.OtworzBazy({m_.ADSPozDZlec, m_.ADSTowary, m_.ADSVat});
    // The order stays in edit for the whole run, so the discount box and the save write into it.
    if (!zlecenie().editing()) zlecenie().edit();
    idZlecenia_ = zlecenie().fieldByName(QStringLiteral("Id")).rawValue();
    // Only the four special-service flags are kept from Specjalne; they are the baseline the next
    // save compares against.
    otwarcie_ = zlecenie().fieldByName(QStringLiteral("Specjalne")).asInteger() &
                (FlagaWymiany | FlagaPrzegladu | FlagaLikwidacji | FlagaFiskalizacji);
    biezace_ = otwarcie_;
}

SumyZlecenia RegulyPozycji::Podsumuj() {
    // With the order closed or without a Rabat field, no order discount is applied.
    const db::Field* rabat =
        zlecenie().active() ? zlecenie().findField(QStringLiteral("Rabat")) : nullptr;
    return PodsumujPozycje(pozycje(), rabat ? rabat->asFloat() : 0.0);
}

// Goods kinds are cached by goods id, so a save queries each goods at most once; Zapisz clears the
// cache first. A row without goods is kind 0 and is not cached.
int RegulyPozycji::specjalnyWiersza(int wiersz) {
    const int idx = pozycje().fieldByName(QStringLiteral("IDTowaru")).index();
    const QVariant towar = pozycje().rowValue(wiersz, idx);
    if (pusta(towar)) return 0;
    const qint64 id = towar.toLongLong();
    auto it = rodzaje_.constFind(id);
    if (it == rodzaje_.constEnd()) it = rodzaje_.insert(id, RodzajTowaru(towar));
    return it.value();
}

// Record numbers are 1-based. With no matching row the current row stays, and the event then reads
// that row's entry date.
bool RegulyPozycji::ustawNaPierwszej(int rodzaj) {
    for (int i = 0; i < pozycje().recordCount(); ++i)
        if (specjalnyWiersza(i) == rodzaj) {
            pozycje().setRecNo(i + 1);
            return true;
        }
    return false;
}

int RegulyPozycji::statusKasyZlecenia() {
    return zlecenie().fieldByName(QStringLiteral("kasy.status")).asInteger();
}

// Tries the current register row, then a locate in the dataset as it is filtered, and only then
// widens it with WidokKas, which stays until the save ends. A register not found even then throws,
// which fails the save.
void RegulyPozycji::znajdzKase() {
    if (!kasy().active()) kasy().open();
    const qint64 id = kasaZlecenia();
    if (!kasy().isEmpty() && kasy().fieldByName(QStringLiteral("Id")).asLargeInt() == id) return;
    if (kasy().locate(QStringLiteral("Id"), id)) return;
    if (!widok_) widok_ = std::make_unique<WidokKas>(kasy());
    if (!kasy().locate(QStringLiteral("Id"), id)) throw Wyjatek(S("Nie znaleziono kasy zlecenia."));
}

void RegulyPozycji::odswiezKasy() {
    // A row an event window left half-written is dropped before the tables are read again.
    for (db::TqvADODataSet* z : m_.zbiory()) {
        bool zdarzen = false;
        for (const char* t : kTabeleZdarzen)
            zdarzen |= z->Unique_Table().compare(QString::fromLatin1(t), Qt::CaseInsensitive) == 0;
        if (!zdarzen || !z->active()) continue;
        if (z->editing()) z->cancel();
        OdswiezDataSet(*z);
    }
}

bool RegulyPozycji::Zapisz(bool trybKasy) {
    // A save already running returns false, and Koniec clears the guard on every way out of this
    // method.
    if (zapisuje_) return false;
    zapisuje_ = true;
    // Goods kinds are read afresh, so goods changed during the run are seen.
    rodzaje_.clear();
    struct Koniec {
        bool& flaga;
        ~Koniec() { flaga = false; }
    } koniec{zapisuje_};

    DataSet& poz = pozycje();
    DataSet& zl = zlecenie();
    db::Connection& c = m_.ADOConReparant;
    // Each pass is one attempt; a failed pass either retries or returns false.
    for (;;) {
        bool rozpoczeta = false;
        try {
            // Controls stay detached while the rows are scanned and written; Wlacz reattaches them
            // when the pass ends, also on an error.
            poz.disableControls();
            struct Wlacz {
                DataSet& ds;
                ~Wlacz() { ds.enableControls(); }
            } wlacz{poz};
            poz.checkBrowseMode();

            // The flags of the items as they stand now.
            int biezace = 0;
            // Outside register mode the flags are 0 and no event runs, so Specjalne is written as
            // 0.
            if (trybKasy)
                for (int i = 0; i < poz.recordCount(); ++i)
                    biezace |= FlagaRodzaju(specjalnyWiersza(i));
            const auto kroki =
                trybKasy ? ZdarzeniaZapisu(otwarcie_, biezace) : std::vector<Zdarzenie>{};
            // Set by events that write the register status directly, so the event tables are read
            // again after the commit.
            surowyZapis_ = false;

            c.beginTrans();
            rozpoczeta = true;
            // Updated before the events so they see the new flags; the rollback path resets it to
            // the opening value.
            biezace_ = biezace;
            const SumyZlecenia sumy = Podsumuj();
            if (!zl.editing()) zl.edit();
            zl.fieldByName(QStringLiteral("WartoscZlecNetto")).setAsCurrency(sumy.netto);
            zl.fieldByName(QStringLiteral("WartoscZlecBrutto")).setAsCurrency(sumy.brutto);
            zl.fieldByName(QStringLiteral("Specjalne")).setAsInteger(biezace);

            for (Zdarzenie z : kroki) wykonaj(z);

            // The order first, its items last: nothing re-reads the written items before the commit.
            zl.post();
            zl.updateBatch();
            poz.updateBatch();
            c.commitTrans();
            rozpoczeta = false;
            // The committed flags become the baseline, so a later save runs only newer
            // differences.
            otwarcie_ = biezace_;
            // Restores the register dataset's view, if it was widened.
            widok_.reset();
            if (surowyZapis_) odswiezKasy();
            return true;
        } catch (...) {
            const std::exception_ptr blad = std::current_exception();
            // Rollback only when the transaction was actually begun in this pass.
            if (rozpoczeta) {
                try {
                    c.rollbackTrans();
                } catch (const std::exception& e) {
                    ObsluzWyjatek(e);
                }
            }
            biezace_ = otwarcie_;
            widok_.reset();
            // The event tables are read again, and the order is returned to and put back into
            // edit, so the window can go on and the user can save again.
            Bezpiecznie([this] {
                odswiezKasy();
                if (zlecenie().active() && !zlecenie().isEmpty() && !zlecenie().editing()) {
                    if (idZlecenia_.isValid() &&
                        zlecenie().fieldByName(QStringLiteral("Id")).rawValue() != idZlecenia_)
                        zlecenie().locate(QStringLiteral("Id"), idZlecenia_);
                    zlecenie().edit();
                }
            });
            // Another workstation holding the database: the user may try again.
            if (PonowicZapis(blad)) continue;
            KomunikatBledu(S("Operacja zapisu została wycofana!"), S("Anulowano"));
            return false;
        }
    }
}

// Unsaved work is dropped: item edits and their whole batch, and the order's edit and its
// current-row batch. Both datasets are then read again and the order is relocated by its id. Each
// step has its own try, so a failure does not skip the later ones.
void RegulyPozycji::Zakoncz(bool zapisano) {
    try {
        if (!zapisano) {
            if (pozycje().active()) {
                pozycje().cancel();
                pozycje().cancelBatch();
            }
            if (zlecenie().active()) {
                zlecenie().cancel();
                zlecenie().cancelBatch(DataSet::BatchScope::Current);
            }
        }
    } catch (...) {
    }
    try {
        if (pozycje().active()) pozycje().requery();
    } catch (...) {
    }
    try {
        if (zlecenie().active()) {
            zlecenie().requery();
            if (idZlecenia_.isValid()) zlecenie().locate(QStringLiteral("Id"), idZlecenia_);
        }
    } catch (...) {
    }
}

// --- events ---------------------------------------------------------------------------------

void RegulyPozycji::wykonaj(Zdarzenie z) {
    switch (z) {
        case Zdarzenie::Przeglad:
            return zarejestrujPrzeglad();
        case Zdarzenie::WycofaniePrzegladu:
            return wycofajPrzeglad();
        case Zdarzenie::Likwidacja:
            return zlikwiduj();
        case Zdarzenie::Przywrocenie:
            return przywroc();
        case Zdarzenie::Wymiana:
            return wymienPamiec();
        case Zdarzenie::WycofanieWymiany:
            return wycofajWymiane();
        case Zdarzenie::Fiskalizacja:
            return fiskalizuj();
        case Zdarzenie::WycofanieFiskalizacji:
            return wycofajFiskalizacje();
    }
}

void RegulyPozycji::zarejestrujPrzeglad() {
    znajdzKase();
    ustawNaPierwszej(3);
    // Status 2 is a liquidated register; a review is refused for it.
    if (kasy().fieldByName(QStringLiteral("Status")).asInteger() == 2) {
        KomunikatBledu(S("Nie można wykonać przeglądu w zlikwidowanej kasie"),
                       S("Kasa zlikwidowana"));
        Przerwij();
    }
    // The review window gets the order's register; 1 is the only result taken as done.
    const QVariant wynik = WindowRegistry::global().run(QStringLiteral("TFormWykPrzegladu"),
                                                        nullptr, {kasaZlecenia()});
    if (wynik.toInt() != 1) Przerwij();
}

void RegulyPozycji::wycofajPrzeglad() {
    // Only "Yes" withdraws the review from the history; any other answer leaves it.
    if (PytanieTakNieAnuluj(S("Usunięto usługę przeglądu! Czy usunąć przegląd z historii?"),
                            S("Przeglądy")) != mrYes)
        return;
    znajdzKase();
    DataSet& hp = *m_.ADSHPrzegl;
    if (!hp.active()) hp.open();
    // Sorted by date ascending, so the order's earliest review row is the one found and deleted.
    hp.setSort(QStringLiteral("DataWykonania ASC"));
    if (!hp.locate(QStringLiteral("newIDZlecenia"), kluczZlecenia())) {
        KomunikatBledu(S("Anulowano przegląd ale w histori przeglądów nie znaleziono\n\r"
                         "przeglądu dla tego zlecenia"),
                       S("Przegląd"));
        return;
    }
    hp.deleteRecord();
    const qint64 kasaId = kasaZlecenia();
    DataSet& k = kasy();
    if (!k.editing()) k.edit();
    // The register takes the last review date, notification mode and period from the newest review
    // left. With none left it falls back to its fiscalisation date and the default mode and period
    // from the preferences.
    const qint64 najnowszy = NajnowszyPrzeglad(kasaId);
    if (najnowszy != 0) {
        const auto w = PolaczenieGlowne().rows(
            QStringLiteral("SELECT DataWykonania, TrybNastID, NaIleMiesiecy FROM HistPrzegladow "
                           "WHERE IDHistPrzegladow = :id"),
            {{QStringLiteral("id"), najnowszy}});
        k.fieldByName(QStringLiteral("DataOstPrzegladu")).setValue(w[0][0]);
        k.fieldByName(QStringLiteral("TrybZawiadOPrzID")).setValue(w[0][1]);
        k.fieldByName(QStringLiteral("CoIlePrzeglad")).setValue(w[0][2]);
    } else {
        const DomyslnyPrzeglad d = DomyslnyPrzegladZPreferencji();
        k.fieldByName(QStringLiteral("DataOstPrzegladu"))
            .setValue(k.fieldByName(QStringLiteral("DataFiskalizacji")).rawValue());
        k.fieldByName(QStringLiteral("TrybZawiadOPrzID")).setAsInteger(d.tryb);
        k.fieldByName(QStringLiteral("CoIlePrzeglad")).setAsInteger(d.okres);
    }
    k.post();
    Informacja(S("Przegląd został anulowany"), S("Przegląd"));
}

void RegulyPozycji::zlikwiduj() {
    if (PytanieTakNie(S("Czy na pewno chcesz zlikiwdować kasę?"), S("Pytanie")) != mrYes) return;
    // Only an active register (status 1) can be liquidated.
    if (statusKasyZlecenia() != 1) {
        KomunikatBledu(S("Nie można zlikwidować już zlikwidowanej kasy!"), S("Błąd"));
        return;
    }
    // The liquidation date is the liquidation item's entry date.
    ustawNaPierwszej(2);
    // The entry date is stored as a serial day number and converted for UstawStatusKasy.
    const double data = pozycje().fieldByName(QStringLiteral("DataWpisania")).asFloat();
    UstawStatusKasy(static_cast<int>(kasaZlecenia()), 2, db::ZSerialu(data));
    surowyZapis_ = true;
    Informacja(S("Kasa została zliwidowana"), S("Likwidacja"));
}

void RegulyPozycji::przywroc() {
    if (PytanieTakNie(S("Usunięto usługę likwidacji! Czy przywrócić kasę?"), S("Przywracanie")) !=
        mrYes)
        return;
    // Any status other than 1 is taken as liquidated and set back to 1 with no date.
    if (statusKasyZlecenia() != 1) {
        UstawStatusKasy(static_cast<int>(kasaZlecenia()), 1, QDateTime());
        surowyZapis_ = true;
        Informacja(S("Przywrócono kasę"), S("Likwidacja"));
    } else {
        KomunikatBledu(S("Kasa nie jest zlikwidowana!"), S("Błąd"));
    }
}

void RegulyPozycji::wymienPamiec() {
    // A register that is not active is made active first, before the replacement window runs.
    if (statusKasyZlecenia() != 1) {
        UstawStatusKasy(static_cast<int>(kasaZlecenia()), 1, QDateTime());
        surowyZapis_ = true;
    }
    znajdzKase();
    // The replacement window gets the register and the entry date of the first replacement item.
    ustawNaPierwszej(4);
    const QVariant wynik = WindowRegistry::global().run(
        QStringLiteral("TFormWymianaModulu"), nullptr,
        {kasaZlecenia(), pozycje().fieldByName(QStringLiteral("DataWpisania")).rawValue()});
    if (wynik.toInt() != 1) Przerwij();
}

void RegulyPozycji::wycofajWymiane() {
    // The register is found, read again and found once more, since reading it again may move its
    // cursor.
    znajdzKase();
    OdswiezDataSet(kasy());
    znajdzKase();
    DataSet& w = *m_.ADSWymMod;
    if (!w.active()) w.open();
    w.setSort(QStringLiteral("DataOdczytu ASC"));
    if (!w.locate(QStringLiteral("newIDZlecenia"), kluczZlecenia())) {
        KomunikatBledu(S("Anulowano wymianę pamięci fiskalnej ale w histori wymian \n\r"
                         "nie znaleziono operacji dla tego zlecenia"),
                       S("Wymiana pamięci fiskalnej"));
        return;
    }
    // Kept before the row is deleted, to restore the register from them.
    const QVariant staryNr = w.fieldByName(QStringLiteral("StaryNrUn")).rawValue();
    const QVariant poprzFisk = w.fieldByName(QStringLiteral("DataPoprzFisk")).rawValue();
    w.deleteRecord();
    const qint64 najnowsza = NajnowszaWymiana(kasaZlecenia());
    QVariant nowyNr, nowaData;
    bool zmiana = false;
    // The newest replacement left is taken only when its fiscalisation date equals the deleted
    // row's previous date. With no replacement left, the register returns to the deleted row's old
    // number and date; otherwise the register is left as it is.
    if (najnowsza != 0) {
        const auto r = PolaczenieGlowne().rows(
            QStringLiteral("SELECT NowyNrUn, DataFiskalizacji FROM WymModulow WHERE id = :id"),
            {{QStringLiteral("id"), najnowsza}});
        if (r[0][1].toDouble() == poprzFisk.toDouble()) {
            nowyNr = r[0][0];
            nowaData = r[0][1];
            zmiana = true;
        }
    } else {
        nowyNr = staryNr;
        nowaData = poprzFisk;
        zmiana = true;
    }
    DataSet& k = kasy();
    if (zmiana) {
        if (!k.editing()) k.edit();
        k.fieldByName(QStringLiteral("NrUnikatowy")).setValue(nowyNr);
        k.fieldByName(QStringLiteral("DataFiskalizacji")).setValue(nowaData);
        // A preference also moves the last review date to the restored fiscalisation date.
        if (reguly::Preferencja(QStringLiteral("CheckBoxAktDatePrzeglEdit")).toBool())
            k.fieldByName(QStringLiteral("DataOstPrzegladu")).setValue(nowaData);
    }
    if (k.editing()) k.post();
    Informacja(S("Wymiana pamięci fiskalnej została anulowana"), S("Wymiana pamięci fiskalnej"));
}

void RegulyPozycji::fiskalizuj() {
    znajdzKase();
    ustawNaPierwszej(1);
    const QVariant wynik = WindowRegistry::global().run(
        QStringLiteral("TFormFiskalizacja"), nullptr,
        {kasaZlecenia(), pozycje().fieldByName(QStringLiteral("DataWpisania")).rawValue()});
    if (wynik.toInt() != 1) Przerwij();
}

void RegulyPozycji::wycofajFiskalizacje() {
    // Cancel is the default button; only OK clears the date.
    const int odp = ui().messageBox(
        S("Usunięto pozycję fiskalizacji! Czy wyzerować datę fiskalizacji w danych kasy?\r\n"
          "(\"OK\" wyzeruje datę fiskalizacji, \"Anuluj\" pozostawi bez zmian.)"),
        S("Anulowanie fiskalizacji"), mb::OkCancel | mb::IconExclamation | mb::DefButton2);
    if (odp != mrOk) return;
    znajdzKase();
    DataSet& k = kasy();
    if (!k.editing()) k.edit();
    k.fieldByName(QStringLiteral("DataFiskalizacji")).setValue(QVariant());
    k.post();
}

// --- deleting items -------------------------------------------------------------------------

bool RegulyPozycji::UsunBiezaca() {
    DataSet& poz = pozycje();
    if (poz.isEmpty()) return false;
    const int rodzaj = RodzajTowaru(poz.fieldByName(QStringLiteral("IDTowaru")).rawValue());
    // Only review (3) and replacement (4) items are checked; every other item, fiscalisation and
    // liquidation included, is deleted at once, and its withdrawal runs when the save compares the
    // flags.
    if (rodzaj != 3 && rodzaj != 4) {
        poz.deleteRecord();
        return true;
    }
    const bool przeglad = rodzaj == 3;
    // The order's event row may be withdrawn only while it is the register's newest one.
    const QVariant klucz = poz.fieldByName(QStringLiteral("newIDZlecenia")).rawValue();
    // The newest event row of this order; 0 when it has none, and then the item may be deleted.
    const qint64 wlasny =
        PolaczenieGlowne()
            .scalar(przeglad ? QStringLiteral("SELECT IDHistPrzegladow FROM HistPrzegladow "
                                              "WHERE newIDZlecenia = :z ORDER BY ") +
                                   KolejnoscPrzegladowOdNajnowszego() + QStringLiteral(" LIMIT 1")
                             : QStringLiteral("SELECT id FROM WymModulow WHERE newIDZlecenia = :z "
                                              "ORDER BY ") +
                                   KolejnoscWymianOdNajnowszej() + QStringLiteral(" LIMIT 1"),
                    {{QStringLiteral("z"), klucz}})
            .toLongLong();
    const qint64 kasa = kasaZlecenia();
    const qint64 najnowszy = przeglad ? NajnowszyPrzeglad(kasa) : NajnowszaWymiana(kasa);
    // Refused when the order's row is not the register's newest, so history is withdrawn newest
    // first.
    if (wlasny != 0 && wlasny != najnowszy) {
        KomunikatBledu(
            przeglad
                ? S("To nie jest ostatnia usługa przeglądu dla tej kasy!!!\r\nMożna wycofać tylko "
                    "ostatni przegląd ustawowy!\r\nWycofaj po kolei wszystkie przeglądy a będziesz "
                    "mógł wycofać i ten!")
                : S("To nie jest ostatnia wymiana pamięci fiskalnej dla tej kasy!!!\r\nMożna "
                    "wycofać tylko ostatnią wymianę pamięci fiskalnej!\r\nWycofaj po kolei "
                    "wszystkie późniejsze wymiany a będziesz mógł wycofać i tą!"),
            S("Błąd!"));
        return false;
    }
    poz.deleteRecord();
    Informacja(przeglad ? S("Skasowano usługę specjalną - Przegląd ustawowy!!!")
                        : S("Skasowano usługę specjalną - Wymiana pamięci fiskalnej!!!"),
               S("Usuń"));
    return true;
}

int RegulyPozycji::UsunPozycje(const QList<db::Bookmark>& zaznaczone) {
    // An empty list deletes the current item without a question; the result is 1 or 0.
    if (zaznaczone.isEmpty()) return UsunBiezaca() ? 1 : 0;
    const int n = static_cast<int>(zaznaczone.size());
    // The question names the count with its noun form, for example "5 pozycji".
    if (PytanieTakNie(S("Czy na pewno chcesz skasować %1 %2?").arg(n).arg(RzeczownikPozycji(n)),
                      S("Usunąć?")) != mrYes)
        return 0;
    int usuniete = 0;
    for (const db::Bookmark& b : zaznaczone) {
        // Bookmarks no longer valid are skipped, and items refused by UsunBiezaca are not counted.
        if (!pozycje().bookmarkValid(b)) continue;
        pozycje().gotoBookmark(b);
        if (UsunBiezaca()) ++usuniete;
    }
    return usuniete;
}

}  // namespace rpr
