/*
 * Drives the list window's search and filter box, its grid titles and its refresh action. Covered
 * are incremental search on the sort column, a filter run after a one-second pause over the text
 * columns with the list's restrictions ANDed in, sorting by title clicks with the sort indicator,
 * and keys typed into the grid title or passed on to the box. Each test builds a window with
 * lista(), optionally changing the ListDeclaration first. It then acts through typed keys, the
 * manual filter timer, actions or emitted header signals, and reads the result through stan(),
 * pole(), kod(), kolumna() and piski().
 */
#include <QHeaderView>
#include <QLocale>
#include <QVBoxLayout>

#include "ListFixture.h"

namespace rpr::test {
namespace {

using list::SearchRefusal;

class Search : public ListTest {};

// Incremental search on the sort column, key by key.
TEST_F(Search, FindsMissesAndRefuses) {
    // Each case gives the sort, the typed text, the expected state text, the box text, the current
    // row's Kod and the beep count. For example "zx" on Kod ASC: "ZA" finds ZAK02, then "X"
    // misses, so the box goes back to "Z", the row stays ZAK02 and there is one beep.
    const struct {
        const char* name;
        QString sort;
        QString typed;
        QString state;
        QString box;
        QString kod;
        int beeps;
    } cases[] = {
        {"found", "Kod ASC", "za", "Znaleziono", "ZA", "ZAK02", 0},
        {"found, Polish letters", "Miasto ASC", "łó", "Znaleziono", "ŁÓ", "LOD03", 0},
        {"a miss takes the character back", "Kod ASC", "zx", "Nieznaleziono!!!", "Z", "ZAK02", 1},
        {"a miss down to an empty box goes first", "Nazwa DESC", "q", "Nieznaleziono!!!", "",
         "ZOR05", 1},
        {"a date column refuses", "DataWpisu ASC", "2", "Po tym polu nie można wyszukiwać", "",
         "ABC06", 1},
    };
    for (const auto& c : cases) {
        // Every case gets a new window, the first row and a cleared ui, so piski() counts this
        // case's beeps only.
        lista();
        klienci.first();
        klienci.setSort(c.sort);
        ui.wyczysc();
        wpiszDoPola(c.typed);
        EXPECT_EQ(stan(), c.state) << c.name;
        EXPECT_EQ(pole()->text(), c.box) << c.name;
        // After a miss takes a character back, the cursor must still be at the end of the box.
        EXPECT_EQ(pole()->cursorPosition(), pole()->text().size()) << c.name;
        EXPECT_EQ(kod(), c.kod) << c.name;
        EXPECT_EQ(piski(), c.beeps) << c.name;
    }
}

TEST_F(Search, EmptyBoxGoesToTheFirstRow) {
    lista();
    wpiszDoPola(QStringLiteral("zo"));
    ASSERT_EQ(kod(), QStringLiteral("ZOR05"));
    // Clearing the box returns to the "Wyszukiwanie" state and to the first row under the default
    // sort.
    pole()->clear();
    EXPECT_EQ(stan(), QStringLiteral("Wyszukiwanie"));
    EXPECT_EQ(kod(), QStringLiteral("ABC06"));
}

// The goods list: only text columns, and the refusal comes before the empty box is looked at.
TEST_F(Search, TextOnlyListRefusesBeforeTheEmptyBox) {
    // With NonText refusal, sorting by Cena is refused with the "!!!" text and the typed key is
    // dropped.
    lista([](list::ListDeclaration& d) { d.refusal = SearchRefusal::NonText; });
    klienci.setSort(QStringLiteral("Cena ASC"));
    wpiszDoPola(QStringLiteral("1"));
    EXPECT_EQ(stan(), QStringLiteral("Po tym polu nie można wyszukiwać!!!"));
    EXPECT_EQ(pole()->text(), QString());
    ui.wyczysc();
    // A search with the box already empty still refuses and beeps once, so the refusal comes
    // before the empty-box case.
    okno->runSearch();
    EXPECT_EQ(stan(), QStringLiteral("Po tym polu nie można wyszukiwać!!!"));
    EXPECT_EQ(piski(), 1);
    // A date column is no text either.
    klienci.setSort(QStringLiteral("DataWpisu DESC"));
    okno->runSearch();
    EXPECT_EQ(stan(), QStringLiteral("Po tym polu nie można wyszukiwać!!!"));
}

TEST_F(Search, FixedFieldSearchesWhateverTheSortAndShowsNoState) {
    // The fixed field makes the search use Kod although the sort is a date column. A state panel
    // of -1 leaves stan() empty.
    lista([](list::ListDeclaration& d) {
        d.fixedSearchField = QStringLiteral("Kod");
        d.statePanel = -1;
    });
    klienci.setSort(QStringLiteral("DataWpisu ASC"));
    wpiszDoPola(QStringLiteral("zo"));
    EXPECT_EQ(kod(), QStringLiteral("ZOR05"));
    EXPECT_EQ(stan(), QString());
}

class Filter : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        // The Polish locale gives the decimal comma in the timing text. TearDown restores the C
        // locale so later tests are unaffected.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        ListTest::TearDown();
    }
    // reczny wraps the filter timer so a test fires it with odpal() instead of waiting.
    RecznyZegar& zegar() { return reczny(*okno->filterTimer()); }
    void trybFiltrowania() {
        okno->findChild<QRadioButton*>(QStringLiteral("RadioButtonFiltrowanie"))->click();
    }
};

