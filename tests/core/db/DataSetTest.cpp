/*
 * Exercises DataSet and TqvADODataSet against the fixture database: event order, posting only
 * changed columns, read-only joined and calculated fields, column defaults, update criteria,
 * cached batch changes, master-detail, the filter grammar and its limits, sorting, locate,
 * bookmarks, field types and adding or dropping rows for other parameter values. Each test gets a
 * closed, configured dataset from zbior and adds a unique table, criterion or lock type before
 * opening it. Results are read both through the dataset and by direct SQL on the same connection,
 * so what reached the database is checked apart from what the dataset shows.
 */
#include <gtest/gtest.h>

#include "core/Wyjatki.h"
#include "core/db/DataSet.h"
#include "core/db/DataSource.h"
#include "core/db/Filtr.h"
#include "core/db/TqvADODataSet.h"
#include "support/FixtureDb.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::db;

namespace {

class ZbiorTest : public ::testing::Test {
protected:
    test::FixtureDb db;

    // Only the connection and command are set and the dataset is left closed, so callers can still
    // set the unique table, criterion, lock type or sort before open.
    std::unique_ptr<DataSet> zbior(const QString& sql) {
        auto ds = std::make_unique<DataSet>();
        ds->setObjectName(QStringLiteral("ds"));
        ds->setConnection(&db.conn());
        ds->setCommandText(sql);
        return ds;
    }
    // Runs a query straight on the fixture's connection and returns its single value, going around
    // every dataset.
    QVariant sql(const QString& s) { return db.conn().scalar(s); }
    // The column "k" of every record in the view's order, comma-separated.
    static QString kolumnaK(DataSet& ds) {
        QStringList k;
        // Walking from first to eof moves the current record, so it fires scroll events and leaves
        // the dataset at eof.
        for (ds.first(); !ds.eof(); ds.next()) k << ds.fieldByName(QStringLiteral("k")).asString();
        return k.join(QLatin1Char(','));
    }
};

// Records the events of a dataset in order.
struct Dziennik {
    QStringList wpisy;
    void podepnij(DataSet& ds) {
        // zapisz turns an event name into a handler that appends it; each handler captures this,
        // so the Dziennik must outlive the dataset's use of the handlers, and n points at a string
        // literal that stays valid.
        auto zapisz = [this](const char* n) { return [this, n](DataSet&) { wpisy << QString::fromLatin1(n); }; };
        ds.beforeOpen = zapisz("BeforeOpen");
        ds.afterOpen = zapisz("AfterOpen");
        ds.beforeClose = zapisz("BeforeClose");
        ds.afterClose = zapisz("AfterClose");
        ds.beforeInsert = zapisz("BeforeInsert");
        ds.afterInsert = zapisz("AfterInsert");
        ds.onNewRecord = zapisz("OnNewRecord");
        ds.beforeEdit = zapisz("BeforeEdit");
        ds.afterEdit = zapisz("AfterEdit");
        ds.beforePost = zapisz("BeforePost");
        ds.afterPost = zapisz("AfterPost");
        ds.beforeCancel = zapisz("BeforeCancel");
        ds.afterCancel = zapisz("AfterCancel");
        ds.beforeDelete = zapisz("BeforeDelete");
        ds.afterDelete = zapisz("AfterDelete");
        ds.beforeScroll = zapisz("BeforeScroll");
        ds.afterScroll = zapisz("AfterScroll");
    }
    QString zabierz() {
        // Handing back the log and clearing it means each check sees only the events of the step
        // just before it.
        const QString t = wpisy.join(QLatin1Char(' '));
        wpisy.clear();
        return t;
    }
};

}  // namespace

TEST_F(ZbiorTest, KolejnoscZdarzen) {
    auto ds = zbior(QStringLiteral("SELECT * FROM kasy ORDER BY Id"));
    Dziennik d;
    d.podepnij(*ds);
    ds->open();
    // Opening lands on the first record, so AfterScroll follows AfterOpen with no BeforeScroll.
    EXPECT_EQ(d.zabierz(), QStringLiteral("BeforeOpen AfterOpen AfterScroll"));
    ds->next();
    EXPECT_EQ(d.zabierz(), QStringLiteral("BeforeScroll AfterScroll"));
    ds->edit();
    ds->fieldByName(QStringLiteral("Uwagi")).setAsString(QStringLiteral("x"));
    // Setting a field while in Edit fires no further events.
    EXPECT_EQ(d.zabierz(), QStringLiteral("BeforeEdit AfterEdit"));
    ds->next();  // moving off an edited record posts it
    EXPECT_EQ(d.zabierz(), QStringLiteral("BeforePost AfterPost BeforeScroll AfterScroll"));
    ds->insert();
    // An insert scrolls away from the current record before the new-record hook and scrolls onto
    // the new one after AfterInsert.
    EXPECT_EQ(d.zabierz(), QStringLiteral("BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll"));
    ds->cancel();  // the new record given up for a stored one: a scroll
    EXPECT_EQ(d.zabierz(), QStringLiteral("BeforeCancel BeforeScroll AfterCancel AfterScroll"));
    ds->edit();
    ds->cancel();
    // Cancelling an edit keeps the same record, so unlike cancelling an insert it fires no scroll.
    EXPECT_EQ(d.zabierz(), QStringLiteral("BeforeEdit AfterEdit BeforeCancel AfterCancel"));
    ds->deleteRecord();
    // Deleting moves to another record, so a scroll pair wraps AfterDelete.
    EXPECT_EQ(d.zabierz(), QStringLiteral("BeforeDelete BeforeScroll AfterDelete AfterScroll"));
    ds->close();
    EXPECT_EQ(d.zabierz(), QStringLiteral("BeforeClose AfterClose"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Uwagi FROM kasy WHERE Id = 2")).toString(), QStringLiteral("x"));
    // The edit posted on moving off was on the second record, Id 2; one of the three rows was
    // deleted, leaving two.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM kasy")).toInt(), 2);
}

TEST_F(ZbiorTest, CichaOdmowaPrzerywaBezZmian) {
    auto ds = zbior(QStringLiteral("SELECT * FROM kasy ORDER BY Id"));
    // Przerwij raises the silent Przerwanie refusal from inside beforePost, before anything is
    // written.
    ds->beforePost = [](DataSet&) { Przerwij(); };
    ds->open();
    ds->edit();
    ds->fieldByName(QStringLiteral("NrFabryczny")).setAsString(QStringLiteral("nowy"));
    EXPECT_THROW(ds->post(), Przerwanie);
    EXPECT_EQ(ds->state(), DataSetState::Edit);  // the typed value is kept
    EXPECT_EQ(ds->fieldByName(QStringLiteral("NrFabryczny")).asString(), QStringLiteral("nowy"));
    // The stored value is still the one read at open, so the refusal wrote nothing.
    EXPECT_EQ(sql(QStringLiteral("SELECT NrFabryczny FROM kasy WHERE Id = 1")).toString(), QStringLiteral("F-001"));
}

TEST_F(ZbiorTest, ZapisujeTylkoZmienioneKolumny) {
    auto ds = zbior(QStringLiteral("SELECT * FROM kasy ORDER BY Id"));
    ds->open();
    ds->edit();
    ds->fieldByName(QStringLiteral("NrFabryczny")).setAsString(QStringLiteral("F-999"));
    // Another user changes another column of the same record meanwhile.
    db.conn().execute(QStringLiteral("UPDATE kasy SET Uwagi = 'od innego' WHERE Id = 1"));
    ds->post();
    // The other user's Uwagi survives because only NrFabryczny is written; writing every column
    // would have put back the Uwagi read at open.
    EXPECT_EQ(sql(QStringLiteral("SELECT NrFabryczny || '/' || Uwagi FROM kasy WHERE Id = 1")).toString(),
              QStringLiteral("F-999/od innego"));
}

TEST_F(ZbiorTest, KolumnyZlaczoneIWyliczaneNigdyNieZapisywane) {
    auto ds = zbior(QStringLiteral("SELECT kasy.*, TFirmy.Nazwa, TFirmy.Nazwa || '!' AS Opis FROM kasy "
                                   "LEFT JOIN TFirmy ON TFirmy.Id = kasy.PodatnikID ORDER BY kasy.Id"));
    ds->setUniqueTable(QStringLiteral("kasy"));
    ds->addCalculatedField(QStringLiteral("Wyliczone"), FieldType::String, 20);
    ds->onCalcFields = [](DataSet& d) {
        d.fieldByName(QStringLiteral("Wyliczone")).setAsString(d.fieldByName(QStringLiteral("NrFabryczny")).asString() + QStringLiteral("*"));
    };
    ds->open();
    // A column that is an expression of the query comes back read-only.
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("Opis")).readOnly);
    // The set is refused with Wyjatek.
    EXPECT_THROW(ds->fieldByName(QStringLiteral("Wyliczone")).setAsString(QStringLiteral("a")), Wyjatek);
    ds->edit();
    // A joined column refuses the change instead of showing a value that is never saved.
    EXPECT_FALSE(ds->fieldByName(QStringLiteral("Nazwa")).canModify());
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("NrFabryczny")).canModify());
    EXPECT_THROW(ds->fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Inna nazwa")), Wyjatek);
    // The refused value leaves the joined column showing what was read.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Nazwa")).asString(), QStringLiteral("Żak Sp. z o.o."));
    ds->fieldByName(QStringLiteral("NrFabryczny")).setAsString(QStringLiteral("F-777"));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Wyliczone")).asString(), QStringLiteral("F-777*"));  // recalculated while editing
    ds->post();
    // The joined table keeps its name while kasy gets the edit.
    EXPECT_EQ(sql(QStringLiteral("SELECT Nazwa FROM TFirmy WHERE Id = 1")).toString(), QStringLiteral("Żak Sp. z o.o."));
    EXPECT_EQ(sql(QStringLiteral("SELECT NrFabryczny FROM kasy WHERE Id = 1")).toString(), QStringLiteral("F-777"));
}

