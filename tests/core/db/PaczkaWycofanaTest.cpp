#include <gtest/gtest.h>

#include "core/Wyjatki.h"
#include "core/db/DataSet.h"
#include "core/db/DataSource.h"
#include "support/FixtureDb.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::db;

namespace {

// A cached dataset whose batch is written inside a transaction that is then rolled back.
class PaczkaWycofanaTest : public ::testing::Test {
protected:
    test::FixtureDb db;
    DataSet pozycje;
    DataSet kasy;

    void SetUp() override {
        pozycje.setObjectName(QStringLiteral("pozycje"));
        pozycje.setConnection(&db.conn());
        pozycje.setCommandText(QStringLiteral(
            "SELECT * FROM PozDZlec WHERE newIDZlecenia = 1002 ORDER BY IDPozDZlec"));
        pozycje.lockType = LockType::BatchOptimistic;
        pozycje.open();
        kasy.setConnection(&db.conn());
        kasy.setCommandText(QStringLiteral("SELECT * FROM kasy ORDER BY Id"));
        kasy.open();
    }
    QString stanBazy() {
        QStringList w;
        for (const auto& r : db.conn().rows(QStringLiteral(
                 "SELECT IDPozDZlec, Nazwa, Ilosc FROM PozDZlec ORDER BY IDPozDZlec")))
            w << QStringLiteral("%1 %2 %3").arg(r[0].toString(), r[1].toString(), r[2].toString());
        return w.join(QStringLiteral("; "));
    }
    // Every row of the cache: name, quantity, status, key.
    QString stanPamieci() {
        QStringList w;
        for (int i = 0; i < pozycje.recordCount(); ++i)
            w << QStringLiteral("%1 %2 s%3 k%4")
                     .arg(pozycje.rowValue(i, pozycje.fieldByName(QStringLiteral("Nazwa")).index())
                              .toString(),
                          pozycje.rowValue(i, pozycje.fieldByName(QStringLiteral("Ilosc")).index())
                              .toString())
                     .arg(int(pozycje.rowStatus(i)))
                     .arg(
                         pozycje
                             .rowValue(i, pozycje.fieldByName(QStringLiteral("IDPozDZlec")).index())
                             .toString());
        return w.join(QStringLiteral("; "));
    }
    // One change of each kind, pending in the cache.
    void zmiany() {
        pozycje.first();
        pozycje.edit();
        pozycje.fieldByName(QStringLiteral("Ilosc")).setAsFloat(3);
        pozycje.post();
        pozycje.next();
        pozycje.deleteRecord();
        pozycje.append();
        pozycje.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Nowa"));
        pozycje.fieldByName(QStringLiteral("newIDZlecenia")).setAsInteger(1002);
        pozycje.post();
    }
};

}  // namespace

