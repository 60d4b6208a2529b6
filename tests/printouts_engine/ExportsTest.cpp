/*
 * Checks that every export of a prepared two-page order report writes a file that standard
 * command-line tools read back correctly, in the encoding, layout and metadata each format needs.
 * The fixture skips the test unless all six tools are installed, then builds the report with
 * test::raportZlecen and a temporary directory. Each test exports into that directory and checks
 * both the raw bytes and what a tool extracts from them. zawartoscOdf checks the OpenDocument
 * container and returns content.xml. The tests without the fixture check that a failed export
 * leaves an older file of the same name unchanged and leaves no temporary file behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

#include "Czytniki.h"
#include "Obiekty.h"
#include "RaportZlecen.h"
#include "printouts/engine/DocumentExports.h"
#include "printouts/engine/PdfExport.h"
#include "printouts/engine/SaveFile.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::report;
using test::narzedzie;
using test::uruchom;

namespace {

// The title printed at the top of each page. Its Polish letters and long dash make every format
// prove how it encodes non-ASCII text, and the CSV and XLS cases expect it as the first row of
// each page.
const QString kTytul = QStringLiteral("Zlecenie serwisowe — zażółć gęślą jaźń ŻÓŁW");
// Used to turn no-break spaces in unrtf's HTML into plain spaces, so fragments such as "100,00 zł"
// can be matched.
const QString nbsp(QChar(0x00A0));

// An unreadable or missing file gives an empty array, so comparing it with "starsza wersja" fails
// in the assertion rather than here.
QByteArray odczytaj(const QString& plik) {
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper returns only from the helper, so the calling test keeps running
// after a failed open.
void zapisz(const QString& plik, const QByteArray& dane) {
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dane);
}

// Each of the texts is in what a reader gave.
void zawiera(const QString& tekst, const QStringList& szukane) {
    // EXPECT rather than ASSERT, so every missing text is reported and not just the first; the
    // whole text is printed to help diagnosis.
    for (const QString& s : szukane)
        EXPECT_TRUE(tekst.contains(s)) << s.toStdString() << "\n" << tekst.toStdString();
}

class Eksporty : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body, so a machine without one of these tools skips
        // the tests instead of failing them.
        for (const char* p : {"iconv", "unrtf", "odt2txt", "xmllint", "unzip", "pdfinfo"})
            if (!test::jestProgram(QString::fromLatin1(p)))
                GTEST_SKIP() << p << " missing (scripts/common.sh installs it)";
        ASSERT_TRUE(dir.isValid());
        raport = test::raportZlecen();
        // The expected rows in the tests below are written for exactly two pages.
        ASSERT_EQ(raport.pages.size(), 2u);
    }
    // The directory and the files in it are removed together with the fixture.
    QString plik(const char* nazwa) const { return dir.filePath(QString::fromLatin1(nazwa)); }

    // content.xml of an OpenDocument file, checked by xmllint; the container's first entry is
    // the stored "mimetype".
    QString zawartoscOdf(const QString& p, const QString& typ) {
        // unzip -Z1 lists one entry name per line, so value(0) is the first entry; on an empty
        // listing it is an empty array, which fails the check.
        EXPECT_EQ(uruchom(QStringLiteral("unzip"), {QStringLiteral("-Z1"), p}).split('\n').value(0),
                  QByteArray("mimetype"));
        // The stored mimetype must be exactly the type, with no newline after it.
        EXPECT_EQ(
            uruchom(QStringLiteral("unzip"), {QStringLiteral("-p"), p, QStringLiteral("mimetype")}),
            typ.toLatin1());
        EXPECT_TRUE(
            QString::fromUtf8(uruchom(QStringLiteral("unzip"),
                                      {QStringLiteral("-Zv"), p, QStringLiteral("mimetype")}))
                .contains(QRegularExpression(
                    QStringLiteral("compression method:\\s+none \\(stored\\)"))));
        // Written to disk because xmllint reads files. OdtZRamkamiNaStronach runs its XPath
        // queries on this same path afterwards.
        const QString content = dir.filePath(QStringLiteral("content.xml"));
        zapisz(content, uruchom(QStringLiteral("unzip"),
                                {QStringLiteral("-p"), p, QStringLiteral("content.xml")}));
        uruchom(QStringLiteral("xmllint"), {QStringLiteral("--noout"), content});
        const QString meta = dir.filePath(QStringLiteral("meta.xml"));
        zapisz(meta, uruchom(QStringLiteral("unzip"),
                             {QStringLiteral("-p"), p, QStringLiteral("meta.xml")}));
        // local-name() matches the creator element whatever namespace prefix it has. The creator
        // must be the program's fixed name.
        EXPECT_EQ(narzedzie(QStringLiteral("xmllint"),
                            {QStringLiteral("--xpath"),
                             QStringLiteral("string(//*[local-name()='creator'])"), meta})
                      .trimmed(),
                  QStringLiteral("Reparant"));
        return QString::fromUtf8(odczytaj(content));
    }

    QTemporaryDir dir;
    PreparedReport raport;
};

// Each page gives its title, a row of cells joined by ';' and its footer. Amounts use a decimal
// comma.
TEST_F(Eksporty, CsvWWindows1250ZWierszamiTekstow) {
    const QString p = plik("zlecenia.csv");
    QString blad;
    ASSERT_TRUE(exportCsv(raport, p, &blad)) << blad.toStdString();
    const QByteArray surowy = odczytaj(p);
    EXPECT_TRUE(surowy.contains("\r\n"));
    // With CRLF line ends, two LFs in a row could only come from an extra bare line end, which
    // would read back as an empty row.
    EXPECT_FALSE(surowy.contains("\n\n"));
    // Decoding through iconv from CP1250 shows that the file holds Windows-1250 bytes and not
    // UTF-8.
    const QString tekst = QString::fromUtf8(
        uruchom(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP1250"),
                                          QStringLiteral("-t"), QStringLiteral("UTF-8"), p}));
    // The final CRLF leaves an empty last element, so the expected list ends with "".
    const QStringList wiersze = tekst.split(QStringLiteral("\r\n"));
    EXPECT_EQ(wiersze, (QStringList{kTytul, "Przegląd;100,00 zł", "Strona 1 z 2", kTytul,
                                    "Naprawa;250,50 zł", "Strona 2 z 2", ""}));
}

TEST_F(Eksporty, RtfCzytanyPrzezUnrtf) {
    const QString p = plik("zlecenia.rtf");
    QString blad;
    ASSERT_TRUE(exportRtf(raport, p, &blad)) << blad.toStdString();
    const QByteArray surowy = odczytaj(p);
    // One RTF section per page, and each page's picture is embedded as PNG data.
    EXPECT_EQ(surowy.count("\\sectd"), 2);
    EXPECT_TRUE(surowy.contains("\\pngblip"));
    EXPECT_TRUE(surowy.contains("\\u379\\'af"));  // Ż, and its Windows-1250 byte
    // Characters outside ASCII must be written as RTF escapes, as the Ż check above shows.
    EXPECT_TRUE(std::all_of(surowy.begin(), surowy.end(), [](char c) { return uchar(c) < 0x80; }))
        << "RTF is ASCII";
    // unrtf's HTML is turned into plain text through Qt so the check reads the text a reader would
    // see.
    const QString tekst = QTextDocumentFragment::fromHtml(
                              QString::fromUtf8(uruchom(QStringLiteral("unrtf"),
                                                        {QStringLiteral("--html"), p}, true)))
                              .toPlainText()
                              .replace(nbsp, QStringLiteral(" "));
    zawiera(tekst, {kTytul, QStringLiteral("Przegląd"), QStringLiteral("100,00 zł"),
                    QStringLiteral("Naprawa"), QStringLiteral("250,50 zł"),
                    QStringLiteral("Strona 2 z 2")});
}

TEST_F(Eksporty, OdtZRamkamiNaStronach) {
    const QString p = plik("zlecenia.odt");
    QString blad;
    ASSERT_TRUE(exportOdt(raport, p, QStringLiteral("Zlecenia"), &blad)) << blad.toStdString();
    const QString content =
        zawartoscOdf(p, QStringLiteral("application/vnd.oasis.opendocument.text"));
    // A page with a picture keeps its positions: its items are frames anchored to the
    // paragraph that opens the page.
    const QString zawartosc = dir.filePath(QStringLiteral("content.xml"));
    // Runs an XPath over the content.xml that zawartoscOdf extracted, and returns xmllint's
    // trimmed output.
    const auto xpath = [&](const QString& wyrazenie) {
        return narzedzie(QStringLiteral("xmllint"),
                         {QStringLiteral("--xpath"), wyrazenie, zawartosc})
            .trimmed();
    };
    // Paragraphs that hold a frame are the ones that open a page. There must be two, and only the
    // second may carry page 2's footer, so each page's items stay with their own page.
    const QString strony = QStringLiteral("//*[local-name()='p'][*[local-name()='frame']]");
    EXPECT_EQ(xpath("count(" + strony + ")"), QStringLiteral("2"));
    EXPECT_TRUE(xpath("string((" + strony + ")[2])").contains(QStringLiteral("Strona 2 z 2")));
    EXPECT_FALSE(xpath("string((" + strony + ")[1])").contains(QStringLiteral("Strona 2 z 2")));
    // Frames are anchored to paragraphs and not to pages.
    EXPECT_FALSE(content.contains(QStringLiteral("text:anchor-type=\"page\"")));
    // The picture is stored inside the package and referenced by path.
    EXPECT_TRUE(content.contains(QStringLiteral("Pictures/obraz1.png")));
    const QString tekst =
        narzedzie(QStringLiteral("odt2txt"), {QStringLiteral("--encoding=UTF-8"), p});
    zawiera(tekst, {kTytul, QStringLiteral("Przegląd"), QStringLiteral("100,00 zł"),
                    QStringLiteral("Naprawa"), QStringLiteral("Strona 2 z 2")});
}

TEST_F(Eksporty, OdsZTabelaNaStrone) {
    const QString p = plik("zlecenia.ods");
    QString blad;
    ASSERT_TRUE(exportOds(raport, p, QStringLiteral("Zlecenia"), &blad)) << blad.toStdString();
    const QString content =
        zawartoscOdf(p, QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"));
    // The trailing space in the pattern counts only table:table elements and not table:table-row
    // or similar, giving one table per page.
    EXPECT_EQ(content.count(QStringLiteral("<table:table ")), 2);
    EXPECT_TRUE(content.contains(QStringLiteral("table:name=\"Strona 2\"")));
    const QString tekst =
        narzedzie(QStringLiteral("odt2txt"), {QStringLiteral("--encoding=UTF-8"), p});
    zawiera(tekst, {kTytul, QStringLiteral("Przegląd"), QStringLiteral("250,50 zł")});
}

TEST_F(Eksporty, HtmlPoprawnyZObrazkiemWDanych) {
    // A copy of the report gets an extra text on page 1. The text holds markup and quotes, and the
    // font family tries to close an attribute, so any unescaped output would show up as a <script>
    // or <b> tag.
    PreparedReport r = raport;
    PageItem zlosliwy;
    zlosliwy.kind = ItemKind::Text;
    zlosliwy.rect = QRectF(10, 200, 100, 10);
    zlosliwy.text = QStringLiteral("<script>alert('x')</script> & \"cudzysłów\"");
    zlosliwy.font.family = QStringLiteral("Arial\"><b>");
    r.pages[0].items.push_back(zlosliwy);
    const QString p = plik("zlecenia.html");
    QString blad;
    ASSERT_TRUE(exportHtml(r, p, QStringLiteral("Zlecenia <1>"), &blad)) << blad.toStdString();
    // xmllint --html fails the run on HTML it cannot parse.
    uruchom(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), p});
    const QString html = QString::fromUtf8(odczytaj(p));
    EXPECT_TRUE(html.contains(kTytul));
    EXPECT_TRUE(html.contains(QStringLiteral("100,00 zł")));
    // Each page's picture is embedded as base64 data, so the file does not depend on separate
    // image files.
    EXPECT_EQ(html.count(QStringLiteral("data:image/png;base64,")), 2);
    EXPECT_EQ(
        html.count(QStringLiteral("class=\"strona\" style=\"width:210.00mm;height:297.00mm\"")), 2);
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(html.contains(
        QStringLiteral("&lt;script&gt;alert('x')&lt;/script&gt; &amp; &quot;cudzysłów&quot;")));
    // The title passed in is escaped in the same way as page text.
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Zlecenia &lt;1&gt;</title>")));
    // The text of the pages as a browser would show it.
    const QString tekst = narzedzie(
        QStringLiteral("xmllint"),
        {QStringLiteral("--html"), QStringLiteral("--xpath"), QStringLiteral("string(//body)"), p});
    EXPECT_TRUE(tekst.contains(QStringLiteral("Strona 2 z 2")));
}

TEST_F(Eksporty, PdfZTematem) {
    const QString p = plik("zlecenia.pdf");
    PdfOptions opcje;
    opcje.subject = QStringLiteral("PDF export");
    QString blad;
    ASSERT_TRUE(exportPdf(raport, p, opcje, &blad)) << blad.toStdString();
    const QString info = narzedzie(QStringLiteral("pdfinfo"), {p});
    // The subject comes from PdfOptions, while the author is always the program's fixed name.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Subject:\\s+PDF export\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author:\\s+Reparant\\n"))));
}

// What python3-xlrd reads from a workbook (the dump script of the workbook tests), as JSON.
QJsonObject xlrd(const QString& plik) {
    // The interpreter and the dump script are paths given as build macros.
    QProcess p;
    p.start(QStringLiteral(RPR_DEBIAN_PYTHON3), {QStringLiteral(RPR_XLRD_DUMP), plik});
    // Non-zero exit or no result within 30 s records a failure and returns an empty object. The
    // caller's sheets array is then empty, and its size assertion stops the test.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "xlrd: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A sheet per page, named "Strona n", of the rows of texts, read back by python3-xlrd.
TEST_F(Eksporty, XlsZArkuszemNaStrone) {
    const QString p = plik("zlecenia.xls");
    QString blad;
    ASSERT_TRUE(exportXls(raport, p, &blad)) << blad.toStdString();
    const QJsonArray arkusze = xlrd(p).value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(arkusze.size(), 2);
    const struct {
        const char* nazwa;
        QStringList wiersze;
    } oczekiwane[] = {
        {"Strona 1", {kTytul, "Przegląd|100,00 zł", "Strona 1 z 2"}},
        {"Strona 2", {kTytul, "Naprawa|250,50 zł", "Strona 2 z 2"}},
    };
    // Rebuilds each sheet's rows from the cells: the list is padded up to the cell's row, and a
    // cell in column 1 or later is appended after '|'. For example, cells (1,0,Przegląd) and
    // (1,1,100,00 zł) give row 1 "Przegląd|100,00 zł". This relies on cells coming in column order
    // within a row.
    for (int i = 0; i < 2; ++i) {
        const QJsonObject arkusz = arkusze[i].toObject();
        EXPECT_EQ(arkusz.value(QStringLiteral("name")).toString(),
                  QString::fromLatin1(oczekiwane[i].nazwa));
        QStringList wiersze;
        for (const QJsonValue& k : arkusz.value(QStringLiteral("cells")).toArray()) {
            const QJsonArray komorka = k.toArray();  // row, column, kind, value
            // Every cell, amounts included, must be written as text.
            EXPECT_EQ(komorka[2].toString(), QStringLiteral("text"));
            const int w = komorka[0].toInt();
            while (wiersze.size() <= w) wiersze << QString();
            wiersze[w] += (komorka[1].toInt() > 0 ? QStringLiteral("|") : QString()) +
                          komorka[3].toString();
        }
        EXPECT_EQ(wiersze, oczekiwane[i].wiersze) << oczekiwane[i].nazwa;
    }
}

// A page the workbook cannot hold gives the writer's message and writes nothing.
TEST(EksportXls, ZaDlugiTekstOdrzucony) {
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("a.xls"));
    // An older file of the same name must survive the failed export.
    zapisz(p, "starsza wersja");
    PreparedReport r = test::raportZlecen();
    // The first item of page 2 is made into a text whatever its kind was. Its 40000 characters
    // exceed the 32 767-character limit that the error names.
    r.pages[1].items.front().kind = ItemKind::Text;
    r.pages[1].items.front().text = QString(40000, QLatin1Char('x'));
    QString blad;
    EXPECT_FALSE(exportXls(r, p, &blad));
    EXPECT_TRUE(blad.startsWith(QStringLiteral("Nie można zapisać pliku „%1”: ").arg(p)))
        << blad.toStdString();
    EXPECT_TRUE(blad.contains(QStringLiteral("arkusza „Strona 2” jest dłuższy niż 32 767 znaków.")))
        << blad.toStdString();
    EXPECT_EQ(odczytaj(p), QByteArray("starsza wersja"));
    // No temporary file is left beside the target.
    EXPECT_FALSE(QFile::exists(temporaryPathOf(p)));
}

// Cells that need quotes get them; line breaks become blanks; the Polish letters and the
// thousands separator have their Windows-1250 bytes.
TEST(EksportCsv, CudzyslowyTylkoGdziePotrzeba) {
    // A single page with loose texts and no bands. csvDocument returns the bytes without writing a
    // file.
    PreparedReport r;
    r.pages.resize(1);
    const struct {
        double left, top;
        const char* tekst;
    } teksty[] = {
        {50, 10, "a;b"},
        {10, 10, "Łódź"},
        {90, 10, "powiedział \"tak\""},
        {10, 20, "dwa\nwiersze"},
        {60, 20, "1\u00A0234,50 zł"},
        {10, 30, ""},
        {30, 30, " z odstępem "},
    };
    // Cells are ordered by top, then by left. At top 10 the texts at left 10, 50 and 90 give
    // "Łódź", then "a;b" quoted because it holds ';', then the quoted text with its quotes
    // doubled. At top 20 the line break becomes a blank and the no-break space is kept as one
    // byte. At top 30 the empty text leaves nothing before ';', and the text with outer blanks is
    // not quoted.
    for (const auto& t : teksty) {
        PageItem it;
        it.kind = ItemKind::Text;
        it.rect = QRectF(t.left, t.top, 30, 5);
        it.text = QString::fromUtf8(t.tekst);
        r.pages[0].items.push_back(it);
    }
    PageItem linia;
    linia.kind = ItemKind::Line;
    linia.rect = QRectF(0, 10, 100, 0);
    // A line item adds no cell and no row.
    r.pages[0].items.push_back(linia);
    EXPECT_EQ(csvDocument(r),
              QByteArray("\xA3\xF3\x64\x9F;\"a;b\";\"powiedzia\xB3 \"\"tak\"\"\"\r\n"
                         "dwa wiersze;1\xA0"
                         "234,50 z\xB3\r\n"
                         "; z odst\xEApem \r\n"));
}

// A table of registers over two pages: the company and the date in the page header above a
// rule, framed cells that grow with their text, the page number in the footer.
PreparedReport tabelaKas() {
    // Forty registers. Every third one (i = 3, 6, …) has a long taxpayer name, so that row must
    // grow taller than the others.
    MemoryDataSource kasy{QStringList{"Nr", "Podatnik"}};
    // arg(i, 8, 10, '0') pads to eight digits, so i = 1 gives "ABC00000001".
    for (int i = 1; i <= 40; ++i)
        kasy.addRow(
            {QStringLiteral("ABC%1").arg(i, 8, 10, QLatin1Char('0')),
             i % 3 ? QStringLiteral("Sklep nr %1").arg(i)
                   : QStringLiteral("Warsztat samochodowy Lewandowski Sp. z o.o. nr %1").arg(i)});
    // The source is opened before prepare reads it.
    kasy.open();
    Page p;
    Band naglowek = test::pasmo(BandKind::PageHeader, "Naglowek", 8);
    naglowek.objects.emplace_back(test::tekst("Firma", "Serwis Kas Sp. z o.o.", 0, 0, 100, 5));
    TextObject data = test::tekst("Data", "Tabela kas - 13.12.2026", 100, 0, 90, 5);
    data.align = HAlign::Right;
    naglowek.objects.emplace_back(data);
    // The rule sits at top 6, just under the header texts, which are 5 high.
    LineObject kreska;
    kreska.name = "Kreska";
    kreska.top = 6;
    kreska.width = 190;
    naglowek.objects.emplace_back(kreska);
    p.pageHeader = naglowek;
    DataBand d = test::dane("Kasy", "frDBDSKasy", DataLevel::Master, 6);
    // Rows grow with their text, and a row is never split across two pages.
    d.band.stretch = true;
    d.band.keepTogether = true;
    double x = 0;
    // Columns sit side by side: Nr spans 0–40 and Podatnik spans 40–90.
    for (const auto& [pole, szer] : {std::pair{"Nr", 40.0}, std::pair{"Podatnik", 50.0}}) {
        TextObject k = test::tekst(QString::fromLatin1(pole),
                                   QStringLiteral("[frDBDSKasy.%1]").arg(QString::fromLatin1(pole)),
                                   x, 0, szer, 6);
        // Each cell stretches to the height of its band, so both framed cells of a row end at the
        // same line even when only the name wraps.
        k.stretch = ObjectStretch::ToBand;
        k.frame = Frame{true, true, true, true, 0.2, QColor(Qt::black)};
        d.band.objects.emplace_back(k);
        x += szer;
    }
    p.data.push_back(d);
    Band stopka = test::pasmo(BandKind::PageFooter, "Stopka", 8);
    stopka.objects.emplace_back(
        test::tekst("Strona", "Strona [PAGE()] z [TOTALPAGES()]", 0, 2, 190, 5));
    p.pageFooter = stopka;
    Template t;
    t.pages.push_back(p);
    Report r;
    r.addDataSource(QStringLiteral("frDBDSKasy"), &kasy);
    r.setTemplate(t);
    // On failure the error is reported and the report is still returned, so the caller's page
    // count assertion stops the test.
    const PrepareResult wynik = r.prepare();
    EXPECT_TRUE(wynik.ok) << wynik.error.toStdString();
    return wynik.report;
}

// The texts come in this order.
void poKolei(const QString& tekst, const QStringList& szukane) {
    // Each search starts where the previous match ended, so the texts must appear in this order; a
    // text found only earlier fails.
    qsizetype od = 0;
    for (const QString& s : szukane) {
        const qsizetype i = tekst.indexOf(s, od);
        ASSERT_GE(i, 0) << s.toStdString() << " after " << od << "\n" << tekst.toStdString();
        od = i + s.size();
    }
}

// A table report is written as tables, row after row, a page of the word processor for each
// page; no text sits in a frame of its own.
TEST_F(Eksporty, TabelaWOdtIRtfToTabelaWierszPoWierszu) {
    const PreparedReport kasy = tabelaKas();
    ASSERT_EQ(kasy.pages.size(), 2u);
    // The header texts, then rows in order, then page 1's footer, then the last register, then
    // page 2's footer.
    const QStringList kolejnosc{"Serwis Kas Sp. z o.o.", "Tabela kas - 13.12.2026",
                                "ABC00000001",           "Sklep nr 1",
                                "ABC00000002",           "Sklep nr 2",
                                "ABC00000003",           "Warsztat samochodowy",
                                "Strona 1 z 2",          "ABC00000040",
                                "Strona 2 z 2"};

    const QString odt = plik("kasy.odt");
    QString blad;
    ASSERT_TRUE(exportOdt(kasy, odt, QStringLiteral("Tabela kas"), &blad)) << blad.toStdString();
    const QString content =
        zawartoscOdf(odt, QStringLiteral("application/vnd.oasis.opendocument.text"));
    // Table layout has no frames at all, unlike the picture report.
    EXPECT_FALSE(content.contains(QStringLiteral("<draw:frame")));
    size_t wierszy = 0;
    // One Nr text per register, counted over both pages.
    for (const PreparedPage& s : kasy.pages) wierszy += s.itemsOf("Nr").size();
    // A row for the header's two texts on each page, and one for every register.
    EXPECT_EQ(content.count(QStringLiteral("<table:table-row ")), qsizetype(wierszy + 2));
    poKolei(narzedzie(QStringLiteral("odt2txt"), {QStringLiteral("--encoding=UTF-8"), odt}),
            kolejnosc);

    const QString rtf = plik("kasy.rtf");
    ASSERT_TRUE(exportRtf(kasy, rtf, &blad)) << blad.toStdString();
    const QByteArray surowy = odczytaj(rtf);
    // No page-relative positioning: the RTF must also flow as tables.
    EXPECT_FALSE(surowy.contains("\\pvpg"));
    // RTF gives the same number of table rows as ODT, and one section per page.
    EXPECT_EQ(surowy.count("\\row"), qsizetype(wierszy + 2));
    EXPECT_EQ(surowy.count("\\sectd"), 2);
    poKolei(QTextDocumentFragment::fromHtml(
                QString::fromUtf8(
                    uruchom(QStringLiteral("unrtf"), {QStringLiteral("--html"), rtf}, true)))
                .toPlainText(),
            kolejnosc);
}

// A failed export leaves an older file of the same name as it was and no temporary file.
TEST(EksportyBledy, NieudanyZapisZostawiaStaryPlik) {
    QTemporaryDir dir;
    const PreparedReport raport = test::raportZlecen();
    // Every export behind one signature. An empty title or empty options is passed where the
    // export takes them.
    const struct {
        const char* plik;
        std::function<bool(const QString&, QString*)> eksport;
    } eksporty[] = {
        {"a.csv", [&](const QString& p, QString* e) { return exportCsv(raport, p, e); }},
        {"a.rtf", [&](const QString& p, QString* e) { return exportRtf(raport, p, e); }},
        {"a.ods", [&](const QString& p, QString* e) { return exportOds(raport, p, {}, e); }},
        {"a.odt", [&](const QString& p, QString* e) { return exportOdt(raport, p, {}, e); }},
        {"a.html", [&](const QString& p, QString* e) { return exportHtml(raport, p, {}, e); }},
        {"a.pdf", [&](const QString& p, QString* e) { return exportPdf(raport, p, {}, e); }},
        {"a.xls", [&](const QString& p, QString* e) { return exportXls(raport, p, e); }},
    };
    for (const auto& e : eksporty) {
        const QString p = dir.filePath(QString::fromLatin1(e.plik));
        zapisz(p, "starsza wersja");
        // A directory at the temporary path blocks creating the temporary file, so the export
        // fails before the target is touched.
        ASSERT_TRUE(QDir().mkpath(temporaryPathOf(p)));
        QString blad;
        EXPECT_FALSE(e.eksport(p, &blad)) << e.plik;
        EXPECT_TRUE(blad.startsWith(QStringLiteral("Nie można zapisać pliku „%1”").arg(p)))
            << blad.toStdString();
        EXPECT_EQ(odczytaj(p), QByteArray("starsza wersja")) << e.plik;
        // Removing the obstacle lets the next call show that the same export then succeeds and
        // replaces the file.
        ASSERT_TRUE(QDir(temporaryPathOf(p)).removeRecursively());
        // Without the obstacle the same export replaces the file.
        EXPECT_TRUE(e.eksport(p, &blad)) << blad.toStdString();
        EXPECT_NE(odczytaj(p), QByteArray("starsza wersja")) << e.plik;
        EXPECT_FALSE(QFile::exists(temporaryPathOf(p)));
    }

    // A write that fails half way.
    const QString p = dir.filePath(QStringLiteral("b.csv"));
    zapisz(p, "starsza wersja");
    QString blad;
    // The writer puts part of the data on the device and then reports failure. That must give the
    // fixed "write error" message, keep the old file and remove the temporary one.
    EXPECT_FALSE(saveAtomically(
        p,
        [](QIODevice& d) {
            d.write("połowa");
            return false;
        },
        &blad));
    EXPECT_EQ(blad, QStringLiteral("Nie można zapisać pliku „%1”: błąd zapisu.").arg(p));
    EXPECT_EQ(odczytaj(p), QByteArray("starsza wersja"));
    EXPECT_FALSE(QFile::exists(temporaryPathOf(p)));
}

}  // namespace
