/*
 * Tests TdmGlBaza, which uses the main module's connection, opens fdqSerwis when constructed,
 * updates one value across a history table and sorts a dataset by chosen grid columns. SetUp
 * creates the module first and TdmGlBaza second, because TdmGlBaza takes the module's connection.
 * Changes are made through the second connection from inne() and then read back by requery or a
 * scalar query.
 */
#include <gtest/gtest.h>

#include "BazaModulu.h"
#include "core/moduly/TdmGlBaza.h"

using namespace rpr;
using rpr::test::ModulBazyTest;

namespace {

class GlBazaTest : public ModulBazyTest {
protected:
    void SetUp() override {
        modul = utworzModul();
        gl = std::make_unique<TdmGlBaza>();
    }
    std::unique_ptr<TModul_bazy> modul;
    std::unique_ptr<TdmGlBaza> gl;
};

TEST_F(GlBazaTest, JednoPolaczenieZModulemGlownym) {
    EXPECT_EQ(dmGlBaza, gl.get());
    // No connection of its own: fdConSerw is the module's ADOConReparant.
    EXPECT_EQ(gl->fdConSerw(), &modul->ADOConReparant);
    EXPECT_TRUE(gl->fdqSerwis->active());
    EXPECT_EQ(gl->fdqSerwis->fieldByName(QStringLiteral("sNip")).asString(),
              QStringLiteral("1234563218"));
    // Destroying the instance clears the global dmGlBaza.
    gl.reset();
    EXPECT_EQ(dmGlBaza, nullptr);
}

TEST_F(GlBazaTest, AdresSerwisuWJednymTekscie) {
    struct Przypadek {
        const char* lokal;
        QString adres;
    };
    const Przypadek przypadki[] = {
        {nullptr, QStringLiteral("Serwis Kas Sp. z o.o.\r\nDługa 5\r\n00-950 Warszawa")},
        {"12", QStringLiteral("Serwis Kas Sp. z o.o.\r\nDługa 5/12\r\n00-950 Warszawa")},
    };
    for (const auto& p : przypadki) {
        // NULL NrLokalu gives the plain street line, and '12' gives the street followed by "/12".
        inne().execute(QStringLiteral("UPDATE TSerwisy SET NrLokalu = :l"),
                       db::Params{{QStringLiteral("l"),
                                   p.lokal ? QVariant(QString::fromLatin1(p.lokal)) : QVariant()}});
        gl->fdqSerwis->requery();
        EXPECT_EQ(gl->fdqSerwis->fieldByName(QStringLiteral("sAdres")).asString(), p.adres);
    }
}

TEST_F(GlBazaTest, BladPierwszegoOtwarciaJestPomijany) {
    // With the databases closed, opening fdqSerwis in the constructor fails. The error is not
    // raised and the dataset stays inactive until opened again.
    modul->Zamknij_bazy();
    TdmGlBaza bezBazy;
    EXPECT_FALSE(bezBazy.fdqSerwis->active());
    modul->Otworz_bazy();
    bezBazy.fdqSerwis->open();  // its users open it again
    EXPECT_TRUE(bezBazy.fdqSerwis->active());
}

TEST_F(GlBazaTest, ZmianaWartosciWDanychHistorycznych) {
    inne().execute(QStringLiteral("UPDATE HistPrzegladow SET hpNrSeryjny = 'S-1'"));
    inne().execute(
        QStringLiteral("INSERT INTO HistPrzegladow (KasaID, hpNrSeryjny) VALUES (2, 'S-2')"));
    // Arguments are table, column, new value, old value. Only rows holding S-1 change; the S-2 row
    // stays as it was.
    gl->fuUpdDaneHist(QStringLiteral("HistPrzegladow"), QStringLiteral("hpNrSeryjny"),
                      QStringLiteral("S-1 nowy"), QStringLiteral("S-1"));
    EXPECT_EQ(inne()
                  .scalar(QStringLiteral("SELECT hpNrSeryjny FROM HistPrzegladow WHERE KasaID = 1"))
                  .toString(),
              QStringLiteral("S-1 nowy"));
    EXPECT_EQ(inne()
                  .scalar(QStringLiteral("SELECT hpNrSeryjny FROM HistPrzegladow WHERE KasaID = 2"))
                  .toString(),
              QStringLiteral("S-2"));

    // A value that occurs nowhere changes nothing and raises nothing; a quote is a value like any
    // other.
    EXPECT_NO_THROW(gl->fuUpdDaneHist(QStringLiteral("zlec_kasy"), QStringLiteral("zlNrSeryjny"),
                                      QStringLiteral("x' OR '1'='1"),
                                      QStringLiteral("nie ma' OR '1'='1")));
    EXPECT_EQ(
        inne()
            .scalar(QStringLiteral("SELECT count(*) FROM zlec_kasy WHERE zlNrSeryjny IS NOT NULL"))
            .toInt(),
        0);
}

TEST_F(GlBazaTest, NazwyTabeliIKolumnyMusząBycNazwami) {
    for (const auto& [tabela, pole] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("kasy; DROP TABLE kasy"), QStringLiteral("NrSeryjny")},
             {QStringLiteral("kasy"), QStringLiteral("NrSeryjny = 'a', Status")},
             {QString(), QStringLiteral("NrSeryjny")}}) {
        // The table and column must each be a single name. A statement separator, an assignment
        // list or an empty table name throws Wyjatek, and kasy still exists afterwards.
        EXPECT_THROW(gl->fuUpdDaneHist(tabela, pole, QStringLiteral("a"), QStringLiteral("b")),
                     Wyjatek);
    }
    EXPECT_TRUE(inne().tableExists(QStringLiteral("kasy")));
}

TEST_F(GlBazaTest, SortowanieWedlugWybranychKolumn) {
    db::DataSet& ds = *modul->ADSKasyF;
    // The calculated field is added before the datasets open, so it exists but cannot be sorted
    // on.
    ds.addCalculatedField(QStringLiteral("Wyliczane"), db::FieldType::String, 10);
    modul->OtworzBazy({modul->ADSFirmyAll, modul->ADSKasyF});
    ASSERT_TRUE(modul->ADSFirmyAll->locate(QStringLiteral("Kodfirmy"), QStringLiteral("ŻAK")));
    const QString przed = ds.sort();

    // SortGrid skips calculated and unknown columns. When none remain, it still returns true and
    // leaves the sort unchanged.
    EXPECT_TRUE(gl->SortGrid(
        ds, {{QStringLiteral("Wyliczane"), true}, {QStringLiteral("NieMaTakiego"), false}}));
    EXPECT_EQ(ds.sort(), przed);  // only calculated or unknown columns: the order stays

    EXPECT_TRUE(gl->SortGrid(
        ds, {{QStringLiteral("Wyliczane"), true}, {QStringLiteral("NrSeryjny"), false}}));
    // The sort text puts each column in brackets and adds DESC for descending. After the sort, the
    // first row has S-2.
    EXPECT_EQ(ds.sort(), QStringLiteral("[NrSeryjny] DESC"));
    ds.first();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NrSeryjny")).asString(), QStringLiteral("S-2"));

    EXPECT_TRUE(gl->SortGrid(
        ds, {{QStringLiteral("Miasto"), true}, {QStringLiteral("NrUnikatowy"), false}}));
    // Several columns are joined with ", ", and ascending columns get no suffix.
    EXPECT_EQ(ds.sort(), QStringLiteral("[Miasto], [NrUnikatowy] DESC"));
}

}  // namespace
