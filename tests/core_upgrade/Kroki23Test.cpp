/*
 * Tests upgrade steps 24 to 34 and the whole run to version 35 on a database built from the
 * version-1 fixture. SetUp closes the shared TdmAktualizacje's connection before deleting the
 * file, so tests that loop can call it again for a new database. krok() runs one step with a
 * ScriptedUi fed the given answers, stores the question texts in pytania and expects every answer
 * to be used. DoWersji brings the database to a version before single steps or their results are
 * checked through w() and con().
 */
#include <gtest/gtest.h>

#include <QFile>

#include "BazaTestowa.h"
#include "core/Szyfr.h"
#include "core/UiServices.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {

class Kroki23 : public ::testing::Test {
protected:
    void SetUp() override {
        plik = env.sciezka(QStringLiteral("reparant.mdb"));
        // Closing first lets QFile::remove delete the file when SetUp runs a second time inside a
        // loop.
        a.Con().close();
        QFile::remove(plik);
        UtworzBazeV1(plik, true);
        Otworz(a, plik);
    }
    db::Connection& con() { return a.Con(); }
    QVariant w(const QString& sql) { return con().scalar(sql); }
    // Runs one step answering its questions.
    void krok(int n, std::deque<int> odpowiedzi) {
        ScriptedUi ui;
        ui.odpowiedzi = std::move(odpowiedzi);
        a.WykonajKrok(n);
        pytania = ui.teksty();
        // Every scripted answer must be consumed, so a step that asks fewer questions than given
        // fails here.
        EXPECT_TRUE(ui.odpowiedzi.empty());
    }

    TestEnv env;
    QString plik;
    TdmAktualizacje a;
    QStringList pytania;
};

}  // namespace

// Every statement of steps 1 to 34 works on SQLite: none is skipped on a fresh database.
TEST_F(Kroki23, OdWersjiPierwszejDo35BezPominietychPolecen) {
    // The whole chain from version 1; pominiete lists any statement the steps skipped, printed if
    // not empty.
    DoWersji(a, 35);
    EXPECT_EQ(w(QStringLiteral("SELECT Wersja FROM Wersje")).toInt(), 35);
    EXPECT_TRUE(a.pominiete().isEmpty()) << a.pominiete().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(w(QStringLiteral("SELECT count(*) FROM tBranza")).toInt(), 18);
    EXPECT_EQ(w(QStringLiteral("SELECT tBranzaNazwa FROM tBranza ORDER BY tBranzaID DESC LIMIT 1")),
              QStringLiteral("ZAKŁADY POGRZEBOWE"));
    // Each view must run, not just exist.
    for (const char* v :
         {"vZlecDTran_bez_leg", "vZlecDTransferu", "vPrzeglDTransferu", "vElzab2Przegl", "vRZSZlec",
          "vRZSFiskalizacja", "vRZSPrzegl", "vPosnetHist", "vPosnetZlec"})
        EXPECT_NO_THROW(con().rows(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(v))))
            << v;
    EXPECT_EQ(con().columnNames(QStringLiteral("vRZSFiskalizacja")).value(0),
              QStringLiteral("kID"));
    EXPECT_EQ(con().columnNames(QStringLiteral("vRZSPrzegl")).value(0), QStringLiteral("hpID"));
    EXPECT_EQ(w(QStringLiteral("SELECT APIURLDatecs FROM TSerwisy")).toString(),
              QStringLiteral("https://partner.datecs.pl/api.php"));
    // The orders of the fixture keep their register's numbers of the time.
    EXPECT_EQ(
        w(QStringLiteral("SELECT zlNrUnikatowy || '/' || zlReparant FROM zlec_kasy WHERE Id = 15")),
        QStringLiteral("ABC12345678/Jan Kowalski"));
}

