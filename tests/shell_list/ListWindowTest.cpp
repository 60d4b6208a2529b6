/*
 * Exercises the client list window beyond plain browsing. Picking tests cover choosing a row for a
 * caller, where the edit right decides whether a choice comes back. ModuleWindow tests cover the
 * by-name control access a data module has while the window exists, plus the status count. Storage
 * tests cover the radio choice, column layout, column choice and details split carried over to a
 * new window, and the grid model's consistency under row changes. Colours tests cover matches, the
 * list's own row hook and the selected row. The test fixtures add nothing to ListTest except
 * przycisk, which finds a push button named "Bt" plus its action name.
 */
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <memory>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

#include "ListFixture.h"
#include "core/Ustawienia.h"
#include "shell/list/ColumnChoiceDialog.h"
#include "shell/Uprawnienia.h"
#include "shell/list/ModalRun.h"
#include <QAction>

namespace rpr::test {
namespace {

class Pick : public ListTest {
protected:
    QPushButton* przycisk(const QString& akcja) {
        return okno->findChild<QPushButton*>(QStringLiteral("Bt") + akcja);
    }
};

// A non-exact or wrong-case argument leaves the cursor where first() put it, on ABC06 (ID 6). A
// cancel, or a choice without the edit right, yields ID 0 and an empty code.
TEST_F(Pick, PositionsExactlyAndReturnsTheChosenRowOnlyWithTheEditRight) {
    const struct {
        const char* name;
        bool canEdit;
        QString argument;
        QString positioned;
        bool choose;
        QVariant id;
        QString code;
    } cases[] = {
        {"chosen", true, "ZAK04", "ZAK04", true, 4, "ZAK04"},
        {"case differs: stays", true, "zak04", "ABC06", true, 6, "ABC06"},
        {"partial: stays", true, "ZAK", "ABC06", true, 6, "ABC06"},
        {"cancelled", true, "ZAK04", "ZAK04", false, 0, ""},
        {"no edit right", false, "ZAK04", "ZAK04", true, 0, ""},
    };
    for (const auto& c : cases) {
        // Rights are set before lista(), because the window applies them as it is built.
        PrawaUzytkownika.CanEdit = c.canEdit;
        lista();
        klienci.first();
        okno->beginPick(QStringLiteral("Kod"), c.argument);
        EXPECT_TRUE(okno->picking());
        EXPECT_EQ(kod(), c.positioned) << c.name;
        QAction* wybierz = okno->action(QStringLiteral("ActionOKEdit"));
        QAction* anuluj = okno->action(QStringLiteral("ActionZamknij"));
        EXPECT_EQ(wybierz->isEnabled(), c.canEdit) << c.name;
        EXPECT_EQ(wybierz->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
        EXPECT_TRUE(anuluj->isEnabled()) << c.name;
        EXPECT_FALSE(przycisk(QStringLiteral("ActionOKEdit"))->isHidden()) << c.name;
        EXPECT_FALSE(przycisk(QStringLiteral("ActionZamknij"))->isHidden()) << c.name;
        okno->show();
        // Without the right Wybierz is disabled, so the choice is simulated by closing the window,
        // which must return nothing.
        if (c.choose && wybierz->isEnabled())
            wybierz->trigger();
        else if (c.choose)
            okno->close();
        else
            anuluj->trigger();
        EXPECT_FALSE(okno->isVisible()) << c.name;
        EXPECT_EQ(okno->pickedId(), c.id) << c.name;
        EXPECT_EQ(okno->pickedCode(), c.code) << c.name;
        // Once the pick ends, Wybierz is disabled again, even in the cases where it had been
        // enabled.
        EXPECT_FALSE(wybierz->isEnabled()) << c.name;
    }
}

TEST_F(Pick, ManufacturerListHidesWybierzWithoutTheRight) {
    // With hidePickWithoutRight the button is hidden rather than disabled; rights are empty here
    // after SetUp. An ID argument still positions the row.
    lista([](list::ListDeclaration& d) { d.hidePickWithoutRight = true; });
    okno->beginPick(QStringLiteral("ID"), 2);
    EXPECT_TRUE(przycisk(QStringLiteral("ActionOKEdit"))->isHidden());
    EXPECT_EQ(id(), 2);
}

// Before beginPick, a double click goes to the list's own handler. While picking, it chooses the
// clicked row instead: row 1 in Kod order is LOD03, ID 3, and the handler count stays at 1.
TEST_F(Pick, DoubleClickChoosesWhilePickingElseEdits) {
    int poprawiono = 0;
    lista();
    PrawaUzytkownika.CanEdit = true;
    okno->onGridDoubleClick = [&] { ++poprawiono; };
    Q_EMIT okno->grid()->doubleClicked(okno->grid()->model()->index(0, 0));
    EXPECT_EQ(poprawiono, 1);
    okno->beginPick(QStringLiteral("Kod"), QStringLiteral("LOD03"));
    okno->show();
    Q_EMIT okno->grid()->doubleClicked(okno->grid()->model()->index(1, 0));
    EXPECT_EQ(poprawiono, 1);
    EXPECT_EQ(okno->pickedId(), 3);
}

// The caller's side: an embedded list is closed and a fresh one, owned by the caller, picks.
TEST_F(Pick, CallerGetsAFreshInstanceItOwns) {
    // The embedded list sits inside a shown parent widget, so freshPicker has to close it.
    // osadzona keeps watching that list after globalna is redirected.
    QWidget glowne;
    auto* panel = new QVBoxLayout(&glowne);
    QPointer<ListaKlientow> globalna = new ListaKlientow(&klienci, {}, &glowne);
    globalna->setWindowFlags(Qt::Widget);
    panel->addWidget(globalna);
    glowne.show();
    ASSERT_TRUE(globalna->isVisible());
    QPointer<ListaKlientow> osadzona = globalna;
    QWidget wolajacy;
    // freshPicker is expected to point globalna at a new list whose parent is the caller, and to
    // close the embedded one.
    ListaKlientow* nowa = list::freshPicker(globalna, &wolajacy, &klienci,
                                            std::function<void(list::ListDeclaration&)>());
    EXPECT_NE(nowa, osadzona.data());
    EXPECT_EQ(globalna.data(), nowa);
    EXPECT_EQ(nowa->parent(), &wolajacy);
    EXPECT_EQ(osadzona->zamknieto, 1);
    // The embedded list is deleted through a deferred delete, so posted DeferredDelete events are
    // flushed before checking that its QPointer has gone null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(osadzona.isNull()) << "the embedded list frees itself on close";
    EXPECT_EQ(globalna.data(), nowa);
}

// A list whose row is edited in place has its own "Zapisz" and "Porzuć" (Esc), bound to the edit
// right as the window is built: while the row is only browsed they are off, so Esc closes the
// picker without a choice; while the row is edited Esc drops the edit and the picker stays.
TEST_F(Pick, EscClosesThePickerUnlessTheRowIsEdited) {
    // Every right is granted, so the Edit-bound actions can turn on once the row is edited.
    PrawaUzytkownika = {true, true, true, true, true, true, true};
    delete okno.data();
    // akcje adds a Ctrl+S post action and an Esc cancel action, each tied to the edit right,
    // before finishCreate().
    okno = new ListaKlientow(&klienci, {}, nullptr, [](ListaKlientow& l) {
        for (const auto& [nazwa, klawisz] : {std::pair{"AcDSPostKlienci", QKeySequence(Qt::CTRL | Qt::Key_S)},
                                            std::pair{"AcDSCancelKlienci", QKeySequence(Qt::Key_Escape)}}) {
            const QString n = QString::fromLatin1(nazwa);
            l.addListAction({n, n, klawisz, [&l, n] {
                                 // One lambda serves both actions: the captured name decides
                                 // whether it cancels or posts.
                                 if (n.contains(QLatin1String("Cancel"))) l.dataSet().cancel();
                                 else l.dataSet().post();
                             }, true});
            requireRight(l.action(n), Right::Edit);
        }
    });
    ZastosujUprawnienia(okno);  // as the window's creation applies them
    // While the row is only browsed the cancel action is off, so Esc cannot reach it and goes on
    // to close the picker.
    EXPECT_FALSE(okno->action(QStringLiteral("AcDSCancelKlienci"))->isEnabled()) << "the row is only browsed";
    okno->beginPick(QStringLiteral("Kod"), QStringLiteral("ZAK04"));
    okno->show();
    QApplication::setActiveWindow(okno);
    okno->grid()->setFocus();
    // Editing turns the cancel action on, so the first Esc cancels the edit and restores ZAK04's
    // name "Zakopiańska" instead of closing.
    klienci.edit();
    klienci.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Zmieniona"));
    QTest::keyClick(okno->grid(), Qt::Key_Escape);
    EXPECT_TRUE(okno->isVisible()) << "Esc dropped the edit";
    EXPECT_FALSE(klienci.editing());
    EXPECT_EQ(klienci.fieldByName(QStringLiteral("Nazwa")).asString(), QStringLiteral("Zakopiańska"));
    // Back in browse state the action is off again, so the second Esc closes the picker without a
    // choice, leaving ID 0.
    QTest::keyClick(okno->grid(), Qt::Key_Escape);
    EXPECT_FALSE(okno->isVisible()) << "Esc closed the picker";
    EXPECT_EQ(okno->pickedId(), 0);
}

// With Qt::Widget the list is embedded rather than a separate window, so Esc leaves it visible.
// pokazano shows that listShown ran once when the parent was shown.
TEST_F(Pick, EmbeddedListIsNotClosedByEscape) {
    QWidget glowne;
    auto* panel = new QVBoxLayout(&glowne);
    okno = new ListaKlientow(&klienci, {}, &glowne);
    okno->setWindowFlags(Qt::Widget);
    panel->addWidget(okno);
    glowne.show();
    QTest::keyClick(okno->grid(), Qt::Key_Escape);
    EXPECT_TRUE(okno->isVisible());
    EXPECT_EQ(okno->pokazano, 1);
}

class ModuleWindow : public ListTest {};

// The data module reaches the window's controls by their names while it exists.
TEST_F(ModuleWindow, ControlsByNameWhileTheWindowExists) {
    // Declaring moduleWindow registers the window under FormListaFirm, so OtwarteOkno finds it.
    // The grid is renamed so the module addresses it as TabelaFirm.
    lista([](list::ListDeclaration& d) {
        d.moduleWindow = OknoListy::FormListaFirm;
        d.gridName = QStringLiteral("TabelaFirm");
    });
    OknoModulu* o = OtwarteOkno(OknoListy::FormListaFirm);
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->widoczne()) << "not shown yet";
    okno->show();
    EXPECT_TRUE(o->widoczne());

    // Each setter finds a control by its objectName: a status panel, an action's enabled state,
    // the search box, text, shortcut, radio value and grid column.
    o->ustawPanelStatusu(QStringLiteral("StatusBar1"), 1, QStringLiteral("12 345"));
    EXPECT_EQ(okno->statusBar()->panelText(1), QStringLiteral("12 345"));
    o->ustawWlaczone(QStringLiteral("AcDSRefresh"), false);
    EXPECT_FALSE(okno->action(QStringLiteral("AcDSRefresh"))->isEnabled());
    o->ustawWlaczone(QStringLiteral("EdWyszukaj"), false);
    EXPECT_FALSE(pole()->isEnabled());
    o->ustawTekst(QStringLiteral("AcDSRefresh"), QStringLiteral("Odśwież listę"));
    EXPECT_EQ(okno->action(QStringLiteral("AcDSRefresh"))->text(), QStringLiteral("Odśwież listę"));
    o->ustawSkrot(QStringLiteral("AcDSRefresh"), QStringLiteral("F5"));
    EXPECT_EQ(okno->action(QStringLiteral("AcDSRefresh"))->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(o->wartosc(QStringLiteral("RadioButtonWyszukiwanie")), QVariant(true));
    o->ustawKolumneSiatki(QStringLiteral("TabelaFirm"), QStringLiteral("Miasto"));
    EXPECT_EQ(okno->grid()->currentIndex().column(),
              okno->grid()->dataSetModel()->columnOf(QStringLiteral("Miasto")));
    EXPECT_NE(o->kotwica(QStringLiteral("TabelaFirm")), nullptr);
    o->ustawTekst(QStringLiteral("Nieistniejacy"), QStringLiteral("x"));  // ignored

    // Setting the same text into an edit still runs its change handler.
    okno->findChild<QRadioButton*>(QStringLiteral("RadioButtonWyszukiwanie"))->click();
    // The search box was disabled above, so it is enabled again before text is set through the
    // module.
    pole()->setEnabled(true);
    o->ustawTekst(QStringLiteral("EdWyszukaj"), QStringLiteral("ZO"));
    ASSERT_EQ(kod(), QStringLiteral("ZOR05"));
    klienci.first();
    // The same text again, after first() moved to ABC06, must still run the search and return to
    // ZOR05, which shows the handler runs even when the text is unchanged.
    o->ustawTekst(QStringLiteral("EdWyszukaj"), QStringLiteral("ZO"));
    EXPECT_EQ(kod(), QStringLiteral("ZOR05"));

    // Once the window is deleted, the registry no longer returns it.
    delete okno.data();
    EXPECT_EQ(OtwarteOkno(OknoListy::FormListaFirm), nullptr);
}

TEST_F(ModuleWindow, CountWithThousandsSeparatorsOnCreate) {
    // 1230 generated clients plus the six fixture rows make 1236. The count is grouped with a
    // separator, so spaces and non-breaking spaces are stripped before comparing.
    db.conn().execute(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1230) "
        "INSERT INTO Klienci (Kod, Nazwa) SELECT 'K' || x, 'Klient ' || x FROM n"));
    lista();
    EXPECT_EQ(okno->statusBar()->panelText(0), QStringLiteral("Aktualna liczba klientów:"));
    EXPECT_EQ(okno->statusBar()->panelText(1).remove(QChar(0xa0)).remove(QLatin1Char(' ')),
              QStringLiteral("1236"));
    EXPECT_GT(okno->statusBar()->panelText(1).size(), 4) << "thousands separated";
}

class Storage : public ListTest {};

TEST_F(Storage, RadioButtonsAndColumnLayoutSurviveARestart) {
    lista();
    okno->findChild<QRadioButton*>(QStringLiteral("RadioButtonFiltrowanie"))->click();
    QHeaderView* h = okno->grid()->horizontalHeader();
    auto* m = okno->grid()->dataSetModel();
    // Miasto is moved from its current visual position to the front, and logicalIndex(0) later
    // confirms it.
    h->moveSection(h->visualIndex(m->columnOf(QStringLiteral("Miasto"))), 0);
    h->resizeSection(m->columnOf(QStringLiteral("Nazwa")), 321);
    okno->grid()->setColumnHidden(m->columnOf(QStringLiteral("Cena")), true);
    // Nip is hidden by its declaration, so showing it must be stored as well.
    okno->grid()->setColumnHidden(m->columnOf(QStringLiteral("Nip")), false);
    okno->close();

    lista();
    h = okno->grid()->horizontalHeader();
    m = okno->grid()->dataSetModel();
    EXPECT_TRUE(okno->filterMode());
    EXPECT_FALSE(
        okno->findChild<QRadioButton*>(QStringLiteral("RadioButtonWyszukiwanie"))->isChecked());
    EXPECT_EQ(h->logicalIndex(0), m->columnOf(QStringLiteral("Miasto")));
    EXPECT_EQ(h->sectionSize(m->columnOf(QStringLiteral("Nazwa"))), 321);
    EXPECT_TRUE(okno->grid()->isColumnHidden(m->columnOf(QStringLiteral("Cena"))));
    EXPECT_FALSE(okno->grid()->isColumnHidden(m->columnOf(QStringLiteral("Nip"))));
    // The radio state is stored under the key <button>.Checked in the window's settings group.
    auto s = OtworzUstawienia(QStringLiteral("FormListaKlientow"));
    EXPECT_TRUE(s->value(QStringLiteral("RadioButtonFiltrowanie.Checked")).toBool());
}

// "Wybierz kolumny" shows the ticked columns and hides the others; the choice is stored at once
// and a new window (a restart) shows it. Cancel changes nothing.
TEST_F(Storage, ColumnChoiceSurvivesARestart) {
    const auto declared = [](list::ListDeclaration& d) { d.columnChoice = true; };
    lista(declared);
    list::ListGrid* g = okno->grid();
    auto* m = g->dataSetModel();
    ASSERT_TRUE(g->isColumnHidden(m->columnOf(QStringLiteral("Nip"))));
    QStringList offered;
    // The modal runner is replaced so the dialog never blocks. It records which fields were
    // offered as hidden, ticks Nip, unticks Cena and accepts. The previous runner is kept so it
    // can be restored.
    const list::ModalRunner before = list::setModalRunner([&](QDialog& d) {
        auto& choice = dynamic_cast<list::ColumnChoiceDialog&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Wybierz kolumny"));
        offered = choice.hiddenFields();
        choice.setShown(QStringLiteral("Nip"), true);
        choice.setShown(QStringLiteral("Cena"), false);
        return int(QDialog::Accepted);
    });
    auto* menu = g->horizontalHeader()->findChild<QAction*>(QStringLiteral("acWybierzKolumny"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->text(), QStringLiteral("Wybierz kolumny..."));
    menu->trigger();
    // The offered fields are the ones hidden beforehand: Nip, hidden by declaration, but not Cena.
    EXPECT_TRUE(offered.contains(QStringLiteral("Nip")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Cena")));
    EXPECT_FALSE(g->isColumnHidden(m->columnOf(QStringLiteral("Nip"))));
    EXPECT_TRUE(g->isColumnHidden(m->columnOf(QStringLiteral("Cena"))));

    lista(declared);  // the old window never closed
    g = okno->grid();
    m = g->dataSetModel();
    EXPECT_FALSE(g->isColumnHidden(m->columnOf(QStringLiteral("Nip"))));
    EXPECT_TRUE(g->isColumnHidden(m->columnOf(QStringLiteral("Cena"))));
    // A rejected dialog leaves the columns as they were, even though it unticked Nip, and
    // chooseColumns reports false.
    list::setModalRunner([](QDialog& d) {
        dynamic_cast<list::ColumnChoiceDialog&>(d).setShown(QStringLiteral("Nip"), false);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(g->chooseColumns());
    EXPECT_FALSE(g->isColumnHidden(m->columnOf(QStringLiteral("Nip"))));
    // Restoring the runner returns later dialogs to the earlier behaviour.
    list::setModalRunner(before);

    // A list without the choice has no menu.
    lista();
    EXPECT_FALSE(okno->grid()->horizontalHeader()->findChild<QAction*>(
        QStringLiteral("acWybierzKolumny")));
}

// A list with a tall details panel below its grid.
class ListaZeSzczegolami : public list::ListWindow {
public:
    // The window is declared with two columns and stored settings. A panel with a 400-pixel
    // minimum goes into detailArea before finishCreate, so the window is finished with it in
    // place.
    explicit ListaZeSzczegolami(db::DataSet* ds) {
        list::ListDeclaration d;
        d.name = QStringLiteral("FormListaSzczegolow");
        d.caption = QStringLiteral("Klienci");
        d.dataSet = ds;
        d.gridName = QStringLiteral("TabelaKlientow");
        d.columns = {{QStringLiteral("Kod")}, {QStringLiteral("Nazwa")}};
        d.storeSettings = true;
        declare(std::move(d));
        auto* panel = new QWidget;
        panel->setMinimumHeight(400);
        detailArea()->addWidget(panel);
        finishCreate();
    }
};

// The details give way to ten rows of the grid; a split the user made is kept.
TEST_F(Storage, DetailsGiveWayToTheGridUntilTheUserMovesTheSplitter) {
    // Counts whole visible rows as the viewport height divided by the default row height.
    const auto wiersze = [](list::ListWindow& w) {
        return w.grid()->viewport()->height() / w.grid()->verticalHeader()->defaultSectionSize();
    };
    auto w = std::make_unique<ListaZeSzczegolami>(&klienci);
    w->resize(900, 520);
    w->show();
    QCoreApplication::processEvents();
    auto* podzial = w->findChild<QSplitter*>(QStringLiteral("DetailsSplitter"));
    ASSERT_TRUE(podzial);
    // In a 520-pixel window the grid still gets at least ten rows despite the panel's 400 minimum,
    // and the panel keeps a non-zero share.
    EXPECT_GE(wiersze(*w), 10);
    EXPECT_GT(podzial->sizes().value(1), 0) << "the details keep what the grid leaves";
    // setSizes alone does not emit splitterMoved, so the signal is emitted by hand to record this
    // as the user's split.
    podzial->setSizes({150, podzial->height() - 150});
    Q_EMIT podzial->splitterMoved(150, 1);
    w->close();

    w = std::make_unique<ListaZeSzczegolami>(&klienci);
    w->resize(900, 520);
    w->show();
    QCoreApplication::processEvents();
    // The next window restores the grid's 150 pixels, allowing 10 either way.
    EXPECT_NEAR(w->findChild<QSplitter*>(QStringLiteral("DetailsSplitter"))->sizes().value(0), 150, 10);
}

// Sorting, filtering and refreshing rebuild the rows, not the user's columns.
TEST_F(Storage, ColumnLayoutOutlivesRowChanges) {
    lista();
    QHeaderView* h = okno->grid()->horizontalHeader();
    auto* m = okno->grid()->dataSetModel();
    h->moveSection(h->visualIndex(m->columnOf(QStringLiteral("Miasto"))), 0);
    h->resizeSection(m->columnOf(QStringLiteral("Nazwa")), 277);
    okno->grid()->setColumnHidden(m->columnOf(QStringLiteral("Cena")), true);
    // Sorting, a filter on "A" and a refresh must leave the moved, resized and hidden columns
    // alone, including Nip, which is hidden by its declaration.
    okno->sortByField(QStringLiteral("Nazwa"));
    okno->setFilterMode(true);
    pole()->setText(QStringLiteral("A"));
    // The filter runs on its timer, so the timer is fired by hand to apply the text.
    reczny(*okno->filterTimer()).odpal();
    okno->refresh();
    EXPECT_EQ(h->logicalIndex(0), m->columnOf(QStringLiteral("Miasto")));
    EXPECT_EQ(h->sectionSize(m->columnOf(QStringLiteral("Nazwa"))), 277);
    EXPECT_TRUE(okno->grid()->isColumnHidden(m->columnOf(QStringLiteral("Cena"))));
    EXPECT_TRUE(okno->grid()->isColumnHidden(m->columnOf(QStringLiteral("Nip"))));
}

TEST_F(Storage, UnknownStoredColumnIsIgnored) {
    {
        // The stored order names Usunieta, a column the model lacks. Widths pair with names by
        // position, so Nazwa gets 200 and Kod gets 90.
        auto s = OtworzUstawienia(QStringLiteral("FormListaKlientow"));
        s->setValue(QStringLiteral("TabelaKlientow/Columns"),
                    QStringList{"Usunieta", "Nazwa", "Kod"});
        s->setValue(QStringLiteral("TabelaKlientow/Widths"), QStringList{"50", "200", "90"});
        // The stored hidden list is used in place of the declared one, so Nip, not being listed,
        // is shown.
        s->setValue(QStringLiteral("TabelaKlientow/Hidden"), QStringList{"Usunieta"});
    }
    lista();
    QHeaderView* h = okno->grid()->horizontalHeader();
    auto* m = okno->grid()->dataSetModel();
    EXPECT_EQ(h->logicalIndex(0), m->columnOf(QStringLiteral("Nazwa")));
    EXPECT_EQ(h->logicalIndex(1), m->columnOf(QStringLiteral("Kod")));
    EXPECT_EQ(h->sectionSize(m->columnOf(QStringLiteral("Nazwa"))), 200);
    EXPECT_TRUE(okno->grid()->isColumnHidden(m->columnOf(QStringLiteral("Nip"))) == false);
    // The model keeps its eight declared columns; the unknown name adds none.
    EXPECT_EQ(m->columnCount(), 8);
}

// The grid's model stays consistent through sorting, filtering, refreshing and editing.
TEST_F(ModuleWindow, GridModelPassesTheModelTester) {
    lista();
    // Fatal reporting stops the test at the first inconsistent signal or index.
    QAbstractItemModelTester tester(okno->grid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    okno->sortByField(QStringLiteral("Miasto"));
    okno->setFilterMode(true);
    pole()->setText(QStringLiteral("ZAK"));
    reczny(*okno->filterTimer()).odpal();
    okno->refresh();
    okno->cancelFilter();
    // After cancelFilter all six rows are back; inserting, posting and deleting one new row must
    // leave six.
    klienci.insert();
    klienci.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Nowy"));
    klienci.post();
    klienci.deleteRecord();
    EXPECT_EQ(okno->grid()->model()->rowCount(), 6);
}

class Colours : public ListTest {};

TEST_F(Colours, SelectedRowMatchesAndTheRowHook) {
    lista([](list::ListDeclaration& d) { d.gridName = QStringLiteral("TabelaKlientow"); });
    auto* g = okno->grid();
    auto* m = g->model();
    const int kodK = 0, miastoK = g->dataSetModel()->columnOf(QStringLiteral("Miasto"));
    const int adresK = g->dataSetModel()->columnOf(QStringLiteral("UlicaNr"));
    const int cenaK = g->dataSetModel()->columnOf(QStringLiteral("Cena"));
    // Search mode: cells of the sort column that begin with the box's text.
    pole()->setText(QStringLiteral("ZA"));
    const int zak02 = klienci.recNo() - 1;
    EXPECT_EQ(g->coloursAt(m->index(zak02, kodK), false).text, list::matchColour());
    EXPECT_EQ(g->coloursAt(m->index(zak02 + 1, kodK), false).text, list::matchColour());
    EXPECT_FALSE(g->coloursAt(m->index(zak02, miastoK), false).text.isValid());
    // Filter mode: cells of the marked columns that contain it.
    okno->setFilterMode(true);
    pole()->setText(QStringLiteral("KR"));
    EXPECT_EQ(g->coloursAt(m->index(zak02, adresK), false).text, list::matchColour()) << "Krótka 7";
    EXPECT_FALSE(g->coloursAt(m->index(zak02, kodK), false).text.isValid());
    // The list's own row colours, overridden by the selected row.
    g->cellColours = [this](int row, const QString& field, list::CellColours& c) {
        if (klienci.rowValue(row, klienci.fieldByName(QStringLiteral("Typ")).index()).toInt() ==
                1 &&
            field != QLatin1String("Cena"))
            c = {QColor(0x65, 0x65, 0x65), QColor(0xf2, 0xf2, 0xf2)};
    };
    EXPECT_EQ(g->coloursAt(m->index(zak02, kodK), false).background, QColor(0xf2, 0xf2, 0xf2));
    EXPECT_FALSE(g->coloursAt(m->index(zak02, cenaK), false).background.isValid());
    // A selected cell overrides the hook's colour.
    const list::CellColours wybrany = g->coloursAt(m->index(zak02, kodK), true);
    EXPECT_EQ(wybrany.background, QColor(153, 180, 209))
        << "unfocused grid: the active caption colour";
    okno->show();
    QApplication::setActiveWindow(okno);
    g->setFocus();
    // The focused highlight is checked only if the grid was actually given focus.
    if (g->hasFocus()) {
        EXPECT_EQ(g->coloursAt(m->index(zak02, kodK), true).background,
                  g->palette().color(QPalette::Active, QPalette::Highlight));
    }
}

}  // namespace
}  // namespace rpr::test
