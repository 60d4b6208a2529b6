/*
 * Tests the database helper functions against a fixture database installed as the main connection
 * for each case. SetUp adds a liquidation date column to kasy and a TUrzadzenia table with two
 * devices, only the first of which has a last inspection. The cases cover look-ups with bound
 * values, errors that surface instead of false answers, counter increments, and the status setters
 * and their dates. They also cover refreshing datasets, which keeps the record or reports a failed
 * batch write through ScriptedUi.
 */
#include <gtest/gtest.h>

#include "core/FunkcjeBazy.h"
#include "core/Wyjatki.h"
#include "core/db/DataSet.h"
#include "support/FixtureDb.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;

namespace {
class FunkcjeBazyTest : public ::testing::Test {
protected:
    test::FixtureDb db;
    test::ScriptedUi ui;
    void SetUp() override {
        // The helpers read the main connection rather than taking one, so TearDown clears it
        // before the fixture database is destroyed.
        UstawPolaczenieGlowne(&db.conn());
        db.conn().executeScript(QStringLiteral(
            "ALTER TABLE kasy ADD COLUMN DataLikwidacji DATETIME;"
            "CREATE TABLE TUrzadzenia (ID INTEGER PRIMARY KEY AUTOINCREMENT, Status INTEGER, DataOstPrzeglad DATETIME,"
            " CoIlePrzeglad INTEGER, DataNastPrzegl DATETIME);"
            "INSERT INTO TUrzadzenia VALUES (1, 2, 45322.0, 12, NULL), (2, 2, NULL, 6, NULL);"));
    }
    void TearDown() override { UstawPolaczenieGlowne(nullptr); }
    // It returns the first column of the first row of an arbitrary query.
    QVariant sql(const QString& s) { return db.conn().scalar(s); }
};
}  // namespace

TEST_F(FunkcjeBazyTest, WyszukiwaniaZWiazanymiWartosciami) {
    EXPECT_TRUE(CzyIstniejeInt(QStringLiteral("kasy"), QStringLiteral("Id"), 2));
    EXPECT_FALSE(CzyIstniejeInt(QStringLiteral("kasy"), QStringLiteral("Id"), 99));
    EXPECT_TRUE(CzyIstniejeTekst(QStringLiteral("TFirmy"), QStringLiteral("Nazwa"), QStringLiteral("Zebra 'Kwiaciarnia'")));
    // The text is bound as a value, so injection-shaped input matches nothing instead of every
    // row.
    EXPECT_FALSE(CzyIstniejeTekst(QStringLiteral("TFirmy"), QStringLiteral("Nazwa"), QStringLiteral("x' OR '1'='1")));
    EXPECT_EQ(PobierzWartosc(QStringLiteral("Nazwa"), QStringLiteral("TFirmy"), QStringLiteral("Kodfirmy"), QStringLiteral("ŁAN")),
              QStringLiteral("Łan i Syn"));
    // Named parameters come from the map and are bound by name without the colon.
    EXPECT_EQ(WynikZapytania(QStringLiteral("SELECT Nazwa AS sWynik FROM us WHERE Kod = :k"), {{QStringLiteral("k"), QStringLiteral("1206")}}),
              QStringLiteral("Pierwszy Urząd Skarbowy w Krakowie"));
    // No row gives an empty string rather than an error.
    EXPECT_EQ(WynikZapytania(QStringLiteral("SELECT Nazwa AS sWynik FROM us WHERE Id < 0")), QString());
    EXPECT_EQ(WartoscWyrazenia(QStringLiteral("kasy"), QStringLiteral("Id"), 3, QStringLiteral("Status * 10")), 20);
    // With an empty key column the expression runs over the whole table: count(*) gives 3.
    EXPECT_EQ(WartoscWyrazenia(QStringLiteral("kasy"), QStringLiteral(""), 0, QStringLiteral("count(*)")), 3);
    // A missing row gives 0.
    EXPECT_EQ(WartoscWyrazenia(QStringLiteral("kasy"), QStringLiteral("Id"), 99, QStringLiteral("Status")), 0);
    EXPECT_EQ(WartoscWyrazeniaTekst(QStringLiteral("TFirmy"), QStringLiteral("Kodfirmy"), QStringLiteral("ABC"), QStringLiteral("USID")), 2);
    // The table argument may carry its own WHERE with parameters.
    EXPECT_EQ(IleRekordow(QStringLiteral("kasy WHERE PodatnikID = :p"), {{QStringLiteral("p"), 1}}), 2);
    EXPECT_EQ(IleRekordowGdzie(QStringLiteral("kasy"), QStringLiteral("Status = 1")), 2);
    EXPECT_EQ(PobierzLiczbeFD(QStringLiteral("kasy"), QStringLiteral("PodatnikID"), QStringLiteral("Id = 3")), 2);
}

