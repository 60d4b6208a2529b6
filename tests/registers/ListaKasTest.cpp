// The register list window: its pages, status boxes and operations.
#include <QCheckBox>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <sqlite3.h>

#include "OknaRejestrow.h"
#include "core_moduly/OknoTestowe.h"
#include "core/Uprawnienia.h"
#include "core/db/DzienSerial.h"
#include "registers/ListaKas.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/ColumnChoiceDialog.h"
#include "shell/list/ModalRun.h"
#include "shell/list/StatusPanels.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/StatementCount.h"

namespace rpr::test {
namespace {

// Opens the register list on the database prepared by OknaRejestrow, after writing the dates the
// due page filters on, and deletes and unregisters the list after each test.
class ListaKas : public OknaRejestrow {
protected:
    ListaKas() {
        // today is 16.03.2026 (the scripted clock)
        const QDate d(2026, 3, 16);
        // Counted from 16.03.2026, registers 1 and 3 get their next inspection on 13.03 (d − 3)
        // and their report date on 04.02 (d − 40), with mode 1; register 2 gets the reverse, with
        // mode 2. With the window from 1.03 to 16.03, the inspection date therefore picks register
        // 1 (and 3 when liquidated registers are shown), and the report date picks register 2.
        con().executeScript(
            QStringLiteral("UPDATE kasy SET DataNastPrzegladu = %1, DataWyliczRap = %2, "
                           "TrybZawiadOPrzID = 1 WHERE Id IN (1, 3);"
                           "UPDATE kasy SET DataNastPrzegladu = %2, DataWyliczRap = %1, "
                           "TrybZawiadOPrzID = 2 WHERE Id = 2;")
                .arg(db::DoSerialu(d.addDays(-3)))
                .arg(db::DoSerialu(d.addDays(-40))));
        // The dates are written before the list's first read, and the list is registered before it
        // is opened by name.
        ZarejestrujListeKas();
        // QPointer clears itself if the window is deleted elsewhere, which each test's
        // ASSERT_TRUE(okno) checks; the cast assumes the registry returns this class for this
        // name.
        okno = static_cast<TFrmListaKasTC*>(
            WindowRegistry::global().open(QStringLiteral("TFrmListaKasTC"), nullptr));
    }
    // After a test has deleted the window itself, data() is null and deleting null does nothing;
    // unregistering lets the next test register the list afresh.
    ~ListaKas() override {
        delete okno.data();
        WindowRegistry::global().unregister(QStringLiteral("TFrmListaKasTC"));
    }
    // Collects the ids of all rows the list holds, sorted so the comparisons do not depend on the
    // list's sort.
    QList<qint64> widoczne() {
        db::DataSet& ds = okno->dataSet();
        QList<qint64> w;
        const int id = ds.fieldByName(QStringLiteral("ID")).index();
        for (int i = 0; i < ds.recordCount(); ++i) w << ds.rowValue(i, id).toLongLong();
        std::sort(w.begin(), w.end());
        return w;
    }
    // Switches pages through the list's registry operation of that name.
    void strona(const char* operacja) {
        WindowRegistry::global().runOperation(QStringLiteral("TFrmListaKasTC"),
                                              QString::fromLatin1(operacja));
    }
    template <class T>
    T* c(const char* n) {
        return dziecko<T>(okno.data(), n);
    }
    QAction* a(const char* n) { return okno->action(QString::fromLatin1(n)); }
    // Registers fake modal entries that note their name and arguments.
    void podrob(std::initializer_list<const char*> nazwy, QVariant wynik = true) {
        for (const char* n : nazwy) {
            podrobione << QString::fromLatin1(n);
            WindowRegistry::global().registerModal(
                QString::fromLatin1(n), [this, n, wynik](QWidget*, const QVariantList& a) {
                    QStringList t{QString::fromLatin1(n)};
                    for (const QVariant& v : a) t << v.toString();
                    dziennik << t.join(QLatin1Char(' '));
                    return wynik;
                });
        }
    }
    // TearDown runs before the destructor, so no fake entry that captures this fixture stays
    // registered.
    void TearDown() override {
        for (const QString& n : podrobione) WindowRegistry::global().unregister(n);
    }
    // Returns the column index in the model of the grid that is current at the call, and that grid
    // differs between the two pages.
    int kolumna(const char* pole) {
        return okno->grid()->dataSetModel()->columnOf(QString::fromLatin1(pole));
    }
    QPointer<TFrmListaKasTC> okno;
    QStringList dziennik;
    QStringList podrobione;
};

TEST_F(ListaKas, StatusBoxesOnBothPages) {
    ASSERT_TRUE(okno);
    c<rpr::db::DateEdit>("DateEditOdkadPatrzec")->setDate(QDate(2026, 3, 1));
    // aktywnePotem is the state the list leaves the active box in: with neither box ticked it
    // turns active back on. kasy are the ids shown afterwards; register 3 is the liquidated one,
    // and register 4 never falls in the due window.
    const struct {
        const char* strona;
        bool aktywne, zlikwidowane;
        bool aktywnePotem;
        QList<qint64> kasy;
    } przypadki[] = {
        {"pglpKasyAktywne", true, false, true, {1, 2, 4}},
        {"pglpKasyAktywne", true, true, true, {1, 2, 3, 4}},
        {"pglpKasyAktywne", false, true, false, {3}},
        {"pglpKasyAktywne", false, false, true, {1, 2, 4}},
        {"pglpKasyDPrzegladu", true, false, true, {1}},
        {"pglpKasyDPrzegladu", true, true, true, {1, 3}},
    };
    for (const auto& p : przypadki) {
        strona(p.strona);
        c<QCheckBox>("chboxKasyAktywne")->setChecked(p.aktywne);
        // The box is set to the opposite state and then clicked, so it ends as the case wants and
        // the list also receives a click.
        c<QCheckBox>("chboxKasyZlikwidowane")->setChecked(!p.zlikwidowane);
        c<QCheckBox>("chboxKasyZlikwidowane")->click();
        EXPECT_EQ(c<QCheckBox>("chboxKasyAktywne")->isChecked(), p.aktywnePotem) << p.strona;
        EXPECT_EQ(widoczne(), p.kasy) << p.strona << p.aktywne << p.zlikwidowane;
        // Panel 2 of the status bar holds the row count.
        EXPECT_EQ(okno->statusBar()->panelText(2), QString::number(p.kasy.size())) << p.strona;
    }
}

TEST_F(ListaKas, DuePageByDateKindModesAndTheDateKindKeptAcrossPages) {
    ASSERT_TRUE(okno);
    c<rpr::db::DateEdit>("DateEditOdkadPatrzec")->setDate(QDate(2026, 3, 1));
    strona("pglpKasyDPrzegladu");
    EXPECT_EQ(c<QTabWidget>("pglstListaKas")->currentIndex(), 1);
    EXPECT_EQ(c<QLabel>("LabelBoczny")->text(), QStringLiteral("Kasy do przeglądu lub kończńce się"));
    // the due grid's own columns; the file grid's come back with its page
    EXPECT_EQ(okno->grid()->objectName(), QStringLiteral("gridKasy2Przegl"));
    EXPECT_EQ(okno->grid()->fieldAt(0), QStringLiteral("DataNastPrzegladu"));
    EXPECT_TRUE(okno->grid()->isColumnHidden(
        okno->grid()->dataSetModel()->columnOf(QStringLiteral("Nazwa"))));
    EXPECT_EQ(c<rpr::db::DateEdit>("DateEditDokadPatrzec")->date(), QDate(2026, 3, 16));  // + 0 days
    // By inspection date, the window 1.03–16.03 holds register 1's 13.03; register 2's date of
    // 04.02 is earlier, and register 3 is hidden as liquidated.
    EXPECT_EQ(widoczne(), (QList<qint64>{1}));
    // By report date, the window holds register 2's 13.03 instead.
    c<QRadioButton>("rbDataZapModulu")->click();
    EXPECT_EQ(widoczne(), (QList<qint64>{2}));
    c<QCheckBox>("CheckBox2")->click();  // "Bez wezwania" off: mode 2 gives 0
    EXPECT_EQ(widoczne(), QList<qint64>{});
    c<QCheckBox>("CheckBox2")->click();
    // The StronaDoPrzegladu operation answers whether the due page is the current one.
    const auto naStronieDoPrzegladu = [] {
        return WindowRegistry::global()
            .runOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("StronaDoPrzegladu"))
            .toBool();
    };
    EXPECT_TRUE(naStronieDoPrzegladu());  // what the register record asks after an inspection
    strona("pglpKasyAktywne");
    EXPECT_FALSE(naStronieDoPrzegladu());
    EXPECT_EQ(okno->grid()->objectName(), QStringLiteral("gridListaKas"));
    EXPECT_FALSE(okno->grid()->isColumnHidden(
        okno->grid()->dataSetModel()->columnOf(QStringLiteral("Nazwa"))));
    EXPECT_EQ(widoczne(), (QList<qint64>{1, 2, 4}));
    // The chosen date kind survives the visit to the file page and is applied again on return.
    strona("pglpKasyDPrzegladu");
    EXPECT_TRUE(c<QRadioButton>("rbDataZapModulu")->isChecked());
    EXPECT_EQ(widoczne(), (QList<qint64>{2}));
}

TEST_F(ListaKas, MarkingActsOnTheRowsShownOnTheDuePageWithinItsConditions) {
    ASSERT_TRUE(okno);
    c<rpr::db::DateEdit>("DateEditOdkadPatrzec")->setDate(QDate(2026, 3, 1));
    strona("pglpKasyDPrzegladu");
    ASSERT_EQ(widoczne(), (QList<qint64>{1}));
    // Only register 1 is shown on the due page, so marking all marks that one row, both in the
    // table and in the current record.
    okno->action(QStringLiteral("acZaznWszystkie"))->trigger();
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Wybrana <> 0")), 1);
    EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("Wybrana")).asBoolean(), true);
    strona("pglpKasyAktywne");
    // Inverting on the file page flips the shown rows 1, 2 and 4: register 1 loses its mark, while
    // 2 and 4 gain one.
    okno->action(QStringLiteral("acOdwrZaznacz"))->trigger();
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Wybrana <> 0 AND Id IN (2, 4)")), 2);
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Wybrana <> 0 AND Id = 1")), 0);
    okno->action(QStringLiteral("acOdznaczWszystkie"))->trigger();
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Wybrana <> 0")), 0);
}

