#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

namespace rpr {

namespace db {
class Connection;
class DataSet;
}  // namespace db

// The rules of the register list's two pages, without the window.

// The status parameters of the register queries from the two status boxes.
struct StatusKas {
    int Status = 1;
    int Status2 = 1;
    bool aktywne = true;  // "Kasy aktywne" as it is to be shown (ticked again when neither is)
};
StatusKas ParametryStatusu(bool aktywne, bool zlikwidowane);
// The same set into the dataset's Status and Status2; whether "aktywne" is to be shown ticked.
bool UstawParametryStatusu(db::DataSet& ds, bool aktywne, bool zlikwidowane);

// Which date the due page lists by.
enum class RodzajDatyKas { Przegladu, ZapelnieniaModulu };

// The query of the due page (by the chosen date): the file query (the module's query of
// ADSKasy, ending in its status condition) narrowed by the date range and notification modes.
QString SqlKasDoPrzegladu(const QString& sqlKartoteki, RodzajDatyKas rodzaj);
// The date field of the due page's kind.
QString PoleDatyKas(RodzajDatyKas rodzaj);

// Tryb1 .. Tryb4 from the four notification-mode boxes: 1 .. 4 when ticked, else 0.
std::array<int, 4> ParametryTrybow(const std::array<bool, 4>& zaznaczone);

// The columns the filter may search, in the order of their preference boxes.
struct KolumnaFiltraKas {
    const char* preferencja;  // the preferences window's box
    const char* pole;
};
extern const std::array<KolumnaFiltraKas, 8> kKolumnyFiltraKas;

// What the search panel holds.
struct WarunkiFiltraKas {
    QString tekst;               // EdWyszukaj
    bool filtrowanie = false;    // "Filtrowanie" chosen
    QVariant producent;          // ProducentID chosen, null: all
    QVariant reparant;           // IReparantID chosen, null: all
    QString ulica, kodP, miasto;  // address edits
    QStringList kolumny;         // the ticked filter columns (fields of kKolumnyFiltraKas)
};
// The filter text of `Filtruj` (empty: no filter). Every user text goes through TekstDoLike;
// with no column ticked only the combo and address conditions apply.
QString FiltrListyKas(const WarunkiFiltraKas& w);

// The colours of one cell of a register grid.
struct StanSiatkiKas {
    bool stronaDoPrzegladu = false;  // the due grid
    RodzajDatyKas rodzajDaty = RodzajDatyKas::Przegladu;
    WarunkiFiltraKas filtr;
    QString poleSortu;          // the current sort's field
    bool tylkoWybrane = false;  // the selected-only view
    bool obaStatusy = false;    // both status boxes ticked
    QDate dzis;
};
struct WierszKasy {
    QString NrUnikatowy;
    int Status = 1;
    QDate dataDoPrzegladu;  // the row's date of the due page's kind (null: none)
};
struct KoloryKomorkiKas {
    QColor tlo;
    QColor czcionka;
};
KoloryKomorkiKas KoloryKomorkiKasy(const StanSiatkiKas& s, const WierszKasy& w,
                                   const QString& pole, const QString& tekst);

// --- Marks for serial printouts (column Wybrana)
enum class ZmianaZaznaczenia { Zaznacz, Odwroc };
// The Ids of the rows the dataset shows (its filter applied).
QList<qint64> WidoczneKasy(db::DataSet& ds, const QString& poleId = QStringLiteral("Id"));
// Marks, or inverts the marks of, exactly these registers: one bound UPDATE per register in one
// transaction (all or none).
void ZmienZaznaczenie(db::Connection& con, const QList<qint64>& kasy, ZmianaZaznaczenia zmiana);
// Clears every mark, shown or not.
void OdznaczWszystkieKasy(db::Connection& con);

}  // namespace rpr