TEST_F(FunkcjeBazyTest, BladWyszukiwaniaNieUdajeOdpowiedzi) {
    // A failing look-up must not pass a duplicate check.
    EXPECT_THROW(CzyIstniejeInt(QStringLiteral("NieMaTakiej"), QStringLiteral("Id"), 1), db::BladBazy);
    EXPECT_THROW(PobierzWartosc(QStringLiteral("Brak"), QStringLiteral("kasy"), QStringLiteral("Id"), 1), db::BladBazy);
    // A table name that is not a plain identifier is refused with Wyjatek before any SQL runs.
    EXPECT_THROW(CzyIstniejeInt(QStringLiteral("kasy; DROP TABLE kasy"), QStringLiteral("Id"), 1), Wyjatek);
    // Unlike the look-ups, IleRekordowGdzie reports a bad condition as -1 instead of throwing.
    EXPECT_EQ(IleRekordowGdzie(QStringLiteral("kasy"), QStringLiteral("Brak = 1")), -1);
    // Names are identifiers: a bad table name counts as an error, a bad column is refused.
    EXPECT_EQ(IleRekordowGdzie(QStringLiteral("kasy; DROP TABLE kasy"), QStringLiteral("1 = 1")), -1);
    EXPECT_THROW(PobierzLiczbeFD(QStringLiteral("kasy"), QStringLiteral("1; DROP TABLE kasy"), QString()), Wyjatek);
    // After all the refused names, kasy still holds its three rows.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM kasy")).toInt(), 3);
}

TEST_F(FunkcjeBazyTest, ZwiekszLiczniki) {
    db.conn().executeScript(QStringLiteral("CREATE TABLE Liczniki (Id INTEGER PRIMARY KEY, A INTEGER, B INTEGER);"
                                           "INSERT INTO Liczniki VALUES (1, 0, 5), (2, 0, 0);"));
    // Each listed column goes up by one, but only in the rows the bound condition selects: row 1
    // goes from 0/5 to 1/6 and row 2 is untouched.
    ZwiekszLiczniki(QStringLiteral("Liczniki"), QStringLiteral("WHERE Id = :id"), {QStringLiteral("A"), QStringLiteral("B")},
                    {{QStringLiteral("id"), 1}});
    EXPECT_EQ(sql(QStringLiteral("SELECT A || '/' || B FROM Liczniki WHERE Id = 1")).toString(), QStringLiteral("1/6"));
    EXPECT_EQ(sql(QStringLiteral("SELECT A FROM Liczniki WHERE Id = 2")).toInt(), 0);
}

