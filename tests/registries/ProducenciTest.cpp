// The manufacturers list, the firm record and the contact record.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "OknaRejestrow.h"
#include "core/Szyfr.h"
#include "core/UiServices.h"
#include "registries/ProdKontakt.h"
#include "registries/Producenci.h"
#include "registries/Producent.h"
#include "shell/WindowRegistry.h"

namespace rpr::test {
namespace {

// Each test gets a new list window; the destructor deletes it through the QPointer, so a window
// that the code under test has already destroyed turns into a delete of null.
class Producenci : public OknaRejestrow {
protected:
    Producenci() { okno = new TFormProducenci; }
    ~Producenci() override { delete okno.data(); }
    // Reads KodProducenta from every row of ADSProducent by row index, so the comparisons check
    // which codes are listed and also their order.
    QStringList kody() {
        QStringList w;
        db::DataSet& ds = *modul->ADSProducent;
        for (int i = 0; i < ds.recordCount(); ++i)
            w << ds.rowValue(i, ds.fieldByName(QStringLiteral("KodProducenta")).index()).toString();
        return w;
    }
    // Turns filter mode on before setting the phrase and then runs the filter explicitly, so each
    // call replaces the previous phrase instead of depending on the search box's signals.
    void filtruj(const QString& t) {
        okno->setFilterMode(true);
        okno->searchBox()->setText(t);
        okno->runFilter();
    }
    QPointer<TFormProducenci> okno;
};

TEST_F(Producenci, SideLabelNamesTheRegistry) {
    EXPECT_EQ(dziecko<QLabel>(okno, "LabelBoczny")->text(),
              QStringLiteral(" Producenci importerzt i serwisy"));
}

// The service action narrows the list to service firms first; each filter phrase then searches
// only within that narrowed list.
TEST_F(Producenci, ServiceButtonListsServiceFirmsAndTypingFiltersThemOnSixColumns) {
    okno->action(QStringLiteral("ActionSerwisy"))->trigger();
    EXPECT_EQ(kody(), (QStringList{"KASSERW", "SERWPOL", "WAGSERW"}));
    const struct {
        QString tekst;
        QStringList kody;
    } przypadki[] = {{"KRAK", {"SERWPOL"}},    // town
                     {"GDAŃSK", {"KASSERW"}},  // name and town
                     {"WAG", {"WAGSERW"}},     // code
                     {"NOVITUS", {}},          // a manufacturer's code stays out
                     {"", {"KASSERW", "SERWPOL", "WAGSERW"}}};
    for (const auto& p : przypadki) {
        filtruj(p.tekst);
        EXPECT_EQ(kody(), p.kody) << p.tekst.toStdString();
    }
    // A phrase in non-ASCII capitals still finds its row, so matching is not limited to plain
    // Latin letters.
    filtruj(QStringLiteral("ŁÓDŹ"));
    EXPECT_EQ(kody(), QStringList{"WAGSERW"});
    // Back to search mode: the phrase goes, the type stays.
    okno->findChild<QRadioButton*>(QStringLiteral("rbWyszukiwanie"))->click();
    EXPECT_EQ(kody(), (QStringList{"KASSERW", "SERWPOL", "WAGSERW"}));
    // A new firm in the filtered list takes the list's type.
    modalnie = [](QDialog& d) {
        tekst(&d, "DBEditKodProducenta", QStringLiteral("nowy"));
        tekst(&d, "DBEditNazwa", QStringLiteral("Nowy serwis"));
        EXPECT_FALSE(dziecko<QComboBox>(&d, "DBComboBoxTyp")->isEnabled());
        d.findChild<QAction*>(QStringLiteral("ActionZapiszEdit"))->trigger();
        return d.result();
    };
    // Insert opens the record dialog through the modal runner above, and the new row is checked in
    // the database, not in the window.
    okno->action(QStringLiteral("AcInsertProducenta"))->trigger();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT Typ FROM Producent WHERE KodProducenta = 'NOWY'"))
                  .toString(),
              "SERWIS");
}

TEST_F(Producenci, DeleteRefusedOrAskedTwice) {
    // Firm 1 has models, so it is refused with one error window and no question. Firm 5 then gets
    // two questions: first about the firm, then about its contacts.
    okno->show();
    ASSERT_TRUE(modul->ADSProducent->locate(QStringLiteral("Id"), 1));
    okno->action(QStringLiteral("AcDeleteProducenta"))->trigger();
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.startsWith(QStringLiteral("W kartotece typów/model kas")));
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd"));
    ui.wyczysc();

