// The taxpayer list, the taxpayer record and their rules.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "OknaRejestrow.h"
#include "core/Edycja.h"
#include "core/Ustawienia.h"
#include "core/moduly/Firmy.h"
#include "registries/Firma.h"
#include "registries/Firmy.h"
#include "shell/EditActions.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ListGrid.h"
#include "shell/list/StatusPanels.h"
#include "support/Klawisze.h"
#include "support/StandInPreferences.h"

namespace rpr::test {
namespace {

// Rows built so each refusal and fill rule has a case. Prefix '526' maps to office 1. Postal code
// 00-950 leads to commune 9002, county 9001 and voivodeship 7. Taxpayer 4 has three places.
// Taxpayer 8 owns registers 1 and 3. Register 2 belongs to taxpayer 1 but stands in place 11 of
// taxpayer 7. Device 1 belongs to taxpayer 5. Device 2 belongs to taxpayer 1 but stands in place
// 10 of taxpayer 6. Each taxpayer has its own DataRozpDzial value.
const char* kWierszeFirm = R"(
DELETE FROM us;
INSERT INTO us (Id, Kod, Nazwa) VALUES (1, 'US-WAW', 'Urząd Warszawa'), (2, 'US-KRK', 'Urząd Kraków');
INSERT INTO NIP (Id, Prefix, USID) VALUES (1, '526', 1);
INSERT INTO Powiaty (ID, Powiat, WojewodztwoID) VALUES (9001, 'Warszawa', 7);
INSERT INTO Gminy (ID, Gmina, PowiatID) VALUES (9002, 'Warszawa', 9001);
INSERT INTO Kody (Id, KodPocztowy, Miasto, GminaID) VALUES (90001, '00-950', 'Warszawa', 9002);
INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, Miasto, Nip, DataRozpDzial) VALUES
  (1, 'ABC', 'Firma ABC', 'Warszawa', '', 45000), (2, 'ONEIL', 'O''Neil sp. z o.o.', 'Gdynia', '', 45001),
  (3, 'LODZ', 'Zakład', 'Łódź', '', 45002), (4, 'MIEJSCA', 'Trzy miejsca', 'Radom', '', 45003),
  (5, 'URZ', 'Ma urządzenie', 'Opole', '', 45004), (6, 'OBCEURZ', 'Cudze urządzenie', 'Opole', '', 45005),
  (7, 'OBCAKASA', 'Cudza kasa', 'Opole', '', 45006), (8, 'KASA', 'Ma kasę', 'Opole', '', 45007);
INSERT INTO TMInstal (Id, KodMInst, FirmaID, Nazwa) VALUES (1, 'M1', 4, 'a'), (2, 'M2', 4, 'b'),
  (3, 'M3', 4, 'c'), (10, 'D1', 6, 'd'), (11, 'K1', 7, 'e');
UPDATE kasy SET PodatnikID = 8 WHERE Id IN (1, 3);
UPDATE kasy SET PodatnikID = 1, MInstalacjiID = 11 WHERE Id = 2;
INSERT INTO TUrzadzenia (ID, ModelID, Nazwa, NrSeryjny, FirmaID, OddzialID, Status) VALUES
  (1, 1, 'Waga', 'W1', 5, NULL, 1), (2, 1, 'Waga', 'W2', 1, 10, 1);
)";


// Every test starts from the rows above and a fresh taxpayer list window, built on the
// OknaRejestrow fixture.
class Firmy : public OknaRejestrow {
protected:
    Firmy() {
        // The rows go in before the list window is created.
        con().executeScript(QString::fromUtf8(kWierszeFirm));
        okno = new TFormListaFirm;
    }
    ~Firmy() override {
        // Both pointers are guarded. A window destroyed during the test reads as null here, and
        // deleting null does nothing.
        delete FormFirma.data();
        delete okno.data();
        for (const char* n : {"TFormMInstalacji", "TFormKasy", "TFrmListaKasTC", "TFormUrzadzenie"})
            WindowRegistry::global().unregister(QString::fromLatin1(n));
        // Tests switch between Standard and Zave. This puts back the edition that was current when
        // the fixture was built.
        UstawEdycje(*edycja_);
    }
    // All helpers and checks reach the taxpayer rows through this one dataset.
    db::DataSet& firmy() { return *modul->ADSFirmyAll; }
    // An ASSERT inside a void helper ends only the helper, not the test. After a failed locate the
    // test goes on with whatever record is current.
    void naFirmie(qint64 id) { ASSERT_TRUE(firmy().locate(QStringLiteral("Id"), id)); }
    // The record window on the current taxpayer in edit state (or a new one).
    TFormFirma& rekord(bool nowy = false) {
        // Within one test, FormFirma is reused across calls. The dataset is put into insert or
        // edit before the window is shown.
        auto& f = list::createdOnFirstUse(FormFirma, okno.data());
        if (nowy)
            firmy().insert();
        else
            firmy().edit();
        // The window shows only after the state is set, so it opens on a record already in that
        // state.
        f.show();
        return f;
    }
    // Types into the editor and leaves it (its text reaches the field, its exit checks run).
    static void wpisz(QWidget* okno, const char* nazwa, const QString& t) {
        tekst(okno, nazwa, t);
        // Leaving comes after the text is set, because the exit checks read what was typed.
        opusc(dziecko<QLineEdit>(okno, nazwa));
    }
    // Reads Kodfirmy from every row by its row index and the field's column index, in dataset
    // order. The current record is never used.
    QStringList kody() {
        QStringList w;
        db::DataSet& ds = firmy();
        for (int i = 0; i < ds.recordCount(); ++i)
            w << ds.rowValue(i, ds.fieldByName(QStringLiteral("Kodfirmy")).index()).toString();
        return w;
    }
    QPointer<TFormListaFirm> okno;
    const Edycja* edycja_ = &BiezacaEdycja();  // the edition keeps a reference
};