TEST_F(FunkcjeBazyTest, StatusKasyIUrzadzenia) {
    UstawStatusKasy(1, 2, QDateTime(QDate(2026, 5, 4), QTime()));
    // Status 2 stores the passed date in DataLikwidacji, read back as the day number 46146 for 4
    // May 2026.
    EXPECT_EQ(sql(QStringLiteral("SELECT Status || '/' || DataLikwidacji FROM kasy WHERE Id = 1")).toString(), QStringLiteral("2/46146"));
    UstawStatusKasy(1, 1, QDateTime(QDate(2026, 5, 4), QTime()));  // restoring clears the date whatever is passed
    EXPECT_EQ(sql(QStringLiteral("SELECT Status || '/' || coalesce(DataLikwidacji, 'brak') FROM kasy WHERE Id = 1")).toString(),
              QStringLiteral("1/brak"));
    // The result, 45688, is 366 above the stored last inspection 45322; the passed 2020 date plays
    // no part.
    UstawStatusUrzadzenia(1, 1, QDateTime(QDate(2020, 1, 1), QTime()));  // next inspection from the last one
    EXPECT_EQ(sql(QStringLiteral("SELECT Status || '/' || DataNastPrzegl FROM TUrzadzenia WHERE ID = 1")).toString(), QStringLiteral("1/45688"));
    UstawStatusUrzadzenia(2, 1, QDateTime(QDate(2020, 1, 1), QTime()));  // no last inspection: no date
    EXPECT_TRUE(sql(QStringLiteral("SELECT DataNastPrzegl FROM TUrzadzenia WHERE ID = 2")).isNull());
    UstawStatusUrzadzenia(2, 2, QDateTime(QDate(2026, 5, 4), QTime()));
    // With status 2 the passed date itself, 46146, becomes the next inspection date even without a
    // last inspection.
    EXPECT_EQ(sql(QStringLiteral("SELECT DataNastPrzegl FROM TUrzadzenia WHERE ID = 2")).toInt(), 46146);
}

TEST_F(FunkcjeBazyTest, OdswiezenieZachowujeRekord) {
    db::DataSet ds;
    ds.setConnection(&db.conn());
    ds.setCommandText(QStringLiteral("SELECT * FROM TFirmy ORDER BY Kodfirmy"));
    ds.open();
    // The dataset is moved to ŁAN before the row changes behind its back; after the refresh it
    // must still sit there with the new name.
    ds.locate(QStringLiteral("Kodfirmy"), QStringLiteral("ŁAN"));
    db.conn().execute(QStringLiteral("UPDATE TFirmy SET Nazwa = 'Zmieniona' WHERE Kodfirmy = 'ŁAN'"));
    OdswiezDataSet(ds);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nazwa")).asString(), QStringLiteral("Zmieniona"));
    // In edit state nothing happens.
    ds.edit();
    ds.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("W edycji"));
    OdswiezDataSet(ds);
    EXPECT_EQ(ds.state(), db::DataSetState::Edit);
    ds.cancel();
}

TEST_F(FunkcjeBazyTest, OdswiezenieBuforowanegoZapisujeLubZglaszaBlad) {
    db::DataSet ds;
    ds.setConnection(&db.conn());
    ds.setCommandText(QStringLiteral("SELECT * FROM PozDZlec ORDER BY IDPozDZlec"));
    // BatchOptimistic keeps posted edits cached until OdswiezDataSet writes them out.
    ds.lockType = db::LockType::BatchOptimistic;
    ds.open();
    ds.last();
    ds.edit();
    ds.fieldByName(QStringLiteral("Ilosc")).setAsFloat(7);
    ds.post();
    OdswiezDataSet(ds);
    EXPECT_EQ(sql(QStringLiteral("SELECT Ilosc FROM PozDZlec WHERE IDPozDZlec = 3")).toDouble(), 7.0);
    // The refresh writes the cached change and leaves the cursor on the third record.
    EXPECT_EQ(ds.recNo(), 3);

    db.conn().executeScript(QStringLiteral(
        "CREATE TRIGGER odmowa BEFORE UPDATE ON PozDZlec BEGIN SELECT RAISE(ABORT, 'odmowa zapisu'); END"));
    ds.edit();
    ds.fieldByName(QStringLiteral("Ilosc")).setAsFloat(8);
    ds.post();
    OdswiezDataSet(ds);  // the failed write is shown, not swallowed, and the change stays cached
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.contains(QStringLiteral("odmowa zapisu")));
    EXPECT_TRUE(ds.hasPendingChanges());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Ilosc")).asFloat(), 8.0);
}
