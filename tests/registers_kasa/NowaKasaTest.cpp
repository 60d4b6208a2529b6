// The new-register wizard on the module's test database.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "OknaKasy.h"
#include "core/Uprawnienia.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/SerwisanciKasy.h"
#include "core/moduly/TdmKasaData.h"
#include "registers/NowaKasa.h"
#include "shell/FormaBazowa.h"
#include "shell/db/Kontrolki.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/Klawisze.h"
#include "support/StandInPreferences.h"
#include "support/UstawieniaList.h"

namespace rpr::test {
namespace {

// Fixture for the new-register wizard TfrmNowaKasa. Each test builds its window through otworz and
// edits the wizard's own record, dmKasaData->fqKasy, through pole. The window is held by a
// QPointer, which becomes null once the window is deleted, so a test may delete it itself.
class NowaKasa : public OknaKasy {
protected:
    void SetUp() override {
        OknaKasy::SetUp();
        // Model 1 gets the prefix 'BCA', which the unique-number editor writes on entry. Company 1
        // gets an owner name, which the installation page copies into kWlascicielKasy. Both
        // statements go through executeScript as one script.
        con().executeScript(QStringLiteral("UPDATE kasy_typ SET Prefix = 'BCA' WHERE ID = 1;"
                                           "UPDATE TFirmy SET fWlasciciel = 'Jan Żak' WHERE Id = 1;"));
    }
    void TearDown() override {
        // If the test already deleted the window, the QPointer is null here and deleting it does
        // nothing.
        delete okno.data();
        OknaKasy::TearDown();
    }
    void otworz() {
        // Each call makes a fresh window. Tests that open several windows in a loop delete the
        // previous one first.
        okno = new TfrmNowaKasa;
        okno->show();
    }
    // Counts every register row. While nothing has been saved the tests expect 3; after the wizard
    // inserts, they expect 4.
    int ileKas() { return con().scalar(QStringLiteral("SELECT count(*) FROM kasy")).toInt(); }
    // Reads fields of the record the wizard edits. Field names here carry the 'k' prefix, unlike
    // the ADSKasy fields used by the register window tests.
    db::Field& pole(const char* n) {
        return dmKasaData->fqKasy->fieldByName(QString::fromLatin1(n));
    }
    // Sets the four values page 0 checks before PrzejdzDo(1) may succeed. The default number is
    // free; the duplicate test passes "ABA11111111", which another register already holds.
    void wypelnijPodstawowe(const char* nr = "NOWY0000001") {
        pole("kProducentID").setAsInteger(1);
        pole("kRodzajKasyID").setAsInteger(1);
        pole("kNrUnikatowy").setAsString(QString::fromLatin1(nr));
        pole("kNrSeryjny").setAsString(QStringLiteral("S-N"));
    }
    // Finds the basic-data frame's unique-number editor by its object name.
    QLineEdit* nrUnikatowy() {
        return okno->findChild<QLineEdit*>(QStringLiteral("edNrUnikatowyEdit"));
    }

    QPointer<TfrmNowaKasa> okno;
};

// The frames' lookup boxes narrow their lists while typing as the preferences say; Enter takes the
// highlighted row and moves to the next control.
TEST_F(NowaKasa, PolaWyboruZawezajaListePodczasPisania) {
    // Each case gives: a combo, its page, the search list and its preference (filtrowanie must
    // match the combo's UseFilter), the typed text, and the record field the combo writes. It also
    // gives the keys expected in the shown list, in order, and the key Enter must store. With
    // filtering off ("al"), both models stay listed and Enter still stores key 2.
    const struct {
        const char* combo;
        int strona;
        ListaWyszukiwania lista;
        UstawienieWyszukiwania ustawienie;
        const char* tekst;
        const char* pole;
        std::vector<qint64> widoczne;
        qint64 wybrany;
    } przypadki[] = {
        {"cbModelKasyEdit", 0, ListaWyszukiwania::ModeleKas, {true, 0}, "LF", "kRodzajKasyID", {2}, 2},
        {"cbModelKasyEdit", 0, ListaWyszukiwania::ModeleKas, {false, 0}, "al", "kRodzajKasyID",
         {1, 2}, 2},
        {"cbPodatnikEdit", 1, ListaWyszukiwania::Podatnicy, {true, 0}, "żak", "kPodatnikID", {1}, 1},
        {"cbPodatnikEdit", 1, ListaWyszukiwania::Podatnicy, {true, 0}, "HAN", "kPodatnikID", {2}, 2},
        {"cbMInstEdit", 1, ListaWyszukiwania::MiejscaInstalacji, {true, 0}, "gaz", "kMInstalacjiID",
         {2}, 2},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.combo) + " " + p.tekst);
        // The preference object is built before otworz, so the new window's combos read it. It
        // lives only for this iteration.
        UstawieniaList ustawienia({{p.lista, p.ustawienie}});
        otworz();
        // napisz and nacisnij go to the focus widget, which only exists in the active window.
        QApplication::setActiveWindow(okno);
        wypelnijPodstawowe();
        // Taxpayer 1 is set so the place combo on page 1 has that taxpayer's places to list.
        pole("kPodatnikID").setAsInteger(1);
        // Steps forward page by page up to the combo's page. A refused step ends the case at once.
        for (int s = 1; s <= p.strona; ++s) ASSERT_TRUE(okno->PrzejdzDo(s));
        auto* combo = okno->findChild<TQVDBLookupCombo*>(QString::fromLatin1(p.combo));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->UseFilter(), p.ustawienie.filtrowanie);
        combo->setFocus();
        napisz(QString::fromUtf8(p.tekst));
        ASSERT_TRUE(combo->ListVisible());
        // ListDataSet is the dataset behind the drop-down. Its row order is the order the list
        // shows, so the keys are compared in order.
        db::DataSet& lista = *combo->ListDataSet();
        std::vector<qint64> widoczne;
        for (int i = 0; i < lista.recordCount(); ++i)
            widoczne.push_back(lista.rowValue(i, combo->KeyField()->index()).toLongLong());
        EXPECT_EQ(widoczne, p.widoczne);
        // Enter must store the highlighted key, close the list, move focus on to the next control,
        // and drop the list's filter. Dropping the filter means the next opening shows every row
        // again.
        nacisnij(Qt::Key_Return);
        EXPECT_EQ(pole(p.pole).asLargeInt(), p.wybrany);
        EXPECT_FALSE(combo->ListVisible());
        EXPECT_FALSE(combo->hasFocus());
        EXPECT_FALSE(lista.filtered());
        EXPECT_TRUE(okno->isVisible());
        // Deleting here gives the next case a fresh window built under its own preference.
        delete okno.data();
    }
}