    ASSERT_TRUE(modul->ADSProducent->locate(QStringLiteral("Id"), 5));
    // Answers are used in order. Yes to the first question and Cancel to the second leaves both
    // the firm and its two contacts in place.
    ui.odpowiedzi = {mrYes, mrCancel};
    okno->action(QStringLiteral("AcDeleteProducenta"))->trigger();
    ASSERT_EQ(ui.okna().size(), 2u);
    EXPECT_EQ(ui.okna()[0].tekst,
              QStringLiteral("Posnet Polska będzie usunięty z listy Producentów / Serwisów!\r\n"
                             "Usunięcie jest nieodwracalne!!!\r\nCzy napewno chcesz to zrobić?"));
    EXPECT_EQ(ui.okna()[1].tekst,
              QStringLiteral("Zostaną również usunięte wszystkie kontakty\r\nUsuwać?"));
    EXPECT_EQ(ile(QStringLiteral("Producent WHERE Id = 5")), 1);
    EXPECT_EQ(ile(QStringLiteral("ProdKontakty WHERE ProducentID = 5")), 2);

    // With OK to the contacts question, the firm and both of its contacts are deleted together.
    ui.odpowiedzi = {mrYes, mrOk};
    okno->action(QStringLiteral("AcDeleteProducenta"))->trigger();
    EXPECT_EQ(ile(QStringLiteral("Producent WHERE Id = 5")), 0);
    EXPECT_EQ(ile(QStringLiteral("ProdKontakty WHERE ProducentID = 5")), 0);
}

// Ctrl+Insert belongs to exactly one insert action at a time. It moves to the contact action while
// the contacts grid has focus and moves back when the grid loses focus. The focus events are sent
// directly, so no active window is needed.
TEST_F(Producenci, ShortcutsFollowTheContactsGrid) {
    okno->show();
    QWidget* kontakty = dziecko<QWidget>(okno, "DBGridKontakty");
    QAction* nowy = okno->action(QStringLiteral("AcInsertProducenta"));
    QAction* nowyKontakt = okno->action(QStringLiteral("AcInsertKontakt"));
    const QKeySequence ctrlIns(Qt::CTRL | Qt::Key_Insert);
    EXPECT_EQ(nowy->shortcut(), ctrlIns);
    EXPECT_TRUE(nowyKontakt->shortcut().isEmpty());
    QFocusEvent wejscie(QEvent::FocusIn), wyjscie(QEvent::FocusOut);
    QApplication::sendEvent(kontakty, &wejscie);
    EXPECT_EQ(nowyKontakt->shortcut(), ctrlIns);
    EXPECT_TRUE(nowy->shortcut().isEmpty());
    // While the contacts grid has focus, F5 belongs to the contact refresh action.
    EXPECT_EQ(okno->action(QStringLiteral("AcRefreshKontakt"))->shortcut(),
              QKeySequence(Qt::Key_F5));
    QApplication::sendEvent(kontakty, &wyjscie);
    EXPECT_EQ(nowy->shortcut(), ctrlIns);
    EXPECT_TRUE(nowyKontakt->shortcut().isEmpty());
}

