/*
 * Checks the device-kinds window and its dialogs against the test database. The constructor adds
 * kinds, models and checklist items, then builds one TFormRodzUrzadzen that the tests drive
 * through the data module's datasets (ADSRodzUrzadz, ADSModUrzR, ADSCechyUrz). Results are read
 * back from those datasets or straight from SQL. Shown messages are counted through ui.pokazane.
 * Timers are manual, so the name filter applies only when a test fires it. CechyTest reuses this
 * fixture and opens the checklist window of kind 2 in SetUp, after locating that kind.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <tuple>

#include "UrzadzeniaFixture.h"
#include "devices/TFormCechyUrzadzen.h"
#include "devices/TFormNowyModelUrzadzenia.h"
#include "devices/TFormNowyRodzajUrzadzenia.h"
#include "devices/TFormRodzUrzadzen.h"
#include "shell/list/ListGrid.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell_lookup/LookupFixture.h"
#include "support/Klawisze.h"
#include "support/TestEnv.h"

namespace rpr::test {
namespace {

// Adds kinds, models and checklist items to the fixture's base data and keeps one kinds window for
// each test.
class RodzajeTest : public UrzadzeniaTest {
protected:
    TestEnv env;
    // Manual timers: nothing time-driven runs until a test fires the timer with
    // reczny(...).odpal().
    ReczneZegary zegary;
    // Guarded pointer, so it reads null if Qt has already destroyed the window.
    QPointer<TFormRodzUrzadzen> okno;

    RodzajeTest() {
        // The new names hold an apostrophe, Polish letters, a percent sign and a near twin ("5 mm"
        // beside "50%"), so the filter is tested for quoting, diacritics and a literal %. With the
        // fixture's kind 1 there are six kinds. Kind 2 gets two models, and kind 1 gets a second
        // one besides the fixture's.
        sql(QStringLiteral(
            "INSERT INTO TRodzUrzadzen (ID, Nazwa) VALUES (2, 'Drukarka'), (3, 'Skaner O''Brien'), "
            "(4, 'Wóz'), (5, 'Taśma 50% grubsza'), (6, 'Taśma 5 mm');"
            "INSERT INTO TModelUrzadzenia (ID, RodzajID, Nazwa) VALUES (2, 2, 'D-1'), (3, 2, "
            "'D-2'), (4, 1, 'W-200');"
            "INSERT INTO CechyPrzeglUrzadz (ID, RodzajID, Cecha) VALUES (2, 2, 'Głowica'), (3, 2, "
            "'Papier'), (4, 2, 'Zasilacz');"));
        okno = new TFormRodzUrzadzen;
    }
    // Deleting through data() is a no-op when the QPointer is already null.
    ~RodzajeTest() override { delete okno.data(); }

    // Returns the Nazwa of every record the kinds dataset holds after filtering. The list is
    // sorted, so comparisons do not depend on the grid's order.
    QStringList widoczne() {
        QStringList w;
        db::DataSet& r = *m().ADSRodzUrzadz;
        for (int i = 0; i < r.recordCount(); ++i)
            w << r.rowValue(i, r.fieldByName(QStringLiteral("Nazwa")).index()).toString();
        w.sort();
        return w;
    }
    // Types the text over the editor's and leaves it, as a user does.
    static void wpiszW(QLineEdit* e, const QString& tekst) {
        // Select-all followed by Delete clears the old text through keys, as a user would.
        e->selectAll();
        klawisz(e, Qt::Key_Delete);
        wpisz(e, tekst);
        // The focus-out is sent straight to the editor, so the handling for leaving the field runs
        // without moving real focus.
        QFocusEvent wyjscie(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &wyjscie);
    }
    // Counts the balloon hints among the shown messages since the last ui.wyczysc().
    int dymki() {
        int n = 0;
        for (const Pokazane& p : ui.pokazane) n += p.rodzaj == QLatin1String("balloon");
        return n;
    }
};

TEST_F(RodzajeTest, TytulBoczny) {
    auto* etykieta = okno->findChild<QLabel*>(QStringLiteral("LabelBoczny"));
    ASSERT_NE(etykieta, nullptr);
    EXPECT_EQ(etykieta->text(), QStringLiteral("Rodzaje i modele urządzeń"));
}

// Each case sets the filter text and then fires the one-second timer by hand. "o'" finds only the
// apostrophe name despite the case difference. "ó" finds only the word with that letter. "50%"
// finds only its own row, not the "5 mm" one, so % is matched literally. Empty text brings back
// all six kinds.
TEST_F(RodzajeTest, FiltrDoslownyPoSekundzie) {
    QLineEdit* filtr = okno->findChild<QLineEdit*>(QStringLiteral("EditWyszukaj"));
    ASSERT_NE(filtr, nullptr);
    struct P {
        const char* tekst;
        QStringList wynik;
    };
    for (const P& p : {P{"o'", {QStringLiteral("Skaner O'Brien")}}, P{"ó", {QStringLiteral("Wóz")}},
                       P{"50%", {QStringLiteral("Taśma 50% grubsza")}}, P{"", {}}}) {
        SCOPED_TRACE(p.tekst);
        filtr->setText(QString::fromUtf8(p.tekst));
        ASSERT_EQ(okno->filterTimer()->interwal(), 1000);
        reczny(*okno->filterTimer()).odpal();
        if (p.wynik.isEmpty())
            EXPECT_EQ(widoczne().size(), 6);
        else
            EXPECT_EQ(widoczne(), p.wynik);
    }
}

// id 0 appends a new kind, and 2 edits "Drukarka". Keeping the name or changing only its case
// saves. "waga" or "wAGA" clashes with the fixture's kind 1 whatever its case and is refused. An
// empty name is refused, and "Kasa" saves as a new kind.
TEST_F(RodzajeTest, DialogRodzajuSprawdzaNazwe) {
    struct P {
        int id;  // 0: new kind
        const char* nazwa;
        bool zapisano;
    };
    for (const P& p : {P{2, "Drukarka", true}, P{2, "DRUKARKA", true}, P{2, "waga", false},
                       P{0, "wAGA", false}, P{0, "", false}, P{0, "Kasa", true}}) {
        SCOPED_TRACE(p.nazwa);
        // Clears earlier messages so that dymki() sees only this case's balloons.
        ui.wyczysc();
        EdytujLubDopisz(*m().ADSRodzUrzadz, p.id);
        QPointer<TFormNowyRodzajUrzadzenia> d = new TFormNowyRodzajUrzadzenia(okno);
        d->show();
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("DBEditRodzajUrzadzenia"));
        wpiszW(edit, QString::fromUtf8(p.nazwa));
        EXPECT_EQ(d->save(), p.zapisano);
        // A balloon is shown exactly when the save is refused.
        EXPECT_EQ(dymki() > 0, !p.zapisano);
        if (!p.zapisano) {
            EXPECT_EQ(edit->text(), QString::fromUtf8(p.nazwa));  // the dialog keeps the input
            // Drops the refused edit so the next case starts while browsing, as the check after
            // the delete requires.
            d->cancelRecord();
        } else {
            // Exactly one row carries the typed name, so a saved rename or insert never leaves a
            // duplicate.
            EXPECT_EQ(
                wartosc(QStringLiteral("SELECT count(*) FROM TRodzUrzadzen WHERE Nazwa = '%1'")
                            .arg(QString::fromUtf8(p.nazwa)))
                    .toInt(),
                1);
        }
        delete d.data();
        EXPECT_FALSE(m().ADSRodzUrzadz->editing());
    }
}

// A post the database refuses: the error is shown and the dialog keeps the typed name.
TEST_F(RodzajeTest, NieudanyZapisRodzajuZostawiaDialog) {
    sql(
        QStringLiteral("CREATE TRIGGER odmowa BEFORE INSERT ON TRodzUrzadzen "
                       "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END;"));
    m().ADSRodzUrzadz->append();
    QPointer<TFormNowyRodzajUrzadzenia> d = new TFormNowyRodzajUrzadzenia(okno);
    d->show();
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("DBEditRodzajUrzadzenia"));
    wpiszW(edit, QStringLiteral("Kasa"));
    // Cleared after typing, so only the messages from the failed save are counted.
    ui.wyczysc();
    EXPECT_FALSE(d->save());
    // The failure shows exactly one window with the error, and the dialog itself stays open.
    EXPECT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("Kasa"));
    // The dataset stays in edit, so the same dialog can save again once the trigger is dropped.
    EXPECT_TRUE(m().ADSRodzUrzadz->editing());
    sql(QStringLiteral("DROP TRIGGER odmowa"));
    EXPECT_TRUE(d->save());
    EXPECT_EQ(ile(QStringLiteral("TRodzUrzadzen WHERE Nazwa = 'Kasa'")), 1);
    delete d.data();
}

TEST_F(RodzajeTest, DialogModeluWymagaNazwy) {
    // The new model is placed under the current kind, and the dialog takes that kind's name as its
    // title.
    ASSERT_TRUE(m().ADSRodzUrzadz->locate(QStringLiteral("ID"), 2));
    m().ADSModUrzR->append();
    QPointer<TFormNowyModelUrzadzenia> d = new TFormNowyModelUrzadzenia(okno);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Drukarka"));
    d->show();
    // An empty model name is refused with exactly one balloon, whose text is checked verbatim.
    EXPECT_FALSE(d->save());
    ASSERT_EQ(dymki(), 1);
    EXPECT_EQ(ui.pokazane.back().tekst,
              QStringLiteral("Model urządzenia nie może być pusty\r\nwpisz rodzaj urządzenia lub "
                             "naciśnij ESC, aby anulować zmiany!!!"));
    // The manufacturers' picker is not registered here.
    EXPECT_FALSE(d->findChild<QAction*>(QStringLiteral("AcDystrybutor"))->isEnabled());
    wpiszW(d->findChild<QLineEdit*>(QStringLiteral("DBEditModelUrzadzenia")),
           QStringLiteral("D-3"));
    EXPECT_TRUE(d->save());
    // The saved model gets RodzajID 2 from the kind that was current when it was appended.
    EXPECT_EQ(wartosc(QStringLiteral("SELECT RodzajID FROM TModelUrzadzenia WHERE Nazwa = 'D-3'"))
                  .toInt(),
              2);
    delete d.data();
}

// "Porzuć" and "Zapisz" of the kinds and of the models are on only while their row is edited.
TEST_F(RodzajeTest, PorzucIZapiszTylkoPrzyEdycji) {
    // The same check runs for the kinds actions on ADSRodzUrzadz and for the models actions on
    // ADSModUrzR.
    for (const auto& [porzuc, zapisz, zbior] :
         {std::tuple{"AcPorzucRodzaj", "AcZapiszRodzaj", m().ADSRodzUrzadz},
          std::tuple{"AcPorzucModel", "AcZapiszModel", m().ADSModUrzR}}) {
        SCOPED_TRACE(porzuc);
        QAction* p = okno->findChild<QAction*>(QString::fromLatin1(porzuc));
        QAction* z = okno->findChild<QAction*>(QString::fromLatin1(zapisz));
        ASSERT_TRUE(p && z);
        // The dataset needs a current row, or edit() would have nothing to put into edit.
        ASSERT_FALSE(zbior->isEmpty());
        EXPECT_FALSE(p->isEnabled() || z->isEnabled()) << "browsing";
        zbior->edit();
        EXPECT_TRUE(p->isEnabled() && z->isEnabled()) << "edited";
        // Triggering "Porzuć" cancels the edit, which turns both actions off again.
        p->trigger();
        EXPECT_FALSE(zbior->editing());
        EXPECT_FALSE(p->isEnabled() || z->isEnabled()) << "dropped";
    }
}

TEST_F(RodzajeTest, UsuniecieRodzajuUsuwaModele) {
    ASSERT_TRUE(m().ADSRodzUrzadz->locate(QStringLiteral("ID"), 2));
    // Queues Yes as the answer to the deletion question.
    ui.odpowiedzi = {mrYes};
    okno->AcUsunRodzajExecute();
    // Kind 2 and its two models go. Its three checklist items stay. The fixture's device and the
    // two kind-1 models are untouched.
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM TRodzUrzadzen WHERE ID = 2")).toInt(),
              0);
    EXPECT_EQ(
        wartosc(QStringLiteral("SELECT count(*) FROM TModelUrzadzenia WHERE RodzajID = 2")).toInt(),
        0);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM CechyPrzeglUrzadz WHERE RodzajID = 2"))
                  .toInt(),
              3);
    EXPECT_EQ(ile(QStringLiteral("TUrzadzenia")), 1);
    EXPECT_EQ(ile(QStringLiteral("TModelUrzadzenia")), 2);
}

// A fresh window is built after each change of CanEdit. beginPick positions the kinds on ID 2.
// "Wybierz" shows only with the edit right, and "Anuluj" shows in both cases.
TEST_F(RodzajeTest, TrybWyboruPokazujeWybierzZPrawemEdycji) {
    for (bool prawo : {true, false}) {
        SCOPED_TRACE(prawo);
        PrawaUzytkownika.CanEdit = prawo;
        delete okno.data();
        okno = new TFormRodzUrzadzen;
        okno->beginPick(QStringLiteral("ID"), 2);
        EXPECT_EQ(m().ADSRodzUrzadz->fieldByName(QStringLiteral("ID")).asInteger(), 2);
        auto* wybierz = okno->findChild<QPushButton*>(QStringLiteral("BtAcWybierz"));
        ASSERT_NE(wybierz, nullptr);
        EXPECT_EQ(!wybierz->isHidden(), prawo);
        EXPECT_FALSE(okno->findChild<QPushButton*>(QStringLiteral("BtAcAnuluj"))->isHidden());
    }
}

// PrzygotujWybor positions both datasets on kind 2 and model 3. After the user moves away and
// "Wybierz" fires, WybraneId reports the rows current at that moment, kind 1 and model 4, not the
// prepared ones.
TEST_F(RodzajeTest, WybierzZwracaRodzajIModel) {
    okno->PrzygotujWybor(2, 3);
    EXPECT_EQ(pole(m().ADSRodzUrzadz, "ID").asInteger(), 2);
    EXPECT_EQ(pole(m().ADSModUrzR, "ID").asInteger(), 3);
    // The user moves to another kind and model.
    ASSERT_TRUE(m().ADSRodzUrzadz->locate(QStringLiteral("ID"), 1));
    ASSERT_TRUE(m().ADSModUrzR->locate(QStringLiteral("ID"), 4));
    okno->findChild<QAction*>(QStringLiteral("AcWybierz"))->trigger();
    int rodzaj = 0, model = 0;
    okno->WybraneId(rodzaj, model);
    EXPECT_EQ(rodzaj, 1);
    EXPECT_EQ(model, 4);
}

// Kind 2 is current, so row 0 of the models grid is one of its models. F2 opens the lookup combo
// in the Dystrybutor cell, and Return commits key 2. After post, ProducentID is 2 and the grid's
// Dystrybutor field shows producer 2's KodProducenta.
TEST_F(RodzajeTest, DystrybutorWybieranyWKomorce) {
    ASSERT_TRUE(m().ADSRodzUrzadz->locate(QStringLiteral("ID"), 2));
    list::ListGrid* g = okno->siatkaModeli();
    const int kolumna = 1;
    ASSERT_EQ(g->fieldAt(kolumna), QStringLiteral("Dystrybutor"));
    g->setCurrentIndex(g->model()->index(0, kolumna));
    klawisz(g, Qt::Key_F2);
    auto* c = qobject_cast<TQVDBLookupCombo*>(g->openCellEditor());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->objectName(), QStringLiteral("QVDBLookupComboDystr"));
    c->setKeyValue(2);
    klawisz(c, Qt::Key_Return);
    m().ADSModUrzR->post();
    EXPECT_EQ(
        wartosc(QStringLiteral("SELECT ProducentID FROM TModelUrzadzenia WHERE ID = 2")).toInt(),
        2);
    EXPECT_EQ(
        pole(m().ADSModUrzR, "Dystrybutor").asString(),
        wartosc(QStringLiteral("SELECT KodProducenta FROM Producent WHERE Id = 2")).toString());
    // Leaving the cell closes the combo.
    g->setCurrentIndex(g->model()->index(1, 0));
    EXPECT_EQ(g->openCellEditor(), nullptr);
}

// The checklist window shows only kind 2's three items. Its first column numbers them 1 to 3
// rather than showing their IDs, which are 2 to 4.
TEST_F(RodzajeTest, CechyBiezacegoRodzaju) {
    ASSERT_TRUE(m().ADSRodzUrzadz->locate(QStringLiteral("ID"), 2));
    QPointer<TFormCechyUrzadzen> c = new TFormCechyUrzadzen(okno);
    auto* siatka = c->findChild<list::ListGrid*>(QStringLiteral("JvDBGridCechy"));
    ASSERT_NE(siatka, nullptr);
    ASSERT_EQ(siatka->model()->rowCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(siatka->model()->index(i, 0).data().toInt(), i + 1);
    delete c.data();
}

// The checklist of kind 2 shown as a clerk sees it.
class CechyTest : public RodzajeTest {
protected:
    // Guarded pointer, because closing the window may destroy it before TearDown.
    QPointer<TFormCechyUrzadzen> cechy;
    list::ListGrid* siatka = nullptr;

    // The kinds dataset must stand on kind 2 before the window is built. Activating the window
    // lets the focus checks see its grid.
    void SetUp() override {
        ASSERT_TRUE(m().ADSRodzUrzadz->locate(QStringLiteral("ID"), 2));
        cechy = new TFormCechyUrzadzen(okno);
        cechy->show();
        QApplication::setActiveWindow(cechy);
        siatka = cechy->findChild<list::ListGrid*>(QStringLiteral("JvDBGridCechy"));
        ASSERT_NE(siatka, nullptr);
    }
    void TearDown() override { delete cechy.data(); }
    // Uses EXPECT because gtest's ASSERT cannot return from a function with a result, so a missing
    // button yields null after the failure is recorded.
    QToolButton* przycisk(const char* nazwa) {
        auto* b = cechy->findChild<QToolButton*>(QString::fromLatin1(nazwa));
        EXPECT_NE(b, nullptr) << nazwa;
        return b;
    }
    // Maps the field name to its grid column through the dataset model and makes that cell
    // current.
    void komorka(int wiersz, const char* pole) {
        siatka->setCurrentIndex(
            siatka->model()->index(wiersz, siatka->dataSetModel()->columnOf(QString::fromLatin1(pole))));
    }
};

// The window opens on its grid: Ins adds an item at once and its first cell takes the typing;
// "Zapisz" clicked with the cell still open saves what it shows.
TEST_F(CechyTest, NowaCechaWpisanaIZapisana) {
    // The grid holds focus before Ins and still holds it in the new row.
    EXPECT_EQ(QApplication::focusWidget(), siatka);
    kliknij(Qt::Key_Insert);
    ASSERT_EQ(m().ADSCechyUrz->state(), db::DataSetState::Insert);
    EXPECT_EQ(QApplication::focusWidget(), siatka);
    EXPECT_EQ(siatka->fieldAt(siatka->currentIndex().column()), QStringLiteral("Cecha"));
    napisz(QStringLiteral("Ekran"));
    QTest::mouseClick(przycisk("btnZapisz"), Qt::LeftButton);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM CechyPrzeglUrzadz WHERE RodzajID = 2 "
                                     "AND Cecha = 'Ekran'")).toInt(),
              1);
    // No item with an empty or null Cecha exists, so saving leaves no blank extra row.
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM CechyPrzeglUrzadz WHERE coalesce(Cecha, '') = ''"))
                  .toInt(),
              0);
}

// Typing in an item's cell makes "Zapisz" and "Porzuć" ready before the cell is left.
TEST_F(CechyTest, PisanieWKomorceWlaczaZapisz) {
    // While browsing, "Zapisz" starts disabled.
    EXPECT_FALSE(przycisk("btnZapisz")->isEnabled());
    komorka(0, "Cecha");
    napisz(QStringLiteral("x"));
    EXPECT_TRUE(przycisk("btnZapisz")->isEnabled());
    EXPECT_TRUE(przycisk("btnPorzuc")->isEnabled());
    QTest::mouseClick(przycisk("btnPorzuc"), Qt::LeftButton);
    // Matches any item ending in "x", so "Porzuć" must drop the typed letter from the row.
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM CechyPrzeglUrzadz WHERE Cecha LIKE '%x'"))
                  .toInt(),
              0);
}

// A description cell opened and left untouched writes nothing when the window closes: the empty
// description stays empty.
TEST_F(CechyTest, NieruszonyOpisNicNiePisze) {
    // A click followed by a double-click in the cell's centre opens its editor, which the next
    // line checks as an index widget.
    komorka(0, "Opis");
    const QPoint srodek = siatka->visualRect(siatka->currentIndex()).center();
    QTest::mouseClick(siatka->viewport(), Qt::LeftButton, {}, srodek);
    QTest::mouseDClick(siatka->viewport(), Qt::LeftButton, {}, srodek);
    ASSERT_NE(siatka->indexWidget(siatka->currentIndex()), nullptr);
    QTest::mouseClick(cechy->findChild<QPushButton*>(QStringLiteral("btnZamknij")), Qt::LeftButton);
    // After "Zamknij" the window is either destroyed or hidden.
    EXPECT_TRUE(cechy.isNull() || !cechy->isVisible());
    // No row anywhere has a non-null Opis, so the untouched editor does not write an empty string.
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM CechyPrzeglUrzadz WHERE Opis IS NOT NULL")).toInt(),
              0);
}

}  // namespace
}  // namespace rpr::test