// While a record is edited, a change tells the calculated fields it moved, so what shows them
// follows; a change that moves none tells only its own field.
TEST_F(ZbiorTest, ZmianaZglaszaPrzeliczonePola) {
    auto ds = zbior(QStringLiteral("SELECT * FROM kasy ORDER BY Id"));
    ds->setUniqueTable(QStringLiteral("kasy"));
    ds->addCalculatedField(QStringLiteral("Wyliczone"), FieldType::String, 20);
    ds->onCalcFields = [](DataSet& d) {
        d.fieldByName(QStringLiteral("Wyliczone"))
            .setAsString(d.fieldByName(QStringLiteral("NrFabryczny")).asString() + QStringLiteral("*"));
    };
    ds->open();
    QStringList zgloszone;
    // The slot records each reported field's name, or * when the signal carries a null field.
    QObject::connect(ds.get(), &DataSet::recordChanged, ds.get(),
                     [&](Field* f) { zgloszone << (f ? f->fieldName() : QStringLiteral("*")); });
    ds->edit();
    // Cleared after edit, so only the signals of the single set below are counted.
    zgloszone.clear();
    ds->fieldByName(QStringLiteral("NrFabryczny")).setAsString(QStringLiteral("F-777"));
    // The changed field is reported first, then the calculated field whose value moved.
    EXPECT_EQ(zgloszone, (QStringList{QStringLiteral("NrFabryczny"), QStringLiteral("Wyliczone")}));
    zgloszone.clear();
    ds->fieldByName(QStringLiteral("Uwagi")).setAsString(QStringLiteral("bez wpływu"));
    // Wyliczone depends only on NrFabryczny, so its value stays and no signal names it.
    EXPECT_EQ(zgloszone, QStringList{QStringLiteral("Uwagi")});
    ds->cancel();
}

TEST_F(ZbiorTest, NowyKluczPoZapisieIDomyslneWartosci) {
    auto ds = zbior(QStringLiteral("SELECT * FROM kasy"));
    ds->open();
    ds->append();
    ds->fieldByName(QStringLiteral("NrUnikatowy")).setAsString(QStringLiteral("ZZZ12345678"));
    // The key stays empty on the new record until the database assigns it.
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("Id")).isNull());
    ds->post();
    const int id = ds->fieldByName(QStringLiteral("Id")).asInteger();
    // The fixture's rows use Ids up to 3, so a posted new row gets a higher Id, which is read back
    // into the record.
    EXPECT_GT(id, 3);
    EXPECT_EQ(sql(QStringLiteral("SELECT NrUnikatowy FROM kasy WHERE Id = %1").arg(id)).toString(), QStringLiteral("ZZZ12345678"));
    // Defaults of the table reach the record.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Status")).asInteger(), 1);
    // The table's defaults reach the posted record even though neither column was set.
    EXPECT_FALSE(ds->fieldByName(QStringLiteral("Wybrana")).isNull());
}

// A new record shows the column defaults the insert will store, before it is posted; a key and
// a column without a constant default stay empty, and a value set on the new record wins.
TEST_F(ZbiorTest, NewRecordShowsTheColumnDefaultsBeforeThePost) {
    const struct {
        const char* sql;
        const char* unique;
    } cases[] = {{"SELECT * FROM kasy", ""}, {"SELECT * FROM kasy ORDER BY Id", "kasy"}};
    for (const auto& c : cases) {
        TqvADODataSet ds;
        ds.setConnection(&db.conn());
        ds.setCommandText(QString::fromLatin1(c.sql));
        // An empty name leaves the unique table unset.
        if (*c.unique) ds.setUnique_Table(QString::fromLatin1(c.unique));
        ds.open();
        // Set after open, so it only runs for the append below; it sets Wybrana, which must beat
        // the column's default.
        ds.onNewRecord = [](DataSet& d) { d.fieldByName(QStringLiteral("Wybrana")).setAsBoolean(true); };
        ds.append();
        // Status shows its default as a 64-bit integer before anything is posted.
        EXPECT_EQ(ds.fieldByName(QStringLiteral("Status")).value(), QVariant(1LL)) << c.sql;
        EXPECT_TRUE(ds.fieldByName(QStringLiteral("Wybrana")).asBoolean()) << c.sql;
        EXPECT_TRUE(ds.fieldByName(QStringLiteral("Id")).isNull()) << c.sql;
        EXPECT_TRUE(ds.fieldByName(QStringLiteral("NrUnikatowy")).isNull()) << c.sql;
        // Cancelled so the loop's next case starts from the unchanged table.
        ds.cancel();
    }
}

TEST_F(ZbiorTest, ZapisDoTabeliUnikalnejPrzezWidokZPrefiksem) {
    TqvADODataSet ds;
    ds.setConnection(&db.conn());
    ds.setCommandText(QStringLiteral("SELECT kasy.*, TFirmy.Nazwa FROM kasy INNER JOIN TFirmy ON TFirmy.Id = kasy.PodatnikID ORDER BY kasy.Id"));
    // The unique table is k_Kasy, whose columns carry a k prefix, as the check below reads
    // kNrFabryczny; posting must map the dataset's names onto it.
    ds.setUnique_Table(QStringLiteral("k_Kasy"));
    // With the Key criterion the row is found by its key alone.
    ds.setUpdate_Criteria(UpdateCriteria::Key);
    ds.open();
    ds.edit();
    // Field lookup ignores case, so the lower-case name finds NrFabryczny.
    ds.fieldByName(QStringLiteral("nrfabryczny")).setAsString(QStringLiteral("PRZEZ-WIDOK"));
    ds.post();
    EXPECT_EQ(sql(QStringLiteral("SELECT kNrFabryczny FROM k_Kasy WHERE Id = 1")).toString(), QStringLiteral("PRZEZ-WIDOK"));
    ds.append();
    ds.fieldByName(QStringLiteral("NrUnikatowy")).setAsString(QStringLiteral("NEW12345678"));
    // PodatnikID 2 names a TFirmy row, which the inner join needs to keep the new row in the
    // result.
    ds.fieldByName(QStringLiteral("PodatnikID")).setAsInteger(2);
    ds.post();
    EXPECT_GT(ds.fieldByName(QStringLiteral("Id")).asInteger(), 0);
    ds.deleteRecord();
    // The new row, written through k_Kasy, is gone from kasy after the delete.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM kasy WHERE NrUnikatowy = 'NEW12345678'")).toInt(), 0);
}

TEST_F(ZbiorTest, KryteriumZmienionychKolumnWykrywaCudzaZmiane) {
    auto ds = zbior(QStringLiteral("SELECT * FROM kasy ORDER BY Id"));
    // With UpdCols the update finds the row by its key and by the read values of the columns this
    // edit changes.
    ds->setUpdateCriteria(UpdateCriteria::UpdCols);
    ds->open();
    ds->edit();
    ds->fieldByName(QStringLiteral("NrFabryczny")).setAsString(QStringLiteral("moja"));
    db.conn().execute(QStringLiteral("UPDATE kasy SET NrFabryczny = 'cudza' WHERE Id = 1"));
    // Another user changed NrFabryczny, the very column edited here, so the row no longer matches
    // and the post fails; the dataset stays in Edit.
    EXPECT_THROW(ds->post(), Wyjatek);
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    ds->cancel();
    ds->setUpdateCriteria(UpdateCriteria::Key);
    // requery reads the other user's value, so the next edit starts from it.
    ds->requery();
    ds->edit();
    ds->fieldByName(QStringLiteral("NrFabryczny")).setAsString(QStringLiteral("moja"));
    db.conn().execute(QStringLiteral("UPDATE kasy SET NrFabryczny = 'cudza2' WHERE Id = 1"));
    // With the Key criterion the same kind of clash is not detected, and the last post wins.
    EXPECT_NO_THROW(ds->post());
    EXPECT_EQ(sql(QStringLiteral("SELECT NrFabryczny FROM kasy WHERE Id = 1")).toString(), QStringLiteral("moja"));
}