TEST_F(ListaKas, ActionsReachTheirWindowsWithTheCurrentRegister) {
    ASSERT_TRUE(okno);
    WindowRegistry& r = WindowRegistry::global();
    // The fakes write into this local list by reference, so they are unregistered at the end of
    // the test.
    QStringList dziennik;
    for (const char* n : {"TFormKasy", "TFormZmMInstal", "TfrmKSLista"})
        r.registerModal(QString::fromLatin1(n), [&dziennik, n](QWidget*, const QVariantList& a) {
            QStringList t{QString::fromLatin1(n)};
            for (const QVariant& v : a) t << v.toString();
            dziennik << t.join(QLatin1Char(' '));
            return QVariant(true);
        });
    // Register 2 is current: the record window gets 1 and true, the other two windows get the id
    // 2, and the current row is kept afterwards.
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 2));
    for (const char* a : {"AcPoprawKase", "acZmianaMIEdit", "acKsiazkaSerwisowa"})
        okno->action(QString::fromLatin1(a))->trigger();
    EXPECT_EQ(dziennik, (QStringList{QStringLiteral("TFormKasy 1 true"),
                                     QStringLiteral("TFormZmMInstal 2"),
                                     QStringLiteral("TfrmKSLista 2")}));
    EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("ID")).asLargeInt(), 2);  // kept
    // an empty list: a balloon, no record window
    c<rpr::db::DateEdit>("DateEditOdkadPatrzec")->setDate(QDate(2026, 3, 16));
    // From 16.03 to 16.03 no register is due, so the due page holds no rows.
    strona("pglpKasyDPrzegladu");
    ASSERT_TRUE(okno->dataSet().isEmpty());
    ui.wyczysc();
    okno->action(QStringLiteral("AcPoprawKase"))->trigger();
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].rodzaj, QStringLiteral("balloon"));
    EXPECT_EQ(ui.pokazane[0].tekst, QStringLiteral("Aktualna lista kas jest pusta!"));
    // The log still holds three calls, because the empty list opened no record window.
    EXPECT_EQ(dziennik.size(), 3);
    for (const char* n : {"TFormKasy", "TFormZmMInstal", "TfrmKSLista"})
        r.unregister(QString::fromLatin1(n));
}

TEST_F(ListaKas, DeleteAsksAndAFailureKeepsTheRowRestoreReactivates) {
    ASSERT_TRUE(okno);
    // The trigger aborts any delete of register 4, so the database refuses it.
    con().execute(QStringLiteral("CREATE TRIGGER bez_usuwania BEFORE DELETE ON kasy WHEN old.Id = 4 "
                                 "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END"));
    // Each case gives the register, the answer to the delete question, whether the failure message
    // must appear, and how many rows with that id remain: No keeps 2, Yes deletes 2, and Yes on 4
    // fails.
    const struct {
        qint64 kasa;
        int odpowiedz;
        bool blad;
        int zostaje;
    } przypadki[] = {{2, mrNo, false, 1}, {2, mrYes, false, 0}, {4, mrYes, true, 1}};
    for (const auto& p : przypadki) {
        ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), p.kasa));
        ui.wyczysc();
        ui.odpowiedzi = {p.odpowiedz};
        okno->action(QStringLiteral("AcDeleteKase"))->trigger();
        // The last dialog is the failure message only when the delete was attempted and refused.
        EXPECT_EQ(ui.okna().back().tekst == QStringLiteral("Usunięcie kasy się nie powiodło!!!"),
                  p.blad)
            << p.kasa;
        EXPECT_EQ(ile(QStringLiteral("kasy WHERE Id = %1").arg(p.kasa)), p.zostaje) << p.kasa;
    }
    // After the refused delete, the data set is not left in edit state.
    EXPECT_FALSE(okno->dataSet().editing());
    // restore: a liquidated register becomes active, its liquidation date emptied
    con().execute(QStringLiteral("UPDATE kasy SET DataLikwidacji = 46000 WHERE Id = 3"));
    // The click shows liquidated registers too, so register 3 can be located.
    c<QCheckBox>("chboxKasyZlikwidowane")->click();
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 3));
    ui.odpowiedzi = {mrYes};
    okno->action(QStringLiteral("acPrzywrocEdit"))->trigger();
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Id = 3 AND Status = 1 AND DataLikwidacji IS NULL")), 1);
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 3));
    EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("Status")).asInteger(), 1);
}

TEST_F(ListaKas, TheWizardsRegisterIsFoundAfterTheWaitOrReportedMissing) {
    ASSERT_TRUE(okno);
    WindowRegistry& r = WindowRegistry::global();
    // These are the ids the wizard returns: 5 after it has inserted register 5, 99 with no such
    // row, and 0 for a cancel.
    const struct {
        qint64 zapisana;
        bool znaleziona;
    } przypadki[] = {{5, true}, {99, false}, {0, false}};
    for (const auto& p : przypadki) {
        // The lambda reads the current case through p by reference and is registered once per
        // case.
        r.registerModal(QStringLiteral("TfrmNowaKasa"), [&](QWidget*, const QVariantList&) {
            if (p.zapisana == 5)
                con().execute(QStringLiteral("INSERT INTO kasy (Id, NrUnikatowy, Status) VALUES "
                                             "(5, 'NEW00000005', 1)"));
            return QVariant(p.zapisana);
        });
        ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 1));
        // ui.tick is the scripted clock; the list waits 500 ticks only when the wizard returned a
        // non-zero id, and then stands on that register if it exists.
        const qint64 przed = ui.tick;
        okno->action(QStringLiteral("AcInsertKase"))->trigger();
        EXPECT_EQ(okno->iNowaKasaID, p.zapisana);
        EXPECT_EQ(ui.tick - przed, p.zapisana ? 500 : 0) << p.zapisana;
        EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("ID")).asLargeInt() == 5,
                  p.znaleziona)
            << p.zapisana;
        // ZnajdzKase with the same id reports the same found flag, and the data set stays open
        // either way.
        EXPECT_EQ(r.runOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("ZnajdzKase"),
                                 {p.zapisana})
                      .toBool(),
                  p.znaleziona)
            << p.zapisana;
        EXPECT_TRUE(okno->dataSet().active());
    }
    r.unregister(QStringLiteral("TfrmNowaKasa"));
}