TEST_F(Filter, FiveKeysRunItOnceASecondAfterTheLast) {
    lista();
    trybFiltrowania();
    // Each key restarts the 1000 ms timer, and no filter is applied until it fires. The box turns
    // the typed letters into capitals.
    for (QChar c : QStringLiteral("zakła")) {
        wpisz(pole(), QString(c));
        EXPECT_TRUE(zegar().aktywny());
        EXPECT_EQ(zegar().interwal(), 1000);
        EXPECT_FALSE(klienci.filtered()) << "the filter ran before the pause";
    }
    EXPECT_EQ(pole()->text(), QStringLiteral("ZAKŁA"));
    zegar().odpal();
    EXPECT_FALSE(zegar().aktywny());
    EXPECT_TRUE(klienci.filtered());
    // One LIKE '%phrase%' term per text column (Kod, Nazwa, Ulica, Miasto), joined by " OR " with
    // two spaces after OR.
    EXPECT_EQ(klienci.filter(),
              QStringLiteral("Kod LIKE '%ZAKŁA%' OR  Nazwa LIKE '%ZAKŁA%' OR  Ulica LIKE "
                             "'%ZAKŁA%' OR  Miasto LIKE '%ZAKŁA%'"));
    EXPECT_EQ(kolumna(QStringLiteral("Kod")), QStringList{QStringLiteral("ZAK02")});
    // The elapsed time is shown with the Polish decimal comma.
    EXPECT_EQ(stan(), QStringLiteral("Wyfiltrowano w 0,012s"));
    EXPECT_FALSE(ui.klepsydra) << "the hourglass stayed";
}

TEST_F(Filter, TypedTextFiltersAsItselfAndAnEmptyBoxSwitchesItOff) {
    lista();
    trybFiltrowania();
    // A quote, a percent sign and Polish letters filter as the literal text: "50%" matches only
    // LOD03, not every row.
    const struct {
        QString typed;
        QStringList kody;
    } cases[] = {
        {QStringLiteral("O'Brien"), {QStringLiteral("ZAK02")}},
        {QStringLiteral("50%"), {QStringLiteral("LOD03")}},
        {QStringLiteral("Łódź"), {QStringLiteral("LOD03")}},
        {QStringLiteral("ów"), {QStringLiteral("ZAK02"), QStringLiteral("ZAK04")}},
    };
    for (const auto& c : cases) {
        pole()->setText(c.typed);
        zegar().odpal();
        EXPECT_EQ(kolumna(QStringLiteral("Kod")), c.kody) << c.typed.toStdString();
    }
    // An emptied box removes the filter and brings back all 6 rows.
    pole()->clear();
    zegar().odpal();
    EXPECT_FALSE(klienci.filtered());
    EXPECT_EQ(klienci.recordCount(), 6);
    EXPECT_EQ(stan(), QStringLiteral("Filtrowanie wyłączone"));
}

