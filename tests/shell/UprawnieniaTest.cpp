#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QWidget>

#include "core/Uprawnienia.h"
#include "core/db/DataSet.h"
#include "shell/Uprawnienia.h"
#include "shell/db/AkcjeZbioru.h"
#include "shell/db/Kontrolki.h"
#include "support/FixtureDb.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::db;

namespace {
// A window with components named as the list and record windows name theirs.
struct Forma {
    QWidget okno;
    test::FixtureDb db;
    DataSet ds;
    DataSource src{nullptr, &ds};
    QAction* acInsert = nullptr;
    QAction* acEdit = nullptr;
    QAction* acDelete = nullptr;
    QAction* acPrint = nullptr;
    QAction* acEdtPrn = nullptr;
    QAction* acEditInsert = nullptr;
    DataSetAction* dsInsert = nullptr;
    DataSetAction* dsEdit = nullptr;
    DataSetAction* dsDelete = nullptr;
    QPushButton* btInsert = nullptr;
    QPushButton* btDelete = nullptr;
    DBEdit* dbEditNazwa = nullptr;
    DBGrid* grid = nullptr;
    QPushButton* btZamknij = nullptr;

    Forma() {
        ds.setConnection(&db.conn());
        ds.setCommandText(QStringLiteral("SELECT * FROM TFirmy"));
        ds.open();
        auto akcja = [&](const char* nazwa) {
            auto* a = new QAction(&okno);
            a->setObjectName(QString::fromLatin1(nazwa));
            return a;
        };
        acInsert = akcja("AcFirmaInsert");
        acEdit = akcja("AcFirmaEdit");
        acDelete = akcja("AcFirmaDelete");
        acPrint = akcja("AcPrintLista");
        acEdtPrn = akcja("AcWzorzec_EdtPrn");
        acEditInsert = akcja("AcWymienEditInsert");
        auto akcjaZbioru = [&](DataSetAction::Rodzaj r, const char* nazwa) {
            auto* a = new DataSetAction(r, &okno);
            a->setObjectName(QString::fromLatin1(nazwa));
            a->setDataSource(&src);
            return a;
        };
        dsInsert = akcjaZbioru(DataSetAction::Rodzaj::Insert, "DataSetInsert1");
        dsEdit = akcjaZbioru(DataSetAction::Rodzaj::Edit, "DataSetEdit1");
        dsDelete = akcjaZbioru(DataSetAction::Rodzaj::Delete, "DataSetDelete1");
        btInsert = new QPushButton(&okno);
        btInsert->setObjectName(QStringLiteral("btInsert"));
        btDelete = new QPushButton(&okno);
        btDelete->setObjectName(QStringLiteral("btDelete"));
        dbEditNazwa = new DBEdit(&okno);
        dbEditNazwa->setObjectName(QStringLiteral("DBEditNazwa"));
        grid = new DBGrid(&okno);
        grid->setObjectName(QStringLiteral("JvDBGridFirmy"));
        grid->setDataSource(&src);
        btZamknij = new QPushButton(&okno);
        btZamknij->setObjectName(QStringLiteral("btZamknij"));
    }
};
}  // namespace

struct PrzypadekPraw {
    const char* opis;
    TPrawaUzytkownika prawa;
};

TEST(Uprawnienia, TabelaRegul) {
    const PrzypadekPraw przypadki[] = {
        {"nothing", {}},
        {"everything", {true, true, true, true, true, true, true}},
        {"insert only", {false, true, false, false, false, false, false}},
        {"edit only", {false, false, true, false, false, false, false}},
        {"delete and print", {false, false, false, true, true, false, false}},
        {"templates", {false, false, false, false, false, true, false}},
    };
    for (const auto& p : przypadki) {
        PrawaUzytkownika = p.prawa;
        Forma f;
        ZastosujUprawnienia(&f.okno);
        const auto& r = p.prawa;
        EXPECT_EQ(f.acInsert->isEnabled(), r.CanInsert) << p.opis;
        EXPECT_EQ(f.acEdit->isEnabled(), r.CanEdit) << p.opis;
        EXPECT_EQ(f.acDelete->isEnabled(), r.CanDelete) << p.opis;
        EXPECT_EQ(f.acPrint->isEnabled(), r.CanPrint) << p.opis;
        EXPECT_EQ(f.acEdtPrn->isEnabled(), r.CanEditPrn) << p.opis;
        EXPECT_EQ(f.acEditInsert->isEnabled(), r.CanEdit) << p.opis;  // the edit rule comes last
        EXPECT_EQ(f.btInsert->isEnabled(), r.CanInsert) << p.opis;
        EXPECT_TRUE(f.btDelete->isEnabled()) << p.opis;                // delete leaves controls alone
        EXPECT_EQ(f.dbEditNazwa->isEnabled(), r.CanEdit) << p.opis;
        EXPECT_EQ(f.grid->readOnly(), !r.CanEdit) << p.opis;
        EXPECT_EQ(f.grid->canAppend(), r.CanInsert) << p.opis;
        EXPECT_TRUE(f.btZamknij->isEnabled()) << p.opis;
        // Denied dataset actions point at the dummy source and stay disabled in any state.
        EXPECT_EQ(f.dsInsert->dataSource() == DSDummy(), !r.CanInsert) << p.opis;
        EXPECT_EQ(f.dsEdit->dataSource() == DSDummy(), !r.CanEdit) << p.opis;
        EXPECT_EQ(f.dsDelete->dataSource() == DSDummy(), !r.CanDelete) << p.opis;
        f.ds.first();
        EXPECT_EQ(f.dsEdit->isEnabled(), r.CanEdit) << p.opis;
        EXPECT_EQ(f.dsDelete->isEnabled(), r.CanDelete) << p.opis;
    }
    PrawaUzytkownika = {};
}
