/*
 * Tests the dictionary windows for districts, communes and postal codes, and the VAT-rate list
 * with its record window, against the fixture database from BazaSlownikow. Each test opens a
 * window in one of three ways: through otworz, through a constructor, or by class name through
 * WindowRegistry. It then drives the window with actions, keystrokes or direct calls. It checks
 * the data sets in `modul`, row counts through `ile`, and the message boxes recorded in `ui`.
 * Answers to questions are queued in ui.odpowiedzi before the call that asks. Windows that may
 * free themselves are held in QPointer, and deferred deletes are flushed to see whether a closed
 * window is gone.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "BazaSlownikow.h"
#include "core/UiServices.h"
#include "registries/ListaUS.h"
#include "registries/ListaVAT.h"
#include "registries/Slowniki.h"
#include "registries/VAT.h"
#include "shell/WindowRegistry.h"
#include "support/Klawisze.h"

using namespace rpr;
using namespace rpr::test;

namespace {

// okno tracks only the window opened most recently, so a second otworz in one test replaces the
// pointer.
class Slowniki : public BazaSlownikow {
protected:
    // The QPointer turns null once the window has deleted itself, and deleting null does nothing,
    // so the destructor never frees a window twice.
    ~Slowniki() override { delete okno.data(); }
    // The argument is a factory such as SlownikPowiatow; its description decides which dictionary
    // the window shows.
    TFormSlownik& otworz(OpisSlownika (*opis)()) {
        okno = new TFormSlownik(opis());
        return *okno;
    }
    // Reads KodPocztowy from every row ADSKody currently exposes, in its current order. The result
    // therefore follows an active filter, which FiltrKodowPoSekundzie relies on.
    QStringList kody() {
        QStringList w;
        db::DataSet& ds = *modul->ADSKody;
        // The column index is looked up once, outside the row loop.
        const int f = ds.fieldByName(QStringLiteral("KodPocztowy")).index();
        for (int i = 0; i < ds.recordCount(); ++i) w << ds.rowValue(i, f).toString();
        return w;
    }
    QPointer<TFormSlownik> okno;
};

}  // namespace

// One window per answer. Cancel refuses the close and keeps the new row in edit. Yes saves one row
// and closes. No drops the row and closes.
TEST_F(Slowniki, ZamykanieZNowymPowiatemPyta) {
    for (const int odpowiedz : {int(mrCancel), int(mrYes), int(mrNo)}) {
        SCOPED_TRACE(odpowiedz);
        // Clears the boxes from the previous answer, so okna() holds only the question from this
        // pass.
        ui.wyczysc();
        TFormSlownik& w = otworz(&SlownikPowiatow);
        const int przed = ile(QStringLiteral("Powiaty"));
        w.Nowy();
        modul->ADSPow->fieldByName(QStringLiteral("Powiat")).setAsString(QStringLiteral("NOWY"));
        // The single queued answer is used up by the question that close() asks.
        ui.odpowiedzi = {odpowiedz};
        // close() returns false when the question is answered with Cancel.
        const bool zamknieto = w.close();
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_EQ(ui.okna()[0].tekst,
                  QStringLiteral("Dane POWIATÓW zostały zmienione!\r\nZmiany te będą miały wpływ "
                                 "na bazę GMIN i KODÓW POCZTOWYCH!\r\nCzy zachować zmiany?"));
        EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Zmieniono dane"));
        EXPECT_EQ(zamknieto, odpowiedz != mrCancel);
        EXPECT_EQ(modul->ADSPow->editing(), odpowiedz == mrCancel);
        EXPECT_EQ(ile(QStringLiteral("Powiaty")), przed + (odpowiedz == mrYes ? 1 : 0));
        // After Cancel the insert is still pending; it is dropped here so the next pass starts
        // with the data set browsing.
        if (odpowiedz == mrCancel) modul->ADSPow->cancel();
        // A window that closed itself is freed only when its deferred delete runs, so okno can be
        // checked for null only after this flush.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (odpowiedz != mrCancel) EXPECT_TRUE(okno.isNull()) << "the window frees itself";
    }
}

// Deleting commune 1 with Yes removes its row, but its four postal codes stay with GminaID 1.
TEST_F(Slowniki, UsuniecieGminyZostawiaKody) {
    TFormSlownik& w = otworz(&SlownikGmin);
    // Locating ID 1 makes it the current row, which the delete action acts on.
    ASSERT_TRUE(modul->ADSGminy->locate(QStringLiteral("ID"), 1));
    ui.odpowiedzi = {mrYes};
    w.action(QStringLiteral("AcDSDelete"))->trigger();
    EXPECT_EQ(ui.okna().at(0).tytul, QStringLiteral("Usunięcie"));
    EXPECT_EQ(ile(QStringLiteral("Gminy WHERE ID = 1")), 0);
    EXPECT_EQ(ile(QStringLiteral("Kody WHERE GminaID = 1")), 4);
}

// Filtering waits for a 1000 ms timer. The test fires it by hand and checks the codes before and
// after. Finally the cancel-filter action restores all five codes.
TEST_F(Slowniki, FiltrKodowPoSekundzie) {
    TFormSlownik& w = otworz(&SlownikKodow);
    struct Przypadek {
        QString tekst;
        QStringList kody;
    };
    // The second case holds an apostrophe; it must filter like plain text and raise no message
    // box.
    for (const Przypadek& p :
         {Przypadek{QStringLiteral("00-9"),
                    {QStringLiteral("00-901"), QStringLiteral("00-950"), QStringLiteral("05-800")}},
          Przypadek{QStringLiteral("O'"), {QStringLiteral("02-495")}}}) {
        SCOPED_TRACE(p.tekst.toStdString());
        // Taken before setText, so a filter applied too early would show up as a difference.
        const QStringList przed = kody();
        w.searchBox()->setText(p.tekst);
        EXPECT_EQ(w.filterTimer()->interwal(), 1000);
        EXPECT_EQ(kody(), przed) << "nothing before the timer";
        // reczny lets the test fire the timer at once instead of waiting the interval out.
        reczny(*w.filterTimer()).odpal();
        EXPECT_EQ(kody(), p.kody);
        EXPECT_TRUE(ui.okna().empty());
    }
    w.action(QStringLiteral("AcAnulujFiltr"))->trigger();
    EXPECT_EQ(kody().size(), 5);
}

// "Nowy" puts the focus in the code, which the clerk types through its mask from the first place;
// the town follows, and the code is saved as "00-000".
TEST_F(Slowniki, NowyKodWpisanyWMasce) {
    TFormSlownik& w = otworz(&SlownikKodow);
    // The window has to be shown and active for the focus checks and the simulated keystrokes to
    // reach its editors.
    w.show();
    QApplication::setActiveWindow(&w);
    w.action(QStringLiteral("AcDSInsert"))->trigger();
    ASSERT_EQ(QApplication::focusWidget(), w.findChild<QLineEdit*>(QStringLiteral("DBEditKodPocztowy")));
    // Five digits typed through the mask come out as "95-060", as the check after the post shows.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("95060"));
    kliknij(Qt::Key_Tab);
    // Typed in lower case; the saved town is BRZEZINY, in upper case.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("brzeziny"));
    w.action(QStringLiteral("AcDSPost"))->trigger();
    EXPECT_TRUE(kody().contains(QStringLiteral("95-060"))) << kody().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ile(QStringLiteral("Kody WHERE KodPocztowy = '95-060' AND Miasto = 'BRZEZINY'")), 1);
}

// Typing into the commune grid searches incrementally. "mo" shows "MO" in the title and lands on
// MOKOTÓW. The following "z" finds no longer match, so it gives one beep and changes neither the
// title nor the current row.
TEST_F(Slowniki, GminyPiszczaNaBrakujacyPoczatek) {
    TFormSlownik& w = otworz(&SlownikGmin);
    wpisz(w.grid(), QStringLiteral("mo"));
    EXPECT_EQ(w.titleText(), QStringLiteral("MO"));
    wpisz(w.grid(), QStringLiteral("z"));
    EXPECT_EQ(piski(), 1);
    EXPECT_EQ(w.titleText(), QStringLiteral("MO"));
    EXPECT_EQ(modul->ADSGminy->fieldByName(QStringLiteral("Gmina")).asString(),
              QStringLiteral("MOKOTÓW"));
}

// After last(), the position label reads "5 / 5". The first cell of the district grid is painted
// in the palette's Button colour.
TEST_F(Slowniki, PozycjaIKoloryPowiatow) {
    TFormSlownik& w = otworz(&SlownikKodow);
    modul->ADSKody->last();
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LabelPozycja"))->text(),
              QStringLiteral("5 / 5"));
    // This otworz replaces okno, so the fixture destructor deletes only the district window.
    TFormSlownik& p = otworz(&SlownikPowiatow);
    EXPECT_EQ(p.grid()->coloursAt(p.grid()->model()->index(0, 0), true).background,
              p.palette().color(QPalette::Button));
}

// Every window class must be registered before WindowRegistry can open it by name. Each class
// opened here must be freed once it is closed and deferred deletes are flushed.
TEST_F(Slowniki, KazdySlownikOtwieranyPoNazwie) {
    ZarejestrujSlowniki();
    ZarejestrujListeVAT();
    ZarejestrujListeUS();
    // The US list is also registered with a pick entry named "Execute".
    EXPECT_TRUE(WindowRegistry::global().hasPick(QStringLiteral("TFormListaUS"),
                                                 QStringLiteral("Execute")));
    for (const char* klasa :
         {"TFormPowiaty", "TFormGminy", "TFormKody", "TfrmListaVAT", "TFormListaUS"}) {
        SCOPED_TRACE(klasa);
        QPointer<QWidget> w = WindowRegistry::global().open(QString::fromLatin1(klasa), nullptr);
        ASSERT_TRUE(w);
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
    }
}

// The lists edited in their panel offer "Zapisz" and "Anuluj" only while a row is edited: typing
// into the panel starts the edit, and saving or dropping it turns them off again.
TEST_F(Slowniki, ZapiszIAnulujTylkoPrzyEdycjiWiersza) {
    ZarejestrujSlowniki();
    ZarejestrujListeVAT();
    ZarejestrujListeUS();
    struct Przypadek {
        const char* klasa;
        const char* zapisz;
        const char* anuluj;
        const char* edytor;
        db::DataSet* zbior;
    };
    // Each case names the window class, its save and cancel actions, an editor in its panel, and
    // the data set that editor writes to.
    for (const Przypadek& p : {Przypadek{"TFormPowiaty", "AcDSPost", "AcDSCancel", "DBEditPowiat", modul->ADSPow},
                               Przypadek{"TFormGminy", "AcDSPost", "AcDSCancel", "DBEditGmina", modul->ADSGminy},
                               Przypadek{"TFormKody", "AcDSPost", "AcDSCancel", "DBEditMiasto", modul->ADSKody},
                               Przypadek{"TfrmListaVAT", "acPostVat", "acCancelVat", "DBEditNazwa", modul->ADSVat},
                               Przypadek{"TFormListaUS", "AcDSPostUS", "AcDSCancelUS", "DBEditNazwa", modul->ADSUs}}) {
        SCOPED_TRACE(p.klasa);
        QPointer<QWidget> w = WindowRegistry::global().open(QString::fromLatin1(p.klasa), nullptr);
        ASSERT_TRUE(w);
        w->show();
        // Activation is needed so the focused editor receives the simulated key.
        QApplication::setActiveWindow(w);
        auto* zapisz = w->findChild<QAction*>(QString::fromLatin1(p.zapisz));
        auto* anuluj = w->findChild<QAction*>(QString::fromLatin1(p.anuluj));
        ASSERT_TRUE(zapisz && anuluj);
        EXPECT_FALSE(zapisz->isEnabled()) << "browsing";
        EXPECT_FALSE(anuluj->isEnabled()) << "browsing";
        auto* edytor = w->findChild<QLineEdit*>(QString::fromLatin1(p.edytor));
        ASSERT_TRUE(edytor);
        edytor->setFocus();
        // A single typed character is enough to put the data set into edit.
        QTest::keyClicks(edytor, QStringLiteral("X"));
        ASSERT_TRUE(p.zbior->editing());
        EXPECT_TRUE(zapisz->isEnabled()) << "typed";
        EXPECT_TRUE(anuluj->isEnabled()) << "typed";
        // Cancelling ends the edit, and both actions must turn off again.
        anuluj->trigger();
        EXPECT_FALSE(p.zbior->editing());
        EXPECT_FALSE(zapisz->isEnabled()) << "dropped";
        EXPECT_FALSE(anuluj->isEnabled()) << "dropped";
        w->close();
        // Flushes the deferred delete so the closed window is gone before the next class opens.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

// The VAT list is created up front for every test. The destructor frees it only if it has not
// freed itself.
class StawkiVat : public BazaSlownikow {
protected:
    StawkiVat() { lista = new TfrmListaVAT; }
    ~StawkiVat() override { delete lista.data(); }
    // A failed ASSERT inside this void helper returns from the helper only, so the delete action
    // is then skipped.
    void usun(int id) {
        ASSERT_TRUE(modul->ADSVat->locate(QStringLiteral("IDVat"), id));
        lista->action(QStringLiteral("acDeleteVat"))->trigger();
    }
    QPointer<TfrmListaVAT> lista;
};

}  // namespace

// Rate 1 is unused and goes at once. Rate 8 is used by goods, and rate 9 only by order items; both
// stay, and one error box is shown.
TEST_F(StawkiVat, UzywanaStawkaNieJestUsuwana) {
    struct Przypadek {
        const char* opis;
        int id;
        bool usunieta;
    };
    for (const Przypadek& p : {Przypadek{"nieużywana", 1, true}, Przypadek{"towaru", 8, false},
                               Przypadek{"tylko pozycji zlecenia", 9, false}}) {
        SCOPED_TRACE(p.opis);
        // Each case must see only its own message boxes.
        ui.wyczysc();
        usun(p.id);
        EXPECT_EQ(ile(QStringLiteral("VAT WHERE IDVat = ") + QString::number(p.id)),
                  p.usunieta ? 0 : 1);
        if (p.usunieta) {
            EXPECT_TRUE(ui.okna().empty()) << "at once";
        } else {
            ASSERT_EQ(ui.okna().size(), 1u);
            EXPECT_EQ(
                ui.okna()[0].tekst,
                QStringLiteral(
                    "Nie można usunąć stawki VAT, której używają towary lub pozycje zleceń!"));
            EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd"));
        }
    }
}

// "Procent:" shows the rate as "0.00 %" in the list's panel and in the record window; an editor
// that has the focus shows the plain number to type.
TEST_F(StawkiVat, ProcentZDwomaMiejscamiIZnakiemProcentu) {
    // The rate is 22. Unfocused, it shows as "22,00 %" with a decimal comma. Focused, it shows
    // "22". Typing "8,5" and leaving stores 8.5 and shows "8,50 %".
    db::DataSet& vat = *modul->ADSVat;
    ASSERT_TRUE(vat.locate(QStringLiteral("IDVat"), 1));
    EXPECT_EQ(lista->findChild<QLineEdit*>(QStringLiteral("DBEditProcent"))->text(),
              QStringLiteral("22,00 %"));
    // The record window edits the current row, so the data set is put into edit first, as
    // NieudanyZapisZostawiaOkno also does.
    vat.edit();
    TfrmVAT okno;
    // The window lives on the stack, so delete-on-close is turned off; otherwise a close would
    // delete a stack object.
    okno.setAttribute(Qt::WA_DeleteOnClose, false);
    okno.show();
    QApplication::setActiveWindow(&okno);
    auto* procent = okno.findChild<QLineEdit*>(QStringLiteral("DBEditProcent"));
    EXPECT_EQ(procent->text(), QStringLiteral("22,00 %"));
    procent->setFocus();
    EXPECT_EQ(procent->text(), QStringLiteral("22"));
    // Selecting everything first makes the typed text replace "22" rather than add to it.
    procent->selectAll();
    QTest::keyClicks(procent, QStringLiteral("8,5"));
    // Moving the focus away writes the editor's text into the field and brings back the formatted
    // display.
    okno.findChild<QLineEdit*>(QStringLiteral("DBEditNazwa"))->setFocus();
    EXPECT_EQ(vat.fieldByName(QStringLiteral("Procent")).asFloat(), 8.5);
    EXPECT_EQ(procent->text(), QStringLiteral("8,50 %"));
    // Drops the changed rate so the fixture's data stays as loaded.
    vat.cancel();
}

// Closing the list discards a pending new rate, so neither the edit nor a new row remains.
TEST_F(StawkiVat, ZamkniecieOdrzucaNowaStawke) {
    const int przed = ile(QStringLiteral("VAT"));
    lista->action(QStringLiteral("acInsertVat"))->trigger();
    modul->ADSVat->fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Nowa"));
    lista->close();
    EXPECT_FALSE(modul->ADSVat->editing());
    EXPECT_EQ(ile(QStringLiteral("VAT")), przed);
}

TEST_F(StawkiVat, NieudanyZapisZostawiaOkno) {
    // Any UPDATE on VAT now aborts, so the post inside save() fails.
    modul->ADOConReparant.execute(
        QStringLiteral("CREATE TRIGGER blokada BEFORE UPDATE ON VAT BEGIN SELECT RAISE(ABORT, "
                       "'zablokowane'); END"));
    modul->ADSVat->edit();
    TfrmVAT okno;
    okno.setAttribute(Qt::WA_DeleteOnClose, false);
    modul->ADSVat->fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Zmieniona"));
    // save() returns false, shows the database-error box, leaves the dialog result at 0, and keeps
    // the typed data in edit.
    EXPECT_FALSE(okno.save());
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Błąd Zapisu do bazy danych!!!"));
    EXPECT_EQ(okno.result(), 0);
    EXPECT_TRUE(modul->ADSVat->editing()) << "the typed data stays";
    modul->ADSVat->cancel();
}