TEST_F(Producenci, TemplateComboShowsItsControlsAndKeepsTheSecretsCiphered) {
    // Each case pairs a firm id with the combo index that its stored template value opens at.
    // Index -1 for firm 4 means its stored value matches no item. The API controls show only at
    // index 3, and the partner id shows only at index 1.
    const struct {
        qint64 firma;
        int indeks;
    } przypadki[] = {{5, 3}, {1, 1}, {4, -1}, {2, 4}};
    for (const auto& p : przypadki) {
        ASSERT_TRUE(modul->ADSProducent->locate(QStringLiteral("Id"), p.firma));
        // Capturing p by reference is fine here because the runner is called synchronously inside
        // the same loop iteration.
        modalnie = [&](QDialog& d) {
            auto* combo = dziecko<QComboBox>(&d, "cbSzablon");
            EXPECT_EQ(combo->currentIndex(), p.indeks) << p.firma;
            for (const char* n : {"DBEditRZSAPIUrl", "EditRZSAPIKey", "DBEditRZSAPIUser",
                                  "EditRZSAPIPass", "LabelRZSAPIKey"})
                EXPECT_EQ(dziecko<QWidget>(&d, n)->isVisibleTo(&d), p.indeks == 3) << p.firma << n;
            EXPECT_EQ(dziecko<QWidget>(&d, "DBEditPartnerID")->isVisibleTo(&d), p.indeks == 1)
                << p.firma;
            // Changing the combo updates visibility at once, whatever value is stored. At index 3
            // the key and password edits are masked, and index 0 hides them again.
            combo->setCurrentIndex(3);
            EXPECT_TRUE(dziecko<QWidget>(&d, "EditRZSAPIKey")->isVisibleTo(&d));
            EXPECT_EQ(dziecko<QLineEdit>(&d, "EditRZSAPIKey")->echoMode(), QLineEdit::Password);
            EXPECT_EQ(dziecko<QLineEdit>(&d, "EditRZSAPIPass")->echoMode(), QLineEdit::Password);
            combo->setCurrentIndex(0);
            EXPECT_FALSE(dziecko<QWidget>(&d, "EditRZSAPIKey")->isVisibleTo(&d));
            // Every case cancels, so no case changes the firm row that a later case reads.
            d.findChild<QAction*>(QStringLiteral("ActionAnuluj"))->trigger();
            return d.result();
        };
        okno->action(QStringLiteral("AcPoprawProducent"))->trigger();
    }
    // Typed key and password are stored ciphered and read back equal.
    ASSERT_TRUE(modul->ADSProducent->locate(QStringLiteral("Id"), 5));
    // Key and password go into plain edits, not data-bound ones. After saving, the column holds
    // something other than the typed text, and Odszyfruj turns it back into that text.
    modalnie = [](QDialog& d) {
        tekst(&d, "EditRZSAPIKey", QStringLiteral("klucz-123"));
        tekst(&d, "EditRZSAPIPass", QStringLiteral("hasło"));
        d.findChild<QAction*>(QStringLiteral("ActionZapiszEdit"))->trigger();
        return d.result();
    };
    okno->action(QStringLiteral("AcPoprawProducent"))->trigger();
    const QString klucz =
        wartosc(QStringLiteral("SELECT RZSAPIKey FROM Producent WHERE Id = 5")).toString();
    EXPECT_NE(klucz, QStringLiteral("klucz-123"));
    EXPECT_EQ(Odszyfruj(klucz), QStringLiteral("klucz-123"));
    EXPECT_EQ(
        Odszyfruj(
            wartosc(QStringLiteral("SELECT RZSAPIPass FROM Producent WHERE Id = 5")).toString()),
        QStringLiteral("hasło"));
    // Reopening the record shows the deciphered key in the edit.
    modalnie = [](QDialog& d) {
        EXPECT_EQ(dziecko<QLineEdit>(&d, "EditRZSAPIKey")->text(), QStringLiteral("klucz-123"));
        d.findChild<QAction*>(QStringLiteral("ActionAnuluj"))->trigger();
        return d.result();
    };
    okno->action(QStringLiteral("AcPoprawProducent"))->trigger();
}