TEST_F(ListaKas, TheTaxpayerPickedFillsTheSearchBox) {
    ASSERT_TRUE(okno);
    // Register 1 belongs to taxpayer ABC; registers 2 and 4 belong to XYZ.
    con().executeScript(QStringLiteral(
        "INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, Nip) VALUES (1, 'ABC', 'A', ''), "
        "(2, 'XYZ', 'X', ''); UPDATE kasy SET PodatnikID = 1 WHERE Id = 1;"
        "UPDATE kasy SET PodatnikID = 2 WHERE Id IN (2, 4);"));
    // The refresh makes the list read the new taxpayer codes.
    okno->refresh();
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 1));
    QString pokazany;
    QString wynik = QStringLiteral("XYZ");
    // The pick window receives the current register's company code and answers with wynik.
    WindowRegistry::global().registerPick(
        QStringLiteral("TFormListaFirm"), QStringLiteral("ExecuteStr"),
        [&](QWidget*, const QVariant& kod) {
            pokazany = kod.toString();
            return QVariant(wynik);
        });
    okno->action(QStringLiteral("AcWyszukajWGFirm"))->trigger();
    EXPECT_EQ(pokazany, QStringLiteral("ABC"));
    // The picked code goes into the search box, the list sorts by company code, and it stands on a
    // register of XYZ.
    EXPECT_EQ(okno->searchBox()->text(), QStringLiteral("XYZ"));
    EXPECT_EQ(okno->sortField(), QStringLiteral("Kodfirmy"));
    EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("Kodfirmy")).asString(), QStringLiteral("XYZ"));
    wynik.clear();  // cancelled: the box stays
    okno->action(QStringLiteral("AcWyszukajWGFirm"))->trigger();
    EXPECT_EQ(okno->searchBox()->text(), QStringLiteral("XYZ"));
    EXPECT_EQ(okno->action(QStringLiteral("AcRefreshKasy"))->shortcut(), QKeySequence(Qt::Key_F5));
    WindowRegistry::global().unregister(QStringLiteral("TFormListaFirm"));
}

// The sort arrow stands on the column the rows are sorted by, whoever sorted them: "Szukaj firmy",
// the due page's own sort, a title click.
TEST_F(ListaKas, TheSortArrowFollowsTheSort) {
    ASSERT_TRUE(okno);
    // Gives the field under the header's sort indicator, or an empty string when no indicator is
    // shown.
    const auto strzalka = [&] {
        const QHeaderView* h = okno->grid()->horizontalHeader();
        return h->isSortIndicatorShown() ? okno->grid()->fieldAt(h->sortIndicatorSection())
                                         : QString();
    };
    EXPECT_EQ(strzalka(), QStringLiteral("NrUnikatowy"));
    WindowRegistry::global().registerPick(QStringLiteral("TFormListaFirm"),
                                          QStringLiteral("ExecuteStr"),
                                          [](QWidget*, const QVariant&) { return QVariant("ŻAK"); });
    // A picked code that no register has still switches the sort to the company code.
    a("AcWyszukajWGFirm")->trigger();
    WindowRegistry::global().unregister(QStringLiteral("TFormListaFirm"));
    ASSERT_EQ(okno->sortField(), QStringLiteral("Kodfirmy"));
    EXPECT_EQ(strzalka(), QStringLiteral("Kodfirmy"));
    strona("pglpKasyDPrzegladu");
    // The due page shows its own sort, and sorting there by serial number leaves the file page
    // alone: that page returns with the company code.
    EXPECT_EQ(strzalka(), QStringLiteral("DataNastPrzegladu"));
    okno->sortByField(QStringLiteral("NrSeryjny"));
    EXPECT_EQ(strzalka(), QStringLiteral("NrSeryjny"));
    strona("pglpKasyAktywne");
    EXPECT_EQ(strzalka(), QStringLiteral("Kodfirmy"));
}

// At the main window's default size the details under the grid are readable while the grid
// keeps ten rows.
TEST_F(ListaKas, TheDetailsAreReadableBesideTenRows) {
    ASSERT_TRUE(okno);
    okno->resize(1085, 515);  // the list in the main window at its default size
    okno->show();
    QApplication::processEvents();
    auto* szczegoly = c<QWidget>("DetailsScroll");
    auto* pierwszy = c<QWidget>("ndokpDaneFirmy");
    // This is the height of one grid row; the viewport must hold ten of them, and the details
    // scroll area must be at least as tall as its first panel needs.
    const int wiersz = okno->grid()->verticalHeader()->defaultSectionSize();
    EXPECT_GE(okno->grid()->viewport()->height(), 10 * wiersz);
    EXPECT_GE(szczegoly->height(), pierwszy->minimumSizeHint().height());
    // The due page's own controls above its grid leave it its rows too.
    strona("pglpKasyDPrzegladu");
    QApplication::processEvents();
    EXPECT_GE(okno->grid()->viewport()->height(), 10 * wiersz);
}

// A column's width in the file grid comes back with the page after a visit to the due page.
TEST_F(ListaKas, ColumnWidthsOfAPageSurviveTheOtherPage) {
    ASSERT_TRUE(okno);
    list::ListGrid* g = okno->grid();
    // Width 211 is set on the file page and 233 on the due page, and each page must bring its own
    // width back.
    g->setColumnWidth(kolumna("NrSeryjny"), 211);
    strona("pglpKasyDPrzegladu");
    g->setColumnWidth(kolumna("NazwaFirmy"), 233);
    strona("pglpKasyAktywne");
    EXPECT_EQ(g->columnWidth(kolumna("NrSeryjny")), 211);
    strona("pglpKasyDPrzegladu");
    EXPECT_EQ(g->columnWidth(kolumna("NazwaFirmy")), 233);
}

// The list brought forward again from the main window shows itself afresh: the four search edits
// empty and the rows they filtered back.
TEST_F(ListaKas, ShownAgainTheSearchEditsAreEmpty) {
    ASSERT_TRUE(okno);
    // The preference ChBNrUnikatowyEdit is true for as long as this object lives.
    OknoTestowe preferencje(OknoListy::FormPreferencje);
    preferencje.wartosci[QStringLiteral("ChBNrUnikatowyEdit")] = true;
    okno->setFilterMode(true);
    okno->searchBox()->setText(QStringLiteral("BCA"));
    c<QLineEdit>("EdMiasto")->setText(QStringLiteral("ŁÓDŹ"));
    okno->runFilter();
    ASSERT_TRUE(okno->dataSet().filtered());
    // After each page switch the four edits must be empty and the filter off; the search is typed
    // and run again so the next switch has a filter to clear.
    for (const char* s : {"pglpKasyDPrzegladu", "pglpKasyAktywne"}) {
        strona(s);
        for (const char* e : {"EdWyszukaj", "EdUlica", "EdKodP", "EdMiasto"})
            EXPECT_EQ(c<QLineEdit>(e)->text(), QString()) << s << e;
        EXPECT_FALSE(okno->dataSet().filtered()) << s;
        okno->searchBox()->setText(QStringLiteral("BCA"));
        okno->runFilter();
    }
    EXPECT_TRUE(okno->filterMode());  // the mode stays
    strona("pglpKasyAktywne");
    // With the filter dropped, the file page shows all three active registers.
    EXPECT_EQ(widoczne(), (QList<qint64>{1, 2, 4}));
}

