// A dataset that keeps its readings while closed: opened again on the same statement and values
// it takes its rows back without reading them, unless something was written to the file since.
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

const QString kLista = QStringLiteral("SELECT Id, Nazwa, Grupa FROM Lista WHERE Grupa >= :Od");
const QString kInna = QStringLiteral("SELECT Id, Nazwa, Grupa FROM Lista WHERE Grupa = :Od");

class CzytaniaZachowane : public ::testing::Test {
protected:
    test::FixtureDb db;
    DataSet ds;

    void SetUp() override {
        db.conn().executeScript(QStringLiteral(
            "CREATE TABLE Lista (Id INTEGER PRIMARY KEY, Nazwa TEXT(40), Grupa INTEGER);"
            "INSERT INTO Lista VALUES (1, 'Żyto', 0), (2, 'Agrest', 1), (3, 'Łąka', 1), (4, 'Mak', 2);"));
        ds.setObjectName(QStringLiteral("Lista"));
        ds.setConnection(&db.conn());
        ds.setCommandText(kLista);
        ds.setParameter(QStringLiteral("Od"), 0);
        ds.setSort(QStringLiteral("Nazwa"));
        ds.setKeptReadings(2);
        ds.open();
    }

    // The names of the view in order.
    QStringList nazwy() {
        QStringList w;
        for (int i = 0; i < ds.recordCount(); ++i) w << ds.rowValue(i, 1).toString();
        return w;
    }

    // The dataset closed, `pomiedzy` run, and opened again on its statement: how many times the
    // statement ran.
    int otworzPonownie(const std::function<void()>& pomiedzy = {}) {
        ds.close();
        if (pomiedzy) pomiedzy();
        test::StatementCount odczyty(db.conn().handle());
        ds.open();
        return odczyty.count(ds.commandText());
    }
};

}  // namespace

TEST_F(CzytaniaZachowane, TheSameStatementAndValuesAreTakenBackUnread) {
    ds.last();
    EXPECT_EQ(otworzPonownie(), 0);
    EXPECT_EQ(nazwy(), (QStringList{QStringLiteral("Agrest"), QStringLiteral("Łąka"),
                                    QStringLiteral("Mak"), QStringLiteral("Żyto")}));
    EXPECT_EQ(ds.recNo(), 1);  // as after any opening
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nazwa")).asString(), QStringLiteral("Agrest"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Grupa")).dataType(), FieldType::Integer);
}

// Whatever was written to the file since the reading, through this connection or another (of this
// program or another workstation), reads the rows again and shows the change.
TEST_F(CzytaniaZachowane, AnyWriteSinceReadsAgain) {
    Connection inne;
    inne.open(db.path());
    const struct {
        const char* kto;
        Connection* polaczenie;
    } przypadki[] = {{"this connection", &db.conn()}, {"another connection", &inne}};
    int n = 0;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kto);
        const QString nowa = QStringLiteral("Agrest %1").arg(++n);
        EXPECT_EQ(otworzPonownie([&] {
                      p.polaczenie->execute(QStringLiteral("UPDATE Lista SET Nazwa = :n WHERE Id = 2"),
                                            Params{{QStringLiteral("n"), nowa}});
                  }),
                  1);
        EXPECT_EQ(nazwy().first(), nowa);
        EXPECT_EQ(otworzPonownie(), 0);  // kept again, with the change
        EXPECT_EQ(nazwy().first(), nowa);
    }
}

// Other values or another statement read; two readings are kept, each taken back by its own
// values; a sort changed meanwhile orders the rows taken back.
TEST_F(CzytaniaZachowane, EachReadingByItsValuesAndTheSortOfTheOpening) {
    ds.close();
    ds.setParameter(QStringLiteral("Od"), 1);
    EXPECT_EQ(otworzPonownie(), 1);
    EXPECT_EQ(ds.recordCount(), 3);
    ds.close();
    ds.setCommandText(kInna);
    EXPECT_EQ(otworzPonownie(), 1);  // a third reading: the first goes
    EXPECT_EQ(ds.recordCount(), 2);
    ds.close();
    ds.setCommandText(kLista);
    EXPECT_EQ(otworzPonownie(), 0);
    EXPECT_EQ(ds.recordCount(), 3);
    ds.close();
    ds.setParameter(QStringLiteral("Od"), 0);
    EXPECT_EQ(otworzPonownie(), 1);
    ds.close();
    ds.setSort(QStringLiteral("Nazwa DESC"));
    EXPECT_EQ(otworzPonownie(), 0);
    EXPECT_EQ(nazwy(), (QStringList{QStringLiteral("Żyto"), QStringLiteral("Mak"),
                                    QStringLiteral("Łąka"), QStringLiteral("Agrest")}));
}

// A requery reads; a reading changed in memory, a reading still in steps and a dataset that keeps
// no readings any more are read again on opening.
TEST_F(CzytaniaZachowane, WhatIsNotKeptIsReadAgain) {
    test::StatementCount odczyty(db.conn().handle());
    ds.requery();
    EXPECT_EQ(odczyty.count(kLista), 1);
    ds.first();
    ds.edit();
    ds.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Agrest 2"));
    ds.post();
    EXPECT_EQ(otworzPonownie(), 1);
    EXPECT_EQ(nazwy().first(), QStringLiteral("Agrest 2"));
    ds.setFirstRows(1);
    ds.requery();
    ASSERT_FALSE(ds.allRowsRead());
    otworzPonownie();
    EXPECT_FALSE(ds.allRowsRead());  // read again, in steps
    ds.readRest();
    ds.setFirstRows(0);
    ds.setKeptReadings(0);
    EXPECT_EQ(otworzPonownie(), 1);
}
