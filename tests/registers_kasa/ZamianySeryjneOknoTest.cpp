// The serial changes window on the module's test database, offscreen, without exec().
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QApplication>

#include "Nazwane.h"
#include "OknaKasy.h"
#include "core/Szyfr.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "registers/ZamianySeryjne.h"
#include "shell/db/DateEdit.h"
#include "shell/list/ModalRun.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr::test {
namespace {

// Grants insert, edit and delete but not CanSQL. Tests that need the SQL page set CanSQL
// themselves before calling otworz.
class ZamianyOkno : public OknaKasy {
protected:
    void SetUp() override {
        OknaKasy::SetUp();
        PrawaUzytkownika = TPrawaUzytkownika{};
        PrawaUzytkownika.CanInsert = PrawaUzytkownika.CanEdit = PrawaUzytkownika.CanDelete = true;
    }
    void TearDown() override {
        // The QPointer is null if the test has already deleted the window, as the page-settings
        // test does, and deleting null is harmless.
        delete okno.data();
        PrawaUzytkownika = TPrawaUzytkownika{};
        OknaKasy::TearDown();
    }
    // The page is chosen before show, so the window first appears on it. The default 0 is the
    // first page.
    void otworz(int strona = 0) {
        okno = new TfrmZamianySeryjne;
        okno->PokazStrone(strona);
        okno->show();
    }
    template <class T = QWidget>
    T* w(const char* n) {
        return Nazwany<T>(okno, n);
    }
    TQVDBLookupCombo* combo(const char* n) { return w<TQVDBLookupCombo>(n); }
    QVariant sql(const QString& s) { return wartosc(s); }

