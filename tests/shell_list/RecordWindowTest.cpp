/*
 * Tests the FormKlient record window over the clients data set. It checks the save and cancel
 * actions with their keys, and that saving runs the editors' exit checks, posts and closes. It
 * checks that a failed save keeps the window and the typing, and that closing cancels the edit
 * unless the window limits cancelling to its button. It also covers Enter moving between editors,
 * the NIP warning balloon, and filling the town and region IDs from a postal code. The Record
 * fixture opens the data set, binds each form to it through a DataSource, and filters the scripted
 * UI's records down to balloons.
 */
#include <QPushButton>

#include "FormKlient.h"
#include "ListFixture.h"
#include "shell/list/PostalCodes.h"
#include "support/Klawisze.h"

namespace rpr::test {
namespace {

class Record : public ListTest {
protected:
    db::DataSource src{nullptr, &klienci};
    QPointer<FormKlient> forma;

    // The base SetUp creates the table and binds the data set, so opening it must come after.
    void SetUp() override {
        ListTest::SetUp();
        klienci.open();
    }
    void TearDown() override {
        delete forma.data();
        ListTest::TearDown();
    }
    // Replaces any earlier form. With the flag set, a plain close leaves the edit pending, and
    // only the Anuluj button cancels it.
    FormKlient& nowa(bool anulujTylkoPrzyciskiem = false) {
        delete forma.data();
        forma = new FormKlient(&src, anulujTylkoPrzyciskiem);
        return *forma;
    }
    db::DBEdit* edytor(const QString& pole) {
        return forma->findChild<db::DBEdit*>(pole + QStringLiteral("Edit"));
    }
    void pokaz() {
        forma->show();
        QApplication::setActiveWindow(forma);
    }
    // Clears the editor, types the text, then updateRecord pushes it into the field, so the data
    // set holds it before any save.
    void wpiszW(const QString& pole, const QString& tekst) {
        edytor(pole)->clear();
        wpisz(edytor(pole), tekst);
        edytor(pole)->updateRecord();
    }
    int wiersze() {
        return db.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Klienci")).toInt();
    }
    std::vector<Pokazane> dymki() {
        std::vector<Pokazane> w;
        for (const Pokazane& p : ui.pokazane)
            if (p.rodzaj == QLatin1String("balloon")) w.push_back(p);
        return w;
    }
};

// The NIP is typed into a focused editor and the save button is clicked. Leaving the editor runs
// its check, which shows a balloon but still lets the row post and the window close accepted.
TEST_F(Record, SaveRunsTheExitChecksPostsAndCloses) {
    nowa();
    klienci.insert();
    pokaz();
    EXPECT_EQ(forma->saveAction()->objectName(), QStringLiteral("ActionZapiszEdit"));
    EXPECT_EQ(forma->saveAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_EQ(forma->cancelAction()->objectName(), QStringLiteral("ActionAnuluj"));
    EXPECT_EQ(forma->cancelAction()->shortcut(), QKeySequence(Qt::Key_Escape));
    wpiszW(QStringLiteral("Kod"), QStringLiteral("NOW07"));
    wpiszW(QStringLiteral("Nazwa"), QStringLiteral("Nowy klient"));
    edytor(QStringLiteral("Nip"))->setFocus();
    ASSERT_TRUE(edytor(QStringLiteral("Nip"))->hasFocus());
    QTest::keyClicks(edytor(QStringLiteral("Nip")), QStringLiteral("1234567890"));
    forma->findChild<QPushButton*>(QStringLiteral("btnZapisz"))->click();
    ASSERT_EQ(dymki().size(), 1u) << "leaving the NIP editor ran its check";
    EXPECT_EQ(dymki()[0].tekst, QStringLiteral("Ten NIP jest niepoprawny!"));
    EXPECT_EQ(klienci.state(), db::DataSetState::Browse) << "a wrong NIP does not refuse the save";
    EXPECT_EQ(
        db.conn().scalar(QStringLiteral("SELECT Nip FROM Klienci WHERE Kod = 'NOW07'")).toString(),
        QStringLiteral("1234567890"));
    EXPECT_FALSE(forma->isVisible());
    EXPECT_EQ(forma->result(), QDialog::Accepted);
}

// Nazwa is NOT NULL, so posting fails. The error text is shown, the data set stays in Insert with
// the typed code, and no row is added.
TEST_F(Record, FailedSaveKeepsTheWindowAndTheTyping) {
    const int przed = wiersze();
    nowa();
    klienci.insert();
    pokaz();
    wpiszW(QStringLiteral("Kod"), QStringLiteral("NOW08"));
    EXPECT_FALSE(forma->save()) << "Nazwa is required by the table";
    EXPECT_EQ(ui.teksty(), QStringList{QStringLiteral("Błąd Zapisu do bazy danych!!!")});
    EXPECT_TRUE(forma->isVisible());
    EXPECT_EQ(klienci.state(), db::DataSetState::Insert);
    EXPECT_EQ(klienci.fieldByName(QStringLiteral("Kod")).asString(), QStringLiteral("NOW08"));
    EXPECT_EQ(edytor(QStringLiteral("Kod"))->text(), QStringLiteral("NOW08"));
    EXPECT_EQ(wiersze(), przed);

    // The window's own check, shown with its text by the application's handler.
    forma->bledyWlasnymTekstem();
    forma->bladKontroli = QStringLiteral("Podaj nazwę klienta!");
    ui.wyczysc();
    EXPECT_FALSE(forma->save());
    EXPECT_EQ(ui.teksty(), QStringList{QStringLiteral("Podaj nazwę klienta!")});
    forma->bladKontroli.clear();

    wpiszW(QStringLiteral("Nazwa"), QStringLiteral("Poprawiony"));
    EXPECT_TRUE(forma->save());
    EXPECT_EQ(wiersze(), przed + 1);
    EXPECT_FALSE(forma->isVisible());
}

TEST_F(Record, ClosingCancelsTheEditWhereTheWindowSaysSo) {
    const struct {
        const char* name;
        bool cancelOnlyByButton;
        bool byButton;
        db::DataSetState after;
    } cases[] = {
        {"closed", false, false, db::DataSetState::Browse},
        {"cancelled", false, true, db::DataSetState::Browse},
        {"contact window closed", true, false, db::DataSetState::Insert},
        {"contact window cancelled", true, true, db::DataSetState::Browse},
    };
    // With cancelOnlyByButton a plain close leaves the insert pending. Each case cancels any
    // leftover edit first, and the final cancel leaves the row count unchanged.
    const int przed = wiersze();
    for (const auto& c : cases) {
        if (klienci.editing()) klienci.cancel();
        nowa(c.cancelOnlyByButton);
        klienci.insert();
        pokaz();
        wpiszW(QStringLiteral("Nazwa"), QStringLiteral("Porzucony"));
        if (c.byButton)
            forma->findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
        else
            forma->close();
        EXPECT_FALSE(forma->isVisible()) << c.name;
        EXPECT_EQ(klienci.state(), c.after) << c.name;
    }
    klienci.cancel();
    EXPECT_EQ(wiersze(), przed);
}

TEST_F(Record, EnterMovesToTheNextEditor) {
    nowa();
    klienci.edit();
    pokaz();
    edytor(QStringLiteral("Kod"))->setFocus();
    ASSERT_TRUE(edytor(QStringLiteral("Kod"))->hasFocus());
    // Return in an editor moves focus on to Nazwa instead of triggering the Ctrl+Return save.
    QTest::keyClick(edytor(QStringLiteral("Kod")), Qt::Key_Return);
    EXPECT_TRUE(edytor(QStringLiteral("Nazwa"))->hasFocus());
    EXPECT_TRUE(forma->isVisible()) << "Enter pressed no button";
    EXPECT_EQ(klienci.state(), db::DataSetState::Edit);
    klienci.cancel();
}

TEST_F(Record, NipBalloonOnLeavingAndCancelledOnReturning) {
    const struct {
        QString nip;
        bool balloon;
    } cases[] = {
        {QStringLiteral("5260250274"), false},
        {QStringLiteral("526-025-02-74"), false},
        {QStringLiteral("1234567890"), true},
        {QString(), true},
    };
    // Valid NIPs, with or without dashes, leave no balloon. A bad or empty one shows a warning
    // anchored to the editor, and entering the editor again records a second balloon with empty
    // text, which hides it.
    nowa();
    klienci.edit();
    pokaz();
    db::DBEdit* nip = edytor(QStringLiteral("Nip"));
    for (const auto& c : cases) {
        ui.wyczysc();
        nip->setText(c.nip);
        opusc(nip);
        const auto d = dymki();
        ASSERT_EQ(d.size(), c.balloon ? 1u : 0u) << c.nip.toStdString();
        if (!c.balloon) continue;
        EXPECT_EQ(d[0].tytul, QStringLiteral("Błędny NIP"));
        EXPECT_EQ(d[0].flagi, static_cast<int>(RodzajDymka::Ostrzezenie) * 100000 + 3000);
        EXPECT_EQ(d[0].kotwica, nip);
        nip->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(dymki().size(), 2u);
        EXPECT_EQ(dymki()[1].tekst, QString()) << "entering again hides the balloon";
    }
    klienci.cancel();
}

TEST_F(Record, PostalCodeFillsOnlyEmptyFields) {
    const struct {
        const char* name;
        QString code;
        QString town;
        bool filled;
        QString townAfter, postOffice;
        QVariant voivodeship, district, commune;
    } cases[] = {
        {"unknown code", "11-111", "", false, "", "", {}, {}, {}},
        {"known code", "20-001", "", true, "Lublin", "Lublin", 3, 31, 311},
        {"town typed", "20-001", "Świdnik", true, "Świdnik", "Lublin", 3, 31, 311},
        {"code without a commune", "99-999", "", true, "Bez gminy", "Bez gminy", {}, {}, {}},
        {"code is bound, not spliced", "20-001' OR '1'='1", "", false, "", "", {}, {}, {}},
    };
    // fillFromPostalCode writes only empty targets: a typed town stays, while the post office
    // still takes the dictionary town. A code without a commune fills the town but no IDs, and an
    // unknown code fills nothing and returns false.
    const list::PostalTargets cele{QStringLiteral("Miasto"), QStringLiteral("Poczta"),
                                   QStringLiteral("WojewodztwoID"), QStringLiteral("PowiatID"),
                                   QStringLiteral("GminaID")};
    for (const auto& c : cases) {
        // Each case starts a fresh insert and cancels it at the end, so no row is saved.
        klienci.insert();
        klienci.fieldByName(QStringLiteral("Miasto")).setAsString(c.town);
        EXPECT_EQ(list::fillFromPostalCode(klienci, c.code, cele), c.filled) << c.name;
        EXPECT_EQ(klienci.fieldByName(QStringLiteral("Miasto")).asString(), c.townAfter) << c.name;
        EXPECT_EQ(klienci.fieldByName(QStringLiteral("Poczta")).asString(), c.postOffice) << c.name;
        EXPECT_EQ(klienci.fieldByName(QStringLiteral("WojewodztwoID")).value().toInt(),
                  c.voivodeship.toInt())
            << c.name;
        EXPECT_EQ(klienci.fieldByName(QStringLiteral("PowiatID")).value().toInt(),
                  c.district.toInt())
            << c.name;
        EXPECT_EQ(klienci.fieldByName(QStringLiteral("GminaID")).value().toInt(), c.commune.toInt())
            << c.name;
        klienci.cancel();
    }
    // No case may leave the hourglass showing.
    EXPECT_FALSE(ui.klepsydra);
}

TEST_F(Record, LeavingThePostalCodeEditorFillsTheTown) {
    nowa();
    klienci.insert();
    pokaz();
    db::DBEdit* kod = edytor(QStringLiteral("KodPocztowy"));
    // Leaving the postal-code editor runs the same fill through the form, giving the town Lublin
    // and commune 311.
    kod->setText(QStringLiteral("20-001"));
    opusc(kod);
    EXPECT_EQ(edytor(QStringLiteral("Miasto"))->text(), QStringLiteral("Lublin"));
    EXPECT_EQ(klienci.fieldByName(QStringLiteral("GminaID")).asInteger(), 311);
    klienci.cancel();
}

}  // namespace
}  // namespace rpr::test
