/*
 * Builds the main database module around one connection to the main database. It creates every
 * catalogue dataset with its data source, master link and sort order, plus the shared handlers
 * that sort, requery and guard the users table. The constructor registers itself as Modul_bazy and
 * as the main connection, then creates the datasets. It connects to the file named by the paths
 * window and reads the service company's NIP. A post to one dataset requeries the others that
 * write to the same table, through PoZapisie and ZrobRequery. Zamknij_bazy and Otworz_bazy close
 * everything and later reopen what was open, around compaction in KompaktujBaze.
 */
#include "core/moduly/TModul_bazy.h"

#include <QFileInfo>

#include "core/Aplikacja.h"
#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/Globalne.h"
#include "core/Hasla.h"
#include "core/Sciezki.h"
#include "core/Szyfr.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Wyjatki.h"
#include "core/moduly/DaneSerwisu.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/TDMUtils.h"
#include "core/upgrade/OknoAktualizacji.h"
#include "core/upgrade/WersjaBazy.h"

namespace rpr {

// Set by the constructor; the destructor clears it only while it still points to that instance.
TModul_bazy* Modul_bazy = nullptr;

namespace {

using db::DataSet;
using db::DataSource;
using db::TqvADODataSet;

// --- SQL of the datasets. Jet's "&" (which read Null as empty text) is "||" over coalesce;
// a column that Jet named by its table ("Reparanci_1.Nazwisko") carries that name as alias.

const char* kSqlKasy =
    "SELECT kasy.*, TMInstal.KodMInst, TMInstal.Ulica, TMInstal.KodPocztowy, TMInstal.Miasto, "
    "TMInstal.NrDomu, TMInstal.NrLokalu, TMInstal.Poczta AS TMInstalPoczta, "
    "TMInstal.tMInstalPocztaZaKodem, TFirmy.NazwaFirmy, "
    "TFirmy.Kodfirmy, TFirmy.Nip, TFirmy.UrzadSkarbowyID, kasy_typ.Nazwa, kasy_typ.IloscRaportow, "
    "Reparanci.Nazwisko AS \"Reparanci.Nazwisko\", Reparanci_1.Nazwisko AS "
    "\"Reparanci_1.Nazwisko\", "
    "coalesce(Reparanci.Imie, '') || ' ' || coalesce(Reparanci.Nazwisko, '') AS IReparant, "
    "coalesce(Reparanci_1.Imie, '') || ' ' || coalesce(Reparanci_1.Nazwisko, '') AS SerwDoPrzegl, "
    "TrybyZawOPrz.Tryb AS TrybZawiadOPrz "
    "FROM kasy "
    "LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id "
    "LEFT JOIN Reparanci ON kasy.IReparantID = Reparanci.ID "
    "LEFT JOIN Reparanci AS Reparanci_1 ON kasy.IDSerwDoPrzegl = Reparanci_1.ID "
    "LEFT JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID "
    "LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id "
    "LEFT JOIN TrybyZawOPrz ON kasy.TrybZawiadOPrzID = TrybyZawOPrz.Id "
    "WHERE (kasy.Status = :Status OR kasy.Status = :Status2)";

// The register of the order under DSZlecKasy, found by its KasaID, with model name and
// manufacturer code.
const char* kSqlKasyDZlec =
    "SELECT kasy.*, kasy_typ.Nazwa, Producent.KodProducenta "
    "FROM kasy "
    "LEFT JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID "
    "LEFT JOIN Producent ON kasy.ProducentID = Producent.Id "
    "WHERE (kasy.Id = :KasaID)";

// Every register of the taxpayer under DSFirmyALL, with both technicians' surnames and the place's
// phones.
const char* kSqlKasyF =
    "SELECT kasy.*, TFirmy.NazwaFirmy, TFirmy.Kodfirmy, kasy_typ.Nazwa, Producent.KodProducenta, "
    "Reparanci.Nazwisko AS \"Reparanci.Nazwisko\", Reparanci_1.Nazwisko AS "
    "\"Reparanci_1.Nazwisko\", "
    "TMInstal.KodMInst, TMInstal.Ulica, TMInstal.KodPocztowy, TMInstal.Miasto, TMInstal.NrDomu, "
    "TMInstal.NrLokalu, TMInstal.Telefon1, TMInstal.Telefon2, TMInstal.Poczta AS tMInstalPoczta, "
    "TMInstal.tMInstalPocztaZaKodem, TMInstal.Nazwa AS \"TMInstal.Nazwa\" "
    "FROM kasy "
    "LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id "
    "LEFT JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID "
    "LEFT JOIN Producent ON kasy.ProducentID = Producent.Id "
    "LEFT JOIN Reparanci ON kasy.IReparantID = Reparanci.ID "
    "LEFT JOIN Reparanci AS Reparanci_1 ON kasy.IIReparantID = Reparanci_1.ID "
    "LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id "
    "WHERE kasy.PodatnikID = :ID";

// Joins the region names for table T. T is a string literal pasted between the others, so
// RPR_REGIONY("TFirmy") joins on TFirmy.WojewodztwoID, TFirmy.PowiatID and TFirmy.GminaID.
#define RPR_REGIONY(T)                 \
    "LEFT JOIN Wojewodztwa ON " T      \
    ".WojewodztwoID = Wojewodztwa.ID " \
    "LEFT JOIN Powiaty ON " T          \
    ".PowiatID = Powiaty.ID "          \
    "LEFT JOIN Gminy ON " T ".GminaID = Gminy.ID "

// The taxpayer of the current register; DSKasy supplies PodatnikID.
const char* kSqlFirmy =
    "SELECT TFirmy.*, Gminy.Gmina, Powiaty.Powiat, Wojewodztwa.Wojewodztwo "
    "FROM TFirmy " RPR_REGIONY("TFirmy") "WHERE TFirmy.Id = :PodatnikID";

// The office of the imported list by its code (one name per code, so that no taxpayer repeats).
const char* kSqlFirmyAll =
    "SELECT TFirmy.*, us.Nazwa AS UrzadSkarbowy, usn.Nazwa AS Nazwa, Wojewodztwa.Wojewodztwo, "
    "Powiaty.Powiat, Gminy.Gmina "
    "FROM TFirmy "
    "LEFT JOIN us ON TFirmy.UrzadSkarbowyID = us.Id "
    "LEFT JOIN (SELECT KOD_US, min(Nazwa) AS Nazwa FROM us_new GROUP BY KOD_US) AS usn "
    "ON usn.KOD_US = TFirmy.tFirmyKod_US " RPR_REGIONY("TFirmy");

// The taxpayer of the current order (master DSZlecKasy); the next line does the same for the
// current device (master DSUrzadzenia).
const char* kSqlFirmZlKas = "SELECT * FROM TFirmy WHERE (Id = :PodatnikID)";
const char* kSqlFirmyUrz = "SELECT * FROM TFirmy WHERE (Id = :FirmaID)";

// The models of the manufacturer under DSProducent, matched by its Id.
const char* kSqlTypKasy =
    "SELECT kasy_typ.*, Producent.KodProducenta FROM kasy_typ "
    "LEFT JOIN Producent ON kasy_typ.ProducentID = Producent.Id "
    "WHERE kasy_typ.ProducentID = :Id";
const char* kSqlTypKasyAll =
    "SELECT kasy_typ.*, Producent.KodProducenta FROM kasy_typ "
    "LEFT JOIN Producent ON kasy_typ.ProducentID = Producent.Id";
const char* kSqlQTypKasyAll = "SELECT ID, Nazwa, ProducentID FROM kasy_typ";
const char* kSqlProducent = "SELECT * FROM Producent";
const char* kSqlProdKon = "SELECT * FROM ProdKontakty WHERE (ProducentID = :ID)";

// A place with its region names. The WHERE that follows picks the master's column, or is left out
// for the full list.
#define RPR_MIEJSCA                                                            \
    "SELECT TMInstal.*, Gminy.Gmina, Powiaty.Powiat, Wojewodztwa.Wojewodztwo " \
    "FROM TMInstal " RPR_REGIONY("TMInstal")

const char* kSqlMInstal = RPR_MIEJSCA "WHERE TMInstal.Id = :MInstalacjiID";
const char* kSqlMInstalAll = RPR_MIEJSCA;
const char* kSqlMInstalF = RPR_MIEJSCA "WHERE TMInstal.FirmaID = :ID";
const char* kSqlMInstaDZlec = RPR_MIEJSCA "WHERE TMInstal.Id = :MInstalacjiID";
// The branch of the current device, by the OddzialID of DSUrzadzenia.
const char* kSqlMInstUrz = RPR_MIEJSCA "WHERE TMInstal.Id = :OddzialID";

// Register orders (status 0, 1) join their register, device orders (2, 3) their device.
const char* kSqlZlecKas =
    "SELECT zlec_kasy.*, zlec_kasy.Status AS \"zlec_kasy.Status\", TFirmy.Kodfirmy, "
    "TFirmy.NazwaFirmy, "
    "kasy.NrUnikatowy, kasy.NrSeryjny, kasy.RodzajKasyID, kasy.DataKoncaGw, kasy.IReparantID, "
    "kasy.IIReparantID, kasy.DataFiskalizacji, kasy.DataSprzedazy, kasy.DataNastPrzegladu, "
    "kasy.Uwagi, "
    "kasy.Status AS \"kasy.status\", kasy_typ.Nazwa AS \"kasy_typ.Nazwa\", kasy_typ.ProducentID, "
    "TUrzadzenia.Nazwa AS \"TUrzadzenia.Nazwa\", TUrzadzenia.NrSeryjny AS "
    "\"TUrzadzenia.NrSeryjny\", "
    "TUrzadzenia.Status AS \"TUrzadzenia.Status\", TModelUrzadzenia.Nazwa AS "
    "\"TModelUrzadzenia.Nazwa\", "
    "TRodzUrzadzen.Nazwa AS \"TRodzUrzadzen.Nazwa\" "
    "FROM zlec_kasy "
    "LEFT JOIN TFirmy ON zlec_kasy.PodatnikID = TFirmy.Id "
    "LEFT JOIN kasy ON zlec_kasy.KasaID = kasy.Id AND zlec_kasy.Status < 2 "
    "LEFT JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID "
    "LEFT JOIN TUrzadzenia ON zlec_kasy.KasaID = TUrzadzenia.ID AND zlec_kasy.Status >= 2 "
    "LEFT JOIN TModelUrzadzenia ON TUrzadzenia.ModelID = TModelUrzadzenia.ID "
    "LEFT JOIN TRodzUrzadzen ON TModelUrzadzenia.RodzajID = TRodzUrzadzen.ID "
    "WHERE (zlec_kasy.Status = :Status OR zlec_kasy.Status = :Status2) AND zlec_kasy.Rok = :Rok";

// The orders of the current register with statuses :stat1 and :stat2, set to 0 and 1 below.
const char* kSqlListaZlecen =
    "SELECT zlec_kasy.*, TFirmy.Kodfirmy FROM zlec_kasy "
    "LEFT JOIN TFirmy ON zlec_kasy.PodatnikID = TFirmy.Id "
    "WHERE zlec_kasy.KasaID = :ID AND (zlec_kasy.Status = :stat1 OR zlec_kasy.Status = :stat2)";

const char* kSqlLogZlKas = "SELECT * FROM LogZlecKas WHERE newIDZlecenia = :newID";
// The same text as kSqlLogZlKas; the two differ by master, DSZlecKasy there and DSListaZlecen
// here.
const char* kSqlLogZlec = "SELECT * FROM LogZlecKas WHERE newIDZlecenia = :newID";
const char* kSqlPozDZlec = "SELECT * FROM PozDZlec WHERE newIDZlecenia = :newID";
const char* kSqlCoDostarczono = "SELECT * FROM TDostElementy WHERE newIDZlecenia = :newID";
const char* kSqlObjawy = "SELECT * FROM Objawy";
const char* kSqlHPrzegl = "SELECT * FROM HistPrzegladow WHERE KasaID = :ID";
// The row id also comes as WymID, beside the columns of the * that follows.
const char* kSqlWymMod = "SELECT id AS WymID, * FROM WymModulow WHERE KasaID = :iD";

// The technician's card at the register's manufacturer; one card, so that no protocol repeats.
const char* kSqlProtOdczytu =
    "SELECT QProtokolOdczytu.*, "
    "(SELECT Legitymacje.NrLegitymacji FROM Legitymacje "
    "WHERE Legitymacje.IDOsoby = QProtokolOdczytu.ReparantID "
    "AND Legitymacje.IDProducenta = QProtokolOdczytu.ProducentID "
    "ORDER BY Legitymacje.ID DESC LIMIT 1) AS NrLegitymacji "
    "FROM QProtokolOdczytu WHERE QProtokolOdczytu.KasaID = :ID";
// The details of the current protocol under DSProtOdczytu; the catalogue sorts them by
// LiteraStawki.
const char* kSqlProtOdSzczeg = "SELECT * FROM TProtOdSzczeg WHERE newIDProtokolu = :newID";

// The register's moves between places, with code and name of the previous and next place through
// two aliases of TMInstal.
const char* kSqlHistMI =
    "SELECT tHistMI.*, MIPoprz.KodMInst AS KodMInstPoprz, MIPoprz.Nazwa AS NazwaPoprz, "
    "MINast.KodMInst AS KodMInstNast, MINast.Nazwa AS NazwaNast "
    "FROM tHistMI "
    "LEFT JOIN TMInstal AS MIPoprz ON tHistMI.tHistMIIDPoprzMI = MIPoprz.Id "
    "LEFT JOIN TMInstal AS MINast ON tHistMI.tHistMIIDNastMI = MINast.Id "
    "WHERE tHistMI.tHistMIKasaID = :ID";

// The current technicians of the register under DSKasy, by the null-or-0 strike-off test.
const char* kSqlSerwisnKas =
    "SELECT sks_SerwKas.*, coalesce(sksImie, '') || ' ' || coalesce(sksNazwisko, '') AS "
    "sksReparant "
    "FROM sks_SerwKas "
    "WHERE sksKasaID = :ID AND (sksDataSkreslenia IS NULL OR sksDataSkreslenia = 0)";

const char* kSqlSerw =
    "SELECT Reparanci.*, coalesce(Imie, '') || ' ' || coalesce(Nazwisko, '') AS Reparant FROM "
    "Reparanci";

// A unary plus keeps a joined column out of the writes, so that posts of these datasets (which
// name no unique table) go to their one table.
const char* kSqlLegitym = "SELECT Legitymacje.* FROM Legitymacje WHERE Legitymacje.IDOsoby = :ID";
// The entitlements under the current card (DSLegitym), with model name and the technician's full
// name.
const char* kSqlUprawn =
    "SELECT Uprawnienia.*, +kasy_typ.Nazwa AS Kasa, "
    "coalesce(Reparanci.Imie, '') || ' ' || coalesce(Reparanci.Nazwisko, '') AS Reparant "
    "FROM Uprawnienia "
    "LEFT JOIN kasy_typ ON Uprawnienia.IDKasy = kasy_typ.ID "
    "LEFT JOIN Reparanci ON Uprawnienia.IDOsoby = Reparanci.ID "
    "WHERE Uprawnienia.IDLegitymacji = :ID";
const char* kSqlUprawnAll = "SELECT * FROM Uprawnienia";
// The current assignments of the technician under DSSerw; the next query counts only those on
// registers of status 1.
const char* kSqlIleKas1 =
    "SELECT count(*) AS PoliczSerwI FROM sks_SerwKas "
    "WHERE sksReparantID = :ID AND (sksDataSkreslenia IS NULL OR sksDataSkreslenia = 0)";
const char* kSqlIleKas2 =
    "SELECT count(*) AS PoliczSerwII FROM sks_SerwKas INNER JOIN kasy ON kasy.Id = "
    "sks_SerwKas.sksKasaID "
    "WHERE sks_SerwKas.sksReparantID = :ID "
    "AND (sks_SerwKas.sksDataSkreslenia IS NULL OR sks_SerwKas.sksDataSkreslenia = 0) AND "
    "kasy.Status = 1";

// The service company with region names; the Nip of its row becomes NipSerwisu in the constructor.
const char* kSqlSerwis =
    "SELECT TSerwisy.*, Gminy.Gmina, Powiaty.Powiat, Wojewodztwa.Wojewodztwo "
    "FROM TSerwisy " RPR_REGIONY("TSerwisy");
const char* kSqlUsers = "SELECT * FROM users";
const char* kSqlUser = "SELECT * FROM users WHERE ID = :user";
const char* kSqlWzorceWydruku = "SELECT * FROM TWzorceWydruku";

const char* kSqlUs = "SELECT * FROM us";
const char* kSqlNip = "SELECT * FROM NIP WHERE USID = :Id";
const char* kSqlWoj = "SELECT * FROM Wojewodztwa";
const char* kSqlPow = "SELECT * FROM Powiaty";
const char* kSqlGminy = "SELECT * FROM Gminy";
const char* kSqlKody = "SELECT * FROM Kody";
const char* kSqlTrybZaw = "SELECT * FROM TrybyZawOPrz";
const char* kSqlTowary =
    "SELECT TTowary.*, +VAT.Symbol AS Symbol, +VAT.Procent AS Procent, +kasy_typ.Nazwa AS "
    "RodzajKasy, "
    "+Producent.KodProducenta AS Producent, +RodzTowaru.Nazwa AS RodzajTowaru "
    "FROM TTowary "
    "LEFT JOIN VAT ON TTowary.VatID = VAT.IDVat "
    "LEFT JOIN kasy_typ ON TTowary.RodzajKasyID = kasy_typ.ID "
    "LEFT JOIN Producent ON TTowary.ProducentID = Producent.Id "
    "LEFT JOIN RodzTowaru ON TTowary.RodzajID = RodzTowaru.IDRodzTowaru";
const char* kSqlRTowaru = "SELECT * FROM RodzTowaru";
const char* kSqlVat = "SELECT * FROM VAT";
const char* kSqlTeksty = "SELECT * FROM TTeksty";
const char* kSqlBranza = "SELECT * FROM tBranza";

#define RPR_URZADZENIA                                                                            \
    "SELECT TUrzadzenia.*, TFirmy.Kodfirmy, TFirmy.NazwaFirmy AS Firma, TMInstal.Nazwa AS "       \
    "Oddzial, "                                                                                   \
    "TMInstal.Ulica, TMInstal.NrDomu, TMInstal.NrLokalu, TMInstal.KodPocztowy, TMInstal.Miasto, " \
    "TMInstal.Poczta AS TMinstalPoczta, TMInstal.tMInstalPocztaZaKodem, "                         \
    "TRodzUrzadzen.Nazwa AS Rodzaj, TRodzUrzadzen.ID AS RodzajID, TModelUrzadzenia.Nazwa AS "     \
    "Model, "                                                                                     \
    "TModelUrzadzenia.RodzajID AS MRodzajID, Reparanci.Imie, Reparanci.Nazwisko AS Opiekun, "     \
    "TrybyZawOPrz.Tryb AS TrybZawiadOPrz"
#define RPR_URZADZENIA_Z                                                       \
    " FROM TUrzadzenia "                                                       \
    "LEFT JOIN TFirmy ON TUrzadzenia.FirmaID = TFirmy.Id "                     \
    "LEFT JOIN TMInstal ON TUrzadzenia.OddzialID = TMInstal.Id "               \
    "LEFT JOIN TModelUrzadzenia ON TUrzadzenia.ModelID = TModelUrzadzenia.ID " \
    "LEFT JOIN TRodzUrzadzen ON TModelUrzadzenia.RodzajID = TRodzUrzadzen.ID " \
    "LEFT JOIN Reparanci ON TUrzadzenia.OpiekunID = Reparanci.ID "             \
    "LEFT JOIN TrybyZawOPrz ON TUrzadzenia.TrybZawiadOPrzID = TrybyZawOPrz.Id "

// Devices with status :Status or :Status2, both set to 1 below.
const char* kSqlUrzadzenia = RPR_URZADZENIA RPR_URZADZENIA_Z
    "WHERE (TUrzadzenia.Status = :Status OR TUrzadzenia.Status = :Status2)";
// The devices of the taxpayer under DSFirmyALL, with the branch phones added to the column list.
const char* kSqlUrzadzeniaF = RPR_URZADZENIA
    ", TMInstal.Telefon1, TMInstal.Telefon2" RPR_URZADZENIA_Z "WHERE TUrzadzenia.FirmaID = :ID";
// The place under the register's column name, so that the order's place follows either master.
const char* kSqlUrzadzDZlec = RPR_URZADZENIA
    ", TUrzadzenia.OddzialID AS MInstalacjiID" RPR_URZADZENIA_Z "WHERE TUrzadzenia.ID = :KasaID";
const char* kSqlHPrzUrzadzen = "SELECT * FROM HistPrzeglUrzadzen WHERE UrzadzenieID = :ID";
const char* kSqlRodzUrzadz = "SELECT * FROM TRodzUrzadzen";
// The models of the kind under DSRodzUrzadz; the next query gives its inspection features.
const char* kSqlModUrzR = "SELECT * FROM TModelUrzadzenia WHERE RodzajID = :ID";
const char* kSqlCechyUrz = "SELECT * FROM CechyPrzeglUrzadz WHERE RodzajID = :ID";

// One row with jest: whether any register has Wybrana non-zero. ADSRoboczy gets this text outside
// the catalogue.
const char* kSqlRoboczy = "SELECT CBOOL(count(*)) as jest from kasy where Wybrana <> 0";

#undef RPR_REGIONY
#undef RPR_MIEJSCA
#undef RPR_URZADZENIA
#undef RPR_URZADZENIA_Z

// One catalogue row. It holds member pointers to the dataset and data-source fields of TModul_bazy
// and the object names they get. It also holds the SQL, the table posts write to (empty for none),
// the master's data source and the sort.
struct Definicja {
    TqvADODataSet* TModul_bazy::*zbior;
    const char* nazwa;
    DataSource* TModul_bazy::*zrodlo;
    const char* nazwaZrodla;
    const char* sql;
    const char* uniqueTable;
    DataSource* TModul_bazy::*master;  // nullptr: no master
    const char* sortowanie;            // the order the dataset keeps
};

// The catalogue in component order.
const Definicja kKatalog[] = {
    {&TModul_bazy::ADSKasy, "ADSKasy", &TModul_bazy::DSKasy, "DSKasy", kSqlKasy, "k_Kasy", nullptr,
     ""},
    {&TModul_bazy::ADSKasyDZlec, "ADSKasyDZlec", &TModul_bazy::DSKasyDZlec, "DSKasyDZlec",
     kSqlKasyDZlec, "k_Kasy", &TModul_bazy::DSZlecKasy, ""},
    {&TModul_bazy::ADSKasyF, "ADSKasyF", &TModul_bazy::DSKasyF, "DSKasyF", kSqlKasyF, "k_Kasy",
     &TModul_bazy::DSFirmyALL, ""},
    {&TModul_bazy::ADSFirmy, "ADSFirmy", &TModul_bazy::DSFirmy, "DSFirmy", kSqlFirmy, "f_Firmy",
     &TModul_bazy::DSKasy, ""},
    {&TModul_bazy::ADSFirmyAll, "ADSFirmyAll", &TModul_bazy::DSFirmyALL, "DSFirmyALL", kSqlFirmyAll,
     "f_Firmy", nullptr, "Kodfirmy"},
    {&TModul_bazy::ADSFirmZlKas, "ADSFirmZlKas", &TModul_bazy::DSFirmZlKas, "DSFirmZlKas",
     kSqlFirmZlKas, "f_Firmy", &TModul_bazy::DSZlecKasy, ""},
    {&TModul_bazy::ADSFirmyUrz, "ADSFirmyUrz", &TModul_bazy::DSFirmyUrz, "DSFirmyUrz", kSqlFirmyUrz,
     "f_Firmy", &TModul_bazy::DSUrzadzenia, ""},
    {&TModul_bazy::ADSTypKasy, "ADSTypKasy", &TModul_bazy::DSTypKasy, "DSTypKasy", kSqlTypKasy,
     "mk_ModeleKas", &TModul_bazy::DSProducent, ""},
    {&TModul_bazy::ADSTypKasyAll, "ADSTypKasyAll", &TModul_bazy::DSTypKasyAll, "DSTypKasyAll",
     kSqlTypKasyAll, "mk_ModeleKas", nullptr, ""},
    {&TModul_bazy::AQTypKasyAll, "AQTypKasyAll", &TModul_bazy::DSAQTypKasyAll, "DSAQTypKasyAll",
     kSqlQTypKasyAll, "mk_ModeleKas", nullptr, ""},
    {&TModul_bazy::ADSProducent, "ADSProducent", &TModul_bazy::DSProducent, "DSProducent",
     kSqlProducent, "", nullptr, "KodProducenta"},
    {&TModul_bazy::ADSProdKon, "ADSProdKon", &TModul_bazy::DSProdKon, "DSProdKon", kSqlProdKon, "",
     &TModul_bazy::DSProducent, ""},
    {&TModul_bazy::ADSMInstal, "ADSMInstal", &TModul_bazy::DSMInstal, "DSMInstal", kSqlMInstal,
     "mi_MInstal", &TModul_bazy::DSKasy, ""},
    {&TModul_bazy::ADSMInstalAll, "ADSMInstalAll", &TModul_bazy::DSMInstalAll, "DSMInstalAll",
     kSqlMInstalAll, "mi_MInstal", nullptr, ""},
    {&TModul_bazy::ADSMInstalF, "ADSMInstalF", &TModul_bazy::DSMInstalF, "DSMInstalF", kSqlMInstalF,
     "mi_MInstal", &TModul_bazy::DSFirmyALL, ""},
    {&TModul_bazy::ADSMInstaDZlec, "ADSMInstaDZlec", &TModul_bazy::DSMInstaDZlec, "DSMInstaDZlec",
     kSqlMInstaDZlec, "mi_MInstal", &TModul_bazy::DSKasyDZlec, ""},
    {&TModul_bazy::ADSMInstUrz, "ADSMInstUrz", &TModul_bazy::DSMInstUrz, "DSMInstUrz", kSqlMInstUrz,
     "mi_MInstal", &TModul_bazy::DSUrzadzenia, ""},
    {&TModul_bazy::ADSZlecKas, "ADSZlecKas", &TModul_bazy::DSZlecKasy, "DSZlecKasy", kSqlZlecKas,
     "zlec_kasy", nullptr, ""},
    {&TModul_bazy::ADSListaZlecen, "ADSListaZlecen", &TModul_bazy::DSListaZlecen, "DSListaZlecen",
     kSqlListaZlecen, "zlec_kasy", &TModul_bazy::DSKasy, ""},
    {&TModul_bazy::ADSLogZlKas, "ADSLogZlKas", &TModul_bazy::DSLogZlKas, "DSLogZlKas", kSqlLogZlKas,
     "", &TModul_bazy::DSZlecKasy, ""},
    {&TModul_bazy::ADSLogZlec, "ADSLogZlec", &TModul_bazy::DSLogZlec, "DSLogZlec", kSqlLogZlec, "",
     &TModul_bazy::DSListaZlecen, "DataWyst"},
    {&TModul_bazy::ADSPozDZlec, "ADSPozDZlec", &TModul_bazy::DSPozDZlec, "DSPozDZlec", kSqlPozDZlec,
     "", &TModul_bazy::DSZlecKasy, ""},
    {&TModul_bazy::ADSCoDostarczono, "ADSCoDostarczono", &TModul_bazy::DSCoDostarczono,
     "DSCoDostarczono", kSqlCoDostarczono, "", &TModul_bazy::DSZlecKasy, ""},
    {&TModul_bazy::ADSObjawy, "ADSObjawy", &TModul_bazy::DSObjawy, "DSObjawy", kSqlObjawy, "",
     nullptr, "Nazwa"},
    {&TModul_bazy::ADSHPrzegl, "ADSHPrzegl", &TModul_bazy::DSHPrzegl, "DSHPrzegl", kSqlHPrzegl,
     "hp_HistPrzegl", &TModul_bazy::DSKasy, ""},
    {&TModul_bazy::ADSWymMod, "ADSWymMod", &TModul_bazy::DSWymMod, "DSWymMod", kSqlWymMod,
     "WymModulow", &TModul_bazy::DSKasy, ""},
    {&TModul_bazy::ADSProtOdczytu, "ADSProtOdczytu", &TModul_bazy::DSProtOdczytu, "DSProtOdczytu",
     kSqlProtOdczytu, "TProtokolOdczytu", &TModul_bazy::DSKasy, ""},
    {&TModul_bazy::ADSProtOdSzczeg, "ADSProtOdSzczeg", &TModul_bazy::DSProtOdSzczeg,
     "DSProtOdSzczeg", kSqlProtOdSzczeg, "TProtOdSzczeg", &TModul_bazy::DSProtOdczytu,
     "LiteraStawki"},
    {&TModul_bazy::adsHistMI, "adsHistMI", &TModul_bazy::DSHistMI, "DSHistMI", kSqlHistMI,
     "tHistMI", &TModul_bazy::DSKasy, ""},
    {&TModul_bazy::adsSerwisnKas, "adsSerwisnKas", &TModul_bazy::DSSerwisnKas, "DSSerwisnKas",
     kSqlSerwisnKas, "sks_SerwKas", &TModul_bazy::DSKasy, ""},
    {&TModul_bazy::ADSSerw, "ADSSerw", &TModul_bazy::DSSerw, "DSSerw", kSqlSerw, "rpr_Reparanci",
     nullptr, ""},
    {&TModul_bazy::ADSLegitym, "ADSLegitym", &TModul_bazy::DSLegitym, "DSLegitym", kSqlLegitym, "",
     &TModul_bazy::DSSerw, ""},
    {&TModul_bazy::ADSUprawn, "ADSUprawn", &TModul_bazy::DSUprawn, "DSUprawn", kSqlUprawn, "",
     &TModul_bazy::DSLegitym, ""},
    {&TModul_bazy::ADSUprawnAll, "ADSUprawnAll", &TModul_bazy::DSUprawnAll, "DSUprawnAll",
     kSqlUprawnAll, "upr_Uprawnienia", nullptr, ""},
    {&TModul_bazy::ADSIleKas1, "ADSIleKas1", &TModul_bazy::DSIleKas1, "DSIleKas1", kSqlIleKas1, "",
     &TModul_bazy::DSSerw, ""},
    {&TModul_bazy::ADSIleKas2, "ADSIleKas2", &TModul_bazy::DSIleKas2, "DSIleKas2", kSqlIleKas2, "",
     &TModul_bazy::DSSerw, ""},
    {&TModul_bazy::ADSSerwis, "ADSSerwis", &TModul_bazy::DSSerwis, "DSSerwis", kSqlSerwis,
     "TSerwisy", nullptr, ""},
    {&TModul_bazy::ADSUsers, "ADSUsers", &TModul_bazy::DSUsers, "DSUsers", kSqlUsers, "", nullptr,
     ""},
    {&TModul_bazy::adsUser, "adsUser", &TModul_bazy::DSUser, "DSUser", kSqlUser, "users", nullptr,
     ""},
    {&TModul_bazy::adsWzorceWydruku, "adsWzorceWydruku", &TModul_bazy::DSWzorceWydruku,
     "DSWzorceWydruku", kSqlWzorceWydruku, "", nullptr, ""},
    {&TModul_bazy::ADSUs, "ADSUs", &TModul_bazy::DSUs, "DSUs", kSqlUs, "", nullptr, ""},
    {&TModul_bazy::ADSNip, "ADSNip", &TModul_bazy::DSNip, "DSNip", kSqlNip, "", &TModul_bazy::DSUs,
     "USID"},
    {&TModul_bazy::ADSWoj, "ADSWoj", &TModul_bazy::DSWoj, "DSWoj", kSqlWoj, "", nullptr, ""},
    {&TModul_bazy::ADSPow, "ADSPow", &TModul_bazy::DSPow, "DSPow", kSqlPow, "", nullptr, ""},
    {&TModul_bazy::ADSGminy, "ADSGminy", &TModul_bazy::DSGminy, "DSGminy", kSqlGminy, "", nullptr,
     ""},
    {&TModul_bazy::ADSKody, "ADSKody", &TModul_bazy::DSKody, "DSKody", kSqlKody, "", nullptr, ""},
    {&TModul_bazy::ADSTrybZaw, "ADSTrybZaw", &TModul_bazy::DSTrybZaw, "DSTrybZaw", kSqlTrybZaw, "",
     nullptr, ""},
    {&TModul_bazy::ADSTowary, "ADSTowary", &TModul_bazy::DSTowary, "DSTowary", kSqlTowary, "",
     nullptr, ""},
    {&TModul_bazy::ADSRTowaru, "ADSRTowaru", &TModul_bazy::DSRTowaru, "DSRTowaru", kSqlRTowaru, "",
     nullptr, ""},
    {&TModul_bazy::ADSVat, "ADSVat", &TModul_bazy::DSVat, "DSVat", kSqlVat, "", nullptr, ""},
    {&TModul_bazy::ADSTeksty, "ADSTeksty", &TModul_bazy::DSTeksty, "DSTeksty", kSqlTeksty, "",
     nullptr, ""},
    {&TModul_bazy::adsBranza, "adsBranza", &TModul_bazy::DSBranza, "DSBranza", kSqlBranza, "",
     nullptr, ""},
    {&TModul_bazy::ADSUrzadzenia, "ADSUrzadzenia", &TModul_bazy::DSUrzadzenia, "DSUrzadzenia",
     kSqlUrzadzenia, "TUrzadzenia", nullptr, ""},
    {&TModul_bazy::ADSUrzadzeniaF, "ADSUrzadzeniaF", &TModul_bazy::DSUrzadzeniaF, "DSUrzadzeniaF",
     kSqlUrzadzeniaF, "TUrzadzenia", &TModul_bazy::DSFirmyALL, ""},
    {&TModul_bazy::ADSUrzadzDZlec, "ADSUrzadzDZlec", &TModul_bazy::DSUrzadzDZlec, "DSUrzadzDZlec",
     kSqlUrzadzDZlec, "tUrzadzenia", &TModul_bazy::DSZlecKasy, ""},
    {&TModul_bazy::ADSHPrzUrzadzen, "ADSHPrzUrzadzen", &TModul_bazy::DSHPrzUrzadzen,
     "DSHPrzUrzadzen", kSqlHPrzUrzadzen, "", &TModul_bazy::DSUrzadzenia, ""},
    {&TModul_bazy::ADSRodzUrzadz, "ADSRodzUrzadz", &TModul_bazy::DSRodzUrzadz, "DSRodzUrzadz",
     kSqlRodzUrzadz, "", nullptr, ""},
    {&TModul_bazy::ADSModUrzR, "ADSModUrzR", &TModul_bazy::DSModUrzR, "DSModUrzR", kSqlModUrzR, "",
     &TModul_bazy::DSRodzUrzadz, ""},
    {&TModul_bazy::ADSCechyUrz, "ADSCechyUrz", &TModul_bazy::DSCechyUrz, "DSCechyUrz", kSqlCechyUrz,
     "", &TModul_bazy::DSRodzUrzadz, ""},
};

// Shown when opening fails because the file is held exclusively elsewhere (BladBazy::zajeta()).
const QString kTekstWylacznosci = QStringLiteral(
    "Nie można otworzyć bazy danych Reparanta! Bazy są już otwarte w trybie wyłączności.\r\n"
    "Brak uprawnień do pracy sieciowej lub otwarta druga kopia Reparanta");

// Used when connecting fails: closes the splash, marks the start as broken and ends the program.
void PrzerwijStart() {
    ZamknijWinietke();
    StartPrzerwany = true;
    ZakonczProgram();
}

// New rows of the users and trades tables start with every yes/no column false.
void LogiczneNaNie(DataSet& ds) {
    // Calculated fields are skipped; only stored yes/no columns are set.
    for (int i = 0; i < ds.fieldCount(); ++i) {
        db::Field& f = ds.field(i);
        if (!f.calculated() && f.dataType() == db::FieldType::Boolean) f.setValue(false);
    }
}

}  // namespace

TModul_bazy::TModul_bazy(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Modul_bazy"));
    ADOConReparant.setObjectName(QStringLiteral("ADOConReparant"));
    ADOConReparant.ownerTable = QStringLiteral("Wersje");
    // Modul_bazy and the main connection are set before the datasets exist and the database opens,
    // so both are reachable during those steps.
    Modul_bazy = this;
    UstawPolaczenieGlowne(&ADOConReparant);
    UtworzZbiory();
    try {
        PosunWinietke();
        // PodlaczBaze may end the program (no files, or a failed open); the remaining steps are
        // then skipped.
        PodlaczBaze();
        if (AplikacjaKonczy()) return;
        PosunWinietke();
        // Opened only when not yet active; the Nip of its current row becomes NipSerwisu, which
        // KierownikSerwisu looks up.
        if (!ADSSerwis->active()) ADSSerwis->open();
        NipSerwisu = ADSSerwis->fieldByName(QStringLiteral("Nip")).asString();
        PosunWinietke();
    } catch (const std::exception& e) {
        ObsluzWyjatek(e);
    }
}

TModul_bazy::~TModul_bazy() {
    // The datasets go before the connection they read from.
    const auto lista = zbiory();
    // Done here because ADOConReparant, a member, is destroyed before QObject's destructor would
    // delete the children.
    for (TqvADODataSet* z : lista) delete z;
    // The main connection is unset, so nothing reaches the connection that goes with this object.
    UstawPolaczenieGlowne(nullptr);
    if (Modul_bazy == this) Modul_bazy = nullptr;
}

void TModul_bazy::UtworzZbiory() {
    // ADSRoboczy is made by hand, outside the catalogue and without a data source; ACMDRob shares
    // the connection.
    ADSRoboczy = new TqvADODataSet(this);
    ADSRoboczy->setObjectName(QStringLiteral("ADSRoboczy"));
    ADSRoboczy->setConnection(&ADOConReparant);
    ADSRoboczy->setCommandText(QString::fromUtf8(kSqlRoboczy));
    ACMDRob.setConnection(&ADOConReparant);

    // First pass: every dataset and source exists before any master is linked. Masters may come
    // later in the catalogue: ADSKasyDZlec's master DSZlecKasy is created with ADSZlecKas further
    // down.
    for (const Definicja& d : kKatalog) {
        auto* z = new TqvADODataSet(this);
        z->setObjectName(QString::fromUtf8(d.nazwa));
        z->setConnection(&ADOConReparant);
        z->setCommandText(QString::fromUtf8(d.sql));
        z->setUnique_Table(QString::fromUtf8(d.uniqueTable));
        // Posts find their row by the key columns.
        z->setUpdate_Criteria(db::UpdateCriteria::Key);
        // Stores the new dataset in the member that the row names.
        this->*d.zbior = z;
        auto* zr = new DataSource(this, z);
        zr->setObjectName(QString::fromUtf8(d.nazwaZrodla));
        this->*d.zrodlo = zr;
    }
    // Second pass: masters and sort orders, now that every source exists.
    for (const Definicja& d : kKatalog) {
        TqvADODataSet* z = this->*d.zbior;
        if (d.master) z->setMasterSource(this->*d.master);
        const QString sortowanie = QString::fromUtf8(d.sortowanie);
        if (!sortowanie.isEmpty()) {
            // The order of every opening, known before the rows come: each opening's rows are
            // sorted once (and read in steps, ordered as they come).
            z->setSort(sortowanie);
            z->afterOpen = [sortowanie](DataSet& ds) { ds.setSort(sortowanie); };
        }
    }

    // Design values of the parameters that no master supplies.
    ADSKasy->setParameter(QStringLiteral("Status"), 1);
    ADSKasy->setParameter(QStringLiteral("Status2"), 1);
    ADSZlecKas->setParameter(QStringLiteral("Status"), 0);
    ADSZlecKas->setParameter(QStringLiteral("Status2"), 0);
    ADSZlecKas->setParameter(QStringLiteral("Rok"), 0);
    ADSListaZlecen->setParameter(QStringLiteral("stat1"), 0);
    ADSListaZlecen->setParameter(QStringLiteral("stat2"), 1);
    ADSUrzadzenia->setParameter(QStringLiteral("Status"), 1);
    ADSUrzadzenia->setParameter(QStringLiteral("Status2"), 1);
    adsUser->setParameter(QStringLiteral("user"), 0);

    // Cached datasets: posts stay in the cache until the owning window writes the batch.
    for (TqvADODataSet* z :
         {ADSZlecKas, ADSPozDZlec, ADSCoDostarczono, ADSProtOdczytu, ADSProtOdSzczeg})
        z->lockType = db::LockType::BatchOptimistic;
    // Tag 1 makes PoOtwarciu sort these two by NrUnikatowy after each opening.
    ADSKasyDZlec->tag = 1;
    ADSKasyF->tag = 1;

    // Shared events.
    const QList<TqvADODataSet*> poOtwarciu = {
        ADSKasy,      ADSKasyF,       ADSKasyDZlec,  ADSFirmy,      ADSFirmyAll,
        ADSFirmZlKas, ADSTypKasy,     ADSTypKasyAll, ADSMInstal,    ADSMInstalAll,
        ADSMInstalF,  ADSMInstaDZlec, ADSZlecKas,    ADSListaZlecen};
    // The afterOpen set from the catalogue, e.g. ADSFirmyAll's sort on Kodfirmy, is captured and
    // run first. The shared handler adds to it rather than replacing it.
    for (TqvADODataSet* z : poOtwarciu) {
        auto wlasne = z->afterOpen;
        z->afterOpen = [this, wlasne](DataSet& ds) {
            if (wlasne) wlasne(ds);
            PoOtwarciu(ds);
        };
        z->afterPost = [this](DataSet& ds) { PoZapisie(ds); };
    }
    // These only requery other datasets after a post; their openings keep their own handlers.
    for (TqvADODataSet* z : {AQTypKasyAll, ADSFirmyUrz, ADSMInstUrz, ADSUrzadzenia, ADSUrzadzeniaF,
                             ADSUrzadzDZlec, ADSHPrzegl})
        z->afterPost = [this](DataSet& ds) { PoZapisie(ds); };
    // ADSSerwis re-reads itself after a post instead of requerying other datasets.
    ADSSerwis->afterPost = [](DataSet& ds) { ds.requery(); };
    UstawRegulySerwisu(*this);

    // Set after all datasets exist, since the rules reference them.
    UstawUzytkownikow();
    UstawReguly();
    UstawRegulyOkien();
}

void TModul_bazy::UstawUzytkownikow() {
    ADSUsers->onNewRecord = LogiczneNaNie;
    adsBranza->onNewRecord = LogiczneNaNie;
    // The table always keeps an administrator who can create the others: the last one stays,
    // neither deleted nor stripped of the right.
    const auto ostatniAdmin = [this](DataSet& ds) {
        // True only when this id is an administrator in the table and no other row is. With users
        // 1 (admin) and 2 (not), it is true for 1 and false for 2.
        const QVariant id = ds.fieldByName(QStringLiteral("ID")).rawValue();
        return ADOConReparant
            .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM users WHERE ID IS :id AND Admin <> 0) "
                                   "AND NOT EXISTS (SELECT 1 FROM users WHERE Admin <> 0 AND ID IS NOT :id)"),
                    {{QStringLiteral("id"), id}})
            .toBool();
    };
    ADSUsers->beforePost = [ostatniAdmin](DataSet& ds) {
        // Users are found by their login: a user without one could never be chosen.
        if (ds.fieldByName(QStringLiteral("Login")).text().trimmed().isEmpty()) {
            KomunikatBledu(QStringLiteral("Login użytkownika nie może być pusty."),
                           QStringLiteral("Błąd"));
            // When the preferences window is open, focus goes to its login editor, then Przerwij
            // stops the post.
            if (OknoModulu* o = OtwarteOkno(OknoListy::FormPreferencje))
                o->ustawFokus(QStringLiteral("DBEd1"));
            Przerwij();
        }
        // Inserting implies editing: CanInsert turns CanEdit on as well.
        if (ds.fieldByName(QStringLiteral("CanInsert")).asBoolean())
            ds.fieldByName(QStringLiteral("CanEdit")).setAsBoolean(true);
        // Only edits are checked. Clearing Admin on the lone administrator throws, and the row
        // stays an administrator.
        if (ds.state() == db::DataSetState::Edit && !ds.fieldByName(QStringLiteral("Admin")).asBoolean() &&
            ostatniAdmin(ds))
            throw Wyjatek(
                QStringLiteral("Nie można odebrać uprawnień ostatniemu administratorowi programu.\r\n"
                               "Najpierw nadaj uprawnienia administratora innemu użytkownikowi."));
    };
    ADSUsers->beforeDelete = [ostatniAdmin](DataSet& ds) {
        // Deleting the lone administrator is refused the same way.
        if (ostatniAdmin(ds))
            throw Wyjatek(
                QStringLiteral("Nie można usunąć ostatniego administratora programu.\r\n"
                               "Najpierw nadaj uprawnienia administratora innemu użytkownikowi."));
    };
    // Login: shown deciphered, stored enciphered.
    ADSUsers->onFieldCreated(QStringLiteral("Login"), [](db::Field& f) {
        f.displayWidth = 10;
        f.onGetText = [](db::Field& pole, QString& tekst, bool) {
            // Null shows as empty text rather than as a deciphered value.
            tekst = pole.isNull() ? QString() : Odszyfruj(pole.rawValue().toString());
        };
        f.onSetText = [](db::Field& pole, const QString& tekst) {
            // Typed text is stored enciphered; the column never holds the plain login.
            pole.setValue(Zaszyfruj(tekst));
        };
    });
    // Password: stored as a salted hash; never shown, typing sets a new one.
    ADSUsers->onFieldCreated(QStringLiteral("Password"), [](db::Field& f) {
        f.displayWidth = 10;
        // The stored hash is never shown; the field always displays empty text.
        f.onGetText = [](db::Field&, QString& tekst, bool) { tekst.clear(); };
        f.onSetText = [](db::Field& pole, const QString& tekst) {
            // Each typing stores the hash of the typed text as the new password.
            pole.setValue(HashujHaslo(tekst));
        };
    });
    ADSUsers->onFieldCreated(QStringLiteral("Admin"), [](db::Field& f) {
        f.displayLabel = QStringLiteral("Administrator");
    });
}