TEST_F(ListaKas, SearchRefusesDateColumnsDropsAMissAndTakesTheGridsKeys) {
    ASSERT_TRUE(okno);
    QLineEdit* pole = okno->searchBox();
    // Panel 3 holds the search result message.
    const auto stan = [&] { return okno->statusBar()->panelText(3); };
    const struct {
        const char* sort;
        const char* wpisane;
        const char* zostaje;
        const char* komunikat;
        bool sygnal;
        qint64 kasa;  // the current register afterwards (0: any)
    } przypadki[] = {
        {"DataOstPrzegladu", "2", "", "Po tym polu nie można wyszukiwać", true, 0},
        {"NrUnikatowy", "BCA9", "BCA9", "Znaleziono", false, 3},
        {"NrUnikatowy", "ABX", "AB", "Nieznaleziono!!!", true, 2},
        {"NrSeryjny", "S-4", "S-4", "Znaleziono", false, 4},
    };
    // Liquidated registers are listed too, so the search for BCA9 can reach register 3.
    c<QCheckBox>("chboxKasyZlikwidowane")->click();
    for (const auto& p : przypadki) {
        // A date sort refuses typing: the box empties with a beep. ABX is cut back to AB with a
        // beep, and the list stands on register 2.
        okno->dataSet().setSort(QString::fromLatin1(p.sort));
        pole->clear();
        ui.wyczysc();
        pole->setText(QString::fromLatin1(p.wpisane));
        EXPECT_EQ(pole->text(), QString::fromLatin1(p.zostaje)) << p.sort << p.wpisane;
        EXPECT_EQ(stan(), QString::fromUtf8(p.komunikat)) << p.sort << p.wpisane;
        EXPECT_EQ(!ui.pokazane.empty() && ui.pokazane[0].rodzaj == QStringLiteral("beep"),
                  p.sygnal)
            << p.wpisane;
        if (p.kasa)
            EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("ID")).asLargeInt(), p.kasa);
    }
    // keys typed in the grid go to the box upper-cased, except the quotes; F8 empties it
    pole->clear();
    okno->dataSet().setSort(QStringLiteral("NrUnikatowy"));
    // Of the keys sent to the grid, x appears upper-cased as X and both quote characters are
    // dropped.
    for (const char* k : {"x", "'", "\""}) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(k));
        QCoreApplication::sendEvent(okno->grid(), &e);
    }
    EXPECT_EQ(pole->text(), QStringLiteral("X"));
    a("ActionAnulujFiltr")->trigger();
    EXPECT_EQ(pole->text(), QString());
    EXPECT_EQ(a("ActionAnulujFiltr")->shortcut(), QKeySequence(Qt::Key_F8));
}

// Showing or hiding the column Wybrana in "Wybierz kolumny" switches the marking mode with it.
TEST_F(ListaKas, ColumnChoiceOfTheMarkSwitchesTheMarkingMode) {
    ASSERT_TRUE(okno);
    list::ListGrid* g = okno->grid();
    // setModalRunner returns the runner it replaces; that runner is kept here and put back at the
    // end.
    const list::ModalRunner before = list::setModalRunner(nullptr);
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        // Each modal run is answered by showing or hiding Wybrana in the column choice and
        // accepting; the reference dynamic_cast throws bad_cast if any other dialog comes.
        list::setModalRunner([shown](QDialog& d) {
            dynamic_cast<list::ColumnChoiceDialog&>(d).setShown(QStringLiteral("Wybrana"), shown);
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(g->chooseColumns());
        // Whether the mark column is visible drives the marking action, the selected-only box, and
        // whether the grid accepts edits.
        EXPECT_EQ(a("acZaznaczanie")->isChecked(), shown);
        EXPECT_EQ(g->isColumnHidden(kolumna("Wybrana")), !shown);
        EXPECT_EQ(c<QCheckBox>("chkZaznaczone")->isEnabled(), shown);
        EXPECT_EQ(g->readOnly(), !shown);
    }
    list::setModalRunner(before);
}

TEST_F(ListaKas, SelectionModeShowsTheMarkWhichPostsAtOnceAndTheSelectedOnlyView) {
    ASSERT_TRUE(okno);
    list::ListGrid* g = okno->grid();
    auto* zaznaczone = c<QCheckBox>("chkZaznaczone");
    // recNo counts from 1 and the model's rows from 0; the Wybrana cell on the current row is
    // checkable only in marking mode.
    const auto zaznaczalna = [&] {
        const int w = okno->dataSet().recNo() - 1;
        return g->model()->flags(g->model()->index(w, kolumna("Wybrana"))).testFlag(
            Qt::ItemIsUserCheckable);
    };
    EXPECT_TRUE(g->isColumnHidden(kolumna("Wybrana")));
    EXPECT_TRUE(g->isColumnHidden(kolumna("Nip")));  // the declared hidden columns
    EXPECT_FALSE(g->isColumnHidden(kolumna("NrSeryjny")));
    EXPECT_FALSE(zaznaczalna());
    EXPECT_FALSE(zaznaczone->isEnabled());

    a("acZaznaczanie")->trigger();
    EXPECT_FALSE(g->isColumnHidden(kolumna("Wybrana")));
    EXPECT_EQ(g->columnWidth(kolumna("Wybrana")), 50);
    EXPECT_TRUE(zaznaczone->isEnabled());
    // No editor opens on any cell; the mark changes only through its check state.
    EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);  // no other cell is edited
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 2));
    ASSERT_TRUE(zaznaczalna());
    const int w = okno->dataSet().recNo() - 1;
    ASSERT_TRUE(g->model()->setData(g->model()->index(w, kolumna("Wybrana")), Qt::Checked,
                                    Qt::CheckStateRole));
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Wybrana <> 0 AND Id = 2")), 1);  // posted at once
    EXPECT_FALSE(okno->dataSet().editing());

    // the selected-only view, over a producer chosen in the filter
    okno->setFilterMode(true);
    // The first combo with key 1 shows register 1; producer 2 shows register 2, and producer 1
    // shows register 1.
    c<TQVDBLookupCombo>("QVDBLookupComboReparant")->setKeyValue(1);
    EXPECT_EQ(widoczne(), (QList<qint64>{1}));
    c<TQVDBLookupCombo>("QVDBLookupComboReparant")->setKeyValue(QVariant());
    c<TQVDBLookupCombo>("JvDBLookupComboProducent")->setKeyValue(2);
    EXPECT_EQ(widoczne(), (QList<qint64>{2}));
    c<TQVDBLookupCombo>("JvDBLookupComboProducent")->setKeyValue(1);
    EXPECT_EQ(widoczne(), (QList<qint64>{1}));
    // The selected-only view shows the marked register 2 although producer 1 is chosen, and the
    // search and filter controls stay disabled while it is on.
    zaznaczone->click();
    EXPECT_EQ(widoczne(), (QList<qint64>{2}));
    for (const char* n : {"EdWyszukaj", "RadioButtonFiltrowanie", "RadioButtonWyszukiwanie",
                          "JvDBLookupComboProducent", "EdUlica", "ndokpSzukanie"})
        EXPECT_FALSE(c<QWidget>(n)->isEnabled()) << n;
    EXPECT_FALSE(a("AcWyszukajWGFirm")->isEnabled());
    EXPECT_FALSE(a("ActionAnulujFiltr")->isEnabled());
    // "Zaznacz widoczne" and inverting act on the selected rows only
    a("acOdwrZaznacz")->trigger();
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Wybrana <> 0")), 0);
    EXPECT_EQ(widoczne(), QList<qint64>{});
    // A mark written outside the list appears in the selected-only view after a refresh.
    con().execute(QStringLiteral("UPDATE kasy SET Wybrana = 1 WHERE Id = 4"));
    okno->refresh();
    EXPECT_EQ(widoczne(), (QList<qint64>{4}));
    zaznaczone->click();  // the producer's filter again, search enabled (address in filter mode)
    EXPECT_EQ(widoczne(), (QList<qint64>{1}));
    for (const char* n : {"EdWyszukaj", "RadioButtonFiltrowanie", "EdUlica", "LabelUlica"})
        EXPECT_TRUE(c<QWidget>(n)->isEnabled()) << n;
    // Outside filter mode, choosing search mode disables the street edit again.
    okno->setFilterMode(false);
    c<QRadioButton>("RadioButtonWyszukiwanie")->click();
    EXPECT_FALSE(c<QWidget>("EdUlica")->isEnabled());

    // the label toggles the box; leaving the mode unticks it and hides the column
    c<TQVDBLookupCombo>("JvDBLookupComboProducent")->setKeyValue(QVariant());
    // With the producer cleared, ticking the box shows only the marked register 4.
    c<QLabel>("LabelZaznaczone")->setEnabled(true);
    zaznaczone->setChecked(true);
    EXPECT_EQ(widoczne(), (QList<qint64>{4}));
    // Leaving marking mode shows all three active registers again, and the mark cell is no longer
    // checkable.
    a("acZaznaczanie")->trigger();
    EXPECT_FALSE(zaznaczone->isChecked());
    EXPECT_FALSE(zaznaczone->isEnabled());
    EXPECT_TRUE(g->isColumnHidden(kolumna("Wybrana")));
    EXPECT_EQ(widoczne(), (QList<qint64>{1, 2, 4}));
    EXPECT_FALSE(zaznaczalna());
}

