/*
 * Tests the register rules: the warranty end taken from the sale date, the required data checked
 * in a fixed order, unique-number collisions and type prefixes, clearing of installation fields,
 * saving a register with optional rewriting of its numbers in history tables, the taxpayer's
 * representative, the next inspection date, and the wizard's unique-number page. RegulyKasyTest
 * puts the main module's register dataset in edit through kasa() and reads its fields through
 * pole(), so both reach the same record. ZapisKasyTest rewrites the same numbers into every
 * history table before each case and reads them back as one string. Cases clear the recorded
 * windows (ui.wyczysc) and queue answers in ui.odpowiedzi before they call code that may ask.
 */
#include <gtest/gtest.h>

#include <optional>

#include "BazaModulu.h"
#include "KasaDataFixture.h"
#include "core/FunkcjeBazy.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/RegulyKasy.h"
#include "core/moduly/TdmKasaData.h"

using namespace rpr;
using rpr::test::ModulBazyTest;

namespace {

// Turns a calendar date into the serial day number the date fields hold, so expected values
// compare exactly as doubles.
double dzien(int r, int m, int d) {
    return db::DoSerialu(QDate(r, m, d));
}

// Adds register helpers to the fixture's module (modul) and data (kd).
class RegulyKasyTest : public rpr::test::KasaDataFixture {
protected:
    // The register in edit on the main module's registers (table names).
    db::DataSet& kasa(qint64 id) {
        // The main module's register dataset is opened only when needed, so tests may call kasa()
        // before or after other code opens it.
        db::DataSet& k = *modul->ADSKasy;
        if (!k.active()) k.open();
        // EXPECT rather than ASSERT: a missing id is reported, but the dataset is still put in
        // edit on whatever record is current.
        EXPECT_TRUE(k.locate(QStringLiteral("Id"), id));
        k.edit();
        return k;
    }
    // Reads from the same ADSKasy that kasa() leaves in edit, so values set here land on the
    // record in edit.
    db::Field& pole(const char* n) { return modul->ADSKasy->fieldByName(QString::fromLatin1(n)); }
};

// Checks KoniecGwarancji directly, then through UzupelnijGwarancje, which writes the end date into
// the record.
TEST_F(RegulyKasyTest, KoniecGwarancjiRokPoSprzedazy) {
    // A sale on 2028-02-29 ends on 2029-02-28 because 2029 has no 29 February; an ordinary date
    // moves one year; 0 (no sale date) gives 0.
    const struct {
        double sprzedaz, koniec;
    } przypadki[] = {{dzien(2028, 2, 29), dzien(2029, 2, 28)},
                     {dzien(2026, 3, 16), dzien(2027, 3, 16)},
                     {0, 0}};
    // The sale serial is streamed so a failing row can be told apart.
    for (const auto& p : przypadki) EXPECT_EQ(KoniecGwarancji(p.sprzedaz), p.koniec) << p.sprzedaz;

    db::DataSet& k = kasa(1);
    pole("DataSprzedazy").setAsFloat(dzien(2028, 2, 29));
    // DataKoncaGw is filled from DataSprzedazy when no end date is set yet.
    UzupelnijGwarancje(k, QString());
    EXPECT_EQ(pole("DataKoncaGw").asFloat(), dzien(2029, 2, 28));
    pole("DataKoncaGw").setAsFloat(dzien(2030, 1, 1));  // a set warranty end stays
    UzupelnijGwarancje(k, QString());
    EXPECT_EQ(pole("DataKoncaGw").asFloat(), dzien(2030, 1, 1));
}

// BrakujaceDaneKasy reports only the first missing item, in the order model, unique number, serial
// number.
TEST_F(RegulyKasyTest, WymaganeDaneWKolejnosci) {
    const struct {
        bool model;
        const char* nrUn;
        const char* nrSer;
        BrakDanychKasy brak;
        const char* komunikat;
    } przypadki[] = {{false, "", "", BrakDanychKasy::Model, "Brak modelu kasy"},
                     {true, " ", "", BrakDanychKasy::NrUnikatowy, "Brak numeru unikatowego"},
                     {true, "ABC", "", BrakDanychKasy::NrSeryjny, "Brak numeru seryjnego"},
                     {true, "ABC", "S", BrakDanychKasy::Nic, ""}};
    db::DataSet& k = kasa(1);
    // Each case sets all three fields on the same record, so no value carries over from the case
    // before.
    for (const auto& p : przypadki) {
        if (p.model)
            pole("RodzajKasyID").setAsInteger(1);
        else
            pole("RodzajKasyID").clear();
        pole("NrUnikatowy").setAsString(QString::fromUtf8(p.nrUn));
        pole("NrSeryjny").setAsString(QString::fromUtf8(p.nrSer));
        const BrakDanychKasy b = BrakujaceDaneKasy(k, QString());
        EXPECT_EQ(b, p.brak) << p.komunikat;
        // KomunikatBrakuKasy gives the message for each result, and an empty text for Nic.
        EXPECT_EQ(KomunikatBrakuKasy(b), QString::fromUtf8(p.komunikat));
    }
}

// NrUnikatowyZajety(number, number as opened) is true only when another register holds the number.
TEST_F(RegulyKasyTest, NumerUnikatowyZajetyIPrefiks) {
    const struct {
        const char* nr;
        const char* zapamietany;
        bool zajety;
    } przypadki[] = {{"ABA11111111", "BCA12345678", true},
                     {"BCA12345678", "BCA12345678", false},  // the number as opened
                     {" ABA11111111 ", "", true},
                     {"NOWY0000001", "BCA12345678", false},
                     {"", "BCA12345678", false}};
    for (const auto& p : przypadki)
        EXPECT_EQ(NrUnikatowyZajety(QString::fromUtf8(p.nr), QString::fromUtf8(p.zapamietany)),
                  p.zajety)
            << p.nr;

    // Gives register type 1 a prefix so the prefix lookup has something to return.
    con().execute(QStringLiteral("UPDATE kasy_typ SET Prefix = 'BCA' WHERE ID = 1"));
    // The prefix is offered only while the current number is empty and the type id is not 0; an
    // existing number (X) or type 0 gives an empty text.
    EXPECT_EQ(PrefiksDlaNrUnikatowego(QString(), 1), QStringLiteral("BCA"));
    EXPECT_EQ(PrefiksDlaNrUnikatowego(QStringLiteral("X"), 1), QString());
    EXPECT_EQ(PrefiksDlaNrUnikatowego(QString(), 0), QString());
}

// CzyscInstalacjeRekordu nulls the eight installation fields, including DataFiskalizacji and
// IReparantID, and leaves DataSprzedazy.
TEST_F(RegulyKasyTest, UsuniecieInstalacjiZerujeOsiemPol) {
    con().execute(QStringLiteral(
        "UPDATE kasy SET tKasyDataInstal = 46000, tKasyGodzInstal = 0.5, tKasyStanLicznInst = 7, "
        "kSposobUzytkowania = 'sklep', kPotwCalosciPlomb = 'tak', kWlascicielKasy = 'Jan', "
        "DataFiskalizacji = 46000, DataSprzedazy = 45000 WHERE Id = 1"));
    db::DataSet& k = kasa(1);
    CzyscInstalacjeRekordu(k);
    // The record is posted because the check below reads the table through SQL, not the dataset.
    k.post();
    // A count of 1 means the row exists and every condition holds at once, with the sale date
    // still 45000.
    EXPECT_EQ(wartosc(QStringLiteral(
                          "SELECT count(*) FROM kasy WHERE Id = 1 AND tKasyDataInstal IS NULL AND "
                          "tKasyGodzInstal IS NULL AND tKasyStanLicznInst IS NULL AND "
                          "kSposobUzytkowania IS NULL AND kPotwCalosciPlomb IS NULL AND "
                          "kWlascicielKasy IS NULL AND IReparantID IS NULL AND "
                          "DataFiskalizacji IS NULL AND DataSprzedazy = 45000"))
                  .toInt(),
              1);
}

// Register-save tests that start each case from one known set of numbers: S-1 / BCA12345678.
class ZapisKasyTest : public RegulyKasyTest {
protected:
    void SetUp() override {
        RegulyKasyTest::SetUp();
        // odNowa runs here and again inside looped tests, so every case starts from the same
        // history rows.
        odNowa();
    }
    // The register and its history rows holding S-1 / BCA12345678.
    void odNowa() {
        // Drops an edit left by an earlier case so the requery below shows the rows the script
        // writes.
        if (modul->ADSKasy->editing()) modul->ADSKasy->cancel();
        // Writes the same serial and unique numbers into the register, its inspection history,
        // installation history, module swap row 2 and every order row.
        con().executeScript(QStringLiteral(
            "UPDATE kasy SET NrSeryjny = 'S-1', NrUnikatowy = 'BCA12345678' WHERE Id = 1;"
            "UPDATE HistPrzegladow SET hpNrSeryjny = 'S-1', hpNrUnikatowy = 'BCA12345678';"
            "INSERT OR REPLACE INTO hin_HistInst (ID, hinKasaID, hinNrSeryjny, hinNrUnikatowy) "
            "VALUES (1, 1, 'S-1', 'BCA12345678');"
            "INSERT OR REPLACE INTO WymModulow (id, KasaID, StaryNrUn, NowyNrUn) VALUES (2, 1, "
            "'X', 'BCA12345678');"
            "UPDATE zlec_kasy SET zlNrSeryjny = 'S-1', zlNrUnikatowy = 'BCA12345678';"));
        // A dataset not yet open gets the new rows when it opens, so only an open one is
        // requeried.
        if (modul->ADSKasy->active()) modul->ADSKasy->requery();
    }
    // Builds "inspections;installation;swap's new unique number;orders", each part serial/unique,
    // multi-row tables joined by commas and orders sorted by Id, so one string comparison covers
    // every table.
    QString historia() {
        return wartosc(QStringLiteral(
                           "SELECT (SELECT group_concat(hpNrSeryjny || '/' || hpNrUnikatowy) FROM "
                           "HistPrzegladow) || ';' || (SELECT hinNrSeryjny || '/' || "
                           "hinNrUnikatowy FROM hin_HistInst) || ';' || (SELECT NowyNrUn FROM "
                           "WymModulow WHERE id = 2) || ';' || (SELECT group_concat(zlNrSeryjny "
                           "|| '/' || zlNrUnikatowy) FROM (SELECT * FROM zlec_kasy ORDER BY Id))"))
            .toString();
    }
};

// ZapiszKaseZHistoria asks one question per changed number, serial first, and each yes copies that
// number into the history tables.
TEST_F(ZapisKasyTest, PytaniaOHistorieTakNie) {
    const struct {
        int seryjny, unikatowy;
        const char* historia;
    } przypadki[] = {
        {mrYes, mrYes, "S-9/BCA00000009;S-9/BCA00000009;BCA00000009;S-9/BCA00000009,S-9/BCA00000009,S-1/BCA12345678"},
        {mrNo, mrYes, "S-1/BCA00000009;S-1/BCA00000009;BCA00000009;S-1/BCA00000009,S-1/BCA00000009,S-1/BCA12345678"},
        {mrYes, mrNo, "S-9/BCA12345678;S-9/BCA12345678;BCA12345678;S-9/BCA12345678,S-9/BCA12345678,S-1/BCA12345678"},
        {mrNo, mrNo, "S-1/BCA12345678;S-1/BCA12345678;BCA12345678;S-1/BCA12345678,S-1/BCA12345678,S-1/BCA12345678"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.historia);
        odNowa();
        db::DataSet& k = kasa(1);
        pole("NrSeryjny").setAsString(QStringLiteral("S-9"));
        pole("NrUnikatowy").setAsString(QStringLiteral("BCA00000009"));
        ui.wyczysc();
        // Answers are taken in order, so the first goes to the serial-number question and the
        // second to the unique-number one.
        ui.odpowiedzi = {p.seryjny, p.unikatowy};
        // The last two arguments are the numbers as the record was opened, against which the
        // changes are judged.
        ZapiszKaseZHistoria(*kd, k, QStringLiteral("S-1"), QStringLiteral("BCA12345678"));
        ASSERT_EQ(ui.okna().size(), 2u);
        EXPECT_EQ(ui.okna()[0].tekst,
                  QStringLiteral("Zmienił się nr seryjny kasy.\r\nCzy zaktualizować go również w "
                                 "danych historycznych?"));
        EXPECT_EQ(ui.okna()[1].tytul, QStringLiteral("Pytanie"));
        EXPECT_EQ(historia(), QString::fromUtf8(p.historia));
        // The register row itself holds the new serial whatever the answers were.
        EXPECT_EQ(wartosc(QStringLiteral("SELECT NrSeryjny FROM kasy WHERE Id = 1")).toString(),
                  QStringLiteral("S-9"));
    }
}

// A serial number that was empty when opened, with an unchanged unique number, is saved without
// any question.
TEST_F(ZapisKasyTest, NumerZPustegoNiczegoNiePyta) {
    db::DataSet& k = kasa(1);
    pole("NrSeryjny").setAsString(QStringLiteral("S-9"));
    ZapiszKaseZHistoria(*kd, k, QString(), QStringLiteral("BCA12345678"));
    EXPECT_TRUE(ui.okna().empty());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT NrSeryjny FROM kasy WHERE Id = 1")).toString(),
              QStringLiteral("S-9"));
}