QList<TqvADODataSet*> TModul_bazy::zbiory() const {
    // Direct children in their child order. Zamknij_bazy and Otworz_bazy pair their flags with
    // this list by position, so both calls must see the same children.
    return findChildren<TqvADODataSet*>(QString(), Qt::FindDirectChildrenOnly);
}

TqvADODataSet* TModul_bazy::zbior(const QString& nazwa) const {
    // By object name, the catalogue's nazwa; nullptr when none matches.
    return findChild<TqvADODataSet*>(nazwa, Qt::FindDirectChildrenOnly);
}

// --- Connecting -----------------------------------------------------------------------------

void TModul_bazy::PodlaczBaze() {
    // Repeats until a database file exists or the user gives up in the paths window.
    for (;;) {
        const QString plik = Sciezki().PlikBazDanych();
        // An empty or missing path goes straight to the message below.
        if (!plik.isEmpty() && QFileInfo(plik).isFile()) {
            // Any earlier connection is closed first; both failure paths close it again and end
            // the start.
            ADOConReparant.close();
            try {
                Klepsydra k;
                ADOConReparant.open(plik, db::Connection::Tryb::ReadWrite,
                                    db::Connection::Blokada::Wspolna);
                quint16 wersja = 0;
                SprawdzWersjeBazy(wersja);
                // Remembered only after a successful open and version check; Otworz_bazy reopens
                // this file.
                plikBazy_ = plik;
            } catch (const db::BladBazy& e) {
                ADOConReparant.close();
                // A file held exclusively elsewhere gets the fixed message; other database errors
                // go to the general handler.
                if (e.zajeta())
                    KomunikatBledu(kTekstWylacznosci, QStringLiteral("Błąd otwarcia baz"));
                else
                    ObsluzWyjatek(e);
                PrzerwijStart();
            } catch (const std::exception& e) {
                ADOConReparant.close();
                ObsluzWyjatek(e);
                PrzerwijStart();
            }
            // One attempt ends the loop, whether it opened the file or ended the start.
            return;
        }
        KomunikatBledu(QStringLiteral("Brak kompletnych baz danych!!!"),
                       QStringLiteral("Brak baz!"));
        // Accepting the paths window looks for the file again; cancelling ends the program.
        if (Sciezki().PokazModalnie()) continue;
        KomunikatBledu(QStringLiteral("Reparant nie może pracować bez baz danych"),
                       QStringLiteral("Brak baz"));
        ZakonczProgram();
        return;
    }
}

