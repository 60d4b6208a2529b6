// The device list, the inspection, history and liquidation dialogs and the device order dialog,
// offscreen, with the dialogs driven by the modal runner.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QSplitter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QApplication>
#include <QAction>
#include <QLabel>

#include "BazaZlecen.h"
#include "OknoTestowe.h"
#include "UrzadzeniaFixture.h"
#include "core/Edycja.h"
#include "devices/FunkcjaUrzadzenZave.h"
#include "devices/TFormCechyUrzadzen.h"
#include "devices/TFormHistUrzadzen.h"
#include "devices/TFormLikwidacjaUrzadzenia.h"
#include "devices/TFormListaUrzadzen.h"
#include "devices/TFormWykPrzegladUrzadzenia.h"
#include "devices/TFormZlecenieUrzadzen.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/ListGrid.h"
#include "shell/list/ModalRun.h"
#include "shell/list/StatusPanels.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/InneStanowisko.h"
#include "support/Klawisze.h"
#include "support/StatementCount.h"
#include "support/TestEnv.h"

namespace rpr::test {
namespace {

// Returns nullptr after recording a non-fatal failure when no child of that type and name exists;
// callers that dereference the result at once depend on the name being right.
template <class T>
T* dziecko(QObject* o, const char* nazwa) {
    T* t = o->findChild<T*>(QString::fromLatin1(nazwa));
    EXPECT_NE(t, nullptr) << nazwa;
    return t;
}

// What the windows asked of other windows by registry name.
struct Wywolania {
    // One entry per call made through a replaced registry name: the name and the argument list, in
    // call order.
    std::vector<std::pair<QString, QVariantList>> lista;
    // Registers a modal handler that records the call and returns wynik, replacing whatever the
    // name was registered to; the handler captures this, so each name must be unregistered before
    // the Wywolania goes away.
    void zastap(const char* nazwa, QVariant wynik = {}) {
        const QString n = QString::fromLatin1(nazwa);
        WindowRegistry::global().registerModal(n,
                                               [this, n, wynik](QWidget*, const QVariantList& a) {
                                                   lista.emplace_back(n, a);
                                                   return wynik;
                                               });
    }
};

// Devices 1 "W-1" (kind 1, technician 2, due), 2 "A-2" (kind 2, technician 1, no next date),
// 3 "L-3" liquidated.
class ListaUrzadzenTest : public UrzadzeniaTest {
protected:
    TestEnv env;
    OknoTestowe preferencje{OknoListy::FormPreferencje};
    Wywolania wywolania;
    QPointer<TFormListaUrzadzen> okno;

