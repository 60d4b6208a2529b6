/*
 * Drives the manufacturer export window through its named child widgets and actions, checking what
 * it shows, what it queries and what it remembers. The fixture fixes the UI clock and builds a
 * fresh window for each test. c finds a child by object name, wybierz picks a manufacturer so that
 * the window reacts as it does to a choice, and pokaz runs the show-registers action. The page
 * queries live on dmBazy_KS, and the window opens or closes them as the tabs, dates and
 * manufacturer change, so tests read their active state and record counts after each step. Tests
 * that close the window give up ownership of it and flush deferred deletions before they build a
 * second window, which must come up with the stored settings.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

#include "BazaEksportu.h"
#include "core/moduly/Bazy_KS.h"
#include "exchange/hub/TransferDProd.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "shell/list/ListGrid.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/Klawisze.h"
#include "support/UstawieniaList.h"

using namespace rpr;

namespace {

class TransferDProdTest : public test::BazaEksportu {
protected:
    // The clock is fixed before the window is built, so the default period the window derives from
    // it is the same in every run.
    TransferDProdTest() {
        ui.teraz = QDateTime(QDate(2024, 5, 15), QTime(9, 0));
        okno = std::make_unique<TFormTransferDProd>();
    }
    template <class T>
    T* c(const char* nazwa) {
        // A missing child is reported with its name as a non-fatal failure, and the caller still
        // receives null.
        T* w = okno->findChild<T*>(QString::fromLatin1(nazwa));
        EXPECT_NE(w, nullptr) << nazwa;
        return w;
    }
    void wybierz(qint64 id) {
        c<TQVDBLookupCombo>("JvDBLookupComboKodProducenta")->setKeyValue(id);
        // Setting the key is followed by an explicit call of the window's change handler, which
        // updates ProducentID and the manufacturer panels the tests check.
        okno->JvDBLookupComboKodProducentaChange();
    }
    // The sales query stays closed until this action runs.
    void pokaz() { okno->akcja(QStringLiteral("AcPokazKasy2Exp"))->trigger(); }
    std::unique_ptr<TFormTransferDProd> okno;
};

TEST_F(TransferDProdTest, OkresIPaskiProducenta) {
    // With the fixed clock, the period is expected to cover the three whole months ending with the
    // month before it.
    EXPECT_EQ(c<rpr::db::DateEdit>("deDataOD")->date(), QDate(2024, 2, 1));
    EXPECT_EQ(c<rpr::db::DateEdit>("deDataDo")->date(), QDate(2024, 4, 30));
    EXPECT_NE(dmBazy_KS, nullptr);
    const struct {
        qint64 producent;
        bool novitus, elzab;
    } przypadki[] = {{1, false, true}, {2, true, false}};
    for (const auto& p : przypadki) {
        wybierz(p.producent);
        EXPECT_EQ(okno->ProducentID(), p.producent);
        EXPECT_EQ(c<QGroupBox>("tbNovitus")->isVisibleTo(okno.get()), p.novitus);
        auto* wstazka = c<QTabWidget>("AdvToolBarPager1");
        // The Novitus page is checked by its tab's visibility in the ribbon pager, found through
        // the page's index.
        EXPECT_EQ(wstazka->isTabVisible(wstazka->indexOf(c<QWidget>("pgNovitus"))), p.novitus);
        EXPECT_EQ(c<QGroupBox>("tbElzab")->isVisibleTo(okno.get()), p.elzab);
        EXPECT_FALSE(c<QGroupBox>("tbPosnet")->isVisibleTo(okno.get()));
        EXPECT_TRUE(c<QGroupBox>("tbEksport")->isVisibleTo(okno.get()));
    }
    // Nothing registered the manufacturer windows: their actions stay disabled.
    EXPECT_FALSE(okno->akcja(QStringLiteral("acElzabZlec"))->isEnabled());
    EXPECT_TRUE(okno->akcja(QStringLiteral("AcEksport"))->isEnabled());
}

TEST_F(TransferDProdTest, StronyPokazywaneNaZadanie) {
    wybierz(1);
    ASSERT_NE(dmBazy_KS, nullptr);
    // Choosing a manufacturer alone does not open the sales query.
    EXPECT_FALSE(dmBazy_KS->adsKasySprz->active());
    // The start date is moved before the registers are shown, so the query runs over the narrower
    // period and is expected to give two rows.
    okno->findChild<rpr::db::DateEdit*>(QStringLiteral("deDataOD"))->setDate(QDate(2024, 2, 20));
    pokaz();
    EXPECT_EQ(dmBazy_KS->adsKasySprz->recordCount(), 2);
    // The boxes take effect at the next re-query.
    for (const char* b : {"chkSprzedazKasy", "chkFiskalizacja", "chkInstalacja"})
        c<QCheckBox>(b)->setChecked(false);
    // Unticking the three boxes changes nothing yet: the count stays at two.
    EXPECT_EQ(dmBazy_KS->adsKasySprz->recordCount(), 2);
    // Moving the start date on by one day re-runs the query with the boxes now unticked, and no
    // row is left.
    okno->findChild<rpr::db::DateEdit*>(QStringLiteral("deDataOD"))->setDate(QDate(2024, 2, 21));
    EXPECT_TRUE(dmBazy_KS->adsKasySprz->isEmpty());
    // A manufacturer change empties the page until "Pokaż kasy".
    wybierz(2);
    // Choosing another manufacturer unchecks the show action and closes the query instead of
    // re-running it.
    EXPECT_FALSE(okno->akcja(QStringLiteral("AcPokazKasy2Exp"))->isChecked());
    EXPECT_FALSE(dmBazy_KS->adsKasySprz->active());
}

TEST_F(TransferDProdTest, KoloryZlecenIPrzegladow) {
    wybierz(1);
    pokaz();
    // Each tab switch closes the query of the page being left and opens the one of the page shown.
    c<QTabWidget>("pgKasyDEksp")->setCurrentIndex(1);
    EXPECT_FALSE(dmBazy_KS->adsKasySprz->active());
    ASSERT_EQ(dmBazy_KS->adsZlecEksport->recordCount(), 2);
    auto* grid = c<list::ListGrid>("JvDBGrid1");
    // The card-number column is expected at position 7, and the assertion stops the test if the
    // grid's layout moves it.
    const int kolLeg = 7;
    ASSERT_EQ(grid->fieldAt(kolLeg), QStringLiteral("NrLegitymacji"));
    for (int w = 0; w < 2; ++w) {
        db::DataSet& z = *dmBazy_KS->adsZlecEksport;
        // Each row is judged by its own data: a null card number gets red text on a pale yellow
        // background, and any other value gets the grid's default colours, seen as an invalid
        // QColor.
        const bool bez =
            z.rowValue(w, z.fieldByName(QStringLiteral("NrLegitymacji")).index()).isNull();
        list::CellColours k;
        grid->cellColours(w, QStringLiteral("NrLegitymacji"), k);
        EXPECT_EQ(k.background, bez ? QColor(0xFF, 0xE9, 0xA4) : QColor()) << w;
        EXPECT_EQ(k.text, bez ? QColor(Qt::red) : QColor()) << w;
    }
    c<QTabWidget>("pgKasyDEksp")->setCurrentIndex(2);
    EXPECT_FALSE(dmBazy_KS->adsZlecEksport->active());
    auto* przeglady = c<list::ListGrid>("JvDBGrid2");
    ASSERT_EQ(dmBazy_KS->adsPrzeglEksport->recordCount(), 3);
    int czerwone = 0;
    for (int w = 0; w < 3; ++w) {
        list::CellColours k;
        przeglady->cellColours(w, QStringLiteral("NrUnikatowy"), k);
        if (k.text == QColor(Qt::red)) {
            ++czerwone;
            // Every row with red text must also carry the light grey background.
            EXPECT_EQ(k.background, QColor(0xF2, 0xF2, 0xF2));
        }
    }
    EXPECT_EQ(czerwone, 2);  // kind 1, and a technician without this manufacturer's card
}

TEST_F(TransferDProdTest, ZdarzeniaZapamietane) {
    // These settings differ from the defaults; chkInstalacja is left alone and must stay ticked in
    // the second window.
    c<QCheckBox>("chkFiskalizacja")->setChecked(false);
    c<QCheckBox>("chkDataInstal")->setChecked(false);
    c<QCheckBox>("chkDodNrUnikat")->setChecked(true);
    c<QRadioButton>("rbDatFiskal")->setChecked(true);
    okno->close();
    okno.release();  // closing deletes it
    // Delivers the pending deferred deletion, so the first window is destroyed before the second
    // one is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TFormTransferDProd drugie;
    EXPECT_FALSE(drugie.findChild<QCheckBox*>(QStringLiteral("chkFiskalizacja"))->isChecked());
    EXPECT_TRUE(drugie.findChild<QCheckBox*>(QStringLiteral("chkInstalacja"))->isChecked());
    // The Novitus boxes are kept too; the stand-in date is not.
    EXPECT_FALSE(drugie.findChild<QCheckBox*>(QStringLiteral("chkDataInstal"))->isChecked());
    EXPECT_TRUE(drugie.findChild<QCheckBox*>(QStringLiteral("chkDataSprzed"))->isChecked());
    EXPECT_TRUE(drugie.findChild<QCheckBox*>(QStringLiteral("chkDodNrUnikat"))->isChecked());
    // The date choice comes back as the sales date even though the fiscal date was picked.
    EXPECT_TRUE(drugie.findChild<QRadioButton*>(QStringLiteral("rbDataSprzed"))->isChecked());
}

// Esc closes the window as its close button does: the settings are stored and the window goes.
TEST_F(TransferDProdTest, EscZapamietujeUstawienia) {
    // The window must be shown and active for the synthesized key press to reach its focused
    // child.
    okno->show();
    QApplication::setActiveWindow(okno.get());
    c<QCheckBox>("chkSprzedazKasy")->setChecked(false);
    c<QCheckBox>("chkDodNrUnikat")->setChecked(true);
    // Focus goes to a check box, so Escape is pressed inside a child control and not on the window
    // itself.
    c<QCheckBox>("chkInstalacja")->setFocus();
    test::nacisnij(Qt::Key_Escape);
    EXPECT_FALSE(okno->isVisible());
    okno.release();  // closing deletes it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Destruction also clears the global window pointer.
    EXPECT_EQ(FormTransferDProd, nullptr);
    TFormTransferDProd drugie;
    EXPECT_FALSE(drugie.findChild<QCheckBox*>(QStringLiteral("chkSprzedazKasy"))->isChecked());
    EXPECT_TRUE(drugie.findChild<QCheckBox*>(QStringLiteral("chkDodNrUnikat"))->isChecked());
}

// With a Novitus manufacturer the window opens 965 wide, everything inside it, and the register
// grid takes the height under the ribbon.
TEST_F(TransferDProdTest, NovitusMiesciSieW965) {
    // Manufacturer 2 brings up the Novitus panel, so the widest set of panels is on screen when
    // the size is checked.
    wybierz(2);
    ASSERT_TRUE(c<QGroupBox>("tbNovitus")->isVisibleTo(okno.get()));
    okno->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(okno->width(), 965);
    for (QWidget* w : okno->findChildren<QWidget*>()) {
        // Separate windows, hidden widgets and zero-sized widgets are skipped; every other child's
        // rectangle, mapped to window coordinates, must lie wholly inside the window, and a
        // failure names the widget, its class and its geometry.
        if (w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
        const QRect r(w->mapTo(okno.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(okno->rect().contains(r))
            << w->objectName().toStdString() << " " << w->metaObject()->className() << " at " << r.x()
            << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    auto* siatka = c<QTableView>("JvDBGrid3");
    // Row height comes from the header's default section size, floored at 1 so the division is
    // never by zero; a 300-pixel viewport with 24-pixel rows, for example, holds 12 rows and
    // passes.
    const int wiersz = std::max(1, siatka->verticalHeader()->defaultSectionSize());
    EXPECT_GE(siatka->viewport()->height() / wiersz, 10);
    EXPECT_GT(siatka->height(), c<QTabWidget>("AdvToolBarPager1")->height());
}

// A taxpayer whose stored name is longer than the address (6,037 characters, written by another
// tool): "Pokaż kasy" shows the address cut to its column, without a box, and the window does not
// grow for it.
TEST_F(TransferDProdTest, DlugaNazwaFirmyUcietaBezKomunikatu) {
    const QString nazwa(6037, QLatin1Char('N'));
    // Every TFirmy row gets the long name through a direct UPDATE.
    con().execute(QStringLiteral("UPDATE TFirmy SET NazwaFirmy = :n"), db::Params{{QStringLiteral("n"), nazwa}});
    wybierz(1);
    okno->show();
    QCoreApplication::processEvents();
    // The width is taken after the first layout pass, so only a change caused by showing the
    // registers is caught.
    const int szerokosc = okno->width();
    pokaz();
    ASSERT_FALSE(dmBazy_KS->adsKasySprz->isEmpty());
    // Grabbing renders the window, so anything that reacts at paint time has run before the
    // checks.
    okno->grab();
    QCoreApplication::processEvents();
    // No window may have been raised; on failure the texts of any that were raised are printed.
    EXPECT_TRUE(ui.okna().empty()) << ui.teksty().join(QLatin1Char('\n')).toStdString();
    // The address label must hold exactly the first 255 characters of the name.
    EXPECT_EQ(c<QLabel>("FirmaAdres")->text(), nazwa.left(255));
    EXPECT_EQ(okno->width(), szerokosc);
}

TEST_F(TransferDProdTest, WpisWRejestrze) {
    // Registration must record the window by its class name as a modal one.
    ZarejestrujEksport();
    EXPECT_TRUE(WindowRegistry::global().hasModal(QStringLiteral("TFormTransferDProd")));
    // The registry is global, so the entry is removed before the next test.
    WindowRegistry::global().unregister(QStringLiteral("TFormTransferDProd"));
}

// The manufacturer box narrows the manufacturers while typing as the preferences say; Enter takes
// the highlighted one and moves to the next control without reaching the window.
TEST_F(TransferDProdTest, ProducentWybranyPisaniemIEnter) {
    const struct {
        const char* opis;
        UstawienieWyszukiwania ustawienie;
        const char* tekst;
        std::vector<qint64> widoczni;
        qint64 wybrany;
    } przypadki[] = {
        {"kod", {true, 0}, "z/a", {1}, 1},
        {"nazwa, wielkość liter", {true, 0}, "nN", {2}, 2},
        {"szukanie", {false, 0}, "in", {1, 2}, 2},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // The scoped preference object sets the manufacturer list's search mode for this case, and
        // the window is then rebuilt so that its combo is created under that mode.
        test::UstawieniaList ustawienia({{ListaWyszukiwania::Producenci, p.ustawienie}});
        okno.reset();
        okno = std::make_unique<TFormTransferDProd>();
        auto* combo = c<TQVDBLookupCombo>("JvDBLookupComboKodProducenta");
        // The combo must follow the filtering flag of the preference.
        EXPECT_EQ(combo->UseFilter(), p.ustawienie.filtrowanie);
        okno->show();
        QApplication::setActiveWindow(okno.get());
        combo->setFocus();
        test::napisz(QString::fromUtf8(p.tekst));
        ASSERT_TRUE(combo->ListVisible());
        db::TqvADODataSet& prod = *modul->ADSProducent;
        // The ids of the rows the manufacturer data set holds while the list is open are the
        // visible entries; in the search case both rows stay and 2 is the highlighted one.
        std::vector<qint64> widoczni;
        for (int i = 0; i < prod.recordCount(); ++i)
            widoczni.push_back(prod.rowValue(i, prod.fieldByName(QStringLiteral("Id")).index())
                                   .toLongLong());
        EXPECT_EQ(widoczni, p.widoczni);
        // Enter must close the list, move focus on, store the highlighted id in both the combo and
        // the window, drop the data set's filter and leave the window open with no message raised.
        test::nacisnij(Qt::Key_Return);
        EXPECT_FALSE(combo->ListVisible());
        EXPECT_FALSE(combo->hasFocus());
        EXPECT_EQ(combo->Value().toLongLong(), p.wybrany);
        EXPECT_EQ(okno->ProducentID(), p.wybrany);
        EXPECT_FALSE(prod.filtered());
        EXPECT_TRUE(okno->isVisible());
        EXPECT_TRUE(ui.teksty().isEmpty());
    }
}

// A box left empty shows the manufacturer being exported again.
TEST_F(TransferDProdTest, PustyProducentWracaPoWyjsciu) {
    const struct {
        const char* opis;
        int klawisz;
        const char* tekst;
    } przypadki[] = {{"skasowany", Qt::Key_Delete, ""}, {"nic nie pasuje", Qt::Key_Return, "qq"}};
    okno->show();
    QApplication::setActiveWindow(okno.get());
    auto* combo = c<TQVDBLookupCombo>("JvDBLookupComboKodProducenta");
    // Manufacturer 2 is chosen first, and both attempts below must leave it in place.
    wybierz(2);
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        combo->setFocus();
        test::napisz(QString::fromLatin1(p.tekst));
        // One case clears the text with Delete; the other types letters that match nothing and
        // presses Enter.
        test::nacisnij(p.klawisz);
        // If the key left focus in the combo, its value must be empty, and focus is moved to the
        // start date so the combo is left.
        if (combo->hasFocus()) {
            EXPECT_EQ(combo->Value(), QString());
            c<db::DateEdit>("deDataOD")->setFocus();
        }
        // After the combo is left it must show the exported manufacturer again: a non-zero id
        // equal to the window's, and the code of the current manufacturer row.
        ASSERT_NE(okno->ProducentID(), 0);
        EXPECT_EQ(combo->Value().toLongLong(), okno->ProducentID());
        EXPECT_EQ(combo->Text(), modul->ADSProducent->fieldByName(QStringLiteral("KodProducenta"))
                                     .asString());
    }
    EXPECT_EQ(okno->ProducentID(), 2);
}

// The manufacturer box drops down 400 wide with the titles over the code and the name, so the
// name is not cut off at the box's width.
TEST_F(TransferDProdTest, ProducentRozwijaSieZNazwa) {
    okno->show();
    QApplication::setActiveWindow(okno.get());
    auto* combo = c<TQVDBLookupCombo>("JvDBLookupComboKodProducenta");
    combo->setFocus();
    ASSERT_TRUE(combo->hasFocus());
    // Alt+Down opens the drop-down from the keyboard.
    test::kliknij(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->ListVisible());
    TQVPopupDataList* lista = combo->DataList();
    EXPECT_EQ(lista->width(), 400);
    // The layout computed for the list's full width must give two columns, the second at least
    // half of 400 pixels.
    const auto kolumny = lista->ColumnLayout(lista->width(), true);
    ASSERT_EQ(kolumny.size(), 2u);
    EXPECT_GE(kolumny[1].szerokosc, 200);
    // The first row carries two texts, one for each column.
    EXPECT_EQ(lista->FirstRowTexts().size(), 2);
    // Escape closes the drop-down.
    test::kliknij(Qt::Key_Escape);
    EXPECT_FALSE(combo->ListVisible());
}

}  // namespace