// The export format of a manufacturer follows its code, in any letter case.
TEST_F(Kroki23, FormatEksportuWedlugKoduProducenta) {
    DoWersji(a, 23);
    const std::pair<const char*, int> przypadki[] = {
        {"Novitus", 1}, {"NOVITUS-2", 1}, {"innova", 2}, {"Posnet", 3}, {"elzab", 5},
        {"DATECS", 4},  {"e-Edata", 4},   {"Torell", 4}, {"Inny", 0},   {"", 0}};
    // Producers 100 to 109 get the ten codes at version 23, before the steps that set
    // SzablEksportuID run on the way to 31; they are read back in the same order.
    int id = 100;
    for (const auto& [kod, format] : przypadki)
        con().execute(QStringLiteral("INSERT INTO Producent (Id, KodProducenta) VALUES (?, ?)"),
                      QVariantList{id++, QString::fromUtf8(kod)});
    DoWersji(a, 31);
    id = 100;
    for (const auto& [kod, format] : przypadki)
        EXPECT_EQ(con()
                      .scalar(QStringLiteral("SELECT SzablEksportuID FROM Producent WHERE Id = :i"),
                              {{QStringLiteral("i"), id++}})
                      .toInt(),
                  format)
            << kod;
    // A minimum of 1 means no producer, fixture rows included, is left with a non-null GlSerwisKas
    // below 1.
    EXPECT_EQ(w(QStringLiteral("SELECT min(GlSerwisKas) FROM Producent")).toInt(), 1);
}

// The installation date may be taken from the date of sale.
TEST_F(Kroki23, Krok24DataInstalacji) {
    // SetUp runs again for each answer so both rounds start fresh; DataSprzedazy 40000 is copied
    // into tKasyDataInstal only on Yes, otherwise it stays Null.
    for (int odpowiedz : {mrYes, mrNo}) {
        SetUp();
        DoWersji(a, 24);
        con().execute(QStringLiteral("UPDATE kasy SET DataSprzedazy = 40000 WHERE Id = 1"));
        krok(24, {odpowiedz});
        ASSERT_EQ(pytania.size(), 1);
        EXPECT_TRUE(pytania[0].startsWith(QStringLiteral("Dodano pole DATA INSTALACJI KASY.")));
        EXPECT_EQ(w(QStringLiteral("SELECT tKasyDataInstal FROM kasy WHERE Id = 1")),
                  odpowiedz == mrYes ? QVariant(40000) : QVariant());
    }
}

// An order whose technician was 0 has none after step 27.
TEST_F(Kroki23, Krok27ZeroweReparantyZlecen) {
    DoWersji(a, 27);
    // Every order gets technician 0 first; order 15 of the fixture is the one checked.
    con().execute(QStringLiteral("UPDATE zlec_kasy SET ReparantID = 0"));
    krok(27, {});
    EXPECT_TRUE(w(QStringLiteral("SELECT ReparantID FROM zlec_kasy WHERE Id = 15")).isNull());
}

// The company's Datecs credentials reach every manufacturer of format 4 as values, quotes
// included; the key and the password through the cipher.
TEST_F(Kroki23, Krok30DaneApiDatecs) {
    DoWersji(a, 30);
    // Doubled quotes in the SQL literals store single quotes, so klucz''1 is stored as klucz'1;
    // the checks show they survive the copy.
    con().execute(QStringLiteral(
        "UPDATE TSerwisy SET APIHashDatecs = 'klucz''1', APIUserDatecs = 'jan', APIPassDatecs = "
        "'ha''sło', APIURLDatecs = 'https://api.example/api.php', tSerwisPartnerID = 'P''1'"));
    con().execute(QStringLiteral(
        "INSERT INTO Producent (Id, KodProducenta, SzablEksportuID) VALUES (10, 'DATECS', 4), "
        "(11, 'TORELL', 0), (12, 'NOVITUS', 1)"));
    krok(30, {});
    const auto d = con().rows(QStringLiteral(
        "SELECT Id, RZSAPIKey, RZSAPIUser, RZSAPIPass, RZSAPIUrl, PartnerID FROM Producent "
        "WHERE Id >= 10 ORDER BY Id"));
    ASSERT_EQ(d.size(), 3u);
    // Key and password are stored ciphered: decrypting gives the original and the stored text
    // differs from it, while user and URL stay plain.
    EXPECT_EQ(Odszyfruj(d[0][1].toString()), QStringLiteral("klucz'1"));
    EXPECT_NE(d[0][1].toString(), QStringLiteral("klucz'1"));
    EXPECT_EQ(d[0][2].toString(), QStringLiteral("jan"));
    EXPECT_EQ(Odszyfruj(d[0][3].toString()), QStringLiteral("ha'sło"));
    EXPECT_EQ(d[0][4].toString(), QStringLiteral("https://api.example/api.php"));
    // Torell gets format 4 after the copy.
    EXPECT_TRUE(d[1][2].isNull());
    EXPECT_EQ(w(QStringLiteral("SELECT SzablEksportuID FROM Producent WHERE Id = 11")).toInt(), 4);
    // PartnerID reaches the Novitus producer of format 1 too, while its user column stays Null.
    EXPECT_EQ(d[2][5].toString(), QStringLiteral("P'1"));
    EXPECT_TRUE(d[2][2].isNull());
}