TEST_F(NowaKasa, StronaPierwszaTrzymanaPrzezBrakiIDuplikat) {
    // Each case refills all four required values, then clears one. So exactly one balloon, naming
    // that missing item, is expected.
    const struct {
        const char* czysc;
        const char* tekst;
    } przypadki[] = {{"kRodzajKasyID", "Brak modelu kasy"},
                     {"kNrUnikatowy", "Brak numeru unikatowego"},
                     {"kNrSeryjny", "Brak numeru seryjnego"}};
    otworz();
    for (const auto& p : przypadki) {
        // Resets the recorded UI output so dymki holds only this attempt's balloon.
        ui.wyczysc();
        wypelnijPodstawowe();
        pole(p.czysc).clear();
        EXPECT_FALSE(okno->PrzejdzDo(1)) << p.tekst;
        ASSERT_EQ(dymki().size(), 1u);
        EXPECT_EQ(dymki()[0].tekst, QString::fromUtf8(p.tekst));
        EXPECT_EQ(okno->StronaBiezaca(), 0);
    }
    // A duplicate keeps the page until the number changes.
    wypelnijPodstawowe("ABA11111111");
    // Both the editor and the field get a number another register already has. The exit handler
    // then runs as if focus had left the editor, and the next step is refused.
    nrUnikatowy()->setText(QStringLiteral("ABA11111111"));
    auto* podst = okno->findChild<TframKasaDanePodst*>();
    podst->edNrUnikatowyEditExit();
    EXPECT_FALSE(okno->PrzejdzDo(1));
    // With a free number in the editor and the field, the exit handler runs again and the step
    // goes through.
    nrUnikatowy()->setText(QStringLiteral("NOWY0000001"));
    pole("kNrUnikatowy").setAsString(QStringLiteral("NOWY0000001"));
    podst->edNrUnikatowyEditExit();
    EXPECT_TRUE(okno->PrzejdzDo(1));
    EXPECT_EQ(ileKas(), 3);  // not saved before the step past page 2
}

TEST_F(NowaKasa, KasaZapisanaZaStronaDodatkowa) {
    int nowaKasa = 0;
    istniejeLista(QStringLiteral("TFrmListaKasTC"));
    // The handler keeps the first argument; the wizard must pass it the new register's id.
    WindowRegistry::global().registerOperation(
        QStringLiteral("TFrmListaKasTC"), QStringLiteral("iNowaKasaID"),
        [&](QWidget*, const QVariantList& a) {
            nowaKasa = a.value(0).toInt();
            return QVariant();
        });
    otworz();
    wypelnijPodstawowe();
    ASSERT_TRUE(okno->PrzejdzDo(1));
    // Reaching page 2 still writes nothing. Only the step from page 2 to page 3 inserts, taking
    // the count from 3 to 4.
    ASSERT_TRUE(okno->PrzejdzDo(2));
    EXPECT_EQ(ileKas(), 3);
    ASSERT_TRUE(okno->PrzejdzDo(3));
    EXPECT_EQ(ileKas(), 4);
    EXPECT_GT(okno->iKasaID, 3);
    EXPECT_EQ(nowaKasa, okno->iKasaID);
    EXPECT_EQ(okno->iProdID, 1);
    // back() is used because earlier balloons may exist; the last one must be the save
    // confirmation.
    EXPECT_EQ(dymki().back().tekst, QStringLiteral("Dane kasy zostały zapisane"));
    // Cancelling later keeps the register and drops the later changes.
    ASSERT_TRUE(okno->PrzejdzDo(4));
    pole("kNrSeryjny").setAsString(QStringLiteral("ZMIANA"));
    // The serial was changed on page 4 after the save, then the wizard was cancelled. The stored
    // row must still read "S-N/0": the register stays, and the later change never reached the
    // table.
    okno->acAnulujExecute();
    EXPECT_EQ(con().scalar(QStringLiteral("SELECT NrSeryjny || '/' || kWersja FROM kasy WHERE "
                                          "Id = %1")
                               .arg(okno->iKasaID))
                  .toString(),
              QStringLiteral("S-N/0"));
}