TEST_F(ZbiorTest, ZmianyBuforowane) {
    auto ds = zbior(QStringLiteral("SELECT * FROM PozDZlec ORDER BY IDPozDZlec"));
    // With BatchOptimistic, post, delete and append go to a cache that only updateBatch writes to
    // the database.
    ds->lockType = LockType::BatchOptimistic;
    ds->open();
    ASSERT_EQ(ds->recordCount(), 3);
    ds->edit();
    ds->fieldByName(QStringLiteral("Ilosc")).setAsFloat(3);
    ds->post();
    // updateStatus tells what the cache holds for the current record.
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Modified);
    ds->next();
    ds->deleteRecord();
    ds->append();
    ds->fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Nowa pozycja"));
    ds->fieldByName(QStringLiteral("newIDZlecenia")).setAsInteger(1001);
    ds->post();
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Inserted);
    EXPECT_TRUE(ds->hasPendingChanges());
    // One row deleted and one appended keeps the count at 3.
    EXPECT_EQ(ds->recordCount(), 3);
    // Nothing reached the database yet.
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(Nazwa || ':' || Ilosc, ',') FROM PozDZlec")).toString(),
              QStringLiteral("Przegląd techniczny:1.0,Wymiana:1.0,Dojazd:1.0"));
    // cancelBatch drops every cached change, restoring the three rows as read.
    ds->cancelBatch();
    EXPECT_FALSE(ds->hasPendingChanges());
    EXPECT_EQ(ds->recordCount(), 3);
    ds->first();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Ilosc")).asFloat(), 1.0);

    ds->edit();
    ds->fieldByName(QStringLiteral("Ilosc")).setAsFloat(2);
    ds->post();
    ds->last();
    ds->deleteRecord();
    ds->append();
    ds->fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Nowa"));
    ds->post();
    // All three cached changes are written together: Ilosc 2 on the first row, the last row
    // deleted and the new row inserted.
    ds->updateBatch();
    EXPECT_FALSE(ds->hasPendingChanges());
    // The new row, which stays current after the write, gets its key from the database, above the
    // fixture's 3.
    EXPECT_GT(ds->fieldByName(QStringLiteral("IDPozDZlec")).asInteger(), 3);
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(Nazwa || ':' || coalesce(Ilosc, '-'), ',') FROM PozDZlec")).toString(),
              QStringLiteral("Przegląd techniczny:2.0,Wymiana:1.0,Nowa:-"));
}

// Writing or cancelling the current row's change leaves the other rows' pending changes.
TEST_F(ZbiorTest, PaczkaBiezacegoWierszaZostawiaInne) {
    for (const bool zapis : {true, false}) {
        // Each round resets Ilosc to 1, since the previous round's full updateBatch wrote 7.
        db.conn().executeScript(QStringLiteral("UPDATE PozDZlec SET Ilosc = 1"));
        auto ds = zbior(QStringLiteral("SELECT * FROM PozDZlec ORDER BY IDPozDZlec"));
        ds->lockType = LockType::BatchOptimistic;
        ds->open();
        ds->edit();
        ds->fieldByName(QStringLiteral("Ilosc")).setAsFloat(7);
        // The first row's change stays in the cache while next moves to the second row, which gets
        // its own change.
        ds->post();
        ds->next();
        ds->edit();
        ds->fieldByName(QStringLiteral("Ilosc")).setAsFloat(8);
        ds->post();
        // Current scope writes or drops only the second row's change, the record the dataset
        // stands on.
        if (zapis)
            ds->updateBatch(DataSet::BatchScope::Current);
        else
            ds->cancelBatch(DataSet::BatchScope::Current);
        EXPECT_EQ(sql(QStringLiteral("SELECT Ilosc FROM PozDZlec WHERE IDPozDZlec = 2")).toDouble(),
                  zapis ? 8.0 : 1.0);
        EXPECT_EQ(ds->fieldByName(QStringLiteral("Ilosc")).asFloat(), zapis ? 8.0 : 1.0);
        EXPECT_TRUE(ds->hasPendingChanges()) << zapis;
        // The first row still shows its cached 7, while the database still holds 1 for it.
        ds->first();
        EXPECT_EQ(ds->fieldByName(QStringLiteral("Ilosc")).asFloat(), 7.0);
        EXPECT_EQ(sql(QStringLiteral("SELECT Ilosc FROM PozDZlec WHERE IDPozDZlec = 1")).toDouble(), 1.0);
        // A full updateBatch then writes the change that was left pending.
        ds->updateBatch();
        EXPECT_EQ(sql(QStringLiteral("SELECT Ilosc FROM PozDZlec WHERE IDPozDZlec = 1")).toDouble(), 7.0);
        EXPECT_FALSE(ds->hasPendingChanges());
    }
}

TEST_F(ZbiorTest, NieudanyZapisPaczkiZachowujeZmiany) {
    db.conn().executeScript(QStringLiteral(
        "CREATE TRIGGER nie_dojazd BEFORE INSERT ON PozDZlec WHEN NEW.Nazwa = 'Zła' BEGIN SELECT RAISE(ABORT, 'odmowa'); END"));
    auto ds = zbior(QStringLiteral("SELECT * FROM PozDZlec ORDER BY IDPozDZlec"));
    ds->lockType = LockType::BatchOptimistic;
    ds->open();
    ds->edit();
    ds->fieldByName(QStringLiteral("Ilosc")).setAsFloat(5);
    ds->post();
    ds->append();
    ds->fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Zła"));
    ds->post();
    // The failed batch writes nothing: the first row's edit to 5 is not in the database either,
    // and both changes stay cached.
    EXPECT_THROW(ds->updateBatch(), BladBazy);
    EXPECT_TRUE(ds->hasPendingChanges());
    // The new row, still current, did not get a key from the refused insert.
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("IDPozDZlec")).isNull());
    EXPECT_EQ(sql(QStringLiteral("SELECT Ilosc FROM PozDZlec WHERE IDPozDZlec = 1")).toDouble(), 1.0);
    ds->edit();
    // Renaming the cached new row lets the next updateBatch write it along with the kept edit.
    ds->fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Dobra"));
    ds->post();
    ds->updateBatch();
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE Nazwa = 'Dobra'")).toInt(), 1);
    EXPECT_EQ(sql(QStringLiteral("SELECT Ilosc FROM PozDZlec WHERE IDPozDZlec = 1")).toDouble(), 5.0);
}

// A row changed or deleted by another workstation, deleted here at once or in a batch.
TEST_F(ZbiorTest, UsuwanieSprawdzaWierszWedlugKryterium) {
    struct Przypadek {
        UpdateCriteria kryterium;
        const char* zInnegoStanowiska;
        bool usuniety;  // false: refused with the message
    };
    // Key and UpdCols ignore another user's change to Uwagi, a column not changed here; AllCols
    // compares every column read, so it refuses. A row that is already gone is refused under every
    // criterion.
    const Przypadek przypadki[] = {
        {UpdateCriteria::Key, "UPDATE kasy SET Uwagi = 'inne' WHERE Id = 1", true},
        {UpdateCriteria::UpdCols, "UPDATE kasy SET Uwagi = 'inne' WHERE Id = 1", true},
        {UpdateCriteria::AllCols, "UPDATE kasy SET Uwagi = 'inne' WHERE Id = 1", false},
        {UpdateCriteria::Key, "DELETE FROM kasy WHERE Id = 1", false},
        {UpdateCriteria::UpdCols, "DELETE FROM kasy WHERE Id = 1", false},
        {UpdateCriteria::AllCols, "DELETE FROM kasy WHERE Id = 1", false},
    };
    for (const bool paczka : {false, true})
        for (const auto& p : przypadki) {
            // Each case starts from the same two rows, whatever the case before it removed.
            db.conn().executeScript(QStringLiteral("DELETE FROM kasy; INSERT INTO kasy (Id, NrFabryczny, Status) "
                                                   "VALUES (1, 'F-1', 1), (2, 'F-2', 1)"));
            // opis names the case in every failure message.
            const QString opis = QStringLiteral("%1 %2 %3").arg(int(p.kryterium)).arg(QLatin1String(p.zInnegoStanowiska)).arg(paczka);
            auto ds = zbior(QStringLiteral("SELECT * FROM kasy ORDER BY Id"));
            ds->setUpdateCriteria(p.kryterium);
            if (paczka) ds->lockType = LockType::BatchOptimistic;
            ds->open();
            // The other workstation acts after open, so the dataset still holds the values read
            // before the change.
            db.conn().execute(QString::fromUtf8(p.zInnegoStanowiska));
            try {
                // Without the batch the refusal comes here; with it the delete is only cached, and
                // the refusal comes from updateBatch.
                ds->deleteRecord();
                if (paczka) {
                    ds->next();
                    ds->deleteRecord();  // the second row goes in the same batch
                    ds->updateBatch();
                }
                EXPECT_TRUE(p.usuniety) << opis.toStdString();
            } catch (const Wyjatek& e) {
                EXPECT_FALSE(p.usuniety) << opis.toStdString();
                EXPECT_TRUE(e.tekst().contains(QStringLiteral("zmieniony lub usunięty przez innego użytkownika")))
                    << e.tekst().toStdString();
                if (paczka) {
                    EXPECT_TRUE(ds->hasPendingChanges());  // the cache keeps both deletes
                    // After a failed batch both deletes stay cached, so the view shows no rows.
                    EXPECT_EQ(ds->recordCount(), 0);
                } else {
                    // A refused immediate delete keeps both rows in the dataset.
                    EXPECT_EQ(ds->recordCount(), 2);
                }
                // Row 2 was never changed by the other workstation, yet a failed batch leaves it
                // in the database too.
                EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM kasy WHERE Id = 2")).toInt(), 1) << opis.toStdString();
            }
            // Id 1 is gone exactly when it was deleted here or by the other workstation's DELETE.
            EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM kasy WHERE Id = 1")).toInt() == 0, p.usuniety ||
                      QString::fromUtf8(p.zInnegoStanowiska).startsWith(QLatin1String("DELETE")))
                << opis.toStdString();
        }
}