void TModul_bazy::SprawdzWersjeBazy(quint16& Wersja) {
    rpr::SprawdzWersjeBazy(ADOConReparant, Wersja);
}

// --- Opening, refreshing, closing ----------------------------------------------------------

void TModul_bazy::OtworzBazy(const TablicaTabel& Tabele) {
    // Null entries and datasets already open are skipped.
    for (DataSet* ds : Tabele)
        if (ds && !ds->active()) ds->open();
}

void TModul_bazy::ZrobRequery(const QString& sTabela, const QString& sDatasetName) {
    if (sTabela.isEmpty()) return;
    for (TqvADODataSet* z : zbiory()) {
        // Datasets without a unique table, and the one that posted, are skipped.
        if (z->Unique_Table().isEmpty() || z->objectName() == sDatasetName) continue;
        // Compared case-insensitively, so ADSUrzadzDZlec's "tUrzadzenia" and ADSUrzadzenia's
        // "TUrzadzenia" refresh each other.
        if (z->Unique_Table().compare(sTabela, Qt::CaseInsensitive) == 0) OdswiezDataSet(*z);
    }
}

bool TModul_bazy::Zamknij_bazy() {
    const auto lista = zbiory();
    // One flag per dataset of zbiory(), by position.
    otwarte_.assign(static_cast<size_t>(lista.size()), false);
    // Set before closing, so Otworz_bazy also restores after a close that threw partway. Datasets
    // not reached keep false and stay closed.
    zamkniete_ = true;
    try {
        for (qsizetype i = 0; i < lista.size(); ++i) {
            if (!lista[i]->active()) continue;
            otwarte_[static_cast<size_t>(i)] = true;
            lista[i]->close();
        }
    } catch (...) {
        // On failure the connection is still closed before the exception goes on.
        ADOConReparant.close();
        throw;
    }
    ADOConReparant.close();
    return true;
}

