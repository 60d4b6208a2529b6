/*
 * Tests the export that writes three .xls workbooks for POSNET. The pure helpers are checked
 * first: the case-insensitive address comparison, blank stripping and the code-to-description
 * mapping. Next comes writing the workbooks into a folder named from a date, with each file read
 * back through an xlrd dump. The database cases build rows with WierszeZBazy for manufacturer 1
 * over 45300..45400 and compare the interventions workbook with the report data set built
 * alongside it. Finally, Eksportuj is driven through scripted Yes/No answers.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "BazaEksportu.h"
#include "XlsKit.h"
#include "support/ScriptedUi.h"
#include "exchange/eksport/Posnet.h"

using namespace rpr::eksport::posnet;
using rpr::xls::Cell;

TEST(Posnet, LokalizacjaIgnoresLetterCase)
{
    const Adres podatnik{QString::fromUtf8("Żółta"), "1", "2a", QString::fromUtf8("Łódź")};
    // Lokalizacja returns 0 when two addresses match ignoring letter case, Polish letters
    // included. It returns 1 when they differ, as here in the flat number alone. Two empty
    // addresses count as matching.
    EXPECT_EQ(Lokalizacja(podatnik, {QString::fromUtf8("ŻÓŁTA"), "1", "2A", QString::fromUtf8("ŁÓDŹ")}), 0);
    EXPECT_EQ(Lokalizacja(podatnik, {QString::fromUtf8("Żółta"), "1", "3", QString::fromUtf8("Łódź")}), 1);
    EXPECT_EQ(Lokalizacja({}, {}), 0);
}

TEST(Posnet, DisplayValues)
{
    // Every blank is removed, the inner ones as well as those at the ends.
    EXPECT_EQ(BezSpacji(" AB 12 3 "), "AB123");
    // Codes 0 to 2 map to inspection descriptions. The other codes shown here, "3" and "Nie
    // drukuje", come back unchanged.
    const std::pair<const char*, const char*> opisy[] = {{"0", "Przegląd ustawowy"},
                                                         {"1", "Przegląd gwarancyjny"},
                                                         {"2", "Przegląd okresowy"},
                                                         {"3", "3"},
                                                         {"Nie drukuje", "Nie drukuje"}};
    for (const auto& [kod, tekst] : opisy)
        EXPECT_EQ(OpisPosnet(kod), QString::fromUtf8(tekst)) << kod;
}

TEST(Posnet, ThreeWorkbooksInTheDatedFolderReplacedOnTheSameDay)
{
    QTemporaryDir dir;
    const QDate dzis(2014, 3, 5);
    const QList<QList<Cell>> jedna{{Cell::fromText("S1"), Cell::fromText("ABC1234567890")}};
    const QList<QList<Cell>> dwie{{Cell::fromText("S1"), Cell::fromText(QString::fromUtf8("Łódź"))},
                                  {Cell::fromText("S1"), Cell::fromText("drugi")}};
    // The first call writes two data rows into every workbook. The second call, on the same date,
    // writes only one installation row, so finding a single data row afterwards proves the file
    // was replaced rather than appended to.
    ZapiszSkoroszyty(dir.path(), dzis, dwie, dwie, dwie);
    const QString folder = ZapiszSkoroszyty(dir.path(), dzis, jedna, dwie, dwie);
    // The folder is posnet_ plus the date as yyyyMMdd under the given path: 2014-03-05 gives
    // posnet_20140305.
    EXPECT_EQ(folder, dir.filePath("posnet_20140305"));

    const auto inst = rpr::test::xls::sheetTexts(
        rpr::test::xls::xlrdDump(folder + "/posnet_instalacje.xls"), "posnet_instalacje");
    ASSERT_EQ(inst.size(), 2);  // the second export replaced the first
    // Row 0 of each sheet is the header, so two rows mean the header plus one data row, and three
    // rows mean the header plus the two rows passed.
    EXPECT_EQ(inst.at(0), kKolumnyInstalacji);
    EXPECT_EQ(inst.at(1), (QStringList{"S1", "ABC1234567890"}));

    const auto zb = rpr::test::xls::sheetTexts(
        rpr::test::xls::xlrdDump(folder + "/posnet_zbiorczy.xls"), "posnet_zbiorczy");
    ASSERT_EQ(zb.size(), 3);
    EXPECT_EQ(zb.at(0).join(u'|'), "Nr seryjny|Nr unikatowy|Data zdarzenia|Opis|Rodz. interw.");
    // Non-ASCII text survives the round trip through the .xls file.
    EXPECT_EQ(zb.at(1).value(1), QString::fromUtf8("Łódź"));

    const auto zi = rpr::test::xls::sheetTexts(
        rpr::test::xls::xlrdDump(folder + "/posnet_zbiorczy_instalacje.xls"),
        "posnet_zbiorczy_instalacje");
    EXPECT_EQ(zi.size(), 3);
}

namespace {
class PosnetBazaTest : public rpr::test::BazaEksportu {};
}  // namespace

TEST_F(PosnetBazaTest, RowsOfTheThreeWorkbooks) {
    // The serial number gets blanks, and the installation gets the taxpayer's address in upper
    // case. This exercises both the blank stripping and the case-insensitive comparison.
    con().executeScript(QString::fromUtf8(
        "UPDATE kasy SET NrSeryjny = 'S 1 ' WHERE Id = 1;"
        "UPDATE TMInstal SET Ulica = 'PIOTRKOWSKA', NrDomu = '5', NrLokalu = '2', Miasto = 'ŁÓDŹ' WHERE Id = 1;"));
    // Connection, manufacturer 1, and the range bounds 45300 and 45400.
    const Wiersze w = WierszeZBazy(con(), 1, 45300, 45400);
    ASSERT_EQ(w.instalacje.size(), 1);  // fiscalised in the range
    ASSERT_EQ(w.instalacje.at(0).size(), kKolumnyInstalacji.size());
    EXPECT_EQ(w.instalacje.at(0).at(0), Cell::fromText("S1"));
    // Column 13 holds the result of the address comparison. After the flat number is changed
    // below, it turns to 1.
    EXPECT_EQ(w.instalacje.at(0).at(13), Cell::fromNumber(0));  // the owner's address, another letter case

    ASSERT_EQ(w.zbiorczy.size(), 5);  // three inspections, two orders; the device order is absent
    QStringList rodzaje, opisy;
    // Column 4 is the intervention kind and column 3 its description. Inspections (P) come before
    // orders (I).
    for (const auto& r : w.zbiorczy) {
        rodzaje << r.at(4).text();
        opisy << r.at(3).text();
    }
    EXPECT_EQ(rodzaje, (QStringList{"P", "P", "P", "I", "I"}));
    EXPECT_TRUE(opisy.contains(QString::fromUtf8("Przegląd gwarancyjny")));
    EXPECT_TRUE(opisy.contains(QString::fromUtf8("Przegląd ustawowy")));
    // The cancelled entry of the fixture is left out.
    EXPECT_FALSE(opisy.contains("Anulowane"));
    EXPECT_EQ(w.zbiorczyInstalacje.size(), 5);  // one row per intervention

    con().executeScript(QStringLiteral("UPDATE TMInstal SET NrLokalu = '3' WHERE Id = 1;"));
    EXPECT_EQ(WierszeZBazy(con(), 1, 45300, 45400).instalacje.at(0).at(13), Cell::fromNumber(1));
}

// The report's rows are the interventions workbook's, row for row, with the installation columns.
TEST_F(PosnetBazaTest, ReportRowsFollowTheInterventionsRows) {
    // Serials with blanks on both the inspections and the orders check that the report's
    // kNrSeryjny is stripped the same way as column 0 of the workbook.
    con().executeScript(QStringLiteral("UPDATE HistPrzegladow SET hpNrSeryjny = 'S 1 ' WHERE KasaID = 1;"
                                       "UPDATE zlec_kasy SET zlNrSeryjny = 'S 1 ';"));
    const Wiersze w = WierszeZBazy(con(), 1, 45300, 45400);
    const Zestaw& u = w.unia;
    // The report has exactly one row per interventions-workbook row and in the same order, so
    // index i pairs the two.
    ASSERT_EQ(u.wiersze.size(), std::size_t(w.zbiorczy.size()));
    // k gives a column's index in u.pola, or -1 for an absent name. The loop below rules out -1
    // for every column the report reads.
    const auto k = [&](const char* pole) { return int(u.pola.indexOf(QString::fromLatin1(pole))); };
    for (const char* pole : {"kNrSeryjny", "kNrEwidencyjny", "fNazwaFirmy", "fNip", "miNazwa", "miUlica", "miNrDomu",
                             "miKodPocztowy", "miMIASTO", "DtWykonania", "DtZdarzenia", "Opis", "vRodz", "fLokalizacja"})
        EXPECT_GE(k(pole), 0) << pole;
    for (std::size_t i = 0; i < u.wiersze.size(); ++i) {
        const QVariantList& r = u.wiersze[i];
        ASSERT_EQ(r.size(), u.pola.size());
        const QList<Cell>& z = w.zbiorczy.at(qsizetype(i));
        EXPECT_EQ(r[k("kNrSeryjny")].toString(), z.at(0).text());
        EXPECT_EQ(r[k("Opis")].toString(), z.at(3).text());
        EXPECT_EQ(r[k("vRodz")].toString(), z.at(4).text());
        // DtZdarzenia stays a date-time value rather than becoming text as in the workbook cells.
        EXPECT_EQ(r[k("DtZdarzenia")].typeId(), QMetaType::QDateTime);
        EXPECT_EQ(r[k("fLokalizacja")].toInt(), 1);  // Zgierska is not the taxpayer's Piotrkowska
    }
    QStringList numery;
    QList<QDate> wykonane;
    for (const QVariantList& r : u.wiersze) {
        numery << r[k("kNrSeryjny")].toString();
        wykonane << r[k("DtWykonania")].toDate();
    }
    // Four of the five rows belong to the register whose serial 'S 1 ' becomes S1.
    EXPECT_EQ(numery.count("S1"), 4);
    // Sorting makes the date check independent of row order.
    std::sort(wykonane.begin(), wykonane.end());
    EXPECT_EQ(wykonane, (QList<QDate>{{2024, 3, 4}, {2024, 3, 5}, {2024, 3, 7}, {2024, 3, 7}, {2024, 3, 8}}));
}

TEST_F(PosnetBazaTest, ExportAsksThenWritesAndOffersTheFolder) {
    QTemporaryDir dir;
    rpr::test::ScriptedUi ui;
    // Answering No stops the export before anything is written, so the dated folder is never
    // created.
    ui.odpowiedzi = {rpr::mrNo};
    EXPECT_FALSE(Eksportuj(con(), 1, 45300, 45400, dir.path(), QDate(2024, 4, 1)));
    EXPECT_FALSE(QFile::exists(dir.filePath("posnet_20240401")));
    // Two Yes answers let the export go ahead and accept what it offers next. The last item shown
    // is of kind url.
    ui.odpowiedzi = {rpr::mrYes, rpr::mrYes};
    EXPECT_TRUE(Eksportuj(con(), 1, 45300, 45400, dir.path(), QDate(2024, 4, 1)));
    const auto zb = rpr::test::xls::sheetTexts(
        rpr::test::xls::xlrdDump(dir.filePath("posnet_20240401/posnet_zbiorczy.xls")), "posnet_zbiorczy");
    // Six rows: the header plus the five interventions in the range.
    EXPECT_EQ(zb.size(), 6);
    ASSERT_FALSE(ui.pokazane.empty());
    EXPECT_EQ(ui.pokazane.back().rodzaj, "url");
}
