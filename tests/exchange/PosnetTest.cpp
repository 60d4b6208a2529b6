#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "XlsKit.h"
#include "exchange/eksport/Posnet.h"

using namespace rpr::eksport::posnet;
using rpr::xls::Cell;

TEST(Posnet, LokalizacjaIgnoresLetterCase)
{
    const Adres podatnik{QString::fromUtf8("Żółta"), "1", "2a", QString::fromUtf8("Łódź")};
    EXPECT_EQ(Lokalizacja(podatnik, {QString::fromUtf8("ŻÓŁTA"), "1", "2A", QString::fromUtf8("ŁÓDŹ")}), 0);
    EXPECT_EQ(Lokalizacja(podatnik, {QString::fromUtf8("Żółta"), "1", "3", QString::fromUtf8("Łódź")}), 1);
    EXPECT_EQ(Lokalizacja({}, {}), 0);
}

TEST(Posnet, DisplayValues)
{
    EXPECT_EQ(BezSpacji(" AB 12 3 "), "AB123");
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
    ZapiszSkoroszyty(dir.path(), dzis, dwie, dwie, dwie);
    const QString folder = ZapiszSkoroszyty(dir.path(), dzis, jedna, dwie, dwie);
    EXPECT_EQ(folder, dir.filePath("posnet_20140305"));

    const auto inst = rpr::test::xls::sheetTexts(
        rpr::test::xls::xlrdDump(folder + "/posnet_instalacje.xls"), "posnet_instalacje");
    ASSERT_EQ(inst.size(), 2);  // the second export replaced the first
    EXPECT_EQ(inst.at(0), kKolumnyInstalacji);
    EXPECT_EQ(inst.at(1), (QStringList{"S1", "ABC1234567890"}));

    const auto zb = rpr::test::xls::sheetTexts(
        rpr::test::xls::xlrdDump(folder + "/posnet_zbiorczy.xls"), "posnet_zbiorczy");
    ASSERT_EQ(zb.size(), 3);
    EXPECT_EQ(zb.at(0).join(u'|'), "Nr seryjny|Nr unikatowy|Data zdarzenia|Opis|Rodz. interw.");
    EXPECT_EQ(zb.at(1).value(1), QString::fromUtf8("Łódź"));

    const auto zi = rpr::test::xls::sheetTexts(
        rpr::test::xls::xlrdDump(folder + "/posnet_zbiorczy_instalacje.xls"),
        "posnet_zbiorczy_instalacje");
    EXPECT_EQ(zi.size(), 3);
}