bool TModul_bazy::Otworz_bazy() {
    // Without a preceding Zamknij_bazy there is nothing to restore.
    if (!zamkniete_) return false;
    if (!ADOConReparant.isOpen())
        ADOConReparant.open(plikBazy_, db::Connection::Tryb::ReadWrite,
                            db::Connection::Blokada::Wspolna);
    const auto lista = zbiory();
    // Bounded by both sizes: a dataset beyond the recorded flags is left as it is.
    for (qsizetype i = 0; i < lista.size() && i < static_cast<qsizetype>(otwarte_.size()); ++i)
        lista[i]->setActive(otwarte_[static_cast<size_t>(i)]);
    return true;
}

bool TModul_bazy::KompaktujBaze() {
    // Cancelling returns false before anything is closed.
    if (OstrzezenieOkAnuluj(
            QStringLiteral("Defragmentacja baz danych wymaga wyłącznego dostępu do plików bazy!\r\n"
                           "Wszyscy użytkownicy w sieci powinni zakończyć pracę!\r\n"
                           "Kontynuować?"),
            QStringLiteral("Kompaktowanie i naprawa baz danych")) != mrOk)
        return false;
    Klepsydra k;
    bool wynik = false;
    try {
        Zamknij_bazy();
        // A missing DMUtils counts as failure; kPlikIndeksow names the index list file.
        wynik = DMUtils && DMUtils->Kompaktuj(kPlikIndeksow);
        Informacja(wynik ? QStringLiteral("Zakończono kompaktowanie baz danych")
                         : QStringLiteral("Kompaktowanie baz zakończone błędem"),
                   QStringLiteral("Kompaktowanie baz"));
    } catch (const std::exception& e) {
        ObsluzWyjatek(e);
        wynik = false;
    }
    // Also after a failed close: what was closed opens again.
    Bezpiecznie([this] { Otworz_bazy(); });
    return wynik;
}

