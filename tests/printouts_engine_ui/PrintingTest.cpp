/*
 * Tests printing a 70-row, three-page till report through printReport and through the preview
 * window, with scripted printer dialogs, and checks the export menu. Output goes to a PDF file in
 * a temporary folder set as outputFileName, so no physical printer is involved. Page counts are
 * read with pdfinfo when it is installed and skipped otherwise. r.przekazaneDoDrukarki counts runs
 * of the report's after-print hook, and each test reads it to tell whether anything was handed to
 * the printer.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Raporty.h"
#include "printouts/engine/ui/Exports.h"
#include "printouts/engine/ui/PreviewWindow.h"
#include "printouts/engine/ui/Printing.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;
using namespace rpr::report;

namespace {

// Pages of a PDF file by pdfinfo; -1 when it cannot tell.
int stronPdf(const QString& plik) {
    // Without pdfinfo on the PATH the count is unknown, and callers skip their page check.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) return -1;
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {plik});
    // Waits at most 30 s; a timeout or a non-zero exit also gives -1.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return -1;
    // Takes the number after Pages: in pdfinfo's output.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class DrukowanieTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Every print here writes to plik unless a test overrides outputFileName.
        r.raport.printOptions().outputFileName = plik;
    }
    QTemporaryDir dir;
    // Initialised from dir, which is declared just before it; the two must keep this order.
    QString plik = dir.filePath(QStringLiteral("wydruk.pdf"));
    test::ScriptedUi ui;
    test::SkryptowaneDialogiDruku dialogi;
    test::RaportKas r{70};  // 3 pages
};

TEST_F(DrukowanieTest, BezDialoguProstoNaDrukarke) {
    r.raport.printOptions().showDialog = false;
    // With showDialog off, printReport asks for no printer and shows nothing, and the PDF has all
    // 3 pages.
    EXPECT_TRUE(printReport(r.raport));
    EXPECT_EQ(r.przekazaneDoDrukarki, 1);
    EXPECT_EQ(dialogi.pytaniaODrukarke, 0);
    EXPECT_TRUE(ui.pokazane.empty());
    if (stronPdf(plik) >= 0) {
        EXPECT_EQ(stronPdf(plik), 3);
    }
    EXPECT_TRUE(QFile::exists(plik));
}

TEST_F(DrukowanieTest, AnulowanyDialogNicNieDrukuje) {
    // A false answer cancels. The dialog was still told the report has 3 pages, no file is written
    // and the hook does not run.
    dialogi.drukarki.push_back([](QPrinter&) { return false; });
    EXPECT_FALSE(printReport(r.raport));
    EXPECT_EQ(dialogi.pytaniaODrukarke, 1);
    EXPECT_EQ(dialogi.stronWDialogu, 3);
    EXPECT_EQ(r.przekazaneDoDrukarki, 0);
    EXPECT_FALSE(QFile::exists(plik));
    EXPECT_TRUE(ui.pokazane.empty());
}

TEST_F(DrukowanieTest, ZakresStronIKopieZDialogu) {
    // Pages 2 to 3 in 2 copies give 2 x 2 = 4 pages in the PDF.
    dialogi.drukarki.push_back([](QPrinter& p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 3);
        p.setCopyCount(2);
        return true;
    });
    EXPECT_TRUE(printReport(r.raport));
    EXPECT_EQ(r.przekazaneDoDrukarki, 1);
    if (stronPdf(plik) >= 0) {
        EXPECT_EQ(stronPdf(plik), 4);
    }
}

TEST_F(DrukowanieTest, DrukarkaOdmawia) {
    r.raport.printOptions().showDialog = false;
    // Folders that do not exist cannot take the file, so printing fails before anything is handed
    // over.
    r.raport.printOptions().outputFileName = dir.filePath(QStringLiteral("brak/folderu/a.pdf"));
    EXPECT_FALSE(printReport(r.raport));
    EXPECT_EQ(r.przekazaneDoDrukarki, 0);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.startsWith(QStringLiteral("Nie można rozpocząć drukowania")))
        << ui.okna()[0].tekst.toStdString();
}

TEST_F(DrukowanieTest, BezDrukarki) {
    // The check only means something where no printer is installed; with no output file either,
    // the message is Nie znaleziono drukarki.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    r.raport.printOptions().showDialog = false;
    r.raport.printOptions().outputFileName.clear();
    EXPECT_FALSE(printReport(r.raport));
    EXPECT_EQ(r.przekazaneDoDrukarki, 0);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Nie znaleziono drukarki."));
}

TEST_F(DrukowanieTest, NieudanePrzygotowanieNieDrukuje) {
    // The object is built by a lambda called on the spot, so it can be set up and added in one
    // expression.
    r.raport.tmpl().pages.front().data.front().band.objects.emplace_back([] {
        TextObject t;
        t.name = "Zly";
        // Nr holds text such as Kasa 0001, so multiplying it fails preparation before any print
        // dialog, and the message names Zly.
        t.text = "[frDBDSKasy.Nr * 2]";
        return t;
    }());
    EXPECT_FALSE(printReport(r.raport));
    EXPECT_EQ(dialogi.pytaniaODrukarke, 0);
    EXPECT_EQ(r.przekazaneDoDrukarki, 0);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.contains(QStringLiteral("Zly")));
}

// Showing and exporting are not printing; printing from the preview is.
TEST_F(DrukowanieTest, PodgladIEksportBezLicznikowWydrukZPodgladuZLicznikiem) {
    PrepareResult p = r.raport.prepare();
    ASSERT_TRUE(p.ok);
    PreviewWindow okno(r.raport, std::move(p.report));
    okno.show();
    // Preparing and showing the preview does not run the after-print hook.
    EXPECT_EQ(r.przekazaneDoDrukarki, 0);

    const QString eksport = dir.filePath(QStringLiteral("eksport"));
    ui.pliki.push_back(eksport);
    QAction* pdf = okno.exportMenu()->findChild<QAction*>(QStringLiteral("acEksportPDF"));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->text(), QStringLiteral("Eksport do PDF"));
    pdf->trigger();
    EXPECT_TRUE(QFile::exists(eksport + ".pdf"));
    // The exported PDF's metadata Subject is PDF export, checked only when pdfinfo exists.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {eksport + ".pdf"});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString tekst = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(tekst.contains(QRegularExpression(QStringLiteral("Subject:\\s+PDF export\\n"))))
            << tekst.toStdString();
    }
    if (stronPdf(eksport + ".pdf") >= 0) {
        EXPECT_EQ(stronPdf(eksport + ".pdf"), 3);
    }
    // An empty name answers the file dialog as cancelled; the counter stays 0.
    ui.pliki.push_back(QString());  // cancelled file dialog
    pdf->trigger();
    EXPECT_EQ(r.przekazaneDoDrukarki, 0);

    // Printing from the preview uses the same scripted dialog: false prints nothing, true prints
    // once to plik.
    dialogi.drukarki.push_back([](QPrinter&) { return false; });
    EXPECT_FALSE(okno.print());
    EXPECT_EQ(r.przekazaneDoDrukarki, 0);
    dialogi.drukarki.push_back([](QPrinter&) { return true; });
    EXPECT_TRUE(okno.print());
    EXPECT_EQ(r.przekazaneDoDrukarki, 1);
    EXPECT_TRUE(QFile::exists(plik));
}

// The menu lists the exports in their order; each writes its file under the name given.
TEST_F(DrukowanieTest, MenuEksportuWKolejnosci) {
    PrepareResult p = r.raport.prepare();
    ASSERT_TRUE(p.ok);
    PreviewWindow okno(r.raport, std::move(p.report));
    QStringList podpisy, nazwy;
    for (QAction* a : okno.exportMenu()->actions()) {
        podpisy << a->text();
        nazwy << a->objectName();
    }
    // The loop below triggers actions by index and expects extension i, so captions, extensions
    // and menu order must stay aligned.
    EXPECT_EQ(podpisy, (QStringList{"Eksport do csv", "Eksport do rtf", "Eksport do ODS",
                                    "Eksport do ODT", "Eksport do HTML", "Eksport do PDF",
                                    "XLS"}));
    const QStringList rozszerzenia{"csv", "rtf", "ods", "odt", "html", "pdf", "xls"};
    for (int i = 0; i < nazwy.size(); ++i) {
        // Each export gets a name without extension and adds its own.
        const QString plik = dir.filePath(QStringLiteral("eksport%1").arg(i));
        ui.pliki.push_back(plik);
        okno.exportMenu()->actions()[i]->trigger();
        EXPECT_TRUE(QFile::exists(plik + QLatin1Char('.') + rozszerzenia[i]))
            << nazwy[i].toStdString();
    }
    // A file that cannot be written gives the message of the export.
    ui.pliki.push_back(dir.filePath(QStringLiteral("brak/eksport.csv")));
    okno.exportMenu()->actions()[0]->trigger();
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.startsWith(QStringLiteral("Nie można zapisać pliku")))
        << ui.okna()[0].tekst.toStdString();
    EXPECT_EQ(r.przekazaneDoDrukarki, 0);
}

}  // namespace
