/*
 * Shows prepared report pages in a scrolling, zoomable dialog with page navigation, text search,
 * thumbnails, printing, saving, opening, exports and page set-up. PageView lays the pages of a
 * PreparedReport out in a column, paints only those in sight from a small cache of rendered
 * images, and reports the current page. PreviewWindow owns the pages and hands the view a pointer
 * to them. Each time pages_ is replaced, pagesReplaced must run to rebuild the layout, page
 * counter, zoom and thumbnails. The toolbar widgets and the view feed each other through signals,
 * which are blocked while values are set in code so they do not loop.
 */
#include "printouts/engine/ui/PreviewWindow.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/UiServices.h"
#include "printouts/engine/PagesFile.h"
#include "printouts/engine/ui/Exports.h"
#include "printouts/engine/ui/PrintDialogs.h"
#include "printouts/engine/ui/Printing.h"

namespace rpr::report {

namespace {

const QString kTitle = QStringLiteral("Podgląd wydruku");
const QString kPagesFilter = QStringLiteral("Przygotowany wydruk (*.fp3)");
// At most this many rendered page images are kept in PageView's cache.
constexpr int kCachedPages = 8;
// Zoom limits, in percent of the page's real size on screen.
constexpr double kMinPercent = 10;
constexpr double kMaxPercent = 800;
constexpr int kThumbnailWidth = 96;
const QColor kGround(0x80, 0x80, 0x80);

// Search text of an item: rich text is searched as plain text so markup never matches, and items
// of other kinds have no text and never match.
QString itemText(const PageItem& i) {
    if (i.kind == ItemKind::Text) return i.text;
    if (i.kind == ItemKind::RichText) return QTextDocumentFragment::fromHtml(i.text).toPlainText();
    return {};
}

QImage renderPage(PageRenderer& renderer, const PreparedPage& page, double pxPerMm, double dpr) {
    // The size is in device pixels, mm × px/mm × device pixel ratio, e.g. 210 mm at 4 px/mm and a
    // ratio of 2 gives 1680 px.
    const QSize size(qRound(page.width * pxPerMm * dpr), qRound(page.height * pxPerMm * dpr));
    // At least 1 × 1, so a zero-size page still gives a paintable image.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    // The scale lets the renderer draw in the page's millimetre units while the image is filled in
    // device pixels.
    p.setTransform(QTransform::fromScale(pxPerMm * dpr, pxPerMm * dpr));
    renderer.draw(p, page);
    p.end();
    // With the ratio set, drawImage places the image at its logical size, page.width × pxPerMm.
    img.setDevicePixelRatio(dpr);
    return img;
}

}  // namespace

// ---- PageView

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("pvStrony"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paintEvent fills every damaged rectangle itself, so the viewport does not clear its
    // background first.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
}

void PageView::setPages(const PreparedReport* pages) {
    pages_ = pages;
    // A highlight's page number belonged to the old pages, so it is dropped.
    highlightPage_ = -1;
    relayout();
}

void PageView::setPixelsPerMm(double pxPerMm) {
    // An equal scale changes nothing and keeps both the layout and the image cache.
    if (std::abs(pxPerMm - pxPerMm_) < 1e-9) return;
    // Keep the same place of the document at the top of the window.
    const double at = (verticalScrollBar()->value() - kGap) / std::max(pxPerMm_, 1e-9);
    // E.g. at 2 px/mm with the bar at kGap + 400, the top shows 200 mm; at 4 px/mm the bar then
    // moves to kGap + 800.
    pxPerMm_ = pxPerMm;
    relayout();
    verticalScrollBar()->setValue(int(std::lround(at * pxPerMm_)) + kGap);
}

int PageView::pageCount() const {
    return pages_ ? int(pages_->pages.size()) : 0;
}

QRect PageView::pageRect(int page) const {
    // An index outside the layout gives an empty rectangle.
    return page >= 0 && page < int(rects_.size()) ? rects_[page] : QRect();
}

QSizeF PageView::largestPageMm() const {
    QSizeF s(0, 0);
    if (pages_)
        for (const PreparedPage& p : pages_->pages) s = s.expandedTo(QSizeF(p.width, p.height));
    return s;
}

void PageView::relayout() {
    // Rendered images depend on the scale, so the cache is emptied along with the layout.
    rects_.clear();
    cache_.clear();
    cacheOrder_.clear();
    int y = kGap;
    int width = 0;
    for (int i = 0; i < pageCount(); ++i) {
        const PreparedPage& p = pages_->pages[i];
        // Each page is its millimetres rounded to pixels, at least 1 × 1 px; pages are stacked top
        // to bottom with kGap above each one and after the last.
        const QSize size(std::max(1, int(std::lround(p.width * pxPerMm_))),
                         std::max(1, int(std::lround(p.height * pxPerMm_))));
        rects_.emplace_back(QPoint(kGap, y), size);
        y += size.height() + kGap;
        width = std::max(width, size.width());
    }
    // Narrower pages stand in the middle of the widest one.
    for (QRect& r : rects_) r.moveLeft(kGap + (width - r.width()) / 2);
    // The content is the widest page plus a gap on each side, and as tall as the stack including
    // its trailing gap.
    content_ = QSize(width + 2 * kGap, y);
    updateScrollBars();
    updateCurrentPage();
    viewport()->update();
}

void PageView::updateScrollBars() {
    const QSize vp = viewport()->size();
    // A range shrinks to 0 when the content fits, which turns scrolling off on that axis.
    horizontalScrollBar()->setRange(0, std::max(0, content_.width() - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, content_.height() - vp.height()));
    verticalScrollBar()->setPageStep(vp.height());
    verticalScrollBar()->setSingleStep(20);
}

QPoint PageView::origin() const {
    // Content narrower than the viewport is centred and the horizontal bar is ignored; otherwise
    // the bar shifts it.
    const int free = viewport()->width() - content_.width();
    const int x = free > 0 ? free / 2 : -horizontalScrollBar()->value();
    return QPoint(x, -verticalScrollBar()->value());
}

void PageView::updateCurrentPage() {
    // The current page is the last one whose top, less its gap, lies at or above a line one third
    // down the viewport; with no pages it is 0.
    const int y = verticalScrollBar()->value() + viewport()->height() / 3;
    int page = 0;
    for (int i = 0; i < int(rects_.size()); ++i)
        if (rects_[i].top() - kGap <= y) page = i;
    // Emits only on a real change, so listeners are not re-run on every scroll step.
    if (page != current_) {
        current_ = page;
        Q_EMIT currentPageChanged(page);
    }
}

void PageView::scrollToPage(int page) {
    // Indexes outside the layout are ignored.
    if (page < 0 || page >= int(rects_.size())) return;
    verticalScrollBar()->setValue(rects_[page].top() - kGap);
    updateCurrentPage();
    // At the end of the document the last pages cannot reach the top.
    if (current_ != page) {
        current_ = page;
        Q_EMIT currentPageChanged(page);
    }
}

void PageView::setHighlight(int page, const QRectF& mm) {
    // mm is in millimetres from the page's top-left corner; page -1 clears the highlight, since
    // paintEvent then matches no page.
    highlightPage_ = page;
    highlight_ = mm;
    if (page >= 0 && page < int(rects_.size())) {
        const QRect r = rects_[page];
        const int top = r.top() + int(mm.top() * pxPerMm_);
        const int bottom = r.top() + int(std::ceil(mm.bottom() * pxPerMm_));
        QScrollBar* v = verticalScrollBar();
        // Scrolls vertically only when the rectangle's top or bottom is out of sight, and then
        // puts its top one third down the viewport.
        if (top < v->value() || bottom > v->value() + viewport()->height())
            v->setValue(top - viewport()->height() / 3);
        const int left = r.left() + int(mm.left() * pxPerMm_);
        QScrollBar* h = horizontalScrollBar();
        // Horizontally only the left edge is checked; when it is out of sight it is brought to
        // kGap from the viewport's left.
        if (left < h->value() || left > h->value() + viewport()->width()) h->setValue(left - kGap);
        // The highlighted page becomes the current one even if the scroll left another page at the
        // one-third line.
        if (current_ != page) {
            current_ = page;
            Q_EMIT currentPageChanged(page);
        }
    }
    viewport()->update();
}

const QImage& PageView::pageImage(int page) {
    auto it = cache_.find(page);
    if (it != cache_.end()) return *it;
    // Eviction is first in, first out: with 8 images cached, a ninth page removes the one rendered
    // earliest, not the one used least recently.
    if (int(cacheOrder_.size()) >= kCachedPages) {
        cache_.remove(cacheOrder_.front());
        cacheOrder_.pop_front();
    }
    cacheOrder_.push_back(page);
    // The image is rendered at the viewport's device pixel ratio, so it stays sharp on
    // high-density screens.
    return *cache_.insert(page, renderPage(renderer_, pages_->pages[page], pxPerMm_,
                                           viewport()->devicePixelRatioF()));
}

void PageView::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    p.fillRect(e->rect(), kGround);
    const QPoint o = origin();
    // The damaged area in content coordinates, to compare with the layout rectangles.
    const QRect visible = e->rect().translated(-o);
    for (int i = 0; i < int(rects_.size()); ++i) {
        const QRect r = rects_[i];
        // Pages are widened by the 3 px shadow so that a shadow edge in sight is repainted too.
        if (!r.adjusted(0, 0, 3, 3).intersects(visible)) continue;
        const QRect at = r.translated(o);
        // The shadow is drawn first, offset by 3 px; the page image then covers all of it but the
        // right and bottom strips.
        p.fillRect(at.translated(3, 3), QColor(0x40, 0x40, 0x40));
        p.drawImage(at.topLeft(), pageImage(i));
        if (i == highlightPage_) {
            // The highlight's millimetres are scaled by the layout's px/mm and offset to the
            // page's place on screen.
            const QRectF h(at.left() + highlight_.left() * pxPerMm_,
                           at.top() + highlight_.top() * pxPerMm_, highlight_.width() * pxPerMm_,
                           highlight_.height() * pxPerMm_);
            p.fillRect(h, QColor(255, 200, 0, 90));
            p.setPen(QPen(QColor(230, 120, 0), 2));
            p.drawRect(h);
        }
    }
}

