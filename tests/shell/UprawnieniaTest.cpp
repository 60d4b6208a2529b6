#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWidget>
#include <vector>

#include "core/Uprawnienia.h"
#include "core/db/DataSet.h"
#include "shell/Uprawnienia.h"
#include "shell/db/AkcjeZbioru.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/RecordWindow.h"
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

// The rights only take away: a grid the window made read-only stays so whatever the user may
// do and appends no row below its last one; a grid the window lets the user edit is read-only
// without the edit right and appends only with the insert right. Applied again when the window
// is shown, and after every right is granted since (a later login), nothing the window closed
// opens.
TEST(Uprawnienia, SiatkaZamknietaPrzezOknoZostajeZamknieta) {
    const TPrawaUzytkownika wszystko{true, true, true, true, true, true, true};
    const PrzypadekPraw przypadki[] = {
        {"nothing", {}},
        {"everything", wszystko},
        {"insert only", {false, true, false, false, false, false, false}},
        {"edit only", {false, false, true, false, false, false, false}},
    };
    for (const auto& p : przypadki)
        for (const bool zamknieta : {true, false}) {
            const std::string opis = std::string(p.opis) + (zamknieta ? ", read-only grid" : "");
            PrawaUzytkownika = p.prawa;
            Forma f;
            f.grid->setReadOnly(zamknieta);
            ZastosujUprawnienia(&f.okno);
            ZastosujUprawnienia(&f.okno);  // shown
            const auto& r = p.prawa;
            const bool edytowalna = !zamknieta && r.CanEdit;
            EXPECT_EQ(f.grid->readOnly(), !edytowalna) << opis;
            EXPECT_EQ(f.grid->canAppend(), !zamknieta && r.CanInsert) << opis;
            f.grid->resize(600, 300);
            f.ds.last();
            QTest::keyClick(f.grid, Qt::Key_Down);
            EXPECT_EQ(f.ds.state() == DataSetState::Insert, edytowalna && r.CanInsert) << opis;
            if (f.ds.editing()) f.ds.cancel();
            PrawaUzytkownika = wszystko;
            ZastosujUprawnienia(&f.okno);
            EXPECT_EQ(f.grid->readOnly(), zamknieta) << opis;
            EXPECT_EQ(f.grid->canAppend(), !zamknieta) << opis;
        }
    PrawaUzytkownika = {};
}

namespace {
// A window whose components say nothing of what they do: the window binds them itself.
struct OknoBezNazw : Forma {
    QAction* acPopraw = nullptr;
    QAction* acWydruki = nullptr;
    QPushButton* btDodajObjaw = nullptr;
    DataSetAction* dsPost = nullptr;
    DBMemo* memoOpis = nullptr;
    OknoBezNazw() {
        acPopraw = new QAction(&okno);
        acPopraw->setObjectName(QStringLiteral("AcPoprawZlecenie"));
        requireRight(acPopraw, Right::Edit);
        acWydruki = new QAction(&okno);
        acWydruki->setObjectName(QStringLiteral("AcWydruki"));
        requireRight(acWydruki, Right::Print);
        btDodajObjaw = new QPushButton(&okno);
        btDodajObjaw->setObjectName(QStringLiteral("SpeedButtonDodajObjaw"));
        requireRight(btDodajObjaw, Right::Insert);
        dsPost = new DataSetAction(DataSetAction::Rodzaj::Post, &okno);
        dsPost->setObjectName(QStringLiteral("AcDSZapisz"));
        dsPost->setDataSource(&src);
        memoOpis = new DBMemo(&okno);
        memoOpis->setObjectName(QStringLiteral("DBMemoOpis"));
        memoOpis->setDataSource(&src);
        memoOpis->setDataField(QStringLiteral("Nazwa"));
    }
};

void wpisz(QWidget* w, const QString& tekst) {
    for (QChar c : tekst) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &k);
    }
}
}  // namespace

// Bound by what they do, whatever their names; a window enabling them later by its rows
// changes nothing.
TEST(Uprawnienia, WiazanieWedlugDzialaniaIBlokada) {
    const PrzypadekPraw przypadki[] = {
        {"nothing", {}},
        {"everything", {true, true, true, true, true, true, true}},
        {"edit without insert", {false, false, true, true, true, false, false}},
        {"insert and print", {false, true, false, false, true, false, false}},
    };
    for (const auto& p : przypadki) {
        PrawaUzytkownika = p.prawa;
        OknoBezNazw f;
        ZastosujUprawnienia(&f.okno);
        const auto& r = p.prawa;
        // The window's own enabling by rows, after the rights.
        for (QAction* a : {f.acPopraw, f.acWydruki, f.acInsert, f.acDelete}) a->setEnabled(true);
        f.btDodajObjaw->setEnabled(true);
        f.dbEditNazwa->setEnabled(true);
        EXPECT_EQ(f.acPopraw->isEnabled(), r.CanEdit) << p.opis;
        EXPECT_EQ(f.acWydruki->isEnabled(), r.CanPrint) << p.opis;
        EXPECT_EQ(f.acInsert->isEnabled(), r.CanInsert) << p.opis;
        EXPECT_EQ(f.acDelete->isEnabled(), r.CanDelete) << p.opis;
        EXPECT_EQ(f.btDodajObjaw->isEnabled(), r.CanInsert) << p.opis;
        EXPECT_EQ(f.dbEditNazwa->isEnabled(), r.CanEdit) << p.opis;
        EXPECT_EQ(deniedByRights(f.acPopraw), !r.CanEdit) << p.opis;
        // A row-dependent rule may still disable what the right allows.
        f.acPopraw->setEnabled(false);
        EXPECT_FALSE(f.acPopraw->isEnabled()) << p.opis;
        // Applied again when shown, a granted right does not undo the rows' rule.
        ZastosujUprawnienia(&f.okno);
        EXPECT_FALSE(f.acPopraw->isEnabled()) << p.opis;

        // A data-aware editor whose name says nothing is read-only without the edit right.
        f.ds.first();
        const QString przed = f.ds.fieldByName(QStringLiteral("Nazwa")).asString();
        wpisz(f.memoOpis, QStringLiteral("X"));
        EXPECT_EQ(f.ds.editing(), r.CanEdit) << p.opis;
        EXPECT_EQ(f.memoOpis->isReadOnly(), !r.CanEdit) << p.opis;
        EXPECT_EQ(f.dsPost->dataSource() == DSDummy(), !r.CanEdit) << p.opis;
        EXPECT_EQ(f.dsPost->isEnabled(), r.CanEdit) << p.opis;
        if (f.ds.editing()) f.ds.cancel();
        EXPECT_EQ(f.ds.fieldByName(QStringLiteral("Nazwa")).asString(), przed);
    }
    PrawaUzytkownika = {};
}

