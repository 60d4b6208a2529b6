/*
 * Drives the print preview window over a 960-row till report. It covers page navigation, zoom,
 * text search, drawing of the found text, thumbnails, page set-up that prepares the report again,
 * and saving and reopening prepared pages. The fixture prepares the report, moves the prepared
 * pages into a PreviewWindow and shows it at 1000 x 800. Scripted UI and print dialogs answer file
 * choices, messages and page set-up from queues. At 32 rows per page, 960 rows give the 30 pages
 * many checks count on.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include "Raporty.h"
#include "printouts/engine/ui/PreviewWindow.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;
using namespace rpr::report;

namespace {

class PodgladTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Preparation must succeed before the window exists; a failed assert returns from SetUp
        // with okno still null.
        PrepareResult p = r.raport.prepare();
        ASSERT_TRUE(p.ok) << p.error.toStdString();
        // The window gets the report itself as well as its pages, and pageSetup later changes that
        // report's template and prepares it again.
        okno = std::make_unique<PreviewWindow>(r.raport, std::move(p.report));
        // A fixed size and a shown window give the viewport real dimensions before the zoom checks
        // measure it and the drawing test grabs it.
        okno->resize(1000, 800);
        okno->show();
    }
    // The page that printed a text, by the prepared pages.
    int stronaZ(const QString& tekst) const {
        // Returns the first page, in order, with an item whose text equals tekst exactly, or -1
        // when no page has one.
        for (int i = 0; i < okno->pageCount(); ++i)
            for (const PageItem& it : okno->pages().pages[i].items)
                if (it.text == tekst) return i;
        return -1;
    }
    // Viewport size, the area pages are laid out in. The fit checks subtract kGap on each side of
    // it.
    QSize obszar() const { return okno->view()->viewport()->size(); }

    // Members are destroyed in reverse order, so okno goes first while the report r it refers to
    // and the scripted dialogs still exist.
    test::ScriptedUi ui;
    // Installed for the whole test, so pageSetup takes its answers from dialogi.ustawienia.
    test::SkryptowaneDialogiDruku dialogi;
    test::RaportKas r{960};
    std::unique_ptr<PreviewWindow> okno;
};

TEST_F(PodgladTest, OtwieraSieIPrzechodziPoStronach) {
    ASSERT_EQ(okno->pageCount(), 30);
    EXPECT_EQ(okno->windowTitle(), QStringLiteral("Podgląd wydruku"));
    auto* numer = okno->findChild<QSpinBox*>(QStringLiteral("sbStrona"));
    ASSERT_TRUE(numer);
    EXPECT_EQ(okno->currentPage(), 0);
    okno->goToPage(12);
    EXPECT_EQ(okno->currentPage(), 12);
    // Page indices are zero-based while the spin box is one-based: index 12 shows 13.
    EXPECT_EQ(numer->value(), 13);
    okno->nextPage();
    EXPECT_EQ(okno->currentPage(), 13);
    okno->previousPage();
    okno->previousPage();
    EXPECT_EQ(okno->currentPage(), 11);
    okno->lastPage();
    EXPECT_EQ(okno->currentPage(), 29);
    okno->nextPage();
    // nextPage on the last page (29) stays there.
    EXPECT_EQ(okno->currentPage(), 29);
    okno->firstPage();
    EXPECT_EQ(okno->currentPage(), 0);
    okno->goToPage(99);
    // goToPage clamps 99 to the last index, 29.
    EXPECT_EQ(okno->currentPage(), 29);
    numer->setValue(5);
    // Spin box value 5 selects index 4.
    EXPECT_EQ(okno->currentPage(), 4);
    // Scrolling by hand moves the current page too.
    okno->view()->verticalScrollBar()->setValue(okno->view()->pageRect(20).top());
    // Scrolling to the top of page 20's rect makes 20 current, and the spin box follows with 21.
    EXPECT_EQ(okno->currentPage(), 20);
    EXPECT_EQ(numer->value(), 21);
}

TEST_F(PodgladTest, Skalowanie) {
    // Screen pixels per millimetre at the window's logical DPI, 25.4 mm to the inch. A4 at 150% is
    // therefore 210 * mm * 1.5 pixels wide.
    const double mm = okno->logicalDpiX() / 25.4;
    okno->setZoomPercent(150);
    EXPECT_EQ(okno->zoomMode(), PreviewWindow::ZoomMode::Percent);
    EXPECT_NEAR(okno->zoomPercent(), 150, 0.01);
    EXPECT_NEAR(okno->view()->pageRect(0).width(), 210 * mm * 1.5, 1);
    EXPECT_EQ(okno->findChild<QComboBox*>(QStringLiteral("cbSkala"))->currentText(),
              QStringLiteral("150%"));
    okno->setZoomPercent(5000);
    // 5000% is clamped to 800%.
    EXPECT_NEAR(okno->zoomPercent(), 800, 0.01);

    okno->goToPage(7);
    okno->zoomToPageWidth();
    // Page width fit is the viewport width minus kGap on both sides, and the current page stays 7.
    EXPECT_NEAR(okno->view()->pageRect(7).width(), obszar().width() - 2 * PageView::kGap, 1);
    EXPECT_EQ(okno->currentPage(), 7);
    okno->resize(700, 800);
    // After the resize to 700 the page still fits the new width, so the fit mode persists rather
    // than becoming a fixed percent.
    EXPECT_NEAR(okno->view()->pageRect(7).width(), obszar().width() - 2 * PageView::kGap, 1);

    okno->zoomToWholePage();
    const QRect strona = okno->view()->pageRect(7);
    // Whole page fit matches the viewport height minus both gaps, allowing one pixel over and two
    // under for rounding.
    EXPECT_LE(strona.height(), obszar().height() - 2 * PageView::kGap + 1);
    EXPECT_GE(strona.height(), obszar().height() - 2 * PageView::kGap - 2);
    EXPECT_EQ(okno->currentPage(), 7);
    EXPECT_EQ(okno->findChild<QComboBox*>(QStringLiteral("cbSkala"))->currentText(),
              QStringLiteral("Cała strona"));
}

TEST_F(PodgladTest, SzukanieTekstu) {
    // Kasa 0500 is row 500, on index 15 at 32 rows per page.
    const int strona = stronaZ(QStringLiteral("Kasa 0500"));
    ASSERT_GT(strona, 10);
    // The lowercase kasa 0500 still finds Kasa 0500, and the hit becomes the current page.
    EXPECT_TRUE(okno->find(QStringLiteral("kasa 0500")));
    EXPECT_EQ(okno->lastHit().page, strona);
    EXPECT_EQ(okno->currentPage(), strona);
    // Only one row holds that text, so findNext fails and the message quotes the text as typed.
    EXPECT_FALSE(okno->findNext());
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst,
              QStringLiteral("Nie znaleziono więcej wystąpień tekstu „kasa 0500”."));

    // Every hit in turn, across pages.
    EXPECT_TRUE(okno->find(QStringLiteral("Strona 1")));
    EXPECT_EQ(okno->currentPage(), 0);
    EXPECT_TRUE(okno->findNext());  // "Strona 10 z 30"
    EXPECT_EQ(okno->currentPage(), 9);
    EXPECT_TRUE(okno->findNext());
    EXPECT_EQ(okno->currentPage(), 10);

    // A text with no hit gives a different message and resets lastHit to page -1.
    EXPECT_FALSE(okno->find(QStringLiteral("Kasa 9999")));
    EXPECT_EQ(ui.okna().back().tekst, QStringLiteral("Nie znaleziono tekstu „Kasa 9999”."));
    EXPECT_EQ(okno->lastHit().page, -1);
}

TEST_F(PodgladTest, StronaJestNarysowanaZZaznaczeniem) {
    okno->setZoomPercent(100);
    ASSERT_TRUE(okno->find(QStringLiteral("Żółw Sp. z o.o.")));
    const int strona = okno->lastHit().page;
    // The found item, looked up through lastHit's page and item indices, supplies the rect whose
    // colour is checked.
    const PageItem& it = okno->pages().pages[strona].items[okno->lastHit().item];
    const QImage obraz = okno->view()->viewport()->grab().toImage();
    // Where the page lies in the window: centred when narrower than the window.
    const QRect s = okno->view()->pageRect(strona);
    // wolne is the width left after the page and its two gaps. When positive the page sits wolne /
    // 2 from the left; otherwise the horizontal scroll offset shifts it.
    const int wolne = obszar().width() - (s.width() + 2 * PageView::kGap);
    const int x0 =
        (wolne > 0 ? wolne / 2 : -okno->view()->horizontalScrollBar()->value()) + s.left();
    const int y0 = s.top() - okno->view()->verticalScrollBar()->value();
    const double px = okno->view()->pixelsPerMm();
    // Grabbed pixels are device pixels, so logical coordinates are scaled by the device pixel
    // ratio.
    const double dpr = obraz.devicePixelRatio();
    // Maps a point in page millimetres to the grabbed image: page origin plus millimetres times
    // pixels per millimetre, then times dpr.
    auto piksel = [&](double xmm, double ymm) {
        return QColor(obraz.pixel(int((x0 + xmm * px) * dpr), int((y0 + ymm * px) * dpr)));
    };
    // The ground is grey, the paper white, the hit marked in orange.
    EXPECT_EQ(QColor(obraz.pixel(2, 2)), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(piksel(5, 5), QColor(Qt::white));
    // Sampled 1 mm inside the item's right edge at mid height. The check is loose, red over 200
    // and blue under 200, so any orange-like blend passes.
    const QColor zaznaczenie = piksel(it.rect.right() - 1, it.rect.center().y());
    EXPECT_GT(zaznaczenie.red(), 200);
    EXPECT_LT(zaznaczenie.blue(), 200);
}

TEST_F(PodgladTest, Miniatury) {
    // Thumbnails start hidden and, once shown, list all 30 pages with the current page selected.
    EXPECT_FALSE(okno->thumbnailsVisible());
    okno->goToPage(3);
    okno->setThumbnailsVisible(true);
    auto* lista = okno->findChild<QListWidget*>(QStringLiteral("lstMiniatury"));
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->count(), 30);
    EXPECT_EQ(lista->currentRow(), 3);
    EXPECT_FALSE(lista->item(0)->icon().isNull());
    EXPECT_FALSE(lista->item(3)->icon().isNull());
    EXPECT_TRUE(lista->item(29)->icon().isNull());  // not drawn until it comes into sight
    // Selection works both ways: choosing row 20 moves the preview, draws that icon, and
    // goToPage(25) selects row 25.
    lista->setCurrentRow(20);
    EXPECT_EQ(okno->currentPage(), 20);
    EXPECT_FALSE(lista->item(20)->icon().isNull());
    okno->goToPage(25);
    EXPECT_EQ(lista->currentRow(), 25);
    okno->setThumbnailsVisible(false);
    EXPECT_FALSE(lista->isVisible());
}

TEST_F(PodgladTest, UstawieniaStronyPrzygotowujaPonownie) {
    okno->goToPage(5);
    // A queued nullopt makes askPageSetup return false, so pageSetup fails and the 30 pages stay.
    dialogi.ustawienia.push_back(std::nullopt);
    EXPECT_FALSE(okno->pageSetup());
    EXPECT_EQ(okno->pageCount(), 30);

    PageSettings pozioma;
    pozioma.width = 297;
    pozioma.height = 210;
    pozioma.orientation = Orientation::Landscape;
    // Landscape A4 holds fewer rows per page, so preparation gives more than 30 pages. Index 5
    // stays current, the template itself changes, and the footer total matches the new count.
    dialogi.ustawienia.push_back(pozioma);
    EXPECT_TRUE(okno->pageSetup());
    EXPECT_EQ(okno->pages().pages.front().width, 297);
    EXPECT_EQ(okno->pages().pages.front().orientation, Orientation::Landscape);
    EXPECT_GT(okno->pageCount(), 30);
    EXPECT_EQ(okno->currentPage(), 5);
    EXPECT_EQ(r.raport.tmpl().pages.front().width, 297);
    EXPECT_EQ(stronaZ(QStringLiteral("Strona 1 z %1").arg(okno->pageCount())), 0);

    // A preparation that fails keeps the pages and the template as they were.
    r.raport.removeDataSource(QStringLiteral("frDBDSKasy"));
    PageSettings a5;
    a5.paper = QStringLiteral("A5");
    a5.width = 148;
    a5.height = 210;
    dialogi.ustawienia.push_back(a5);
    const int stron = okno->pageCount();
    EXPECT_FALSE(okno->pageSetup());
    EXPECT_EQ(okno->pageCount(), stron);
    EXPECT_EQ(r.raport.tmpl().pages.front().width, 297);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.contains(QStringLiteral("frDBDSKasy")));
}

// The preview saves the prepared pages to its own file and opens them again; a damaged file
// is refused with a message and the pages shown stay.
TEST_F(PodgladTest, ZapisujeIOtwieraPrzygotowanyWydruk) {
    QTemporaryDir dir;
    const QString plik = dir.filePath(QStringLiteral("kasy"));
    ui.pliki.push_back(plik);
    auto* zapisz = okno->findChild<QToolButton*>(QStringLiteral("btnZapisz"));
    ASSERT_TRUE(zapisz);
    zapisz->click();
    // Saving appends .fp3 to the chosen name.
    ASSERT_TRUE(QFile::exists(plik + ".fp3"));

    // Another report in the window, then the saved one opened again.
    test::RaportKas inny(5);
    PrepareResult p = inny.raport.prepare();
    ASSERT_TRUE(p.ok);
    // A second window on a 5-row, one-page report; opening the file replaces its page with the 30
    // saved ones and shows no message.
    PreviewWindow drugie(inny.raport, std::move(p.report));
    ASSERT_EQ(drugie.pageCount(), 1);
    ui.pliki.push_back(plik + ".fp3");
    drugie.findChild<QToolButton*>(QStringLiteral("btnOtworz"))->click();
    ASSERT_EQ(drugie.pageCount(), 30);
    EXPECT_EQ(drugie.pages().textsOf(QStringLiteral("Strona")).back(),
              QStringLiteral("Strona 30 z 30"));
    EXPECT_TRUE(ui.okna().empty());

    QFile f(plik + ".fp3");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Cutting the file to half its size damages it.
    f.resize(f.size() / 2);
    f.close();
    PreviewWindow trzecie(inny.raport, inny.raport.prepare().report);
    ui.pliki.push_back(plik + ".fp3");
    // openPages fails and the window keeps its single page. The message is the file path, a
    // newline, then the damage text.
    EXPECT_FALSE(trzecie.openPages());
    EXPECT_EQ(trzecie.pageCount(), 1);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst,
              plik + QStringLiteral(".fp3\nPlik przygotowanego wydruku jest uszkodzony."));
}

}  // namespace