TEST_F(Filter, RestrictionsStayWhenThePhraseGoes) {
    // The restriction is ANDed into each column's term. Going back to search mode drops the phrase
    // but keeps "Typ = 1", which leaves 3 rows.
    lista([](list::ListDeclaration& d) {
        d.restrictions = [] { return QStringList{QStringLiteral("Typ = 1")}; };
    });
    trybFiltrowania();
    pole()->setText(QStringLiteral("ZAK"));
    zegar().odpal();
    EXPECT_EQ(
        klienci.filter(),
        QStringLiteral("(Kod LIKE '%ZAK%' AND Typ = 1) OR  (Nazwa LIKE '%ZAK%' AND Typ = 1) OR  "
                       "(Ulica LIKE '%ZAK%' AND Typ = 1) OR  (Miasto LIKE '%ZAK%' AND Typ = 1)"));
    // Back to searching: the phrase is dropped, the list's restriction stays.
    okno->findChild<QRadioButton*>(QStringLiteral("RadioButtonWyszukiwanie"))->click();
    EXPECT_EQ(pole()->text(), QString());
    EXPECT_TRUE(klienci.filtered());
    EXPECT_EQ(klienci.filter(), QStringLiteral("Typ = 1"));
    EXPECT_EQ(klienci.recordCount(), 3);
    EXPECT_EQ(stan(), QStringLiteral("Wyszukiwanie"));
}

TEST_F(Filter, CancelFilterKeepsTheRowWhereTheListSaysSo) {
    for (const bool keep : {true, false}) {
        // Cancelling clears the box, removes the filter and stops the timer in both passes. Only
        // with keep set is the ZAK04 row checked to stay current.
        lista([keep](list::ListDeclaration& d) { d.keepRowOnCancelFilter = keep; });
        trybFiltrowania();
        pole()->setText(QStringLiteral("ZAK"));
        zegar().odpal();
        klienci.last();
        ASSERT_EQ(kod(), QStringLiteral("ZAK04"));
        okno->action(QStringLiteral("ActionAnulujFiltr"))->trigger();
        EXPECT_EQ(pole()->text(), QString());
        EXPECT_FALSE(klienci.filtered());
        EXPECT_FALSE(zegar().aktywny());
        if (keep) {
            EXPECT_EQ(kod(), QStringLiteral("ZAK04"));
        }
    }
}

class Sorting : public ListTest {};

TEST_F(Sorting, TitleClickSortsAscendingThenDescendingKeepingTheRow) {
    lista();
    QHeaderView* h = okno->grid()->horizontalHeader();
    const int miasto = okno->grid()->dataSetModel()->columnOf(QStringLiteral("Miasto"));
    klienci.locate(QStringLiteral("Kod"), QStringLiteral("ZAK04"));
    // The first click sorts ascending and keeps ZAK04 current, which is now at grid row 4. The
    // indicator is inverted: ascending shows as Qt::DescendingOrder.
    Q_EMIT h->sectionClicked(miasto);
    EXPECT_EQ(klienci.sort(), QStringLiteral("Miasto ASC"));
    EXPECT_EQ(kolumna(QStringLiteral("Miasto")),
              (QStringList{"Lublin", "Lwów", "Łódź", "Warszawa", "Zakopane", "Żory"}));
    EXPECT_EQ(kod(), QStringLiteral("ZAK04"));
    EXPECT_EQ(okno->grid()->currentIndex().row(), 4);
    EXPECT_TRUE(h->isSortIndicatorShown());
    EXPECT_EQ(h->sortIndicatorSection(), miasto);
    // The arrow up for ascending (Qt draws DescendingOrder as the up arrow).
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    // A click on the column already sorted turns it to DESC, and a third click turns it back to
    // ASC.
    Q_EMIT h->sectionClicked(miasto);
    EXPECT_EQ(klienci.sort(), QStringLiteral("Miasto DESC"));
    EXPECT_EQ(kolumna(QStringLiteral("Miasto")).first(), QStringLiteral("Żory"));
    EXPECT_EQ(kod(), QStringLiteral("ZAK04"));
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    Q_EMIT h->sectionClicked(miasto);
    EXPECT_EQ(klienci.sort(), QStringLiteral("Miasto ASC"));
}

