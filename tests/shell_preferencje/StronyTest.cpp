/*
 * Tests of the preferences window's pages and actions. Each test builds the window with nowe() and
 * drives it by calling its show handlers and action slots directly, or by simulated keys. Message
 * boxes are answered from values queued in ui.odpowiedzi and recorded in ui.okna(). Checks cover
 * which controls the user rights enable, and the rows written to the users and TSerwisy tables or
 * to the DMUtils counters. Some tests also register their own window-registry entries, main window
 * or login dialog, and remove them before returning.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "OknoPreferencji.h"
#include "core/Hasla.h"
#include "core/Szyfr.h"
#include "core/UiServices.h"
#include "shell/DodDaneSerwisu.h"
#include "shell/GlowneForm.h"
#include "shell/WindowRegistry.h"
#include "shell/db/Kontrolki.h"
#include "shell/start/Logowanie.h"
#include "shell/start/Start.h"

using namespace rpr;
using namespace rpr::test;

namespace {

// Reads the stored password value of user 1, the user the empty database holds.
QString Haslo(db::Connection& c) {
    return c.scalar(QStringLiteral("SELECT Password FROM users WHERE ID = 1")).toString();
}

}  // namespace

TEST_F(OknoPreferencjiTest, PrawaUzytkownikaBezPoprawiania) {
    // Clears every right and then grants printing only, so no editing right remains.
    PrawaUzytkownika = {};
    PrawaUzytkownika.CanPrint = true;
    TFormPreferencje& o = nowe();
    o.FormShow();
    // Data loaded after the rights does not enable a control again.
    o.pgTekstyShow();
    o.pgDaneSerwisuShow();
    int edycji = 0;
    // Every widget whose name contains edit in any letter case must be disabled. Expecting more
    // than 60 keeps the loop from passing on a handful of matches.
    for (QWidget* w : o.findChildren<QWidget*>()) {
        if (!w->objectName().contains(QLatin1String("edit"), Qt::CaseInsensitive)) continue;
        ++edycji;
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    EXPECT_GT(edycji, 60);
    // Actions named with edit, or starting with DataSetInsert or DataSetDelete, must be disabled
    // too, and the users page tab hidden.
    for (QAction* a : o.findChildren<QAction*>()) {
        if (a->objectName().contains(QLatin1String("edit"), Qt::CaseInsensitive) ||
            a->objectName().startsWith(QLatin1String("DataSetInsert")) ||
            a->objectName().startsWith(QLatin1String("DataSetDelete"))) {
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        }
    }
    auto* strony = kontrolka<QTabWidget>("PageControl1");
    EXPECT_FALSE(strony->isTabVisible(strony->indexOf(kontrolka<QWidget>("pgUprawnieniaObslugi"))));

    // While the login dialog exists the NIP can be typed.
    FormLogin = new TFormLogin;
    // While FormLogin exists, FormShow enables the NIP edit despite the missing rights. The dialog
    // is then deleted through data().
    o.FormShow();
    EXPECT_TRUE(kontrolka<QWidget>("DBEditNip")->isEnabled());
    delete FormLogin.data();
}

TEST_F(OknoPreferencjiTest, PrawaAdministratora) {
    TFormPreferencje& o = nowe();
    o.FormShow();
    auto* strony = kontrolka<QTabWidget>("PageControl1");
    EXPECT_TRUE(strony->isTabVisible(strony->indexOf(kontrolka<QWidget>("pgUprawnieniaObslugi"))));
    EXPECT_TRUE(kontrolka<QWidget>("DBEditNip")->isEnabled());
    EXPECT_TRUE(kontrolka<QWidget>("CBoxTrybPrzegladowEdit")->isEnabled());
    // No tax-office list is registered in this program.
    EXPECT_FALSE(kontrolka<QAction>("ActionUS")->isEnabled());
}

TEST_F(OknoPreferencjiTest, WywolanieZRejestruOkien) {
    nowe();
    // Constructing the window registers TFormPreferencje as a modal entry in the global registry,
    // and destroying it removes the entry.
    EXPECT_TRUE(WindowRegistry::global().hasModal(QStringLiteral("TFormPreferencje")));
    okno.reset();
    EXPECT_FALSE(WindowRegistry::global().hasModal(QStringLiteral("TFormPreferencje")));
}

TEST_F(OknoPreferencjiTest, WyborUrzeduZListy) {
    // Both offices share one name, so only the code tells them apart; the service row starts with
    // office 40.
    con().executeScript(QStringLiteral(
        "DELETE FROM us;"
        "INSERT INTO us (Id, Kod, Nazwa) VALUES (40, 'US-40', 'Urząd'), (41, 'US-41', 'Urząd');"
        "UPDATE TSerwisy SET UrzadSkarbowyID = 40;"));
    modul->ADSSerwis->requery();
    QString pokazane;
    // The registered TFormListaUS pick records the text it receives and answers id 41.
    WindowRegistry::global().registerPick(QStringLiteral("TFormListaUS"), QStringLiteral("Execute"),
                                          [&](QWidget*, const QVariant& tekst) {
                                              pokazane = tekst.toString();
                                              return QVariant(41);
                                          });
    TFormPreferencje& o = nowe();
    o.FormShow();
    o.pgDaneSerwisuShow();
    ASSERT_TRUE(kontrolka<QAction>("ActionUS")->isEnabled());
    o.ActionUSExecute();
    // ActionUSExecute passes the current office's code, and the returned 41 is written into
    // UrzadSkarbowyID.
    EXPECT_EQ(pokazane, QStringLiteral("US-40"));
    EXPECT_EQ(modul->ADSSerwis->fieldByName(QStringLiteral("UrzadSkarbowyID")).asInteger(), 41);
    // Removes the entry, so later tests see no office list, as PrawaAdministratora expects.
    WindowRegistry::global().unregister(QStringLiteral("TFormListaUS"));
}

// One password case: the new password, its confirmation and the expected message; nazwa becomes
// the test name.
struct PrzypadekHasla {
    const char* nazwa;
    const char* nowe;
    const char* potwierdzenie;
    const char* komunikat;  // empty: the edits reopen after the warning
};

class HasloTest : public OknoPreferencjiTest,
                  public ::testing::WithParamInterface<PrzypadekHasla> {};

TEST_P(HasloTest, ZapisHasla) {
    const PrzypadekHasla& p = GetParam();
    TFormPreferencje& o = nowe();
    // Stores the hash of stare as the starting password, so the test can check later whether it
    // was replaced.
    con().execute(QStringLiteral("UPDATE users SET Password = :p WHERE ID = 1"),
                  db::Params{{QStringLiteral("p"), HashujHaslo(QStringLiteral("stare"))}});
    o.pgUprawnieniaObslugiShow();
    // The change action enables Ed1; the ASSERT stops the case if it stayed disabled.
    o.AcZmienHasloExecute();
    ASSERT_TRUE(kontrolka<QLineEdit>("Ed1")->isEnabled());
    kontrolka<QLineEdit>("Ed1")->setText(QString::fromUtf8(p.nowe));
    kontrolka<QLineEdit>("Ed2")->setText(QString::fromUtf8(p.potwierdzenie));
    // One mrOk answers the single box each case shows.
    ui.odpowiedzi.push_back(mrOk);
    o.AcZapiszhasloExecute();
    ASSERT_EQ(ui.okna().size(), 1u);
    // On a mismatch the box offers OK and Cancel, the edits stay enabled with Ed1 cleared, saving
    // stays possible and the old password still verifies.
    if (!*p.komunikat) {
        EXPECT_EQ(ui.okna()[0].tekst,
                  QStringLiteral("Hasło i potwierdzenie hasła nie są takie jednakowe!!!"));
        EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd hasła"));
        EXPECT_EQ(ui.okna()[0].flagi & mb::ButtonMask, mb::OkCancel);
        EXPECT_TRUE(kontrolka<QLineEdit>("Ed1")->isEnabled());
        EXPECT_TRUE(kontrolka<QLineEdit>("Ed1")->text().isEmpty());
        EXPECT_TRUE(kontrolka<QAction>("AcZapiszhaslo")->isEnabled());
        EXPECT_TRUE(SprawdzHaslo(QStringLiteral("stare"), Haslo(con())));
        return;
    }
    EXPECT_EQ(ui.okna()[0].tekst, QString::fromUtf8(p.komunikat));
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Hasło"));
    EXPECT_FALSE(kontrolka<QLineEdit>("Ed1")->isEnabled());
    EXPECT_FALSE(kontrolka<QAction>("AcZapiszhaslo")->isEnabled());
    const QString zapisane = Haslo(con());
    // Even the empty password of the Puste case is stored as a hash with this prefix; it verifies
    // the new password and rejects stare.
    EXPECT_TRUE(zapisane.startsWith(QLatin1String("pbkdf2-sha256$")));
    EXPECT_TRUE(SprawdzHaslo(QString::fromUtf8(p.nowe), zapisane));
    EXPECT_FALSE(SprawdzHaslo(QStringLiteral("stare"), zapisane));
}

INSTANTIATE_TEST_SUITE_P(Hasla, HasloTest,
                         ::testing::Values(PrzypadekHasla{"Rozne", "abc", "abd", ""},
                                           PrzypadekHasla{"Puste", "", "", "Hasło zostało zdjęte!"},
                                           PrzypadekHasla{"Nowe", "tajne łąka", "tajne łąka",
                                                          "Hasło zostało zapisane!"}),
                         [](const auto& i) { return std::string(i.param.nazwa); });

TEST_F(OknoPreferencjiTest, UsuniecieUzytkownikaPyta) {
    TFormPreferencje& o = nowe();
    o.pgUprawnieniaObslugiShow();
    // Declining with mrNo leaves the single user in place, after a Yes/No/Cancel box.
    ui.odpowiedzi.push_back(mrNo);
    o.AcDelUzytkownikaExecute();
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(
        ui.okna()[0].tekst,
        QStringLiteral("Zamierzasz usunąć użytkownika!\r\nUsunięcie jest nieodwracalne i ta osoba "
                       "nie będzie mogła otworzyć programu!\r\nCzy usunąć użytkownika?"));
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Usunięcie użytkownika"));
    EXPECT_EQ(ui.okna()[0].flagi & mb::ButtonMask, mb::YesNoCancel);
    EXPECT_EQ(con().scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), 1);
}

TEST_F(OknoPreferencjiTest, Numeracja) {
    TFormPreferencje& o = nowe();
    o.pgNumeracjaShow();
    // The order counter starts at 1; mrNo keeps DMUtils at 1, and the following mrYes shows 100.
    EXPECT_EQ(kontrolka<QLabel>("LabelNrZlecenia")->text(), QStringLiteral("1"));
    kontrolka<QSpinBox>("JvSpinEditNowyNrZlec")->setValue(100);
    ui.odpowiedzi.push_back(mrNo);
    o.AcUstawNrZleceniaEditExecute();
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Zmiana numeracji"));
    EXPECT_EQ(DMUtils->CzytajNr(kNrZleceniaKasy), 1);
    ui.odpowiedzi.push_back(mrYes);
    o.AcUstawNrZleceniaEditExecute();
    EXPECT_EQ(kontrolka<QLabel>("LabelNrZlecenia")->text(), QStringLiteral("100"));
    // ZapiszNr on the register-order counter gives 100, while the device-order counter still reads
    // 1.
    EXPECT_EQ(DMUtils->ZapiszNr(kNrZleceniaKasy), 100);
    EXPECT_EQ(DMUtils->CzytajNr(kNrZleceniaUrzadzenia), 1);

    kontrolka<QSpinBox>("JvSpinEdNrTowaruEdit")->setValue(100);
    ui.odpowiedzi.push_back(mrYes);
    o.AcUstawNrTowaruEditExecute();
    // The confirmation for the goods number is the second-to-last recorded box.
    EXPECT_EQ(
        ui.okna()[ui.okna().size() - 2].tekst,
        QStringLiteral("Zamierzasz zmienić numerację!\r\nMoże to zaburzyć ciągłość i uniklaność "
                       "numeracji\r\nCzy na pewno chcesz zmienić nr następnego towaru?"));
    EXPECT_EQ(kontrolka<QLabel>("LbNrTowaru")->text(), QStringLiteral("100"));
    EXPECT_EQ(DMUtils->ZapiszNr(kNrTowary), 100);

    // The device orders' counter is chosen by its radio.
    kontrolka<QRadioButton>("RadioButtonNrZlecUrzadzen")->click();
    // Clicking the device-order radio shows that counter, still 1.
    EXPECT_EQ(kontrolka<QLabel>("LabelNrZlecenia")->text(), QStringLiteral("1"));

    kontrolka<QSpinBox>("JvSpinEdNrTowaruEdit")->setValue(42);
    kontrolka<QSpinBox>("JvSpinEdSzerTowEdit")->setValue(5);
    // A width of 5 pads 42 to 00042. 123456 has six digits, more than the width, and is shown
    // whole.
    EXPECT_EQ(kontrolka<QLabel>("LbPrzykladNrTowaru")->text(), QStringLiteral("Przykład: 00042"));
    kontrolka<QSpinBox>("JvSpinEdNrTowaruEdit")->setValue(123456);
    EXPECT_EQ(kontrolka<QLabel>("LbPrzykladNrTowaru")->text(), QStringLiteral("Przykład: 123456"));
}

TEST_F(OknoPreferencjiTest, TekstyPokwitowan) {
    TFormPreferencje& o = nowe();
    o.pgTekstyShow();
    // Showing the texts page opens ADSTeksty and fills the kind combo with two entries, for
    // register orders and device orders.
    EXPECT_TRUE(modul->ADSTeksty->active());
    auto* c = kontrolka<QComboBox>("DBComboBox1Edit");
    ASSERT_EQ(c->count(), 2);
    EXPECT_EQ(c->itemText(0), QStringLiteral("Pokwitowania zlecenia kasy"));
    EXPECT_EQ(c->itemText(1), QStringLiteral("Pokwitowania zlecenia urządzeń"));
}

// The module's rule keeps the last administrator; the refusal is shown and nothing is deleted.
TEST_F(OknoPreferencjiTest, OstatniAdministratorZostaje) {
    TFormPreferencje& o = nowe();
    o.pgUprawnieniaObslugiShow();
    ui.odpowiedzi.push_back(mrYes);
    // mrYes confirms the deletion. Two boxes follow, the question and the refusal, and the single
    // user remains.
    Bezpiecznie([&] { o.AcDelUzytkownikaExecute(); });
    EXPECT_EQ(ui.okna().size(), 2u);
    EXPECT_EQ(con().scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), 1);
}

// Closing with the main window present switches its tray icon.
TEST_F(OknoPreferencjiTest, IkonaTrayPrzyZamknieciu) {
    TFormPreferencje& o = nowe();
    TGlowneForm::Opcje opcje;
    // Version checking is turned off for the main window built here.
    opcje.sprawdzajWersje = false;
    TGlowneForm glowne(opcje);
    glowne.AktywujIkone(true);
    kontrolka<QCheckBox>("CheckBoxTrayIconEdit")->setChecked(false);
    // With GlowneForm unset, closing with the tray box unticked leaves the window's icon active.
    ASSERT_TRUE(o.FormClose());
    EXPECT_TRUE(glowne.ikonaAktywna());
    // Once GlowneForm points to the window, the same close turns the icon off; the global is reset
    // before glowne is destroyed.
    GlowneForm = &glowne;
    ASSERT_TRUE(o.FormClose());
    EXPECT_FALSE(glowne.ikonaAktywna());
    GlowneForm = nullptr;
    // The main window opens the preferences through the window registry.
    EXPECT_TRUE(glowne.akcja(QStringLiteral("AcPreferencje"))->isEnabled());
}

// The two password edits, their labels and "Zapisz hasło" stay disabled, whenever the window is
// shown to an administrator, until "Hasło" starts a change; saving closes them again.
TEST_F(OknoPreferencjiTest, EdycjeHaslaZamknieteDoZmiany) {
    QWidget glowne;
    UstawGlowneOkno(&glowne);  // the rights are applied as in the running program
    TFormPreferencje& o = nowe();
    // Collects the names of the four password widgets and the save action that are enabled, for
    // comparison with an expected list.
    const auto otwarte = [&] {
        QStringList w;
        for (const char* n : {"Ed1", "Ed2", "LabelEd1", "LabelEd2"})
            if (kontrolka<QWidget>(n)->isEnabled()) w << QString::fromLatin1(n);
        if (kontrolka<QAction>("AcZapiszhaslo")->isEnabled()) w << QStringLiteral("AcZapiszhaslo");
        return w;
    };
    // Two showings of the users page, before any change is started, must both leave all five
    // disabled.
    for (int pokazanie = 0; pokazanie < 2; ++pokazanie) {
        o.show();
        kontrolka<QTabWidget>("PageControl1")->setCurrentWidget(kontrolka<QWidget>("pgUprawnieniaObslugi"));
        EXPECT_EQ(otwarte(), QStringList()) << "showing " << pokazanie;
        o.hide();
    }
    o.show();
    o.AcZmienHasloExecute();
    EXPECT_EQ(otwarte(), QStringList({"Ed1", "Ed2", "LabelEd1", "LabelEd2", "AcZapiszhaslo"}));
    o.hide();
    o.show();
    EXPECT_EQ(otwarte().size(), 5) << "a change started stays open over a new showing";
    kontrolka<QLineEdit>("Ed1")->setText(QStringLiteral("nowe"));
    kontrolka<QLineEdit>("Ed2")->setText(QStringLiteral("nowe"));
    // Saving matching passwords disables all five again.
    o.AcZapiszhasloExecute();
    EXPECT_EQ(otwarte(), QStringList());
    o.hide();
    UstawGlowneOkno(nullptr);
}

// On the users page Ins starts a new user with the focus in "Login:"; Ctrl+Enter with the login
// empty (or blank) is refused with a message, keeps what was typed and returns to "Login:"; a
// login typed then saves the user.
TEST_F(OknoPreferencjiTest, NowyUzytkownikBezLoginuOdrzucony) {
    TFormPreferencje& o = nowe();
    o.show();
    QApplication::setActiveWindow(&o);
    kontrolka<QTabWidget>("PageControl1")->setCurrentWidget(kontrolka<QWidget>("pgUprawnieniaObslugi"));
    kontrolka<QWidget>("JvDBGrid1")->setFocus();
    db::DataSet& users = *modul->ADSUsers;
    const int uzytkownikow = con().scalar(QStringLiteral("SELECT count(*) FROM users")).toInt();
    auto* login = kontrolka<QLineEdit>("DBEd1");
    // Sends each key to whatever has focus at that moment, so keys follow the focus moves the
    // window makes.
    const auto klawisz = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
    };

    // Ins on the grid starts an insert and moves focus to the login edit.
    klawisz(Qt::Key_Insert);
    ASSERT_EQ(users.state(), db::DataSetState::Insert);
    EXPECT_EQ(QApplication::focusWidget(), login);
    // CanPrint is ticked before the refused saves to show that they keep what was typed.
    kontrolka<QCheckBox>("DBCheckBoxCanPrint")->click();
    // Both an empty login and one of spaces only must be refused the same way.
    for (const char* wpisany : {"", "   "}) {
        SCOPED_TRACE(wpisany);
        login->setText(QString::fromLatin1(wpisany));
        kontrolka<QWidget>("DBCheckBoxCanPrint")->setFocus();
        ui.wyczysc();
        klawisz(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(ui.teksty(), QStringList{QStringLiteral("Login użytkownika nie może być pusty.")});
        EXPECT_EQ(users.state(), db::DataSetState::Insert);
        EXPECT_EQ(QApplication::focusWidget(), login);
        EXPECT_TRUE(users.fieldByName(QStringLiteral("CanPrint")).asBoolean());
        EXPECT_EQ(con().scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), uzytkownikow);
    }
    login->clear();
    // Types Ola into the cleared login; Ctrl+Enter then saves with no message and the set returns
    // to browsing.
    QTest::keyClicks(login, QStringLiteral("Ola"));
    ui.wyczysc();
    klawisz(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(ui.teksty().isEmpty()) << ui.teksty().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(users.state(), db::DataSetState::Browse);
    // The login column holds encrypted text; the only user with CanPrint set and Admin 0 decrypts
    // to Ola.
    EXPECT_EQ(Odszyfruj(con()
                            .scalar(QStringLiteral("SELECT Login FROM users WHERE CanPrint <> 0 "
                                                   "AND Admin = 0"))
                            .toString()),
              QStringLiteral("Ola"));
}
