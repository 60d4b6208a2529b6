/*
 * Checks that DataSetModel, fed by a DataSet through a DataSource, keeps Qt's item-model contract
 * while the dataset opens, appends, cancels, deletes, filters, sorts, edits and closes. It also
 * checks that a column from the joined table is not editable, and that a calculated field whose
 * computation throws draws empty and is reported in one window only after the grid is drawn. The
 * fixture sends Qt warnings of the qt.modeltest category into a list, so the first test fails with
 * the tester's own messages rather than just logging them.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTableView>

#include "core/Wyjatki.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/db/DataSource.h"
#include "support/FixtureDb.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;
using namespace rpr::db;

namespace {

// Collects what Qt's model tester reports.
QStringList* g_uwagi = nullptr;
// Only warnings and critical messages are kept, only while a test has set g_uwagi, and only if
// their category starts with qt.modeltest; a null category is read as an empty name, so it never
// matches.
void zbierajUwagi(QtMsgType typ, const QMessageLogContext& kontekst, const QString& tekst) {
    if (g_uwagi && (typ == QtWarningMsg || typ == QtCriticalMsg) &&
        QByteArray(kontekst.category ? kontekst.category : "").startsWith("qt.modeltest"))
        *g_uwagi << tekst;
}

class ModelZbioruTest : public ::testing::Test {
protected:
    test::FixtureDb db;
    DataSet ds;
    // The source is bound to ds at construction; ds is declared first, so it is built before its
    // address is taken here.
    DataSource src{nullptr, &ds};
    DataSetModel model;
    QStringList uwagi;
    // The handler that was installed before SetUp, which TearDown puts back.
    QtMessageHandler poprzedni = nullptr;

    void SetUp() override {
        // The list is set before the handler goes in, so each message collected lands in the list
        // of the test that is running.
        g_uwagi = &uwagi;
        poprzedni = qInstallMessageHandler(zbierajUwagi);
        ds.setConnection(&db.conn());
        ds.setCommandText(QStringLiteral("SELECT kasy.*, TFirmy.Nazwa FROM kasy LEFT JOIN TFirmy ON TFirmy.Id = kasy.PodatnikID "
                                         "ORDER BY kasy.Id"));
        // With kasy as the table that writes go to, TFirmy.Nazwa is a joined column, which the
        // second test expects to be read-only.
        ds.setUniqueTable(QStringLiteral("kasy"));
        // The model is attached while the dataset is still closed, so it sees each test's open as
        // a change.
        model.setDataSource(&src);
    }
    void TearDown() override {
        // The old handler goes back before g_uwagi is cleared, so zbierajUwagi is never left
        // pointing at the list of a test that has finished.
        qInstallMessageHandler(poprzedni);
        g_uwagi = nullptr;
    }
};

}  // namespace

TEST_F(ModelZbioruTest, PrzechodziTesterModeluQt) {
    // In Warning mode the tester reports through Qt's log instead of aborting, so its findings
    // reach zbierajUwagi and the final check.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ds.open();
    EXPECT_EQ(model.rowCount(), 3);
    ds.append();
    ds.fieldByName(QStringLiteral("NrFabryczny")).setAsString(QStringLiteral("F-NEW"));
    // Appending and posting adds one row: 3 becomes 4.
    ds.post();
    EXPECT_EQ(model.rowCount(), 4);
    ds.insert();
    // An insert followed by a cancel ends where it began, at 4 rows.
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 4);
    ds.first();
    // Deleting the first record brings the count back to 3.
    ds.deleteRecord();
    EXPECT_EQ(model.rowCount(), 3);
    ds.setFiltered(true);
    // Filtering is switched on before the text is set; the text then applies at once and leaves 2
    // of the 3 rows.
    ds.setFilter(QStringLiteral("Status = 1"));
    EXPECT_EQ(model.rowCount(), 2);
    ds.setSort(QStringLiteral("NrFabryczny DESC"));
    // With the descending sort, F-NEW comes first among the filtered rows.
    EXPECT_EQ(model.data(model.index(0, model.columnOf(QStringLiteral("NrFabryczny")))).toString(), QStringLiteral("F-NEW"));
    ds.edit();
    ds.fieldByName(QStringLiteral("Uwagi")).setAsString(QStringLiteral("zmiana"));
    ds.post();
    ds.setFiltered(false);
    ds.close();
    // The edit, the post, dropping the filter and closing each reach the tester as model changes;
    // once closed, the model has no rows.
    EXPECT_EQ(model.rowCount(), 0);
    // Opening again lets the tester check the reset back to rows before its collected warnings are
    // read.
    ds.open();
    EXPECT_TRUE(uwagi.isEmpty()) << uwagi.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ModelZbioruTest, KolumnaZlaczonaNieJestEdytowalna) {
    ds.open();
    const Qt::ItemFlags nazwa = model.flags(model.index(0, model.columnOf(QStringLiteral("Nazwa"))));
    const Qt::ItemFlags nr = model.flags(model.index(0, model.columnOf(QStringLiteral("NrFabryczny"))));
    EXPECT_FALSE(nazwa & Qt::ItemIsEditable);
    EXPECT_TRUE(nr & Qt::ItemIsEditable);
}

// A cell that cannot be read draws empty; the failure is shown once, after the grid has been
// drawn, however often the grid draws it again.
TEST_F(ModelZbioruTest, NieudanaKomorkaPustaABladRazPoRysowaniu) {
    test::ScriptedUi ui;
    ds.addCalculatedField(QStringLiteral("Opis"), FieldType::String, 50);
    // The computation throws for every record, so every cell of Opis fails.
    ds.onCalcFields = [](DataSet&) { throw Wyjatek(QStringLiteral("Nie można wyliczyć opisu.")); };
    ds.open();
    const QModelIndex komorka = model.index(0, model.columnOf(QStringLiteral("Opis")));
    // A failing cell gives an invalid QVariant instead of letting the exception out of data().
    EXPECT_EQ(model.data(komorka), QVariant());
    QTableView siatka;
    siatka.setModel(&model);
    siatka.resize(400, 200);
    // Three draws happen before the event loop runs, and no window appears, so the report waits
    // for queued events.
    for (int i = 0; i < 3; ++i) siatka.grab();
    EXPECT_TRUE(ui.okna().empty());
    QCoreApplication::processEvents();
    siatka.grab();
    QCoreApplication::processEvents();
    // Further drawing after the first report adds no second window.
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Nie można wyliczyć opisu."));
}
