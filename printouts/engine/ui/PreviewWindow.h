#pragma once

#include <QAbstractScrollArea>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <deque>
#include <vector>

#include "printouts/engine/PageModel.h"
#include "printouts/engine/Render.h"
#include "printouts/engine/Report.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSpinBox;
class QToolButton;

namespace rpr::report {

// Prepared pages one below another on a grey ground, drawn at a scale.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kGap = 12;  // pixels around and between pages

    explicit PageView(QWidget* parent = nullptr);
    void setPages(const PreparedReport* pages);
    void setPixelsPerMm(double pxPerMm);
    double pixelsPerMm() const { return pxPerMm_; }
    int pageCount() const;
    // Where a page lies in the view's content (pixels, before scrolling).
    QRect pageRect(int page) const;
    // The page at the upper third of the window.
    int currentPage() const { return current_; }
    void scrollToPage(int page);
    // Marks a place on a page (millimetres), scrolled into view; page -1 clears it.
    void setHighlight(int page, const QRectF& mm);
    // The largest page, in millimetres.
    QSizeF largestPageMm() const;

Q_SIGNALS:
    void currentPageChanged(int page);
    void resized();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    void updateScrollBars();
    void updateCurrentPage();
    QPoint origin() const;  // viewport position of the content's top-left corner
    const QImage& pageImage(int page);

    const PreparedReport* pages_ = nullptr;
    double pxPerMm_ = 96 / 25.4;
    std::vector<QRect> rects_;
    QSize content_;
    QHash<int, QImage> cache_;
    std::deque<int> cacheOrder_;
    PageRenderer renderer_;
    int current_ = 0;
    int highlightPage_ = -1;
    QRectF highlight_;
};

// The preview of a prepared report: zoom, pages, finding a text, printing, exports, page
// set-up (which prepares the report again) and thumbnails. Its logic runs without exec().
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { Percent, PageWidth, WholePage };
    struct Hit {
        int page = -1;
        int item = -1;
    };

    PreviewWindow(Report& report, PreparedReport pages, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const PreparedReport& pages() const { return pages_; }
    int pageCount() const { return int(pages_.pages.size()); }
    int currentPage() const;  // 0-based
    void goToPage(int page);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

    void setZoomPercent(double percent);
    void zoomToPageWidth();
    void zoomToWholePage();
    double zoomPercent() const;
    ZoomMode zoomMode() const { return zoomMode_; }

    // Finds a text (letter case ignored) from the first page on; findNext() goes on after the
    // last hit. Shows a message when there is no (further) hit.
    bool find(const QString& text);
    bool findNext();
    Hit lastHit() const { return hit_; }

    // Saves the pages shown to our own file, or replaces them with the pages of such a file;
    // the file name comes from the UI services, a failure shows its message.
    bool savePages();
    bool openPages();

    // Prints the pages shown (the print dialog as the report's options say).
    bool print();
    // Asks for paper, orientation and margins, and prepares the report again with them.
    bool pageSetup();
    void setThumbnailsVisible(bool visible);
    bool thumbnailsVisible() const;

    QMenu* exportMenu() const { return exportMenu_; }
    PageView* view() const { return view_; }

private:
    void applyZoom();
    void pagesReplaced();
    void pageShown(int page);
    void zoomChosen();
    void findClicked();
    bool search(Hit from);
    void buildThumbnails();
    void renderVisibleThumbnails();

    Report& report_;
    PreparedReport pages_;
    ZoomMode zoomMode_ = ZoomMode::PageWidth;
    double percent_ = 100;
    QString searched_;
    Hit hit_;

    PageView* view_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QSpinBox* pageNo_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QLineEdit* findText_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    QToolButton* thumbnailsButton_ = nullptr;
    QListWidget* thumbnails_ = nullptr;
    std::vector<bool> thumbnailDone_;
    PageRenderer thumbnailRenderer_;
};

// Prepares the report and shows its preview modally; a failed preparation shows its message.
bool showPreview(Report& report, QWidget* parent = nullptr);

}  // namespace rpr::report