TEST_F(Sorting, AddressColumnSortsByStreet) {
    lista();
    QHeaderView* h = okno->grid()->horizontalHeader();
    // The UlicaNr column, titled "Adres", sorts by the Ulica field and keeps the indicator on its
    // own section.
    const int adres = okno->grid()->dataSetModel()->columnOf(QStringLiteral("UlicaNr"));
    Q_EMIT h->sectionClicked(adres);
    EXPECT_EQ(klienci.sort(), QStringLiteral("Ulica ASC"));
    EXPECT_EQ(h->sortIndicatorSection(), adres);
    EXPECT_EQ(okno->grid()->model()->headerData(adres, Qt::Horizontal).toString(),
              QStringLiteral("Adres"));
    // A field whose name starts another's is a different column: Kod is not KodPocztowy.
    klienci.setSort(QStringLiteral("KodPocztowy ASC"));
    Q_EMIT h->sectionClicked(okno->grid()->dataSetModel()->columnOf(QStringLiteral("Kod")));
    EXPECT_EQ(klienci.sort(), QStringLiteral("Kod ASC"));
}

// A detail grid of the list sorts its own dataset by title clicks, with the list's column map.
TEST_F(Sorting, DetailGridSortsItsOwnDataset) {
    // Exposes the protected addSortableGrid and the inherited constructors for this test.
    struct ZeSzczegolami : ListaKlientow {
        using ListaKlientow::addSortableGrid;
        using ListaKlientow::ListaKlientow;
    };
    db::DataSet kody;
    kody.setConnection(&db.conn());
    kody.setCommandText(QStringLiteral("SELECT * FROM Kody"));
    kody.open();
    db::DataSource src(nullptr, &kody);
    auto* w = new ZeSzczegolami(&klienci);
    okno = w;
    auto* szczegoly = new list::ListGrid(w);
    szczegoly->setDataSource(&src);
    szczegoly->setColumns({{QStringLiteral("KodPocztowy")}, {QStringLiteral("Miasto")}});
    w->addSortableGrid(szczegoly);
    QHeaderView* h = szczegoly->horizontalHeader();
    // Section 1 of the detail grid is Miasto. Its clicks sort kody and toggle there, while klienci
    // keeps Kod ASC.
    Q_EMIT h->sectionClicked(1);
    EXPECT_EQ(kody.sort(), QStringLiteral("Miasto ASC"));
    Q_EMIT h->sectionClicked(1);
    EXPECT_EQ(kody.sort(), QStringLiteral("Miasto DESC"));
    EXPECT_EQ(h->sortIndicatorSection(), 1);
    EXPECT_EQ(klienci.sort(), QStringLiteral("Kod ASC")) << "the list's own dataset is untouched";
}

class TypeAhead : public ListTest {};

