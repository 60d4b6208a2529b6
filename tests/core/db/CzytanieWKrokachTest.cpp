// A large list read in steps: the first screen by the sort at open, the rest while the event loop
// is idle, and at once whenever something needs it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>

#include "core/db/DataSet.h"
#include "support/FixtureDb.h"
#include "support/QtGtest.h"
#include "support/StatementCount.h"

using namespace rpr;
using namespace rpr::db;

namespace {

// Row count of the fixture table; 60 splits evenly into three groups of 20.
constexpr int kWiersze = 60;
// Rows read at open before the rest is left to the event loop.
constexpr int kPierwsze = 10;

class CzytanieWKrokach : public ::testing::Test {
protected:
    test::FixtureDb db;

    // Row i gets the name prefix i % 6 and suffix i % 7, and Grupa i % 3; for example i = 1 gives
    // "Mak 1" in group 1, and i = 6 gives "Łąka 6" in group 0.
    void SetUp() override {
        db.conn().executeScript(QStringLiteral(
            "CREATE TABLE Lista (Id INTEGER PRIMARY KEY, Nazwa TEXT(40), Grupa INTEGER)"));
        // Names whose Polish order is not the order of the keys: "Ł" between "L" and "M".
        const QStringList poczatki = {QStringLiteral("Łąka"), QStringLiteral("Mak"), QStringLiteral("Las"),
                                      QStringLiteral("Żyto"), QStringLiteral("Ćma"), QStringLiteral("Agrest")};
        for (int i = 1; i <= kWiersze; ++i)
            db.conn().execute(QStringLiteral("INSERT INTO Lista (Id, Nazwa, Grupa) VALUES (?, ?, ?)"),
                              QVariantList{i, QStringLiteral("%1 %2").arg(poczatki[i % poczatki.size()]).arg(i % 7),
                                           i % 3});
    }

    // A first-rows count of 0 makes the dataset read every row at open, which serves as the
    // reference order.
    std::unique_ptr<DataSet> lista(int pierwsze, const QString& sort = QStringLiteral("Nazwa")) {
        auto ds = std::make_unique<DataSet>();
        ds->setObjectName(QStringLiteral("Lista"));
        ds->setConnection(&db.conn());
        ds->setCommandText(QStringLiteral("SELECT Id, Nazwa, Grupa FROM Lista WHERE Grupa >= :Od"));
        ds->setParameter(QStringLiteral("Od"), 0);
        ds->setSort(sort);
        ds->setFirstRows(pierwsze);
        ds->open();
        return ds;
    }

    // The ids of the view in order, as far as read.
    static QList<int> ids(DataSet& ds) {
        QList<int> w;
        for (int i = 0; i < ds.recordCountSoFar(); ++i) w << ds.rowValue(i, 0).toInt();
        return w;
    }

