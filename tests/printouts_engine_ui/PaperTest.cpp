/*
 * Checks the paper catalogue and page sizes of the print engine. It covers the fixed catalogue
 * used without a printer, the catalogue built from a printer's page sizes, and how setPaperOfPages
 * and printerPageLayout carry a custom envelope size into a portrait printer layout. It also
 * checks how PageSetupDialog keeps paper, size, orientation and margins. The dialog tests build
 * one PageSetupDialog over the fallback catalogue and find its spin boxes and combo box by object
 * name, so those names must match the dialog's widgets. ScriptedUi records the messages the dialog
 * shows, which lets the margin test read the warning text.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPageLayout>
#include <QRadioButton>

#include "Raporty.h"
#include "printouts/engine/ui/PageSetupDialog.h"
#include "printouts/engine/ui/PaperCatalogue.h"
#include "printouts/engine/ui/Printing.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;
using namespace rpr::report;

namespace {

// One expected catalogue row: name, paper number, and width and height in millimetres. A negative
// width marks a row whose size must be empty.
struct Papier {
    const char* nazwa;
    int numer;
    double szer, wys;
};

TEST(Papier, ListaZastepczaBezDrukarki) {
    const Papier oczekiwane[] = {
        {"A4", 9, 210, 297},
        {"A5", 11, 148, 210},
        {"JIS B5", 13, 182, 257},
        {"Envelope DL", 27, 110, 220},
        {"Envelope C4", 30, 229, 324},
        {"Envelope C5", 28, 162, 229},
        {"Envelope C6", 31, 114, 162},
        {"Envelope US 10", 20, 104.8, 241.3},
        {"Niestandardowy", kUserDefinedPaper, -1, -1},
    };
    // The rows are compared by index, so the catalogue must keep exactly this order and count.
    const QList<PaperInfo> lista = fallbackPaperCatalogue();
    ASSERT_EQ(lista.size(), int(std::size(oczekiwane)));
    for (int i = 0; i < lista.size(); ++i) {
        SCOPED_TRACE(oczekiwane[i].nazwa);
        EXPECT_EQ(lista[i].name, QString::fromUtf8(oczekiwane[i].nazwa));
        EXPECT_EQ(lista[i].number, oczekiwane[i].numer);
        // The 0.05 mm tolerance lets a size given to one decimal, such as 104.8, match a value
        // held with more decimals.
        if (oczekiwane[i].szer > 0) {
            EXPECT_NEAR(lista[i].sizeMm.width(), oczekiwane[i].szer, 0.05);
            EXPECT_NEAR(lista[i].sizeMm.height(), oczekiwane[i].wys, 0.05);
        } else {
            // Niestandardowy has no fixed size, so its size must be empty rather than zero by
            // zero.
            EXPECT_TRUE(lista[i].sizeMm.isEmpty());
        }
    }
    // Names the catalogue does not list are the user-defined size.
    EXPECT_EQ(paperNumber(lista, QStringLiteral("A4")), 9);
    EXPECT_EQ(paperNumber(lista, QStringLiteral("Envelope DL")), 27);
    // An empty name is not listed either, so it maps to kUserDefinedPaper like any unknown name.
    EXPECT_EQ(paperNumber(lista, QString()), kUserDefinedPaper);
    EXPECT_EQ(paperNumber(lista, QStringLiteral("Koperta z drukarki, której nie ma")),
              kUserDefinedPaper);
}

// Five sizes go in and four names come out. The second A4 is dropped as a repeat, and the unnamed
// exact 220 x 110 mm size is dropped for lack of a paper number. Niestandardowy is appended last.
TEST(Papier, KatalogDrukarki) {
    // Sizes a printer lists: repeated names once, sizes without a paper number left out, the
    // user-defined size at the end.
    const QList<PaperInfo> lista = paperCatalogueOf(
        {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter), QPageSize(QPageSize::A4),
         QPageSize(QSizeF(220, 110), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
         QPageSize(QPageSize::EnvelopeDL)});
    QStringList nazwy;
    for (const PaperInfo& p : lista) nazwy << p.name;
    // Letter's expected name is taken from QPageSize itself, so the check does not depend on how
    // Qt spells it.
    EXPECT_EQ(nazwy, QStringList({"A4", QPageSize(QPageSize::Letter).name(), "Envelope DL",
                                  "Niestandardowy"}));
    // With no sizes at all even the user-defined entry is left out, unlike paperCatalogue() below.
    EXPECT_TRUE(paperCatalogueOf({}).isEmpty());
    // Whatever printers the machine has, the catalogue offers the user-defined size.
    const QList<PaperInfo> biezacy = paperCatalogue();
    ASSERT_FALSE(biezacy.isEmpty());
    EXPECT_EQ(biezacy.back().number, kUserDefinedPaper);
}

TEST(Papier, KopertaNaKazdejStronieWPionie) {
    test::RaportKas r(40);
    // The first page is copied into a second page and the first is then turned landscape, so the
    // loop shows setPaperOfPages rewriting every page, orientation included.
    r.raport.tmpl().pages.push_back(r.raport.tmpl().pages.front());
    r.raport.tmpl().pages.front().orientation = Orientation::Landscape;
    // 220 x 110 is wider than tall, yet each page ends up Portrait with width 220 and height 110.
    // The values are stored as given and orientation is reset.
    setPaperOfPages(r.raport.tmpl(), QStringLiteral("Niestandardowy"), 220, 110);
    for (const Page& p : r.raport.tmpl().pages) {
        EXPECT_EQ(p.paper, QStringLiteral("Niestandardowy"));
        EXPECT_EQ(p.width, 220);
        EXPECT_EQ(p.height, 110);
        EXPECT_EQ(p.orientation, Orientation::Portrait);
    }
    const PrepareResult wynik = r.raport.prepare();
    ASSERT_TRUE(wynik.ok) << wynik.error.toStdString();
    const PreparedPage& strona = wynik.report.pages.front();
    EXPECT_EQ(strona.width, 220);
    EXPECT_EQ(strona.height, 110);
    // The printer layout keeps the prepared 220 x 110 mm in portrait with zero margins, so nothing
    // is turned or shrunk on the way to the printer.
    const QPageLayout uklad = printerPageLayout(strona);
    EXPECT_EQ(uklad.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(uklad.fullRect(QPageLayout::Millimeter).size(), QSizeF(220, 110));
    EXPECT_EQ(uklad.margins(), QMarginsF());
}

// A 297 x 210 landscape page becomes A4 turned, not a custom 297 x 210 size. The page size id is
// A4, and the full rect reports the turned dimensions.
TEST(Papier, StronaPoziomaToObroconyPapier) {
    PreparedPage strona;
    strona.width = 297;
    strona.height = 210;
    strona.orientation = Orientation::Landscape;
    const QPageLayout uklad = printerPageLayout(strona);
    EXPECT_EQ(uklad.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(uklad.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(uklad.fullRect(QPageLayout::Millimeter).size(), QSizeF(297, 210));
}

// Members initialise in declaration order: okno must come before the pointers that search it. A
// changed object name leaves a pointer null, which the first test asserts against.
struct UstawieniaStronyTest : ::testing::Test {
    test::ScriptedUi ui;
    PageSetupDialog okno{fallbackPaperCatalogue()};
    QDoubleSpinBox* szer = okno.findChild<QDoubleSpinBox*>(QStringLiteral("sbSzerokosc"));
    QDoubleSpinBox* wys = okno.findChild<QDoubleSpinBox*>(QStringLiteral("sbWysokosc"));
    QComboBox* papier = okno.findChild<QComboBox*>(QStringLiteral("cbPapier"));
};

TEST_F(UstawieniaStronyTest, PapierStandardowyMaSwojeWymiary) {
    ASSERT_TRUE(szer && wys && papier);
    // Default settings give A4 with the size fields disabled. Landscape then swaps to 297 x 210,
    // and Envelope DL (110 x 220 in the catalogue) becomes 220 x 110 because the orientation is
    // kept.
    okno.setSettings(PageSettings{});
    EXPECT_EQ(papier->currentText(), QStringLiteral("A4"));
    EXPECT_FALSE(szer->isEnabled());
    okno.setOrientation(Orientation::Landscape);
    EXPECT_EQ(okno.settings().width, 297);
    EXPECT_EQ(okno.settings().height, 210);
    okno.selectPaper(QStringLiteral("Envelope DL"));
    EXPECT_EQ(okno.settings().width, 220);
    EXPECT_EQ(okno.settings().height, 110);
    EXPECT_EQ(okno.settings().orientation, Orientation::Landscape);

    // The user-defined size keeps what is typed, and turns with the orientation.
    okno.selectPaper(QStringLiteral("Niestandardowy"));
    EXPECT_TRUE(szer->isEnabled());
    szer->setValue(250);
    wys->setValue(120);
    // The typed 250 x 120 becomes 120 x 250 in portrait: the two values are swapped.
    okno.setOrientation(Orientation::Portrait);
    EXPECT_EQ(okno.settings().width, 120);
    EXPECT_EQ(okno.settings().height, 250);

    // A paper this printer does not offer stays as a user-defined size.
    PageSettings obca;
    obca.paper = QStringLiteral("Koperta firmowa");
    obca.width = 230;
    obca.height = 115;
    // Koperta firmowa is not in the fallback catalogue, so the combo shows Niestandardowy while
    // 230 x 115 is kept.
    okno.setSettings(obca);
    EXPECT_EQ(papier->currentText(), QStringLiteral("Niestandardowy"));
    EXPECT_EQ(okno.settings().width, 230);
    EXPECT_EQ(okno.settings().height, 115);
}

TEST_F(UstawieniaStronyTest, MarginesyBezMiejscaNaWydruk) {
    // Default paper is A4 portrait, 210 mm wide, and 120 + 100 = 220 mm of margins leave no room.
    // With the left margin at 20 the total is 120 mm and accept succeeds.
    PageSettings s;
    s.marginLeft = 120;
    s.marginRight = 100;
    okno.setSettings(s);
    // setSettings stores the bad margins unchanged; they are rejected only when accept() runs.
    EXPECT_EQ(okno.settings(), s);
    okno.accept();
    // Rejection keeps the dialog open and records exactly one message.
    EXPECT_NE(okno.result(), QDialog::Accepted);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Marginesy nie zostawiają miejsca na wydruk."));
    s.marginLeft = 20;
    okno.setSettings(s);
    okno.accept();
    EXPECT_EQ(okno.result(), QDialog::Accepted);
}

}  // namespace