TEST_F(ZbiorTest, MasterDetailIPoleLaczace) {
    auto master = zbior(QStringLiteral("SELECT * FROM zlec_kasy ORDER BY Id"));
    DataSource src(nullptr, master.get());
    auto detal = zbior(QStringLiteral("SELECT * FROM PozDZlec WHERE newIDZlecenia = :newID ORDER BY IDPozDZlec"));
    // The parameter :newID takes its value from the master's current record, and the detail is
    // read again whenever that record changes.
    detal->setMasterSource(&src);
    master->open();
    detal->open();
    EXPECT_EQ(detal->recordCount(), 1);
    master->next();
    EXPECT_EQ(detal->recordCount(), 2);
    EXPECT_EQ(detal->fieldByName(QStringLiteral("Nazwa")).asString(), QStringLiteral("Wymiana"));
    detal->append();
    // Appending to the detail fills newIDZlecenia from the current master, here 1002.
    EXPECT_EQ(detal->fieldByName(QStringLiteral("newIDZlecenia")).asInteger(), 1002);
    detal->fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Części"));
    detal->post();
    master->first();
    EXPECT_EQ(detal->recordCount(), 1);
    master->last();
    EXPECT_EQ(detal->recordCount(), 3);
    // While the master's controls are disabled the detail does not follow; it catches up after.
    master->disableControls();
    master->first();
    EXPECT_EQ(detal->recordCount(), 3);
    master->enableControls();
    EXPECT_EQ(detal->recordCount(), 1);
}

struct PrzypadekFiltra {
    const char* filtr;
    const char* kody;  // Kodfirmy of the rows kept, in order
};