// The selected-only view is a filter of the list, and the status bar says so.
TEST_F(ListaKas, TheSelectedOnlyViewSaysTheListIsFiltered) {
    ASSERT_TRUE(okno);
    const auto stan = [&] { return okno->statusBar()->panelText(3); };
    // Register 2 is marked outside the list, and the refresh reads the mark.
    con().execute(QStringLiteral("UPDATE kasy SET Wybrana = 1 WHERE Id = 2"));
    okno->refresh();
    a("acZaznaczanie")->trigger();
    c<QCheckBox>("chkZaznaczone")->click();
    EXPECT_EQ(widoczne(), (QList<qint64>{2}));
    // Panel 3 reports a filter while the view is on, and that filtering is off once it is off.
    EXPECT_TRUE(stan().startsWith(QStringLiteral("Wyfiltrowano w "))) << stan().toStdString();
    c<QCheckBox>("chkZaznaczone")->click();
    EXPECT_EQ(stan(), QStringLiteral("Filtrowanie wyłączone"));
}

// The tools menu reads each item on one line, also the one whose button caption has two.
TEST_F(ListaKas, TheToolsMenuReadsEachItemOnOneLine) {
    ASSERT_TRUE(okno);
    // The menu of the tools button; its item 3 is the change of installation place.
    QMenu* menu = c<QToolButton>("btNarzedzia")->menu();
    ASSERT_NE(menu, nullptr);
    QStringList pozycje;
    for (QAction* p : menu->actions()) pozycje << p->text();
    EXPECT_EQ(pozycje.value(3), QStringLiteral("Zmiana miejsca instalacji"));
    for (const QString& p : pozycje)
        EXPECT_FALSE(p.contains(QLatin1Char('\n')) || p.contains(QLatin1Char('\r')) ||
                     p.contains(QStringLiteral("  ")))
            << p.toStdString();
    // The action's icon text keeps the line break used by the button caption, while the menu shows
    // that text on one line.
    EXPECT_EQ(a("acZmianaMIEdit")->iconText(), QStringLiteral("Zmiana \nmiejsca instalacji"));
}

TEST_F(ListaKas, MenuActionsReachTheirWindowsForTheCurrentRegister) {
    ASSERT_TRUE(okno);
    podrob({"TFormWydruki", "TFormWykPrzegladu", "TFormZlikwiduj", "TFormProtOdczytu",
            "TFormFiskalizacja"});
    PrawaUzytkownika.CanPrint = true;  // the scroll rule enables the printouts
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 2));
    // Each action must open its window with register 2 as the argument, except the fiscalisation
    // window, which gets none, and must leave register 2 current.
    const struct {
        const char* akcja;
        const char* wywolanie;
    } przypadki[] = {
        {"AcPrint", "TFormWydruki 2"},
        {"AcWykPrzegladEdit", "TFormWykPrzegladu 2"},
        {"ActionLikwidacjaEdit", "TFormZlikwiduj 2"},
        {"Zlikwiduj1", "TFormZlikwiduj 2"},  // the tools menu's item on an active register
        {"AcFormLikwidacji", "TFormProtOdczytu 2"},
        {"AcFiskalizacjaEdit", "TFormFiskalizacja"},
    };
    for (const auto& p : przypadki) {
        dziennik.clear();
        a(p.akcja)->trigger();
        EXPECT_EQ(dziennik, QStringList{QString::fromLatin1(p.wywolanie)}) << p.akcja;
        EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("ID")).asLargeInt(), 2) << p.akcja;
    }
    dziennik.clear();
    // Clicking the button itself, rather than an item of its menu, opens the printouts.
    c<QToolButton>("btNarzedzia")->click();  // the button itself: printouts
    EXPECT_EQ(dziennik, QStringList{QStringLiteral("TFormWydruki 2")});
    EXPECT_EQ(a("AcPrint")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    // a liquidated register: the item restores
    c<QCheckBox>("chboxKasyZlikwidowane")->click();
    // On a liquidated register the tools menu item reads Przywróć; answered Yes, it restores the
    // register without opening the liquidation window.
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 3));
    EXPECT_EQ(a("Zlikwiduj1")->text(), QStringLiteral("Przywróć"));
    ui.odpowiedzi = {mrYes};
    dziennik.clear();
    a("Zlikwiduj1")->trigger();
    EXPECT_TRUE(dziennik.isEmpty());
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Id = 3 AND Status = 1")), 1);
    EXPECT_EQ(okno->statusBar()->panelText(1), QStringLiteral("Kasa aktywna"));
    // Panel 1 follows the current register's status after a refresh.
    con().execute(QStringLiteral("UPDATE kasy SET Status = 2 WHERE Id = 3"));
    okno->refresh();
    EXPECT_EQ(okno->statusBar()->panelText(1), QStringLiteral("Kasa zlikwidowana"));
}

TEST_F(ListaKas, LiquidationByTheDateWindowPrintsThenLiquidatesACancelChangesNothing) {
    ASSERT_TRUE(okno);
    podrob({"TFormWydruki"});
    const struct {
        QVariant wynik;  // what the liquidation entry gives
        QStringList wywolania;
        int status;
    } przypadki[] = {
        {QVariant(QDate()), {}, 1},                  // the date window cancelled
        {QVariant(false), {}, 1},                    // the entry cancelled
        {QVariant(QDate(2026, 3, 10)), {QStringLiteral("TFormWydruki 2")}, 2},
    };
    for (const auto& p : przypadki) {
        // Register 2 is made active again before each case, so every case starts from the same
        // state.
        con().execute(QStringLiteral("UPDATE kasy SET Status = 1, DataLikwidacji = NULL WHERE Id = 2"));
        okno->refresh();
        ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 2));
        // The liquidation entry answers with the case's value: an invalid date or false cancels
        // and nothing changes, while a valid date first opens the printouts for register 2 and
        // then sets status 2.
        WindowRegistry::global().registerModal(QStringLiteral("TFormZlikwiduj"),
                                               [&](QWidget*, const QVariantList&) { return p.wynik; });
        dziennik.clear();
        a("ActionLikwidacjaEdit")->trigger();
        EXPECT_EQ(dziennik, p.wywolania) << p.wynik.toString().toStdString();
        EXPECT_EQ(ile(QStringLiteral("kasy WHERE Id = 2 AND Status = %1").arg(p.status)), 1);
    }
    // The last case's liquidation date is stored in the serial form DoSerialu gives.
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Id = 2 AND DataLikwidacji = %1")
                      .arg(db::DoSerialu(QDate(2026, 3, 10)))),
              1);
    WindowRegistry::global().unregister(QStringLiteral("TFormZlikwiduj"));
}

TEST_F(ListaKas, TheCountFollowsTheLiquidationOfTheOnlyRegister) {
    ASSERT_TRUE(okno);
    podrob({"TFormWydruki"});
    // All registers except 2 are liquidated, so register 2 is the only row.
    con().execute(QStringLiteral("UPDATE kasy SET Status = 2 WHERE Id <> 2"));
    okno->refresh();
    ASSERT_EQ(widoczne(), QList<qint64>{2});
    EXPECT_EQ(okno->statusBar()->panelText(2), QStringLiteral("1"));
    WindowRegistry::global().registerModal(QStringLiteral("TFormZlikwiduj"), [](QWidget*, const QVariantList&) {
        return QVariant(QDate(2026, 3, 10));
    });
    a("ActionLikwidacjaEdit")->trigger();
    WindowRegistry::global().unregister(QStringLiteral("TFormZlikwiduj"));
    EXPECT_TRUE(widoczne().isEmpty());
    // After register 2 is liquidated the list is empty, the label stays and the count reads 0.
    EXPECT_EQ(okno->statusBar()->panelText(0), QStringLiteral("Liczba kas:"));
    EXPECT_EQ(okno->statusBar()->panelText(2), QStringLiteral("0"));
}