TEST_F(PaczkaWycofanaTest, WycofanieZewnetrzneOddajeZmianyBezNowychKluczy) {
    const QString baza = stanBazy();
    zmiany();
    const QString pamiec = stanPamieci();
    ASSERT_TRUE(pamiec.contains(QStringLiteral("Nowa")));
    const int naNowej = pozycje.recNo();
    db.conn().beginTrans();
    pozycje.updateBatch();
    EXPECT_FALSE(pozycje.hasPendingChanges());
    EXPECT_FALSE(
        pozycje.fieldByName(QStringLiteral("IDPozDZlec")).isNull());  // the INSERT gave a key
    kasy.edit();
    kasy.fieldByName(QStringLiteral("Uwagi")).setAsString(QStringLiteral("w transakcji"));
    kasy.post();
    db.conn().rollbackTrans();

    EXPECT_EQ(stanBazy(), baza);
    EXPECT_EQ(stanPamieci(), pamiec);  // statuses back, the new row without its rolled-back key
    EXPECT_TRUE(pozycje.hasPendingChanges());
    EXPECT_EQ(pozycje.recNo(), naNowej);
    // The other writer is read again from the database.
    EXPECT_NE(kasy.fieldByName(QStringLiteral("Uwagi")).asString(), QStringLiteral("w transakcji"));

    // The next save writes the same changes once.
    db.conn().beginTrans();
    pozycje.updateBatch();
    db.conn().commitTrans();
    EXPECT_EQ(db.conn()
                  .scalar(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE Nazwa = 'Nowa'"))
                  .toInt(),
              1);
    EXPECT_EQ(
        db.conn()
            .scalar(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE newIDZlecenia = 1002"))
            .toInt(),
        2);
}

// A batch in a savepoint: the savepoint committed into the outer level is still given back by
// the outer rollback; after the outer commit a later rollback no longer touches the cache.
TEST_F(PaczkaWycofanaTest, PoziomyTransakcji) {
    zmiany();
    const QString pamiec = stanPamieci();
    db.conn().beginTrans();
    db.conn().beginTrans();
    pozycje.updateBatch();
    db.conn().commitTrans();
    db.conn().rollbackTrans();
    EXPECT_EQ(stanPamieci(), pamiec);

    db.conn().beginTrans();
    pozycje.updateBatch();
    db.conn().commitTrans();
    const QString zapisana = stanPamieci();
    EXPECT_FALSE(pozycje.hasPendingChanges());
    db.conn().beginTrans();
    db.conn().execute(QStringLiteral("UPDATE kasy SET Uwagi = 'x'"));
    db.conn().rollbackTrans();
    EXPECT_EQ(stanPamieci(), zapisana);
}

// A batch refused inside a transaction keeps the cache as typed; so does the rollback after it.
TEST_F(PaczkaWycofanaTest, OdmowaWPaczce) {
    db.conn().executeScript(
        QStringLiteral("CREATE TRIGGER nie_nowa BEFORE INSERT ON PozDZlec WHEN NEW.Nazwa = 'Nowa' "
                       "BEGIN SELECT RAISE(ABORT, 'odmowa'); END"));
    zmiany();
    const QString pamiec = stanPamieci();
    const QString baza = stanBazy();
    db.conn().beginTrans();
    EXPECT_THROW(pozycje.updateBatch(), Wyjatek);
    db.conn().rollbackTrans();
    EXPECT_EQ(stanPamieci(), pamiec);
    EXPECT_EQ(stanBazy(), baza);
}

// An order and its items, both cached, written in one transaction and rolled back: the master's
// post and restore do not re-read the items over their pending changes.
TEST_F(PaczkaWycofanaTest, ZlecenieIPozycje) {
    DataSet zlecenia;
    zlecenia.setConnection(&db.conn());
    zlecenia.setCommandText(QStringLiteral("SELECT * FROM zlec_kasy ORDER BY Id"));
    zlecenia.lockType = LockType::BatchOptimistic;
    DataSource zrodlo;
    zrodlo.setDataSet(&zlecenia);
    zlecenia.open();
    zlecenia.last();
    DataSet szczegoly;
    szczegoly.setConnection(&db.conn());
    szczegoly.setCommandText(
        QStringLiteral("SELECT * FROM PozDZlec WHERE newIDZlecenia = :newID ORDER BY IDPozDZlec"));
    szczegoly.lockType = LockType::BatchOptimistic;
    szczegoly.setMasterSource(&zrodlo);
    szczegoly.open();
    ASSERT_EQ(szczegoly.recordCount(), 2);
    szczegoly.append();
    szczegoly.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Nowa"));
    szczegoly.post();
    zlecenia.edit();
    zlecenia.fieldByName(QStringLiteral("Kwota")).setAsFloat(999);
    zlecenia.post();
    EXPECT_EQ(szczegoly.recordCount(), 3);  // the master's post kept the pending item

    db.conn().beginTrans();
    zlecenia.updateBatch();
    szczegoly.updateBatch();
    db.conn().rollbackTrans();
    EXPECT_EQ(szczegoly.recordCount(), 3);
    EXPECT_TRUE(szczegoly.hasPendingChanges());
    EXPECT_TRUE(zlecenia.hasPendingChanges());
    EXPECT_EQ(zlecenia.fieldByName(QStringLiteral("Kwota")).asFloat(), 999.0);
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT count(*) FROM PozDZlec")).toInt(), 3);

    db.conn().beginTrans();
    zlecenia.updateBatch();
    szczegoly.updateBatch();
    db.conn().commitTrans();
    EXPECT_EQ(
        db.conn()
            .scalar(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE newIDZlecenia = 1002"))
            .toInt(),
        3);
    EXPECT_EQ(
        db.conn().scalar(QStringLiteral("SELECT Kwota FROM zlec_kasy WHERE Id = 2")).toDouble(),
        999.0);
}
