/*
 * Tests of how a prepared report breaks across pages: a stretching remark longer than two pages,
 * footer expressions that need the final page count, a fixed band taller than a page, and table
 * rows whose wrapped cells raise the row or carry it onto the next page. zUwagami and tabela build
 * the templates. ZrodlaZlecenia owns the memory sources, registers them under the names the
 * templates read, and prepares a template against them. The checks find prepared items by object
 * name and, when pdftotext is available, also read the exported PDF back as text.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "Czytniki.h"
#include "Obiekty.h"
#include "printouts/engine/PdfExport.h"
#include "printouts/engine/Render.h"
#include "printouts/engine/Report.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::report;
using rpr::test::tekst;

namespace {

// Applied to all four margins; with kStopka it fixes the lowest point a Zlecenie item may reach,
// page height − 10 − 12.
constexpr double kMargines = 10;
constexpr double kStopka = 12;
// Ninety lines at 12 points are more than two pages can hold, so the remark must continue onto a
// third page.
constexpr int kZdania = 90;

// Joining with '\n' puts each sentence on its own line, so every line boundary is a place where
// the remark may be split.
QString notatka() {
    QStringList zdania;
    for (int i = 1; i <= kZdania; ++i)
        zdania << QStringLiteral("Zdanie nr %1 opisuje naprawę drukarki fiskalnej.").arg(i);
    return zdania.join(QLatin1Char('\n'));
}

// An order with a long remark: a label beside it, a line below it, a page footer.
Template zUwagami(bool trzymajRazem) {
    Page p;
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = kMargines;
    // A 120 mm first band holding only the title leaves little room for the remark below it on the
    // first page; that is what makes keeping the band together change where it starts.
    DataBand firma;
    firma.band.name = "Firma";
    firma.band.height = 120;
    firma.source = "frDSFirmZlKas";
    firma.band.objects.emplace_back(tekst("Naglowek", "Protokół naprawy", 0, 0, 190, 8));
    p.data.push_back(firma);
    DataBand d;
    d.band.name = "Zlecenie";
    d.band.height = 20;
    // stretch lets the band follow its growing remark; keepTogether comes from the test parameter.
    d.band.stretch = true;
    d.band.keepTogether = trzymajRazem;
    d.source = "frDSZlecKas";
    d.band.objects.emplace_back(tekst("Etykieta", "Uwagi:", 0, 0, 30, 6));
    TextObject uwagi = tekst("Uwagi", "[frDSZlecKas.Uwagi]", 30, 0, 160, 6);
    uwagi.font.size = 12;
    // Grow lets the remark's height follow its wrapped text instead of staying at 6 mm.
    uwagi.stretch = ObjectStretch::Grow;
    uwagi.frame = Frame{true, true, true, true, 0.2, QColor(Qt::black)};
    d.band.objects.emplace_back(uwagi);
    LineObject linia;
    linia.name = "Kreska";
    // The rule sits at 8 mm, just below the 6 mm remark, so it has to move down as the remark
    // grows and end up after its last part.
    linia.top = 8;
    linia.width = 190;
    d.band.objects.emplace_back(linia);
    p.data.push_back(d);
    Band stopka;
    stopka.kind = BandKind::PageFooter;
    stopka.name = "Stopka";
    stopka.height = kStopka;
    // The footer is evaluated on every page, and the test expects "Strona n z 3", so the total has
    // to be known on the first page as well.
    stopka.objects.emplace_back(tekst("Strona", "Strona [PAGE()] z [TOTALPAGES()]", 0, 2, 190, 6));
    p.pageFooter = stopka;
    Template t;
    t.pages.push_back(p);
    return t;
}

// The numbers of the sentences in the order they appear.
QList<int> numeryZdan(const QString& tekst) {
    QList<int> out;
    // \s+ matches any run of whitespace, so a sentence still counts when its words are split by a
    // line break or spaced out in extracted text.
    static const QRegularExpression re(QStringLiteral("Zdanie\\s+nr\\s+(\\d+)\\s+opisuje"));
    // Numbers are collected in reading order, so a lost, repeated or reordered sentence makes the
    // list differ from 1..90.
    for (auto it = re.globalMatch(tekst); it.hasNext();) out << it.next().captured(1).toInt();
    return out;
}

// The order with its long remark and its taxpayer, as the sources of the report.
struct ZrodlaZlecenia {
    // The sources are declared before raport, so raport is destroyed first while the sources whose
    // addresses it was given still exist.
    MemoryDataSource zlecenie{QStringList{"Uwagi"}};
    MemoryDataSource firma{QStringList{"Nazwa"}};
    Report raport;

    // Each source gets one row and is opened before it is registered under the name the template
    // binds to.
    ZrodlaZlecenia() {
        zlecenie.addRow({notatka()});
        zlecenie.open();
        firma.addRow({"Sklep „Żuraw”"});
        firma.open();
        raport.addDataSource("frDSZlecKas", &zlecenie);
        raport.addDataSource("frDSFirmZlKas", &firma);
    }
    // The template has to be set before prepare(), which builds the pages from it.
    PrepareResult przygotuj(const Template& t) {
        raport.setTemplate(t);
        return raport.prepare();
    }
};

// The bool parameter is the Zlecenie band's keepTogether flag.
struct DlugaNotatka : ::testing::TestWithParam<bool> {};

// A remark longer than two pages is printed whole: split at line boundaries, starting on the
// page it begins on, never below the page footer's top.
TEST_P(DlugaNotatka, DzieliSieNaStronyIDrukujeKazdeZdanieRaz) {
    ZrodlaZlecenia zrodla;
    const PrepareResult r = zrodla.przygotuj(zUwagami(GetParam()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Three pages are expected whether or not the band is kept together.
    ASSERT_EQ(r.report.pages.size(), 3u);

    QString wszystko;
    for (size_t s = 0; s < r.report.pages.size(); ++s) {
        const PreparedPage& strona = r.report.pages[s];
        // dol is the top of the page footer: page height minus the bottom margin and the footer
        // band.
        const double dol = strona.height - kMargines - kStopka;
        for (const PageItem& it : strona.items) {
            // Only Zlecenie items are checked; the footer's own items lie below dol by design.
            if (it.band != QLatin1String("Zlecenie")) continue;
            EXPECT_LE(it.rect.bottom(), dol + 1e-6) << it.object.toStdString() << " page " << s;
        }
        // The parts of the remark are gathered page by page, so the order of pages is part of what
        // is checked.
        for (const QString& t : strona.textsOf("Uwagi")) wszystko += t + QLatin1Char('\n');
        EXPECT_EQ(strona.textsOf("Strona"),
                  QStringList{QStringLiteral("Strona %1 z 3").arg(s + 1)});
    }
    QList<int> oczekiwane;
    for (int i = 1; i <= kZdania; ++i) oczekiwane << i;
    EXPECT_EQ(numeryZdan(wszystko), oczekiwane);
    // The label stays with the first part, the line below the remark comes after its last part.
    const PreparedPage& pierwsza = r.report.pages[GetParam() ? 1 : 0];
    EXPECT_EQ(pierwsza.textsOf("Etykieta"), QStringList{"Uwagi:"});
    // Only one label appears in the whole report: the remark's continuation parts are not preceded
    // by another "Uwagi:".
    EXPECT_EQ(r.report.textsOf("Etykieta").size(), 1);
    ASSERT_EQ(r.report.pages[2].itemsOf("Kreska").size(), 1u);
    const PageItem* kreska = r.report.pages[2].itemsOf("Kreska").front();
    const PageItem* ostatnia = r.report.pages[2].itemsOf("Uwagi").front();
    // The rule's top must not be above the bottom of the first remark item on the last page.
    EXPECT_GE(kreska->rect.top(), ostatnia->rect.bottom() - 1e-6);
    // Kept together, the band starts on a fresh page instead of below the title.
    EXPECT_EQ(r.report.pages[0].itemsOf("Uwagi").empty(), GetParam());

    // The skip comes after all layout assertions have already run, so only the PDF text check is
    // left out.
    if (!test::jestProgram(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "poppler-utils missing (scripts/common.sh installs them)";
    QTemporaryDir dir;
    const QString plik = dir.filePath(QStringLiteral("uwagi.pdf"));
    QString blad;
    ASSERT_TRUE(exportPdf(r.report, plik, {}, &blad)) << blad.toStdString();
    // "-" sends pdftotext's output to stdout, where narzedzie reads it; the sentences must survive
    // export in the same order.
    EXPECT_EQ(numeryZdan(test::narzedzie(QStringLiteral("pdftotext"), {plik, "-"})), oczekiwane);
}

// Runs the remark test once with keepTogether false and once with true.
INSTANTIATE_TEST_SUITE_P(Strony, DlugaNotatka, ::testing::Bool());

// The number of pages in a condition or a formatted text: the pages are prepared twice.
TEST(Strony, LiczbaStronWWarunkuIFormacie) {
    Template t = zUwagami(false);
    Band& stopka = *t.pages[0].pageFooter;
    stopka.objects.emplace_back(
        tekst("Dalej", "[IIF(PAGE() < TOTALPAGES(), 'ciąg dalszy', 'koniec')]", 0, 2, 40, 6));
    TextObject liczba = tekst("Liczba", "[TOTALPAGES()]", 50, 2, 20, 6);
    // The "000" pattern pads the total to three digits: 3 becomes "003" on every page.
    liczba.format = DisplayFormat{FormatKind::Number, "000"};
    stopka.objects.emplace_back(liczba);
    ZrodlaZlecenia zrodla;
    const PrepareResult r = zrodla.przygotuj(t);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.report.textsOf("Dalej"), (QStringList{"ciąg dalszy", "ciąg dalszy", "koniec"}));
    EXPECT_EQ(r.report.textsOf("Liczba"), (QStringList{"003", "003", "003"}));
    EXPECT_EQ(r.report.textsOf("Strona"),
              (QStringList{"Strona 1 z 3", "Strona 2 z 3", "Strona 3 z 3"}));
}

// A band of fixed objects taller than a page is cut at the bottom margin, not drawn past it.
TEST(Strony, PasmoWyzszeNizStronaNieWychodziZaMargines) {
    Page p;
    // A 100 mm page holds far less than the 150 mm title band.
    p.height = 100;
    // Once as the title, once as the summary.
    Band tytul;
    tytul.kind = BandKind::ReportTitle;
    tytul.name = "Tytul";
    tytul.height = 150;
    tytul.objects.emplace_back(tekst("Wysoki", "Wysoki", 0, 0, 50, 150));
    RectObject ramka;
    ramka.name = "Ramka";
    // The rectangle starts at 120 mm, past where the band is cut, and must not be drawn below the
    // margin either.
    ramka.top = 120;
    ramka.width = 50;
    ramka.height = 10;
    tytul.objects.emplace_back(ramka);
    p.title = tytul;
    // The same band, renamed, serves as the summary, so both bands are taller than a page and two
    // pages are expected.
    tytul.kind = BandKind::ReportSummary;
    tytul.name = "Podsumowanie";
    p.summary = tytul;
    Template t;
    t.pages.push_back(p);
    Report raport;
    raport.setTemplate(t);
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.report.pages.size(), 2u);
    for (const PreparedPage& s : r.report.pages)
        for (const PageItem& it : s.items)
            EXPECT_LE(it.rect.bottom(), p.height - p.marginBottom + 1e-6)
                << it.object.toStdString();
}

// A table of registers: every cell of a row reaches the row's bottom, 6 mm unless a text wraps.
Template tabela(double wysokoscStrony) {
    Page p;
    // The page height is a parameter: 297 fits the rows, 60 forces a row onto the next page.
    p.height = wysokoscStrony;
    DataBand d;
    d.band.name = "Kasy";
    d.band.height = 6;
    d.band.stretch = true;
    d.band.keepTogether = true;
    d.source = "frDBDSKasy";
    // Widths 30, 50 and 40 placed side by side give column edges at 0, 30, 80 and 120 mm.
    const std::pair<const char*, double> kolumny[] = {{"Nr", 30}, {"Podatnik", 50}, {"Urzad", 40}};
    double x = 0;
    for (const auto& [pole, szer] : kolumny) {
        TextObject k =
            tekst(QString::fromLatin1(pole),
                  QStringLiteral("[frDBDSKasy.%1]").arg(QString::fromLatin1(pole)), x, 0, szer, 6);
        k.font.size = 8;
        // ToBand makes each cell reach the bottom of the band, so when one cell wraps every cell
        // of the row grows with it.
        k.stretch = ObjectStretch::ToBand;
        k.frame = Frame{true, true, true, true, 0.2, QColor(Qt::black)};
        d.band.objects.emplace_back(k);
        x += szer;
    }
    p.data.push_back(d);
    Template t;
    t.pages.push_back(p);
    return t;
}

TEST(Tabela, KomorkaZawijanaPodnosiWierszAWszystkieKomorkiSiegajaJegoDolu) {
    MemoryDataSource kasy{QStringList{"Nr", "Podatnik", "Urzad"}};
    // The first row fits in 6 mm; the second wraps in Podatnik and Urzad.
    kasy.addRow({"ABC00000001", "Sklep", "US Łódź"});
    kasy.addRow({"ABC00000002", "Warsztat samochodowy Lewandowski Sp. z o.o. w Łomży",
                 "Urząd Skarbowy w Łodzi nr 12"});
    kasy.open();
    Report raport;
    raport.addDataSource("frDBDSKasy", &kasy);
    raport.setTemplate(tabela(297));
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const PreparedPage& s = r.report.pages.at(0);
    for (const char* k : {"Nr", "Podatnik", "Urzad"}) {
        const auto komorki = s.itemsOf(QString::fromLatin1(k));
        ASSERT_EQ(komorki.size(), 2u);
        EXPECT_DOUBLE_EQ(komorki[0]->rect.height(), 6) << k;
        EXPECT_GT(komorki[1]->rect.height(), 6) << k;
        // Every cell of the grown row has the same height as the Podatnik cell.
        EXPECT_DOUBLE_EQ(komorki[1]->rect.height(), s.itemsOf("Podatnik")[1]->rect.height()) << k;
        // The second row starts exactly where the first one ends, with no gap or overlap.
        EXPECT_DOUBLE_EQ(komorki[1]->rect.top(), komorki[0]->rect.bottom()) << k;
        for (const PageItem* it : komorki)
            EXPECT_FALSE(contentOverflows(*it)) << it->text.toStdString();
    }
}

// A row taller than a whole page goes on to the next one line by line; every cell is framed on
// both pages and no word is lost.
TEST(Tabela, WierszWyzszyNizStronaCiagnieKomorkiNaNastepnej) {
    MemoryDataSource kasy{QStringList{"Nr", "Podatnik", "Urzad"}};
    QStringList slowa;
    // Sixty distinct words make the Podatnik cell far taller than the 60 mm page.
    for (int i = 1; i <= 60; ++i) slowa << QStringLiteral("Oddział%1").arg(i);
    kasy.addRow({"ABC00000003", slowa.join(' '), "US"});
    kasy.open();
    Report raport;
    raport.addDataSource("frDBDSKasy", &kasy);
    raport.setTemplate(tabela(60));
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_GE(r.report.pages.size(), 2u);
    QString podatnik;
    for (const PreparedPage& s : r.report.pages) {
        // Each page carries exactly one cell of every column: the row continues, it does not
        // repeat.
        ASSERT_EQ(s.itemsOf("Nr").size(), 1u);
        ASSERT_EQ(s.itemsOf("Urzad").size(), 1u);
        const double dol = s.itemsOf("Podatnik").front()->rect.bottom();
        for (const char* k : {"Nr", "Podatnik", "Urzad"}) {
            const PageItem* it = s.itemsOf(QString::fromLatin1(k)).front();
            // All three cells share the Podatnik cell's bottom, so the frames close at the same
            // line on every page.
            EXPECT_DOUBLE_EQ(it->rect.bottom(), dol) << k;
            EXPECT_LE(dol, 60 - 10 + 1e-6);
            EXPECT_FALSE(contentOverflows(*it)) << k;
        }
        podatnik += s.textsOf("Podatnik").join(' ') + QLatin1Char(' ');
    }
    // simplified() collapses the separators added between pages, so the pieces must join back into
    // the original words exactly once each.
    EXPECT_EQ(podatnik.simplified(), slowa.join(' '));
    const QStringList nr = r.report.textsOf("Nr");
    EXPECT_EQ(nr.value(0), QStringLiteral("ABC00000003"));
    // Continuation pages draw the Nr cell empty: its frame continues but the value is printed only
    // on the first page.
    EXPECT_EQ(nr.mid(1), QStringList(nr.size() - 1, QString()));
}

}  // namespace