TEST_F(ZbiorTest, GramatykaFiltra) {
    auto ds = zbior(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
    ds->open();
    // Filtering is on before each setFilter, so every filter text applies at once.
    ds->setFiltered(true);
    // LIKE and = ignore case, Polish letters included; * works as a wildcard like %; a doubled
    // quote stands for one; a field name may be in brackets; dates go between # marks; text
    // comparison places Ł after L and Ż after Z.
    const PrzypadekFiltra przypadki[] = {
        {"Nazwa LIKE '%sp%'", "ŻAK"},
        {"Nazwa LIKE '%SP. Z%'", "ŻAK"},
        {"Nazwa LIKE 'ż%'", "ŻAK"},
        {"Nazwa LIKE 'Ł*'", "ŁAN"},
        {"Nazwa = 'łan i syn'", "ŁAN"},
        {"Nazwa = 'Zebra ''Kwiaciarnia'''", "ZEB"},
        {"Nazwa LIKE '%''%'", "ZEB"},
        {"USID = 1 AND Aktywny = TRUE", "ŻAK,ŁAN"},
        {"USID = 2 OR (Kodfirmy = 'ŁAN' AND NOT Aktywny = False)", "ABC,ŁAN,ZEB"},
        {"Nip IS NULL", "ŁAN"},
        {"Nip IS NOT NULL AND Saldo > 100", "ŻAK"},
        {"[Kodfirmy] <> 'ABC'", "ŻAK,ŁAN,ZEB"},
        {"Kodfirmy >= 'Ł'", "ŻAK,ŁAN,ZEB"},
        {"Kodfirmy > 'Z'", "ŻAK,ZEB"},
        {"DataWpisu >= #2023-03-15#", "ŻAK,ABC"},
        {"DataWpisu > #2023-03-15#", "ABC"},
        {"Saldo = 10.25", "ZEB"},
        {"Nazwa LIKE '%" "\\%" "%'", ""},
        {"Nazwa NOT LIKE '%a%'", ""},
        {"", "ŻAK,ABC,ŁAN,ZEB"},
    };
    for (const auto& p : przypadki) {
        ds->setFilter(QString::fromUtf8(p.filtr));
        QStringList kody;
        for (ds->first(); !ds->eof(); ds->next()) kody << ds->fieldByName(QStringLiteral("Kodfirmy")).asString();
        EXPECT_EQ(kody.join(QLatin1Char(',')), QString::fromUtf8(p.kody)) << p.filtr;
    }
}

TEST_F(ZbiorTest, FiltrTekstuUzytkownikaDoslownie) {
    db.conn().execute(QStringLiteral("INSERT INTO TFirmy (Kodfirmy, Nazwa) VALUES ('PROC', 'Rabat 50% na_wszystko')"));
    auto ds = zbior(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
    ds->open();
    ds->setFiltered(true);
    // Each text is searched for as written: %, _, a quote and * have no special meaning once
    // TekstDoLike has prepared them, and ŻAK still matches the mixed-case name.
    const std::pair<const char*, int> przypadki[] = {{"50%", 1}, {"%", 1}, {"_", 1}, {"a_w", 1}, {"n_w", 0}, {"'K", 1}, {"*", 0}, {"ŻAK", 1}};
    for (const auto& [tekst, ile] : przypadki) {
        // The %1 placeholder takes the prepared text, and the % signs around it are the LIKE
        // wildcards, so each case counts the names that contain the text.
        ds->setFilter(QStringLiteral("Nazwa LIKE '%%1%'").arg(TekstDoLike(QString::fromUtf8(tekst))));
        EXPECT_EQ(ds->recordCount(), ile) << tekst;
    }
    // An unclosed quote and an unknown field name are both refused with Wyjatek.
    EXPECT_THROW(ds->setFilter(QStringLiteral("Nazwa LIKE 'x")), Wyjatek);
    EXPECT_THROW(ds->setFilter(QStringLiteral("NieMa = 1")), Wyjatek);
}

TEST_F(ZbiorTest, FiltrOgromnyLubGlebokiToKomunikat) {
    auto ds = zbior(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
    ds->open();
    ds->setFiltered(true);
    QStringList lub;
    // 50000 alternatives, 200000 levels of nesting and 100000 NOTs each go beyond what the filter
    // accepts.
    for (int i = 0; i < 50000; ++i) lub << QStringLiteral("USID = %1").arg(i);
    const QString wiele = lub.join(QStringLiteral(" OR "));
    const QString nawiasy = QString(200000, QLatin1Char('(')) + QStringLiteral("USID = 1") + QString(200000, QLatin1Char(')'));
    QString nie;
    for (int i = 0; i < 100000; ++i) nie += QStringLiteral("NOT ");
    for (const QString& f : {wiele, nawiasy, nie + QStringLiteral("USID = 1")}) {
        try {
            ds->setFilter(f);
            ADD_FAILURE() << "przyjęty filtr o długości " << f.size();
        } catch (const Wyjatek& e) {
            EXPECT_TRUE(e.tekst().startsWith(QStringLiteral("Nieprawidłowy filtr"))) << e.tekst().left(80).toStdString();
            // The message stays short, so a huge filter is not copied into it.
            EXPECT_LT(e.tekst().size(), 400);
        }
        // The filter in force is still the empty one, so all 4 rows stay.
        EXPECT_EQ(ds->recordCount(), 4);  // the filter in force stays
    }
    // Long chains within the limits are evaluated without recursion.
    ds->setFilter(QStringList(lub.mid(0, 5000)).join(QStringLiteral(" OR ")));
    EXPECT_EQ(ds->recordCount(), 4);
    ds->setFilter(QString(100, QLatin1Char('(')) + QStringLiteral("USID = 2") + QString(100, QLatin1Char(')')));
    // 100 levels of nesting are still within the limits; USID = 2 keeps two of the four rows.
    EXPECT_EQ(ds->recordCount(), 2);
}

// ZEB has the date 0, ŁAN no date at all: both are "no date" for the field, the filter and the sort.
TEST_F(ZbiorTest, DataZeroToBrakDaty) {
    auto ds = zbior(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id DESC"));
    ds->open();
    auto kody = [&] {
        QStringList k;
        for (ds->first(); !ds->eof(); ds->next()) k << ds->fieldByName(QStringLiteral("Kodfirmy")).asString();
        return k.join(QLatin1Char(','));
    };
    // The dataset is sorted by Id descending, so the walks below list ZEB before ŁAN.
    ASSERT_TRUE(ds->locate(QStringLiteral("Kodfirmy"), QStringLiteral("ZEB")));
    const Field& data = ds->fieldByName(QStringLiteral("DataWpisu"));
    EXPECT_TRUE(data.isNull());
    EXPECT_FALSE(data.value().isValid());
    EXPECT_FALSE(data.asDateTime().isValid());
    // A zero date reads as null, invalid and blank, the same as a missing one.
    EXPECT_EQ(data.displayText(), QString());
    ds->setFiltered(true);
    const std::pair<const char*, const char*> filtry[] = {
        {"DataWpisu IS NULL", "ZEB,ŁAN"},
        {"DataWpisu IS NOT NULL", "ABC,ŻAK"},
        {"DataWpisu = NULL", "ZEB,ŁAN"},
        {"DataWpisu < #1900-01-01#", ""},
    };
    for (const auto& [filtr, oczekiwane] : filtry) {
        ds->setFilter(QString::fromUtf8(filtr));
        EXPECT_EQ(kody(), QString::fromUtf8(oczekiwane)) << filtr;
    }
    ds->setFiltered(false);
    db.conn().execute(QStringLiteral("UPDATE TFirmy SET DataWpisu = -1 WHERE Id = 2"));  // 1899-12-29
    ds->requery();
    ds->setSort(QStringLiteral("DataWpisu"));
    // Id 2 is ABC, whose date becomes -1; that is a real date, so ABC sorts after the two dateless
    // rows and before ŻAK's 2023 date.
    EXPECT_EQ(kody(), QStringLiteral("ZEB,ŁAN,ABC,ŻAK"));  // both without a date first, in their order
}

TEST_F(ZbiorTest, SortowanieLiczbITekstowWJednejKolumnie) {
    auto ds = zbior(QStringLiteral("SELECT 1 AS k, 10 AS m UNION ALL SELECT 2, '9a' UNION ALL SELECT 3, 2 "
                                   "UNION ALL SELECT 4, NULL UNION ALL SELECT 5, 'Ćma' UNION ALL SELECT 6, 'cma'"));
    ds->open();
    const auto kolejnosc = [&] { return kolumnaK(*ds); };
    ds->setSort(QStringLiteral("m"));
    EXPECT_EQ(kolejnosc(), QStringLiteral("4,3,1,2,6,5"));  // numbers by value, against texts by their text
    ds->setSort(QStringLiteral("m DESC, k DESC"));
    // Descending, with k DESC as the second key, reverses the whole order: texts by text first,
    // then numbers from high to low, then the null.
    EXPECT_EQ(kolejnosc(), QStringLiteral("5,6,2,1,3,4"));
}

// One text column: no value first (last descending), an empty text before any other, Polish
// letters in their place without regard to case, ties in the order the rows were read in.
TEST_F(ZbiorTest, SortowanieJednejKolumnyTekstow) {
    auto ds = zbior(QStringLiteral("SELECT 1 AS k, 'b' AS t UNION ALL SELECT 2, NULL UNION ALL SELECT 3, '' "
                                   "UNION ALL SELECT 4, 'Ą' UNION ALL SELECT 5, 'a' UNION ALL SELECT 6, NULL "
                                   "UNION ALL SELECT 7, 'ą' UNION ALL SELECT 8, 'B'"));
    ds->open();
    const auto kolejnosc = [&] { return kolumnaK(*ds); };
    ds->setSort(QStringLiteral("t"));
    // The NULLs 2 and 6 come first in the order read, then the empty 3, then a (5), the Ą and ą
    // tie (4, 7), and the b and B tie (1, 8).
    EXPECT_EQ(kolejnosc(), QStringLiteral("2,6,3,5,4,7,1,8"));
    ds->setSort(QStringLiteral("t DESC"));
    // Descending, the ties keep the order read (1 before 8, 4 before 7, 2 before 6), and the NULLs
    // go last.
    EXPECT_EQ(kolejnosc(), QStringLiteral("1,8,4,7,5,3,2,6"));
}

TEST_F(ZbiorTest, SortowanieZachowujeBiezacy) {
    auto ds = zbior(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
    ds->open();
    ds->locate(QStringLiteral("Kodfirmy"), QStringLiteral("ABC"));
    ds->setSort(QStringLiteral("Nazwa ASC"));
    // The sort moves ABC to a new position but keeps it current.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Kodfirmy")).asString(), QStringLiteral("ABC"));
    QStringList nazwy;
    for (ds->first(); !ds->eof(); ds->next()) nazwy << ds->fieldByName(QStringLiteral("Kodfirmy")).asString();
    EXPECT_EQ(nazwy.join(QLatin1Char(',')), QStringLiteral("ABC,ŁAN,ZEB,ŻAK"));
    ds->setSort(QStringLiteral("[Aktywny] DESC, Kodfirmy DESC"));
    nazwy.clear();
    for (ds->first(); !ds->eof(); ds->next()) nazwy << ds->fieldByName(QStringLiteral("Kodfirmy")).asString();
    // Active rows come first, each group ordered by code descending; ABC alone falls to the end,
    // and the bracketed name is accepted in a sort too.
    EXPECT_EQ(nazwy.join(QLatin1Char(',')), QStringLiteral("ŻAK,ZEB,ŁAN,ABC"));
}

TEST_F(ZbiorTest, LocateDokladnyICzesciowy) {
    auto ds = zbior(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
    ds->open();
    // With no options the match is exact and case-sensitive, so the lower-case name fails.
    EXPECT_FALSE(ds->locate(QStringLiteral("Nazwa"), QStringLiteral("łan"), {}));
    // The first flag makes the match ignore case; recNo counts from 1, and Łan i Syn is the third
    // row.
    EXPECT_TRUE(ds->locate(QStringLiteral("Nazwa"), QStringLiteral("ŁAN I SYN"), {true, false}));
    EXPECT_EQ(ds->recNo(), 3);
    // The second flag lets the value match part of the text, here the start of the name.
    EXPECT_TRUE(ds->locate(QStringLiteral("Nazwa"), QStringLiteral("żak"), {true, true}));
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_FALSE(ds->locate(QStringLiteral("Nazwa"), QStringLiteral("żak"), {false, true}));
    // Several fields are separated by semicolons and matched against a list of values, all of
    // which must agree.
    EXPECT_TRUE(ds->locate(QStringLiteral("USID;Aktywny"), QVariantList{2, true}));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Kodfirmy")).asString(), QStringLiteral("ZEB"));
    // On the filtered and sorted view.
    ds->setFiltered(true);
    ds->setFilter(QStringLiteral("USID = 1"));
    // ABC has USID 2, so the filter hides it, and locate searches only the visible rows.
    EXPECT_FALSE(ds->locate(QStringLiteral("Kodfirmy"), QStringLiteral("ABC")));
    ds->setSort(QStringLiteral("Nazwa DESC"));
    EXPECT_TRUE(ds->locate(QStringLiteral("Kodfirmy"), QStringLiteral("ŁAN")));
    // Among the USID 1 rows sorted by name descending, ŁAN is second.
    EXPECT_EQ(ds->recNo(), 2);
}

TEST_F(ZbiorTest, ZakladkiPrzezRequery) {
    auto ds = zbior(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
    ds->open();
    ds->locate(QStringLiteral("Kodfirmy"), QStringLiteral("ŁAN"));
    const Bookmark b = ds->bookmark();
    db.conn().execute(QStringLiteral("INSERT INTO TFirmy (Kodfirmy, Nazwa) VALUES ('AAA', 'Alfa')"));
    // requery goes back to the first record.
    ds->requery();
    EXPECT_EQ(ds->recNo(), 1);
    // The bookmark outlives the requery and still leads to ŁAN, even though the new row joins the
    // result.
    ASSERT_TRUE(ds->bookmarkValid(b));
    ds->gotoBookmark(b);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Kodfirmy")).asString(), QStringLiteral("ŁAN"));
    db.conn().execute(QStringLiteral("DELETE FROM TFirmy WHERE Kodfirmy = 'ŁAN'"));
    ds->requery();
    // Once the row is deleted and read again, the bookmark is reported invalid, and going to it
    // throws instead of stopping elsewhere.
    EXPECT_FALSE(ds->bookmarkValid(b));
    EXPECT_THROW(ds->gotoBookmark(b), Wyjatek);
}

TEST_F(ZbiorTest, AliasyKwalifikowaneINazwyBezWielkosciLiter) {
    auto ds = zbior(QStringLiteral("SELECT kasy.Id, kasy.NrUnikatowy, TMInstal.Ulica AS \"TMInstal.Ulica\", TMInstal.Id AS \"TMInstal.Id\" "
                                   "FROM kasy LEFT JOIN TMInstal ON TMInstal.Id = kasy.MInstalID ORDER BY kasy.Id"));
    ds->setUniqueTable(QStringLiteral("kasy"));
    ds->open();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("TMInstal.Ulica")).asString(), QStringLiteral("Piotrkowska 1"));
    // Aliases containing a dot are used whole as field names, and case does not matter.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("tminstal.ulica")).asString(), QStringLiteral("Piotrkowska 1"));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("id")).asInteger(), 1);
    // findField returns null for a name that matches only part of an alias, where fieldByName is
    // used for names that must exist.
    EXPECT_EQ(ds->findField(QStringLiteral("Ulica")), nullptr);
    ds->edit();
    ds->fieldByName(QStringLiteral("NrUnikatowy")).setAsString(QStringLiteral("QQQ12345678"));
    ds->post();  // the Id of the other table does not confuse the key
    EXPECT_EQ(sql(QStringLiteral("SELECT NrUnikatowy FROM kasy WHERE Id = 1")).toString(), QStringLiteral("QQQ12345678"));
}

TEST_F(ZbiorTest, TypyPolIDlugoscTekstu) {
    auto ds = zbior(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
    ds->open();
    // The field types come from the table's columns.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Aktywny")).dataType(), FieldType::Boolean);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("DataWpisu")).dataType(), FieldType::DateTime);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Saldo")).dataType(), FieldType::Currency);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Kodfirmy")).size(), 20);
    // A NOT NULL column gives a required field.
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("Nazwa")).required);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("DataWpisu")).asDate(), QDate(2023, 3, 15));
    // Currency shows with a space between thousands, a decimal comma and two decimals.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Saldo")).displayText(), QStringLiteral("1 234,50"));
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("Aktywny")).asBoolean());
    ds->last();  // DataWpisu = 0: no date
    EXPECT_FALSE(ds->fieldByName(QStringLiteral("DataWpisu")).asDateTime().isValid());
    EXPECT_EQ(ds->fieldByName(QStringLiteral("DataWpisu")).displayText(), QString());
    ds->edit();
    // A text longer than the column's 20 characters is refused, and the field keeps its value.
    EXPECT_THROW(ds->fieldByName(QStringLiteral("Kodfirmy")).setAsString(QString(21, QLatin1Char('x'))), Wyjatek);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Kodfirmy")).asString(), QStringLiteral("ZEB"));
    ds->fieldByName(QStringLiteral("Kodfirmy")).setAsString(QStringLiteral("ŹĆŻ"));
    ds->fieldByName(QStringLiteral("Nazwa")).clear();
    // The post is refused while the required Nazwa is empty, and the dataset stays in Edit so the
    // value can be given.
    EXPECT_THROW(ds->post(), Wyjatek);  // required
    ds->fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Nowa"));
    ds->fieldByName(QStringLiteral("DataWpisu")).setAsDateTime(QDateTime(QDate(2026, 1, 2), QTime(12, 0)));
    ds->fieldByName(QStringLiteral("Aktywny")).setAsBoolean(false);
    // Text in the display format is parsed back, and the third decimal is kept rather than rounded
    // to two.
    ds->fieldByName(QStringLiteral("Saldo")).setAsString(QStringLiteral("1 000,125"));
    ds->post();
    const auto w = db.conn().rows(QStringLiteral("SELECT DataWpisu, Aktywny, Saldo, typeof(DataWpisu) FROM TFirmy WHERE Id = 4"));
    // Id 4 is ZEB, the record edited; the date and time set above are stored as a real number, as
    // typeof confirms, and the boolean as 0.
    EXPECT_DOUBLE_EQ(w[0][0].toDouble(), 46024.5);
    EXPECT_EQ(w[0][1].toInt(), 0);
    EXPECT_DOUBLE_EQ(w[0][2].toDouble(), 1000.125);
    EXPECT_EQ(w[0][3].toString(), QStringLiteral("real"));
}