// The taxpayer grid's pop-up menu cuts, copies and pastes in the focused editor and copies the
// grid's current cell; what cannot work there is disabled.
TEST_F(Firmy, PopupCutsCopiesAndPastes) {
    okno->show();
    QApplication::setActiveWindow(okno);
    list::ListGrid* g = okno->grid();
    QMap<QString, QAction*> akcje;
    // The actions are looked up by object name, so the test does not depend on their order in the
    // menu.
    for (QAction* a : g->actions()) akcje.insert(a->objectName(), a);
    QAction* wytnij = akcje.value(QStringLiteral("EditCut1"));
    QAction* kopiuj = akcje.value(QStringLiteral("EditCopy1"));
    QAction* wklej = akcje.value(QStringLiteral("EditPaste1"));
    // All three must exist before any of them is used below.
    ASSERT_TRUE(wytnij && kopiuj && wklej);
    EXPECT_EQ(wytnij->text() + kopiuj->text() + wklej->text(), QStringLiteral("WytnijKopiujWklej"));
    QClipboard* schowek = QApplication::clipboard();
    schowek->setText(QStringLiteral("Schowek"));

    g->setFocus();
    // With the grid focused on cell (0,1) there is no editor text to cut or paste into, so only
    // Copy stays on.
    g->setCurrentIndex(g->model()->index(0, 1));
    EXPECT_FALSE(wytnij->isEnabled());
    EXPECT_FALSE(wklej->isEnabled());
    ASSERT_TRUE(kopiuj->isEnabled());
    // Copy puts the current cell's shown text on the clipboard, replacing "Schowek".
    kopiuj->trigger();
    EXPECT_EQ(schowek->text(), g->model()->index(0, 1).data().toString());

    auto* miasto = dziecko<QLineEdit>(okno, "DBEditMiasto");
    miasto->setFocus();
    miasto->setText(QStringLiteral("Kraków Nowa Huta"));
    // This selects 9 characters starting at index 7 of "Kraków Nowa Huta", which is "Nowa Huta".
    // Cutting leaves "Kraków " with its trailing space.
    miasto->setSelection(7, 9);
    EditActions* edycja = okno->findChild<EditActions*>();
    edycja->update();  // as before the menu shows
    wytnij->trigger();
    EXPECT_EQ(miasto->text(), QStringLiteral("Kraków "));
    EXPECT_EQ(schowek->text(), QStringLiteral("Nowa Huta"));
    // With the cursor at 0, pasting the cut "Nowa Huta" puts it in front: "Nowa HutaKraków ".
    miasto->setCursorPosition(0);
    edycja->update();
    wklej->trigger();
    EXPECT_EQ(miasto->text(), QStringLiteral("Nowa HutaKraków "));
    // A read-only editor cannot take a paste, so once the actions are refreshed Paste turns off.
    miasto->setReadOnly(true);
    edycja->update();
    EXPECT_FALSE(wklej->isEnabled());
}

