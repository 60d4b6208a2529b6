/*
 * Exports prepared reports to PDF and inspects the files with the poppler command-line tools: the
 * text of each page, the document info, the page sizes in points and the list of embedded images.
 * It also checks the message returned when the target path cannot be written. PdfTest skips each
 * of its tests unless pdftotext, pdfinfo and pdfimages are all on the PATH, and gives every test
 * its own temporary directory for the output.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Czytniki.h"
#include "RaportZlecen.h"
#include "core/db/DataSet.h"
#include "printouts/engine/DataSetSource.h"
#include "printouts/engine/PdfExport.h"
#include "printouts/engine/Report.h"
#include "support/FixtureDb.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::report;

namespace {

using test::narzedzie;

bool jestPoppler() {
    // All three tools must be present, since a single test may call any of them.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty();
}

// Page sizes in points, from pdfinfo.
std::vector<QSizeF> rozmiaryStron(const QString& plik, int strony) {
    // With -f 1 -l strony, pdfinfo prints a size line for every page in that range.
    const QString info =
        narzedzie(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                              QStringLiteral("-l"), QString::number(strony), plik});
    // Each match gives width and height in points, in page order.
    static const QRegularExpression re(QStringLiteral("size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    std::vector<QSizeF> out;
    for (auto it = re.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        out.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return out;
}

double punkty(double mm) {
    // 25.4 mm per inch and 72 points per inch: 210 mm gives about 595.3 pt and 297 mm about 841.9
    // pt.
    return mm / 25.4 * 72;
}

class PdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp skips the test body as well.
        if (!jestPoppler())
            GTEST_SKIP() << "poppler-utils missing (scripts/common.sh installs them)";
        ASSERT_TRUE(dir.isValid());
    }
    // The directory and its PDFs are removed when the fixture is destroyed.
    QTemporaryDir dir;
};

// Orders from the fixture database, one per page, with a logo, their amounts and a page footer.
TEST_F(PdfTest, DwieStronyZBazyZTekstemObrazkiemIKwotami) {
    const PreparedReport raport = test::raportZlecen();
    ASSERT_EQ(raport.pages.size(), 2u);

    const QString plik = dir.filePath(QStringLiteral("zlecenia.pdf"));
    QString blad;
    // Only the title is passed; the Author value checked below is not one of the options given
    // here.
    ASSERT_TRUE(exportPdf(raport, plik, PdfOptions{QStringLiteral("Zlecenia")}, &blad))
        << blad.toStdString();

    const QString strona1 = narzedzie(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-f"), QStringLiteral("1"),
                                       QStringLiteral("-l"), QStringLiteral("1"), plik, "-"});
    const QString strona2 = narzedzie(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-f"), QStringLiteral("2"),
                                       QStringLiteral("-l"), QStringLiteral("2"), plik, "-"});
    const QString nbsp(QChar(0x00A0));
    for (const QString& s : {strona1, strona2}) {
        // Both pages carry the header with every Polish diacritic, so the text must come back
        // intact from the PDF.
        EXPECT_TRUE(s.contains(QStringLiteral("Zlecenie serwisowe — zażółć gęślą jaźń ŻÓŁW")))
            << s.toStdString();
    }
    EXPECT_TRUE(strona1.contains(QStringLiteral("Przegląd"))) << strona1.toStdString();
    EXPECT_TRUE(strona1.contains(QStringLiteral("100,00 zł")));
    EXPECT_TRUE(strona1.contains(QStringLiteral("Strona 1 z 2")));
    // Each order appears only on its own page.
    EXPECT_FALSE(strona1.contains(QStringLiteral("Naprawa")));
    EXPECT_TRUE(strona2.contains(QStringLiteral("Naprawa")));
    EXPECT_TRUE(strona2.contains(QStringLiteral("250,50 zł")));
    EXPECT_TRUE(strona2.contains(QStringLiteral("Strona 2 z 2")));

    const QString info = narzedzie(QStringLiteral("pdfinfo"), {plik});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author:\\s+Reparant\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Zlecenia\\n"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Encrypted:\\s+no"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    // Both pages must be A4 portrait, 210 × 297 mm, within half a point.
    for (const QSizeF& s : rozmiaryStron(plik, 2)) {
        EXPECT_NEAR(s.width(), punkty(210), 0.5);
        EXPECT_NEAR(s.height(), punkty(297), 0.5);
    }
    // The logo is one embedded picture of its own size, shown on both pages.
    const QStringList obrazy =
        narzedzie(QStringLiteral("pdfimages"), {QStringLiteral("-list"), plik})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .mid(2);
    ASSERT_EQ(obrazy.size(), 2);
    QStringList obiekty;
    for (const QString& w : obrazy) {
        const QStringList kol = w.simplified().split(QLatin1Char(' '));
        ASSERT_GE(kol.size(), 12);
        EXPECT_EQ(kol[3], QStringLiteral("60"));  // width
        EXPECT_EQ(kol[4], QStringLiteral("30"));  // height
        // Column 10 is the image's object number; equal numbers on both pages mean one embedded
        // object drawn twice.
        obiekty << kol[10];
    }
    EXPECT_EQ(obiekty[0], obiekty[1]);
}

TEST_F(PdfTest, KopertaMaSwojeWymiaryWPionie) {
    PreparedReport r;
    // The default-constructed page is expected to come out 210 mm wide.
    PreparedPage a4;
    PreparedPage koperta;
    koperta.paper = QStringLiteral("Niestandardowy");
    koperta.width = 220;
    koperta.height = 110;
    // Portrait with a width larger than the height: the expected sizes keep 220 × 110, so the page
    // is not swapped to fit the orientation.
    koperta.orientation = Orientation::Portrait;
    PageItem adres;
    adres.kind = ItemKind::Text;
    adres.rect = QRectF(110, 50, 100, 30);
    adres.text = QStringLiteral("Urząd Skarbowy Łódź-Bałuty\nul. Żeromskiego 1");
    koperta.items.push_back(adres);
    r.pages = {a4, koperta};
    const QString plik = dir.filePath(QStringLiteral("koperta.pdf"));
    QString blad;
    ASSERT_TRUE(exportPdf(r, plik, {}, &blad)) << blad.toStdString();
    const auto rozmiary = rozmiaryStron(plik, 2);
    ASSERT_EQ(rozmiary.size(), 2u);
    EXPECT_NEAR(rozmiary[0].width(), punkty(210), 0.5);
    EXPECT_NEAR(rozmiary[1].width(), punkty(220), 0.5);
    EXPECT_NEAR(rozmiary[1].height(), punkty(110), 0.5);
    const QString tekst = narzedzie(QStringLiteral("pdftotext"), {plik, "-"});
    EXPECT_TRUE(tekst.contains(QStringLiteral("Urząd Skarbowy Łódź-Bałuty")))
        << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("ul. Żeromskiego 1")));
}

TEST(PdfInfo, PlikNieDoZapisaniaDajeKomunikat) {
    PreparedReport r;
    r.pages.resize(1);
    QString blad;
    // The folder does not exist, so the export fails and must report it through blad.
    EXPECT_FALSE(exportPdf(r, QStringLiteral("/nie/ma/takiego/folderu/a.pdf"), {}, &blad));
    // The message starts with the path in Polish quotation marks.
    EXPECT_TRUE(
        blad.startsWith(QStringLiteral("Nie można zapisać pliku „/nie/ma/takiego/folderu/a.pdf”")))
        << blad.toStdString();
}

}  // namespace