TEST_F(ZbiorTest, RequeryTqvOtwieraZamkniety) {
    TqvADODataSet ds;
    ds.setConnection(&db.conn());
    ds.setCommandText(QStringLiteral("SELECT * FROM kasy"));
    int otwarcia = 0;
    ds.afterOpen = [&](DataSet&) { ++otwarcia; };
    // requery on a closed TqvADODataSet opens it, firing afterOpen once.
    ds.requery();
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(otwarcia, 1);
    ds.requery();
    // On an open dataset requery reads again without firing afterOpen.
    EXPECT_EQ(otwarcia, 1);
}

TEST_F(ZbiorTest, UstawieniaKursoraTqv) {
    TqvADODataSet ds;
    ds.setConnection(&db.conn());
    ds.setCommandText(QStringLiteral("SELECT kasy.*, TFirmy.Nazwa FROM kasy JOIN TFirmy ON TFirmy.Id = kasy.PodatnikID ORDER BY kasy.Id"));
    ds.setUnique_Table(QStringLiteral("k_Kasy"));
    // recordsetUniqueTable reports what the cursor holds, not what setUnique_Table stored.
    EXPECT_EQ(ds.recordsetUniqueTable(), QString());  // closed: only stored
    ds.open();
    EXPECT_EQ(ds.recordsetUniqueTable(), QString());  // opening alone does not write it
    // requery writes the stored setting into the cursor.
    ds.requery();
    EXPECT_EQ(ds.recordsetUniqueTable(), QStringLiteral("k_Kasy"));
    ds.close();
    ds.open();
    // A fresh open starts without it again.
    EXPECT_EQ(ds.recordsetUniqueTable(), QString());
    ds.edit();
    // The joined columns are read-only before the cursor holds the setting.
    EXPECT_THROW(ds.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("x")), Wyjatek);
    ds.fieldByName(QStringLiteral("Uwagi")).setAsString(QStringLiteral("przed zapisem"));
    ds.post();  // before the post the settings are written, so the joined result writes to kasy
    EXPECT_EQ(ds.recordsetUniqueTable(), QStringLiteral("k_Kasy"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Uwagi FROM kasy WHERE Id = 1")).toString(), QStringLiteral("przed zapisem"));
    ds.setUnique_Table(QString());
    EXPECT_EQ(ds.recordsetUniqueTable(), QString());  // clearing clears the cursor's setting too
    TqvADODataSet serwer;
    // With a server-side cursor the setting is never written to it, even by requery.
    serwer.cursorLocation = TqvADODataSet::CursorLocation::Server;
    serwer.setConnection(&db.conn());
    serwer.setCommandText(QStringLiteral("SELECT * FROM kasy"));
    serwer.setUnique_Table(QStringLiteral("k_Kasy"));
    serwer.open();
    serwer.requery();
    EXPECT_EQ(serwer.recordsetUniqueTable(), QString());
}

TEST_F(ZbiorTest, PolaOdnosnikaIPustyZbior) {
    // firmy must be open before ds opens, since the lookup field reads its rows.
    auto firmy = zbior(QStringLiteral("SELECT * FROM TFirmy"));
    firmy->open();
    auto ds = zbior(QStringLiteral("SELECT * FROM kasy ORDER BY Id"));
    // For each record, Podatnik is the Nazwa of the firmy row whose Id equals the record's
    // PodatnikID.
    ds->addLookupField(QStringLiteral("Podatnik"), FieldType::String, firmy.get(), QStringLiteral("PodatnikID"),
                       QStringLiteral("Id"), QStringLiteral("Nazwa"));
    ds->open();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Podatnik")).asString(), QStringLiteral("Żak Sp. z o.o."));
    ds->last();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Podatnik")).asString(), QStringLiteral("ABC Handel"));
    // rowDisplayText works out the lookup for a row that is not current.
    EXPECT_EQ(ds->rowDisplayText(0, ds->fieldByName(QStringLiteral("Podatnik")).index()), QStringLiteral("Żak Sp. z o.o."));

    auto pusty = zbior(QStringLiteral("SELECT * FROM kasy WHERE Id < 0"));
    pusty->open();
    EXPECT_TRUE(pusty->isEmpty());
    EXPECT_TRUE(pusty->eof());
    // An empty dataset is at both eof and bof.
    EXPECT_TRUE(pusty->bof());
    EXPECT_TRUE(pusty->fieldByName(QStringLiteral("Id")).isNull());
    // Deleting on an empty dataset throws instead of doing nothing.
    EXPECT_THROW(pusty->deleteRecord(), Wyjatek);
    pusty->edit();  // editing an empty dataset inserts
    EXPECT_EQ(pusty->state(), DataSetState::Insert);
    pusty->cancel();
    // Cancelling the insert that edit started leaves the dataset empty again.
    EXPECT_TRUE(pusty->isEmpty());
    EXPECT_THROW(pusty->fieldByName(QStringLiteral("Id")).setAsInteger(1), Wyjatek);  // not editing
}

TEST_F(ZbiorTest, WartosciWydaneNaZewnatrzMajaWlasneZnaki) {
    auto ds = zbior(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
    ds->open();
    // wlasny is true when the string has its own data block rather than pointing at characters it
    // does not own.
    auto wlasny = [](const QString& s) { return const_cast<QString&>(s).data_ptr().d_ptr() != nullptr; };
    const QString tekst = ds->fieldByName(QStringLiteral("Nazwa")).asString();
    const QVariant wartosc = ds->fieldByName(QStringLiteral("Nazwa")).value();
    const QVariant wiersz = ds->rowValue(1, ds->fieldByName(QStringLiteral("Nazwa")).index());
    EXPECT_TRUE(wlasny(tekst));
    EXPECT_TRUE(wlasny(wartosc.toString()));
    EXPECT_TRUE(wlasny(wiersz.toString()));
    const Bookmark b = ds->bookmark();
    ds->close();
    // The string, and the value from rowValue, stay right after close has dropped the rows they
    // came from.
    EXPECT_EQ(tekst, QStringLiteral("Żak Sp. z o.o."));
    EXPECT_EQ(wiersz.toString(), QStringLiteral("ABC Handel"));
    ds->open();
    ds->next();
    ds->gotoBookmark(b);
    // A bookmark taken before close still finds its row after the dataset is opened again.
    EXPECT_EQ(ds->recNo(), 1);
}

TEST_F(ZbiorTest, SortowanieUstawioneNaZamknietymDzialaPoOtwarciu) {
    auto ds = zbior(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
    // A sort set while the dataset is closed is kept and applied when it opens.
    ds->setSort(QStringLiteral("Kodfirmy DESC"));
    ds->open();
    QStringList kody;
    for (ds->first(); !ds->eof(); ds->next()) kody << ds->fieldByName(QStringLiteral("Kodfirmy")).asString();
    EXPECT_EQ(kody.join(QLatin1Char(',')), QStringLiteral("ŻAK,ZEB,ŁAN,ABC"));
    ds->requery();  // kept over a new reading
    // The sort is kept through requery, which lands on the first row of the sorted view.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Kodfirmy")).asString(), QStringLiteral("ŻAK"));
}

TEST_F(ZbiorTest, PolaWymaganeZWieluTabel) {
    // Enough tables that the connection's cache of table descriptions grows while fields are built.
    QStringList tabele;
    for (int i = 0; i < 60; ++i) {
        // TEXT NOT NULL makes each c column required, while each d column may be null; the tables
        // stay empty, so the join reads no rows and only field building is exercised.
        db.conn().executeScript(QStringLiteral("CREATE TABLE t%1 (Id INTEGER PRIMARY KEY, c%1 TEXT(5) NOT NULL, d%1 INTEGER)").arg(i));
        tabele << QStringLiteral("t%1").arg(i);
    }
    QStringList kolumny;
    for (int i = 0; i < 60; ++i) kolumny << QStringLiteral("t%1.c%1").arg(i) << QStringLiteral("t%1.d%1").arg(i);
    auto ds = zbior(QStringLiteral("SELECT %1 FROM %2").arg(kolumny.join(QStringLiteral(", ")), tabele.join(QStringLiteral(", "))));
    ds->open();
    for (int i = 0; i < 60; ++i) {
        // Each of the 60 required flags must be right, however the description cache grows along
        // the way.
        EXPECT_TRUE(ds->fieldByName(QStringLiteral("c%1").arg(i)).required) << i;
        EXPECT_FALSE(ds->fieldByName(QStringLiteral("d%1").arg(i)).required) << i;
    }
}

TEST_F(ZbiorTest, NieudaneCzytanieNieZostawiaCzesciWierszy) {
    // The CASE calls the failing DATEADD only for rows whose Id is above :granica, so the
    // parameter picks which row breaks the read.
    auto ds = zbior(QStringLiteral("SELECT Id, Kodfirmy, CASE WHEN Id > :granica THEN DATEADD('zz', 1, 1.0) ELSE 0 END AS x "
                                   "FROM TFirmy ORDER BY Id"));
    ds->setParameter(QStringLiteral("granica"), 10);
    ds->open();
    ASSERT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->lookup(QStringLiteral("Id"), 2, QStringLiteral("Kodfirmy")).toString(), QStringLiteral("ABC"));
    ds->setParameter(QStringLiteral("granica"), 2);  // the third row fails while it is read
    EXPECT_THROW(ds->requery(), BladBazy);
    // A read that fails partway keeps no rows at all, not the two read before the failure.
    EXPECT_EQ(ds->recordCount(), 0);
    EXPECT_TRUE(ds->eof());
    EXPECT_FALSE(ds->lookup(QStringLiteral("Id"), 2, QStringLiteral("Kodfirmy")).isValid());
    ds->setParameter(QStringLiteral("granica"), 10);
    // Putting the parameter back lets the same dataset read all four rows again.
    ds->requery();
    EXPECT_EQ(ds->recordCount(), 4);
}

TEST_F(ZbiorTest, LookupJednegoIKilkuKluczyTakSamo) {
    auto ds = zbior(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
    ds->open();
    const QString wynik = QStringLiteral("Nazwa");
    EXPECT_EQ(ds->lookup(QStringLiteral("Kodfirmy"), QStringLiteral("ŁAN"), wynik).toString(), QStringLiteral("Łan i Syn"));
    EXPECT_FALSE(ds->lookup(QStringLiteral("Kodfirmy"), QStringLiteral("łan"), wynik).isValid());  // exact, like two keys
    // Several keys are also compared exactly, so the lower-case code finds nothing.
    EXPECT_FALSE(ds->lookup(QStringLiteral("Kodfirmy;USID"), QVariantList{QStringLiteral("łan"), 1}, wynik).isValid());
    EXPECT_EQ(ds->lookup(QStringLiteral("Kodfirmy;USID"), QVariantList{QStringLiteral("ŁAN"), 1}, wynik).toString(),
              QStringLiteral("Łan i Syn"));
    // The text 2 matches the integer USID, and the first match in the view's order wins: ABC (Id
    // 2) before ZEB.
    EXPECT_EQ(ds->lookup(QStringLiteral("USID"), QStringLiteral("2"), QStringLiteral("Kodfirmy")).toString(), QStringLiteral("ABC"));
}

// Every kind of value comes back as it was read or set, from the row, the current record, a
// requery and a cached change; texts keep their letters and an empty text stays non-null.
TEST_F(ZbiorTest, WartosciKazdegoRodzajuWracajaTakieSame) {
    db.conn().executeScript(QStringLiteral(
        "CREATE TABLE Wartosci (Id INTEGER PRIMARY KEY, Cala INTEGER, Duza INTEGER, Ulamek REAL, "
        "Pusty TEXT(10), Brak TEXT(10), Tekst TEXT(50), Bajty BLOB);"
        "INSERT INTO Wartosci VALUES (1, 42, -9007199254740993, 2.5, '', NULL, 'Zażółć gęślą jaźń 𝄞', x'00ff41'),"
        "(2, 0, 1, -0.125, 'a', NULL, 'Łódź', x'');"));
    auto ds = zbior(QStringLiteral("SELECT * FROM Wartosci ORDER BY Id"));
    // BatchOptimistic lets the test cache a change and then cancel it.
    ds->lockType = LockType::BatchOptimistic;
    ds->open();
    const struct {
        const char* pole;
        int wiersz;
        QVariant wartosc;
    } przypadki[] = {
        {"Cala", 0, QVariant(qlonglong(42))},
        {"Duza", 0, QVariant(qlonglong(-9007199254740993LL))},
        {"Ulamek", 0, QVariant(2.5)},
        {"Ulamek", 1, QVariant(-0.125)},
        {"Pusty", 0, QVariant(QString(QLatin1String("")))},
        {"Brak", 0, QVariant()},
        {"Tekst", 0, QVariant(QStringLiteral("Zażółć gęślą jaźń 𝄞"))},
        {"Tekst", 1, QVariant(QStringLiteral("Łódź"))},
        {"Bajty", 0, QVariant(QByteArray("\x00\xff\x41", 3))},
    };
    const auto sprawdz = [&](const char* kiedy) {
        for (const auto& p : przypadki) {
            const int f = ds->fieldByName(QString::fromLatin1(p.pole)).index();
            const QVariant w = ds->rowValue(p.wiersz, f);
            // The QVariant type is compared as well as the value, so a number that comes back as
            // text fails.
            EXPECT_EQ(w.typeId(), p.wartosc.typeId()) << kiedy << p.pole;
            EXPECT_EQ(w, p.wartosc) << kiedy << p.pole;
            // recNo counts from 1, so row p.wiersz becomes current as record p.wiersz + 1.
            ds->setRecNo(p.wiersz + 1);
            EXPECT_EQ(ds->fieldByName(QString::fromLatin1(p.pole)).value(), p.wartosc) << kiedy << p.pole;
        }
        // The empty text stays a non-null QString, apart from the missing value in Brak.
        EXPECT_FALSE(ds->rowValue(0, ds->fieldByName(QStringLiteral("Pusty")).index()).toString().isNull());
    };
    sprawdz("read");
    ds->requery();
    sprawdz("requery");
    // Values of other kinds set in a cached change, read back from the row and the record.
    ds->first();
    ds->edit();
    // An int set through setValue must read back as the integer 7.
    ds->fieldByName(QStringLiteral("Cala")).setValue(QVariant(7));
    ds->fieldByName(QStringLiteral("Tekst")).setAsString(QStringLiteral("Świeży tekst"));
    // A null QString goes into Pusty; what the field then shows is compared with what the row
    // keeps.
    ds->fieldByName(QStringLiteral("Pusty")).setAsString(QString());
    const QVariant ustawione = ds->fieldByName(QStringLiteral("Pusty")).value();
    ds->post();
    ds->next();
    // Moving off and back reads the record again from the cached change.
    ds->first();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Cala")).asInteger(), 7);
    EXPECT_EQ(ds->rowValue(0, ds->fieldByName(QStringLiteral("Tekst")).index()), QVariant(QStringLiteral("Świeży tekst")));
    // oldValue still gives the text that was read before the change.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Tekst")).oldValue(), QVariant(QStringLiteral("Zażółć gęślą jaźń 𝄞")));
    const QVariant zapisane = ds->rowValue(0, ds->fieldByName(QStringLiteral("Pusty")).index());
    EXPECT_EQ(zapisane.typeId(), ustawione.typeId());
    EXPECT_EQ(zapisane.isNull(), ustawione.isNull());
    EXPECT_EQ(zapisane.toString().isNull(), ustawione.toString().isNull());
    ds->cancelBatch();
    // After cancelBatch every value reads as it did before the change.
    sprawdz("cancelled");
    // Filtering and sorting read the same values.
    ds->setFilter(QStringLiteral("Tekst LIKE '%ÓDŹ%'"));
    ds->setFiltered(true);
    ASSERT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Id")).asInteger(), 2);
    ds->setFiltered(false);
    ds->first();
    ds->setSort(QStringLiteral("Ulamek"));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Id")).asInteger(), 1);  // the current row kept
    // Sorted by Ulamek, Id 2 (-0.125) is first, so the current Id 1 is now record 2.
    EXPECT_EQ(ds->rowValue(0, ds->fieldByName(QStringLiteral("Id")).index()).toInt(), 2);
    EXPECT_EQ(ds->recNo(), 2);
}

// Calculated fields see their own row, its position and rows looked up in the same dataset.
TEST_F(ZbiorTest, PolaWyliczaneWidzaSwojWiersz) {
    auto ds = zbior(QStringLiteral("SELECT Id, Kodfirmy, Nazwa FROM TFirmy ORDER BY Id"));
    // Lp shows each record's position in the view.
    ds->addRecNoField(QStringLiteral("Lp"));
    ds->addCalculatedField(QStringLiteral("Opis"), FieldType::String, 100);
    // The lookup reads the same dataset: the row with the record's own Id gives back its own
    // Kodfirmy.
    ds->addLookupField(QStringLiteral("Pierwsza"), FieldType::String, ds.get(), QStringLiteral("Id"),
                       QStringLiteral("Id"), QStringLiteral("Kodfirmy"));
    // Opis reads the lookup field, so calculated fields must see the lookups of their own row.
    ds->onCalcFields = [](DataSet& d) {
        d.fieldByName(QStringLiteral("Opis"))
            .setAsString(d.fieldByName(QStringLiteral("Kodfirmy")).asString() + QLatin1Char('/') +
                         d.fieldByName(QStringLiteral("Pierwsza")).asString());
    };
    ds->open();
    ds->setSort(QStringLiteral("Kodfirmy DESC"));
    const int opis = ds->fieldByName(QStringLiteral("Opis")).index();
    const int lp = ds->fieldByName(QStringLiteral("Lp")).index();
    QStringList wiersze;
    for (int i = 0; i < ds->recordCount(); ++i)
        wiersze << ds->rowValue(i, lp).toString() + QLatin1Char(' ') + ds->rowDisplayText(i, opis);
    EXPECT_EQ(wiersze.join(QLatin1Char(',')), QStringLiteral("1 ŻAK/ŻAK,2 ZEB/ZEB,3 ŁAN/ŁAN,4 ABC/ABC"));
    ds->last();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Opis")).asString(), QStringLiteral("ABC/ABC"));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Lp")).asInteger(), 4);
}