    // Sets the global Modul_bazy before anything reads it and adds kind 2 with device A-2 and
    // liquidated L-3. It then stores preferences and replaces the four dialogs the list calls, and
    // only after that registers and opens the list, so the window sees all of it when it opens.
    ListaUrzadzenTest() {
        Modul_bazy = modul.get();
        sql(QStringLiteral(
                "INSERT INTO TRodzUrzadzen (ID, Nazwa) VALUES (2, 'Drukarka');"
                "INSERT INTO TModelUrzadzenia (ID, RodzajID, Nazwa) VALUES (2, 2, 'D-1');"
                "UPDATE TUrzadzenia SET CoIlePrzeglad = 12, DataNastPrzegl = %1 WHERE ID = 1;"
                "INSERT INTO TUrzadzenia (ID, ModelID, NrSeryjny, FirmaID, OpiekunID, Status, "
                "CoIlePrzeglad, TrybZawiadOPrzID, DataNastPrzegl) VALUES "
                "(2, 2, 'A-2', 1, 1, 1, 12, 2, NULL), (3, 1, 'L-3', 1, 1, 2, 12, 2, %1);")
                .arg(d(2026, 3, 10)));
        preferencje.wartosci[QStringLiteral("ChBNrSeryjnyEdit")] = true;
        // With 7 days ahead the list's due date is expected at 23.03.2026, i.e. 16.03.2026 plus 7.
        preferencje.wartosci[QStringLiteral("JvSpEOIleNaprzodEdit")] = 7;
        for (const char* n : {"TFormLikwidacjaUrzadzenia", "TFormWydrukiUrzadzen",
                              "TFormHistUrzadzen", "TFormWykPrzegladUrzadzenia"})
            wywolania.zastap(n, QDate(2026, 3, 16));
        ZarejestrujListeUrzadzen();
        okno = static_cast<TFormListaUrzadzen*>(
            WindowRegistry::global().open(QStringLiteral("TFormListaUrzadzen"), nullptr));
    }
    // okno is a QPointer, so deleting data() is a no-op when a test already deleted the window.
    // Every name registered by the fixture is removed, since their handlers capture this fixture.
    ~ListaUrzadzenTest() override {
        delete okno.data();
        for (const char* n :
             {"TFormListaUrzadzen", "TFormLikwidacjaUrzadzenia", "TFormWydrukiUrzadzen",
              "TFormHistUrzadzen", "TFormWykPrzegladUrzadzenia"})
            WindowRegistry::global().unregister(QString::fromLatin1(n));
        Modul_bazy = nullptr;
    }
    QStringList widoczne() {
        // Serial numbers of all records in the list's data set, sorted so the order of the query
        // does not matter.
        db::DataSet& ds = okno->dataSet();
        QStringList w;
        const int f = ds.fieldByName(QStringLiteral("NrSeryjny")).index();
        for (int i = 0; i < ds.recordCount(); ++i) w << ds.rowValue(i, f).toString();
        w.sort();
        return w;
    }
    template <class T>
    T* c(const char* n) {
        return dziecko<T>(okno.data(), n);
    }
};

// Opening the list reads the devices once, with the stored status boxes, whether the devices
// were open before or not.
TEST_F(ListaUrzadzenTest, OtwarcieCzytaUrzadzeniaRaz) {
    // After the click both boxes are ticked, and closing stores them; so each reopening below asks
    // for both statuses and shows all three devices.
    c<QCheckBox>("chboxUrzadzZlikwidowane")->click();  // both boxes, stored on closing
    okno->close();
    delete okno.data();
    // Each pass starts with the device data set closed or already open and counts how often its
    // command runs while the list opens; exactly one read is expected either way.
    for (const bool otwarte : {false, true}) {
        SCOPED_TRACE(otwarte);
        db::DataSet& u = *Modul_bazy->ADSUrzadzenia;
        u.close();
        if (otwarte) u.open();
        StatementCount odczyty(Modul_bazy->ADOConReparant.handle());
        okno = static_cast<TFormListaUrzadzen*>(
            WindowRegistry::global().open(QStringLiteral("TFormListaUrzadzen"), nullptr));
        EXPECT_EQ(odczyty.count(u.commandText()), 1);
        EXPECT_EQ(widoczne(), (QStringList{QStringLiteral("A-2"), QStringLiteral("L-3"),
                                           QStringLiteral("W-1")}));
        okno->close();
        delete okno.data();
    }
}

TEST_F(ListaUrzadzenTest, StatusyNaObuStronach) {
    ASSERT_TRUE(okno);
    // strona is the page; aktywne and zlikwidowane are the box states to reach; aktywnePotem is
    // the active box after the click; status and status2 are the query parameters expected, e.g. 2
    // and 1 for both boxes, 2 and 2 for liquidated only.
    const struct {
        int strona;
        bool aktywne, zlikwidowane, aktywnePotem;
        int status, status2;
        QStringList wiersze;
    } przypadki[] = {
        {0,
         true,
         true,
         true,
         2,
         1,
         {QStringLiteral("A-2"), QStringLiteral("L-3"), QStringLiteral("W-1")}},
        {0, false, true, false, 2, 2, {QStringLiteral("L-3")}},
        {0, false, false, true, 1, 1, {QStringLiteral("A-2"), QStringLiteral("W-1")}},
        // due up to 23.03.2026: no device without a next date, liquidated by their date
        {1, true, false, true, 1, 1, {QStringLiteral("W-1")}},
        {1, false, true, false, 2, 2, {QStringLiteral("L-3")}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(testing::Message() << p.strona << p.aktywne << p.zlikwidowane);
        okno->UstawStrone(p.strona);
        // The liquidated box is first set to the opposite state and then clicked, so the click
        // always fires. Clearing both boxes turns the active box back on and queries status 1
        // only, as the third case expects.
        c<QCheckBox>("chboxUrzadzAktywne")->setChecked(p.aktywne);
        c<QCheckBox>("chboxUrzadzZlikwidowane")->setChecked(!p.zlikwidowane);
        c<QCheckBox>("chboxUrzadzZlikwidowane")->click();
        EXPECT_EQ(c<QCheckBox>("chboxUrzadzAktywne")->isChecked(), p.aktywnePotem);
        EXPECT_EQ(okno->dataSet().parameter(QStringLiteral("Status")).toInt(), p.status);
        EXPECT_EQ(okno->dataSet().parameter(QStringLiteral("Status2")).toInt(), p.status2);
        EXPECT_EQ(widoczne(), p.wiersze);
        // Panel 1 of the status bar shows the number of visible rows.
        EXPECT_EQ(okno->statusBar()->panelText(1), QString::number(p.wiersze.size()));
    }
    EXPECT_EQ(c<rpr::db::DateEdit>("DateEdDokadPatrzec")->date(), QDate(2026, 3, 23));
    EXPECT_EQ(okno->grid()->horizontalHeader()->toolTip(),
              QStringLiteral("Urządzenia do przeglądu \r\n- wpisywany tekst automatycznie\r\n"
                             "pojawi się w okienku wyszukiwania"));
}

TEST_F(ListaUrzadzenTest, PolaZapamietanePoZamknieciu) {
    // Both boxes ticked before closing; after reopening, Status 2 shows that the restored box took
    // effect in the query, not only on screen.
    c<QCheckBox>("chboxUrzadzZlikwidowane")->click();
    c<QCheckBox>("CheckBoxNaWezwanie")->click();
    okno->close();
    delete okno.data();
    okno = static_cast<TFormListaUrzadzen*>(
        WindowRegistry::global().open(QStringLiteral("TFormListaUrzadzen"), nullptr));
    EXPECT_TRUE(c<QCheckBox>("chboxUrzadzZlikwidowane")->isChecked());
    EXPECT_TRUE(c<QCheckBox>("CheckBoxNaWezwanie")->isChecked());
    EXPECT_EQ(okno->dataSet().parameter(QStringLiteral("Status")).toInt(), 2);
}

// The details' panels stand in splitters whose widths come back with the list; the search box
// has its caption.
TEST_F(ListaUrzadzenTest, DetailPanelWidthsComeBackAndTheSearchBoxHasItsCaption) {
    auto* podpis = c<QLabel>("LabelEdWyszukaj");
    ASSERT_TRUE(podpis);
    EXPECT_EQ(podpis->text(), QStringLiteral("Szukaj:"));
    // The caption is the search box's buddy, so its shortcut moves focus to the search box.
    EXPECT_EQ(podpis->buddy(), okno->searchBox());
    okno->resize(1200, 800);
    okno->show();
    auto* strony = c<QTabWidget>("pglistSzczegoly");
    QList<int> szczegoly, popraw;
    {
        auto* s = c<QSplitter>("splitterSzczegoly");
        ASSERT_TRUE(s);
        ASSERT_EQ(s->count(), 3);
        EXPECT_EQ(s->widget(2)->objectName(), QStringLiteral("ndokSzczegoly"));
        s->setSizes({500, 250, 350});
        QApplication::processEvents();
        szczegoly = s->sizes();  // as shown, within the panels' minimum widths
        // Page 1 is made current before its splitter is sized and read; the reopened window is
        // checked the same way.
        strony->setCurrentIndex(1);
        QApplication::processEvents();
        auto* p = c<QSplitter>("splitterPopraw");
        ASSERT_TRUE(p);
        p->setSizes({700, 400});
        QApplication::processEvents();
        popraw = p->sizes();
        strony->setCurrentIndex(0);
    }
    okno->close();
    delete okno.data();
    okno = static_cast<TFormListaUrzadzen*>(
        WindowRegistry::global().open(QStringLiteral("TFormListaUrzadzen"), nullptr));
    okno->resize(1200, 800);
    okno->show();
    QApplication::processEvents();
    // Only panes 0 and 2 are compared exactly; the middle pane is not checked.
    EXPECT_EQ(c<QSplitter>("splitterSzczegoly")->sizes().value(0), szczegoly.value(0));
    EXPECT_EQ(c<QSplitter>("splitterSzczegoly")->sizes().value(2), szczegoly.value(2));
    // The page shown later keeps its panels' proportions too.
    c<QTabWidget>("pglistSzczegoly")->setCurrentIndex(1);
    QApplication::processEvents();
    // The second page's splitter is only required to be within 12 pixels of the width it had
    // before.
    EXPECT_NEAR(c<QSplitter>("splitterPopraw")->sizes().value(0), popraw.value(0), 12);
}

TEST_F(ListaUrzadzenTest, FiltrRodzajuZostajePoAnulowaniu) {
    // Filtering mode with kind 2 gives the data set the filter "RodzajID = 2". A city and search
    // text then narrow the list to nothing, and cancelFilter clears the city while keeping the
    // kind filter and A-2.
    c<QRadioButton>("RadioButtonFiltrowanie")->click();
    c<TQVDBLookupCombo>("JvDBLookupComboRUrzadzenia")->setKeyValue(2);
    okno->runFilter();
    EXPECT_EQ(okno->dataSet().filter(), QStringLiteral("RodzajID = 2"));
    EXPECT_EQ(widoczne(), QStringList{QStringLiteral("A-2")});
    c<QLineEdit>("EdMiasto")->setText(QStringLiteral("x"));
    okno->searchBox()->setText(QStringLiteral("A"));
    okno->runFilter();
    EXPECT_TRUE(widoczne().isEmpty());
    okno->cancelFilter();
    EXPECT_TRUE(c<QLineEdit>("EdMiasto")->text().isEmpty());
    EXPECT_EQ(okno->dataSet().filter(), QStringLiteral("RodzajID = 2"));
    EXPECT_EQ(widoczne(), QStringList{QStringLiteral("A-2")});
}

// A kind chosen in the box restricts the list at once, and the count says how many it shows.
TEST_F(ListaUrzadzenTest, LiczbaZaRodzajem) {
    okno->show();
    QApplication::setActiveWindow(okno);
    // 2 is the two active devices, W-1 and A-2, shown when the list opens.
    EXPECT_EQ(okno->statusBar()->panelText(1), QStringLiteral("2"));
    auto* rodzaj = c<TQVDBLookupCombo>("JvDBLookupComboRUrzadzenia");
    rodzaj->setFocus();
    // Typing "Druk" and Enter in the kind box picks kind 2, which restricts the list to A-2 at
    // once, with no separate run of the filter.
    napisz(QStringLiteral("Druk"));
    nacisnij(Qt::Key_Return);
    ASSERT_EQ(widoczne(), QStringList{QStringLiteral("A-2")});
    EXPECT_EQ(okno->statusBar()->panelText(1), QStringLiteral("1"));
    okno->grid()->setFocus();
    kliknij(Qt::Key_F8);
    EXPECT_EQ(okno->statusBar()->panelText(1), QStringLiteral("1"));  // the kind stays
}

// The rows the search drew in blue are drawn again when the text no longer matches them, though
// the current row stays.
TEST_F(ListaUrzadzenTest, ZnalezioneWierszeZaTekstem) {
    // W-2 is a second serial starting with "W", so typing "W" marks both W-1 and W-2.
    sql(QStringLiteral("INSERT INTO TUrzadzenia (ID, ModelID, NrSeryjny, FirmaID, Status) VALUES "
                       "(4, 1, 'W-2', 1, 1)"));
    okno->refresh();
    okno->show();
    QApplication::setActiveWindow(okno);
    list::ListGrid* grid = okno->grid();
    // Adds up every region painted on the grid's viewport; returning false lets painting go on.
    struct Malowanie : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } malowanie;
    grid->viewport()->installEventFilter(&malowanie);
    grid->setFocus();
    napisz(QStringLiteral("W"));
    QCoreApplication::processEvents();
    db::DataSet& ds = okno->dataSet();
    const auto wiersz = [&](const char* nr) {
        const int f = ds.fieldByName(QStringLiteral("NrSeryjny")).index();
        for (int i = 0; i < ds.recordCount(); ++i)
            if (ds.rowValue(i, f).toString() == QLatin1String(nr)) return i;
        return -1;
    };
    const int kolumna = 0;
    ASSERT_EQ(grid->fieldAt(kolumna), QStringLiteral("NrSeryjny"));
    // W-2 is not the current row, so after "W" its cell must be drawn in list::matchColour().
    const QModelIndex w2 = grid->model()->index(wiersz("W-2"), kolumna);
    ASSERT_TRUE(w2.isValid());
    EXPECT_EQ(grid->coloursAt(w2, false).text, list::matchColour());
    // Reset so that only the repaints after the next keys count.
    malowanie.region = QRegion();
    // "-1" extends the search to "W-1": the current record becomes W-1, W-2 loses the match
    // colour, and its rectangle must lie in the repainted region.
    napisz(QStringLiteral("-1"));
    QCoreApplication::processEvents();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NrSeryjny")).asString(), QStringLiteral("W-1"));
    EXPECT_NE(grid->coloursAt(w2, false).text, list::matchColour());
    EXPECT_TRUE(malowanie.region.intersects(grid->visualRect(w2)));
}

TEST_F(ListaUrzadzenTest, LikwidacjaPrzywrocenieIUsuniecie) {
    c<QCheckBox>("chboxUrzadzZlikwidowane")->click();
    // Device 2 is found because both boxes are ticked. Liquidation calls the liquidation dialog
    // with the ID; since the stub returns a date, a second call follows with the ID and
    // "RadioButtonProtLikwidacji".
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 2));
    okno->AcLikwidacjaEditExecute();
    ASSERT_EQ(wywolania.lista.size(), 2u);
    EXPECT_EQ(wywolania.lista[0].first, QStringLiteral("TFormLikwidacjaUrzadzenia"));
    EXPECT_EQ(wywolania.lista[0].second, QVariantList{2});
    EXPECT_EQ(wywolania.lista[1].second,
              (QVariantList{2, QStringLiteral("RadioButtonProtLikwidacji")}));
    // Yes to the restore question sets Status back to 1.
    ui.odpowiedzi = {mrYes};
    okno->acPrzywrocEditExecute();  // restores the next date from the last inspection (none)
    EXPECT_EQ(wartosc(QStringLiteral("SELECT Status FROM TUrzadzenia WHERE ID = 2")).toInt(), 1);
    // Printouts from the due page choose the inspection protocol.
    okno->UstawStrone(TFormListaUrzadzen::StronaDoPrzegladu);
    okno->AcPrintExecute();
    EXPECT_EQ(wywolania.lista.back().second.value(1).toString(),
              QStringLiteral("RadioButtonZlecPrzeglad"));
    // Liquidation does nothing on the due page.
    const size_t przed = wywolania.lista.size();
    okno->AcLikwidacjaEditExecute();
    EXPECT_EQ(wywolania.lista.size(), przed);
    okno->UstawStrone(TFormListaUrzadzen::StronaKartoteki);
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 2));
    // Yes to the delete question removes the row.
    ui.odpowiedzi = {mrYes};
    okno->AcDeleteUrzadzenieExecute();
    EXPECT_EQ(ile(QStringLiteral("TUrzadzenia WHERE ID = 2")), 0);
    // An empty list: the balloon.
    ui.wyczysc();
    okno->searchBox()->clear();
    c<QRadioButton>("RadioButtonFiltrowanie")->click();
    okno->searchBox()->setText(QStringLiteral("ZZZ"));
    okno->runFilter();
    okno->AcHistorieExecute();
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].tekst, QStringLiteral("Aktualna lista urządzeń jest pusta!"));
}