// Each page gives its editor the focus, so what is typed next lands there; the sale date and the
// installation date take a typed date in any of the usual forms.
TEST_F(NowaKasa, EachPageFocusesItsEditorAndDatesAreTyped) {
    istniejeLista(QStringLiteral("TFrmListaKasTC"));
    otworz();
    QApplication::setActiveWindow(okno);
    wypelnijPodstawowe();
    const struct {
        int strona;
        const char* fokus;
    } strony[] = {{1, "cbPodatnikEdit"}, {2, "edNrEwidencyjnyEdit"}, {4, "deEditDataInstalacji"}};
    for (const auto& s : strony) {
        // Starts from the current page, so each entry only steps forward from where the previous
        // one stopped.
        for (int p = okno->StronaBiezaca() + 1; p <= s.strona; ++p) ASSERT_TRUE(okno->PrzejdzDo(p));
        QWidget* f = okno->focusWidget();
        EXPECT_EQ(f ? f->objectName() : QString(), QString::fromLatin1(s.fokus)) << s.strona;
    }
    auto* data = okno->findChild<QLineEdit*>(QStringLiteral("deEditDataInstalacji"));
    // Selects the existing text so the typed date replaces it.
    data->selectAll();
    // The date is typed in ISO form. After Tab it is shown as day.month.year, and kDataInstal
    // holds the same day.
    QTest::keyClicks(data, QStringLiteral("2025-12-01"));
    QTest::keyClick(data, Qt::Key_Tab);
    EXPECT_EQ(data->text(), QStringLiteral("01.12.2025"));
    EXPECT_EQ(pole("kDataInstal").asDate(), QDate(2025, 12, 1));
}

// The buttons run the wizard's named actions; each page shows its caption.
TEST_F(NowaKasa, NazwaneAkcjeITytulyStron) {
    otworz();
    auto* tytul = okno->findChild<QLabel*>(QStringLiteral("lbStrona"));
    ASSERT_TRUE(tytul);
    EXPECT_EQ(tytul->text(), QStringLiteral("Dane podstawowe"));
    // On page 0, going back is disabled both in the action and in its button.
    EXPECT_FALSE(okno->akcja("acWstecz")->isEnabled());
    EXPECT_FALSE(okno->findChild<QPushButton*>(QStringLiteral("btWstecz"))->isEnabled());
    // The third button's action follows the page. It is acAnuluj on page 0, AcZamknij on page 3
    // (reached after the insert), and acZapisz on page 5.
    EXPECT_EQ(okno->akcjaTrzeciegoPrzycisku(), okno->akcja("acAnuluj"));
    wypelnijPodstawowe();
    // Clicking the button itself, not the action, must move to page 1.
    okno->findChild<QPushButton*>(QStringLiteral("btDalej"))->click();
    EXPECT_EQ(okno->StronaBiezaca(), 1);
    EXPECT_EQ(tytul->text(), QStringLiteral("Właściciel i miejsce instalacji"));
    EXPECT_TRUE(okno->akcja("acWstecz")->isEnabled());
    okno->akcja("acDalej")->trigger();
    EXPECT_EQ(tytul->text(), QStringLiteral("Dane dodatkowe"));
    okno->akcja("acDalej")->trigger();
    EXPECT_EQ(tytul->text(), QStringLiteral("Reparanci"));
    EXPECT_EQ(okno->akcjaTrzeciegoPrzycisku(), okno->akcja("AcZamknij"));
    // Jumps from page 3 straight to page 5.
    ASSERT_TRUE(okno->PrzejdzDo(5));
    EXPECT_EQ(tytul->text(), QStringLiteral("Ustawienia przeglądów"));
    EXPECT_EQ(okno->akcjaTrzeciegoPrzycisku(), okno->akcja("acZapisz"));
    // Forward is disabled on the last page.
    EXPECT_FALSE(okno->akcja("acDalej")->isEnabled());
}