    // Up to 1000 passes of the event loop, stopping as soon as every row is read.
    static void doczekaj(DataSet& ds) {
        for (int i = 0; i < 1000 && !ds.allRowsRead(); ++i) QCoreApplication::processEvents();
    }
};

TEST_F(CzytanieWKrokach, PierwszyEkranWedlugSortowaniaResztaGdyPetlaWolna) {
    // A full reading gives the expected sorted order of all 60 ids.
    const QList<int> calosc = ids(*lista(0));
    ASSERT_EQ(calosc.size(), kWiersze);

    auto ds = lista(kPierwsze);
    ASSERT_FALSE(ds->allRowsRead());
    // The first screen already follows the sort: its 10 ids are the first 10 of the full sorted
    // order.
    EXPECT_EQ(ids(*ds), calosc.mid(0, kPierwsze));
    EXPECT_FALSE(ds->isEmpty());
    ds->setRecNo(4);
    const int biezacy = ds->fieldByName(QStringLiteral("Id")).asInteger();
    int zmiany = 0;
    // Connected after open, so only the change made when the rest arrives is counted; the test
    // expects exactly one.
    QObject::connect(ds.get(), &DataSet::dataSetChanged, [&] { ++zmiany; });

    doczekaj(*ds);
    ASSERT_TRUE(ds->allRowsRead());
    EXPECT_EQ(ids(*ds), calosc);
    EXPECT_EQ(zmiany, 1);
    // Reading the rest must keep both the current record and its position.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Id")).asInteger(), biezacy);
    EXPECT_EQ(ds->recNo(), 4);
}

// Whatever needs the other rows reads them first, and then works on all of them.
TEST_F(CzytanieWKrokach, CoPotrzebujeResztyCzytaJaNajpierw) {
    const QList<int> calosc = ids(*lista(0));
    const int ostatni = calosc.last();
    struct Przypadek {
        const char* nazwa;
        std::function<void(DataSet&)> rob;
        std::function<bool(DataSet&)> wynik;
    };
    const auto id = [](DataSet& ds) { return ds.fieldByName(QStringLiteral("Id")).asInteger(); };
    // For instance, "next" takes 59 steps from row 1 to row 60 and must not reach eof; "filter"
    // and "keepRows" each leave 20 rows.
    const Przypadek przypadki[] = {
        {"recordCount", [](DataSet&) {}, [](DataSet& ds) { return ds.recordCount() == kWiersze; }},
        {"last", [](DataSet& ds) { ds.last(); }, [&](DataSet& ds) { return id(ds) == ostatni; }},
        {"setRecNo", [](DataSet& ds) { ds.setRecNo(kWiersze); }, [&](DataSet& ds) { return id(ds) == ostatni; }},
        {"moveBy", [](DataSet& ds) { ds.moveBy(kWiersze - 1); }, [&](DataSet& ds) { return id(ds) == ostatni; }},
        {"next", [](DataSet& ds) { for (int i = 1; i < kWiersze; ++i) ds.next(); },
         [&](DataSet& ds) { return id(ds) == ostatni && !ds.eof(); }},
        {"locate", [&](DataSet& ds) { ds.locate(QStringLiteral("Id"), ostatni); },
         [&](DataSet& ds) { return id(ds) == ostatni; }},
        {"lookup", [](DataSet&) {},
         [&](DataSet& ds) { return ds.lookup(QStringLiteral("Id"), ostatni, QStringLiteral("Id")).toInt() == ostatni; }},
        {"filter", [](DataSet& ds) { ds.setFilter(QStringLiteral("Grupa = 1")); ds.setFiltered(true); },
         [](DataSet& ds) { return ds.recordCount() == kWiersze / 3; }},
        {"sort", [](DataSet& ds) { ds.setSort(QStringLiteral("Id DESC")); },
         [](DataSet& ds) { return ds.recordCountSoFar() == kWiersze && ds.rowValue(0, 0).toInt() == kWiersze; }},
        {"edit", [](DataSet& ds) { ds.edit(); }, [](DataSet& ds) { return ds.recordCountSoFar() == kWiersze; }},
        {"insert", [](DataSet& ds) { ds.append(); }, [](DataSet& ds) { return ds.recordCountSoFar() == kWiersze + 1; }},
        {"keepRows", [](DataSet& ds) { ds.keepRows(QStringLiteral("Grupa"), {2}); },
         [](DataSet& ds) { return ds.recordCount() == kWiersze / 3; }},
        {"delete", [](DataSet& ds) { ds.deleteRecord(); }, [](DataSet& ds) { return ds.recordCountSoFar() == kWiersze - 1; }},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        auto ds = lista(kPierwsze);
        ASSERT_FALSE(ds->allRowsRead());
        p.rob(*ds);
        EXPECT_TRUE(p.wynik(*ds));
        EXPECT_TRUE(ds->allRowsRead());
        // Leaves no pending edit or append on the dataset before it is destroyed.
        if (ds->editing()) ds->cancel();
    }
}

// A write, a transaction or closing the connection waits for no step: the rows are read first,
// as they were before it.
TEST_F(CzytanieWKrokach, ZapisNaPolaczeniuCzytaResztePrzedSoba) {
    // A plain update, a transaction that is rolled back, and a close; the close comes last because
    // no later case could use the connection after it.
    const std::function<void(Connection&)> zapisy[] = {
        [](Connection& c) { c.execute(QStringLiteral("UPDATE Lista SET Nazwa = 'x' || Nazwa")); },
        [](Connection& c) {
            c.beginTrans();
            c.execute(QStringLiteral("UPDATE Lista SET Nazwa = 'y' || Nazwa"));
            c.rollbackTrans();
        },
        [](Connection& c) { c.close(); },
    };
    const auto nazwy = [](DataSet& ds) {
        QStringList w;
        for (int i = 0; i < ds.recordCountSoFar(); ++i) w << ds.rowValue(i, 1).toString();
        return w;
    };
    for (const auto& zapis : zapisy) {
        // Read anew in each case, so the names already include the prefix added by the first
        // case's update.
        const QStringList przed = nazwy(*lista(0));
        auto ds = lista(kPierwsze);
        ASSERT_FALSE(ds->allRowsRead());
        zapis(db.conn());
        // The rest must have been read before the write ran, so the names match those read before
        // the write.
        EXPECT_TRUE(ds->allRowsRead());
        EXPECT_EQ(nazwy(*ds), przed);
    }
}

TEST_F(CzytanieWKrokach, WszystkoOdRazuGdyKrokiNicNieDaja) {
    struct Przypadek {
        const char* nazwa;
        int pierwsze;
        QString sort;
        QString filtr;
    };
    // A first-rows count above the row total, an empty sort and a filter each make the dataset
    // read everything at open; the filtered case keeps 20 rows.
    const Przypadek przypadki[] = {
        {"short list", kWiersze + 1, QStringLiteral("Nazwa"), {}},
        {"unsorted", kPierwsze, {}, {}},
        {"filtered", kPierwsze, QStringLiteral("Nazwa"), QStringLiteral("Grupa = 1")},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        auto ds = std::make_unique<DataSet>();
        ds->setConnection(&db.conn());
        ds->setCommandText(QStringLiteral("SELECT Id, Nazwa, Grupa FROM Lista"));
        ds->setSort(p.sort);
        ds->setFilter(p.filtr);
        ds->setFiltered(!p.filtr.isEmpty());
        ds->setFirstRows(p.pierwsze);
        ds->open();
        EXPECT_TRUE(ds->allRowsRead());
        EXPECT_EQ(ds->recordCountSoFar(), p.filtr.isEmpty() ? kWiersze : kWiersze / 3);
    }
}

// Read again or closed while the rest is coming: nothing of the old reading is left behind.
TEST_F(CzytanieWKrokach, PonownieLubZamknietyWTrakcie) {
    auto ds = lista(kPierwsze);
    ds->setParameter(QStringLiteral("Od"), 2);
    // With Od = 2 only group 2 is selected: 20 rows, and still more than the first screen.
    ds->requery();
    EXPECT_FALSE(ds->allRowsRead());
    doczekaj(*ds);
    EXPECT_EQ(ds->recordCount(), kWiersze / 3);
    ds->setParameter(QStringLiteral("Od"), 0);
    ds->requery();
    // Closing while the rest is coming must finish the reading at once with no rows left.
    ds->close();
    EXPECT_TRUE(ds->allRowsRead());
    EXPECT_EQ(ds->recordCountSoFar(), 0);
    // The event loop, the destruction and a write on the connection all run after the close; none
    // of them may touch the old reading.
    QCoreApplication::processEvents();
    ds.reset();
    db.conn().execute(QStringLiteral("UPDATE Lista SET Grupa = 0"));
}

// Opened once read: the dataset stays closed while the event loop reads its rows in steps, then
// opens on them as open() would have (once, on the first row by its sort). Opening it sooner reads
// the rest at once; closing it drops the reading; another workstation's write before the rows were
// read reads them again.
TEST_F(CzytanieWKrokach, OtwieranyGdyPrzeczytany) {
    const QString sql = QStringLiteral("SELECT Id, Nazwa, Grupa FROM Lista WHERE Grupa >= :Od");
    Connection inne;
    inne.open(db.path());
    struct Przypadek {
        const char* nazwa;
        std::function<void(DataSet&)> potem;  // right after openWhenRead
        bool otwarty;                          // open at the end
        int odczyty;                           // runs of the statement
    };
    const Przypadek przypadki[] = {
        {"the idle loop", [](DataSet&) {}, true, 1},
        {"opened sooner", [](DataSet& ds) { ds.open(); }, true, 1},
        {"closed", [](DataSet& ds) { ds.close(); }, false, 0},
        {"another workstation's write",
         [&](DataSet&) { inne.execute(QStringLiteral("UPDATE Lista SET Nazwa = Nazwa || '.' WHERE Id = 1")); },
         true, 2},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        DataSet ds;
        ds.setConnection(&db.conn());
        ds.setCommandText(sql);
        ds.setParameter(QStringLiteral("Od"), 0);
        ds.setSort(QStringLiteral("Nazwa"));
        int otwarcia = 0;
        ds.afterOpen = [&](DataSet&) { ++otwarcia; };
        // Created before openWhenRead so that every run of the statement is counted, including one
        // started later from the event loop.
        test::StatementCount odczyty(db.conn().handle());
        ds.openWhenRead();
        EXPECT_FALSE(ds.active());
        p.potem(ds);
        for (int i = 0; i < 1000 && !ds.allRowsRead(); ++i) QCoreApplication::processEvents();
        // One more pass after the rows are read lets the deferred opening happen.
        QCoreApplication::processEvents();
        EXPECT_EQ(ds.active(), p.otwarty);
        EXPECT_EQ(otwarcia, p.otwarty ? 1 : 0);
        // For example, the write from another connection makes the statement run twice: the first
        // reading is dropped and the rows are read again.
        EXPECT_EQ(odczyty.count(sql), p.odczyty);
        if (!p.otwarty) continue;
        EXPECT_EQ(ids(ds), ids(*lista(0)));
        EXPECT_EQ(ds.recNo(), 1);
        ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 1));
        // Compared with the value in the database, so a stale row from before another connection's
        // write would fail here.
        EXPECT_EQ(ds.fieldByName(QStringLiteral("Nazwa")).asString(),
                  db.conn().scalar(QStringLiteral("SELECT Nazwa FROM Lista WHERE Id = 1")).toString());
    }
}

}  // namespace
