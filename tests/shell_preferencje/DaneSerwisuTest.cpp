/*
 * Tests for the service-company page of the preferences window. DaneSerwisuTest seeds the lookup
 * dictionaries and shows the page, so ADSSerwis holds one row. The pole and ustaw helpers then
 * edit fields on that row. Each test calls the window's handlers directly, such as the NIP and
 * postal-code exit handlers, the save action or the extra-data dialog's buttons. It then checks
 * three things: the row's field values, the boxes and balloons recorded by the scripted ui, and
 * what reached TSerwisy. KodPocztowyTest repeats one postal-code lookup for each PrzypadekKodu
 * row.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTabWidget>

#include "OknoPreferencji.h"
#include "core/Szyfr.h"
#include "core/UiServices.h"
#include "core/moduly/DaneSerwisu.h"
#include "shell/DodDaneSerwisu.h"
#include "shell/db/Kontrolki.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/Klawisze.h"

using namespace rpr;
using namespace rpr::test;

namespace {

// Dictionaries the look-ups of the company page read.
class DaneSerwisuTest : public OknoPreferencjiTest {
protected:
    // Seeds the dictionaries: district 21 under voivodeship 6, commune 31 in that district, and
    // two postal codes for commune 31, one stored with the dash and one without it. It also seeds
    // tax offices 40 and 41 and NIP prefix '123' pointing to office 41. The us table is emptied
    // first, so only these two offices exist.
    void SetUp() override {
        OknoPreferencjiTest::SetUp();
        con().executeScript(QStringLiteral(
            "INSERT INTO Powiaty (ID, Powiat, WojewodztwoID) VALUES (21, 'krakowski', 6);"
            "INSERT INTO Gminy (ID, Gmina, PowiatID) VALUES (31, 'Zielonki', 21);"
            "INSERT INTO Kody (Id, KodPocztowy, Miasto, GminaID) VALUES (1, '32-087', 'Zielonki', "
            "31), (2, '32088', 'Bibice', 31);"
            "DELETE FROM us;"
            "INSERT INTO us (Id, Kod, Nazwa) VALUES (40, 'US-40', 'Pierwszy'), (41, 'US-41', "
            "'Drugi');"
            "INSERT INTO NIP (Prefix, USID) VALUES ('123', 41);"));
        // The page must be shown before ADSSerwis is taken from the module. An ASSERT inside SetUp
        // stops the test when the set is closed or has no row.
        nowe().pgDaneSerwisuShow();
        serwis = modul->ADSSerwis;
        ASSERT_TRUE(serwis->active() && !serwis->isEmpty());
    }
    // Throws or fails inside fieldByName for an unknown name; every caller passes a literal column
    // name of TSerwisy.
    db::Field& pole(const char* nazwa) { return serwis->fieldByName(QString::fromLatin1(nazwa)); }
    // Enters edit mode only when the row is not already being edited, so several ustaw calls add
    // to one pending edit instead of restarting it.
    void ustaw(const char* nazwa, const QVariant& w) {
        if (!serwis->editing()) serwis->edit();
        pole(nazwa).setValue(w);
    }
    db::DataSet* serwis = nullptr;
};

// One postal-code case: the code typed, the town already in the field and whether voivodeship,
// district and commune were already chosen. It also holds the town and district the lookup must
// leave behind; nazwa becomes the generated test name.
struct PrzypadekKodu {
    const char* nazwa;
    const char* kod;
    const char* miasto;  // typed before the code
    bool gminaWybrana;
    const char* miastoPo;
    int powiatPo;  // 0: none
};

class KodPocztowyTest : public DaneSerwisuTest,
                        public ::testing::WithParamInterface<PrzypadekKodu> {};

}  // namespace

TEST_P(KodPocztowyTest, Wyszukanie) {
    const PrzypadekKodu& p = GetParam();
    ustaw("KodPocztowy", QString::fromUtf8(p.kod));
    // A miasto with no characters stores a null rather than an empty text, so the cases without a
    // town start from a null Miasto.
    ustaw("Miasto", *p.miasto ? QVariant(QString::fromUtf8(p.miasto)) : QVariant());
    // Ids 1, 2 and 3 are an earlier choice; the WszystkoWybrane case expects PowiatID to stay 2,
    // so a found code does not overwrite an existing choice.
    if (p.gminaWybrana) {
        ustaw("WojewodztwoID", 1);
        ustaw("PowiatID", 2);
        ustaw("GminaID", 3);
    }
    okno->DBEditKodPocztowyExit();
    // No message box is expected for any case, including the unknown code and the one with an
    // apostrophe.
    EXPECT_TRUE(ui.okna().empty());
    EXPECT_EQ(pole("Miasto").asString(), QString::fromUtf8(p.miastoPo));
    EXPECT_EQ(pole("PowiatID").asInteger(), p.powiatPo);
    // Only a code that matched, giving district 21, also fills voivodeship 6 and commune 31 from
    // the seeded rows.
    if (p.powiatPo == 21) {
        EXPECT_EQ(pole("WojewodztwoID").asInteger(), 6);
        EXPECT_EQ(pole("GminaID").asInteger(), 31);
    }
    // After the lookup, ADSRoboczy must be inactive whether or not a code was found.
    EXPECT_FALSE(modul->ADSRoboczy->active());
}

// Traced cases: 32-087 with Bibice typed keeps Bibice and sets district 21, while 32-087 with no
// town takes Zielonki from the code's row. 32-088 matches the row stored as 32088. 99-999 and
// 32'08 match nothing, leaving the town empty and the district 0.
INSTANTIATE_TEST_SUITE_P(
    Kody, KodPocztowyTest,
    ::testing::Values(PrzypadekKodu{"ZnanyZMiastem", "32-087", "Bibice", false, "Bibice", 21},
                      PrzypadekKodu{"ZnanyBezMiasta", "32-087", "", false, "Zielonki", 21},
                      PrzypadekKodu{"WszystkoWybrane", "32-087", "Bibice", true, "Bibice", 2},
                      // stored by older data without the mask: found by its digits
                      PrzypadekKodu{"ZapisanyBezMaski", "32-088", "", false, "Bibice", 21},
                      PrzypadekKodu{"Nieznany", "99-999", "", false, "", 0},
                      PrzypadekKodu{"ZApostrofem", "32'08", "", false, "", 0}),
    [](const auto& i) { return std::string(i.param.nazwa); });

// The NIP begins with the seeded prefix 123, so office 41 is filled in with neither a box nor a
// balloon.
TEST_F(DaneSerwisuTest, UrzadZNip) {
    ustaw("Nip", QStringLiteral("123-456-32-18"));
    okno->DBEditNipExit();
    EXPECT_TRUE(ui.okna().empty());
    EXPECT_TRUE(ui.pokazane.empty());
    EXPECT_EQ(pole("UrzadSkarbowyID").asInteger(), 41);

    // An office that is already set, here 40, survives a second exit from the NIP edit.
    ustaw("UrzadSkarbowyID", 40);
    okno->DBEditNipExit();
    EXPECT_EQ(pole("UrzadSkarbowyID").asInteger(), 40);

    // With the office cleared and the text 1'3 in the NIP, one queued mrOk answers the box shown
    // for it; the office must stay null.
    ustaw("UrzadSkarbowyID", QVariant());
    ustaw("Nip", QStringLiteral("1'3"));
    ui.odpowiedzi.push_back(mrOk);  // not a valid NIP
    okno->DBEditNipExit();
    EXPECT_TRUE(pole("UrzadSkarbowyID").isNull());
}

// A wrong NIP is pointed out (a balloon beside the main window, else a box) and saved anyway.
TEST_F(DaneSerwisuTest, BlednyNipZapisanyMimoOstrzezenia) {
    // Registering a main window makes the warning a balloon, anchored at the DBEditNip control
    // found by object name.
    QWidget glowne;
    UstawGlowneOkno(&glowne);
    ustaw("Nip", QStringLiteral("1234563219"));
    okno->DBEditNipExit();
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].rodzaj, QStringLiteral("balloon"));
    EXPECT_EQ(ui.pokazane[0].tekst, QStringLiteral("Ten NIP jest niepoprawny!"));
    EXPECT_EQ(ui.pokazane[0].tytul, QStringLiteral("Błędny NIP"));
    EXPECT_EQ(ui.pokazane[0].kotwica, okno->findChild<QObject*>(QStringLiteral("DBEditNip")));
    // Entering the edit again records a second entry whose empty text hides the balloon.
    okno->DBEditNipEnter();
    ASSERT_EQ(ui.pokazane.size(), 2u);
    EXPECT_TRUE(ui.pokazane[1].tekst.isEmpty());  // hides the balloon

    // With no main window the same text appears as a box with OK and Cancel. The queued mrCancel
    // answers it, and the later save still goes through.
    UstawGlowneOkno(nullptr);
    ui.wyczysc();
    ui.odpowiedzi.push_back(mrCancel);
    okno->DBEditNipExit();
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Ten NIP jest niepoprawny!"));
    EXPECT_EQ(ui.okna()[0].flagi & mb::ButtonMask, mb::OkCancel);

    // The post writes the rejected NIP to the single TSerwisy row, and the global NipSerwisu takes
    // the same value.
    okno->AcPostSerwisExecute();
    EXPECT_EQ(con().scalar(QStringLiteral("SELECT Nip FROM TSerwisy")).toString(),
              QStringLiteral("1234563219"));
    EXPECT_EQ(NipSerwisu, QStringLiteral("1234563219"));
}

// NipSerwisu follows the stored row only.
TEST_F(DaneSerwisuTest, NipSerwisuPoNieudanymZapisie) {
    // NipSerwisu is preset, and a trigger then aborts every update of TSerwisy. ZapiszSerwis must
    // throw and leave the global at its preset value.
    NipSerwisu = QStringLiteral("1234563218");
    con().execute(
        QStringLiteral("CREATE TRIGGER blokada BEFORE UPDATE ON TSerwisy BEGIN SELECT RAISE(ABORT, "
                       "'zablokowane'); END"));
    ustaw("Nip", QStringLiteral("5260250274"));
    EXPECT_ANY_THROW(ZapiszSerwis(*serwis));
    EXPECT_EQ(NipSerwisu, QStringLiteral("1234563218"));
}

TEST_F(DaneSerwisuTest, DaneDodatkoweZapisz) {
    // The dialog is created with new and stored in the frmDodDaneSerwisu global, which must test
    // false once the deferred delete has run.
    auto* d = new TfrmDodDaneSerwisu;
    frmDodDaneSerwisu = d;
    d->FormShow();
    ustaw("tSerwisSerwisGlowny", true);
    ustaw("tSerwisPartnerID", QStringLiteral("P-1"));
    // The hash and the password are set with setText rather than ustaw, and the hash contains an
    // apostrophe. The saved columns must differ from the typed text yet decrypt back to it through
    // Odszyfruj.
    pole("APIHashDatecs").setText(QStringLiteral("klucz'1"));
    ustaw("APIUserDatecs", QStringLiteral("jan"));
    pole("APIPassDatecs").setText(QStringLiteral("tajne"));
    ustaw("APIURLDatecs", QStringLiteral("https://api.example"));
    // Both secret edits hide their input with Password echo mode.
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("DBEditAPIPassDatecs"))->echoMode(),
              QLineEdit::Password);
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("DBEditAPIHashDatecs"))->echoMode(),
              QLineEdit::Password);
    d->ZapiszClick();
    // Processes the deferred delete scheduled by ZapiszClick, so the dialog is destroyed before
    // the global is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmDodDaneSerwisu);
    const auto w =
        con().rows(QStringLiteral("SELECT tSerwisSerwisGlowny, tSerwisPartnerID, APIHashDatecs, "
                                  "APIUserDatecs, APIPassDatecs, "
                                  "APIURLDatecs FROM TSerwisy"));
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0][0].toInt(), 1);
    EXPECT_EQ(w[0][1].toString(), QStringLiteral("P-1"));
    EXPECT_NE(w[0][2].toString(), QStringLiteral("klucz'1"));
    EXPECT_EQ(Odszyfruj(w[0][2].toString()), QStringLiteral("klucz'1"));
    EXPECT_EQ(w[0][3].toString(), QStringLiteral("jan"));
    EXPECT_EQ(Odszyfruj(w[0][4].toString()), QStringLiteral("tajne"));
    EXPECT_EQ(w[0][5].toString(), QStringLiteral("https://api.example"));
    // After the save the data set still returns the plain password text, while only the table
    // holds the encrypted form.
    EXPECT_EQ(pole("APIPassDatecs").text(), QStringLiteral("tajne"));
}

// "Anuluj" puts back only the dialog's fields; a street typed on the page stays.
TEST_F(DaneSerwisuTest, DaneDodatkoweAnulujZostawiaUlice) {
    // The street is edited before the dialog opens. AnulujClick nulls only the dialog's two
    // fields, and the row stays in edit because of the street.
    ustaw("Ulica", QStringLiteral("Polna"));
    auto* d = new TfrmDodDaneSerwisu;
    d->FormShow();
    ustaw("tSerwisPartnerID", QStringLiteral("P-2"));
    ustaw("APIUserDatecs", QStringLiteral("ola"));
    d->AnulujClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(serwis->editing());
    EXPECT_EQ(pole("Ulica").asString(), QStringLiteral("Polna"));
    EXPECT_TRUE(pole("tSerwisPartnerID").isNull());
    EXPECT_TRUE(pole("APIUserDatecs").isNull());
    // Without earlier edits the row goes back to browsing.
    serwis->cancel();
    // A second dialog is opened on a row that has no pending change. Cancelling it returns the row
    // to browsing and leaves the partner id null.
    d = new TfrmDodDaneSerwisu;
    d->FormShow();
    ustaw("tSerwisPartnerID", QStringLiteral("P-3"));
    d->AnulujClick();
    EXPECT_FALSE(serwis->editing());
    EXPECT_TRUE(pole("tSerwisPartnerID").isNull());
}

// A text exactly kMaksDlugoscTajnegoPola long is accepted and one character more throws Wyjatek.
// The accepted value then survives ZapiszSerwis and reads back unchanged.
TEST_F(DaneSerwisuTest, TajnePoleZaDlugie) {
    ustaw("APIUserDatecs", QStringLiteral("x"));
    EXPECT_NO_THROW(
        pole("APIHashDatecs").setText(QString(kMaksDlugoscTajnegoPola, QLatin1Char('k'))));
    EXPECT_THROW(
        pole("APIHashDatecs").setText(QString(kMaksDlugoscTajnegoPola + 1, QLatin1Char('k'))),
        Wyjatek);
    ZapiszSerwis(*serwis);
    EXPECT_EQ(pole("APIHashDatecs").text(), QString(kMaksDlugoscTajnegoPola, QLatin1Char('k')));
}

// Typing a voivodeship's first letters and Enter chooses it and moves on; the postal code takes
// the mask the taxpayer and manufacturer windows have.
TEST_F(DaneSerwisuTest, WojewodztwoZKlawiaturyIMaskaKodu) {
    // Real key events need the company page current and the window shown and active before the
    // voivodeship combo gets focus.
    kontrolka<QTabWidget>("PageControl1")->setCurrentWidget(kontrolka<QWidget>("pgDaneSerwisu"));
    okno->show();
    QApplication::setActiveWindow(okno.get());
    auto* woj = kontrolka<TQVDBLookupCombo>("JvDBLookupComboWojEdit");
    woj->setFocus();
    // Typing MAZ opens the list. Return then picks the entry with id 7, closes the list and moves
    // focus on.
    test::napisz(QStringLiteral("MAZ"));
    ASSERT_TRUE(woj->ListVisible());
    test::nacisnij(Qt::Key_Return);
    EXPECT_FALSE(woj->ListVisible());
    EXPECT_FALSE(woj->hasFocus());
    EXPECT_EQ(pole("WojewodztwoID").asInteger(), 7);
    EXPECT_EQ(woj->Text(), QStringLiteral("MAZOWIECKIE"));
    // In Qt's mask syntax, 00-000;_ asks for five required digits around a fixed dash, with
    // underscores shown in the blanks.
    EXPECT_EQ(kontrolka<QLineEdit>("DBEditKodPocztowy")->inputMask(), QStringLiteral("00-000;_"));
}