// Without the insert right the wizard saves no register, neither past "Dane dodatkowe" nor at
// the end.
TEST_F(NowaKasa, BezPrawaDodawaniaNicNieZapisuje) {
    // A main window is set for this test only. It is unset at the end, and the rights are reset,
    // so no later test inherits either.
    QWidget glowne;
    UstawGlowneOkno(&glowne);
    // Only the second of the seven rights is off. With it off, acZapisz starts disabled and the
    // inserting step from page 2 to page 3 is refused.
    PrawaUzytkownika = {true, false, true, true, true, true, true};
    otworz();
    EXPECT_FALSE(okno->akcja("acZapisz")->isEnabled());
    wypelnijPodstawowe();
    ASSERT_TRUE(okno->PrzejdzDo(1));
    ASSERT_TRUE(okno->PrzejdzDo(2));
    EXPECT_FALSE(okno->PrzejdzDo(3));
    EXPECT_EQ(ileKas(), 3);
    delete okno.data();
    UstawGlowneOkno(nullptr);
    PrawaUzytkownika = {};
}

// With every right the technicians grid still only shows its rows: Down on its last row adds
// none, and Tab leaves it for "Dopisz reparanta".
TEST_F(NowaKasa, TechniciansGridOnlyShowsItsRowsWhateverTheRights) {
    QWidget glowne;
    UstawGlowneOkno(&glowne);
    // Every right is on, yet the grid must still be read-only.
    PrawaUzytkownika = {true, true, true, true, true, true, true};
    otworz();
    QApplication::setActiveWindow(okno);
    wypelnijPodstawowe();
    for (int p = 1; p <= 3; ++p) ASSERT_TRUE(okno->PrzejdzDo(p));
    auto* siatka = okno->findChild<db::DBGrid*>(QStringLiteral("DBGridReparanci"));
    ASSERT_TRUE(siatka);
    EXPECT_TRUE(siatka->readOnly());
    // The grid's rows come from fqReparanci. At least one row is needed for last() and Down to
    // mean anything.
    db::DataSet& reparanci = *dmKasaData->Serwisanci->fqReparanci;
    ASSERT_FALSE(reparanci.isEmpty());
    const int wierszy = reparanci.recordCount();
    siatka->setFocus(Qt::TabFocusReason);
    reparanci.last();
    // Down on the last row must leave the dataset in Browse with the same row count, so no new row
    // was started.
    QTest::keyClick(siatka, Qt::Key_Down);
    EXPECT_EQ(reparanci.state(), db::DataSetState::Browse);
    EXPECT_EQ(reparanci.recordCount(), wierszy);
    // Tab leaves the grid and lands on the add-technician button.
    QTest::keyClick(siatka, Qt::Key_Tab);
    QWidget* f = QApplication::focusWidget();
    EXPECT_EQ(f ? f->objectName() : QString(), QStringLiteral("BtnDopiszReparanta"));
    delete okno.data();
    UstawGlowneOkno(nullptr);
    PrawaUzytkownika = {};
}

TEST_F(NowaKasa, AnulowanieNaStroniePodatnikaNieZostawiaNiczego) {
    otworz();
    wypelnijPodstawowe();
    ASSERT_TRUE(okno->PrzejdzDo(1));
    // Cancelling on page 1, before the inserting step, leaves the count at three.
    okno->acAnulujExecute();
    EXPECT_EQ(ileKas(), 3);
}

TEST_F(NowaKasa, PodatnikIMiejsce) {
    otworz();
    wypelnijPodstawowe();
    ASSERT_TRUE(okno->PrzejdzDo(1));
    auto* ramka = okno->findChild<TframDanePodanika*>();
    // Taxpayer 1 has place 1. Switching to taxpayer 2 and running the change handler must clear
    // the place chosen under the previous taxpayer.
    pole("kPodatnikID").setAsInteger(1);
    pole("kMInstalacjiID").setAsInteger(1);
    pole("kPodatnikID").setAsInteger(2);
    ramka->cbPodatnikEditChange();
    EXPECT_TRUE(pole("kMInstalacjiID").isNull());
}