// Inspections and orders keep the register's and technician's data of their time.
TEST_F(Kroki23, Krok31Migawki) {
    DoWersji(a, 31);
    // Person 1 holds card NOV-1 for producer 1. Register 1 gets serial, register number and sale
    // date. Inspection 3 points to register 99, which does not exist.
    con().executeScript(QStringLiteral(
        "INSERT INTO Legitymacje (IDOsoby, IDProducenta, NrLegitymacji) VALUES (1, 1, 'NOV-1');"
        "UPDATE kasy SET NrSeryjny = 'S1', NrEwidencyjny = 'E1', DataSprzedazy = 39000 WHERE Id = "
        "1;"
        "INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, ReparantID) VALUES (1, 1, 2), (2, "
        "1, 1), (3, 99, 1);"));
    krok(31, {});
    // coalesce shows Nulls as '-', since || with Null would null the whole row. Inspection 1
    // (technician 2) gets register data but no card, and inspection 2 (technician 1) also gets
    // card NOV-1. Inspection 3 keeps only the technician's name, since its register is missing.
    EXPECT_EQ(
        w(QStringLiteral("SELECT group_concat(coalesce(hpNrUnikatowy, '-') || '|' || "
                         "coalesce(hpNrSeryjny, '-') || '|' || coalesce(hpDtSprzedazy, '-') || "
                         "'|' || hpReparant || '|' || coalesce(hpRprLegitymacja, '-'), ';') "
                         "FROM (SELECT * FROM HistPrzegladow ORDER BY IDHistPrzegladow)"))
            .toString(),
        QStringLiteral("ABC12345678|S1|39000|Anna Nowak|-;ABC12345678|S1|39000|Jan "
                       "Kowalski|NOV-1;-|-|-|Jan Kowalski|-"));
    // Order 15 takes E1 from the updated register, its date 40000 and technician 1's card NOV-1.
    EXPECT_EQ(w(QStringLiteral("SELECT zlNrUnikatowy || '|' || zlNrEwidencyjny || '|' || "
                               "zlDtFiskalizacji || '|' || zlReparant || '|' || zlRprLegitymacja "
                               "FROM zlec_kasy WHERE Id = 15"))
                  .toString(),
              QStringLiteral("ABC12345678|E1|40000|Jan Kowalski|NOV-1"));
}

// The post office may be copied from the town, for taxpayers and for places separately.
TEST_F(Kroki23, Krok34Poczta) {
    // Each round answers Yes to one question and No to the other on a fresh database. Firm 1 gets
    // an empty Poczta and place 1 a Null one, and both are filled from the town on Yes.
    const int tak = mrYes, nie = mrNo;
    const std::pair<int, int> przypadki[] = {{tak, nie}, {nie, tak}};
    for (const auto& [firmy, miejsca] : przypadki) {
        SetUp();
        DoWersji(a, 34);
        con().executeScript(
            QStringLiteral("UPDATE TFirmy SET Poczta = '' WHERE Id = 1; UPDATE TMInstal SET Poczta "
                           "= NULL WHERE Id = 1;"));
        krok(34, {firmy, miejsca});
        ASSERT_EQ(pytania.size(), 2);
        EXPECT_EQ(pytania[0], QStringLiteral("Jeżeli pole \"Poczta\" w danych  FIRMY  jest puste "
                                             "\r\nProgram może automatycznie skopiować tam dane z "
                                             "pola Miasto.\r\n\r\nCzy chcesz to zrobić?"));
        EXPECT_NE(pytania[1].indexOf(QStringLiteral("w danych  MIEJSCA INSTALACJI KASY  jest")),
                  -1);
        // On No, firm 1 keeps its empty text and place 1 stays Null.
        EXPECT_EQ(w(QStringLiteral("SELECT Poczta FROM TFirmy WHERE Id = 1")).toString(),
                  firmy == mrYes ? QStringLiteral("Kraków") : QString());
        EXPECT_EQ(w(QStringLiteral("SELECT Poczta FROM TMInstal WHERE Id = 1")),
                  miejsca == mrYes ? QVariant(QStringLiteral("Kraków")) : QVariant());
        // Already filled post offices stay.
        EXPECT_EQ(w(QStringLiteral("SELECT Poczta FROM TFirmy WHERE Id = 2")).toString(),
                  QStringLiteral("Kraków"));
    }
}
