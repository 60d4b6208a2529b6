/*
 * Tests DataSet side behaviour against the fixture database. It covers the record-number field
 * added by addRecNoField and the onWriteDelete hook that removes an order's items when its delete
 * is written. It also covers what is left when that delete fails, and a DataSource updateData
 * handler that cancels an edit during post. zbior returns unopened datasets so each test can set
 * lock type and hooks before open.
 */
#include <gtest/gtest.h>

#include "core/Wyjatki.h"
#include "core/db/DataSet.h"
#include "core/db/DataSource.h"
#include "support/FixtureDb.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::db;

namespace {

class ZdarzeniaZbioru : public ::testing::Test {
protected:
    test::FixtureDb db;

    // Returns the dataset connected but not yet opened; in every test here lockType, hooks and
    // extra fields are set before open.
    std::unique_ptr<DataSet> zbior(const QString& sql) {
        auto ds = std::make_unique<DataSet>();
        ds->setObjectName(QStringLiteral("ds"));
        ds->setConnection(&db.conn());
        ds->setCommandText(sql);
        return ds;
    }
    int ile(const QString& s) { return db.conn().scalar(s).toInt(); }

    // The order deletes its items when the delete is written.
    void usuwajPozycje(DataSet& ds) {
        // The hook binds the deleted row's newID as :n. Because it runs when the delete is
        // written, a cached (BatchOptimistic) delete removes no items until updateBatch.
        ds.onWriteDelete = [this](DataSet& z) {
            db.conn().execute(QStringLiteral("DELETE FROM PozDZlec WHERE newIDZlecenia = :n"),
                              db::Params{{QStringLiteral("n"),
                                          z.fieldByName(QStringLiteral("newID")).rawValue()}});
        };
    }
};

// Reads one column of every row by index through rowValue, without moving the current record.
QStringList numery(DataSet& ds, const QString& pole) {
    QStringList wynik;
    const int f = ds.fieldByName(pole).index();
    for (int i = 0; i < ds.recordCount(); ++i) wynik << ds.rowValue(i, f).toString();
    return wynik;
}

// Lp follows the display order. After sorting by Nazwa the third row shows 3, and the current
// record, now second, reads 2. After the first row is deleted the numbers close up to 1, 2. Edit
// keeps the number, while an appended row has none until posted, though other rows still show
// theirs.
TEST_F(ZdarzeniaZbioru, NumerRekorduIdzieZaSortowaniemIUsuwaniem) {
    auto ds = zbior(QStringLiteral("SELECT * FROM PozDZlec ORDER BY IDPozDZlec"));
    ds->addRecNoField(QStringLiteral("Lp"));
    ds->lockType = LockType::BatchOptimistic;
    ds->open();
    Field& lp = ds->fieldByName(QStringLiteral("Lp"));
    EXPECT_EQ(numery(*ds, QStringLiteral("Lp")), QStringList({"1", "2", "3"}));
    ds->setSort(QStringLiteral("Nazwa"));  // Dojazd, Przegląd techniczny, Wymiana
    EXPECT_EQ(ds->rowDisplayText(2, lp.index()), QStringLiteral("3"));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Nazwa")).asString(),
              QStringLiteral("Przegląd techniczny"));
    EXPECT_EQ(lp.asInteger(), 2);
    ds->first();
    ds->deleteRecord();
    EXPECT_EQ(numery(*ds, QStringLiteral("Lp")), QStringList({"1", "2"}));
    ds->last();
    EXPECT_EQ(lp.asInteger(), 2);
    ds->edit();
    EXPECT_EQ(lp.asInteger(), 2);
    ds->cancel();
    ds->append();
    EXPECT_TRUE(lp.isNull());
    EXPECT_TRUE(ds->rowValue(ds->currentRow(), lp.index()).isNull());
    EXPECT_EQ(ds->rowDisplayText(0, lp.index()), QStringLiteral("1"));
}

// The first delete is only cached, so both items of 1002 stay, and cancelBatch brings the row
// back. The second delete, written by updateBatch, runs the hook and removes the order and both of
// its items, leaving one item.
TEST_F(ZdarzeniaZbioru, UsuniecieZBuforaZabieraZaleznePrzyZapisie) {
    auto ds = zbior(QStringLiteral("SELECT * FROM zlec_kasy ORDER BY Id"));
    ds->lockType = LockType::BatchOptimistic;
    usuwajPozycje(*ds);
    ds->open();
    ds->last();  // 1002 with two items
    ds->deleteRecord();
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE newIDZlecenia = 1002")), 2);
    ds->cancelBatch();
    EXPECT_EQ(ds->recordCount(), 2);
    ds->last();
    ds->deleteRecord();
    ds->updateBatch();
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE newIDZlecenia = 1002")), 0);
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM zlec_kasy WHERE newID = 1002")), 0);
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM PozDZlec")), 1);
}

// A delete that fails keeps the rows its event removed, cached or written at once.
TEST_F(ZdarzeniaZbioru, NieudaneUsuniecieZostawiaZalezne) {
    db.conn().executeScript(QStringLiteral(
        "CREATE TRIGGER bez_usuwania BEFORE DELETE ON zlec_kasy BEGIN SELECT RAISE(ABORT, 'nie'); "
        "END"));
    // With a cached delete the failure comes from updateBatch and the delete stays pending. With
    // an immediate delete deleteRecord throws and the row stays. In both cases the items removed
    // by the hook are still there and no transaction is left open.
    for (const LockType typ : {LockType::BatchOptimistic, LockType::Optimistic}) {
        auto ds = zbior(QStringLiteral("SELECT * FROM zlec_kasy ORDER BY Id"));
        ds->lockType = typ;
        usuwajPozycje(*ds);
        ds->open();
        ds->last();
        if (typ == LockType::BatchOptimistic) {
            ds->deleteRecord();
            EXPECT_THROW(ds->updateBatch(), BladBazy);
            EXPECT_TRUE(ds->hasPendingChanges());
        } else {
            EXPECT_THROW(ds->deleteRecord(), BladBazy);
            EXPECT_EQ(ds->recordCount(), 2);
        }
        EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE newIDZlecenia = 1002")),
                  2);
        EXPECT_FALSE(db.conn().inTransaction());
    }
}

// A data source handler may cancel the edit its controls were about to write.
TEST_F(ZdarzeniaZbioru, ZapisPoAnulowaniuPrzezZrodloNicNieRobi) {
    auto ds = zbior(QStringLiteral("SELECT * FROM kasy ORDER BY Id"));
    // The handler on updateData cancels the edit. post then returns without throwing, the dataset
    // is back in Browse, and nothing is written.
    DataSource zrodlo(nullptr, ds.get());
    QObject::connect(&zrodlo, &DataSource::updateData, [&] { ds->cancel(); });
    ds->open();
    ds->edit();
    ds->fieldByName(QStringLiteral("Uwagi")).setAsString(QStringLiteral("nie zapisze się"));
    EXPECT_NO_THROW(ds->post());
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM kasy WHERE Uwagi IS NOT NULL")), 0);
}

}  // namespace
