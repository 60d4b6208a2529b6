// Built-in upgrade steps from version 23 to version 35.

#include "core/Funkcje.h"
#include "core/Szyfr.h"
#include "core/UiServices.h"
#include "core/upgrade/Aktualizacja.h"

namespace rpr {

namespace {

using A = TdmAktualizacje;

// The same key column type as in the earlier steps, appended after a key column name.
const QString kLicznik = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
// Title passed to every yes/no question asked by the steps below.
const QString kPytanie = QStringLiteral("Pytanie");

// The recipient of the Novitus files before the partner address took its place.
const QString kDawnyAdresNovitus = QStringLiteral("serwis@novitus.pl");
// Replacement for the old recipient above; step 26 writes it only into rows that hold the old
// value.
const QString kAdresPartnerowNovitus = QStringLiteral("partner@novitus.pl");
// The partner interface of Datecs.
const QString kAdresApiDatecs = QStringLiteral("https://partner.datecs.pl/api.php");

// Every step in this file calls Polacz before making any change.
void Krok23(A& a) {
    a.Polacz();
    a.DodajKolumne("tHistMI", "tHistMIDoKS", kLogiczna, "FALSE");
    a.DodajKolumne("tHistMI", "tHistMINotaKS", "TEXT(255)");
    a.DodajKolumne("WymModulow", "tWymModuluDoKS", kLogiczna, "FALSE");
    a.DodajKolumne("WymModulow", "tWymModuluNotaKS", "TEXT(255)");
    a.DodajKolumne("HistPrzegladow", "tHistPrzeglRodzaj", "INTEGER", "0");
    // The default carries its own single quotes, unlike the numeric and boolean defaults; the
    // UPDATE below writes the same text into rows left NULL.
    a.DodajKolumne("HistPrzegladow", "tHistPrzeglStanKasy", "TEXT(255)",
                   "'Urządzenie działa prawidłowo'");
    // Both UPDATEs fill only NULL rows, so inspections that already carry a kind or a state keep
    // them.
    a.Wykonaj("UPDATE HistPrzegladow SET tHistPrzeglRodzaj = 0 WHERE tHistPrzeglRodzaj IS NULL");
    a.Wykonaj(
        "UPDATE HistPrzegladow SET tHistPrzeglStanKasy = 'Urządzenie działa prawidłowo' "
        "WHERE tHistPrzeglStanKasy IS NULL");

    a.UtworzTabele("tBranza", "tBranzaID " + kLicznik + ", tBranzaNazwa TEXT(255)");
    // Each trade name is inserted once: the NOT EXISTS check binds the same name a second time, so
    // rerunning the step adds no duplicates.
    for (const char* b :
         {"APTEKI", "BRANŻA BUDOWLANA", "BRANŻA MOTORYZACYJNA", "EDUKACJA/ SZKOŁY",
          "FRYZJER/ KOSMETYCZKA/ SPA", "GASTRONOMIA", "HOTELE", "INNE", "LEKARZE", "PRAWNICY",
          "PRZEWOZY OSÓB", "SKLEPY ODZIEŻOWE", "SKLEPY SPOŻYWCZE", "STACJE PALIW",
          "SUPERMARKETY/ HIPERMARKETY", "TAKSÓWKARZE", "WETERYNARZE", "ZAKŁADY POGRZEBOWE"}) {
        // The literals are UTF-8, so fromUtf8 is needed to keep the accented letters.
        const QString nazwa = QString::fromUtf8(b);
        a.Wykonaj(QStringLiteral("INSERT INTO tBranza (tBranzaNazwa) SELECT ? WHERE NOT EXISTS "
                                 "(SELECT 1 FROM tBranza WHERE tBranzaNazwa = ?)"),
                  {nazwa, nazwa});
    }
    a.DodajKolumne("TMInstal", "tMInstBranza", "TEXT(40)");

    a.DodajKolumne("zlec_kasy", "tKSListaNaprNov", "TEXT(150)");
    a.DodajKolumne("zlec_kasy", "tKSListaWymNov", "TEXT(150)");
    a.DodajKolumne("zlec_kasy", "tKSListaKonsNov", "TEXT(150)");
    a.DodajKolumne("zlec_kasy", "tKSNrStrony", "INTEGER");

    a.DodajKolumne("Producent", "SzablEksportuID", "INTEGER");
    a.DodajKolumne("Producent", "GlSerwisKas", kLogiczna, "TRUE");
    // Every manufacturer is marked as main register service, whatever its previous value.
    a.Wykonaj("UPDATE Producent SET GlSerwisKas = 1");
    // Every manufacturer is first reset to format 0; then codes containing the three patterns get
    // 1, 2 and 3. A code matching more than one pattern ends with the last match, so one
    // containing both the first and the third pattern gets 3.
    a.Wykonaj("UPDATE Producent SET SzablEksportuID = 0");
    a.Wykonaj("UPDATE Producent SET SzablEksportuID = 1 WHERE KodProducenta LIKE '%novitus%'");
    a.Wykonaj("UPDATE Producent SET SzablEksportuID = 2 WHERE KodProducenta LIKE '%innova%'");
    a.Wykonaj("UPDATE Producent SET SzablEksportuID = 3 WHERE KodProducenta LIKE '%posnet%'");
}

void Krok24(A& a) {
    a.Polacz();
    a.DodajKolumne("kasy", "tKasyDataInstal", "DATETIME");
    a.DodajKolumne("kasy", "tKasyGodzInstal", "DATETIME");
    a.DodajKolumne("kasy", "tKasyDataWpisu2RprGl", "DATETIME");
    a.DodajKolumne("Producent", "SzablEksportuID", "INTEGER");
    a.DodajKolumne("TSerwisy", "tSerwisPartnerID", "TEXT(10)");
    // The copy runs only if the user answers yes, and it fills tKasyDataInstal from DataSprzedazy
    // only where the install date is NULL, so dates already entered are kept.
    if (PytanieTakNie(QStringLiteral("Dodano pole DATA INSTALACJI KASY.\r\nProgram może "
                                     "automatycznie skopiować tam dane z pola DATA "
                                     "SPRZEDAŻY.\r\n\r\nCzy chcesz to zrobić?"),
                      kPytanie) == mrYes)
        a.Wykonaj("UPDATE kasy SET tKasyDataInstal = DataSprzedazy WHERE tKasyDataInstal IS NULL");
}

void Krok25(A& a) {
    a.Polacz();
    a.DodajKolumne("kasy", "tKasyStanLicznInst", "INTEGER");
    // Registers with no counter value yet get 0.
    a.Wykonaj("UPDATE kasy SET tKasyStanLicznInst = 0 WHERE tKasyStanLicznInst IS NULL");
}

void Krok26(A& a) {
    a.Polacz();
    // The first placeholder takes the new address and the second the old one; COLLATE NOCASE
    // matches the old address in any letter case.
    a.Wykonaj(QStringLiteral("UPDATE Producent SET EmailDoTransferow = ? "
                             "WHERE EmailDoTransferow = ? COLLATE NOCASE"),
              {kAdresPartnerowNovitus, kDawnyAdresNovitus});
}

void Krok27(A& a) {
    a.Polacz();
    // An order with technician 0 gets NULL, the same empty reference value that the reference
    // columns default to since step 14.
    a.Wykonaj("UPDATE zlec_kasy SET ReparantID = NULL WHERE ReparantID = 0");
}

void Krok28(A& a) {
    a.Polacz();
    // Serial number prefix and suffix, decision data and three API credential columns on the
    // services; step 30 copies those credentials to Producent.
    a.DodajKolumne("kasy_typ", "PrefixNrSer", "TEXT(10)");
    a.DodajKolumne("kasy_typ", "SufixNrSer", "TEXT(10)");
    a.DodajKolumne("kasy_typ", "NrDecyzji", "TEXT(100)");
    a.DodajKolumne("kasy_typ", "DataWydania", "DATETIME");
    a.DodajKolumne("kasy_typ", "DataWygasniecia", "DATETIME");
    a.DodajKolumne("TSerwisy", "APIHashDatecs", "TEXT(60)");
    a.DodajKolumne("TSerwisy", "APIUserDatecs", "TEXT(60)");
    a.DodajKolumne("TSerwisy", "APIPassDatecs", "TEXT(60)");
}

// Open orders of registers with the register, model, manufacturer, taxpayer, place and
// technician; the technician's ID card of the register's manufacturer; statutory inspections.
const char* const kZlecDTranBezLeg =
    "CREATE VIEW vZlecDTran_bez_leg AS SELECT zlec_kasy.*, kasy.NrUnikatowy, kasy.NrSeryjny, "
    "Producent.KodProducenta AS prKod, kasy_typ.Nazwa AS ktNazwa, TFirmy.Kodfirmy AS fKod, "
    "TFirmy.NazwaFirmy AS fFirma, TFirmy.Ulica AS fUlica, TFirmy.NrDomu AS fNrDomu, "
    "TFirmy.NrLokalu AS fNrLokalu, TFirmy.KodPocztowy AS fKodPocztowy, TFirmy.MIASTO AS fMiasto, "
    "TFirmy.Poczta AS fPoczta, TFirmy.tFirmyPocztaZaKodem AS fPocztaZaKodem, TFirmy.Nip AS fNip, "
    "TMInstal.Nazwa AS miNazwa, TMInstal.Ulica AS miUlica, TMInstal.NrDomu AS miNrDomu, "
    "TMInstal.NrLokalu AS miNrLokalu, TMInstal.KodPocztowy AS miKodPocztowy, "
    "TMInstal.MIASTO AS miMiasto, TMInstal.Poczta AS miPoczta, "
    "TMInstal.tMInstalPocztaZaKodem AS miPocztaZaKodem, "
    "Reparanci.Imie || ' ' || Reparanci.Nazwisko AS Reparant, Producent.Id AS prId "
    "FROM zlec_kasy LEFT JOIN kasy ON zlec_kasy.KasaID = kasy.Id "
    "LEFT JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID "
    "LEFT JOIN Reparanci ON zlec_kasy.ReparantID = Reparanci.ID "
    "LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id "
    "LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id "
    "LEFT JOIN Producent ON kasy_typ.ProducentID = Producent.Id "
    "WHERE zlec_kasy.Status < 2";

// Selects from vZlecDTran_bez_leg, so that view has to be created first; the inner JOIN keeps only
// orders whose technician holds an ID card for the register's manufacturer, matched through prId
// and ReparantID.
const char* const kZlecDTransferu =
    "CREATE VIEW vZlecDTransferu AS SELECT vZlecDTran_bez_leg.*, Legitymacje.NrLegitymacji "
    "FROM vZlecDTran_bez_leg JOIN Legitymacje "
    "ON vZlecDTran_bez_leg.prId = Legitymacje.IDProducenta "
    "AND Legitymacje.IDOsoby = vZlecDTran_bez_leg.ReparantID";

// Only regular inspections (tHistPrzeglRodzaj 0) are listed, and the WHERE test
// Legitymacje.IDOsoby = Reparanci.ID drops every row whose technician has no card for the
// manufacturer, so the LEFT JOINs to Legitymacje and Reparanci behave as inner joins.
const char* const kPrzeglDTransferu =
    "CREATE VIEW vPrzeglDTransferu AS SELECT HistPrzegladow.DataWykonania, kasy.NrUnikatowy, "
    "kasy.NrSeryjny, HistPrzegladow.tHistPrzeglStanKasy, Reparanci.Imie, Reparanci.Nazwisko, "
    "kasy.DataSprzedazy, kasy_typ.Nazwa, Producent.Id AS prID, Legitymacje.NrLegitymacji, "
    "Legitymacje.ID, Legitymacje.IDOsoby, HistPrzegladow.tHistPrzeglRodzaj, "
    "Reparanci.Imie || ' ' || Reparanci.Nazwisko AS Reparant "
    "FROM HistPrzegladow LEFT JOIN kasy ON HistPrzegladow.KasaID = kasy.Id "
    "LEFT JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID "
    "LEFT JOIN Producent ON kasy_typ.ProducentID = Producent.Id "
    "LEFT JOIN Legitymacje ON Producent.Id = Legitymacje.IDProducenta "
    "LEFT JOIN Reparanci ON HistPrzegladow.ReparantID = Reparanci.ID "
    "WHERE Legitymacje.IDOsoby = Reparanci.ID AND HistPrzegladow.tHistPrzeglRodzaj = 0";

void Krok29(A& a) {
    a.Polacz();
    a.DodajKolumne("TSerwisy", "APIURLDatecs", "TEXT(255)");
    // The API address is bound as a parameter and written into every TSerwisy row, as there is no
    // WHERE.
    a.Wykonaj(QStringLiteral("UPDATE TSerwisy SET APIURLDatecs = ?"), {kAdresApiDatecs});
    // The order matters: vZlecDTransferu selects from vZlecDTran_bez_leg, so the base view is
    // created first.
    a.Wykonaj(kZlecDTranBezLeg);
    a.Wykonaj(kZlecDTransferu);
    a.Wykonaj(kPrzeglDTransferu);
    // These two codes are set without resetting the others, so formats given in step 23 stay in
    // place.
    a.Wykonaj("UPDATE Producent SET SzablEksportuID = 5 WHERE KodProducenta LIKE '%elzab%'");
    a.Wykonaj("UPDATE Producent SET SzablEksportuID = 4 WHERE KodProducenta LIKE '%datecs%'");
}

// The company-wide Datecs credentials go to the manufacturers of format 4; the key and the
// password are kept through the string cipher.
void Krok30(A& a) {
    // The target columns are added before the copy loop writes into them.
    a.Polacz();
    for (const char* k : {"RZSAPIUser", "RZSAPIUrl"}) a.DodajKolumne("Producent", k, "TEXT(60)");
    for (const char* k : {"RZSAPIKey", "RZSAPIPass"}) a.DodajKolumne("Producent", k, "TEXT(255)");
    a.DodajKolumne("Producent", "PartnerID", "TEXT(10)");
    a.DodajKolumne("zlec_kasy", "tLiczParag", "INTEGER");
    a.DodajKolumne("zlec_kasy", "tLiczRaport", "INTEGER");

    // An empty value stays empty; any other value goes through Zaszyfruj before it is stored.
    auto szyfr = [](const QString& w) { return w.isEmpty() ? w : Zaszyfruj(w); };
    // Each row names the TSerwisy column to read, the Producent column to write, and whether the
    // value is enciphered; the two enciphered ones are the key and the password.
    const struct {
        const char* zrodlo;
        const char* cel;
        bool tajne;
    } dane[] = {{"APIHashDatecs", "RZSAPIKey", true},
                {"APIUserDatecs", "RZSAPIUser", false},
                {"APIPassDatecs", "RZSAPIPass", true},
                {"APIURLDatecs", "RZSAPIUrl", false}};
    for (const auto& d : dane) {
        // PobierzWartosc gives the value of the named TSerwisy column, and that one value goes to
        // every manufacturer of format 4.
        const QString w =
            a.PobierzWartosc(QString::fromLatin1(d.zrodlo), QStringLiteral("TSerwisy"));
        // The target column is put into the SQL with arg and the value is bound as a parameter;
        // the first row, for example, gives "UPDATE Producent SET RZSAPIKey = ? WHERE
        // SzablEksportuID = 4".
        a.Wykonaj(QStringLiteral("UPDATE Producent SET %1 = ? WHERE SzablEksportuID = 4")
                      .arg(QString::fromLatin1(d.cel)),
                  {d.tajne ? szyfr(w) : w});
    }
    // Manufacturers of format 1 get the partner id read from tSerwisPartnerID, not enciphered.
    a.Wykonaj(QStringLiteral("UPDATE Producent SET PartnerID = ? WHERE SzablEksportuID = 1"),
              {a.PobierzWartosc(QStringLiteral("tSerwisPartnerID"), QStringLiteral("TSerwisy"))});
    // These two codes join format 4 only after the copy above, so this step writes no credentials
    // for them.
    a.Wykonaj("UPDATE Producent SET SzablEksportuID = 4 WHERE KodProducenta LIKE '%edata%'");
    a.Wykonaj("UPDATE Producent SET SzablEksportuID = 4 WHERE KodProducenta LIKE '%torell%'");
}

// Columns of the POSNET views; the register columns come from `zrodlo`.
QString WidokPosnet(const QString& nazwa, const QString& kolumnyKasy, const QString& reszta,
                    const QString& zlaczenie) {
    // The statement is assembled as CREATE VIEW nazwa AS SELECT kolumnyKasy, then the fixed
    // taxpayer, place and office columns, then reszta, FROM kasy with its joins, then zlaczenie.
    // kolumnyKasy must not end with a comma and reszta must not begin with one, since the fixed
    // part supplies both.
    return QStringLiteral("CREATE VIEW ") + nazwa + QStringLiteral(" AS SELECT ") + kolumnyKasy +
           QStringLiteral(
               ", TFirmy.Nip AS fNip, TFirmy.NazwaFirmy AS fNazwaFirmy, "
               "TFirmy.KodPocztowy AS fKodPocztowy, TFirmy.Poczta AS fPoczta, "
               "TFirmy.MIASTO AS fMIASTO, TFirmy.Ulica AS fUlica, TFirmy.NrDomu AS fNrDomu, "
               "TFirmy.NrLokalu AS fNrLokalu, TFirmy.Email AS fEmail, "
               "TFirmy.Telefon1 AS fTelefon, TMInstal.Nazwa AS miNazwa, "
               "TMInstal.KodPocztowy AS miKodPocztowy, TMInstal.Poczta AS miPoczta, "
               "TMInstal.MIASTO AS miMIASTO, TMInstal.Ulica AS miUlica, "
               "TMInstal.NrDomu AS miNrDomu, TMInstal.NrLokalu AS miNrLokalu, "
               "us.tUsKod_US AS usKod_US, ") +
           reszta +
           QStringLiteral(
               " FROM kasy LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id "
               "LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id "
               "LEFT JOIN us ON TFirmy.UrzadSkarbowyID = us.Id ") +
           zlaczenie;
}

// Inspections: the register numbers from `kasy` (first form) or from the snapshot.
QString WidokPosnetHist(bool migawka) {
    // With migawka the register numbers come from the inspection's own hp columns added in step
    // 31; without it they come from the register's current row.
    const QString kasa =
        migawka ? QStringLiteral(
                      "HistPrzegladow.hpNrSeryjny AS kNrSeryjny, "
                      "HistPrzegladow.hpNrUnikatowy AS kNrUnikatowy, "
                      "HistPrzegladow.hpDtFiskalizacji AS kDataFiskalizacji")
                : QStringLiteral(
                      "kasy.NrSeryjny AS kNrSeryjny, kasy.NrUnikatowy AS kNrUnikatowy, "
                      "kasy.DataFiskalizacji AS kDataFiskalizacji");
    // The register's evidence number follows the same choice and opens the reszta part.
    const QString ewid = migawka ? QStringLiteral("HistPrzegladow.hpNrEwidencyjny")
                                 : QStringLiteral("kasy.NrEwidencyjny");
    // kasy is the left table, so a register without any inspection still yields one row with NULL
    // inspection columns; in the snapshot form its kNrSeryjny and the other number columns are
    // NULL too.
    return WidokPosnet(
        QStringLiteral("vPosnetHist"), kasa,
        ewid + QStringLiteral(" AS kNrEwidencyjny, HistPrzegladow.DataWykonania "
                              "AS DtWykonania, HistPrzegladow.DataWykonania AS "
                              "DtZdarzenia, kasy.ProducentID AS prID, "
                              "HistPrzegladow.tHistPrzeglRodzaj AS Opis"),
        QStringLiteral("LEFT JOIN HistPrzegladow ON kasy.Id = HistPrzegladow.KasaID"));
}

// Orders of registers only: an order of a device carries the device's id in KasaID.
QString WidokPosnetZlec(bool migawka) {
    // Same choice as in WidokPosnetHist, using the order's zl snapshot columns.
    const QString kasa =
        migawka ? QStringLiteral(
                      "zlec_kasy.zlNrSeryjny AS kNrSeryjny, "
                      "zlec_kasy.zlNrUnikatowy AS kNrUnikatowy, "
                      "zlec_kasy.zlDtFiskalizacji AS kDataFiskalizacji")
                : QStringLiteral(
                      "kasy.NrSeryjny AS kNrSeryjny, kasy.NrUnikatowy AS kNrUnikatowy, "
                      "kasy.DataFiskalizacji AS kDataFiskalizacji");
    const QString ewid = migawka ? QStringLiteral("zlec_kasy.zlNrEwidencyjny")
                                 : QStringLiteral("kasy.NrEwidencyjny");
    // The Status < 2 test sits in the ON clause, so a register whose orders are all closed still
    // appears once with NULL order columns instead of being dropped.
    return WidokPosnet(QStringLiteral("vPosnetZlec"), kasa,
                       ewid + QStringLiteral(" AS kNrEwidencyjny, zlec_kasy.DatZakZlec AS "
                                             "DtWykonania, zlec_kasy.DataRozPZlec AS DtZdarzenia, "
                                             "kasy.ProducentID AS prID, zlec_kasy.Opis AS Opis"),
                       QStringLiteral("LEFT JOIN zlec_kasy ON kasy.Id = zlec_kasy.KasaID "
                                      "AND zlec_kasy.Status < 2"));
}

// Snapshots: an inspection and an order keep the register's and technician's data of their time.
void Krok31(A& a) {
    a.Polacz();
    // Seven column names with their types; each is added to both tables, prefixed hp in
    // HistPrzegladow and zl in zlec_kasy, so NrSeryjny becomes hpNrSeryjny and zlNrSeryjny.
    const std::pair<const char*, const char*> kolumny[] = {
        {"RprLegitymacja", "TEXT(60)"}, {"Reparant", "TEXT(150)"},     {"NrUnikatowy", "TEXT(15)"},
        {"NrSeryjny", "TEXT(30)"},      {"NrEwidencyjny", "TEXT(30)"}, {"DtSprzedazy", "DATETIME"},
        {"DtFiskalizacji", "DATETIME"}};
    for (const auto& [k, typ] : kolumny)
        a.DodajKolumne("HistPrzegladow", QStringLiteral("hp") + QString::fromLatin1(k), typ);
    for (const auto& [k, typ] : kolumny)
        a.DodajKolumne("zlec_kasy", QStringLiteral("zl") + QString::fromLatin1(k), typ);

    const struct {
        const char* tabela;
        const char* p;
    } tabele[] = {{"HistPrzegladow", "hp"}, {"zlec_kasy", "zl"}};
    // The same three UPDATEs run for each table, with %1 standing for the table and %2 for the
    // prefix.
    for (const auto& t : tabele) {
        const QString tab = QString::fromLatin1(t.tabela);
        const QString p = QString::fromLatin1(t.p);
        // Copies the register's current numbers and dates in one row assignment, with DtSprzedazy
        // taken from kasy.DataSprzedazy; a row whose KasaID matches no register gets NULL in all
        // five columns.
        a.Wykonaj(QStringLiteral(
                      "UPDATE %1 SET (%2NrUnikatowy, %2NrSeryjny, %2NrEwidencyjny, %2DtSprzedazy, "
                      "%2DtFiskalizacji) = (SELECT kasy.NrUnikatowy, kasy.NrSeryjny, "
                      "kasy.NrEwidencyjny, kasy.DataSprzedazy, kasy.DataFiskalizacji FROM kasy "
                      "WHERE kasy.Id = %1.KasaID)")
                      .arg(tab, p));
        // The name joins Imie and Nazwisko with a space and no coalesce, so a missing technician
        // or a NULL part leaves the column NULL.
        a.Wykonaj(QStringLiteral("UPDATE %1 SET %2Reparant = (SELECT Reparanci.Imie || ' ' || "
                                 "Reparanci.Nazwisko FROM Reparanci WHERE Reparanci.ID = "
                                 "%1.ReparantID)")
                      .arg(tab, p));
        // Only rows whose technician holds a card for the register's manufacturer are written by
        // this statement; all other rows are left untouched.
        a.Wykonaj(QStringLiteral("UPDATE %1 SET %2RprLegitymacja = Legitymacje.NrLegitymacji "
                                 "FROM kasy JOIN Legitymacje ON kasy.ProducentID = "
                                 "Legitymacje.IDProducenta WHERE kasy.Id = %1.KasaID "
                                 "AND Legitymacje.IDOsoby = %1.ReparantID")
                      .arg(tab, p));
    }
    // Both views start in the form that reads the register's current numbers; step 34 drops them
    // and recreates them from the snapshots.
    a.Wykonaj(WidokPosnetHist(false));
    a.Wykonaj(WidokPosnetZlec(false));
}

// As in vPrzeglDTransferu, only regular inspections by technicians holding a card for the register
// type's manufacturer are listed; the columns carry prefixed aliases.
const char* const kElzab2Przegl =
    "CREATE VIEW vElzab2Przegl AS SELECT HistPrzegladow.DataWykonania AS hpDataWykonania, "
    "HistPrzegladow.tHistPrzeglStanKasy AS hpStanKasy, "
    "HistPrzegladow.tHistPrzeglRodzaj AS hpRodzaj, kasy.NrUnikatowy AS kNrUnikatowy, "
    "kasy.NrSeryjny AS kNrSeryjny, kasy.NrEwidencyjny AS kNrEwidencyjny, "
    "kasy.DataFiskalizacji AS kDataFiskalizacji, kasy.DataSprzedazy AS kDataSprzedazy, "
    "Reparanci.Imie AS srImie, Reparanci.Nazwisko AS srNazwisko, "
    "Reparanci.Imie || ' ' || Reparanci.Nazwisko AS srReparant, kasy_typ.Nazwa AS ktNazwa, "
    "Producent.Id AS prID, Legitymacje.NrLegitymacji AS lgNr, Legitymacje.ID AS lgID, "
    "Legitymacje.IDOsoby AS lgIDOsoby "
    "FROM HistPrzegladow LEFT JOIN kasy ON HistPrzegladow.KasaID = kasy.Id "
    "LEFT JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID "
    "LEFT JOIN Producent ON kasy_typ.ProducentID = Producent.Id "
    "LEFT JOIN Legitymacje ON Producent.Id = Legitymacje.IDProducenta "
    "LEFT JOIN Reparanci ON HistPrzegladow.ReparantID = Reparanci.ID "
    "WHERE HistPrzegladow.tHistPrzeglRodzaj = 0 AND Legitymacje.IDOsoby = Reparanci.ID";

// Taxpayer and place columns shared by the RZS views.
const char* const kAdresyRzs =
    "TFirmy.NazwaFirmy AS fNazwa, TFirmy.KodPocztowy AS fKodPocztowy, TFirmy.MIASTO AS fMiasto, "
    "TFirmy.Ulica AS fUlica, TFirmy.NrDomu AS fNrDomu, TFirmy.NrLokalu AS fNrLokalu, "
    "TFirmy.Nip AS fNip, Wojewodztwa.Wojewodztwo AS fWojew, TMInstal.Nazwa AS miNazwa, "
    "TMInstal.KodPocztowy AS miKodPocztowy, TMInstal.MIASTO AS miMiasto, "
    "TMInstal.Ulica AS miUlica, TMInstal.NrDomu AS miNrDomu, TMInstal.NrLokalu AS miNrLokalu";

// With zKluczem the view starts with kID; step 32 builds it without the key and step 33 with it.
QString WidokRzsFiskalizacja(bool zKluczem) {
    // kAdresyRzs follows a fixed part ending in ", " and has no trailing comma, so " FROM" follows
    // it directly; the WHERE keeps only registers whose IReparantID holds a card for the
    // register's manufacturer.
    return QStringLiteral("CREATE VIEW vRZSFiskalizacja AS SELECT ") +
           (zKluczem ? QStringLiteral("kasy.ID AS kID, ") : QString()) +
           QStringLiteral(
               "kasy.DataFiskalizacji AS kDtFiskalizacji, kasy.tKasyDataInstal AS kDtInstalacji, "
               "kasy.tKasyGodzInstal AS kCzInstalacji, Legitymacje.NrLegitymacji AS "
               "lgNrLegitymacji, kasy.NrUnikatowy AS kNrUnikatowy, kasy.NrSeryjny AS kNrSeryjny, "
               "kasy.ProducentID AS prID, kasy.NrEwidencyjny AS kNrEwidencyjny, ") +
           QString::fromLatin1(kAdresyRzs) +
           QStringLiteral(
               " FROM kasy LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id "
               "LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id "
               "LEFT JOIN Wojewodztwa ON TFirmy.WojewodztwoID = Wojewodztwa.ID "
               "LEFT JOIN Legitymacje ON kasy.ProducentID = Legitymacje.IDProducenta "
               "WHERE kasy.IReparantID = Legitymacje.IDOsoby");
}

QString WidokRzsPrzegl(bool zKluczem) {
    // There is no WHERE, so every inspection appears, with NULL register, taxpayer and place
    // columns when its register is missing; the hp snapshot columns read here exist only after
    // step 31.
    return QStringLiteral("CREATE VIEW vRZSPrzegl AS SELECT ") +
           (zKluczem ? QStringLiteral("HistPrzegladow.IDHistPrzegladow AS hpID, ") : QString()) +
           QStringLiteral(
               "HistPrzegladow.DataWykonania AS hpDtWykonania, HistPrzegladow.hpRprLegitymacja AS "
               "hpLegitymacja, HistPrzegladow.hpNrUnikatowy AS hpNrUnikatowy, "
               "HistPrzegladow.hpNrSeryjny AS hpNrSeryjny, kasy.ProducentID AS prID, "
               "HistPrzegladow.hpNrEwidencyjny AS hpNrEwidencyjny, ") +
           QString::fromLatin1(kAdresyRzs) +
           QStringLiteral(
               " FROM HistPrzegladow LEFT JOIN kasy ON HistPrzegladow.KasaID = kasy.Id "
               "LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id "
               "LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id "
               "LEFT JOIN Wojewodztwa ON TFirmy.WojewodztwoID = Wojewodztwa.ID");
}

// Orders of registers only: an order of a device carries the device's id in KasaID.
const char* const kRzsZlec =
    "CREATE VIEW vRZSZlec AS SELECT zlec_kasy.newID AS zlNewID, zlec_kasy.DataPrzZlec AS "
    "zlDtPrzyj, zlec_kasy.CzasPrzZlec AS zlCzPrzyj, zlec_kasy.DataRozPZlec AS zlDtRozp, "
    "zlec_kasy.CzasRozpZlec AS zlCzRozp, zlec_kasy.DatZakZlec AS zlDtZakon, "
    "zlec_kasy.CzasZakZlec AS zlCzZakon, zlec_kasy.tZlecParagStart AS zlParagStart, "
    "zlec_kasy.tZlecRapDobowyStart AS zlRapDobStart, zlec_kasy.tZlecZerRamStart AS "
    "zlZerRamStart, zlec_kasy.tZlecOgolnyStart AS zlOgolnyStart, zlec_kasy.tZlecParagEnd AS "
    "zlParagEnd, zlec_kasy.tZlecRapDobowyEnd AS zlRapDobowyEnd, zlec_kasy.tZlecZerRamEnd AS "
    "zlZerRamEnd, zlec_kasy.tZlecOgolnyEnd AS zlOgolnyEnd, zlec_kasy.tKSNrStrony AS zlNrStrony, "
    "zlec_kasy.tZlecStanPlomb AS zlStanPlomb, zlec_kasy.zlRprLegitymacja AS zlLegitymacja, "
    "zlec_kasy.zlNrUnikatowy AS zlNrUnikatowy, zlec_kasy.zlNrSeryjny AS zlNrSeryjny, "
    "zlec_kasy.zlNrEwidencyjny AS zlNrEwidencyjny, kasy.DataFiskalizacji AS kDtFiskalizacji, "
    "kasy.ProducentID AS prID, TFirmy.NazwaFirmy AS fNazwa, TFirmy.KodPocztowy AS fKodPocztowy, "
    "TFirmy.MIASTO AS fMiasto, TFirmy.Ulica AS fUlica, TFirmy.NrDomu AS fNrDomu, "
    "TFirmy.NrLokalu AS fNrLokalu, TFirmy.Nip AS fNip, Wojewodztwa.Wojewodztwo AS fWojew, "
    "TMInstal.Nazwa AS miNazwa, TMInstal.KodPocztowy AS miKodPocztowy, TMInstal.MIASTO AS "
    "miMiasto, TMInstal.Ulica AS miUlica, TMInstal.NrDomu AS miNrDomu, TMInstal.NrLokalu AS "
    "miNrLokalu, zlec_kasy.Opis AS zlOpis, zlec_kasy.Diagnoza AS zlDiagnoza, "
    "zlec_kasy.tLiczParag AS zlLiczParag, zlec_kasy.tLiczRaport AS zlLiczRaport "
    "FROM zlec_kasy LEFT JOIN kasy ON zlec_kasy.KasaID = kasy.Id "
    "LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id "
    "LEFT JOIN TFirmy ON zlec_kasy.PodatnikID = TFirmy.Id "
    "LEFT JOIN Wojewodztwa ON TFirmy.WojewodztwoID = Wojewodztwa.ID "
    "WHERE zlec_kasy.Status < 2";

void Krok32(A& a) {
    a.Polacz();
    a.Wykonaj(kElzab2Przegl);
    a.Wykonaj(WidokRzsFiskalizacja(false));
    a.Wykonaj(WidokRzsPrzegl(false));
    // vRZSZlec reads columns added in steps 22, 23, 30 and 31, such as tZlecParagStart,
    // tKSNrStrony, tLiczParag and zlNrSeryjny; its taxpayer comes from the order's own PodatnikID,
    // not the register's, and only orders with Status below 2 are listed.
    a.Wykonaj(kRzsZlec);
}

void Krok33(A& a) {
    a.Polacz();
    // Each view is dropped before it is recreated with its key column, because CREATE VIEW fails
    // when the name already exists.
    a.Wykonaj("DROP VIEW vRZSFiskalizacja");
    a.Wykonaj(WidokRzsFiskalizacja(true));
    a.Wykonaj("DROP VIEW vRZSPrzegl");
    a.Wykonaj(WidokRzsPrzegl(true));
}

QString PytanieOPoczte(const QString& dane) {
    // The data name is inserted between two spaces in the question, for example "FIRMY" for the
    // company records.
    return QStringLiteral("Jeżeli pole \"Poczta\" w danych  ") + dane +
           QStringLiteral(
               "  jest puste \r\nProgram może automatycznie skopiować tam dane z pola "
               "Miasto.\r\n\r\nCzy chcesz to zrobić?");
}

void Krok34(A& a) {
    a.Polacz();
    a.ZmienKolumne("tMInstal", "Poczta", "TEXT(50)");
    // Each question is asked separately, and a yes copies Miasto only into Poczta values that are
    // NULL or empty.
    if (PytanieTakNie(PytanieOPoczte(QStringLiteral("FIRMY")), kPytanie) == mrYes)
        a.Wykonaj("UPDATE TFirmy SET Poczta = Miasto WHERE (Poczta IS NULL) OR (Poczta = '')");
    if (PytanieTakNie(PytanieOPoczte(QStringLiteral("MIEJSCA INSTALACJI KASY")), kPytanie) == mrYes)
        a.Wykonaj("UPDATE TMInstal SET Poczta = Miasto WHERE (Poczta IS NULL) OR (Poczta = '')");
    // Both views built in step 31 are dropped and recreated in their snapshot form, so register
    // numbers now come from the inspection or order row itself.
    a.Wykonaj("DROP VIEW vPosnetHist");
    a.Wykonaj(WidokPosnetHist(true));
    a.Wykonaj("DROP VIEW vPosnetZlec");
    a.Wykonaj(WidokPosnetZlec(true));
}

}  // namespace

// Steps 23 to 34 are stored under their numbers, each assignment replacing any step already stored
// under that key.
void DodajKroki23do34(std::map<int, TdmAktualizacje::Krok>& kroki) {
    kroki[23] = Krok23;
    kroki[24] = Krok24;
    kroki[25] = Krok25;
    kroki[26] = Krok26;
    kroki[27] = Krok27;
    kroki[28] = Krok28;
    kroki[29] = Krok29;
    kroki[30] = Krok30;
    kroki[31] = Krok31;
    kroki[32] = Krok32;
    kroki[33] = Krok33;
    kroki[34] = Krok34;
}

}  // namespace rpr