// --- Dialogs on the device's ID

class DialogiUrzadzenTest : public UrzadzeniaTest {
protected:
    DialogiUrzadzenTest() {
        Modul_bazy = modul.get();
        // Replaces the global modal runner for the fixture: each dialog is shown, then handed to
        // modalnie, or rejected when none is set; the destructor puts the previous runner back.
        poprzedni_ = list::setModalRunner([this](QDialog& d) {
            d.show();
            return modalnie ? modalnie(d) : int(QDialog::Rejected);
        });
    }
    ~DialogiUrzadzenTest() override {
        list::setModalRunner(poprzedni_);
        Modul_bazy = nullptr;
    }
    // Body run while a dialog is modal; its return value becomes the dialog's result.
    std::function<int(QDialog&)> modalnie;

private:
    list::ModalRunner poprzedni_;
};

TEST_F(DialogiUrzadzenTest, PrzegladZerowyOkresIZapis) {
    sql(QStringLiteral("UPDATE TUrzadzenia SET CoIlePrzeglad = 6 WHERE ID = 1"));
    int wynik = -1;
    modalnie = [&](QDialog& d) {
        auto& o = static_cast<TFormWykPrzegladUrzadzenia&>(d);
        // Period 6 is shown; 0 is refused with a message and the dialog stays open, while 3 saves
        // and closes with mrOk.
        auto* okres = dziecko<db::DBSpinEdit>(&d, "JvDBSpEdCoIlePrzeglad");
        EXPECT_EQ(okres->value(), 6);
        okres->setValue(0);
        o.ZapiszClick();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ui.pokazane.back().tekst, QStringLiteral("Zerowy okres przeglądu!"));
        okres->setValue(3);
        o.ZapiszClick();
        return d.result();
    };
    TFormWykPrzegladUrzadzenia okno;
    wynik = okno.Execute(1);
    EXPECT_EQ(wynik, mrOk);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT CoIlePrzeglad || ';' || DataNastPrzegl FROM "
                                     "TUrzadzenia WHERE ID = 1"))
                  .toString(),
              QStringLiteral("3;%1").arg(d(2026, 6, 16)));
}