// Each of the four refusal cases leads to a different row from the data. Taxpayer 8 owns
// registers. Taxpayer 7 owns the place holding register 2. Taxpayer 5 owns device 1. Taxpayer 6
// owns the place holding device 2.
TEST_F(Firmy, DeleteRefusedForRegistersAndDevicesElsePlacesGoInOneTransaction) {
    const QString kasy =
        QStringLiteral("Nie można usunąć firmy której kasy fikalne są dalej w zapisane w bazie!!!");
    const QString urz =
        QStringLiteral("Nie można usunąć firmy, której urządzenia są zapisane w bazie!!!");
    const struct {
        qint64 id;
        QString blad;
    } przypadki[] = {{8, kasy}, {7, kasy}, {5, urz}, {6, urz}};
    for (const auto& p : przypadki) {
        // Cleared before each case so that exactly one box belongs to that case.
        ui.wyczysc();
        naFirmie(p.id);
        okno->action(QStringLiteral("AcDeleteFirme"))->trigger();
        ASSERT_EQ(ui.okna().size(), 1u) << p.id;
        EXPECT_EQ(ui.okna()[0].tekst, p.blad) << p.id;
        EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd"));
        // After the refusal the taxpayer row is still stored.
        EXPECT_EQ(ile(QStringLiteral("TFirmy WHERE Id = %1").arg(p.id)), 1);
    }
    // A failure forced midway leaves the taxpayer and its places.
    con().execute(
        QStringLiteral("CREATE TRIGGER nie_usuwaj BEFORE DELETE ON TFirmy BEGIN "
                       "SELECT RAISE(ABORT, 'zablokowane'); END"));
    // Taxpayer 4 has places but no registers or devices, so it reaches the confirmation. The
    // trigger then aborts the delete of the taxpayer row.
    ui.wyczysc();
    naFirmie(4);
    // One answer confirms the delete. The other closes the error box.
    ui.odpowiedzi = {mrYes, mrOk};
    okno->action(QStringLiteral("AcDeleteFirme"))->trigger();
    EXPECT_EQ(ile(QStringLiteral("TFirmy WHERE Id = 4")), 1);
    // All three places survive. The places and the taxpayer are deleted together or not at all.
    EXPECT_EQ(ile(QStringLiteral("TMInstal WHERE FirmaID = 4")), 3);
    // The first box is the confirmation. The second carries the database's abort message.
    ASSERT_EQ(ui.okna().size(), 2u);
    EXPECT_TRUE(ui.okna()[1].tekst.contains(QStringLiteral("zablokowane")));
    // Dropped so that the next delete of taxpayer 4 goes through.
    con().execute(QStringLiteral("DROP TRIGGER nie_usuwaj"));

    ui.wyczysc();
    naFirmie(4);
    ui.odpowiedzi = {mrYes};
    okno->action(QStringLiteral("AcDeleteFirme"))->trigger();
    EXPECT_EQ(ui.okna()[0].tekst,
              QStringLiteral("Chcesz usunąć wybranego podatnika!\r\nUsunięcie jest "
                             "nieodwracalne!!!\r\nCzy na pewno chcesz to zrobić?"));
    // After one Yes, the taxpayer and its three places are gone.
    EXPECT_EQ(ile(QStringLiteral("TFirmy WHERE Id = 4")), 0);
    EXPECT_EQ(ile(QStringLiteral("TMInstal WHERE FirmaID = 4")), 0);
}

TEST_F(Firmy, PlaceInUseByRegisterOrDeviceIsNotDeleted) {
    // Place 11 holds register 2, and place 10 holds device 2. Place 1 holds neither, so it gets no
    // reason.
    EXPECT_TRUE(PowodOdmowyUsunieciaMiejsca(11).contains(QStringLiteral("kasa")));
    EXPECT_TRUE(PowodOdmowyUsunieciaMiejsca(10).contains(QStringLiteral("urządzenie")));
    EXPECT_TRUE(PowodOdmowyUsunieciaMiejsca(1).isEmpty());
}

// Still fails: the window closes with no box and the new record is gone (being looked into).
TEST_F(Firmy, ANewTaxpayerWithAnEmptyCodeStaysOpenWithWhatWasTyped) {
    // A new taxpayer with a name and a NIP but no code.
    TFormFirma& f = rekord(true);
    QApplication::setActiveWindow(&f);
    auto* nazwa = dziecko<QPlainTextEdit>(&f, "DBMemoNazwaFirmy");
    nazwa->setFocus();
    QTest::keyClicks(nazwa, QStringLiteral("Nowa firma"));
    // The NIP is filled in, so the code is the only thing missing.
    tekst(&f, "DBEditNip", QStringLiteral("1234563218"));
    dziecko<QAbstractButton>(&f, "btnZapisz")->click();
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd!!!"));
    EXPECT_TRUE(ui.okna()[0].tekst.startsWith(QStringLiteral("KOD FIRMY nie może być pusty!!!")));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(dziecko<QWidget>(&f, "DBEditKodFirmy")->hasFocus());
    EXPECT_EQ(nazwa->toPlainText(), QStringLiteral("Nowa firma"));
    EXPECT_EQ(firmy().state(), db::DataSetState::Insert);
    // Nothing reached the table. The record is expected to stay in insert with the typed name.
    EXPECT_EQ(ile(QStringLiteral("TFirmy WHERE NazwaFirmy = 'Nowa firma'")), 0);
}

// Enter from the last field above the pages goes into the address page, and from the page's last
// field on to the first field of the record (Tab's way past the buttons), never onto the page tab.
TEST_F(Firmy, EnterFromTheLastFieldOfAPartGoesToTheNextInputNotThePageTab) {
    // Taxpayer 1 opens in edit, and the two cases walk Enter from the last field of each part.
    naFirmie(1);
    TFormFirma& f = rekord();
    QApplication::setActiveWindow(&f);
    const struct {
        const char* z;
        const char* na;
    } przypadki[] = {{"DBEditfWlasciciel", "DBEditUlica"}, {"DBEditWWW", "DBEditKodFirmy"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.z);
        // The focus is set with the Tab reason, as if the user had tabbed into the field.
        dziecko<QWidget>(&f, p.z)->setFocus(Qt::TabFocusReason);
        // Return goes to whatever holds focus, so the key lands in the field just focused.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(p.na));
    }
    // Drops the edit so the record window is not left open on a changed record.
    f.cancelRecord();
}

