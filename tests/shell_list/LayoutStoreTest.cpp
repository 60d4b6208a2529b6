// The shared store of window layouts: grids, other tables, placement and panel widths.
#include <QDialog>
#include <QHeaderView>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "ListFixture.h"
#include "shell/list/LayoutStore.h"

namespace rpr::test {
namespace {

// A window with a list grid over the clients, a plain table and two panels in a splitter.
class Okno : public QDialog {
public:
    // The window registers with keepLayout under the name "OknoUkladu", so a second Okno built on
    // the same data set gets the layout the first one left.
    explicit Okno(db::DataSet* klienci) {
        auto* uklad = new QVBoxLayout(this);
        zrodlo = new db::DataSource(this, klienci);
        siatka = new list::ListGrid(this);
        siatka->setObjectName(QStringLiteral("gridKlienci"));
        siatka->setDataSource(zrodlo);
        // The third member set on Nip makes that column start hidden, as the second test checks.
        siatka->setColumns({{QStringLiteral("Kod")}, {QStringLiteral("Nazwa")},
                            {QStringLiteral("Miasto")}, {QStringLiteral("Nip"), {}, true}});
        tabela = new QTableView(this);
        tabela->setObjectName(QStringLiteral("tabela"));
        model.setColumnCount(3);
        tabela->setModel(&model);
        podzial = new QSplitter(this);
        for (const char* n : {"cpDaneFirmy", "cpOpis"}) {
            auto* p = new QWidget(podzial);
            p->setObjectName(QString::fromLatin1(n));
        }
        uklad->addWidget(siatka);
        uklad->addWidget(tabela);
        uklad->addWidget(podzial);
        // Registered before the resize, so 600 by 500 is the size a window keeps when nothing was
        // stored.
        list::keepLayout(this, QStringLiteral("OknoUkladu"), {true, {QStringLiteral("cpDaneFirmy")}});
        resize(600, 500);
    }
    db::DataSource* zrodlo;
    list::ListGrid* siatka;
    QTableView* tabela;
    QStandardItemModel model;
    QSplitter* podzial;
};

TEST_F(ListTest, LayoutRestoredWhenTheWindowIsShownAgain) {
    klienci.open();
    auto okno = std::make_unique<Okno>(&klienci);
    okno->show();
    // Events are processed so the showing, and any restore it triggers, finishes before the header
    // is read.
    QCoreApplication::processEvents();
    QHeaderView* h = okno->siatka->horizontalHeader();
    auto* m = okno->siatka->dataSetModel();
    // moveSection works on visual positions: Miasto's current position goes to 0, so
    // logicalIndex(0) becomes Miasto.
    h->moveSection(h->visualIndex(m->columnOf(QStringLiteral("Miasto"))), 0);
    h->resizeSection(m->columnOf(QStringLiteral("Nazwa")), 233);
    okno->siatka->setColumnHidden(m->columnOf(QStringLiteral("Nip")), false);
    okno->tabela->horizontalHeader()->resizeSection(1, 177);
    okno->podzial->setSizes({150, okno->podzial->width() - 150});
    okno->setGeometry(40, 50, 640, 520);
    // The first window is only hidden here. The new window is built before the old one is freed,
    // so it must take its layout from the store.
    okno->hide();  // a dialog's end

    okno = std::make_unique<Okno>(&klienci);
    h = okno->siatka->horizontalHeader();
    m = okno->siatka->dataSetModel();
    // Until it is shown, the header keeps the order it was made with, with Kod first.
    EXPECT_EQ(h->logicalIndex(0), m->columnOf(QStringLiteral("Kod"))) << "nothing before showing";
    okno->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(h->logicalIndex(0), m->columnOf(QStringLiteral("Miasto")));
    EXPECT_EQ(h->sectionSize(m->columnOf(QStringLiteral("Nazwa"))), 233);
    EXPECT_FALSE(okno->siatka->isColumnHidden(m->columnOf(QStringLiteral("Nip"))));
    EXPECT_EQ(okno->tabela->horizontalHeader()->sectionSize(1), 177);
    // A 10-pixel tolerance lets the splitter adjust the sizes it was given.
    EXPECT_NEAR(okno->podzial->sizes().value(0), 150, 10);
    // Only the size is compared, not the position.
    EXPECT_EQ(okno->size(), QSize(640, 520));
}

// A window that never stored anything keeps what it was made with.
TEST_F(ListTest, LayoutNeverStoredLeavesTheWindow) {
    klienci.open();
    Okno okno(&klienci);
    okno.show();
    QCoreApplication::processEvents();
    // The size set in the constructor stands, and Nip stays hidden as declared.
    EXPECT_EQ(okno.size(), QSize(600, 500));
    EXPECT_TRUE(okno.siatka->isColumnHidden(okno.siatka->dataSetModel()->columnOf(QStringLiteral("Nip"))));
}

}  // namespace
}  // namespace rpr::test