TEST_F(TypeAhead, EnterInADictionaryGridMovesOn) {
    // Return in the grid moves the focus on to the editor in the detail area and closes nothing.
    lista([](list::ListDeclaration& d) {
        d.search = list::SearchKind::TitleTypeAhead;
        d.enterInGridMovesFocus = true;
    });
    auto* edytor = new QLineEdit(okno);
    okno->detailArea()->addWidget(edytor);
    okno->show();
    QApplication::setActiveWindow(okno);
    okno->grid()->setFocus();
    ASSERT_TRUE(okno->grid()->hasFocus());
    QTest::keyClick(okno->grid(), Qt::Key_Return);
    EXPECT_TRUE(edytor->hasFocus());
    EXPECT_TRUE(okno->isVisible());
}

TEST_F(TypeAhead, GridTitleCollectsKeysAndBeepsOnAMiss) {
    // With title type-ahead there is no search box. Keys collect in the column-0 title as capitals
    // and move to the first match.
    lista([](list::ListDeclaration& d) {
        d.search = list::SearchKind::TitleTypeAhead;
        d.markMatches = true;
    });
    EXPECT_EQ(pole(), nullptr);
    QAbstractItemModel* m = okno->grid()->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QString()) << "the title starts empty";
    QTest::keyClicks(okno->grid(), QStringLiteral("war"));
    EXPECT_EQ(kod(), QStringLiteral("WAR01"));
    EXPECT_EQ(okno->titleText(), QStringLiteral("WAR"));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("WAR"));
    EXPECT_EQ(piski(), 0);
    // A miss beeps and leaves the title and the row unchanged.
    QTest::keyClick(okno->grid(), Qt::Key_X);
    EXPECT_EQ(piski(), 1);
    EXPECT_EQ(okno->titleText(), QStringLiteral("WAR"));
    EXPECT_EQ(kod(), QStringLiteral("WAR01"));
    // Cells of the sort column that begin with the title are blue.
    auto* g = okno->grid();
    // recNo() counts from 1, so 1 is subtracted to get the model row. Row 0 does not start with
    // the title, so it has no colour.
    EXPECT_EQ(g->coloursAt(m->index(klienci.recNo() - 1, 0), false).text, list::matchColour());
    EXPECT_FALSE(g->coloursAt(m->index(0, 0), false).text.isValid());
    QTest::keyClick(okno->grid(), Qt::Key_Backspace);
    EXPECT_EQ(okno->titleText(), QStringLiteral("WA"));
}

TEST_F(TypeAhead, GridKeysGoIntoTheSearchBox) {
    // Printable keys above space go from the grid into the box as capitals. Space stays with the
    // grid, and Backspace edits the box.
    lista([](list::ListDeclaration& d) { d.gridKeysAboveSpace = true; });
    QTest::keyClicks(okno->grid(), QStringLiteral("zo"));
    EXPECT_EQ(pole()->text(), QStringLiteral("ZO"));
    EXPECT_EQ(kod(), QStringLiteral("ZOR05"));
    QTest::keyClick(okno->grid(), Qt::Key_Space);
    EXPECT_EQ(pole()->text(), QStringLiteral("ZO")) << "the space key stays with the grid";
    QTest::keyClick(okno->grid(), Qt::Key_Backspace);
    EXPECT_EQ(pole()->text(), QStringLiteral("Z"));
}

TEST_F(TypeAhead, GridKeepsTheKeysTheListLeavesToIt) {
    // The quote characters left to the grid never reach the box, so "z'\"a" gives "ZA".
    lista([](list::ListDeclaration& d) { d.gridKeysLeftToGrid = QStringLiteral("\"'"); });
    QTest::keyClicks(okno->grid(), QStringLiteral("z'\"a"));
    EXPECT_EQ(pole()->text(), QStringLiteral("ZA"));
}

class Refresh : public ListTest {};