// The page shown before a taxpayer is chosen has no taxpayer's data and no place actions; a
// taxpayer then picked by typing and Enter shows its NIP and offers its places.
TEST_F(NowaKasa, TaxpayerPickedOnThePageOffersItsPlaces) {
    UstawieniaList ustawienia({{ListaWyszukiwania::Podatnicy, {true, 0}}});
    // Company 2 is made current in ADSFirmyAll, but no company list window is registered. Unlike
    // PodatnikZListyPodatnikow, page 1 therefore starts with no taxpayer.
    modul->OtworzBazy({modul->ADSFirmyAll});
    ASSERT_TRUE(modul->ADSFirmyAll->locate(QStringLiteral("Id"), 2));  // another taxpayer current
    otworz();
    QApplication::setActiveWindow(okno);
    wypelnijPodstawowe();
    ASSERT_TRUE(okno->PrzejdzDo(1));
    auto* nip = okno->findChild<QLabel*>(QStringLiteral("txtNip"));
    auto* adres = okno->findChild<QLabel*>(QStringLiteral("txtAdresFirmy"));
    auto* dodaj = okno->findChild<QAction*>(QStringLiteral("acDodajMI"));
    auto* popraw = okno->findChild<QAction*>(QStringLiteral("acPoprMI"));
    ASSERT_TRUE(nip && adres && dodaj && popraw);
    EXPECT_EQ(nip->text(), QString());
    EXPECT_EQ(adres->text(), QString());
    EXPECT_FALSE(dodaj->isEnabled());
    EXPECT_FALSE(popraw->isEnabled());

    auto* podatnik = okno->findChild<TQVDBLookupCombo*>(QStringLiteral("cbPodatnikEdit"));
    // Reaching page 1 already gives the taxpayer box the focus, so napisz types into it.
    ASSERT_TRUE(podatnik->hasFocus());
    napisz(QStringLiteral("żak"));
    nacisnij(Qt::Key_Return);
    ASSERT_EQ(pole("kPodatnikID").asLargeInt(), 1);
    // Once taxpayer 1 is picked, its NIP is shown and adding a place is enabled. Editing a place
    // still waits for a chosen place.
    EXPECT_EQ(nip->text(), QStringLiteral("5260250274"));
    EXPECT_TRUE(dodaj->isEnabled());
    EXPECT_FALSE(popraw->isEnabled());  // no place yet

    auto* miejsce = okno->findChild<TQVDBLookupCombo*>(QStringLiteral("cbMInstEdit"));
    miejsce->setFocus();
    // Alt+Down opens the list without typing, so all of the taxpayer's places are shown: keys 1
    // and 2.
    nacisnij(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(miejsce->ListVisible());
    db::DataSet& lista = *miejsce->ListDataSet();
    std::vector<qint64> miejsca;
    for (int i = 0; i < lista.recordCount(); ++i)
        miejsca.push_back(lista.rowValue(i, miejsce->KeyField()->index()).toLongLong());
    EXPECT_EQ(miejsca, (std::vector<qint64>{1, 2}));
    // Down then Enter picks a row. Whichever row it is, a place is stored, editing is enabled and
    // the place's address is shown.
    nacisnij(Qt::Key_Down);
    nacisnij(Qt::Key_Return);
    EXPECT_NE(pole("kMInstalacjiID").asLargeInt(), 0);
    EXPECT_TRUE(popraw->isEnabled());
    EXPECT_TRUE(okno->findChild<QLabel*>(QStringLiteral("txtAdresMI"))->text().contains(
        QStringLiteral("Łódź")));

    // Back to no taxpayer: its data and the place actions go again.
    podatnik->setFocus();
    // Clears the taxpayer and runs the change handler directly, as the combo would on a change.
    pole("kPodatnikID").clear();
    okno->findChild<TframDanePodanika*>()->cbPodatnikEditChange();
    EXPECT_EQ(nip->text(), QString());
    EXPECT_FALSE(dodaj->isEnabled());
    EXPECT_FALSE(popraw->isEnabled());
}

// With automatic place codes the place box shows the place's name, street and town.
TEST_F(NowaKasa, PlaceBoxShowsTheAddressWithAutomaticPlaceCodes) {
    for (bool automatyczne : {false, true}) {
        SCOPED_TRACE(automatyczne);
        // The preference is set per iteration and before otworz, so the place combo is configured
        // from it.
        StandInPreferences preferencje({{QStringLiteral("ChBAutoMIEdit"), automatyczne}});
        otworz();
        wypelnijPodstawowe();
        ASSERT_TRUE(okno->PrzejdzDo(1));
        auto* miejsce = okno->findChild<TQVDBLookupCombo*>(QStringLiteral("cbMInstEdit"));
        // With automatic codes, the code column gives way to name, street and town, at widths 230
        // and 150. Without them, the list shows code and name, with 80 for the code.
        EXPECT_EQ(miejsce->LookupDisplay(), automatyczne ? QStringLiteral("Nazwa;UlicaNr;Miasto")
                                                         : QStringLiteral("KodMInst;Nazwa"));
        EXPECT_EQ(miejsce->DropDownLookupWidth(),
                  automatyczne ? QStringLiteral("230;150;") : QStringLiteral("80;"));
        delete okno.data();
    }
}

// Entering the empty unique number by Tab writes the model's prefix with the caret after it, so
// the next key types on; Enter in a spin box moves on and a following key leaves its value.
TEST_F(NowaKasa, UniqueNumberPrefixAndEnterInASpinBox) {
    otworz();
    QApplication::setActiveWindow(okno);
    // Only producer and model are set, so the number is still empty when the editor is entered.
    pole("kProducentID").setAsInteger(1);
    pole("kRodzajKasyID").setAsInteger(1);
    auto* nr = nrUnikatowy();
    // Focus comes by Tab, the way of entering that writes the model's prefix.
    nr->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(nr->hasFocus());
    EXPECT_EQ(nr->text(), QStringLiteral("BCA"));
    EXPECT_FALSE(nr->hasSelectedText());
    // The caret sits after the three-letter prefix with nothing selected, so typing '1' appends
    // and gives "BCA1".
    EXPECT_EQ(nr->cursorPosition(), 3);
    napisz(QStringLiteral("1"));
    EXPECT_EQ(nr->text(), QStringLiteral("BCA1"));

    // Overwrites the half-typed number with the free default so page 0 can be left.
    wypelnijPodstawowe();
    pole("kPodatnikID").setAsInteger(1);
    for (int s = 1; s <= 4; ++s) ASSERT_TRUE(okno->PrzejdzDo(s));
    auto* licznik = okno->findChild<QDoubleSpinBox*>(QStringLiteral("spinStanLicznInst"));
    ASSERT_TRUE(licznik);
    licznik->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(licznik->hasFocus());
    // Replaces the counter's value with 1234, then presses Enter.
    licznik->selectAll();
    napisz(QStringLiteral("1234"));
    nacisnij(Qt::Key_Return);
    EXPECT_EQ(okno->StronaBiezaca(), 4);
    auto* reparant = okno->findChild<QWidget*>(QStringLiteral("cbReparant"));
    QWidget* fokus = QApplication::focusWidget();
    // Focus may rest on an inner editor of the technician combo, so a descendant of cbReparant
    // also counts.
    EXPECT_TRUE(fokus && (fokus == reparant || reparant->isAncestorOf(fokus)))
        << (fokus ? fokus->objectName().toStdString() : std::string());
    // Alt+Down now goes to the technician box, not the spin box. The counter and kStanLicznInst
    // both keep 1234.
    nacisnij(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(licznik->value(), 1234);
    EXPECT_EQ(pole("kStanLicznInst").asInteger(), 1234);
}

// F3 in the model box runs "Modele kas" and in the taxpayer box "Lista firm", as in the register
// record; each key in its box only, and nothing while its action is disabled. Their buttons beside
// the boxes take no focus, so Enter through the page never presses them.
TEST_F(NowaKasa, F3InTheModelAndTaxpayerBoxesRunsTheirPickers) {
    // The runner rejects any dialog at once, so a picker opened by an action never blocks the
    // test.
    list::setModalRunner([](QDialog&) { return int(QDialog::Rejected); });
    otworz();
    QApplication::setActiveWindow(okno);
    wypelnijPodstawowe();
    const struct {
        int strona;
        const char* lista;
        const char* akcja;
        const char* inna;  // another control of the page
        const char* przycisk;
    } przypadki[] = {{0, "cbModelKasyEdit", "acTypyKas", "edNrSeryjnyEdit", "btnTypyKas"},
                     {1, "cbPodatnikEdit", "acFirmyEdit", "cbMInstEdit", "btnFirmyEdit"}};
    for (const auto& p : przypadki) {
        // Steps only when the page differs; the second case moves from page 0 to page 1.
        if (okno->StronaBiezaca() != p.strona) ASSERT_TRUE(okno->PrzejdzDo(p.strona)) << p.lista;
        auto* a = okno->findChild<QAction*>(QString::fromLatin1(p.akcja));
        ASSERT_TRUE(a && a->isEnabled()) << p.akcja;
        // The button beside the box takes no focus, so Enter through the page cannot land on it.
        EXPECT_EQ(okno->findChild<QWidget*>(QString::fromLatin1(p.przycisk))->focusPolicy(),
                  Qt::NoFocus)
            << p.przycisk;
        int ile = 0;
        // The lambda holds ile by reference, so the connection is removed before ile goes out of
        // scope at the end of the iteration.
        const auto polaczenie = QObject::connect(a, &QAction::triggered, [&] { ++ile; });
        auto* lista = okno->findChild<QWidget*>(QString::fromLatin1(p.lista));
        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_F3);
        EXPECT_EQ(ile, 1) << p.akcja;
        auto* inna = okno->findChild<QWidget*>(QString::fromLatin1(p.inna));
        inna->setFocus();
        // F3 in another control of the same page must not run the box's action.
        QTest::keyClick(inna, Qt::Key_F3);
        EXPECT_EQ(ile, 1) << p.akcja << " outside its box";
        a->setEnabled(false);
        lista->setFocus();
        // With the action disabled, F3 in its own box does nothing.
        QTest::keyClick(lista, Qt::Key_F3);
        EXPECT_EQ(ile, 1) << p.akcja << " disabled";
        a->setEnabled(true);
        QObject::disconnect(polaczenie);
    }
    // Puts back the default dialog runner for later tests.
    list::setModalRunner(nullptr);
}

// Enter as Tab through each page, with a taxpayer and a place chosen: it never stops on a button
// ("Dodaj m. instal.", "Dalej", "Zapisz"...) and so opens no window and leaves no page.
TEST_F(NowaKasa, EnterThroughEachPageStopsOnNoButton) {
    int okien = 0;
    // Counts every dialog that would have opened; none may open.
    list::setModalRunner([&](QDialog&) {
        ++okien;
        return int(QDialog::Rejected);
    });
    otworz();
    QApplication::setActiveWindow(okno);
    wypelnijPodstawowe();
    // A taxpayer and a place are set so page 1's place buttons are enabled. These are the buttons
    // Enter must skip.
    pole("kPodatnikID").setAsInteger(1);
    pole("kMInstalacjiID").setAsInteger(1);
    for (int strona = 0; strona <= 5; ++strona) {
        SCOPED_TRACE(strona);
        if (strona > 0) ASSERT_TRUE(okno->PrzejdzDo(strona));
        if (strona == 1) {
            ASSERT_TRUE(okno->findChild<QAction*>(QStringLiteral("acDodajMI"))->isEnabled());
            // On page 1, the walk starts at the place box, next to the place buttons.
            okno->findChild<QWidget*>(QStringLiteral("cbMInstEdit"))->setFocus(Qt::TabFocusReason);
        }
        // Twenty Enter presses go round the page's focus chain. After each one, focus may rest on
        // a checkable button but never on a plain one.
        for (int i = 0; i < 20; ++i) {
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            EXPECT_FALSE(qobject_cast<QAbstractButton*>(f) && !qobject_cast<QAbstractButton*>(f)->isCheckable())
                << f->objectName().toStdString();
            nacisnij(Qt::Key_Return);
        }
        EXPECT_EQ(okno->StronaBiezaca(), strona);
        EXPECT_TRUE(okno->isVisible());
    }
    EXPECT_EQ(okien, 0);
    // No message window was shown either.
    EXPECT_TRUE(ui.okna().empty());
    list::setModalRunner(nullptr);
}

TEST_F(NowaKasa, PodatnikZListyPodatnikow) {
    modul->OtworzBazy({modul->ADSFirmyAll});
    // Company 2 is current and the company list window exists. The wizard takes company 2 as
    // taxpayer and locks the taxpayer box.
    ASSERT_TRUE(modul->ADSFirmyAll->locate(QStringLiteral("Id"), 2));
    istniejeLista(QStringLiteral("TFormListaFirm"));
    otworz();
    wypelnijPodstawowe();
    ASSERT_TRUE(okno->PrzejdzDo(1));
    EXPECT_EQ(pole("kPodatnikID").asInteger(), 2);
    EXPECT_FALSE(okno->findChild<QWidget*>(QStringLiteral("cbPodatnikEdit"))->isEnabled());
}

TEST_F(NowaKasa, InstalacjaPrzedstawicielIDataFiskalizacji) {
    otworz();
    wypelnijPodstawowe();
    pole("kPodatnikID").setAsInteger(1);
    for (int s = 1; s <= 4; ++s) ASSERT_TRUE(okno->PrzejdzDo(s));
    // Page 4 fills the owner from company 1's owner, set in SetUp, and fills a default seal
    // confirmation.
    EXPECT_EQ(pole("kWlascicielKasy").asString(), QStringLiteral("Jan Żak"));
    EXPECT_EQ(pole("kPotwCalosciPlomb").asString(),
              QStringLiteral("Potwierdzam, że wszystkie plomby są całe i nienaruszone"));
    auto* ramka = okno->findChild<TframInicjalizacjaKasy*>();
    // The owner action stays disabled until the owner text is edited.
    EXPECT_FALSE(ramka->acUstWlasc->isEnabled());
    auto* wlasc = okno->findChild<QLineEdit*>(QStringLiteral("edWlascicKasy"));
    wlasc->setText(QStringLiteral("Anna O'Hara"));
    // setText does not emit textEdited, so the signal is sent by hand, as typing would send it.
    Q_EMIT wlasc->textEdited(wlasc->text());
    ASSERT_TRUE(ramka->acUstWlasc->isEnabled());
    // Triggering the action writes the edited owner back to company 1. The apostrophe must come
    // through intact.
    ramka->acUstWlasc->trigger();
    EXPECT_EQ(con().scalar(QStringLiteral("SELECT fWlasciciel FROM TFirmy WHERE Id = 1")).toString(),
              QStringLiteral("Anna O'Hara"));
    // Leaving the installation date copies the same serial day into the fiscalization date.
    pole("kDataInstal").setAsFloat(46100);
    ramka->deEditDataInstalacjiExit();
    EXPECT_EQ(pole("kDataFiskalizacji").asFloat(), 46100);
}

// The technician box of the installation page narrows its list to the register's technicians
// whose name holds the typed fragment (the preferences have no search group of technicians: every
// group filters by a fragment unless changed), and Enter takes the highlighted one and moves on.
TEST_F(NowaKasa, TechnicianBoxFiltersByAFragmentAndEnterTakesTheRow) {
    otworz();
    QApplication::setActiveWindow(okno);
    wypelnijPodstawowe();
    pole("kPodatnikID").setAsInteger(1);
    for (int s = 1; s <= 3; ++s) ASSERT_TRUE(okno->PrzejdzDo(s));
    // Adds two technicians to the register saved by the step to page 3, using its iKasaID.
    con().execute(QStringLiteral("INSERT INTO sks_SerwKas (sksKasaID, sksReparantID, sksImie, "
                                 "sksNazwisko) VALUES (%1, 1, 'Jan', 'Nowak'), (%1, 2, 'Ewa', 'Lis')")
                      .arg(okno->iKasaID));
    // The technicians dataset is closed so that page 4 reads the new rows when it shows them.
    dmKasaData->Serwisanci->fqReparanciKasy->close();
    ASSERT_TRUE(okno->PrzejdzDo(4));
    auto* combo = okno->findChild<TQVDBLookupCombo*>(QStringLiteral("cbReparant"));
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    // Lowercase "lis" must match only the second technician; the list keeps one row, key 2.
    napisz(QStringLiteral("lis"));
    ASSERT_TRUE(combo->ListVisible());
    db::DataSet& lista = *combo->ListDataSet();
    ASSERT_EQ(lista.recordCount(), 1);
    EXPECT_EQ(lista.rowValue(0, combo->KeyField()->index()).toLongLong(), 2);
    nacisnij(Qt::Key_Return);
    EXPECT_EQ(pole("kIReparantID").asLargeInt(), 2);
    // The combo shows first name, then surname.
    EXPECT_EQ(combo->Text(), QStringLiteral("Ewa Lis"));
    EXPECT_FALSE(combo->ListVisible());
    EXPECT_FALSE(combo->hasFocus());
    EXPECT_FALSE(lista.filtered());
}

TEST_F(NowaKasa, PrzegladySzacunekIPytanieONastepnej) {
    otworz();
    wypelnijPodstawowe();
    pole("kMInstalacjiID").setAsInteger(1);
    pole("kDataFiskalizacji").setAsFloat(46000);
    for (int s = 1; s <= 5; ++s) ASSERT_TRUE(okno->PrzejdzDo(s));
    EXPECT_EQ(pole("kPozostIloscRap").asInteger(), 1830 - 1);  // Bravo's capacity less one
    auto* ramka = okno->findChild<TframPrzegladKasy*>();
    const double ost = db::DoSerialu(QDate(2026, 1, 31));
    // Each round restores the same dates, queues one answer and runs the exit handler. With Yes,
    // the next inspection is recounted as one month after 31 January 2026, clamped to 28 February
    // 2026. With No, the stored 1 May 2026 stays.
    for (int odp : {mrNo, mrYes}) {
        pole("kDataOstPrzegladu").setAsFloat(ost);
        pole("kCoIlePrzeglad").setAsInteger(1);
        pole("kDataNastPrzegladu").setAsFloat(db::DoSerialu(QDate(2026, 5, 1)));
        ui.odpowiedzi = {odp};
        ramka->DataLubOkresExit();
        EXPECT_EQ(db::DataZSerialu(pole("kDataNastPrzegladu").asFloat()),
                  odp == mrYes ? QDate(2026, 2, 28) : QDate(2026, 5, 1));
    }
    // The wizard is saved at the end with the recounted values in place.
    okno->acZapiszExecute();
}

// Leaving the last inspection date for the interval recounts the next inspection; a page taken
// down while one of them has the focus calls nothing on its way out.
TEST_F(NowaKasa, LeavingTheInspectionDateRecountsUntilThePageGoes) {
    otworz();
    QApplication::setActiveWindow(okno);
    wypelnijPodstawowe();
    pole("kMInstalacjiID").setAsInteger(1);
    pole("kDataFiskalizacji").setAsFloat(46000);
    for (int s = 1; s <= 5; ++s) ASSERT_TRUE(okno->PrzejdzDo(s));
    const double zapisany = db::DoSerialu(QDate(2026, 5, 1));
    pole("kDataOstPrzegladu").setAsFloat(db::DoSerialu(QDate(2026, 1, 31)));
    pole("kCoIlePrzeglad").setAsInteger(1);
    pole("kDataNastPrzegladu").setAsFloat(zapisany);
    auto* data = okno->findChild<QWidget*>(QStringLiteral("dtEditDataOstPrzegladu"));
    auto* okres = okno->findChild<QWidget*>(QStringLiteral("spinEditCoIlePrzeglad"));
    ASSERT_TRUE(data && okres);
    // Moving focus from the date to the interval fires the date's exit. It asks once and, answered
    // Yes, recounts to 28 February 2026.
    data->setFocus();
    ASSERT_TRUE(data->hasFocus());
    ui.odpowiedzi = {mrYes};
    okres->setFocus();
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(db::DataZSerialu(pole("kDataNastPrzegladu").asFloat()), QDate(2026, 2, 28));

    // The stored date is restored and the record cleared while the interval keeps focus. Deleting
    // the frame must then show no window and leave the date untouched.
    pole("kDataNastPrzegladu").setAsFloat(zapisany);
    ui.wyczysc();
    ASSERT_TRUE(okres->hasFocus());
    delete okno->findChild<TframPrzegladKasy*>();
    EXPECT_TRUE(ui.okna().empty());
    EXPECT_EQ(pole("kDataNastPrzegladu").asFloat(), zapisany);
}

}  // namespace
}  // namespace rpr::test