// A save that throws leaves every history table unchanged and the record still in edit with the
// typed values.
TEST_F(ZapisKasyTest, NieudanyZapisNieZmieniaHistorii) {
    const QString przed = historia();
    db::DataSet& k = kasa(1);
    pole("NrSeryjny").setAsString(QStringLiteral("S-9"));
    pole("NrUnikatowy").setAsString(QStringLiteral("ABA11111111"));  // register 2's number
    // Both answers are yes, so nothing but the failing save keeps the history from being
    // rewritten.
    ui.odpowiedzi = {mrYes, mrYes};
    EXPECT_THROW(ZapiszKaseZHistoria(*kd, k, QStringLiteral("S-1"), QStringLiteral("BCA12345678")),
                 Wyjatek);
    EXPECT_EQ(historia(), przed);
    EXPECT_TRUE(k.editing());
    EXPECT_EQ(pole("NrSeryjny").asString(), QStringLiteral("S-9"));
}

// Only the inspection with the latest DataWykonania (row 1, 46100) takes the register's last and
// next dates, notice mode and period; row 5 keeps its nulls.
TEST_F(ZapisKasyTest, PrzepisanyTylkoNajnowszyPrzeglad) {
    // The later inspection has the smaller key.
    con().executeScript(QStringLiteral(
        "UPDATE HistPrzegladow SET DataWykonania = 46100 WHERE IDHistPrzegladow = 1;"
        "INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, DataWykonania) VALUES (5, 1, 45000);"
        "UPDATE kasy SET DataOstPrzegladu = 46200, DataNastPrzegladu = 46900, TrybZawiadOPrzID = 2, "
        "CoIlePrzeglad = 12 WHERE Id = 1;"));
    // Neither number changes, so no question is asked, yet the save still rewrites the latest
    // inspection.
    ZapiszKaseZHistoria(*kd, kasa(1), QStringLiteral("S-1"), QStringLiteral("BCA12345678"));
    // The expected next date is read from the register row after the save, so the check holds
    // whatever date the save stored there.
    EXPECT_EQ(wartosc(QStringLiteral("SELECT group_concat(IDHistPrzegladow || ':' || "
                                     "DataWykonania || ':' || coalesce(DataNastepnego, '-') || ':' "
                                     "|| coalesce(TrybWykonaniaID, '-') || ':' || "
                                     "coalesce(NaIleMiesiecy, '-')) FROM (SELECT * FROM "
                                     "HistPrzegladow ORDER BY 1)"))
                  .toString(),
              QStringLiteral("1:46200:%1:2:12,5:45000:-:-:-")
                  .arg(wartosc(QStringLiteral("SELECT DataNastPrzegladu FROM kasy WHERE Id = 1"))
                           .toString()));
    // A register without inspections is left alone.
    EXPECT_FALSE(PrzepiszNajnowszyPrzeglad(2, kasa(2), QString()));
}