TEST_F(Refresh, BothVariantsKeepTheRowAndSeeNewRows) {
    // Both refresh kinds keep LOD03 current, see the newly inserted AAA row and re-enable the
    // controls. AAA is deleted so the next kind starts from the same data.
    for (const auto kind : {list::RefreshKind::Bookmark, list::RefreshKind::LocateByKey}) {
        lista([kind](list::ListDeclaration& d) { d.refresh = kind; });
        klienci.locate(QStringLiteral("Kod"), QStringLiteral("LOD03"));
        db.conn().execute(
            QStringLiteral("INSERT INTO Klienci (Kod, Nazwa) VALUES ('AAA', 'Nowy')"));
        okno->action(QStringLiteral("AcDSRefresh"))->trigger();
        EXPECT_EQ(kod(), QStringLiteral("LOD03"));
        EXPECT_EQ(
            klienci.lookup(QStringLiteral("Kod"), QStringLiteral("AAA"), QStringLiteral("Nazwa"))
                .toString(),
            QStringLiteral("Nowy"));
        EXPECT_FALSE(klienci.controlsDisabled());
        db.conn().execute(QStringLiteral("DELETE FROM Klienci WHERE Kod = 'AAA'"));
    }
}

}  // namespace
}  // namespace rpr::test

namespace rpr::test {
namespace {

class SearchBox : public ListTest {};

TEST_F(SearchBox, FindClearButtonPromptAndCapitals) {
    // The search button shows the "clear" state only while the box has text. Pressing it then
    // clears the box and removes the filter, and with keepRowOnCancelFilter the ZAK04 row stays
    // current.
    lista([](list::ListDeclaration& d) {
        d.searchButton = true;
        d.keepRowOnCancelFilter = true;
    });
    auto* przycisk = pole()->findChild<QAction*>(QStringLiteral("EdWyszukajButton"));
    ASSERT_NE(przycisk, nullptr);
    EXPECT_EQ(pole()->placeholderText(), QStringLiteral("Szukaj..."));
    EXPECT_FALSE(przycisk->property("clear").toBool());
    okno->setFilterMode(true);
    wpiszDoPola(QStringLiteral("zak"));
    EXPECT_EQ(pole()->text(), QStringLiteral("ZAK")) << "typed in capitals";
    EXPECT_TRUE(przycisk->property("clear").toBool());
    reczny(*okno->filterTimer()).odpal();
    ASSERT_TRUE(klienci.filtered());
    klienci.last();
    przycisk->trigger();
    EXPECT_EQ(pole()->text(), QString());
    EXPECT_FALSE(klienci.filtered());
    EXPECT_EQ(kod(), QStringLiteral("ZAK04"));
    EXPECT_FALSE(przycisk->property("clear").toBool());
}

TEST_F(SearchBox, EnterLeavesTheBoxAndRefusedKeysAreSwallowed) {
    lista([](list::ListDeclaration& d) {
        // Enter in the box moves the focus to the grid without closing the window. The refused
        // quote is swallowed, so "z'a" gives "ZA".
        d.enterInBoxFocusesGrid = true;
        d.boxRefusedChars = QStringLiteral("'");
    });
    okno->show();
    QApplication::setActiveWindow(okno);
    pole()->setFocus();
    ASSERT_TRUE(pole()->hasFocus());
    wpisz(pole(), QStringLiteral("z'a"));
    EXPECT_EQ(pole()->text(), QStringLiteral("ZA"));
    QTest::keyClick(pole(), Qt::Key_Return);
    EXPECT_TRUE(okno->grid()->hasFocus());
    EXPECT_TRUE(okno->isVisible()) << "Enter closed no window";
}

TEST_F(SearchBox, FilterGoesWithTheWindowUnlessTheListKeepsIt) {
    for (const bool keeps : {false, true}) {
        // After close, filtered() equals keeps. setFiltered(false) resets the dataset for the next
        // pass.
        lista([keeps](list::ListDeclaration& d) { d.removeFilterOnClose = !keeps; });
        okno->setFilterMode(true);
        pole()->setText(QStringLiteral("ZAK"));
        reczny(*okno->filterTimer()).odpal();
        okno->show();
        okno->close();
        EXPECT_EQ(klienci.filtered(), keeps);
        klienci.setFiltered(false);
    }
}

}  // namespace
}  // namespace rpr::test
