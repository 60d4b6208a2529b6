/*
 * Tests the TfrmTransPosnet window. It covers the layout of the options panel on the interventions
 * page, printing with no template, and printing the collective report to PDF, whose text is then
 * extracted with pdftotext. The fixture points the global FolderWydrukowDomyslny at a temporary
 * folder and restores it in the destructor. It also updates the inspection and order rows so that
 * each event carries its own register numbers. Drukuj must untick the print-dialog box and set the
 * report's output file before running the print action.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QToolButton>

#include "BazaEksportu.h"
#include "Czytniki.h"
#include "core/Globalne.h"
#include "exchange/okna/TransPosnet.h"
#include "printouts/DMRaporty.h"

using namespace rpr;

namespace {

// The templates folder in a temporary folder; the window of manufacturer 1 over 45300..45400
// (three inspections and two orders; register 1 with blanks in its serial number).
class TransPosnetTest : public test::BazaEksportu {
protected:
    TransPosnetTest() {
        // The global is saved before it is overwritten so the destructor can restore it for later
        // tests.
        poprzedniFolder = FolderWydrukowDomyslny;
        FolderWydrukowDomyslny = wzorce.path() + QLatin1Char('/');
        // The events keep the register's numbers of their time.
        con().executeScript(
            "UPDATE HistPrzegladow SET hpNrSeryjny = 'S 1 ', hpNrUnikatowy = 'ABC00000001', hpNrEwidencyjny = 'EW-1' "
            "WHERE KasaID = 1;"
            "UPDATE HistPrzegladow SET hpNrUnikatowy = 'ABC00000005' WHERE KasaID = 5;"
            "UPDATE zlec_kasy SET zlNrSeryjny = 'S 1 ', zlNrUnikatowy = 'ABC00000001', zlNrEwidencyjny = 'EW-1';");
    }
    ~TransPosnetTest() override { FolderWydrukowDomyslny = poprzedniFolder; }

    void WzorzecDomyslny() {
        // Copies the factory PosnetZbiorczy.fr3 into the temporary folder. Tests that skip this
        // step run with no template.
        ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(RPR_WZORCE_FABRYCZNE)).filePath("PosnetZbiorczy.fr3"),
                                QDir(wzorce.path()).filePath("PosnetZbiorczy.fr3")));
    }
    // Prints through the window's action into a PDF file, the print dialog off.
    bool Drukuj(TfrmTransPosnet& okno) {
        // Unticking cboxPRNDialog before the action runs sends the print straight to the file,
        // with no dialog to block the test.
        okno.findChild<QCheckBox*>("cboxPRNDialog")->setChecked(false);
        // DMRaporty is used while the window is alive, since after the window is destroyed the
        // test expects it to be null.
        DMRaporty->frxReport1.printOptions().outputFileName = pdf();
        return okno.ActionDrukujExecute();
    }
    QString pdf() const { return QDir(wzorce.path()).filePath("posnet.pdf"); }

    QTemporaryDir wzorce;
    QString poprzedniFolder;
};

}  // namespace

TEST_F(TransPosnetTest, PrintPanelBesideTheInterventions) {
    // No parent, manufacturer 1, range 45300..45400.
    TfrmTransPosnet okno(nullptr, 1, 45300, 45400);
    EXPECT_EQ(okno.windowTitle(), "Eksport danych XLS dla POSNET");
    EXPECT_EQ(okno.NazwaWzorca(), "PosnetZbiorczy.fr3");
    auto* panel = okno.findChild<QGroupBox*>("pnOpcje");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), "Opcje");
    EXPECT_TRUE(okno.findChild<QWidget*>("pgInterwencje")->isAncestorOf(panel));

    auto* dialog = okno.findChild<QCheckBox*>("cboxPRNDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(panel->isAncestorOf(dialog));
    EXPECT_TRUE(dialog->isChecked());
    EXPECT_EQ(dialog->text(), "Pokaż okno\n\"Drukuj\"");
    EXPECT_EQ(dialog->toolTip(), "Jeżeli zaznaczone to przed wydrukiem\nwyświetli się okienko konfiguracji drukarki.");

    // Buttons are indexed by the object name of their default action, so each action's button is
    // found regardless of the button's own name. Buttons without an action are skipped.
    QMap<QString, QToolButton*> przyciski;
    for (QToolButton* b : okno.findChildren<QToolButton*>())
        if (b->defaultAction()) przyciski[b->defaultAction()->objectName()] = b;
    const std::pair<const char*, const char*> wPanelu[] = {{"acProjektuj_EdtPrn", "Projektuj"},
                                                           {"acPrzywrocDomyslne_EdtPrn", "Domyślne"},
                                                           {"acWybierzWzorzec_EdtPrn", "Wzorzec"},
                                                           {"ActionDrukuj", "&Drukuj"},
                                                           {"ActionPodglad", "&Podgląd"}};
    for (const auto& [akcja, tekst] : wPanelu) {
        ASSERT_TRUE(przyciski.contains(akcja)) << akcja;
        EXPECT_TRUE(panel->isAncestorOf(przyciski[akcja])) << akcja;
        EXPECT_EQ(przyciski[akcja]->defaultAction()->text(), QString::fromUtf8(tekst)) << akcja;
    }
    // The Eksport button is found by its text within the panel, not through an action.
    QToolButton* eksport = nullptr;
    for (QToolButton* b : panel->findChildren<QToolButton*>())
        if (b->text() == "Eksport") eksport = b;
    ASSERT_NE(eksport, nullptr);
    EXPECT_EQ(eksport->toolTip(), "Eksportuj wydruki do pliku");

    // Below: the workbooks and Zamknij (Esc), outside the panel.
    ASSERT_TRUE(przyciski.contains("ActionZamknij"));
    EXPECT_FALSE(panel->isAncestorOf(przyciski["ActionZamknij"]));
    EXPECT_EQ(przyciski["ActionZamknij"]->defaultAction()->shortcut(), QKeySequence(Qt::Key_Escape));
    ASSERT_NE(okno.findChild<QAction*>("acEksportXLS"), nullptr);
}

TEST_F(TransPosnetTest, MissingTemplatePrintsNothing) {
    TfrmTransPosnet okno(nullptr, 1, 45300, 45400);
    // With no template in the folder, printing fails with a single message and no PDF is written.
    EXPECT_FALSE(Drukuj(okno));
    EXPECT_EQ(ui.teksty(), QStringList{"Brak pliku wzoru wydruku"});
    EXPECT_FALSE(QFile::exists(pdf()));
}

// The collective report reads the rows the window shows: both kinds, the descriptions as texts,
// numbers without blanks, the taxpayer and the place; the device order and events out of the
// range are absent.
TEST_F(TransPosnetTest, CollectiveReportPrintedToPdf) {
    // The test is skipped rather than failed where pdftotext is not installed.
    if (!test::jestProgram("pdftotext")) GTEST_SKIP() << "poppler-utils missing (scripts/common.sh installs them)";
    WzorzecDomyslny();
    {
        TfrmTransPosnet okno(nullptr, 1, 45300, 45400);
        ASSERT_EQ(okno.wiersze().unia.wiersze.size(), 5u);
        ASSERT_TRUE(Drukuj(okno));
        EXPECT_TRUE(ui.teksty().isEmpty()) << ui.teksty().join(" | ").toStdString();
    }
    EXPECT_EQ(DMRaporty, nullptr);  // the window gave the report module back

    // -layout keeps the page's physical layout so each phrase stays on one line, and "-" writes
    // the text to standard output.
    const QString tekst = test::narzedzie("pdftotext", {"-layout", pdf(), "-"});
    for (const char* s : {"Zbiorcze zgłoszenie interwencji serwisowych", "Strona 1 z 1", "Razem: 5",
                          "Żółta Sp. z o.o.", "725-000-00-00", "Przegląd gwarancyjny", "Przegląd ustawowy",
                          "Nie drukuje paragonów", "Bez legitymacji", "interwencja", "przegląd", "Sklep, Zgierska 7",
                          "ABC00000001", "EW-1", "Serwis Łódź", "04.03.2024", "05.03.2024"})
        EXPECT_TRUE(tekst.contains(QString::fromUtf8(s))) << s << "\n" << tekst.toStdString();
    // Cancelled and out-of-range entries are absent, and so is the serial with its blanks.
    for (const char* s : {"Anulowane", "Dawne", "S 1", "ABC00000004"})
        EXPECT_FALSE(tekst.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(tekst.count("ABC00000001"), 4);  // two inspections and two orders of register 1
    EXPECT_EQ(tekst.count("ABC00000005"), 1);
}