// PrzedstawicielPoPokazaniu decides the representative text when the installation frame is shown,
// from its stored text, whether that text came from the taxpayer, and the taxpayer's current
// representative.
TEST_F(RegulyKasyTest, PrzedstawicielWlascicielaKasy) {
    // The installation frame in the wizard (empty text), a new installation or a correction (the
    // stored text), each after the frame filled it from a taxpayer (zPodatnika).
    const struct {
        const char* tekst;
        bool zPodatnika;
        const char* podatnika;
        const char* wynik;
    } przypadki[] = {
        {"", false, "Jan Żak", "Jan Żak"},           // wizard, taxpayer with one
        {"", false, "", ""},                         // wizard, taxpayer without
        {"Anna Kot", false, "Jan Żak", "Anna Kot"},  // stored or typed text kept
        {"Anna Kot", false, "", "Anna Kot"},
        {"Jan Żak", true, "Ewa Lis", "Ewa Lis"},  // filled by the frame: follows the taxpayer
        {"Jan Żak", true, "", "Jan Żak"},         // never emptied
    };
    // Rules traced by the table: an empty text takes the taxpayer's, a typed text stays, a text
    // filled from a taxpayer follows the new taxpayer but is never replaced by an empty one.
    for (const auto& p : przypadki) {
        const Przedstawiciel w = PrzedstawicielPoPokazaniu(
            {QString::fromUtf8(p.tekst), p.zPodatnika}, QString::fromUtf8(p.podatnika));
        EXPECT_EQ(w.tekst, QString::fromUtf8(p.wynik)) << p.tekst << " / " << p.podatnika;
    }

    // The apostrophe must come back unchanged both through PrzedstawicielPodatnika and straight
    // from TFirmy.fWlasciciel.
    UstawPrzedstawicielaPodatnika(2, QStringLiteral("Jan O'Brien"));
    EXPECT_EQ(PrzedstawicielPodatnika(2), QStringLiteral("Jan O'Brien"));
    EXPECT_EQ(wartosc(QStringLiteral("SELECT fWlasciciel FROM TFirmy WHERE Id = 2")).toString(),
              QStringLiteral("Jan O'Brien"));
    // Taxpayer 1 has no representative, so the text is empty.
    EXPECT_EQ(PrzedstawicielPodatnika(1), QString());
}