TEST_F(Firmy, SaveRefusesEmptyAndDuplicateCodesAndKeepsTheWindowOnAFailedPost) {
    naFirmie(1);
    TFormFirma& f = rekord();
    // An empty code is refused before any post, with one "Błąd!!!" box.
    tekst(&f, "DBEditKodFirmy", QString());
    EXPECT_FALSE(f.save());
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd!!!"));
    EXPECT_TRUE(ui.okna()[0].tekst.startsWith(QStringLiteral("KOD FIRMY nie może być pusty!!!")));

    // Both "ONEIL" and "oneil" are refused, so the duplicate check ignores case.
    for (const char* kod : {"ONEIL", "oneil"}) {
        ui.wyczysc();
        tekst(&f, "DBEditKodFirmy", QString::fromLatin1(kod));
        EXPECT_FALSE(f.save()) << kod;
        ASSERT_FALSE(ui.okna().empty());
        EXPECT_TRUE(
            ui.okna()[0].tekst.startsWith(QStringLiteral("Taki KOD FIRMY już istnieje!!!")));
        // Record 1 is still stored with code ABC, so the refused save wrote nothing.
        EXPECT_EQ(ile(QStringLiteral("TFirmy WHERE Kodfirmy = 'ABC'")), 1);
        EXPECT_TRUE(f.isVisible());
    }

    // Unchanged code: no check; a post the database refuses keeps the window and the text.
    ui.wyczysc();
    // ABC is record 1's own stored code, so no duplicate check runs for it.
    tekst(&f, "DBEditKodFirmy", QStringLiteral("ABC"));
    // The trigger aborts every update of TFirmy, so the next post fails inside the database.
    con().execute(
        QStringLiteral("CREATE TRIGGER zla BEFORE UPDATE ON TFirmy BEGIN "
                       "SELECT RAISE(ABORT, 'odmowa'); END"));
    // Changing the NIP gives the post something to write.
    tekst(&f, "DBEditNip", QStringLiteral("1234563218"));
    EXPECT_FALSE(f.save());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("DBEditNip"))->text(),
              QStringLiteral("1234563218"));
    con().execute(QStringLiteral("DROP TRIGGER zla"));
    ui.wyczysc();
    // With the trigger dropped, the same typed NIP now posts with no box.
    EXPECT_TRUE(f.save());
    EXPECT_TRUE(ui.okna().empty());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT Nip FROM TFirmy WHERE Id = 1")).toString(),
              QStringLiteral("1234563218"));
    // After the post the dataset is still on taxpayer 1.
    EXPECT_EQ(firmy().fieldByName(QStringLiteral("Id")).asLargeInt(), 1);
    // The places grid's layout is kept for the next record window.
    EXPECT_EQ(OtworzUstawienia(QStringLiteral("FormFirma"))
                  ->value(QStringLiteral("DBGridMInstal/Columns"))
                  .toStringList(),
              (QStringList{"KodMInst", "Nazwa", "UlicaNr", "KodPocztowy", "Miasto"}));
}

// Each case sets the current office first, then types a NIP and runs the field's exit handler.
TEST_F(Firmy, NipPrefixChoosesTheOfficeOnlyWhenNoneIsChosen) {
    const struct {
        QVariant biezacy;
        QString nip;
        QVariant wynik;
    } przypadki[] = {{QVariant(), "5260001234", 1},
                     {2, "5260001234", 2},
                     {QVariant(), "52-6000123", QVariant()},
                     {QVariant(), "52", QVariant()},
                     {QVariant(), "", QVariant()}};
    // All five cases run on taxpayer 1's record, one after another.
    naFirmie(1);
    TFormFirma& f = rekord();
    for (const auto& p : przypadki) {
        firmy().fieldByName(QStringLiteral("UrzadSkarbowyID")).setValue(p.biezacy);
        tekst(&f, "DBEditNip", p.nip);
        // The exit handler is called directly instead of moving focus.
        f.DBEditNipExit();
        // A null QVariant gives 0 from toInt(), so "no office" compares as 0. For example,
        // "5260001234" with no office picks office 1, since prefix '526' maps to USID 1. With
        // office 2 already chosen, the value stays 2. "52-6000123", "52" and "" leave the office
        // empty.
        EXPECT_EQ(firmy().fieldByName(QStringLiteral("UrzadSkarbowyID")).value().toInt(),
                  p.wynik.toInt())
            << p.nip.toStdString();
    }
}

