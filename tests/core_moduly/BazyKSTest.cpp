/*
 * Tests TdmBazy_KS on the module test database under the Zave edition. It checks that the instance
 * registers in dmBazy_KS, that its datasets keep the global SQL texts, row counts for the export
 * periods, and the computed address, status and kind texts. The fixture adds one order and several
 * review history rows through the module's connection, so TdmBazy_KS reads them. okres sets the
 * period parameters and opens a dataset. AdresyWyliczane applies its changes cumulatively, so each
 * case starts from the previous one.
 */
#include <gtest/gtest.h>

#include "BazaModulu.h"
#include "core/Edycja.h"
#include "core/moduly/Bazy_KS.h"

using namespace rpr;

namespace {

QString U(const char* tekst) {
    return QString::fromUtf8(tekst);
}

class BazyKSTest : public test::ModulBazyTest {
protected:
    BazyKSTest() {
        // The edition is set in both the constructor and the destructor, so a test that switches
        // to Standard does not affect later ones.
        UstawEdycje(Edycja::Zave());
        m = utworzModul();
        sql(QStringLiteral(
            "INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, KasaID, ReparantID, DatZakZlec) VALUES "
            "(20, 2020, 12, 2013, 1, 1, 1, 41500);"
            "UPDATE HistPrzegladow SET tHistPrzeglRodzaj = 0, ReparantID = 1 WHERE IDHistPrzegladow = 1;"
            "INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, DataWykonania, tHistPrzeglRodzaj) "
            "VALUES (2, 1, 46001, 1), (3, 1, 46002, 2), (4, 1, 46003, 7)"));
    }
    ~BazyKSTest() override { UstawEdycje(Edycja::Zave()); }
    // Runs through the module connection ADOConReparant, which the datasets in TdmBazy_KS read
    // from.
    void sql(const QString& s) { m->ADOConReparant.executeScript(s); }
    // displayText returns the formatted value, so lookup and computed fields compare as shown.
    static QString tekst(db::DataSet& ds, const char* pole) {
        return ds.fieldByName(QString::fromLatin1(pole)).displayText();
    }
    // pID is 1 and the range 0 to 99999 covers every date the fixture inserts (41500, 46001 to
    // 46003).
    static void okres(db::DataSet& ds) {
        ds.setParameter(QStringLiteral("pID"), 1);
        ds.setParameter(QStringLiteral("d1"), 0);
        ds.setParameter(QStringLiteral("d2"), 99999);
        ds.open();
    }
    std::unique_ptr<TModul_bazy> m;
};

TEST_F(BazyKSTest, ZbioryCzytajaIZapamietujaSql) {
    TdmBazy_KS ks;
    // Constructing TdmBazy_KS stores its address in dmBazy_KS; LegitymacjeOtwarteWStandardzie
    // checks that destroying it clears the pointer.
    EXPECT_EQ(dmBazy_KS, &ks);
    EXPECT_EQ(SqlKasySprz, ks.adsKasySprz->commandText());
    EXPECT_EQ(SqlKasy2Esp, ks.ADSKasy2Esp->commandText());
    ks.adsKasySprz->open();
    EXPECT_EQ(ks.adsKasySprz->recordCount(), 3);
    ks.ADSKasy2Esp->open();
    EXPECT_EQ(ks.ADSKasy2Esp->recordCount(), 3);
    okres(*ks.adsLegitExpZlec);
    okres(*ks.adsZlecEksport);
    okres(*ks.adsPrzeglEksport);
    EXPECT_EQ(ks.adsLegitExpZlec->recordCount(), 2);
    // The 4 reviews are the existing row 1 plus the three the fixture inserts.
    EXPECT_EQ(ks.adsPrzeglEksport->recordCount(), 4);
    // Status 2 orders are not exported; the one closed in the period is.
    ASSERT_TRUE(ks.adsZlecEksport->locate(QStringLiteral("Rok"), 2013));
    EXPECT_EQ(tekst(*ks.adsZlecEksport, "nr"), QStringLiteral("12/2013"));
    EXPECT_EQ(tekst(*ks.adsZlecEksport, "NrLegitymacji"), QStringLiteral("N-100"));
    EXPECT_EQ(tekst(*ks.adsZlecEksport, "Reparant"), QStringLiteral("Jan Nowak"));
    EXPECT_EQ(ks.adsZlecEksport->fieldByName(QStringLiteral("DataPrzZlec")).label(), U("Przyjęto"));
    ks.adsZlecEksport->close();
    // Parameters can only change while the dataset is closed; pID 2 matches no exported order.
    ks.adsZlecEksport->setParameter(QStringLiteral("pID"), 2);
    ks.adsZlecEksport->open();
    EXPECT_TRUE(ks.adsZlecEksport->isEmpty());
}

TEST_F(BazyKSTest, AdresyWyliczane) {
    const struct {
        const char* zmiana;
        const char* firmaUlica;
        const char* firmaAdres;
        const char* miejsceUlica;
        const char* miejsceAdres;
    } przypadki[] = {
        {"UPDATE TFirmy SET tFirmyPocztaZaKodem = 0 WHERE Id = 1; UPDATE TMInstal SET NrLokalu = "
         "NULL, tMInstalPocztaZaKodem = 0, Poczta = 'Łódź 5' WHERE Id = 1",
         "Piotrkowska 1/2", "Żak Sp. z o.o.\r\nPiotrkowska 1/2\r\n90-001 Łódź", "Piotrkowska 1",
         "Piotrkowska 1\r\n90-001 Łódź"},
        {"UPDATE TFirmy SET NrLokalu = '', Poczta = 'Łódź 2', tFirmyPocztaZaKodem = 1 WHERE Id = 1; "
         "UPDATE TMInstal SET NrLokalu = '7', tMInstalPocztaZaKodem = 1 WHERE Id = 1",
         "Piotrkowska 1", "Żak Sp. z o.o.\r\nPiotrkowska 1\r\n90-001 Łódź 2", "Piotrkowska 1/7",
         "Piotrkowska 1/7\r\n90-001 Łódź 5"},
    };
    TdmBazy_KS ks;
    for (const auto& p : przypadki) {
        sql(QString::fromUtf8(p.zmiana));
        for (db::DataSet* ds : {static_cast<db::DataSet*>(ks.adsKasySprz),
                                static_cast<db::DataSet*>(ks.adsZlecEksport)}) {
            // adsZlecEksport has parameters, so it is closed and reopened through okres.
            // adsKasySprz only needs requery to see the new rows.
            if (ds == ks.adsZlecEksport) {
                ds->close();
                okres(*ds);
            } else {
                ds->requery();
            }
            SCOPED_TRACE(ds->objectName().toStdString() + " " + p.zmiana);
            ASSERT_TRUE(ds->locate(QStringLiteral("NrUnikatowy"), QStringLiteral("BCA12345678")));
            EXPECT_EQ(tekst(*ds, "FirmaUlicaNr"), U(p.firmaUlica));
            EXPECT_EQ(tekst(*ds, "FirmaAdres"), U(p.firmaAdres));
            EXPECT_EQ(tekst(*ds, "MInstalUlicaNr"), U(p.miejsceUlica));
            EXPECT_EQ(tekst(*ds, "MInstalAdres"), U(p.miejsceAdres));
        }
        // The TMInstal.Ulica field shows the same text as MInstalUlicaNr, local number included.
        EXPECT_EQ(tekst(*ks.adsKasySprz, "TMInstal.Ulica"), U(p.miejsceUlica));
        EXPECT_EQ(ks.adsKasySprz->fieldByName(QStringLiteral("MInstalAdres")).label(),
                  QStringLiteral("Adres kasy"));
    }
}

TEST_F(BazyKSTest, TekstyStatusuIRodzaju) {
    TdmBazy_KS ks;
    ks.adsKasySprz->open();
    const std::pair<const char*, const char*> statusy[] = {
        {"BCA12345678", "Aktywna"}, {"XYZ99999999", "Zlikwidowana"}};
    for (const auto& [nr, status] : statusy) {
        ASSERT_TRUE(ks.adsKasySprz->locate(QStringLiteral("NrUnikatowy"), QString::fromLatin1(nr)));
        EXPECT_EQ(tekst(*ks.adsKasySprz, "Status"), U(status)) << nr;
    }
    sql(QStringLiteral("UPDATE kasy SET Status = 0 WHERE Id = 2"));
    ks.adsKasySprz->requery();
    ASSERT_TRUE(ks.adsKasySprz->locate(QStringLiteral("NrUnikatowy"), QStringLiteral("ABA11111111")));
    // Status 0 has no text, so the field shows an empty string.
    EXPECT_EQ(tekst(*ks.adsKasySprz, "Status"), QString());

    okres(*ks.adsPrzeglEksport);
    // Kinds 0, 1 and 2 have texts. The fixture gives kind 7 to the review dated 46003, and it
    // shows empty.
    const std::pair<double, const char*> rodzaje[] = {
        {46000, "Obowiązkowy przegląd techniczny kasy rejestującej"},
        {46001, "Przegląd gwarancyjny"},
        {46002, "Przegląd okresowy"},
        {46003, ""}};
    for (const auto& [data, rodzaj] : rodzaje) {
        ASSERT_TRUE(ks.adsPrzeglEksport->locate(QStringLiteral("DataWykonania"), data));
        EXPECT_EQ(tekst(*ks.adsPrzeglEksport, "tHistPrzeglRodzaj"), U(rodzaj)) << data;
    }
}

TEST_F(BazyKSTest, LegitymacjeOtwarteWStandardzie) {
    {
        TdmBazy_KS ks;
        // Under Zave the constructor leaves adsLegitExpZlec closed. Under Standard it opens it,
        // with the P-3 row added below.
        EXPECT_FALSE(ks.adsLegitExpZlec->active());
    }
    EXPECT_EQ(dmBazy_KS, nullptr);
    UstawEdycje(Edycja::Standard());
    sql(QStringLiteral("INSERT INTO Legitymacje (ID, IDOsoby, IDProducenta, NrLegitymacji) VALUES "
                       "(9, 2, 3, 'P-3')"));
    TdmBazy_KS ks;
    ASSERT_TRUE(ks.adsLegitExpZlec->active());
    EXPECT_EQ(ks.adsLegitExpZlec->recordCount(), 1);
    EXPECT_EQ(tekst(*ks.adsLegitExpZlec, "NrLegitymacji"), QStringLiteral("P-3"));
}

TEST_F(BazyKSTest, AdresMiejscaKasyNaZbiorzeRoboczym) {
    sql(QStringLiteral("UPDATE TMInstal SET Telefon2 = '42 2' WHERE Id = 1"));
    TdmBazy_KS ks;
    // The address joins the name, street, postal line and "tel: " plus Telefon2, separated by
    // \r\n.
    EXPECT_EQ(ks.AdresMIzKasyID(1), U("Sklep Żak\r\nPiotrkowska 1\r\n90-001 Łódź\r\ntel: 42 2"));
}

}  // namespace