TEST_F(DialogiUrzadzenTest, HistoriaZlecenUrzadzeniaIWycofanie) {
    // Adds order 1004 for device 1 and order 1005 for device 2; every inspection is set to 12
    // months.
    sql(
        QStringLiteral("INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, KasaID) VALUES "
                       "(4, 1004, 2, 2026, 3, 1), (5, 1005, 3, 2026, 2, 2);"
                       "UPDATE HistPrzeglUrzadzen SET NaIleMiesiecy = 12;"));
    bool pokazane = false;
    modalnie = [&](QDialog& d) {
        auto& h = static_cast<TFormHistUrzadzen&>(d);
        pokazane = true;
        // the register orders 1001 and 1002 of register 1 are not the device's
        QList<int> nr;
        // Only the orders of device 1 are listed: 1003 and 1004, not 1005 of device 2.
        for (h.zlecenia()->first(); !h.zlecenia()->eof(); h.zlecenia()->next())
            nr << h.zlecenia()->fieldByName(QStringLiteral("newID")).asInteger();
        std::sort(nr.begin(), nr.end());
        EXPECT_EQ(nr, (QList<int>{1003, 1004}));
        EXPECT_EQ(h.przeglady()->recordCount(), 1);
        // Undo asks a question, answered mrOk, and removes the only inspection; with none left the
        // device's period becomes 0.
        ui.odpowiedzi = {mrOk};
        h.WycofajClick();
        EXPECT_EQ(h.przeglady()->recordCount(), 0);
        return int(QDialog::Rejected);
    };
    TFormHistUrzadzen okno;
    okno.Execute(1);
    EXPECT_TRUE(pokazane);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT CoIlePrzeglad FROM TUrzadzenia WHERE ID = 1")).toInt(),
              0);
}