TEST_F(Firmy, PostalCodeFillsOnlyTheEmptyFieldsAndTheTownAnEmptyPostOffice) {
    // The fields are read in a fixed order: town, post office, then voivodeship, county and
    // commune.
    const auto pola = [this] {
        QStringList w;
        for (const char* p : {"Miasto", "Poczta", "WojewodztwoID", "PowiatID", "GminaID"})
            w << firmy().fieldByName(QString::fromLatin1(p)).asString();
        return w;
    };
    const struct {
        QString miasto;
        QVariant region;
        QString kod;
        QStringList wynik;
    } przypadki[] = {
        // town and all regions filled: no look-up, the post office stays empty
        {"Gliwice", 2, "00-950", {"Gliwice", "", "2", "2", "2"}},
        // unknown code: nothing
        {"", QVariant(), "99-999", {"", "", "", "", ""}},
        // a typed town stays; the empty post office and regions are filled
        {"Wawa", QVariant(), "00-950", {"Wawa", "Warszawa", "7", "9001", "9002"}},
        {"", QVariant(), "00-950", {"Warszawa", "Warszawa", "7", "9001", "9002"}},
    };
    // All four cases, and the town checks after them, run on taxpayer 1's record.
    naFirmie(1);
    TFormFirma& f = rekord();
    for (const auto& p : przypadki) {
        // In the postal code first: the control Tab left before runs its rule now.
        dziecko<QLineEdit>(&f, "DBEditKodPocztowy")->setFocus(Qt::TabFocusReason);
        // The town, post office and regions are reset before each case, so every case starts from
        // its own values.
        firmy().fieldByName(QStringLiteral("Miasto")).setAsString(p.miasto);
        firmy().fieldByName(QStringLiteral("Poczta")).setValue(QVariant());
        for (const char* r : {"WojewodztwoID", "PowiatID", "GminaID"})
            firmy().fieldByName(QString::fromLatin1(r)).setValue(p.region);
        wpisz(&f, "DBEditKodPocztowy", p.kod);
        EXPECT_EQ(pola(), p.wynik) << p.kod.toStdString() << " " << p.miasto.toStdString();
    }
    // Leaving the town fills an empty post office, never a filled one.
    firmy().fieldByName(QStringLiteral("Poczta")).setValue(QVariant());
    // With the post office empty, leaving the town copies "Radom" into it.
    wpisz(&f, "DBEditMiasto", QStringLiteral("Radom"));
    EXPECT_EQ(firmy().fieldByName(QStringLiteral("Poczta")).asString(), QStringLiteral("Radom"));
    // The post office is now filled, so leaving the town with "Kozienice" leaves "Radom" there.
    wpisz(&f, "DBEditMiasto", QStringLiteral("Kozienice"));
    EXPECT_EQ(firmy().fieldByName(QStringLiteral("Poczta")).asString(), QStringLiteral("Radom"));
}

// A code that older data keep without the mask ("95060") is found by its digits when the clerk
// types it, through the mask, into the record.
TEST_F(Firmy, PostalCodeStoredWithoutTheMaskIsFoundByItsDigits) {
    // The code is stored as bare digits, unlike the masked '00-950'.
    con().execute(QStringLiteral("INSERT INTO Kody (Id, KodPocztowy, Miasto, GminaID) VALUES "
                                 "(90002, '95060', 'Brzeziny', 9002)"));
    naFirmie(3);
    TFormFirma& f = rekord();
    // The town is cleared so that a fill from the look-up can be seen.
    firmy().fieldByName(QStringLiteral("Miasto")).setValue(QVariant());
    auto* kod = dziecko<QLineEdit>(&f, "DBEditKodPocztowy");
    QApplication::setActiveWindow(&f);
    kod->setFocus(Qt::TabFocusReason);
    // The cursor goes to the start with no selection, so the typed digits fill the mask from its
    // first place.
    kod->home(false);
    QTest::keyClicks(kod, QStringLiteral("95060"));
    // Tab leaves the field, which runs the look-up.
    kliknij(Qt::Key_Tab);
    // The field keeps the masked "95-060", yet the row stored as "95060" is the one found. Its
    // town and commune 9002 are filled in.
    EXPECT_EQ(firmy().fieldByName(QStringLiteral("KodPocztowy")).asString(), QStringLiteral("95-060"));
    EXPECT_EQ(firmy().fieldByName(QStringLiteral("Miasto")).asString(), QStringLiteral("Brzeziny"));
    EXPECT_EQ(firmy().fieldByName(QStringLiteral("GminaID")).asInteger(), 9002);
}

TEST_F(Firmy, CopyTwiceWithoutNumberingIsRefusedWithNumberingEachCopyGetsTheNextCode) {
    // Both settings run in one test, and each pass has its own scoped preference.
    for (bool autoNumery : {false, true}) {
        StandInPreferences pref({{QStringLiteral("ChBAutoMIEdit"), autoNumery}});
        naFirmie(1);
        TFormFirma& f = rekord();
        ui.wyczysc();
        // One Yes for each of the two copies.
        ui.odpowiedzi = {mrYes, mrYes};
        f.ActionKopiujEditExecute();
        f.ActionKopiujEditExecute();
        // The count includes places left by earlier passes, because cancelling the taxpayer does
        // not remove places already written.
        const int ileMiejsc = ile(QStringLiteral("TMInstal WHERE FirmaID = 1"));
        if (!autoNumery) {
            // The first copy made place "ABC", which is the taxpayer's own code. The second copy
            // is refused because that code exists.
            EXPECT_EQ(ileMiejsc, 1);
            EXPECT_EQ(
                ui.okna().back().tekst,
                QStringLiteral("Istnieje już miejsce instalacji kas o kodzie ABC!!!\r\nPopraw "
                               "to miejsce instalacji bądź usuń je i powtórz kopiowanie!"));
            EXPECT_EQ(
                wartosc(QStringLiteral("SELECT Miasto FROM TMInstal WHERE FirmaID = 1")).toString(),
                QStringLiteral("Warszawa"));
        } else {
            // Two numbered copies "ABC1" and "ABC2" join the "ABC" from the first pass, giving 3.
            EXPECT_EQ(ileMiejsc, 3);
            EXPECT_EQ(ile(QStringLiteral("TMInstal WHERE KodMInst IN ('ABC1', 'ABC2')")), 2);
        }
        // Copying leaves the taxpayer in edit. Cancelling before the next pass lets it reopen
        // cleanly.
        EXPECT_TRUE(firmy().editing());
        f.cancelRecord();
    }
}