TEST_F(ListaKas, HistoryMenuOpensThePageOnlyWhileTheMainWindowsHistoryIsEnabled) {
    ASSERT_TRUE(okno);
    podrob({"TFormHistoria"});
    QMainWindow glowne;
    // An action named AcWymianyPF on the parent main window; the list's history item follows its
    // enabled state.
    auto* historia = new QAction(&glowne);
    historia->setObjectName(QStringLiteral("AcWymianyPF"));
    okno->setParent(&glowne);
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 4));
    auto* pozycja = okno->findChild<QAction*>(QStringLiteral("Historia3"));
    ASSERT_TRUE(pozycja);
    EXPECT_EQ(pozycja->text(), QStringLiteral("Zmiany miejsc instalacji"));
    historia->setEnabled(false);
    pozycja->trigger();
    EXPECT_TRUE(dziennik.isEmpty());
    historia->setEnabled(true);
    pozycja->trigger();
    // Register 4's history entry gets 3, the id 4, and false.
    EXPECT_EQ(dziennik, QStringList{QStringLiteral("TFormHistoria 3 4 false")});
    // The list is detached again so that destroying the local main window does not delete it; the
    // fixture deletes it.
    okno->setParent(nullptr);
}

TEST_F(ListaKas, DetailsPostAPhoneToTheTaxpayerAndThePlaceAndCancelLeavesIt) {
    // Register 1 gets taxpayer ABC (phone 111) and installation place SKLEP (phone 222).
    con().executeScript(QStringLiteral(
        "INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, Telefon1, WWW, Email) VALUES "
        "(1, 'ABC', 'Abc', '111', 'abc.pl', 'biuro@abc.pl');"
        "INSERT INTO TMInstal (Id, KodMInst, FirmaID, Nazwa, Telefon1, Email) VALUES "
        "(7, 'SKLEP', 1, 'Sklep', '222', 'sklep@abc.pl');"
        "UPDATE kasy SET PodatnikID = 1, MInstalacjiID = 7 WHERE Id = 1;"));
    okno->refresh();
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 1));
    // Each case types 999 into a phone edit; the matching cancel or post action is enabled only
    // while an edit is pending. Cancel puts the stored phone back, and post stores 999.
    const struct {
        const char* edycja;
        const char* akcja;
        const char* tabela;
        const char* zostaje;
    } przypadki[] = {
        {"DBEditTelefon1Firmy", "AcDSCancelFirmy", "TFirmy", "111"},
        {"DBEditTelefon1Firmy", "AcDSPostFirmy", "TFirmy", "999"},
        {"DBEditTelefon1MInst", "AcDSCancelMInstal", "TMInstal", "222"},
        {"DBEditTelefon1MInst", "AcDSPostMInst", "TMInstal", "999"},
    };
    for (const auto& p : przypadki) {
        EXPECT_FALSE(a(p.akcja)->isEnabled()) << p.akcja << ": nothing edited yet";
        tekst(okno.data(), p.edycja, QStringLiteral("999"));
        EXPECT_TRUE(a(p.akcja)->isEnabled()) << p.akcja << ": typed";
        a(p.akcja)->trigger();
        EXPECT_FALSE(a(p.akcja)->isEnabled()) << p.akcja << ": saved or dropped";
        EXPECT_EQ(ile(QStringLiteral("%1 WHERE Telefon1 = '%2'")
                          .arg(QString::fromLatin1(p.tabela), QString::fromLatin1(p.zostaje))),
                  1)
            << p.akcja;
        EXPECT_EQ(c<QLineEdit>(p.edycja)->text(), QString::fromLatin1(p.zostaje)) << p.akcja;
    }
    // links through the safe routines
    QMouseEvent klik(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    for (const char* n : {"DBTextWWWFirmy", "DBTextEmailFirmy", "DBTextEmailMInst"})
        QCoreApplication::sendEvent(c<QWidget>(n), &klik);
    ASSERT_EQ(ui.otwarteUrl.size(), 1u);
    EXPECT_EQ(ui.otwarteUrl[0].toString(), QStringLiteral("http://abc.pl"));
    ASSERT_EQ(ui.maile.size(), 2u);

    // the taxpayer's and the place's own windows, on their rows
    QVariant firma, miejsce;
    bool wEdycji = false;
    WindowRegistry& r = WindowRegistry::global();
    // Added so that TearDown unregisters these two entries as well.
    podrobione << QStringLiteral("TFormFirma") << QStringLiteral("TFormMInstalacji");
    r.registerModal(QStringLiteral("TFormFirma"), [&](QWidget*, const QVariantList&) {
        // The taxpayer window reads the global taxpayer data set at the moment it opens, which
        // shows which row is current.
        firma = Modul_bazy->ADSFirmyAll->fieldByName(QStringLiteral("Kodfirmy")).value();
        return QVariant(true);
    });
    r.registerModal(QStringLiteral("TFormMInstalacji"), [&](QWidget*, const QVariantList&) {
        // The place window finds its data set on register 1's place and already in edit state;
        // after the window returns, the data set is no longer editing.
        miejsce = Modul_bazy->ADSMInstalF->fieldByName(QStringLiteral("KodMInst")).value();
        wEdycji = Modul_bazy->ADSMInstalF->editing();
        return QVariant(7);
    });
    a("AcEdFirme")->trigger();
    a("AcMiejscInstal")->trigger();
    EXPECT_EQ(firma.toString(), QStringLiteral("ABC"));
    EXPECT_EQ(miejsce.toString(), QStringLiteral("SKLEP"));
    EXPECT_TRUE(wEdycji);
    EXPECT_FALSE(Modul_bazy->ADSMInstalF->editing());
}

// Statements run on the main connection whose text begins with `poczatek`, while it lives.
class LicznikZapytan {
public:
    // Counts the statements run on the main connection whose text begins with a given prefix, for
    // as long as the counter lives. It installs a statement trace; a connection keeps only one
    // trace callback, so this replaces any other. The prefix is held as UTF-8 bytes to be compared
    // with SQLite's text.
    explicit LicznikZapytan(QString poczatek) : poczatek_(std::move(poczatek).toUtf8()) {
        sqlite3_trace_v2(Modul_bazy->ADOConReparant.handle(), SQLITE_TRACE_STMT, &LicznikZapytan::slad,
                         this);
    }
    // A mask of 0 with a null callback turns tracing off.
    ~LicznikZapytan() { sqlite3_trace_v2(Modul_bazy->ADOConReparant.handle(), 0, nullptr, nullptr); }
    int ile = 0;

private:
    // For SQLITE_TRACE_STMT the third argument is the statement; sqlite3_sql gives its text as
    // prepared, with parameters unexpanded, so statements that differ only in bound values match
    // the same prefix.
    static int slad(unsigned, void* ctx, void* p, void*) {
        auto* l = static_cast<LicznikZapytan*>(ctx);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
        if (sql && QByteArray(sql).startsWith(l->poczatek_)) ++l->ile;
        return 0;
    }
    QByteArray poczatek_;
};