TEST_F(DialogiUrzadzenTest, LikwidacjaBezDatyZapisujeTylkoStan) {
    modalnie = [&](QDialog& d) {
        auto* data = dziecko<rpr::db::DateEdit>(&d, "DateEditLikwidacja");
        EXPECT_EQ(data->date(), QDate(2026, 3, 16));
        // With the date at the widget's minimum, Execute returns an invalid QVariant and Status
        // stays 1, while the state text at index 1 and the reason are saved.
        data->setDate(data->minimumDate());
        dziecko<QComboBox>(&d, "ComboBoxStanUrzadz")->setCurrentIndex(1);
        dziecko<QPlainTextEdit>(&d, "MemoPrzLikwidacji")->setPlainText(QStringLiteral("Zalana"));
        static_cast<TFormLikwidacjaUrzadzenia&>(d).TakClick();
        return d.result();
    };
    TFormLikwidacjaUrzadzenia okno;
    EXPECT_FALSE(okno.Execute(1).isValid());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT StanUrzadz || ';' || PrzLikwidacji || ';' || Status "
                                     "FROM TUrzadzenia WHERE ID = 1"))
                  .toString(),
              QStringLiteral("Urządzenie jest niesprawne - naprawa jest nieopłacalna;Zalana;1"));
}

// Another workstation holding the database past any wait: each save of the device windows asks
// "Czy ponowić zapis?", keeps what was typed, and saves it after the release.
TEST_F(DialogiUrzadzenTest, ZajetaBazaPytaZachowujeWpisaneIZapisujePoZwolnieniu) {
    sql(QStringLiteral("UPDATE TUrzadzenia SET CoIlePrzeglad = 6 WHERE ID = 1;"
                       "UPDATE HistPrzeglUrzadzen SET NaIleMiesiecy = 12;"));
    // Applied to the module's connection before any path runs.
    InneStanowisko::bezCzekania(m().ADOConReparant);
    // Set by each path to check, while the database is held, that the dialog is still open with
    // what was typed; ZapisPrzyZajetejBazie calls it through the loop's lambda, and only when it
    // is set.
    std::function<void()> wpisane;
    const struct {
        const char* opis;
        std::function<void(InneStanowisko&)> zapisz;
        std::function<void()> zapisane;
    } sciezki[] = {
        {"inspection",
         [&](InneStanowisko& inne) {
             modalnie = [&](QDialog& d) {
                 auto* okres = dziecko<db::DBSpinEdit>(&d, "JvDBSpEdCoIlePrzeglad");
                 okres->setValue(3);
                 // Captures the dialog and the spin box, which are valid only while the dialog
                 // lives; the loop clears it after each path.
                 wpisane = [&d, okres] {
                     EXPECT_TRUE(d.isVisible());
                     EXPECT_EQ(okres->value(), 3);
                 };
                 inne.zajmij();
                 static_cast<TFormWykPrzegladUrzadzenia&>(d).ZapiszClick();
                 return d.result();
             };
             TFormWykPrzegladUrzadzenia okno;
             EXPECT_EQ(okno.Execute(1), mrOk);
         },
         [&] {
             EXPECT_EQ(ile(QStringLiteral("HistPrzeglUrzadzen WHERE UrzadzenieID = 1 AND NaIleMiesiecy = 3")), 1);
             EXPECT_EQ(wartosc(QStringLiteral("SELECT CoIlePrzeglad FROM TUrzadzenia WHERE ID = 1")).toInt(), 3);
         }},
        {"history, undo of the last inspection",
         [&](InneStanowisko& inne) {
             modalnie = [&](QDialog& d) {
                 // Undo keeps nothing typed, so this path has nothing to check.
                 wpisane = nullptr;
                 inne.odpowiedzi = {mrOk};  // "Czy na pewno usunąć ostatni przegląd?"
                 inne.zajmij();
                 static_cast<TFormHistUrzadzen&>(d).WycofajClick();
                 return int(QDialog::Rejected);
             };
             TFormHistUrzadzen okno;
             okno.Execute(1);
         },
         [&] {
             EXPECT_EQ(ile(QStringLiteral("HistPrzeglUrzadzen WHERE NaIleMiesiecy = 3")), 0);
             EXPECT_EQ(wartosc(QStringLiteral("SELECT CoIlePrzeglad FROM TUrzadzenia WHERE ID = 1")).toInt(), 12);
         }},
        {"liquidation",
         [&](InneStanowisko& inne) {
             modalnie = [&](QDialog& d) {
                 dziecko<rpr::db::DateEdit>(&d, "DateEditLikwidacja")->setDate(QDate(2026, 3, 2));
                 auto* opis = dziecko<QPlainTextEdit>(&d, "MemoPrzLikwidacji");
                 opis->setPlainText(QStringLiteral("Zalana"));
                 wpisane = [&d, opis] {
                     EXPECT_TRUE(d.isVisible());
                     EXPECT_EQ(opis->toPlainText(), QStringLiteral("Zalana"));
                 };
                 inne.zajmij();
                 static_cast<TFormLikwidacjaUrzadzenia&>(d).TakClick();
                 return d.result();
             };
             TFormLikwidacjaUrzadzenia okno;
             EXPECT_EQ(okno.Execute(1), QDate(2026, 3, 2));
         },
         [&] {
             EXPECT_EQ(wartosc(QStringLiteral("SELECT PrzLikwidacji || ';' || Status FROM TUrzadzenia WHERE ID = 1"))
                           .toString(),
                       QStringLiteral("Zalana;2"));
         }},
        {"checklist item, the list kit's Zapisz",
         [&](InneStanowisko& inne) {
             auto* okno = new TFormCechyUrzadzen;
             db::DataSet& c = *m().ADSCechyUrz;
             // Checklist record 1 is put in edit mode with a new name before the save; the check
             // expects it still in Edit state with that text.
             ASSERT_TRUE(c.locate(QStringLiteral("ID"), 1));
             c.edit();
             pole(&c, "Cecha").setAsString(QStringLiteral("Legalizacja wagi"));
             wpisane = [&c] {
                 EXPECT_EQ(c.state(), db::DataSetState::Edit);
                 EXPECT_EQ(c.fieldByName(QStringLiteral("Cecha")).asString(), QStringLiteral("Legalizacja wagi"));
             };
             inne.zajmij();
             okno->findChild<QAction*>(QStringLiteral("AcZapisz"))->trigger();
             // Created with new and no parent, so deleted by hand.
             delete okno;
         },
         [&] {
             EXPECT_EQ(wartosc(QStringLiteral("SELECT Cecha FROM CechyPrzeglUrzadz WHERE ID = 1")).toString(),
                       QStringLiteral("Legalizacja wagi"));
         }},
    };
    for (const auto& s : sciezki) {
        SCOPED_TRACE(s.opis);
        ZapisPrzyZajetejBazie(plik, s.zapisz, [&] {
            if (wpisane) wpisane();
        });
        s.zapisane();
        // Cleared after each path, so a later dialog cannot run a stale body or check widgets that
        // no longer exist.
        modalnie = nullptr;
        wpisane = nullptr;
    }
}