TEST_F(Firmy, NewPlaceAsksFirstAndSavesTheTaxpayerOnYes) {
    int pokazane = 0;
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormMInstalacji"), [&](QWidget*, const QVariantList&) {
            ++pokazane;
            db::DataSet& mi = *modul->ADSMInstalF;
            mi.fieldByName(QStringLiteral("KodMInst")).setAsString(QStringLiteral("NOWE"));
            mi.post();
            return QVariant(1);
        });
    TFormFirma& f = rekord(true);
    wpisz(&f, "DBEditKodFirmy", QStringLiteral("NOWA"));
    // No to the question about saving first: the place window is not shown and the new taxpayer is
    // neither written nor left insert.
    ui.odpowiedzi = {mrNo};
    EXPECT_EQ(firmy().state(), db::DataSetState::Insert);
    f.ActionInsertMinstExecute();
    EXPECT_EQ(firmy().state(), db::DataSetState::Insert);
    EXPECT_EQ(pokazane, 0);
    EXPECT_EQ(ile(QStringLiteral("TFirmy WHERE Kodfirmy = 'NOWA'")), 0);
    ui.odpowiedzi = {mrYes};
    f.ActionInsertMinstExecute();
    EXPECT_EQ(pokazane, 1);
    const qint64 id =
        wartosc(QStringLiteral("SELECT Id FROM TFirmy WHERE Kodfirmy = 'NOWA'")).toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(ile(QStringLiteral("TMInstal WHERE FirmaID = %1 AND KodMInst = 'NOWE'").arg(id)), 1);
    // After the place window, the taxpayer is back in edit.
    EXPECT_TRUE(firmy().editing());
}

// Adding a place writes the taxpayer first; back from the place window the focus is where the
// user was typing, not on "Zapisz", where Enter would save and close the taxpayer.
TEST_F(Firmy, ANewPlaceLeavesTheFocusInTheEditorItWasAddedFrom) {
    WindowRegistry::global().registerModal(QStringLiteral("TFormMInstalacji"),
                                           [&](QWidget*, const QVariantList&) {
                                               modul->ADSMInstalF->cancel();
                                               return QVariant(0);
                                           });
    TFormFirma& f = rekord(true);
    wpisz(&f, "DBEditKodFirmy", QStringLiteral("NOWA"));
    auto* nip = dziecko<QLineEdit>(&f, "DBEditNip");
    // The NIP editor is where the user was typing when the place was added.
    nip->setFocus(Qt::OtherFocusReason);
    ui.odpowiedzi = {mrYes};
    f.ActionInsertMinstExecute();
    // The taxpayer was written before the place window opened.
    EXPECT_EQ(ile(QStringLiteral("TFirmy WHERE Kodfirmy = 'NOWA'")), 1);
    EXPECT_EQ(f.focusWidget(), nip);
}