TEST_F(ListaKas, OpeningReadsTheRegistersOnceWithTheStoredStatusBoxes) {
    ASSERT_TRUE(okno);
    const QString sql = okno->dataSet().commandText();
    // Each case gives the stored liquidated box, and whether the registers data set was already
    // open, with active-only status parameters, before the list opens.
    const struct {
        bool zlikwidowane;  // the stored box
        bool otwarteWczesniej;  // the registers already open when the list opens
        QList<qint64> kasy;
    } przypadki[] = {
        {false, false, {1, 2, 4}},
        {true, false, {1, 2, 3, 4}},
        {true, true, {1, 2, 3, 4}},
        {false, true, {1, 2, 4}},
    };
    for (const auto& p : przypadki) {
        // The box is clicked only when it differs, so the click handler runs and closing stores
        // the new state.
        if (c<QCheckBox>("chboxKasyZlikwidowane")->isChecked() != p.zlikwidowane)
            c<QCheckBox>("chboxKasyZlikwidowane")->click();
        okno->close();  // the boxes are stored
        delete okno.data();
        db::DataSet& kasy = *Modul_bazy->ADSKasy;
        if (p.otwarteWczesniej) {
            UstawParametryStatusu(kasy, true, false);
            kasy.open();
        } else {
            kasy.close();
        }
        // Only statements that start with the list's own command text are counted, so other reads
        // do not count.
        LicznikZapytan licznik(sql);
        okno = static_cast<TFrmListaKasTC*>(
            WindowRegistry::global().open(QStringLiteral("TFrmListaKasTC"), nullptr));
        ASSERT_TRUE(okno);
        okno->resize(1200, 800);
        okno->show();
        // Whatever the prior state, opening reads the registers exactly once.
        EXPECT_EQ(licznik.ile, 1) << p.zlikwidowane << p.otwarteWczesniej;
        EXPECT_EQ(widoczne(), p.kasy) << p.zlikwidowane << p.otwarteWczesniej;
        EXPECT_EQ(okno->statusBar()->panelText(2), QString::number(p.kasy.size()));
        EXPECT_EQ(okno->dataSet().sort(), QStringLiteral("NrUnikatowy"));
        EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("ID")).asLargeInt(), 2);  // ABA... first
    }
}

// Back on the file page from the due page, the registers are not read again while nothing was
// written to the database since they were read; a change by this program or by another workstation
// reads them again. Either way the page shows its registers by its sort, standing on the first.
TEST_F(ListaKas, TheFilePageComesBackUnreadUnlessTheDatabaseChanged) {
    ASSERT_TRUE(okno);
    okno->resize(1200, 800);
    okno->show();
    const QString sql = okno->dataSet().commandText();
    // A second connection on the same database file does the writing of another workstation.
    db::Connection inneStanowisko;
    inneStanowisko.open(sciezki.plik);
    const QString zmiana = QStringLiteral("UPDATE kasy SET NrSeryjny = :n WHERE Id = 1");
    const struct {
        const char* kto;
        db::Connection* polaczenie;  // none: nothing written
        int odczyty;
    } przypadki[] = {{"nothing changed", nullptr, 0},
                     {"this program", &con(), 1},
                     {"another workstation", &inneStanowisko, 1},
                     {"nothing changed after a change", nullptr, 0}};
    int n = 0;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kto);
        // Moving to the last row first shows that the return stands on the first row again.
        okno->dataSet().last();
        strona("pglpKasyDPrzegladu");
        // A new serial number for each case lets the re-read row be told apart from the old one.
        const QString seryjny = QStringLiteral("S-1/%1").arg(++n);
        if (p.polaczenie) p.polaczenie->execute(zmiana, db::Params{{QStringLiteral("n"), seryjny}});
        StatementCount odczyty(con().handle());
        strona("pglpKasyAktywne");
        // The list's command runs zero times when nothing was written since the last read, and
        // once after a write from either connection.
        EXPECT_EQ(odczyty.count(sql), p.odczyty);
        EXPECT_EQ(widoczne(), (QList<qint64>{1, 2, 4}));
        EXPECT_EQ(okno->grid()->model()->rowCount(), 3);
        EXPECT_EQ(okno->statusBar()->panelText(2), QStringLiteral("3"));
        EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("ID")).asLargeInt(), 2);  // ABA... first
        ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 1));
        if (p.polaczenie) {
            EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("NrSeryjny")).asString(), seryjny);
        }
    }
}

// No statement runs twice with the same values while the list opens and reads its rows, or goes
// to its due page and back.
TEST_F(ListaKas, NoStatementRunsTwiceWithTheSameValuesWhileTheListOpens) {
    ASSERT_TRUE(okno);
    delete okno.data();
    // All three data sets are closed, so opening the list must read each of them.
    for (db::DataSet* ds : {Modul_bazy->ADSKasy, Modul_bazy->ADSFirmyAll, Modul_bazy->ADSTypKasyAll}) ds->close();
    StatementCount odczyty(con().handle());
    okno = static_cast<TFrmListaKasTC*>(
        WindowRegistry::global().open(QStringLiteral("TFrmListaKasTC"), nullptr));
    ASSERT_TRUE(okno);
    okno->resize(1200, 800);
    okno->show();
    // Rendering paints the window once; the loop then runs the event loop until the taxpayers are
    // read, for at most 1000 rounds.
    QPixmap ekran(okno->size());
    okno->render(&ekran);
    for (int i = 0; i < 1000 && !Modul_bazy->ADSFirmyAll->active(); ++i) QCoreApplication::processEvents();
    // repeated() lists the statements run more than once with the same values, and it must be
    // empty.
    EXPECT_EQ(odczyty.repeated(), QStringList()) << "opening";
    StatementCount strony(con().handle());
    strona("pglpKasyDPrzegladu");
    strona("pglpKasyAktywne");
    EXPECT_EQ(strony.repeated(), QStringList()) << "the due page and back";
}

// All taxpayers and all models, which the first screen does not show, are read once the grid
// has been painted, not before, in steps while the event loop is idle.
TEST_F(ListaKas, AllTaxpayersAndModelsAreReadAfterTheFirstPaint) {
    ASSERT_TRUE(okno);
    delete okno.data();
    db::DataSet* poEkranie[] = {Modul_bazy->ADSFirmyAll, Modul_bazy->ADSTypKasyAll};
    for (db::DataSet* ds : poEkranie) ds->close();
    okno = static_cast<TFrmListaKasTC*>(
        WindowRegistry::global().open(QStringLiteral("TFrmListaKasTC"), nullptr));
    ASSERT_TRUE(okno);
    okno->resize(1200, 800);
    okno->show();
    // Delivering queued calls without a paint must leave both data sets unread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    for (db::DataSet* ds : poEkranie) EXPECT_FALSE(ds->active()) << ds->objectName().toStdString();
    QPixmap ekran(okno->size());
    // After a paint and the queued calls, idle rounds read them; the taxpayers must then hold
    // every company, sorted by code.
    okno->render(&ekran);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    const auto otwarte = [&] {
        return std::all_of(std::begin(poEkranie), std::end(poEkranie), [](db::DataSet* ds) { return ds->active(); });
    };
    for (int i = 0; i < 1000 && !otwarte(); ++i) QCoreApplication::processEvents();
    for (db::DataSet* ds : poEkranie) EXPECT_TRUE(ds->active()) << ds->objectName().toStdString();
    EXPECT_EQ(Modul_bazy->ADSFirmyAll->recordCount(),
              con().scalar(QStringLiteral("SELECT count(*) FROM TFirmy")).toInt());
    EXPECT_EQ(Modul_bazy->ADSFirmyAll->sort(), QStringLiteral("Kodfirmy"));
}