    // A fresh window replaces it on each call to otworz; it becomes null when that window is
    // destroyed.
    QPointer<TfrmZamianySeryjne> okno;
};

// Without CanSQL the SQL tab is disabled, and a request to open on it lands on the Reparanci page
// instead. Unlocking then leaves the editor disabled and asks nothing, so ScriptedUi records no
// window.
TEST_F(ZamianyOkno, BezCanSQLStronaSqlNiedostepna) {
    otworz(TfrmZamianySeryjne::Sql);
    auto* strony = w<QTabWidget>("PageControl1");
    EXPECT_FALSE(strony->isTabEnabled(TfrmZamianySeryjne::Sql));
    EXPECT_EQ(strony->currentIndex(), TfrmZamianySeryjne::Reparanci);
    okno->AcOdblokujSQLExecute();
    EXPECT_FALSE(w<QPlainTextEdit>("SynEditSQL")->isEnabled());
    EXPECT_TRUE(ui.okna().empty());
}

// At its default size every page's caption shows whole, without scroll arrows.
TEST_F(ZamianyOkno, WszystkieZakladkiMieszczaSie) {
    PrawaUzytkownika.CanSQL = true;
    otworz();
    auto* strony = w<QTabWidget>("PageControl1");
    QTabBar* zakladki = strony->tabBar();
    // Six pages are expected; each tab's rectangle must lie inside the bar and be wider than its
    // caption's text, so no caption is clipped.
    ASSERT_EQ(strony->count(), 6);
    EXPECT_LE(zakladki->width(), strony->width());
    for (int i = 0; i < strony->count(); ++i) {
        SCOPED_TRACE(strony->tabText(i).toStdString());
        EXPECT_TRUE(zakladki->rect().contains(zakladki->tabRect(i)));
        EXPECT_GT(zakladki->tabRect(i).width(),
                  zakladki->fontMetrics().horizontalAdvance(strony->tabText(i)));
    }
}

TEST_F(ZamianyOkno, SqlDwaPotwierdzeniaLogIPonownaBlokada) {
    PrawaUzytkownika.CanSQL = true;
    otworz(TfrmZamianySeryjne::Sql);
    EXPECT_EQ(w<QTabWidget>("PageControl1")->currentIndex(), TfrmZamianySeryjne::Sql);
    auto* edytor = w<QPlainTextEdit>("SynEditSQL");
    auto* wykonaj = w<QAction>("acWykonajSQL");
    // Each case queues the answers for one unlock attempt. mrNo refuses the first question, mrYes
    // then mrCancel refuses the second, and two mrYes unlock the editor and its action together.
    const struct {
        std::deque<int> odpowiedzi;
        bool odblokowany;
    } przypadki[] = {{{mrNo}, false}, {{mrYes, mrCancel}, false}, {{mrYes, mrYes}, true}};
    for (const auto& p : przypadki) {
        ui.odpowiedzi = p.odpowiedzi;
        okno->AcOdblokujSQLExecute();
        EXPECT_EQ(edytor->isEnabled(), p.odblokowany);
        EXPECT_EQ(wykonaj->isEnabled(), p.odblokowany);
    }
    // The first message shown came from the first question of the first case.
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Uwaga!!!"));
    const QString tekst = QStringLiteral("UPDATE Objawy SET Nazwa = 'X' WHERE ID = 1;");
    edytor->setPlainText(tekst);
    // After a successful run the text is stored encrypted in the session log, Odszyfruj gives it
    // back unchanged, and the editor locks again.
    okno->AcWykonajSQLExecute();
    EXPECT_EQ(sql(QStringLiteral("SELECT Nazwa FROM Objawy WHERE ID = 1")), QStringLiteral("X"));
    EXPECT_EQ(
        Odszyfruj(
            sql(QStringLiteral("SELECT techSession FROM tech_SessionQualityLive")).toString()),
        tekst);
    EXPECT_FALSE(edytor->isEnabled());
    EXPECT_FALSE(wykonaj->isEnabled());

    // A failing text is not logged and leaves the editor unlocked.
    ui.odpowiedzi = {mrYes, mrYes};
    okno->AcOdblokujSQLExecute();
    edytor->setPlainText(QStringLiteral("UPDATE NieMa SET x = 1"));
    // Started through the action rather than the slot, so the action's own wiring is covered too.
    wykonaj->trigger();
    // The count stays at the one earlier successful statement.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM tech_SessionQualityLive")).toInt(), 1);
    EXPECT_TRUE(edytor->isEnabled());
}

// Ctrl+Space completes SELECT and WHERE from their first letters; comments ("'" to the line's end
// and "{" ... "}" over any number of lines) are drawn as comments, keywords in bold.
TEST_F(ZamianyOkno, SqlDopelnianieIKomentarze) {
    PrawaUzytkownika.CanSQL = true;
    otworz(TfrmZamianySeryjne::Sql);
    ui.odpowiedzi = {mrYes, mrYes};
    okno->AcOdblokujSQLExecute();
    auto* edytor = w<QPlainTextEdit>("SynEditSQL");
    // The window is made active and the editor focused before the keystrokes, as a user typing
    // into it would have them.
    QApplication::setActiveWindow(okno);
    edytor->setFocus();
    QTest::keyClicks(edytor, QStringLiteral("sel"));
    // Ctrl+Space after "sel" completes to SELECT, and after "wh" to WHERE, between the plain text
    // typed around them.
    QTest::keyClick(edytor, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClicks(edytor, QStringLiteral(" * FROM Objawy wh"));
    QTest::keyClick(edytor, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(edytor->toPlainText(), QStringLiteral("SELECT * FROM Objawy WHERE"));

    // The text makes four blocks: "SELECT {pierwsza", "druga", "trzecia} x 'reszta" and "WHERE".
    // In block 2, index 7 is the closing brace, 9 is "x" and 11 is the quote, so index 13 falls
    // inside the quote comment.
    edytor->setPlainText(QStringLiteral("SELECT {pierwsza\ndruga\ntrzecia} x 'reszta\nWHERE"));
    // How the highlighter draws a character of a line (unformatted: the default).
    const auto wyglad = [&](int blok, int znak) {
        // Searches the block layout's format ranges for the one covering the character. Where none
        // covers it, a default format is returned, which is neither italic nor bold.
        const QTextBlock b = edytor->document()->findBlockByNumber(blok);
        for (const QTextLayout::FormatRange& f : b.layout()->formats())
            if (znak >= f.start && znak < f.start + f.length) return f.format;
        return QTextCharFormat();
    };
    const auto kursywa = [&](int blok, int znak) { return wyglad(blok, znak).fontItalic(); };
    const auto gruba = [&](int blok, int znak) { return wyglad(blok, znak).fontWeight() == QFont::Bold; };
    EXPECT_TRUE(gruba(0, 0));
    EXPECT_FALSE(kursywa(0, 0));
    // Index 8 of block 0 is the first letter after the opening brace.
    EXPECT_TRUE(kursywa(0, 8));
    EXPECT_TRUE(kursywa(1, 2));  // a whole line inside the braces
    EXPECT_TRUE(kursywa(2, 3));
    EXPECT_FALSE(kursywa(2, 9));  // "x" after the closing brace
    EXPECT_TRUE(kursywa(2, 13));   // after "'"
    EXPECT_TRUE(gruba(3, 0));
    EXPECT_FALSE(kursywa(3, 0));
}

// The VAT action is enabled only once both rates are chosen. UstawAkcjeVat is called after each
// combo change so that it re-evaluates.
TEST_F(ZamianyOkno, VatTylkoZObiemaStawkami) {
    otworz(TfrmZamianySeryjne::Vat);
    auto* akcja = w<QAction>("acWymienVat");
    EXPECT_FALSE(akcja->isEnabled());
    combo("JvDBLookupComboZeStawki")->setKeyValue(1);
    okno->UstawAkcjeVat();
    EXPECT_FALSE(akcja->isEnabled());
    combo("JvDBLookupComboNaStawke")->setKeyValue(3);
    okno->UstawAkcjeVat();
    EXPECT_TRUE(akcja->isEnabled());
    ui.odpowiedzi = {mrNo};
    // Answering No leaves the goods row on rate 1; answering Yes moves it to rate 3 and ends with
    // a confirmation message.
    akcja->trigger();
    EXPECT_EQ(sql(QStringLiteral("SELECT VatID FROM TTowary")).toInt(), 1);
    ui.odpowiedzi = {mrYes};
    akcja->trigger();
    EXPECT_EQ(sql(QStringLiteral("SELECT VatID FROM TTowary")).toInt(), 3);
    EXPECT_EQ(ui.okna().back().tekst, QStringLiteral("Zmiany zostały dokonane"));
}

// Three attempts in order: with no source technician the window reports the missing one; with
// source and target the same it refuses with a message about the target; with two different
// technicians and "only active" chosen it completes.
TEST_F(ZamianyOkno, WymianaReparantaZOkna) {
    otworz();
    ui.odpowiedzi = {mrYes};
    okno->AcWymienRprExecute();
    EXPECT_EQ(ui.okna().back().tekst, QStringLiteral("Brak reparanta źródłowego!!!"));
    EXPECT_EQ(ui.okna().back().tytul, QStringLiteral("Brak reparanta!"));
    combo("JvDBLookupComboZReparanta")->setKeyValue(1);
    combo("JvDBLookupComboNaReparanta")->setKeyValue(1);
    ui.odpowiedzi = {mrYes};
    okno->AcWymienRprExecute();
    EXPECT_TRUE(ui.okna().back().tekst.startsWith(QStringLiteral("Reparant docelowy")));
    combo("JvDBLookupComboNaReparanta")->setKeyValue(2);
    w<QRadioButton>("rbTylkoAktywne")->setChecked(true);
    ui.odpowiedzi = {mrYes};
    okno->AcWymienRprExecute();
    EXPECT_EQ(ui.okna().back().tekst, QStringLiteral("Wymiana reparantów została zakończona"));
    // The progress bar is hidden again once the replacement has finished.
    EXPECT_FALSE(w<QProgressBar>("ProgressBar1")->isVisible());
    // Today (the scripted clock) on register 1's row only.
    EXPECT_EQ(sql(QStringLiteral(
                  "SELECT group_concat(coalesce(sksDataSkreslenia, '-')) FROM sks_SerwKas")),
              QStringLiteral("46097,45900,0"));
}

TEST_F(ZamianyOkno, OkresSlowoIZmiana) {
    otworz(TfrmZamianySeryjne::Czestotliwosc);
    auto* spin = w<QSpinBox>("JvSpinEditCoIle");
    // The unit label follows the number's grammar: 22 gives " miesiące", 12 gives " miesięcy".
    spin->setValue(22);
    EXPECT_EQ(w<QLabel>("lbMiesiecy")->text(), QStringLiteral(" miesiące"));
    spin->setValue(12);
    EXPECT_EQ(w<QLabel>("lbMiesiecy")->text(), QStringLiteral(" miesięcy"));
    w<rpr::db::DateEdit>("DateEditOdDaty")->setDate(QDate(2020, 1, 1));
    ui.odpowiedzi = {mrYes};
    okno->BtZmienClick();
    // After the change, one register keeps an interval of 24 while the others get 12.
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(CoIlePrzeglad) FROM kasy")),
              QStringLiteral("12,24,12"));
    EXPECT_EQ(ui.okna().back().tytul, QStringLiteral("Zmiana dokonana"));
}

// The frequency page's settings outlast the window. After the window is rejected and deleted, a
// new one shows the same interval, its agreeing unit word, the unchecked box and the date, and
// cbAktualizujNastepny comes back checked.
TEST_F(ZamianyOkno, UstawieniaStronyOkresuZostaja) {
    otworz(TfrmZamianySeryjne::Czestotliwosc);
    w<QSpinBox>("JvSpinEditCoIle")->setValue(13);
    w<QCheckBox>("cbZlikwidowane")->setChecked(false);
    w<rpr::db::DateEdit>("DateEditOdDaty")->setDate(QDate(2021, 5, 6));
    okno->reject();
    delete okno.data();
    otworz(TfrmZamianySeryjne::Czestotliwosc);
    EXPECT_EQ(w<QSpinBox>("JvSpinEditCoIle")->value(), 13);
    EXPECT_EQ(w<QLabel>("lbMiesiecy")->text(), QStringLiteral(" miesięcy"));
    EXPECT_FALSE(w<QCheckBox>("cbZlikwidowane")->isChecked());
    EXPECT_TRUE(w<QCheckBox>("cbAktualizujNastepny")->isChecked());
    EXPECT_EQ(w<rpr::db::DateEdit>("DateEditOdDaty")->date(), QDate(2021, 5, 6));
}

TEST_F(ZamianyOkno, WyliczeniaZapelnienia) {
    // Every register is given the same counts, with the computed fields cleared. The dataset is
    // reopened so the window sees the new rows.
    con().executeScript(QStringLiteral(
        "UPDATE kasy SET IloscRap = 30, DataWpisuIlosciRap = 46000, IloscRapNaDobe = 1, "
        "PozostIloscRap = NULL, DataWyliczRap = NULL"));
    modul->ADSKasy->open();
    otworz(TfrmZamianySeryjne::Wyliczenia);
    w<rpr::db::DateEdit>("DateEditOdDatyWyl")->setDate(QDate(2020, 1, 1));
    ui.odpowiedzi = {mrYes};
    okno->BtWyliczClick();
    EXPECT_EQ(sql(QStringLiteral("SELECT PozostIloscRap FROM kasy WHERE Id = 1")).toInt(), 1800);
    EXPECT_EQ(ui.okna().back().tekst, QStringLiteral("Przeliczono"));
    // The open register dataset shows the new value too, not only the table.
    EXPECT_EQ(modul->ADSKasy->fieldByName(QStringLiteral("PozostIloscRap")).asInteger(), 1800);
}

TEST_F(ZamianyOkno, PocztaWFirmachIMiejscach) {
    otworz(TfrmZamianySeryjne::Poczta);
    // With the firm-town option chosen, the firms' flag sums to 0 while the installation places'
    // flag sums to 3.
    w<QRadioButton>("rbMiejscowoscFirmy")->setChecked(true);
    ui.odpowiedzi = {mrYes};
    okno->BtWymienFirmyClick();
    EXPECT_EQ(sql(QStringLiteral("SELECT sum(tFirmyPocztaZaKodem) FROM TFirmy")).toInt(), 0);
    EXPECT_EQ(sql(QStringLiteral("SELECT sum(tMInstalPocztaZaKodem) FROM TMInstal")).toInt(), 3);
}

TEST_F(ZamianyOkno, RejestrOtwieraNaStronie) {
    ZarejestrujZamianySeryjne();
    int strona = -1;
    // Captures the page in force when the dialog would be executed, then returns 0 instead of
    // running it. The runner is reset to nullptr and the registration removed at the end.
    list::setModalRunner([&](QDialog& d) {
        strona = d.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex();
        return 0;
    });
    WindowRegistry::global().run(QStringLiteral("TfrmZamianySeryjne"), nullptr,
                                 {TfrmZamianySeryjne::Vat});
    EXPECT_EQ(strona, TfrmZamianySeryjne::Vat);
    list::setModalRunner(nullptr);
    WindowRegistry::global().unregister(QStringLiteral("TfrmZamianySeryjne"));
}

}  // namespace
}  // namespace rpr::test