TEST_F(Firmy, SearchFilterPagesAndPicks) {
    okno->show();
    // A date sort column refuses the search.
    firmy().setSort(QStringLiteral("DataRozpDzial ASC"));
    okno->searchBox()->setText(QStringLiteral("A"));
    EXPECT_EQ(okno->statusBar()->panelText(2), QStringLiteral("Po tym polu nie można wyszukiwać"));
    // The sort goes back to the code, where searching is allowed.
    firmy().setSort(QStringLiteral("Kodfirmy ASC"));

    okno->setFilterMode(true);
    // "O'NEIL" in capitals finds the name "O'Neil sp. z o.o.". "ŁÓDŹ" finds the town "Łódź". So
    // Polish capitals and an apostrophe match.
    for (const auto& [t, wynik] : {std::pair{QStringLiteral("O'NEIL"), QStringList{"ONEIL"}},
                                   std::pair{QStringLiteral("ŁÓDŹ"), QStringList{"LODZ"}}}) {
        okno->searchBox()->setText(t);
        okno->runFilter();
        EXPECT_EQ(kody(), wynik) << t.toStdString();
    }
    // Cancelling the filter brings back all rows for the page checks below.
    okno->cancelFilter();

    // Only the shown page's dataset is open.
    auto* pager = okno->findChild<QTabWidget*>(QStringLiteral("AdvOfficePager1"));
    // Taxpayer 8 owns registers 1 and 3, so its registers page shows 2 rows.
    naFirmie(8);
    pager->setCurrentIndex(1);
    EXPECT_TRUE(modul->ADSKasyF->active());
    EXPECT_EQ(modul->ADSKasyF->recordCount(), 2);
    // Moving to the places page closes the registers dataset and opens the places one.
    pager->setCurrentIndex(3);
    EXPECT_FALSE(modul->ADSKasyF->active());
    EXPECT_TRUE(modul->ADSMInstalF->active());
    // Taxpayer 4 has no registers, so the register page reopens empty and the places dataset
    // closes.
    naFirmie(4);
    pager->setCurrentIndex(1);
    EXPECT_FALSE(modul->ADSMInstalF->active());
    EXPECT_EQ(modul->ADSKasyF->recordCount(), 0);

    // The devices page: nothing in the Standard edition, the balloon in ZAVE.
    pager->setCurrentIndex(2);
    // Only the "empty device list" messages are kept, so other messages shown on the way are left
    // out.
    const auto pusta = [this] {
        std::vector<Pokazane> w;
        for (const Pokazane& p : ui.pokazane)
            if (p.tekst == QStringLiteral("Aktualna lista urządzeń jest pusta!")) w.push_back(p);
        return w;
    };
    // In the Standard edition the device action shows no empty-list balloon.
    UstawEdycje(Edycja::Standard());
    okno->action(QStringLiteral("AcPoprawUrzadzenie"))->trigger();
    EXPECT_TRUE(pusta().empty());
    UstawEdycje(Edycja::Zave());
    okno->action(QStringLiteral("AcPoprawUrzadzenie"))->trigger();
    ASSERT_EQ(pusta().size(), 1u);
    EXPECT_EQ(pusta()[0].rodzaj, QStringLiteral("balloon"));
    EXPECT_EQ(pusta()[0].flagi % 100000, 10000);
}

TEST_F(Firmy, EditingARegisterOrDeviceOfAPageOpensItsRecordThroughTheRegistry) {
    WindowRegistry& r = WindowRegistry::global();
    QVariantList argumenty;
    QVariant kasa;
    r.registerModal(QStringLiteral("TFormKasy"), [&](QWidget*, const QVariantList& a) {
        argumenty = a;
        kasa = modul->ADSKasy->fieldByName(QStringLiteral("id")).value();
        return QVariant();
    });
    okno->show();
    auto* pager = okno->findChild<QTabWidget*>(QStringLiteral("AdvOfficePager1"));
    naFirmie(8);
    pager->setCurrentIndex(1);
    QAction* popraw = okno->action(QStringLiteral("AcPoprawKase"));
    EXPECT_TRUE(popraw->isEnabled());
    // A liquidated register opens: the register dataset lists both statuses for the call.
    ASSERT_TRUE(modul->ADSKasyF->locate(QStringLiteral("id"), 3));
    popraw->trigger();
    EXPECT_EQ(argumenty, (QVariantList{1, false}));
    EXPECT_EQ(kasa.toInt(), 3);
    // After the call, the page's dataset is still on register 3.
    EXPECT_EQ(modul->ADSKasyF->fieldByName(QStringLiteral("id")).asLargeInt(), 3);

    // A liquidated register is drawn in the button-shadow font on the button face; the selected
    // row of the unfocused grid on pale blue.
    auto* g = dziecko<list::ListGrid>(okno, "RxDBGridListaKas");
    db::DataSet& k = *modul->ADSKasyF;
    // Rows are checked by their Status value. The value 2 takes the button colours, and every
    // other row keeps the default.
    for (int w = 0; w < k.recordCount(); ++w) {
        const bool zlikwidowana =
            k.rowValue(w, k.fieldByName(QStringLiteral("Status")).index()) == 2;
        const list::CellColours c = g->coloursAt(g->model()->index(w, 0), false);
        EXPECT_EQ(c.background, zlikwidowana ? g->palette().color(QPalette::Button) : QColor());
        EXPECT_EQ(c.text, zlikwidowana ? g->palette().color(QPalette::Dark) : QColor());
        if (!zlikwidowana) {
            EXPECT_EQ(g->coloursAt(g->model()->index(w, 0), true).background,
                      QColor(234, 238, 251));
        }
    }

    // While the register list exists, the page's "Popraw" is off.
    QWidget lista;
    // A list whose finder returns an existing widget counts as an open register list.
    r.registerList(
        QStringLiteral("TFrmListaKasTC"), [](QWidget*) { return nullptr; },
        [&lista]() -> QWidget* { return &lista; });
    // Leaving the page and coming back makes it re-check its actions.
    pager->setCurrentIndex(0);
    pager->setCurrentIndex(1);
    EXPECT_FALSE(popraw->isEnabled());

    // A device: its record, then the taxpayer and the device found again.
    UstawEdycje(Edycja::Zave());
    QVariant urzadzenie;
    r.registerModal(QStringLiteral("TFormUrzadzenie"), [&](QWidget*, const QVariantList&) {
        urzadzenie = modul->ADSUrzadzenia->fieldByName(QStringLiteral("ID")).value();
        return QVariant();
    });
    naFirmie(5);
    pager->setCurrentIndex(2);
    okno->action(QStringLiteral("AcPoprawUrzadzenie"))->trigger();
    EXPECT_EQ(urzadzenie.toInt(), 1);
    // After the device window, both the taxpayer and the device are current again.
    EXPECT_EQ(firmy().fieldByName(QStringLiteral("Id")).asLargeInt(), 5);
    EXPECT_EQ(modul->ADSUrzadzeniaF->fieldByName(QStringLiteral("ID")).asLargeInt(), 1);
}