void PageView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // Scroll ranges depend on the viewport size; resized lets the window re-fit a page-width or
    // whole-page zoom.
    updateScrollBars();
    Q_EMIT resized();
}

void PageView::scrollContentsBy(int, int) {
    // The offsets are ignored: paintEvent works out positions from the bars through origin(), so
    // the whole viewport is repainted.
    updateCurrentPage();
    viewport()->update();
}

// ---- PreviewWindow

PreviewWindow::PreviewWindow(Report& report, PreparedReport pages, QWidget* parent)
    : QDialog(parent), report_(report), pages_(std::move(pages)) {
    setObjectName(QStringLiteral("FormPodglad"));
    setWindowTitle(kTitle);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    resize(1000, 760);

    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("tbPodglad"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Makes a toolbar button; SP_CustomBase here means no icon.
    auto button = [&](const QString& name, const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton;
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(text);
        if (icon != QStyle::SP_CustomBase) b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(b);
        return b;
    };

    QToolButton* printButton =
        button(QStringLiteral("btnDrukuj"), QStringLiteral("Drukuj"), QStyle::SP_CustomBase);
    connect(printButton, &QToolButton::clicked, this, [this] { print(); });
    QToolButton* openButton =
        button(QStringLiteral("btnOtworz"), QStringLiteral("Otwórz"), QStyle::SP_DialogOpenButton);
    connect(openButton, &QToolButton::clicked, this, [this] { openPages(); });
    QToolButton* saveButton =
        button(QStringLiteral("btnZapisz"), QStringLiteral("Zapisz"), QStyle::SP_DialogSaveButton);
    connect(saveButton, &QToolButton::clicked, this, [this] { savePages(); });
    QToolButton* exportButton = button(QStringLiteral("btnEksport"), QStringLiteral("Eksport"),
                                       QStyle::SP_DialogSaveButton);
    exportMenu_ = new QMenu(exportButton);
    exportMenu_->setObjectName(QStringLiteral("PopupMenu"));
    // The lambda reads pages_ when an export runs, so exports follow pages that are opened or
    // prepared later.
    fillExportMenu(
        *exportMenu_, exportEntries(), report_,
        [this]() -> const PreparedReport& { return pages_; }, this);
    exportButton->setMenu(exportMenu_);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addSeparator();

    zoom_ = new QComboBox;
    zoom_->setObjectName(QStringLiteral("cbSkala"));
    // Editable so a percentage can be typed; NoInsert keeps typed values out of the list.
    zoom_->setEditable(true);
    zoom_->setInsertPolicy(QComboBox::NoInsert);
    // zoomChosen and applyZoom rely on the two fit modes being items 0 and 1.
    zoom_->addItems({QStringLiteral("Szerokość strony"), QStringLiteral("Cała strona"),
                     QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                     QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%"),
                     QStringLiteral("300%")});
    zoom_->setMinimumContentsLength(14);
    zoom_->setToolTip(QStringLiteral("Skala"));
    // activated fires only for the user's choices, not when applyZoom sets the text.
    connect(zoom_, &QComboBox::activated, this, [this] { zoomChosen(); });
    bar->addWidget(zoom_);
    bar->addSeparator();

    QToolButton* first = button(QStringLiteral("btnPierwsza"), QStringLiteral("Pierwsza strona"),
                                QStyle::SP_MediaSkipBackward);
    QToolButton* previous =
        button(QStringLiteral("btnPoprzednia"), QStringLiteral("Poprzednia strona"),
               QStyle::SP_MediaSeekBackward);
    pageNo_ = new QSpinBox;
    pageNo_->setObjectName(QStringLiteral("sbStrona"));
    // Without keyboard tracking the value changes when typing ends, not on each digit.
    pageNo_->setKeyboardTracking(false);
    bar->addWidget(pageNo_);
    pageCountLabel_ = new QLabel;
    pageCountLabel_->setObjectName(QStringLiteral("lblStron"));
    bar->addWidget(pageCountLabel_);
    QToolButton* next = button(QStringLiteral("btnNastepna"), QStringLiteral("Następna strona"),
                               QStyle::SP_MediaSeekForward);
    QToolButton* last = button(QStringLiteral("btnOstatnia"), QStringLiteral("Ostatnia strona"),
                               QStyle::SP_MediaSkipForward);
    for (QToolButton* b : {first, previous, next, last})
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(first, &QToolButton::clicked, this, [this] { firstPage(); });
    connect(previous, &QToolButton::clicked, this, [this] { previousPage(); });
    connect(next, &QToolButton::clicked, this, [this] { nextPage(); });
    connect(last, &QToolButton::clicked, this, [this] { lastPage(); });
    // Spin box values are 1-based; the check skips scrolling when the value only mirrors the
    // current page.
    connect(pageNo_, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != currentPage()) goToPage(v - 1);
    });
    bar->addSeparator();

    findText_ = new QLineEdit;
    findText_->setObjectName(QStringLiteral("edSzukaj"));
    findText_->setPlaceholderText(QStringLiteral("Szukany tekst"));
    findText_->setMaximumWidth(220);
    bar->addWidget(findText_);
    QToolButton* findButton = button(QStringLiteral("btnZnajdz"), QStringLiteral("Znajdź"),
                                     QStyle::SP_FileDialogContentsView);
    connect(findButton, &QToolButton::clicked, this, [this] { findClicked(); });
    connect(findText_, &QLineEdit::returnPressed, this, [this] { findClicked(); });
    bar->addSeparator();

    QToolButton* setup = button(QStringLiteral("btnUstawieniaStrony"),
                                QStringLiteral("Ustawienia strony"), QStyle::SP_CustomBase);
    connect(setup, &QToolButton::clicked, this, [this] { pageSetup(); });
    thumbnailsButton_ = button(QStringLiteral("btnMiniatury"), QStringLiteral("Miniatury"),
                               QStyle::SP_FileDialogListView);
    thumbnailsButton_->setCheckable(true);
    connect(thumbnailsButton_, &QToolButton::toggled, this,
            [this](bool on) { setThumbnailsVisible(on); });
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    QToolButton* close = button(QStringLiteral("btnZamknij"), QStringLiteral("Zamknij"),
                                QStyle::SP_DialogCloseButton);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);

    thumbnails_ = new QListWidget;
    thumbnails_->setObjectName(QStringLiteral("lstMiniatury"));
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setFlow(QListView::TopToBottom);
    thumbnails_->setWrapping(false);
    thumbnails_->setMovement(QListView::Static);
    thumbnails_->setSpacing(6);
    thumbnails_->setFixedWidth(kThumbnailWidth + 48);
    thumbnails_->setHidden(true);
    // A row of -1 means no selection and is ignored.
    connect(thumbnails_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != currentPage()) goToPage(row);
    });
    // Scrolling the thumbnails draws the pictures that come into sight.
    connect(thumbnails_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { renderVisibleThumbnails(); });

    view_ = new PageView;
    connect(view_, &PageView::currentPageChanged, this, [this](int p) { pageShown(p); });
    // In the fit modes a new viewport size changes the scale, so the scale is worked out again.
    connect(view_, &PageView::resized, this, [this] {
        if (zoomMode_ != ZoomMode::Percent) applyZoom();
    });

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(thumbnails_);
    // The view takes all spare width beside the fixed-width thumbnail list.
    body->addWidget(view_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addLayout(body, 1);

    // Sets up the view, counter, zoom and current page for the pages passed in.
    pagesReplaced();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::pagesReplaced() {
    // Search positions refer to the old pages, so the next search starts over.
    hit_ = {};
    view_->setPages(&pages_);
    // setRange can clamp the value and emit valueChanged, so signals are blocked; zero pages still
    // give the range 1 to 1.
    pageNo_->blockSignals(true);
    pageNo_->setRange(1, std::max(pageCount(), 1));
    pageNo_->blockSignals(false);
    pageCountLabel_->setText(QStringLiteral(" z %1 ").arg(pageCount()));
    // Zoom is applied before pageShown, so the page reported is the current one after the
    // relayout.
    applyZoom();
    pageShown(view_->currentPage());
    if (thumbnailsVisible()) buildThumbnails();
}

int PreviewWindow::currentPage() const {
    return view_->currentPage();
}

void PreviewWindow::goToPage(int page) {
    // With no pages there is nowhere to go; otherwise requests out of range are clamped, e.g.
    // nextPage on the last page stays there.
    if (pageCount() == 0) return;
    view_->scrollToPage(std::clamp(page, 0, pageCount() - 1));
}

void PreviewWindow::firstPage() {
    goToPage(0);
}
void PreviewWindow::previousPage() {
    goToPage(currentPage() - 1);
}
void PreviewWindow::nextPage() {
    goToPage(currentPage() + 1);
}
void PreviewWindow::lastPage() {
    goToPage(pageCount() - 1);
}

void PreviewWindow::pageShown(int page) {
    // Blocked signals keep this echo from calling goToPage again.
    pageNo_->blockSignals(true);
    pageNo_->setValue(page + 1);
    pageNo_->blockSignals(false);
    // The check skips rows the list does not have, e.g. when thumbnails have not been built for
    // these pages.
    if (thumbnailsVisible() && page < thumbnails_->count()) {
        thumbnails_->blockSignals(true);
        thumbnails_->setCurrentRow(page);
        thumbnails_->blockSignals(false);
        renderVisibleThumbnails();
    }
}

// ---- Zoom

double PreviewWindow::zoomPercent() const {
    // Percent of real size is px/mm × 25.4 / logical dpi × 100; at 96 dpi, 100% is about 3.78
    // px/mm.
    return view_->pixelsPerMm() * 25.4 / logicalDpiX() * 100;
}

void PreviewWindow::setZoomPercent(double percent) {
    zoomMode_ = ZoomMode::Percent;
    // The percentage is clamped to 10–800%, e.g. a typed 1000 becomes 800.
    percent_ = std::clamp(percent, kMinPercent, kMaxPercent);
    applyZoom();
}

void PreviewWindow::zoomToPageWidth() {
    zoomMode_ = ZoomMode::PageWidth;
    applyZoom();
}

void PreviewWindow::zoomToWholePage() {
    zoomMode_ = ZoomMode::WholePage;
    applyZoom();
}

void PreviewWindow::applyZoom() {
    const int page = currentPage();
    // Screen pixels per millimetre at 100%; percent_ scales it in Percent mode.
    const double screen = logicalDpiX() / 25.4;
    double pxPerMm = screen * percent_ / 100;
    const QSize vp = view_->viewport()->size();
    const int room = 2 * PageView::kGap;
    if (zoomMode_ == ZoomMode::PageWidth) {
        const QSizeF largest = view_->largestPageMm();
        // Page width: the widest page fills the viewport, less a gap on each side.
        if (largest.width() > 0) pxPerMm = (vp.width() - room) / largest.width();
    } else if (zoomMode_ == ZoomMode::WholePage && page < pageCount()) {
        const PreparedPage& p = pages_.pages[page];
        pxPerMm = std::min((vp.width() - room) / p.width, (vp.height() - room) / p.height);
    }
    // Every mode ends within the 10–800% limits, so very small or very large viewports cannot give
    // extreme scales.
    pxPerMm = std::clamp(pxPerMm, screen * kMinPercent / 100, screen * kMaxPercent / 100);
    view_->setPixelsPerMm(pxPerMm);
    // The new scale moved the pages, so the page being fitted is scrolled back into place.
    if (zoomMode_ == ZoomMode::WholePage) view_->scrollToPage(page);

    // The mode is shown without emitting; in Percent mode the text is rebuilt from the scale
    // actually used and rounded, e.g. 150%.
    zoom_->blockSignals(true);
    if (zoomMode_ == ZoomMode::PageWidth)
        zoom_->setCurrentIndex(0);
    else if (zoomMode_ == ZoomMode::WholePage)
        zoom_->setCurrentIndex(1);
    else
        zoom_->setEditText(QStringLiteral("%1%").arg(qRound(zoomPercent())));
    zoom_->blockSignals(false);
}

void PreviewWindow::zoomChosen() {
    const int i = zoom_->currentIndex();
    const QString text = zoom_->currentText();
    // Both text and index are checked, because the editable text could read like a fit mode
    // without that item being chosen.
    if (text == zoom_->itemText(0) && i == 0) return zoomToPageWidth();
    if (text == zoom_->itemText(1) && i == 1) return zoomToWholePage();
    QString digits = text;
    // Accepts forms like 150 % or 75,5: the percent sign is removed and a comma becomes a decimal
    // point.
    digits.remove(QLatin1Char('%'));
    bool ok = false;
    const double percent =
        digits.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // Zero, negative or unreadable input keeps the old scale and restores its text.
    if (ok && percent > 0)
        setZoomPercent(percent);
    else
        applyZoom();  // back to the scale in use
}

// ---- Find

void PreviewWindow::findClicked() {
    const QString text = findText_->text();
    // The same text with an existing hit continues after that hit; new text, or text with no hit
    // yet, is searched from the first page.
    if (text.isEmpty()) return;
    if (text == searched_ && hit_.page >= 0)
        findNext();
    else
        find(text);
}

bool PreviewWindow::find(const QString& text) {
    searched_ = text;
    // Clearing hit_ makes a failed first search report no occurrence at all, rather than no
    // further ones.
    hit_ = {};
    findText_->setText(text);
    return search(Hit{0, 0});
}

bool PreviewWindow::findNext() {
    if (searched_.isEmpty()) return false;
    // After a failed search hit_ is cleared, so the next call starts again from page 0.
    if (hit_.page < 0) return search(Hit{0, 0});
    return search(Hit{hit_.page, hit_.item + 1});
}

bool PreviewWindow::search(Hit from) {
    for (int p = from.page; p < pageCount(); ++p) {
        const std::vector<PageItem>& items = pages_.pages[p].items;
        // Scanning starts at from.item on from.page and at item 0 on each later page; matching
        // ignores case.
        for (int i = p == from.page ? from.item : 0; i < int(items.size()); ++i) {
            if (!itemText(items[i]).contains(searched_, Qt::CaseInsensitive)) continue;
            hit_ = Hit{p, i};
            view_->setHighlight(p, items[i].rect);
            return true;
        }
    }
    // again tells whether an earlier hit existed and so chooses between the two messages; the
    // highlight is removed and the next click searches from the start.
    const bool again = hit_.page >= 0;
    hit_ = {};
    view_->setHighlight(-1, {});
    ui().messageBox(
        again ? QStringLiteral("Nie znaleziono więcej wystąpień tekstu „%1”.").arg(searched_)
              : QStringLiteral("Nie znaleziono tekstu „%1”.").arg(searched_),
        kTitle, mb::Ok | mb::IconInformation);
    return false;
}

// ---- Printing and page set-up

bool PreviewWindow::print() {
    return printPrepared(report_, pages_, this);
}

bool PreviewWindow::savePages() {
    // The suggested name is the report file's base name, or a default when the report has no file.
    const QString base = report_.fileName().isEmpty()
                             ? QStringLiteral("Wydruk")
                             : QFileInfo(report_.fileName()).completeBaseName();
    QString file = ui().saveFileName(QStringLiteral("Zapisz przygotowany wydruk"),
                                     base + QStringLiteral(".fp3"), kPagesFilter);
    if (file.isEmpty()) return false;
    // A name typed without an extension gets .fp3.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".fp3");
    QString error;
    if (!savePagesFile(pages_, file, &error)) {
        ui().messageBox(error, kTitle, mb::Ok | mb::IconStop);
        return false;
    }
    return true;
}

bool PreviewWindow::openPages() {
    const QString file =
        ui().openFileName(QStringLiteral("Otwórz przygotowany wydruk"), QString(), kPagesFilter);
    if (file.isEmpty()) return false;
    PagesReadResult r = openPagesFile(file);
    if (!r.ok) {
        ui().messageBox(r.error, kTitle, mb::Ok | mb::IconStop);
        return false;
    }
    // pages_ is replaced before pagesReplaced runs, since the view reads the pages through a
    // pointer to this member.
    pages_ = std::move(r.report);
    pagesReplaced();
    goToPage(0);
    return true;
}

bool PreviewWindow::pageSetup() {
    // Settings are read from and applied to the template's first page; a template without pages
    // offers nothing to set up.
    if (report_.tmpl().pages.empty()) return false;
    PageSettings s = pageSettingsOf(report_.tmpl().pages.front());
    if (!printDialogs().askPageSetup(s, report_.printOptions().printerName, this)) return false;
    // A copy of the template lets a failed preparation restore the settings that were in use.
    const Template before = report_.tmpl();
    applyPageSettings(report_.tmpl(), s);
    ui().setBusyCursor(true);
    PrepareResult r = report_.prepare();
    ui().setBusyCursor(false);
    if (!r.ok) {
        report_.setTemplate(before);
        ui().messageBox(r.error, kTitle, mb::Ok | mb::IconStop);
        return false;
    }
    // The page index is kept; goToPage clamps it when the new layout has fewer pages.
    const int page = currentPage();
    pages_ = std::move(r.report);
    pagesReplaced();
    goToPage(page);
    return true;
}

// ---- Thumbnails

bool PreviewWindow::thumbnailsVisible() const {
    return !thumbnails_->isHidden();
}

void PreviewWindow::setThumbnailsVisible(bool visible) {
    // The button's signals are blocked because its own toggled handler calls this method.
    thumbnailsButton_->blockSignals(true);
    thumbnailsButton_->setChecked(visible);
    thumbnailsButton_->blockSignals(false);
    thumbnails_->setHidden(!visible);
    // The list is rebuilt each time it is shown, so it matches pages that were replaced while it
    // was hidden.
    if (visible) buildThumbnails();
}

void PreviewWindow::buildThumbnails() {
    thumbnails_->blockSignals(true);
    thumbnails_->clear();
    const QSizeF largest = view_->largestPageMm();
    // Icons are kThumbnailWidth wide and as tall as the largest page at the same scale, e.g. 210 ×
    // 297 mm gives 96 × 136 px.
    const double scale = largest.width() > 0 ? kThumbnailWidth / largest.width() : 1;
    thumbnails_->setIconSize(QSize(kThumbnailWidth, int(std::ceil(largest.height() * scale))));
    for (int i = 0; i < pageCount(); ++i) {
        auto* item = new QListWidgetItem(QString::number(i + 1), thumbnails_);
        item->setTextAlignment(Qt::AlignHCenter);
        item->setSizeHint(QSize(kThumbnailWidth + 16,
                                thumbnails_->iconSize().height() + fontMetrics().height() + 12));
    }
    // No picture is drawn yet; renderVisibleThumbnails draws them on demand.
    thumbnailDone_.assign(size_t(pageCount()), false);
    // Selecting the row while signals are blocked avoids scrolling the view.
    thumbnails_->setCurrentRow(currentPage());
    thumbnails_->blockSignals(false);
    renderVisibleThumbnails();
}

void PreviewWindow::renderVisibleThumbnails() {
    if (!thumbnailsVisible() || thumbnails_->count() == 0) return;
    // Only the pictures in sight (and the current page's) are drawn, so long reports stay quick.
    const QSizeF largest = view_->largestPageMm();
    // The same scale as the icon size in buildThumbnails; a width of at least 1 mm is assumed, so
    // there is no division by zero.
    const double pxPerMm = kThumbnailWidth / std::max(largest.width(), 1.0);
    const QRect area = thumbnails_->viewport()->rect();
    for (int i = 0; i < thumbnails_->count(); ++i) {
        if (thumbnailDone_[i]) continue;
        QListWidgetItem* item = thumbnails_->item(i);
        // The current page's picture is drawn even when it is scrolled out of sight.
        if (!thumbnails_->visualItemRect(item).intersects(area) && i != currentPage()) continue;
        // Thumbnails use their own renderer, separate from the view's.
        const QImage img = renderPage(thumbnailRenderer_, pages_.pages[i], pxPerMm,
                                      thumbnails_->devicePixelRatioF());
        item->setIcon(QIcon(QPixmap::fromImage(img)));
        thumbnailDone_[i] = true;
    }
}

// ----

bool showPreview(Report& report, QWidget* parent) {
    // Pages are prepared before any window opens; a failure shows its message and returns false.
    PrepareResult r = report.prepare();
    if (!r.ok) {
        ui().messageBox(r.error, kTitle, mb::Ok | mb::IconStop);
        return false;
    }
    PreviewWindow window(report, std::move(r.report), parent);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // The window runs modally and maximised; true means it was shown, whatever the user did in it.
    window.exec();
    return true;
}

}  // namespace rpr::report