// Closing the contact dialog by other means leaves ADSProdKon in edit mode, which the test then
// cancels by hand. Only the Anuluj action itself ends the edit.
TEST_F(Producenci, ContactCancelledOnlyByAnuluj) {
    ASSERT_TRUE(modul->ADSProducent->locate(QStringLiteral("Id"), 5));
    modalnie = [](QDialog& d) {
        tekst(&d, "DBEditNazwisko", QStringLiteral("Nowak"));
        d.close();
        return d.result();
    };
    okno->action(QStringLiteral("AcPoprawKontakt"))->trigger();
    EXPECT_TRUE(modul->ADSProdKon->editing());
    modul->ADSProdKon->cancel();
    modalnie = [](QDialog& d) {
        tekst(&d, "DBEditemail", QStringLiteral("X@Posnet.pl"));
        d.findChild<QAction*>(QStringLiteral("ActionAnuluj"))->trigger();
        return d.result();
    };
    okno->action(QStringLiteral("AcPoprawKontakt"))->trigger();
    EXPECT_FALSE(modul->ADSProdKon->editing());
}

// A new firm shows the column defaults it will be saved with: "Główny serwis kas" ticked.
TEST_F(Producenci, ANewFirmShowsTheDefaultsItWillStore) {
    // The flag is captured by reference because the runner's return value has to be the dialog's
    // result.
    bool zaznaczony = false;
    modalnie = [&](QDialog& d) {
        zaznaczony = dziecko<QCheckBox>(&d, "DBCheckBoxGlSerwisKas")->isChecked();
        d.findChild<QAction*>(QStringLiteral("ActionAnuluj"))->trigger();
        return d.result();
    };
    okno->action(QStringLiteral("AcInsertProducenta"))->trigger();
    EXPECT_TRUE(zaznaczony);
}

TEST_F(Producenci, PickReturnsTheChosenFirm) {
    // Registration makes the class name reachable through the global WindowRegistry. Picking with
    // id 3 and then triggering the choose action returns that id as a QVariant.
    ZarejestrujProducentow();
    modalnie = [](QDialog& d) {
        d.findChild<QAction*>(QStringLiteral("AcWybierzEdit"))->trigger();
        return d.result();
    };
    EXPECT_EQ(WindowRegistry::global().pick(QStringLiteral("TFormProducenci"),
                                            QStringLiteral("Execute"), nullptr, 3),
              QVariant(3));
}

}  // namespace
}  // namespace rpr::test

namespace rpr::test {
namespace {

TEST_F(Producenci, LinksOpenOnlyAsWebAddressesAndEncodedMail) {
    // Firm 1 gets a bare host name and every other firm gets a script address. Contact 3's email
    // gets an appended query part.
    con().execute(
        QStringLiteral("UPDATE Producent SET WWW = CASE Id WHEN 1 THEN 'www.novitus.pl' ELSE "
                       "'javascript:alert(1)' END"));
    con().execute(
        QStringLiteral("UPDATE ProdKontakty SET email = 'jan@novitus.pl?bcc=x@y.pl' WHERE id = 3"));
    // The refresh makes the window's datasets read the rows changed above.
    okno->refresh();
    ASSERT_TRUE(modul->ADSProducent->locate(QStringLiteral("Id"), 1));
    okno->LabelWWWClick();
    ASSERT_EQ(ui.otwarteUrl.size(), 1u);
    EXPECT_EQ(ui.otwarteUrl[0], QUrl(QStringLiteral("http://www.novitus.pl")));
    okno->DBTextEmailClick();
    ASSERT_EQ(ui.maile.size(), 1u);
    // The whole address, including "?bcc=", is passed as one recipient and is not split into extra
    // fields.
    EXPECT_EQ(ui.maile[0].do_,
              QStringList{QStringLiteral("jan@novitus.pl?bcc=x@y.pl")});  // one recipient
    ASSERT_TRUE(modul->ADSProducent->locate(QStringLiteral("Id"), 2));
    // Firm 2's script address opens nothing, so the list of opened URLs still holds one entry.
    okno->LabelWWWClick();
    EXPECT_EQ(ui.otwarteUrl.size(), 1u);
}

}  // namespace
}  // namespace rpr::test