TEST_F(Firmy, DetailsEditedInPlaceArePostedOrCancelled) {
    // Taxpayer 2 starts with the town "Gdynia".
    naFirmie(2);
    // Cancel runs first and keeps "Gdynia". Post runs second and writes "Sopot". Each pass types
    // into the list window's own editor.
    for (const auto& [akcja, zapisane] :
         {std::pair{"AcDSCancelFirmyAll", "Gdynia"}, std::pair{"AcDSPostFirmyAll", "Sopot"}}) {
        wpisz(okno, "DBEditMiasto", QStringLiteral("Sopot"));
        okno->action(QString::fromLatin1(akcja))->trigger();
        EXPECT_FALSE(firmy().editing());
        EXPECT_EQ(wartosc(QStringLiteral("SELECT Miasto FROM TFirmy WHERE Id = 2")).toString(),
                  QString::fromUtf8(zapisane));
    }
    // Post is bound to Ctrl+S.
    EXPECT_EQ(okno->action(QStringLiteral("AcDSPostFirmyAll"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_S));
}

// Ins and then Esc in the new "Firma": the count shows the stored taxpayers again.
TEST_F(Firmy, ACancelledNewTaxpayerIsNotCounted) {
    ZarejestrujListeFirm();
    okno->show();
    QApplication::setActiveWindow(okno);
    okno->grid()->setFocus();
    // Panel 1 shows 8, one for each taxpayer in the data.
    ASSERT_EQ(okno->statusBar()->panelText(1), QStringLiteral("8"));
    modalnie = [](QDialog& d) {
        QApplication::setActiveWindow(&d);
        kliknij(Qt::Key_Escape);
        return d.result();
    };
    // Insert opens the record window once, for a new taxpayer.
    kliknij(Qt::Key_Insert);
    ASSERT_EQ(pokazanych, 1);
    EXPECT_FALSE(firmy().editing());
    EXPECT_EQ(ile(QStringLiteral("TFirmy")), 8);
    EXPECT_EQ(okno->statusBar()->panelText(1), QStringLiteral("8"));
    // The destructor's list does not include this name, so it is removed here.
    WindowRegistry::global().unregister(QStringLiteral("TFormFirma"));
}

TEST_F(Firmy, CancelledPicksGiveZeroAndAnEmptyCode) {
    ZarejestrujListeFirm();
    // Every pick in this part is rejected.
    modalnie = [](QDialog& d) {
        d.reject();
        return int(QDialog::Rejected);
    };
    WindowRegistry& r = WindowRegistry::global();
    // A rejected "Execute" gives 0.
    EXPECT_EQ(r.pick(QStringLiteral("TFormListaFirm"), QStringLiteral("Execute"), nullptr,
                     QStringLiteral("ABC"))
                  .toInt(),
              0);
    // A rejected "ExecuteStr" gives an empty code.
    EXPECT_EQ(r.pick(QStringLiteral("TFormListaFirm"), QStringLiteral("ExecuteStr"), nullptr,
                     QStringLiteral("ABC"))
                  .toString(),
              QString());
    modalnie = [](QDialog& d) {
        d.accept();
        return int(QDialog::Accepted);
    };
    // An accepted pick starting from "LODZ" returns that code.
    EXPECT_EQ(r.pick(QStringLiteral("TFormListaFirm"), QStringLiteral("ExecuteStr"), nullptr,
                     QStringLiteral("LODZ"))
                  .toString(),
              QStringLiteral("LODZ"));
    // The destructor deletes only the record and list windows it holds, so the pick's list window
    // is deleted here.
    delete FormListaFirm.data();
}

// The register list's details edit the current taxpayer in its record window.
TEST_F(Firmy, TheRecordEntryEditsTheCurrentTaxpayer) {
    ZarejestrujListeFirm();
    naFirmie(3);
    QString pokazany;
    modalnie = [&](QDialog& d) {
        pokazany = firmy().editing() ? firmy().fieldByName(QStringLiteral("Kodfirmy")).asString()
                                     : QString();
        d.reject();
        return int(QDialog::Rejected);
    };
    // The window was rejected, so the run gives false. It showed taxpayer 3 ("LODZ") in edit, and
    // the edit is dropped afterwards.
    EXPECT_FALSE(WindowRegistry::global().run(QStringLiteral("TFormFirma")).toBool());
    EXPECT_EQ(pokazany, QStringLiteral("LODZ"));
    EXPECT_FALSE(firmy().editing());
    // The record window's name and the pick's list window are cleaned up here, because the
    // destructor covers neither.
    WindowRegistry::global().unregister(QStringLiteral("TFormFirma"));
    delete FormListaFirm.data();
}

}  // namespace
}  // namespace rpr::test