// --- The device order dialog

class ZlecenieUrzadzenOknoTest : public BazaZlecen {
protected:
    ZlecenieUrzadzenOknoTest() {
        UstawEdycje(Edycja::Zave());
        // With the counter at 4, these tests read 5 after a cancelled or refused new order and 6
        // after order 5 was saved and a later edit cancelled.
        utils.UstawNr(kNrZleceniaUrzadzenia, 4);
        // Firm 7 has no devices, and W-2 is added with status 2.
        inne().executeScript(QStringLiteral(
            "INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy) VALUES (7, 'PUSTA', 'Bez urządzeń');"
            "INSERT INTO TUrzadzenia (ID, ModelID, NrSeryjny, FirmaID, Status) VALUES "
            "(2, 1, 'W-2', 1, 2);"));
        m().ADSZlecKas->setParameter(QStringLiteral("Status"), 2);
        m().ADSZlecKas->setParameter(QStringLiteral("Status2"), 3);
        m().ADSZlecKas->setParameter(QStringLiteral("Rok"), 2026);
        // The device set is opened for status 1 only and filtered to serials containing W; the
        // first test checks that the dialog leaves it exactly so after closing.
        m().ADSUrzadzenia->setParameter(QStringLiteral("Status"), 1);
        m().ADSUrzadzenia->setParameter(QStringLiteral("Status2"), 1);
        m().OtworzBazy({m().ADSZlecKas, m().ADSUrzadzenia});
        m().ADSUrzadzenia->setFilter(QStringLiteral("NrSeryjny LIKE '%W%'"));
        m().ADSUrzadzenia->setFiltered(true);
        okno = new TFormZlecenieUrzadzen;
    }
    ~ZlecenieUrzadzenOknoTest() override { delete okno.data(); }
    TModul_bazy& m() { return *modul; }
    db::Field& z(const char* n) { return m().ADSZlecKas->fieldByName(QString::fromLatin1(n)); }
    TQVDBLookupCombo* combo(const char* n) { return dziecko<TQVDBLookupCombo>(okno.data(), n); }
    QPointer<TFormZlecenieUrzadzen> okno;
};

TEST_F(ZlecenieUrzadzenOknoTest, PodatnikIUrzadzenieSprzezone) {
    okno->Rozpocznij(0);
    TQVDBLookupCombo* urz = combo("JvDBLookupComboUrzadzeniaEdit");
    EXPECT_EQ(urz->DisplayEmpty(), QStringLiteral("Wybierz urządzenie"));
    EXPECT_EQ(m().ADSUrzadzenia->recordCount(), 2);  // active and liquidated, unfiltered
    // A device without a taxpayer brings its owner.
    z("KasaID").setAsInteger(2);
    okno->ZmianaUrzadzenia();
    EXPECT_EQ(z("PodatnikID").asInteger(), 1);
    EXPECT_EQ(urz->toolTip(), QStringLiteral("Brak uwag"));
    // Another taxpayer empties the device; one without devices disables the combo.
    z("PodatnikID").setAsInteger(7);
    okno->ZmianaPodatnika();
    EXPECT_TRUE(z("KasaID").isNull());
    EXPECT_EQ(urz->DisplayEmpty(), QStringLiteral("Brak urządzeń"));
    EXPECT_FALSE(urz->isEnabled());
    okno->Zakoncz(mrCancel);
    EXPECT_EQ(utils.CzytajNr(kNrZleceniaUrzadzenia), 5);
    // The devices as the list had them.
    EXPECT_TRUE(m().ADSUrzadzenia->filtered());
    EXPECT_EQ(m().ADSUrzadzenia->parameter(QStringLiteral("Status2")).toInt(), 1);
    EXPECT_EQ(m().ADSUrzadzenia->recordCount(), 1);
}

// The taxpayer's and the device place's addresses keep their house and flat numbers.
TEST_F(ZlecenieUrzadzenOknoTest, AdresyZNumeramiDomow) {
    ASSERT_TRUE(m().ADSZlecKas->locate(QStringLiteral("newID"), 1003));
    okno->Rozpocznij(1);
    EXPECT_EQ(dziecko<QLabel>(okno.data(), "DBTextFirmaUlicaNr")->text(),
              QStringLiteral("Piotrkowska 1/2"));
    EXPECT_EQ(dziecko<QLabel>(okno.data(), "DBTextUrzUlicaNr")->text(), QStringLiteral("Zgierska 10"));
    okno->Zakoncz(mrCancel);
}