// A computed text longer than its field (a name of 6,037 characters written by another tool) is
// cut to the field's size; a stored column still refuses a text too long for it.
TEST_F(ZbiorTest, ZaDlugiTekstWyliczonyUcietyZapisanyOdrzucony) {
    const QString nazwa(6037, QLatin1Char('N'));
    auto ds = zbior(QStringLiteral("SELECT Id, Kodfirmy, Nazwa FROM TFirmy ORDER BY Id"));
    ds->addCalculatedField(QStringLiteral("Adres"), FieldType::String, 255);
    ds->onCalcFields = [&](DataSet& d) {
        // The text is 6037 N characters, then a line break and a street, so its first 255
        // characters are all N.
        d.fieldByName(QStringLiteral("Adres")).setAsString(nazwa + QStringLiteral("\r\nul. Długa 1"));
    };
    ds->open();
    // The current record and a row that is not current both show the text cut to the field's 255.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Adres")).asString(), nazwa.left(255));
    EXPECT_EQ(ds->rowDisplayText(1, ds->fieldByName(QStringLiteral("Adres")).index()), nazwa.left(255));
    ds->edit();
    // A stored column refuses the long text instead of cutting it.
    EXPECT_THROW(ds->fieldByName(QStringLiteral("Kodfirmy")).setAsString(nazwa), Wyjatek);
    ds->cancel();
}