// NastepnyPrzegladPoZmianie(last, months, stored) adds whole calendar months to the last date and
// asks only when a stored date differs from the result.
TEST_F(RegulyKasyTest, NastepnyPrzegladZOstatniegoIOkresu) {
    const double ost = dzien(2026, 1, 31);
    const struct {
        double ostatni, okres, zapisany;
        std::optional<int> odpowiedz;
        double wynik;
    } przypadki[] = {
        {ost, 1, 0, std::nullopt, dzien(2026, 2, 28)},
        {ost, 12.4, dzien(2027, 1, 31), std::nullopt, dzien(2027, 1, 31)},
        {ost, 12, dzien(2027, 5, 1), mrYes, dzien(2027, 1, 31)},
        {ost, 12, dzien(2027, 5, 1), mrNo, dzien(2027, 5, 1)},
        {0, 12, dzien(2027, 5, 1), std::nullopt, dzien(2027, 5, 1)},
    };
    for (const auto& p : przypadki) {
        ui.wyczysc();
        // An answer is queued only when a question is expected, and the window count below checks
        // that exactly one was asked.
        if (p.odpowiedz) ui.odpowiedzi = {*p.odpowiedz};
        EXPECT_EQ(NastepnyPrzegladPoZmianie(p.ostatni, p.okres, p.zapisany), p.wynik) << p.okres;
        EXPECT_EQ(ui.okna().size(), p.odpowiedz ? 1u : 0u);
    }
}

}  // namespace