TEST_F(ZlecenieUrzadzenOknoTest, ZapisNowegoIBlokadaSpecjalnych) {
    okno->Rozpocznij(2);
    // With device 1 chosen, done(mrOk) and Zakoncz(mrOk) save order 5 with status 2 and taxpayer
    // 1, read through the other connection.
    z("KasaID").setAsInteger(1);
    okno->ZmianaUrzadzenia();
    okno->done(mrOk);
    okno->Zakoncz(mrOk);
    EXPECT_EQ(inne()
                  .scalar(QStringLiteral("SELECT nr || ';' || Status || ';' || PodatnikID FROM "
                                         "zlec_kasy WHERE Status = 2 AND KasaID = 1 AND nr = 5"))
                  .toString(),
              QStringLiteral("5;2;1"));
    EXPECT_EQ(z("nr").asInteger(), 5);
    // Marked special from another connection, then requeried and located; activating the reopened
    // dialog must disable both combos and show "Blokada zmian".
    inne().execute(
        QStringLiteral("UPDATE zlec_kasy SET Specjalne = 1 WHERE nr = 5 AND Status = 2"));
    m().ADSZlecKas->requery();
    ASSERT_TRUE(m().ADSZlecKas->locate(QStringLiteral("nr"), 5));
    okno->Rozpocznij(1);
    okno->FormActivate();
    EXPECT_FALSE(combo("JvDBLookupComboPodatnikEdit")->isEnabled());
    EXPECT_FALSE(combo("JvDBLookupComboUrzadzeniaEdit")->isEnabled());
    ASSERT_FALSE(ui.pokazane.empty());
    EXPECT_EQ(ui.pokazane.back().tytul, QStringLiteral("Blokada zmian"));
    okno->Zakoncz(mrCancel);
    EXPECT_EQ(utils.CzytajNr(kNrZleceniaUrzadzenia), 6);
}

// A device added from the order is fixed to the order's taxpayer; a device of another taxpayer
// never becomes the order's, neither from the record nor at the save.
TEST_F(ZlecenieUrzadzenOknoTest, UrzadzenieZPodatnikiemZlecenia) {
    QVariantList widziane;
    int nowy = 8, wlasciciel = 1;  // what the record adds
    // Stands in for the device record: it inserts device nowy owned by wlasciciel, requeries the
    // device set and moves to the new device, keeping the arguments it was given.
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormUrzadzenie"), [&](QWidget*, const QVariantList& a) -> QVariant {
            widziane = a;
            inne().execute(QStringLiteral("INSERT INTO TUrzadzenia (ID, ModelID, NrSeryjny, "
                                          "FirmaID, Status) VALUES (%1, 1, 'N', %2, 1)")
                               .arg(nowy)
                               .arg(wlasciciel));
            m().ADSUrzadzenia->requery();
            m().ADSUrzadzenia->locate(QStringLiteral("ID"), nowy);
            return int(mrOk);
        });
    okno->Rozpocznij(0);
    z("PodatnikID").setAsInteger(1);
    okno->ZmianaPodatnika();
    okno->AcNoweUrzadzenieInsertExecute();
    // The record gets 0, false and the order's taxpayer 1, and the new device 8 becomes the
    // order's.
    EXPECT_EQ(widziane, (QVariantList{0, false, 1}));
    EXPECT_EQ(z("KasaID").asInteger(), 8);
    // Another taxpayer's device stays out of the order.
    nowy = 9;
    wlasciciel = 2;
    okno->AcNoweUrzadzenieInsertExecute();
    EXPECT_EQ(z("KasaID").asInteger(), 8);
    // Device 9 forced into the field is refused at the save with a message; no row is written and
    // the counter still reads 5.
    z("KasaID").setAsInteger(9);
    ui.wyczysc();
    okno->done(mrOk);
    ASSERT_FALSE(ui.pokazane.empty());
    EXPECT_EQ(ui.pokazane.back().tekst,
              U("Wybrane urządzenie należy do innej firmy niż firma zlecenia."));
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT COUNT(*) FROM zlec_kasy WHERE KasaID = 9")).toInt(),
              0);
    EXPECT_EQ(utils.CzytajNr(kNrZleceniaUrzadzenia), 5);  // no number taken
    // Without a taxpayer the record is free and the device brings its owner.
    z("KasaID").clear();
    z("PodatnikID").clear();
    okno->ZmianaPodatnika();
    nowy = 10;
    okno->AcNoweUrzadzenieInsertExecute();
    EXPECT_EQ(widziane, (QVariantList{0, false, QVariant()}));
    EXPECT_EQ(z("PodatnikID").asInteger(), 2);
    okno->Zakoncz(mrCancel);
    WindowRegistry::global().unregister(QStringLiteral("TFormUrzadzenie"));
}

// The keys: Ctrl+Enter only takes the focus to "Zapisz", F3 is the symptoms in the memo and the
// taxpayer list elsewhere, Ins and F2 in the device combo add and edit a device.
TEST_F(ZlecenieUrzadzenOknoTest, Klawisze) {
    QStringList uruchomione;
    okno->Rozpocznij(0);
    // Each action's own handlers are disconnected and replaced by a recorder, and the action is
    // enabled, so a key is checked for which action it reaches without opening any window.
    for (const char* n : {"AcNoweUrzadzenieInsert", "AcPoprawUrzadzenieEdit", "AcListaFirmEdit",
                          "AcObjawyEdit"}) {
        QAction* a = dziecko<QAction>(okno.data(), n);
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        QObject::connect(a, &QAction::triggered, [&uruchomione, n] {
            uruchomione << QString::fromLatin1(n);
        });
        a->setEnabled(true);
    }
    okno->show();
    QApplication::setActiveWindow(okno.data());
    const struct {
        const char* kontrolka;
        QKeyCombination klawisz;
        const char* akcja;  // nullptr: the focus goes to "Zapisz"
    } przypadki[] = {
        {"DBMemo1Edit", Qt::Key_F3, "AcObjawyEdit"},
        {"DBEditnr", Qt::Key_F3, "AcListaFirmEdit"},
        {"JvDBLookupComboUrzadzeniaEdit", Qt::Key_Insert, "AcNoweUrzadzenieInsert"},
        {"JvDBLookupComboUrzadzeniaEdit", Qt::Key_F2, "AcPoprawUrzadzenieEdit"},
        {"DBMemo1Edit", Qt::CTRL | Qt::Key_Return, nullptr},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kontrolka);
        uruchomione.clear();
        QWidget* w = dziecko<QWidget>(okno.data(), p.kontrolka);
        w->setEnabled(true);
        w->setFocus();
        // Sent to the widget that holds focus after setFocus, which need not be w itself.
        QTest::keyClick(QApplication::focusWidget(), p.klawisz.key(), p.klawisz.keyboardModifiers());
        if (p.akcja)
            EXPECT_EQ(uruchomione, QStringList{QString::fromLatin1(p.akcja)});
        else
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("ButtonZapiszEdit"));
    }
    EXPECT_TRUE(okno->isVisible());  // Ctrl+Enter did not save
    okno->hide();
    okno->Zakoncz(mrCancel);
}