// A company of many registers: the first screen comes by the list's sort, the count waits for the
// rest, which comes while the event loop is idle; then the grid and the count hold every register.
TEST_F(ListaKas, ManyRegistersShowTheFirstScreenAndTheRestComesAfter) {
    ASSERT_TRUE(okno);
    delete okno.data();
    // Inserts 300 active copies of register 1's links, numbered ZZZ00001 to ZZZ00300 so they sort
    // after the existing numbers.
    con().executeScript(QStringLiteral(
        "INSERT INTO kasy (NrUnikatowy, NrSeryjny, ProducentID, RodzajKasyID, PodatnikID, MInstalacjiID, Status) "
        "SELECT printf('ZZZ%05d', n), printf('S%05d', n), ProducentID, RodzajKasyID, PodatnikID, MInstalacjiID, 1 "
        "FROM kasy, (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 300) SELECT n FROM c) "
        "WHERE kasy.Id = 1"));
    const int wszystkie = con().scalar(QStringLiteral("SELECT count(*) FROM kasy WHERE Status = 1")).toInt();
    okno = static_cast<TFrmListaKasTC*>(
        WindowRegistry::global().open(QStringLiteral("TFrmListaKasTC"), nullptr));
    ASSERT_TRUE(okno);
    db::DataSet& ds = okno->dataSet();
    QAbstractItemModel* siatka = okno->grid()->model();
    // Opening reads a first screen of 200 rows in unique-number order, and the count panel stays
    // empty until all rows are in.
    ASSERT_FALSE(ds.allRowsRead());
    EXPECT_EQ(siatka->rowCount(), 200);
    EXPECT_EQ(okno->statusBar()->panelText(2), QString());
    const int nr = ds.fieldByName(QStringLiteral("NrUnikatowy")).index();
    EXPECT_EQ(ds.rowValue(0, nr).toString(), con().scalar(QStringLiteral(
        "SELECT min(NrUnikatowy) FROM kasy WHERE Status = 1")).toString());
    const QString pierwsza = ds.fieldByName(QStringLiteral("NrUnikatowy")).asString();

    // Idle rounds read the rest; the grid then holds every active register, the current row is
    // unchanged, and the last row is ZZZ00300.
    for (int i = 0; i < 1000 && !ds.allRowsRead(); ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(ds.allRowsRead());
    EXPECT_EQ(siatka->rowCount(), wszystkie);
    EXPECT_EQ(okno->statusBar()->panelText(2), QString::number(wszystkie));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NrUnikatowy")).asString(), pierwsza);
    EXPECT_EQ(ds.rowValue(wszystkie - 1, nr).toString(), QStringLiteral("ZZZ00300"));
}

// A company of a thousand registers more: the columns stay where the first screen put them when
// the rest of the rows arrives, the row numbers of the last rows included.
TEST_F(ListaKas, TheColumnsStayWhereTheFirstScreenPutThem) {
    ASSERT_TRUE(okno);
    delete okno.data();
    // A thousand more active registers make the file page show 1003 rows, and the last row number
    // needs four digits.
    con().executeScript(QStringLiteral(
        "INSERT INTO kasy (NrUnikatowy, NrSeryjny, ProducentID, RodzajKasyID, PodatnikID, MInstalacjiID, Status) "
        "SELECT printf('ZZZ%05d', n), printf('S%05d', n), ProducentID, RodzajKasyID, PodatnikID, MInstalacjiID, 1 "
        "FROM kasy, (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 1000) SELECT n FROM c) "
        "WHERE kasy.Id = 1"));
    okno = static_cast<TFrmListaKasTC*>(
        WindowRegistry::global().open(QStringLiteral("TFrmListaKasTC"), nullptr));
    ASSERT_TRUE(okno);
    okno->resize(1000, 700);
    okno->show();
    // The first screen laid out, the rest of the rows not read yet (that waits for the idle loop).
    QCoreApplication::sendPostedEvents();
    // Only the first screen has been laid out at this point.
    list::ListGrid* g = okno->grid();
    g->doItemsLayout();
    db::DataSet& ds = okno->dataSet();
    ASSERT_FALSE(ds.allRowsRead());
    // The viewport's x is the width of the row-number header; it must not change when the
    // remaining rows arrive and the view scrolls to the end, and the header must fit the widest
    // row number.
    const int kolumny = g->viewport()->x();
    for (int i = 0; i < 1000 && !ds.allRowsRead(); ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(ds.allRowsRead());
    g->scrollToBottom();
    g->doItemsLayout();
    EXPECT_EQ(g->viewport()->x(), kolumny);
    EXPECT_GE(g->verticalHeader()->width(),
              g->verticalHeader()->fontMetrics().horizontalAdvance(QString::number(g->model()->rowCount())));
}

// The rows a filter shows, their order after a title click, the marks of "Zaznacz widoczne" and
// the count in the status bar, with the list's whole rows back after the filter.
TEST_F(ListaKas, FilterSortMarksAndCountFollowTheRowsShown) {
    ASSERT_TRUE(okno);
    // With both preferences set, the filter matches bca against the unique numbers and S-4 against
    // the serial numbers.
    OknoTestowe preferencje(OknoListy::FormPreferencje);
    preferencje.wartosci[QStringLiteral("ChBNrUnikatowyEdit")] = true;
    preferencje.wartosci[QStringLiteral("ChBNrSeryjnyEdit")] = true;
    c<QCheckBox>("chboxKasyZlikwidowane")->click();  // all four
    okno->setFilterMode(true);
    const int id = okno->dataSet().fieldByName(QStringLiteral("ID")).index();
    // Gives the ids in the list's order, unlike widoczne, which sorts them.
    const auto kolejno = [&] {
        QList<qint64> w;
        for (int i = 0; i < okno->dataSet().recordCount(); ++i)
            w << okno->dataSet().rowValue(i, id).toLongLong();
        return w;
    };
    const auto filtruj = [&](const char* tekst) {
        okno->searchBox()->setText(QString::fromLatin1(tekst));
        okno->runFilter();
    };
    // Lower-case bca matches registers 1 and 3.
    filtruj("bca");
    EXPECT_EQ(kolejno(), (QList<qint64>{1, 3}));
    EXPECT_EQ(okno->statusBar()->panelText(2), QStringLiteral("2"));
    okno->sortByField(QStringLiteral("NrUnikatowy"));  // the stored ascending sort turns
    EXPECT_EQ(okno->dataSet().sort(), QStringLiteral("NrUnikatowy DESC"));
    EXPECT_EQ(kolejno(), (QList<qint64>{3, 1}));
    // Marking the visible rows marks only registers 1 and 3, and the filter and the descending
    // order are kept.
    a("acZaznWszystkie")->trigger();
    EXPECT_EQ(con().scalar(QStringLiteral("SELECT group_concat(Id) FROM (SELECT Id FROM kasy "
                                          "WHERE Wybrana <> 0 ORDER BY Id)"))
                  .toString(),
              QStringLiteral("1,3"));
    EXPECT_EQ(kolejno(), (QList<qint64>{3, 1}));  // the marks refresh the list, filter kept
    filtruj("S-4");
    EXPECT_EQ(kolejno(), (QList<qint64>{4}));
    // An empty filter brings all four rows back, still in descending unique-number order: 4, 3, 1,
    // 2.
    filtruj("");
    EXPECT_EQ(kolejno(), (QList<qint64>{4, 3, 1, 2}));
    EXPECT_EQ(okno->statusBar()->panelText(2), QStringLiteral("4"));
}

TEST_F(ListaKas, SettingsAndPageSortsComeBackWhenTheListReopens) {
    ASSERT_TRUE(okno);
    // Each setting is changed before closing; closing stores them, and the reopened list must show
    // them.
    c<QCheckBox>("CheckBox3")->click();
    c<QCheckBox>("chboxKasyZlikwidowane")->click();
    c<rpr::db::DateEdit>("DateEditOdkadPatrzec")->setDate(QDate(2026, 2, 1));
    a("acZaznaczanie")->trigger();
    // Sorting twice by the same field turns the ascending sort into a descending one.
    okno->sortByField(QStringLiteral("NrSeryjny"));
    okno->sortByField(QStringLiteral("NrSeryjny"));  // descending
    okno->resize(1200, 800);
    okno->show();
    auto* podzial = c<QSplitter>("splitterSzczegoly");
    // The splitter is sized while it is shown, and its first and last panes must come back at the
    // sizes it actually took.
    podzial->setSizes({400, 300, 450});
    const QList<int> rozmiary = podzial->sizes();
    okno->close();
    delete okno.data();
    okno = static_cast<TFrmListaKasTC*>(
        WindowRegistry::global().open(QStringLiteral("TFrmListaKasTC"), nullptr));
    ASSERT_TRUE(okno);
    EXPECT_FALSE(c<QCheckBox>("CheckBox3")->isChecked());
    EXPECT_TRUE(c<QCheckBox>("chboxKasyZlikwidowane")->isChecked());
    EXPECT_EQ(c<rpr::db::DateEdit>("DateEditOdkadPatrzec")->date(), QDate(2026, 2, 1));
    EXPECT_TRUE(a("acZaznaczanie")->isChecked());
    EXPECT_FALSE(okno->grid()->isColumnHidden(kolumna("Wybrana")));
    EXPECT_EQ(okno->dataSet().sort(), QStringLiteral("NrSeryjny DESC"));
    okno->resize(1200, 800);
    okno->show();
    EXPECT_EQ(c<QSplitter>("splitterSzczegoly")->sizes().value(0), rozmiary.value(0));
    EXPECT_EQ(c<QSplitter>("splitterSzczegoly")->sizes().value(2), rozmiary.value(2));
    // The liquidated box is stored as ticked, so all four registers are listed.
    EXPECT_EQ(widoczne(), (QList<qint64>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace rpr::test