namespace {

// NrUnikatowyKreatora guards the wizard's unique-number page: opuszczono returns true when the
// number is taken, bCanExit says whether the page may be left, and a number once accepted is not
// checked again.
TEST_F(RegulyKasyTest, KreatorNumerUnikatowyTrzymaStrone) {
    NrUnikatowyKreatora nr;
    // The page is shown before any leave attempt, here with no number.
    nr.pokazano(QString());
    const struct {
        const char* nr;
        bool zajety;
        bool mozna;
    } kroki[] = {
        {"NOWY0000001", false, true},  // accepted
        {"ABA11111111", true, false},  // register 2's: the page is kept
        {"ABA11111111", true, false},  // still not changed
        {"NOWY0000001", false, true},  // back to the accepted one: not tested again
        {"NOWY0000002", false, true},
    };
    for (const auto& k : kroki) {
        EXPECT_EQ(nr.opuszczono(QString::fromLatin1(k.nr)), k.zajety) << k.nr;
        EXPECT_EQ(nr.bCanExit(), k.mozna) << k.nr;
    }
    // sTymczNrUnikat keeps the last accepted number.
    EXPECT_EQ(nr.sTymczNrUnikat(), QStringLiteral("NOWY0000002"));
    // The accepted number is not tested even when a register holds it now.
    con().execute(QStringLiteral("UPDATE kasy SET NrUnikatowy = 'NOWY0000002' WHERE Id = 3"));
    // Register 3 now holds the accepted number, yet leaving the page with it is still not refused.
    EXPECT_FALSE(nr.opuszczono(QStringLiteral("NOWY0000002")));
}

// ZapiszNowaKase returns 0 when no new register is in insert and the new id otherwise; the
// register is stored with version 0.
TEST_F(RegulyKasyTest, KreatorZapisujeNowaKaseZWersja0) {
    db::DataSet& k = *kd->fqKasy;
    k.open();
    EXPECT_EQ(ZapiszNowaKase(*kd), 0);  // nothing inserted
    k.insert();
    k.fieldByName(QStringLiteral("kNrUnikatowy")).setAsString(QStringLiteral("NOWY0000001"));
    k.fieldByName(QStringLiteral("kNrSeryjny")).setAsString(QStringLiteral("S-N"));
    k.fieldByName(QStringLiteral("kRodzajKasyID")).setAsInteger(1);
    k.fieldByName(QStringLiteral("kDataInstal")).setAsFloat(46100);
    // Copies the installation date into the fiscalization date, which the read-back shows as
    // 46100.
    KopiujDateInstalacji(k);
    const qint64 id = ZapiszNowaKase(*kd);
    // The fixture's registers use ids up to 3, so a new row must get a larger id.
    ASSERT_GT(id, 3);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT kWersja || '/' || DataFiskalizacji FROM kasy WHERE "
                                     "Id = %1")
                          .arg(id))
                  .toString(),
              QStringLiteral("0/46100"));
}

}  // namespace