// The dialog opens on its first input, not on the read-only number, which Tab passes by.
TEST_F(ZlecenieUrzadzenOknoTest, OtwieraSieNaPierwszymPoluDoWpisania) {
    ASSERT_TRUE(m().ADSZlecKas->locate(QStringLiteral("newID"), 1003));
    okno->Rozpocznij(1);
    okno->show();
    QApplication::setActiveWindow(okno.data());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("DBDateEditDataPrzZlec"));
    // Backtab from the first input must not land on the read-only number.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget()->objectName(), QStringLiteral("DBEditnr"));
    okno->hide();
    okno->Zakoncz(mrCancel);
}

// "Anuluj" (Esc) closes the dialog from its lookup boxes and its memo too.
TEST_F(ZlecenieUrzadzenOknoTest, EscZamykaZKazdejKontrolki) {
    for (const char* kontrolka : {"JvDBLookupComboPodatnikEdit", "JvDBLookupComboUrzadzeniaEdit",
                                  "JvDBLookupCombo1Edit", "DBMemo1Edit"}) {
        SCOPED_TRACE(kontrolka);
        ASSERT_TRUE(m().ADSZlecKas->locate(QStringLiteral("newID"), 1003));
        okno->Rozpocznij(1);
        okno->show();
        QApplication::setActiveWindow(okno.data());
        QWidget* w = dziecko<QWidget>(okno.data(), kontrolka);
        w->setEnabled(true);
        w->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(okno->isVisible());
        EXPECT_EQ(okno->result(), mrCancel);
        // The closed dialog is ended and replaced by a fresh one for the next control.
        okno->Zakoncz(mrCancel);
        delete okno.data();
        okno = new TFormZlecenieUrzadzen;
    }
}

// The lock of special services comes back on every activation: the device list rebuilt after
// the device record does not open the combos again.
TEST_F(ZlecenieUrzadzenOknoTest, BlokadaPrzyKazdejAktywacji) {
    inne().execute(QStringLiteral("UPDATE zlec_kasy SET Specjalne = 1 WHERE newID = 1003"));
    m().ADSZlecKas->requery();
    ASSERT_TRUE(m().ADSZlecKas->locate(QStringLiteral("newID"), 1003));
    okno->Rozpocznij(1);
    // Each pass re-enables the taxpayer combo and rebuilds the device list before sending an
    // activation change; both combos and the firm list action must be disabled again, with the
    // lock message shown each time.
    for (int aktywacja = 0; aktywacja < 2; ++aktywacja) {
        ui.wyczysc();
        combo("JvDBLookupComboPodatnikEdit")->setEnabled(true);
        okno->UstawListeUrzadzen();
        QEvent e(QEvent::ActivationChange);
        okno->show();
        QApplication::setActiveWindow(okno.data());
        QCoreApplication::sendEvent(okno.data(), &e);
        EXPECT_FALSE(combo("JvDBLookupComboPodatnikEdit")->isEnabled());
        EXPECT_FALSE(combo("JvDBLookupComboUrzadzeniaEdit")->isEnabled());
        EXPECT_FALSE(dziecko<QAction>(okno.data(), "AcListaFirmEdit")->isEnabled());
        ASSERT_FALSE(ui.pokazane.empty());
        EXPECT_EQ(ui.pokazane.back().tytul, QStringLiteral("Blokada zmian"));
        okno->hide();
    }
    okno->Zakoncz(mrCancel);
}

// The registry entry: `nowe` gives a new order or an edit; a given command wins, so an order
// started now can be asked for.
TEST_F(ZlecenieUrzadzenOknoTest, RejestrPrzyjmujeRodzajPolecenia) {
    ZarejestrujZlecenieUrzadzen();
    struct Widziane {
        int newID = -1;
        bool nowe = false, rozpoczete = false;
    } widziane;
    // Reads the record the dialog was opened on: a newID other than 1003 counts as new and a set
    // DataRozpZlec as started; it then cancels at once.
    const list::ModalRunner poprzedni = list::setModalRunner([&](QDialog&) {
        widziane.newID = z("newID").isNull() ? 0 : z("newID").asInteger();
        widziane.nowe = widziane.newID != 1003;
        widziane.rozpoczete = !z("DataRozpZlec").isNull();
        return int(mrCancel);
    });
    const struct {
        QVariantList argumenty;
        bool nowe, rozpoczete;
    } przypadki[] = {
        {{0, true}, true, false},
        {{0, true, false, 2}, true, true},
        {{0, false, false, 0}, true, false},
        {{1003, true, false, 1}, false, false},
        {{1003, false}, false, false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(QVariant(p.argumenty).toStringList().join(QLatin1Char(',')).toStdString());
        widziane = {};
        WindowRegistry::global().run(QStringLiteral("TFormZlecenieUrzadzen"), nullptr,
                                     p.argumenty);
        EXPECT_EQ(widziane.nowe, p.nowe);
        EXPECT_EQ(widziane.rozpoczete, p.rozpoczete);
    }
    // Restores the previous runner and removes the registration made by
    // ZarejestrujZlecenieUrzadzen.
    list::setModalRunner(poprzedni);
    WindowRegistry::global().unregister(QStringLiteral("TFormZlecenieUrzadzen"));
}

}  // namespace
}  // namespace rpr::test
