/*
 * Builds and owns the report module: its datasets, their calculated address and price fields, and
 * the report engine (frxReport1) that prints from them. The constructor creates each dataset from
 * the Zbiory() table, links details to masters, adds calculated fields, and registers every
 * dataset (its own and Modul_bazy's) as a named engine source. Print windows register by kind, and
 * the engine's callbacks reach them through Okno(). CoDrukowac, LoadReport and Eksportuj prepare
 * and export a report. A single instance lives in the global DMRaporty: UzyjDMRaporty creates it
 * and counts users, and ZwolnijDMRaporty deletes it when the count reaches zero.
 */
#include "printouts/DMRaporty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/PolaRaportow.h"
#include "printouts/Wzorce.h"
#include "printouts/WzorceDomyslne.h"
#include "printouts/engine/ui/Exports.h"

namespace rpr {

using db::DataSet;
using db::FieldType;
using db::TqvADODataSet;
using raporty::TekstPola;

// The one live module. The constructor sets it, and the destructor clears it only while it still
// points at the instance being destroyed.
TDMRaporty* DMRaporty = nullptr;

namespace {

// The number of UzyjDMRaporty calls not yet matched by ZwolnijDMRaporty. It is set back to 0
// whenever a new module is created.
int g_uzycia = 0;

// Returns the three joins from `tabela`'s GminaID, PowiatID and WojewodztwoID columns. The text
// starts with a space because callers append it straight after a table name or another join.
QString Geografia(const QString& tabela) {
    return QStringLiteral(
               " LEFT JOIN Gminy ON Gminy.ID = %1.GminaID LEFT JOIN Powiaty ON "
               "Powiaty.ID = %1.PowiatID LEFT JOIN Wojewodztwa ON Wojewodztwa.ID = "
               "%1.WojewodztwoID")
        .arg(tabela);
}
// The names selected from the three tables that Geografia joins, in the order commune, district,
// voivodeship.
const QStringList kGeografia = {QStringLiteral("Gminy.Gmina"), QStringLiteral("Powiaty.Powiat"),
                                QStringLiteral("Wojewodztwa.Wojewodztwo")};

// Turns UTF-8 literals into a list, so select items can hold non-ASCII text.
QStringList L(std::initializer_list<const char*> p) {
    QStringList l;
    for (const char* s : p) l << QString::fromUtf8(s);
    return l;
}

// "T.C" for each column.
QStringList Kolumny(const char* tabela, std::initializer_list<const char*> kolumny) {
    // Example: Kolumny("TMInstal", {"Ulica", "NrDomu"}) gives "TMInstal.Ulica", "TMInstal.NrDomu".
    QStringList l;
    for (const char* k : kolumny)
        l << QStringLiteral("%1.%2").arg(QString::fromLatin1(tabela), QString::fromLatin1(k));
    return l;
}

// "T.C AS TC" for each column.
QStringList Aliasy(const char* tabela, std::initializer_list<const char*> kolumny) {
    // Example: Aliasy("TFirmy", {"Ulica"}) gives "TFirmy.Ulica AS TFirmyUlica". The result column
    // has no dot, which is why several calculated fields below use names run together, such as
    // TFirmyUlicaNr.
    QStringList l;
    for (const char* k : kolumny)
        l << QStringLiteral("%1.%2 AS %1%2")
                 .arg(QString::fromLatin1(tabela), QString::fromLatin1(k));
    return l;
}

// One row of the dataset table. UtworzZbiory turns it into a dataset whose SQL is "SELECT" over
// `pozycje` FROM `from`, with " WHERE " and `where` added when `where` is not empty.
struct Zbior {
    // The member of TDMRaporty that receives the created dataset. The same pointer also finds the
    // dataset again in zbiory().
    TqvADODataSet* TDMRaporty::*pole;
    const char* nazwa;
    QStringList pozycje;
    QString from;
    QString where;
    // Passed to raporty::ListaPol when the SQL text is built.
    bool distinct;
    // The member holding the master dataset, or nullptr. The master must come earlier in Zbiory(),
    // because its member is read while this row is being created.
    TqvADODataSet* TDMRaporty::*master;
    bool wsadowy;  // cached updates (batch-optimistic lock)
};

// The joins of the ticked registers' notifications.
const QString kZgloszenia = QStringLiteral(
    "kasy INNER JOIN TFirmy ON TFirmy.Id = kasy.PodatnikID LEFT JOIN TMInstal ON TMInstal.Id = "
    "kasy.MInstalacjiID LEFT JOIN Producent ON Producent.Id = kasy.ProducentID LEFT JOIN kasy_typ "
    "ON kasy_typ.ID = kasy.RodzajKasyID");
// Only registers whose Wybrana column is non-zero take part in the notification datasets.
const QString kZaznaczone = QStringLiteral("kasy.Wybrana <> 0");

using PoleZbioru = TqvADODataSet* TDMRaporty::*;

// A taxpayer or place (`tabela`) with its commune, district and voivodeship, by `warunek`.
Zbior ZGeografia(PoleZbioru pole, const char* nazwa, const QString& tabela, const QString& warunek,
                 PoleZbioru master) {
    // Selects `tabela`.* plus the commune, district and voivodeship names. It is neither distinct
    // nor batch-updated. Its parameter (e.g. :PodatnikID) has the name of a column in the master's
    // select.
    return {pole,
            nazwa,
            QStringList{tabela + QStringLiteral(".*")} + kGeografia,
            tabela + Geografia(tabela),
            warunek,
            false,
            master,
            false};
}

// The log or the items of the master's current order.
Zbior ZlecenieMastera(PoleZbioru pole, const char* nazwa, const QString& tabela,
                      PoleZbioru master) {
    // Filters on the order key :newID, which is a column name of the master order's select
    // (zlec_kasy.*).
    return {pole,
            nazwa,
            QStringList{tabela + QStringLiteral(".*")},
            tabela,
            tabela + QStringLiteral(".newIDZlecenia = :newID"),
            false,
            master,
            false};
}

// Lists the module's 26 datasets. It is rebuilt on every call, here and in zbiory(). Each master
// appears before its details: ADSKasyI before ADSFirmy and ADSMInstal, ADSFirmyAll before
// ADSKasyF, adsUsDoZglRpr before adsRoKasDoZglRpr, adsRoKasDoZglRpr before adsRprDoZglRpr, and so
// on.
std::vector<Zbior> Zbiory() {
    using M = TDMRaporty;
    // Joins used by both the device list and the single-device dataset. ADSUrzadzenie adds a
    // second technician join to it.
    const QString urzadzenia = QStringLiteral(
        "TUrzadzenia LEFT JOIN TFirmy ON TFirmy.Id = TUrzadzenia.FirmaID LEFT JOIN TMInstal "
        "ON TMInstal.Id = TUrzadzenia.OddzialID LEFT JOIN TModelUrzadzenia ON "
        "TModelUrzadzenia.ID = TUrzadzenia.ModelID LEFT JOIN TRodzUrzadzen ON "
        "TRodzUrzadzen.ID = TModelUrzadzenia.RodzajID LEFT JOIN Reparanci ON Reparanci.ID = "
        "TUrzadzenia.OpiekunID");
    const QString kasyZlecen = QStringLiteral(
        "zlec_kasy LEFT JOIN kasy ON kasy.Id = zlec_kasy.KasaID LEFT JOIN TMInstal ON TMInstal.Id "
        "= "
        "kasy.MInstalacjiID LEFT JOIN kasy_typ ON kasy_typ.ID = kasy.RodzajKasyID LEFT JOIN "
        "Producent ON Producent.Id = kasy_typ.ProducentID LEFT JOIN TFirmy ON TFirmy.Id = "
        "zlec_kasy.PodatnikID LEFT JOIN Reparanci ON Reparanci.ID = zlec_kasy.ReparantID");
    const QString urzadzeniaZlecen = QStringLiteral(
        "zlec_kasy LEFT JOIN TUrzadzenia ON TUrzadzenia.ID = zlec_kasy.KasaID LEFT JOIN TMInstal "
        "ON "
        "TMInstal.Id = TUrzadzenia.OddzialID LEFT JOIN TModelUrzadzenia ON TModelUrzadzenia.ID = "
        "TUrzadzenia.ModelID LEFT JOIN TRodzUrzadzen ON TRodzUrzadzen.ID = "
        "TModelUrzadzenia.RodzajID LEFT JOIN Producent ON Producent.Id = "
        "TModelUrzadzenia.ProducentID LEFT JOIN Producent AS Serwis ON Serwis.Id = "
        "TModelUrzadzenia.SerwisID LEFT JOIN TFirmy ON TFirmy.Id = zlec_kasy.PodatnikID LEFT JOIN "
        "Reparanci ON Reparanci.ID = zlec_kasy.ReparantID");
    // Columns of the ticked registers' notifications, each under its table's name run together.
    const QStringList firmaZgloszen =
        Aliasy("TFirmy", {"NazwaFirmy", "Ulica", "NrDomu", "NrLokalu"});
    // Columns of the installation place, for example TMInstalNazwa and TMInstalUlica, which the
    // address blocks of the notification datasets read.
    const QStringList miejsceZgloszen =
        Aliasy("TMInstal", {"Nazwa", "Ulica", "NrDomu", "NrLokalu", "KodPocztowy", "Miasto"});
    const QStringList kasyZgloszen =
        L({"kasy_typ.Nazwa AS kasy_typNazwa"}) +
        Aliasy("kasy", {"NrUnikatowy", "DataFiskalizacji", "NrSeryjny", "NrEwidencyjny",
                        "DataObPodatkowego", "Wybrana"});
    const QStringList adresMiejsca =
        QStringList{QStringLiteral("TMInstal.Nazwa")} +
        Kolumny("TMInstal",
                {"Ulica", "NrDomu", "NrLokalu", "KodPocztowy", "Miasto", "Telefon1", "Telefon2"});
    // Each entry is {member, object name, select items, FROM, WHERE, distinct, master,
    // batch-updated}, or the result of one of the two helpers above.
    return {
        {&M::ADSZloszenieKas, "ADSZloszenieKas",
         L({
             "kasy.*",
             "Producent.KodProducenta",
             "Producent.Nazwa",
             "Producent.Ulica",
             "Producent.Nrdomu",
             "Producent.Nrlokalu",
             "Producent.Nip",
             "Producent.Kodpocztowy",
             "Producent.Miasto",
             "kasy_typ.Nazwa",
             "Reparanci.Nazwisko",
             "Reparanci.Imie",
             "Legitymacje.NrLegitymacji",
             "Reparanci_2.Nazwisko",
             "Reparanci_2.Imie",
             "Legitymacje_2.NrLegitymacji",
             "us.Nazwa",
             "us.Ulica",
             "us.NrDomu",
             "us.NrLokalu",
             "us.Miejscowosc",
             "us.KodPocztowy",
             "us.tUsNaczelnik",
             "TFirmy.*",
             "Wojewodztwa.Wojewodztwo",
             "Gminy.Gmina",
         }) + adresMiejsca +
             L({"TMInstal.Poczta AS tMInstalPoczta", "TMInstal.tMInstalPocztaZaKodem"}),
         QStringLiteral(
             "kasy LEFT JOIN kasy_typ ON kasy_typ.ID = kasy.RodzajKasyID LEFT JOIN Producent ON "
             "Producent.Id = kasy_typ.ProducentID LEFT JOIN Reparanci ON Reparanci.ID = "
             "kasy.IReparantID LEFT JOIN Legitymacje ON Legitymacje.IDProducenta = "
             "kasy.ProducentID AND Legitymacje.IDOsoby = kasy.IReparantID LEFT JOIN Reparanci AS "
             "Reparanci_2 ON Reparanci_2.ID = kasy.IIReparantID LEFT JOIN Legitymacje AS "
             "Legitymacje_2 ON Legitymacje_2.IDProducenta = kasy.ProducentID AND "
             "Legitymacje_2.IDOsoby = kasy.IIReparantID LEFT JOIN TMInstal ON TMInstal.Id = "
             "kasy.MInstalacjiID LEFT JOIN TFirmy ON TFirmy.Id = TMInstal.FirmaID LEFT JOIN us ON "
             "us.Id = TFirmy.UrzadSkarbowyID LEFT JOIN Wojewodztwa ON Wojewodztwa.ID = "
             "TFirmy.WojewodztwoID LEFT JOIN Gminy ON Gminy.ID = TFirmy.GminaID"),
         QStringLiteral("kasy.Id = :id"), true, nullptr, false},
        {&M::ADSKasyI, "ADSKasyI",
         L({"kasy.*", "TMInstal.KodMInst", "TFirmy.NazwaFirmy", "TFirmy.Kodfirmy", "TFirmy.Nip",
            "TFirmy.UrzadSkarbowyID", "kasy_typ.Nazwa", "kasy_typ.IloscRaportow",
            "Reparanci.Nazwisko", "Reparanci_1.Nazwisko", "TMInstal.Ulica", "TMInstal.NrDomu",
            "TMInstal.NrLokalu", "TMInstal.KodPocztowy", "TMInstal.Miasto",
            "TMInstal.Poczta AS TMInstalPoczta", "TMInstal.tMInstalPocztaZaKodem"}),
         QStringLiteral(
             "kasy LEFT JOIN TMInstal ON TMInstal.Id = kasy.MInstalacjiID LEFT JOIN TFirmy ON "
             "TFirmy.Id = kasy.PodatnikID LEFT JOIN kasy_typ ON kasy_typ.ID = kasy.RodzajKasyID "
             "LEFT JOIN Reparanci ON Reparanci.ID = kasy.IReparantID LEFT JOIN Reparanci AS "
             "Reparanci_1 ON Reparanci_1.ID = kasy.IIReparantID"),
         QStringLiteral("kasy.Status = :Status"), true, nullptr, true},
        ZGeografia(&M::ADSFirmy, "ADSFirmy", QStringLiteral("TFirmy"),
                   QStringLiteral("TFirmy.Id = :PodatnikID"), &M::ADSKasyI),
        ZGeografia(&M::ADSMInstal, "ADSMInstal", QStringLiteral("TMInstal"),
                   QStringLiteral("TMInstal.Id = :MInstalacjiID"), &M::ADSKasyI),
        {&M::ADSSerwDPrzegl, "ADSSerwDPrzegl",
         L({"kasy_typ.ID", "Reparanci.ID", "Reparanci.Imie", "Reparanci.Nazwisko",
            "Legitymacje.NrLegitymacji", "Legitymacje.DataOtrzym AS LegitymacjeDataOtrzym"}),
         QStringLiteral("kasy_typ INNER JOIN Legitymacje ON Legitymacje.IDProducenta = "
                        "kasy_typ.ProducentID INNER JOIN Reparanci ON Reparanci.ID = "
                        "Legitymacje.IDOsoby"),
         QStringLiteral("kasy_typ.ID = :TypKasyID AND Reparanci.ID = :ReparantID"), false, nullptr,
         false},
        {&M::ADSPrzeglady, "ADSPrzeglady",
         L({
             "HistPrzegladow.DataWykonania",
             "HistPrzegladow.DataNastepnego",
             "HistPrzegladow.Uwagi",
             "HistPrzegladow.ReparantID",
             "TrybyZawOPrz.Tryb",
             "Reparanci.Imie",
             "Reparanci.Nazwisko",
             "kasy.NrUnikatowy",
             "kasy.NrSeryjny",
             "kasy.DataSprzedazy",
             "kasy.Uwagi",
             "kasy_typ.Nazwa",
             "Producent.KodProducenta",
             "Producent.ID AS ProducentID",
             "TFirmy.NazwaFirmy",
             "TFirmy.Ulica AS TFirmyUlica",
             "TFirmy.NrDomu AS TFirmyNrDomu",
             "TFirmy.NrLokalu AS TFirmyNrLokalu",
             "TFirmy.KodPocztowy AS TFirmyKodPocztowy",
             "TFirmy.Miasto AS TFirmyMiasto",
         }) + adresMiejsca +
             L({"TMInstal.Poczta", "TMInstal.tMInstalPocztaZaKodem", "TMInstal.tMinstalUwagi"}),
         QStringLiteral(
             "HistPrzegladow LEFT JOIN kasy ON kasy.Id = HistPrzegladow.KasaID LEFT JOIN "
             "TrybyZawOPrz ON TrybyZawOPrz.Id = kasy.TrybZawiadOPrzID LEFT JOIN Reparanci ON "
             "Reparanci.ID = HistPrzegladow.ReparantID LEFT JOIN kasy_typ ON kasy_typ.ID = "
             "kasy.RodzajKasyID LEFT JOIN Producent ON Producent.Id = kasy.ProducentID LEFT JOIN "
             "TFirmy ON TFirmy.Id = kasy.PodatnikID LEFT JOIN TMInstal ON TMInstal.Id = "
             "kasy.MInstalacjiID"),
         QString(), false, nullptr, false},
        {&M::ADSFirmyAll, "ADSFirmyAll",
         L({"TFirmy.*", "us.Nazwa AS UrzadSkarbowy", "Wojewodztwa.Wojewodztwo", "Powiaty.Powiat",
            "Gminy.Gmina"}),
         QStringLiteral("TFirmy LEFT JOIN us ON us.Id = TFirmy.UrzadSkarbowyID") +
             Geografia(QStringLiteral("TFirmy")),
         QString(), false, nullptr, false},
        {&M::ADSKasyF, "ADSKasyF",
         L({"kasy.*", "TFirmy.NazwaFirmy", "TFirmy.Kodfirmy", "kasy_typ.Nazwa",
            "Producent.KodProducenta", "Reparanci.Nazwisko", "Reparanci_1.Nazwisko",
            "TMInstal.KodMInst", "TMInstal.Ulica", "TMInstal.KodPocztowy", "TMInstal.Miasto",
            "TMInstal.NrDomu", "TMInstal.NrLokalu", "TMInstal.Telefon1", "TMInstal.Telefon2",
            "TMInstal.Poczta AS tMInstalPoczta", "TMInstal.tMInstalPocztaZaKodem"}),
         QStringLiteral(
             "kasy LEFT JOIN TFirmy ON TFirmy.Id = kasy.PodatnikID LEFT JOIN kasy_typ ON "
             "kasy_typ.ID = kasy.RodzajKasyID LEFT JOIN Producent ON Producent.Id = "
             "kasy.ProducentID LEFT JOIN Reparanci ON Reparanci.ID = kasy.IReparantID LEFT JOIN "
             "Reparanci AS Reparanci_1 ON Reparanci_1.ID = kasy.IIReparantID LEFT JOIN TMInstal "
             "ON TMInstal.Id = kasy.MInstalacjiID"),
         QStringLiteral("kasy.PodatnikID LIKE :ID"), true, &M::ADSFirmyAll, false},
        ZGeografia(&M::ADSMInstalF, "ADSMInstalF", QStringLiteral("TMInstal"),
                   QStringLiteral("TMInstal.FirmaID = :ID"), &M::ADSFirmyAll),
        {&M::ADSZlecenia, "ADSZlecenia",
         L({"zlec_kasy.*", "kasy.*", "Producent.*", "kasy_typ.*", "TFirmy.*", "TMInstal.*",
            "Reparanci.*"}),
         kasyZlecen, QString(), false, nullptr, false},
        ZlecenieMastera(&M::ADSLogZlecen, "ADSLogZlecen", QStringLiteral("LogZlecKas"),
                        &M::ADSZlecenia),
        ZlecenieMastera(&M::ADSPozDZlec, "ADSPozDZlec", QStringLiteral("PozDZlec"),
                        &M::ADSZlecenia),
        {&M::ADSUrzadzenia, "ADSUrzadzenia",
         L({"TUrzadzenia.*", "TFirmy.Kodfirmy", "TFirmy.NazwaFirmy AS Firma",
            "TMInstal.Nazwa AS Oddzial", "TMInstal.Ulica", "TMInstal.NrDomu", "TMInstal.NrLokalu",
            "TMInstal.KodPocztowy", "TMInstal.Miasto", "TMInstal.Poczta AS TMinstalPoczta",
            "TMInstal.tMInstalPocztaZaKodem", "TRodzUrzadzen.Nazwa AS Rodzaj",
            "TRodzUrzadzen.ID AS RodzajID", "TModelUrzadzenia.Nazwa AS Model",
            "TModelUrzadzenia.RodzajID AS MRodzajID", "Reparanci.Imie",
            "Reparanci.Nazwisko AS Opiekun"}),
         urzadzenia, QStringLiteral("TUrzadzenia.Status = :Status"), false, nullptr, true},
        ZGeografia(&M::ADSMInstalU, "ADSMInstalU", QStringLiteral("TMInstal"),
                   QStringLiteral("TMInstal.Id = :OddzialID"), &M::ADSUrzadzenia),
        ZGeografia(&M::ADSFirmyU, "ADSFirmyU", QStringLiteral("TFirmy"),
                   QStringLiteral("TFirmy.Id = :FirmaID"), &M::ADSUrzadzenia),
        {&M::ADSUrzadzenie, "ADSUrzadzenie",
         L({"TUrzadzenia.*",
            "TFirmy.Kodfirmy",
            "TFirmy.NazwaFirmy",
            "TFirmy.Ulica",
            "TFirmy.NrDomu",
            "TFirmy.NrLokalu",
            "TFirmy.Nip",
            "TFirmy.KodPocztowy",
            "TFirmy.Miasto",
            "TFirmy.Poczta AS tFirmyPoczta",
            "TFirmy.tFirmyPocztaZaKodem",
            "TFirmy.Telefon1 AS TFirmyTel1",
            "TFirmy.Telefon2 AS TFirmyTel2",
            "TMInstal.Nazwa AS Oddzial",
            "TMInstal.Ulica",
            "TMInstal.KodPocztowy",
            "TMInstal.Miasto",
            "TMInstal.NrDomu",
            "TMInstal.NrLokalu",
            "TMInstal.Telefon1",
            "TMInstal.Telefon2",
            "TMInstal.Poczta AS tMInstalPoczta",
            "TMInstal.tMInstalPocztaZaKodem",
            "TRodzUrzadzen.Nazwa AS Rodzaj",
            "TRodzUrzadzen.ID AS RodzajID",
            "TModelUrzadzenia.Nazwa AS Model",
            "TModelUrzadzenia.RodzajID AS MRodzajID",
            "Reparanci.Imie",
            "Reparanci.Nazwisko AS Opiekun",
            "Reparanci_2.Imie",
            "Reparanci_2.Nazwisko AS OpiekunP"}),
         urzadzenia + QStringLiteral(" LEFT JOIN Reparanci AS Reparanci_2 ON Reparanci_2.ID = "
                                     "TUrzadzenia.IDSerwDoPrzegl"),
         QStringLiteral("TUrzadzenia.ID = :UrzadzenieID"), false, nullptr, true},
        {&M::ADSCechy, "ADSCechy", L({"CechyPrzeglUrzadz.*"}), QStringLiteral("CechyPrzeglUrzadz"),
         QStringLiteral("CechyPrzeglUrzadz.RodzajID = :RodzajID"), false, &M::ADSUrzadzenie, false},
        {&M::ADSZleceniaU, "ADSZleceniaU",
         L({"zlec_kasy.*", "TUrzadzenia.*", "Producent.*", "Serwis.*", "TModelUrzadzenia.*",
            "TRodzUrzadzen.*", "TFirmy.*", "TMInstal.*", "Reparanci.*"}),
         urzadzeniaZlecen, QString(), false, nullptr, false},
        ZlecenieMastera(&M::ADSLogZlecU, "ADSLogZlecU", QStringLiteral("LogZlecKas"),
                        &M::ADSZleceniaU),
        ZlecenieMastera(&M::ADSPozDZlecU, "ADSPozDZlecU", QStringLiteral("PozDZlec"),
                        &M::ADSZleceniaU),
        {&M::adsFirmDoZglPod, "adsFirmDoZglPod",
         L({"TFirmy.ID",
            "TFirmy.Kodfirmy AS TFirmyKodfirmy",
            "TFirmy.NazwaFirmy AS TFirmyNazwaFirmy",
            "TFirmy.Nip AS TFirmyNip",
            "TFirmy.Ulica AS TFirmyUlica",
            "TFirmy.NrDomu AS TFirmyNrDomu",
            "TFirmy.NrLokalu AS TFirmyNrLokalu",
            "TFirmy.Miasto AS TFirmyMiasto",
            "TFirmy.SkrytkaPocztowa AS TFirmySkrytkaPocztowa",
            "TFirmy.Telefon1 AS TFirmyTelefon1",
            "TFirmy.Teleks AS TFirmyTeleks",
            "TFirmy.Fax AS TFirmyFax",
            "TFirmy.Regon AS TFirmyRegon",
            "TFirmy.KodPocztowy AS TFirmyKodPocztowy",
            "TFirmy.Kraj AS TFirmyKraj",
            "TFirmy.Poczta AS TFirmyPoczta",
            "TFirmy.Email AS TFirmyEmail",
            "TFirmy.tFirmyPocztaZaKodem AS tFirmyPocztaZaKodem",
            "kasy.Wybrana AS kasyWybrana",
            "Wojewodztwa.Wojewodztwo AS TFirmyWojewodztwo",
            "Powiaty.Powiat AS TFirmyPowiat",
            "Gminy.Gmina AS TFirmyGmina",
            "us.Nazwa AS usNazwa",
            "us.Ulica AS usUlica",
            "us.NrDomu AS usNrDomu",
            "us.NrLokalu AS usNrLokalu",
            "us.KodPocztowy AS usKodPocztowy",
            "us.Miejscowosc AS usMiejscowosc"}),
         QStringLiteral("kasy INNER JOIN TFirmy ON TFirmy.Id = kasy.PodatnikID LEFT JOIN us ON "
                        "us.Id = TFirmy.UrzadSkarbowyID") +
             Geografia(QStringLiteral("TFirmy")),
         kZaznaczone, true, nullptr, false},
        {&M::adsKasyDoZglPod, "adsKasyDoZglPod",
         firmaZgloszen + Aliasy("TFirmy", {"KodPocztowy", "Miasto", "NIP"}) +
             L({"TFirmy.Poczta AS tFirmyPoczta",
                "TFirmy.tFirmyPocztaZaKodem AS tFirmyPocztaZaKodem"}) +
             miejsceZgloszen +
             L({"TMInstal.Poczta AS tMInstalPoczta",
                "TMInstal.tMInstalPocztaZaKodem AS tMInstalPocztaZaKodem",
                "Producent.KodProducenta AS ProducentKodProducenta"}) +
             kasyZgloszen + L({"kasy.tKasyLiczbaZgloszPod"}),
         kZgloszenia, kZaznaczone + QStringLiteral(" AND TFirmy.ID = :ID"), true,
         &M::adsFirmDoZglPod, false},
        {&M::adsUsDoZglRpr, "adsUsDoZglRpr",
         L({"us.ID", "us.Kod AS usKod", "us.Nazwa AS usNazwa", "us.Ulica AS usUlica",
            "us.NrDomu AS usNrDomu", "us.NrLokalu AS usNrLokalu", "us.KodPocztowy AS usKodPocztowy",
            "us.Miejscowosc AS usMiejscowosc", "Producent.KodProducenta AS ProducentKodProducenta",
            "Producent.Id AS ProducentId"}),
         QStringLiteral("kasy INNER JOIN TFirmy ON TFirmy.Id = kasy.PodatnikID INNER JOIN us ON "
                        "us.Id = TFirmy.UrzadSkarbowyID INNER JOIN Producent ON Producent.Id = "
                        "kasy.ProducentID"),
         kZaznaczone, true, nullptr, false},
        {&M::adsRoKasDoZglRpr, "adsRoKasDoZglRpr",
         L({"Producent.KodProducenta AS ProducentKodProducenta", "kasy_typ.Nazwa AS kasy_typNazwa",
            "Producent.Id AS ProducentId", "Producent.Nazwa AS ProducentNazwa",
            "Producent.Ulica AS ProducentUlica", "Producent.Nrdomu AS ProducentNrdomu",
            "Producent.Nrlokalu AS ProducentNrlokalu",
            "Producent.Kodpocztowy AS ProducentKodpocztowy", "Producent.Miasto AS ProducentMiasto",
            "TFirmy.UrzadSkarbowyID AS TFirmyUrzadSkarbowyID"}),
         kZgloszenia,
         kZaznaczone + QStringLiteral(" AND TFirmy.UrzadSkarbowyID = :ID AND Producent.Id = "
                                      ":ProducentId"),
         true, &M::adsUsDoZglRpr, false},
        {&M::adsKasyDoZglRpr, "adsKasyDoZglRpr",
         firmaZgloszen +
             Aliasy("TFirmy", {"UrzadSkarbowyID", "KodPocztowy", "Miasto", "NIP", "Poczta"}) +
             L({"TFirmy.tFirmyPocztaZaKodem"}) + miejsceZgloszen +
             L({"TMInstal.Poczta AS TMInstalPoczta", "TMInstal.tMInstalPocztaZaKodem",
                "Producent.Id AS ProducentId",
                "Producent.KodProducenta AS ProducentKodProducenta"}) +
             kasyZgloszen + L({"kasy.tKasyLiczbaZgloszSerw"}),
         kZgloszenia,
         kZaznaczone + QStringLiteral(" AND TFirmy.UrzadSkarbowyID = :ID AND Producent.Id = "
                                      ":ProducentId"),
         true, &M::adsUsDoZglRpr, false},
        {&M::adsRprDoZglRpr, "adsRprDoZglRpr",
         L({"Legitymacje.NrLegitymacji AS LegitymacjeNrLegitymacji",
            "Legitymacje.DataOtrzym AS LegitymacjeDataOtrzym", "Producent.Id AS ProducentId",
            "Reparanci.ID AS ReparanciID", "Reparanci.Imie AS ReparanciImie",
            "Reparanci.Nazwisko AS ReparanciNazwisko",
            "coalesce(Reparanci.Imie, '') || ' ' || coalesce(Reparanci.Nazwisko, '') AS Reparant"}),
         QStringLiteral("Legitymacje INNER JOIN Reparanci ON Reparanci.ID = Legitymacje.IDOsoby "
                        "INNER JOIN Producent ON Producent.Id = Legitymacje.IDProducenta"),
         QStringLiteral("Reparanci.ID = :ReparantDoZgloszenia AND Producent.Id = :ProducentId"),
         true, &M::adsRoKasDoZglRpr, false},
    };
}

// --- Calculated fields --------------------------------------------------------------------

void Ustaw(DataSet& ds, const QString& pole, const QString& tekst) {
    // Writes the text, cut to the field's size when that size is positive. Example: a 60-character
    // street into a 53-character UlicaNr keeps its first 53 characters; a field whose size is 0
    // takes the whole text.
    db::Field& f = ds.fieldByName(pole);
    f.setValue(f.size() > 0 ? tekst.left(f.size()) : tekst);
}

// Looks first for the qualified field "tabela.kolumna", then for the plain column. Returns the
// first one found as a boolean, or false when the dataset has neither.
bool Flaga(DataSet& ds, const QString& tabela, const QString& kolumna) {
    for (const QString& n : {tabela + QLatin1Char('.') + kolumna, kolumna})
        if (const db::Field* f = ds.findField(n)) return f->asBoolean();
    return false;
}

// Street line of the columns Ulica, NrDomu and NrLokalu of `tabela` (qualified, run together or
// plain, whichever the dataset delivers).
QString UlicaNr(DataSet& ds, const QString& tabela) {
    // The three parts are handed to raporty::UlicaNr, which joins them into one line.
    return raporty::UlicaNr(TekstPola(ds, tabela, QStringLiteral("Ulica")),
                            TekstPola(ds, tabela, QStringLiteral("NrDomu")),
                            TekstPola(ds, tabela, QStringLiteral("NrLokalu")));
}

// Names the fields that make up one address block. `nazwa` and `poczta` are read exactly as
// written (with no table prefix), while the street, postal code and town come from `tabela`'s
// columns.
struct Adresat {
    QString tabela;
    QString nazwa;    // field of the name heading the block
    QString poczta;   // field of the post office
    QString zaKodem;  // field of the flag
};

// Combines the flag, the post office and the town through raporty::Miejscowosc. An absent flag
// field counts as false.
QString Miejscowosc(DataSet& ds, const Adresat& a) {
    return raporty::Miejscowosc(Flaga(ds, a.tabela, a.zaKodem), TekstPola(ds, QString(), a.poczta),
                                TekstPola(ds, a.tabela, QStringLiteral("Miasto")));
}

// Name, street line and postal code with town; `przecinek` joins the last two with ", ".
QString BlokAdresu(DataSet& ds, const Adresat& a, bool przecinek = false) {
    // Passes name, street, house number, flat number, postal code and town, in that order, which
    // is the order raporty::BlokAdresu receives them.
    return raporty::BlokAdresu(
        {TekstPola(ds, QString(), a.nazwa), TekstPola(ds, a.tabela, QStringLiteral("Ulica")),
         TekstPola(ds, a.tabela, QStringLiteral("NrDomu")),
         TekstPola(ds, a.tabela, QStringLiteral("NrLokalu")),
         TekstPola(ds, a.tabela, QStringLiteral("KodPocztowy")), Miejscowosc(ds, a)},
        przecinek);
}

QString Telefony(DataSet& ds, const QString& tabela) {
    return raporty::Telefony(TekstPola(ds, tabela, QStringLiteral("Telefon1")),
                             TekstPola(ds, tabela, QStringLiteral("Telefon2")));
}

// Adds a calculated string field of `rozmiar` characters. Ustaw cuts values to this size.
void Pole(DataSet& ds, const char* nazwa, int rozmiar) {
    ds.addCalculatedField(QString::fromLatin1(nazwa), FieldType::String, rozmiar);
}

// Adds `f` to the dataset's onCalcFields handlers, so several groups of calculated fields can
// exist on one dataset.
void Dodaj(DataSet& ds, std::function<void(DataSet&)> f) {
    reguly::Dolacz(ds.onCalcFields, std::move(f));
}

// Calculated fields of a dataset: the place's and the taxpayer's street lines and, when named,
// their address blocks.
struct PoleAdresu {
    // A null name means the field is neither added nor computed.
    const char* nazwa = nullptr;
    int rozmiar = 0;
};
// One dataset's address fields. `miejsce` and `firma` are used only when the matching
// address-block name is set.
struct AdresyZbioru {
    DataSet* ds;
    PoleAdresu ulicaMiejsca, ulicaFirmy, adresMiejsca, adresFirmy;
    Adresat miejsce, firma;
    bool przecinek;  // ", " before the postal code
};

// Adds the named fields first and then one handler that fills them on every calculation. The
// handler keeps its own copy of `a`, so the caller's table may go out of scope.
void UstawAdresy(const AdresyZbioru& a) {
    for (const PoleAdresu& p : {a.ulicaMiejsca, a.ulicaFirmy, a.adresMiejsca, a.adresFirmy})
        if (p.nazwa) Pole(*a.ds, p.nazwa, p.rozmiar);
    // Both street lines are written unconditionally, so every entry passed here must name
    // ulicaMiejsca and ulicaFirmy, as each row of the table in UstawPolaWyliczane does.
    Dodaj(*a.ds, [a](DataSet& d) {
        Ustaw(d, QString::fromLatin1(a.ulicaMiejsca.nazwa), UlicaNr(d, QStringLiteral("TMInstal")));
        Ustaw(d, QString::fromLatin1(a.ulicaFirmy.nazwa), UlicaNr(d, QStringLiteral("TFirmy")));
        // Datasets without a place block (ADSPrzeglady, ADSZlecenia, ADSZleceniaU) get only the
        // street lines.
        if (a.adresMiejsca.nazwa)
            Ustaw(d, QString::fromLatin1(a.adresMiejsca.nazwa),
                  BlokAdresu(d, a.miejsce, a.przecinek));
        if (a.adresFirmy.nazwa)
            Ustaw(d, QString::fromLatin1(a.adresFirmy.nazwa), BlokAdresu(d, a.firma, a.przecinek));
    });
}

}  // namespace

// --- The module --------------------------------------------------------------------------------

TDMRaporty::TDMRaporty(QObject* parent) : QObject(parent) {
    // The global is set before the datasets are built. The engine callbacks below reach this
    // instance through `this`.
    setObjectName(QStringLiteral("DMRaporty"));
    DMRaporty = this;
    // The order matters. UstawPolaWyliczane and UstawZrodlaRaportu read the dataset members that
    // UtworzZbiory fills.
    UtworzZbiory();
    UstawPolaWyliczane();
    UstawZrodlaRaportu();
    ADSFirmyAll->setSort(QStringLiteral("Kodfirmy"));
    // The engine asks WartoscZmiennej for report variables, calls PoWydruku after printing, and
    // calls PoczatekDokumentu with true at the start of a document and false at its end.
    frxReport1.setValueCallback([this](const QString& n) { return WartoscZmiennej(n); });
    frxReport1.setAfterPrint([this] { PoWydruku(); });
    frxReport1.setDocumentCallbacks([this] { PoczatekDokumentu(true); },
                                    [this] { PoczatekDokumentu(false); });
}

// The datasets are QObject children of this module and are destroyed after this body has run.
TDMRaporty::~TDMRaporty() {
    // The report sources wrap those datasets, so they are released while the datasets still exist.
    zrodla_.clear();
    delete menu_;
    // If another instance has already taken the global, that instance is left in place.
    if (DMRaporty == this) DMRaporty = nullptr;
}

// Creates each dataset on Modul_bazy's ADOConReparant connection, sets its SQL and object name,
// and stores it through the row's member pointer.
void TDMRaporty::UtworzZbiory() {
    db::Connection& conn = Modul_bazy->ADOConReparant;
    std::map<TqvADODataSet*, db::DataSource*> zrodla;
    for (const Zbior& z : Zbiory()) {
        auto* ds = new TqvADODataSet(this);
        ds->setObjectName(QString::fromLatin1(z.nazwa));
        ds->setConnection(&conn);
        // raporty::ListaPol builds the select text from the connection, the items, the FROM part
        // and the distinct flag.
        QString sql = raporty::ListaPol(conn, z.pozycje, z.from, z.distinct);
        // Rows with an empty `where` (ADSPrzeglady, ADSFirmyAll, ADSZlecenia, ADSZleceniaU) read
        // their whole join.
        if (!z.where.isEmpty()) sql += QStringLiteral(" WHERE ") + z.where;
        ds->setCommandText(sql);
        // Keeps the SQL the module built for each dataset, so SqlProjektu can return it even if
        // the command text is changed later.
        sqlProjektu_[ds] = sql;
        // Batch-optimistic locking is used only for ADSKasyI, ADSUrzadzenia and ADSUrzadzenie, the
        // rows marked batch-updated.
        if (z.wsadowy) ds->lockType = db::LockType::BatchOptimistic;
        // A detail dataset gets the master's data source. That is why masters are listed first in
        // Zbiory().
        if (z.master) {
            // Reads the master's member, which an earlier iteration has already filled.
            TqvADODataSet* m = this->*z.master;
            auto& zr = zrodla[m];
            // One data source per master, shared by all its details. For example, ADSFirmy and
            // ADSMInstal both follow ADSKasyI through the same source.
            if (!zr) zr = new db::DataSource(this, m);
            ds->setMasterSource(zr);
        }
        this->*z.pole = ds;
    }
}

// Adds calculated fields to the module's datasets and the handlers that fill them. The field names
// must match what the report templates use.
void TDMRaporty::UstawPolaWyliczane() {
    const QString TMInstal = QStringLiteral("TMInstal");
    const QString TFirmy = QStringLiteral("TFirmy");
    const Adresat firma{TFirmy, QStringLiteral("NazwaFirmy"), QStringLiteral("Poczta"),
                        QStringLiteral("tFirmyPocztaZaKodem")};
    const Adresat miejsce{TMInstal, QStringLiteral("Nazwa"), QStringLiteral("Poczta"),
                          QStringLiteral("tMInstalPocztaZaKodem")};
    auto adresat = [](const QString& tabela, const char* nazwa, const char* poczta,
                      const char* zaKodem) {
        return Adresat{tabela, QString::fromLatin1(nazwa), QString::fromLatin1(poczta),
                       QString::fromLatin1(zaKodem)};
    };

    // Street lines and address blocks of the place and of the taxpayer, under each dataset's names.
    const AdresyZbioru adresy[] = {
        {ADSZloszenieKas,
         {"TMInstal.UlicaNr", 150},
         {"TFirmy.UlicaNr", 150},
         {"TMInstal.Adres", 250},
         {"TFirmy.Adres", 150},
         adresat(TMInstal, "TMInstal.Nazwa", "tMInstalPoczta", "tMInstalPocztaZaKodem"),
         firma,
         false},
        {ADSUrzadzenie,
         {"TMInstal.UlicaNr", 150},
         {"TFirmy.UlicaNr", 150},
         {"TMInstal.Adres", 255},
         {"TFirmy.Adres", 150},
         adresat(TMInstal, "Nazwa", "tMInstalPoczta", "tMInstalPocztaZaKodem"),
         adresat(TFirmy, "NazwaFirmy", "tFirmyPoczta", "tFirmyPocztaZaKodem"),
         false},
        {ADSPrzeglady, {"TMInstal.UlicaNr", 250}, {"TFirmyUlicaNr", 150}, {}, {}, {}, {}, false},
        {ADSZlecenia, {"TMInstal.UlicaNr", 250}, {"TFirmy.UlicaNr", 250}, {}, {}, {}, {}, false},
        {ADSZleceniaU, {"TMInstal.UlicaNr", 250}, {"TFirmy.UlicaNr", 250}, {}, {}, {}, {}, false},
        {adsKasyDoZglPod,
         {"TMInstalUlicaNr", 255},
         {"TFirmyUlicaNr", 255},
         {"TMInstalAdres", 255},
         {"TFirmyAdres", 255},
         adresat(TMInstal, "TMInstalNazwa", "tMInstalPoczta", "tMInstalPocztaZaKodem"),
         adresat(TFirmy, "TFirmyNazwaFirmy", "tFirmyPoczta", "tFirmyPocztaZaKodem"),
         true},
        {adsKasyDoZglRpr,
         {"TMInstalUlicaNr", 255},
         {"TFirmyUlicaNr", 255},
         {"TMInstalAdres", 255},
         {"TFirmyAdres", 255},
         adresat(TMInstal, "TMInstalNazwa", "TMInstalPoczta", "tMInstalPocztaZaKodem"),
         adresat(TFirmy, "TFirmyNazwaFirmy", "TFirmyPoczta", "tFirmyPocztaZaKodem"),
         true},
    };
    // Dotted names such as TMInstal.UlicaNr go to datasets selecting qualified columns, and
    // run-together names such as TMInstalUlicaNr go to the aliased notification datasets. The
    // Adresat fields follow each select's aliases; for example, adsKasyDoZglRpr reads
    // TMInstalPoczta and TFirmyPoczta, which its Aliasy and L items produce.
    for (const AdresyZbioru& a : adresy) UstawAdresy(a);

    // One register's notification: the tax office and the manufacturer.
    DataSet& zk = *ADSZloszenieKas;
    // Tax office house and flat, for example "12/3". Without a flat it is just "12".
    Pole(zk, "us.dom_local", 50);
    Pole(zk, "us.UlicaNr", 255);
    Pole(zk, "us.Adres", 250);
    Pole(zk, "Producent.UlicaNr", 150);
    Dodaj(zk, [=](DataSet& ds) {
        const QString us = QStringLiteral("us");
        QString dom = TekstPola(ds, us, QStringLiteral("NrDomu"));
        const QString lokal = TekstPola(ds, us, QStringLiteral("NrLokalu"));
        // The flat is appended only when it is not empty, so no trailing '/' appears.
        if (!lokal.isEmpty()) dom += QLatin1Char('/') + lokal;
        Ustaw(ds, QStringLiteral("us.dom_local"), dom);
        Ustaw(ds, QStringLiteral("us.UlicaNr"),
              raporty::UlicaNr(TekstPola(ds, us, QStringLiteral("Ulica")), dom, QString()));
        Ustaw(ds, QStringLiteral("us.Adres"),
              raporty::BlokAdresu({TekstPola(ds, us, QStringLiteral("Nazwa")),
                                   TekstPola(ds, us, QStringLiteral("Ulica")), dom, QString(),
                                   TekstPola(ds, us, QStringLiteral("KodPocztowy")),
                                   TekstPola(ds, us, QStringLiteral("Miejscowosc"))}));
        Ustaw(ds, QStringLiteral("Producent.UlicaNr"), UlicaNr(ds, QStringLiteral("Producent")));
    });

    // Taxpayers and places with their phones.
    for (auto* ds : {ADSFirmy, ADSFirmyU, ADSFirmyAll}) {
        // The three taxpayer datasets get a street line and an address block followed by the
        // phones.
        Pole(*ds, "UlicaNr", 65);
        Pole(*ds, "Adres", 550);
        Dodaj(*ds, [=](DataSet& d) {
            Ustaw(d, QStringLiteral("UlicaNr"), UlicaNr(d, TFirmy));
            Ustaw(d, QStringLiteral("Adres"), BlokAdresu(d, firma) + Telefony(d, TFirmy));
        });
    }
    // ADSMInstalU's Adresat field holds 255 characters and ADSMInstal's 250. The Adres field
    // repeats Adresat with the phones added.
    for (auto* ds : {ADSMInstal, ADSMInstalU}) {
        Pole(*ds, "UlicaNr", 53);
        Pole(*ds, "Adresat", ds == ADSMInstalU ? 255 : 250);
        Pole(*ds, "Adres", 550);
        Dodaj(*ds, [=](DataSet& d) {
            Ustaw(d, QStringLiteral("UlicaNr"), UlicaNr(d, TMInstal));
            const QString adresat = BlokAdresu(d, miejsce);
            Ustaw(d, QStringLiteral("Adresat"), adresat);
            Ustaw(d, QStringLiteral("Adres"), adresat + Telefony(d, TMInstal));
        });
    }
    Pole(*ADSMInstalF, "UlicaNr", 53);
    Pole(*ADSMInstalF, "Adres", 550);
    Dodaj(*ADSMInstalF, [=](DataSet& d) {
        Ustaw(d, QStringLiteral("UlicaNr"), UlicaNr(d, TMInstal));
        Ustaw(d, QStringLiteral("Adres"), BlokAdresu(d, miejsce) + Telefony(d, TMInstal));
    });
    Pole(*ADSKasyF, "UlicaNr", 150);
    Pole(*ADSKasyF, "Adres", 255);
    Dodaj(*ADSKasyF, [=](DataSet& d) {
        Ustaw(d, QStringLiteral("UlicaNr"), UlicaNr(d, TMInstal));
        Ustaw(d, QStringLiteral("Adres"),
              BlokAdresu(d, {TMInstal, QStringLiteral("Nazwa"), QStringLiteral("tMInstalPoczta"),
                             QStringLiteral("tMInstalPocztaZaKodem")}) +
                  Telefony(d, TMInstal));
    });

    // House and flat of the tax office as "12 lokal 3", or "12" alone when there is no flat.
    for (auto* ds : {adsFirmDoZglPod, adsUsDoZglRpr}) {
        Pole(*ds, "usNrDomuiLokalu", 150);
        Dodaj(*ds, [](DataSet& d) {
            QString t = TekstPola(d, QString(), QStringLiteral("usNrDomu"));
            const QString lokal = TekstPola(d, QString(), QStringLiteral("usNrLokalu"));
            if (!lokal.isEmpty()) t += QStringLiteral(" lokal ") + lokal;
            Ustaw(d, QStringLiteral("usNrDomuiLokalu"), t);
        });
    }
    // The manufacturer's street line, built from the Producent… aliases of this dataset's select.
    Pole(*adsRoKasDoZglRpr, "ProducentUlicaNr", 255);
    Dodaj(*adsRoKasDoZglRpr, [](DataSet& d) {
        Ustaw(d, QStringLiteral("ProducentUlicaNr"),
              raporty::UlicaNr(TekstPola(d, QString(), QStringLiteral("ProducentUlica")),
                               TekstPola(d, QString(), QStringLiteral("ProducentNrdomu")),
                               TekstPola(d, QString(), QStringLiteral("ProducentNrlokalu"))));
    });

    // Order items: row number and prices.
    for (auto* ds : {ADSPozDZlec, ADSPozDZlecU}) {
        // Lp numbers the item rows.
        ds->addRecNoField(QStringLiteral("Lp"));
        for (const char* n : {"OstCenaNetto", "Wartosc", "WartoscBrutto"})
            ds->addCalculatedField(QString::fromLatin1(n), FieldType::Currency);
        Dodaj(*ds, [](DataSet& d) {
            // raporty::LiczCeny computes the net price after discount, the net value and the gross
            // value from price, discount, quantity and VAT. Each result may be absent.
            const auto c = raporty::LiczCeny(d.fieldByName(QStringLiteral("CenaNetto")).value(),
                                             d.fieldByName(QStringLiteral("Upust")).value(),
                                             d.fieldByName(QStringLiteral("Ilosc")).value(),
                                             d.fieldByName(QStringLiteral("VAT")).value());
            // An absent result clears the field, so the report shows it empty instead of zero.
            auto ustaw = [&](const char* n, const std::optional<db::Currency>& v) {
                db::Field& f = d.fieldByName(QString::fromLatin1(n));
                if (v)
                    f.setAsCurrency(*v);
                else
                    f.clear();
            };
            ustaw("OstCenaNetto", c.ostCenaNetto);
            ustaw("Wartosc", c.wartosc);
            ustaw("WartoscBrutto", c.wartoscBrutto);
        });
    }
}

// Registers each dataset under the name the report templates use. Each registration wraps the
// dataset in a source object owned by zrodla_.
void TDMRaporty::UstawZrodlaRaportu() {
    TModul_bazy& m = *Modul_bazy;
    // The engine keeps a plain pointer to the source, and zrodla_ keeps it alive until the
    // destructor.
    auto dodaj = [this](const char* nazwa, DataSet* ds, report::SourceOptions o = {}) {
        zrodla_.push_back(std::make_unique<report::DataSetSource>(ds));
        frxReport1.addDataSource(QString::fromLatin1(nazwa), zrodla_.back().get(), std::move(o));
    };
    // Options for the shared ADSTeksty dataset: before opening it is filtered on its Domyslny
    // column, and after the report closes the filter is removed, so the other registrations and
    // users see every row.
    auto teksty = [this, &m](const QString& domyslny) {
        report::SourceOptions o;
        DataSet* t = m.ADSTeksty;
        // Single quotes in the value are doubled inside the quoted filter. For example, O'K
        // becomes Domyslny = 'O''K'.
        o.beforeOpen = [t, domyslny] {
            t->setFilter(QStringLiteral("Domyslny = '") +
                         QString(domyslny).replace(QLatin1Char('\''), QStringLiteral("''")) +
                         QLatin1Char('\''));
            t->setFiltered(true);
        };
        // The dataset is closed after each report, so the next report opens it again through
        // beforeOpen with its own filter.
        o.closeAfterReport = true;
        // Clears the filter after turning filtering off.
        o.afterClose = [t] {
            t->setFiltered(false);
            t->setFilter(QString());
        };
        return o;
    };
    dodaj("frDBDSZgloszenieKas", ADSZloszenieKas);
    dodaj("frDBDSSerwis", m.ADSSerwis);
    dodaj("frDBDSKasy", ADSKasyI);
    dodaj("frDBDSFirma", ADSFirmy);
    dodaj("frDBDSMinstal", ADSMInstal);
    dodaj("frDBDSSerwDPrzegladu", ADSSerwDPrzegl);
    dodaj("frDBDSProtOdczytu", m.ADSProtOdczytu);
    dodaj("frxDBDSProtOdSzczeg", m.ADSProtOdSzczeg);
    dodaj("frDBDSPrzeglady", ADSPrzeglady);
    dodaj("frDSFirmy", ADSFirmyAll);
    dodaj("frDSMInstalF", ADSMInstalF);
    dodaj("frDSKasyF", ADSKasyF);
    dodaj("frDSUrzadzenie", ADSUrzadzenie);
    dodaj("frDSUrzadzenia", ADSUrzadzenia);
    dodaj("frDSFirmyU", ADSFirmyU);
    dodaj("frDSMInstalU", ADSMInstalU);
    dodaj("frDSCechy", ADSCechy);
    dodaj("frDSZlecenia", ADSZlecenia);
    dodaj("frDSPozDZlecenia", ADSPozDZlec);
    dodaj("frDSLogZlecen", ADSLogZlecen);
    dodaj("frDSZleceniaU", ADSZleceniaU);
    dodaj("frDSPozDZlecU", ADSPozDZlecU);
    dodaj("frDSLogZlecU", ADSLogZlecU);
    dodaj("frDSZlecKas", m.ADSZlecKas);
    dodaj("frDSPozDZlec", m.ADSPozDZlec);
    dodaj("frDSLogZlKas", m.ADSLogZlKas);
    dodaj("frDSKasyDZlec", m.ADSKasyDZlec);
    dodaj("frDSUrzadzDZlec", m.ADSUrzadzDZlec);
    dodaj("frDSFirmZlKas", m.ADSFirmZlKas);
    dodaj("frDSMInstalDZlec", m.ADSMInstaDZlec);
    dodaj("frDSProducent", m.ADSProducent);
    dodaj("frDSSerw", m.ADSSerw);
    dodaj("frDSCoDostarczono", m.ADSCoDostarczono);
    dodaj("frxDSTekstKas", m.ADSTeksty, teksty(QStringLiteral("Pokwitowania zlecenia kasy")));
    dodaj("frxDSTekstUrzadzen", m.ADSTeksty,
          teksty(QStringLiteral("Pokwitowania zlecenia urządzeń")));
    dodaj("frDBdsFirmDoZglPod", adsFirmDoZglPod);
    dodaj("frDBKasyDoZglPod", adsKasyDoZglPod);
    dodaj("frDBUsDoZglRpr", adsUsDoZglRpr);
    dodaj("frxDBRoKasDoZglRpr", adsRoKasDoZglRpr);
    dodaj("frDBKasyDoZglRpr", adsKasyDoZglRpr);
    // The technician for the technician notification comes from the TFormWydruki window at the
    // moment of opening.
    report::SourceOptions rpr;
    // Uses 0 when no TFormWydruki window is registered.
    rpr.beforeOpen = [this] {
        const OknoWydruku* w = Okno(RodzajOknaWydruku::TFormWydruki);
        adsRprDoZglRpr->setParameter(QStringLiteral("ReparantDoZgloszenia"),
                                     w ? w->ReparantDoZgloszenia() : 0);
        // A dataset that is already open is queried again, so the new parameter takes effect.
        if (adsRprDoZglRpr->active()) adsRprDoZglRpr->requery();
    };
    rpr.closeAfterReport = true;
    dodaj("frDBRprDoZglRpr", adsRprDoZglRpr, rpr);
}

// Lists the module's datasets in Zbiory() order. Datasets of Modul_bazy are not included.
QList<TqvADODataSet*> TDMRaporty::zbiory() const {
    QList<TqvADODataSet*> l;
    for (const Zbior& z : Zbiory()) l << this->*z.pole;
    return l;
}

// Returns an empty string for a dataset this module did not create.
QString TDMRaporty::SqlProjektu(const DataSet* ds) const {
    const auto it = sqlProjektu_.find(ds);
    return it == sqlProjektu_.end() ? QString() : it->second;
}

// Closes only the module's own datasets.
void TDMRaporty::ZamknijZbiory() {
    for (TqvADODataSet* ds : zbiory()) ds->close();
}

// --- Windows and the dispatch ------------------------------------------------------------------

void TDMRaporty::ZarejestrujOkno(OknoWydruku* okno) {
    // Keeps one window per kind. A later registration of the same kind replaces the earlier one.
    okna_[okno->rodzajOkna()] = okno;
}

// Unregistering is ignored when another window of that kind has replaced this one, so a closing
// old window cannot remove its successor.
void TDMRaporty::WyrejestrujOkno(OknoWydruku* okno) {
    const auto it = okna_.find(okno->rodzajOkna());
    if (it != okna_.end() && it->second == okno) okna_.erase(it);
    // Keeps a window that has gone from being the target of the export menu's actions.
    if (eksportujace_ == okno) eksportujace_ = nullptr;
}

// Returns nullptr when no window of that kind is registered.
OknoWydruku* TDMRaporty::Okno(RodzajOknaWydruku rodzaj) const {
    const auto it = okna_.find(rodzaj);
    return it == okna_.end() ? nullptr : it->second;
}

// Asks the window to set up what to print. Only the window registered for its kind is asked; any
// other window, or null, gives false.
bool TDMRaporty::CoDrukowac(OknoWydruku* pytajace) {
    bool wynik = false;
    // Comparing with the registered window keeps a replaced window from preparing a print.
    if (pytajace && Okno(pytajace->rodzajOkna()) == pytajace) {
        try {
            wynik = pytajace->CoDrukowac();
        } catch (const Przerwanie&) {
            // An interruption gives false without a message.
            wynik = false;
        } catch (const std::exception& e) {
            // A Wyjatek supplies its own text; any other exception supplies what().
            const auto* w = dynamic_cast<const Wyjatek*>(&e);
            KomunikatBledu(QStringLiteral("Nie można przygotować wydruku.\r\n") +
                               (w ? w->tekst() : QString::fromUtf8(e.what())),
                           QStringLiteral("Błąd"));
            wynik = false;
        }
    }
    // After any failure the loaded template is cleared, so no half-prepared report can be printed
    // or exported.
    if (!wynik) WyczyscWzorzec();
    return wynik;
}

// Loads a template file into the engine. On failure it returns false and, if `blad` is given, the
// reason.
bool TDMRaporty::LoadReport(const QString& sciezka, QString* blad) {
    QFile plik(sciezka);
    const bool otwarty = plik.open(QIODevice::ReadOnly);
    // Records the file's open mode, which is not open when opening failed.
    tryb_ = plik.openMode();
    if (!otwarty) {
        if (blad) *blad = QStringLiteral("Nie można otworzyć pliku wzorca wydruku\r\n") + sciezka;
        return false;
    }
    const report::LoadResult r = frxReport1.loadData(plik.readAll());
    if (!r.ok) {
        if (blad) *blad = r.error;
        return false;
    }
    // The path is remembered only after a successful load.
    wczytany_ = sciezka;
    return true;
}

// Replaces the engine's template with an empty one and forgets the loaded path.
void TDMRaporty::WyczyscWzorzec() {
    frxReport1.setTemplate(report::Template{});
    wczytany_.clear();
}

void TDMRaporty::ZmienStrone(const QString& pgRodzaj, int pgWysokosc, int pgSzerokosc, int) {
    // report::setPaperOfPages takes width before height, so the two are passed in the reverse of
    // this method's order.
    report::setPaperOfPages(frxReport1.tmpl(), pgRodzaj, pgSzerokosc, pgWysokosc);
}

void TDMRaporty::PrzywrocDomyslne(const QString& sRaport) {
    // Only the Yes answer continues; No and Cancel leave the template as it is.
    if (PytanieTakNieAnuluj(QStringLiteral("Czy na pewno chcesz przywrócić domyślny wzorzec dla ") +
                                sRaport + QLatin1Char('?'),
                            QStringLiteral("Pytanie")) != mrYes)
        return;
    Klepsydra klepsydra;
    // The factory template has the same file name as the report, inside
    // FolderWzorcowFabrycznych().
    const QString zrodlo = QDir(FolderWzorcowFabrycznych()).filePath(sRaport);
    // Without a factory file the current template stays and an error is shown.
    if (!QFileInfo::exists(zrodlo)) {
        KomunikatBledu(QStringLiteral("Brak domyślnego wzorca wydruku\r\n") + zrodlo,
                       QStringLiteral("Brak domyślnego wzorca"));
        return;
    }
    // ZastapPlik gets the factory file and the report's template path from SciezkaWzorca.
    ZastapPlik(zrodlo, SciezkaWzorca(sRaport));
}

// --- Exports -----------------------------------------------------------------------------------

QWidget* TDMRaporty::rodzic(OknoWydruku* okno) const {
    // Windows have no parent when no window is given.
    return okno ? okno->oknoRodzica() : nullptr;
}

// Builds the export menu once, one action per entry of report::exportEntries(). Each call records
// the asking window, so the shared actions export for the window that opened the menu last.
QMenu* TDMRaporty::PopupMenu(OknoWydruku* pytajace) {
    // The window is recorded before the menu is returned. The actions read eksportujace_ only when
    // they are triggered.
    eksportujace_ = pytajace;
    // The menu has no Qt parent; the destructor deletes it.
    if (!menu_) {
        menu_ = new QMenu();
        menu_->setObjectName(QStringLiteral("PopupMenu"));
        for (const report::ExportEntry& e : report::exportEntries()) {
            QAction* a = menu_->addAction(e.caption);
            a->setObjectName(e.objectName);
            const QString nazwa = e.objectName;
            // Each action captures its entry's object name by value and runs the export inside
            // Bezpiecznie.
            connect(a, &QAction::triggered, this,
                    [this, nazwa] { Bezpiecznie([&] { Eksportuj(nazwa, eksportujace_); }); });
        }
    }
    return menu_;
}

// Finds the export entry by object name, prepares the print through the window, renders the report
// and runs the entry.
bool TDMRaporty::Eksportuj(const QString& nazwaAkcji, OknoWydruku* pytajace) {
    const QList<report::ExportEntry>& wpisy = report::exportEntries();
    const auto it = std::find_if(wpisy.begin(), wpisy.end(), [&](const report::ExportEntry& e) {
        return e.objectName == nazwaAkcji;
    });
    // An unknown action name, or a window that prepares nothing, gives false without rendering.
    if (it == wpisy.end() || !CoDrukowac(pytajace)) return false;
    // A failed prepare shows the engine's error and gives false.
    report::PrepareResult r = frxReport1.prepare();
    if (!r.ok) {
        KomunikatBledu(r.error, QStringLiteral("Błąd"));
        return false;
    }
    // The entry receives the engine, the prepared report and the window's parent widget.
    return it->run(frxReport1, r.report, rodzic(pytajace));
}

// --- Engine events -----------------------------------------------------------------------------

QString StopkaWydruku() {
    // The text the report variable stStopkaWydruku supplies.
    return QStringLiteral("Wydrukowano programem Reparant firmy Halvasoft");
}

// Answers the two report variables whose names match without regard to case; CzyDrTyp comes from
// the CzyDrukowacTypKasyEdit preference.
QVariant TDMRaporty::WartoscZmiennej(const QString& nazwa) const {
    if (nazwa.compare(QLatin1String("CzyDrTyp"), Qt::CaseInsensitive) == 0)
        return reguly::Preferencja(QStringLiteral("CzyDrukowacTypKasyEdit")).toBool();
    if (nazwa.compare(QLatin1String("stStopkaWydruku"), Qt::CaseInsensitive) == 0)
        return StopkaWydruku();
    // Any other name gets a null value.
    return {};
}

namespace {

// The fields of a report source. A closed dataset holds only its calculated fields: its
// columns come from its SQL, prepared without running it.
QStringList PolaZrodla(const report::DataSource& zrodlo) {
    // For example, a closed ADSFirmy lists its select's columns first and then UlicaNr and Adres.
    const QStringList pola = zrodlo.fieldNames();
    const auto* z = dynamic_cast<const report::DataSetSource*>(&zrodlo);
    const db::DataSet* ds = z ? z->dataSet() : nullptr;
    // An open dataset, a source that is not a dataset, or one without a connection or SQL keeps
    // the fields the source reports.
    if (!ds || ds->active() || !ds->connection() || ds->commandText().isEmpty()) return pola;
    QStringList kolumny;
    try {
        // The statement is only prepared and never run, so the designer can read column names
        // without fetching rows.
        db::Statement st = ds->connection()->prepare(ds->commandText());
        for (int i = 0; i < st.columnCount(); ++i) kolumny << st.columnName(i);
    } catch (const std::exception&) {
        return pola;
    }
    // A prepare that fails leaves only the calculated fields.
    return kolumny + pola;
}

}  // namespace

// Gives the template designer every registered source with its field names and the two variables
// that WartoscZmiennej answers.
report::DesignerFields TDMRaporty::PolaProjektanta() const {
    report::DesignerFields pola;
    for (const QString& nazwa : frxReport1.dataSourceNames())
        pola.sources.push_back({nazwa, PolaZrodla(*frxReport1.dataSource(nazwa))});
    // These names must stay in step with WartoscZmiennej.
    pola.variables = {QStringLiteral("CzyDrTyp"), QStringLiteral("stStopkaWydruku")};
    return pola;
}

// While an order protocol with pricing is printed, Modul_bazy's ADSPozDZlec has its controls
// turned off for the document and on again at its end.
void TDMRaporty::PoczatekDokumentu(bool poczatek) {
    const OknoWydruku* w = Okno(RodzajOknaWydruku::TFormWydrZlecKas);
    // Without a registered TFormWydrZlecKas window, without pricing, or without Modul_bazy,
    // nothing changes, at the start or at the end.
    if (!w || !w->ProtokolZWycena() || !Modul_bazy) return;
    if (poczatek)
        Modul_bazy->ADSPozDZlec->disableControls();
    else
        Modul_bazy->ADSPozDZlec->enableControls();
}

// After a notification printout, increases the register's notification counter and refreshes
// Modul_bazy's register list.
void TDMRaporty::PoWydruku() {
    const OknoWydruku* w = Okno(RodzajOknaWydruku::TFormWydruki);
    if (!w || !Modul_bazy) return;
    const std::optional<int> wydruk = w->WydrukDoLicznikow();
    // Only the values 0 and 1 count; an absent value or any other number leaves the counters as
    // they are.
    if (!wydruk || (*wydruk != 0 && *wydruk != 1)) return;
    // 0 selects the service counter and 1 the taxpayer counter.
    const QString kolumna = *wydruk == 0 ? QStringLiteral("tKasyLiczbaZgloszSerw")
                                         : QStringLiteral("tKasyLiczbaZgloszPod");
    DataSet& kasy = *Modul_bazy->ADSKasy;
    // When the ticked registers are printed, every ticked register's counter goes up by one.
    if (w->DrukZaznaczonych()) {
        ZwiekszLiczniki(QStringLiteral("kasy"), QStringLiteral("WHERE Wybrana <> 0"), {kolumna});
    } else {
        QVariant id = w->KasaDoLicznikow();
        // Without an explicit register, the current row of ADSKasy is used. An inactive or empty
        // list changes nothing.
        if (id.isNull()) {
            if (!kasy.active() || kasy.isEmpty()) return;
            id = kasy.fieldByName(QStringLiteral("ID")).value();
        }
        ZwiekszLiczniki(QStringLiteral("kasy"), QStringLiteral("WHERE ID = :id"), {kolumna},
                        db::Params{{QStringLiteral("id"), id}});
    }
    // The list is refreshed so it shows the new counter values.
    if (kasy.active()) OdswiezDataSet(kasy);
}

// --- Use count ---------------------------------------------------------------------------------

TDMRaporty* UzyjDMRaporty() {
    // The constructor stores the new instance in DMRaporty, so the pointer returned below is that
    // instance.
    if (!DMRaporty) {
        new TDMRaporty();
        // A new module starts from zero users, even if an earlier count was left over.
        g_uzycia = 0;
    }
    // Example: two calls give a count of 2, and the module is deleted only after the second
    // ZwolnijDMRaporty.
    ++g_uzycia;
    return DMRaporty;
}

// Lowers the count, never below 0, and deletes the module once the count is 0.
void ZwolnijDMRaporty() {
    if (g_uzycia > 0) --g_uzycia;
    // With no module, the delete acts on a null pointer and does nothing. Otherwise the destructor
    // clears DMRaporty.
    if (g_uzycia == 0) delete DMRaporty;
}

// Reports 0 whenever no module exists, whatever the counter holds.
int UzyciaDMRaporty() {
    return DMRaporty ? g_uzycia : 0;
}

}  // namespace rpr
