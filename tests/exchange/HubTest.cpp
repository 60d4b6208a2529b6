/*
 * Tests the hub functions that open the TdmBazy_KS data sets for one manufacturer and period,
 * covering sold registers, orders and inspections. It also tests EksportujSkoroszytOgolny, which
 * asks for confirmation through the UI service, writes the workbook and records the transfer date.
 * The export tests first position ADSProducent on manufacturer 1.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "BazaEksportu.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/Bazy_KS.h"
#include "exchange/eksport/Hub.h"

using namespace rpr;
using namespace rpr::eksport;

namespace {

QString U(const char* t) {
    return QString::fromUtf8(t);
}

class HubTest : public test::BazaEksportu {
protected:
    QStringList numery(db::DataSet& ds) {
        QStringList n;
        // A closed data set gives an empty list; sorting makes the comparison independent of query
        // order.
        if (!ds.active()) return n;
        for (ds.first(); !ds.eof(); ds.next())
            n << ds.fieldByName(QStringLiteral("NrUnikatowy")).asString();
        n.sort();
        return n;
    }
    TdmBazy_KS ks;
};

TEST_F(HubTest, KasySprzedaneWedlugZdarzen) {
    // Register 1: sold and installed in the range; 3: fiscalised out of it; 4: another
    // manufacturer's register of this manufacturer's model (the page goes by the model).
    const struct {
        bool pokaz;
        ZdarzeniaKas z;
        QStringList kasy;
    } przypadki[] = {
        {true, {true, true, true}, {U("ABC00000001"), U("ABC00000004")}},
        {true, {false, false, false}, {}},
        {true, {true, false, false}, {U("ABC00000001")}},
        {true, {false, false, true}, {U("ABC00000001")}},
        {false, {true, true, true}, {}},
    };
    for (const auto& p : przypadki) {
        // Each call reopens the set with new flags, and with pokaz false it stays closed. Register
        // 4 has a sale in range but no fiscalisation or installation date. It shows with all flags
        // on, but not with the first or the third flag alone.
        OtworzKasySprzedane(ks, p.pokaz, 1, 45300, 45400, p.z);
        EXPECT_EQ(ks.adsKasySprz->active(), p.pokaz);
        EXPECT_EQ(numery(*ks.adsKasySprz), p.kasy);
    }
}

TEST_F(HubTest, ZleceniaIPrzegladyOkresu) {
    OtworzZlecenia(ks, true, 1, 45300, 45400);
    EXPECT_TRUE(ks.adsLegitExpZlec->active());
    // The order of the technician without a card at this manufacturer is listed, without a card.
    ASSERT_EQ(ks.adsZlecEksport->recordCount(), 2);
    ASSERT_TRUE(ks.adsZlecEksport->locate(QStringLiteral("nr"), 2));
    EXPECT_TRUE(ks.adsZlecEksport->fieldByName(QStringLiteral("NrLegitymacji")).isNull());
    // Both remaining orders start at 45354, so a start of 45355.5 drops order 1, ended 45355, and
    // keeps order 2, ended 45356.
    OtworzZlecenia(ks, true, 1, 45355.5, 45400);
    EXPECT_EQ(ks.adsZlecEksport->recordCount(), 1);
    OtworzPrzeglady(ks, false, 1, 45300, 45400);
    EXPECT_FALSE(ks.adsPrzeglEksport->active());
    OtworzPrzeglady(ks, true, 1, 45300, 45400);
    EXPECT_EQ(ks.adsPrzeglEksport->recordCount(), 3);
}

class EksportHubuTest : public HubTest {
protected:
    EksportHubuTest() {
        QDir().mkpath(folder());
        // The export takes the manufacturer from this data set's current row.
        modul->ADSProducent->open();
        EXPECT_TRUE(modul->ADSProducent->locate(QStringLiteral("ID"), 1));
    }
    QString folder() { return env.sciezka(QStringLiteral("eksport")); }
    QVariant dataTransferu() {
        return con().scalar(
            QStringLiteral("SELECT DataOstatniegoTransferu FROM Producent WHERE Id = 1"));
    }
};

TEST_F(EksportHubuTest, TakZapisujeIZapamietujeDate) {
    ui.odpowiedzi = {mrNo};
    EXPECT_FALSE(EksportujSkoroszytOgolny(con(), *modul->ADSProducent, folder(), 45300, 45400));
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("ELZ_AB.xls"))));
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(
        ui.okna()[0].tekst.startsWith(U("Zostanie wygenerowany skoroszyt ELZ_AB.xls.\r\n")));
    EXPECT_EQ(ui.okna()[0].tytul, U("Export do xls"));
    EXPECT_TRUE(dataTransferu().isNull());

    ui.wyczysc();
    ui.odpowiedzi = {mrYes};
    ui.teraz = QDateTime(QDate(2024, 5, 15), QTime(9, 0));
    EXPECT_TRUE(EksportujSkoroszytOgolny(con(), *modul->ADSProducent, folder(), 45300, 45400));
    EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(QStringLiteral("ELZ_AB.xls"))));
    // 45427 is 2024-05-15 with the 09:00 of ui.teraz dropped, so only the day is stored.
    EXPECT_EQ(dataTransferu().toDouble(), 45427);
    ASSERT_EQ(ui.okna().size(), 2u);
    EXPECT_EQ(ui.okna()[1].tekst, U("Skoroszyt eksportu wygenerowany prawidłowo!"));
}

TEST_F(EksportHubuTest, NieudanyNieZmieniaDaty) {
    // A non-empty directory with the workbook's name makes the save fail after the user says yes.
    QDir().mkpath(QDir(folder()).filePath(QStringLiteral("ELZ_AB.xls/w")));
    ui.odpowiedzi = {mrYes};
    EXPECT_THROW(EksportujSkoroszytOgolny(con(), *modul->ADSProducent, folder(), 45300, 45400),
                 Wyjatek);
    EXPECT_TRUE(dataTransferu().isNull());
    // Only the confirmation was shown; the success message never appears, and no file is left
    // behind.
    EXPECT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

}  // namespace