// --- Shared events --------------------------------------------------------------------------

void TModul_bazy::PoOtwarciu(DataSet& ds) {
    // Tag 1 is given in UtworzZbiory to ADSKasyDZlec and ADSKasyF.
    if (ds.tag == 1) ds.setSort(QStringLiteral("NrUnikatowy"));
    // Right after opening, the rows just read are current: going to the first record gives what
    // a second reading of the same query would, at half the cost on a large database.
    ds.first();
}

void TModul_bazy::PoZapisie(DataSet& ds) {
    // A dataset that is not a TqvADODataSet requeries nothing.
    auto* z = qobject_cast<TqvADODataSet*>(&ds);
    if (z) ZrobRequery(z->Unique_Table(), z->objectName());
}

// --- Rights ---------------------------------------------------------------------------------

void WczytajUprawnienia() {
    // With no module or a closed user dataset, the rights keep their previous values.
    if (!Modul_bazy || !Modul_bazy->adsUser->active()) return;
    DataSet& u = *Modul_bazy->adsUser;
    auto flaga = [&u](const char* nazwa) {
        // An empty user dataset gives every right false.
        return !u.isEmpty() && u.fieldByName(QString::fromLatin1(nazwa)).asBoolean();
    };
    PrawaUzytkownika.Admin = flaga("Admin");
    PrawaUzytkownika.CanInsert = flaga("CanInsert");
    PrawaUzytkownika.CanEdit = flaga("CanEdit");
    PrawaUzytkownika.CanDelete = flaga("CanDelete");
    PrawaUzytkownika.CanPrint = flaga("CanPrint");
    PrawaUzytkownika.CanEditPrn = flaga("CanEditPrn");
    PrawaUzytkownika.CanSQL = flaga("CanSQL");
}

}  // namespace rpr