// Typing into the editors of an empty list adds a row only with the insert right.
TEST(Uprawnienia, EdytorPustegoZbioruNieDodajeBezPrawa) {
    for (const bool dodawanie : {false, true}) {
        PrawaUzytkownika = {false, dodawanie, true, false, false, false, false};
        Forma f;
        f.ds.close();
        f.ds.setCommandText(QStringLiteral("SELECT * FROM TFirmy WHERE Id < 0"));
        f.ds.open();
        ASSERT_TRUE(f.ds.isEmpty());
        f.dbEditNazwa->setDataSource(&f.src);
        f.dbEditNazwa->setDataField(QStringLiteral("Nazwa"));
        ZastosujUprawnienia(&f.okno);
        wpisz(f.dbEditNazwa, QStringLiteral("Nowa"));
        EXPECT_EQ(f.ds.state() == DataSetState::Insert, dodawanie);
        if (f.ds.editing()) f.ds.cancel();
    }
    PrawaUzytkownika = {};
}

// A window whose inputs all hold what it writes: its plain inputs (not only its data-aware
// editors) are disabled without the bound right and stay so; with the right they stay as the
// window set them. Its read-only edits, buttons and the inputs of a dialog it owns are left alone.
TEST(Uprawnienia, WejsciaOknaBezPrawaTylkoDoOdczytu) {
    for (const bool zmiany : {false, true}) {
        PrawaUzytkownika = {true, true, zmiany, true, true, true, true};
        QWidget okno;
        requireRightForInputs(&okno, Right::Edit);
        auto* combo = new QComboBox(&okno);
        combo->setEditable(true);
        const std::vector<QWidget*> wejscia = {
            new QCheckBox(&okno), new QRadioButton(&okno),   combo,
            new QLineEdit(&okno), new QPlainTextEdit(&okno), new QSpinBox(&okno)};
        auto* wylaczonaPrzezOkno = new QLineEdit(&okno);
        wylaczonaPrzezOkno->setEnabled(false);
        auto* tylkoDoOdczytu = new QLineEdit(&okno);
        tylkoDoOdczytu->setReadOnly(true);
        auto* przycisk = new QPushButton(&okno);
        auto* dialog = new QDialog(&okno);
        auto* wDialogu = new QCheckBox(dialog);
        ZastosujUprawnienia(&okno);
        for (QWidget* w : wejscia) {
            EXPECT_EQ(w->isEnabled(), zmiany) << w->metaObject()->className();
            w->setEnabled(true);  // the window's own rule, after the rights
            EXPECT_EQ(w->isEnabled(), zmiany) << w->metaObject()->className();
        }
        EXPECT_FALSE(wylaczonaPrzezOkno->isEnabled());
        EXPECT_TRUE(tylkoDoOdczytu->isEnabled());
        EXPECT_TRUE(przycisk->isEnabled());
        EXPECT_TRUE(wDialogu->isEnabled());
        // Applied again when shown: the same.
        ZastosujUprawnienia(&okno);
        EXPECT_FALSE(wylaczonaPrzezOkno->isEnabled());
        EXPECT_EQ(wejscia[0]->isEnabled(), zmiany);
    }
    PrawaUzytkownika = {};
}

namespace {
class OknoRekordu : public list::RecordWindow {
public:
    explicit OknoRekordu(DataSource* src) {
        auto* nazwa = new DBEdit(this);
        nazwa->setObjectName(QStringLiteral("DBEditNazwa"));
        typ = new QCheckBox(this);  // the window writes the record's field itself on a click
        typ->setObjectName(QStringLiteral("chkTyp"));
        setUpRecord(src, nullptr, nullptr);
        ZastosujUprawnienia(this);
    }
    QCheckBox* typ = nullptr;
};
}  // namespace

// Without the edit right a record window shows its row, takes no input and its save writes
// nothing.
TEST(Uprawnienia, OknoRekorduBezPrawaNicNieZapisuje) {
    for (const bool zmiany : {false, true}) {
        PrawaUzytkownika = {false, false, zmiany, false, false, false, false};
        Forma f;
        f.ds.first();
        f.ds.edit();
        f.ds.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Zmieniona"));
        OknoRekordu okno(&f.src);
        EXPECT_EQ(okno.saveAction()->isEnabled(), zmiany);
        EXPECT_EQ(okno.typ->isEnabled(), zmiany);
        EXPECT_EQ(okno.save(), zmiany);
        EXPECT_EQ(f.db.conn()
                          .scalar(QStringLiteral("SELECT count(*) FROM TFirmy WHERE Nazwa = 'Zmieniona'"))
                          .toInt(),
                  zmiany ? 1 : 0);
    }
    PrawaUzytkownika = {};
}