// Texts come back as stored: plain ASCII, Polish letters, a letter after ASCII, a character
// outside the basic plane and an empty text.
TEST_F(ZbiorTest, TekstyOdczytaneJakZapisane) {
    const char* teksty[] = {"ABC 123 ~!", "Łódź", "abc ż", "znak 😀", ""};
    db.conn().executeScript(QStringLiteral("CREATE TABLE t (Id INTEGER PRIMARY KEY, Tekst TEXT);"));
    for (const char* t : teksty)
        db.conn().execute(QStringLiteral("INSERT INTO t (Tekst) VALUES (?)"), QVariantList{QString::fromUtf8(t)});
    auto ds = zbior(QStringLiteral("SELECT Tekst FROM t ORDER BY Id"));
    ds->open();
    ASSERT_EQ(ds->recordCount(), 5);
    // Tekst is the only column, so it is index 0.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ds->rowValue(i, 0).toString(), QString::fromUtf8(teksty[i])) << teksty[i];
}

// Rows of other parameter values added to, or dropped from, the rows held give the view a
// requery with those values gives (sorted and filtered the same), without reading the held rows
// again; the dataset keeps its parameters and stands on its first record.
TEST_F(ZbiorTest, RowsOfOtherParametersAddedOrDroppedAsARequeryGivesThem) {
    const QString sqlKas = QStringLiteral(
        "SELECT Id, NrUnikatowy, Status, Uwagi FROM kasy WHERE (Status = :Status OR Status = :Status2)");
    const auto kolejnosc = [](DataSet& ds) {
        QStringList k;
        // Column 0 is Id, so the order is compared by Ids.
        for (int i = 0; i < ds.recordCount(); ++i) k << ds.rowValue(i, 0).toString();
        return k.join(QLatin1Char(','));
    };
    const auto otwarty = [&](int s1, int s2, const QString& filtr) {
        auto ds = zbior(sqlKas);
        ds->setParameter(QStringLiteral("Status"), s1);
        ds->setParameter(QStringLiteral("Status2"), s2);
        // Sort, filter and parameters are set before open so that a freshly opened dataset gives
        // the view to compare with.
        ds->setSort(QStringLiteral("NrUnikatowy DESC"));
        ds->setFilter(filtr);
        ds->setFiltered(!filtr.isEmpty());
        ds->open();
        return ds;
    };
    const auto swiezy = [&](int s1, int s2, const QString& filtr) { return kolejnosc(*otwarty(s1, s2, filtr)); };
    // Id 4 has Status 2 and only appears once Status 2 is read; Id 5 has Status 1 and is in the
    // first reading.
    sql(QStringLiteral("INSERT INTO kasy (Id, NrUnikatowy, Status) VALUES (4, 'ZZ1', 2), (5, 'AA1', 1)"));
    // The second round filters on NrUnikatowy containing 1, so the merged rows must pass the same
    // filter.
    for (const QString& filtr : {QString(), QStringLiteral("NrUnikatowy LIKE '%1%'")}) {
        SCOPED_TRACE(filtr.toStdString());
        auto ds = otwarty(1, 1, filtr);
        ds->last();
        // Not read again: a change made after the reading stays unseen in the rows held.
        sql(QStringLiteral("UPDATE kasy SET Uwagi = 'później' WHERE Id = 1"));
        Dziennik d;
        d.podepnij(*ds);
        // The rows read for Status 2 join those held and are placed as a fresh open with
        // parameters 1 and 2 would place them.
        ds->appendRows({{QStringLiteral("Status"), 2}, {QStringLiteral("Status2"), 2}});
        EXPECT_EQ(kolejnosc(*ds), swiezy(1, 2, filtr));
        EXPECT_EQ(ds->recNo(), 1);
        EXPECT_EQ(d.zabierz(), QStringLiteral("BeforeScroll AfterScroll"));
        // appendRows does not change the dataset's parameters.
        EXPECT_EQ(ds->parameter(QStringLiteral("Status2")).toInt(), 1);
        ASSERT_TRUE(ds->locate(QStringLiteral("Id"), 1));
        // Row 1 was not read again, so it does not show the Uwagi written after the first reading.
        EXPECT_TRUE(ds->fieldByName(QStringLiteral("Uwagi")).isNull());

        // keepRows drops the rows whose Status is not in the list, giving what parameters 1 and 1
        // would give.
        ds->keepRows(QStringLiteral("Status"), {1});
        EXPECT_EQ(kolejnosc(*ds), swiezy(1, 1, filtr));
        EXPECT_EQ(ds->recNo(), 1);
        // An empty list drops every row.
        ds->keepRows(QStringLiteral("Status"), {});
        EXPECT_TRUE(ds->isEmpty());
        // Uwagi is cleared so the second round starts from the same rows.
        sql(QStringLiteral("UPDATE kasy SET Uwagi = NULL"));
    }
}
