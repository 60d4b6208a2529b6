/*
 * Turns prepared pages into printer output. printerPageLayout maps each page's size and
 * orientation to an exact-size, margin-free QPageLayout. printPages draws a 1-based page range one
 * page at a time through PageRenderer. printPrepared sets up a QPrinter from the report's print
 * options, asks through the installed PrintDialogs, reads back the chosen range and shows problems
 * in a message box; printReport prepares the report first. The layout is set before painter.begin
 * and again before each newPage, so pages of different sizes each get their own paper.
 */
#include "printouts/engine/ui/Printing.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "core/UiServices.h"
#include "printouts/engine/Render.h"
#include "printouts/engine/ui/PrintDialogs.h"

namespace rpr::report {

namespace {

const QString kCaption = QStringLiteral("Drukowanie");

void showError(const QString& text) {
    ui().messageBox(text, kCaption, mb::Ok | mb::IconStop);
}

}  // namespace

QPageLayout printerPageLayout(const PreparedPage& page) {
    const bool landscape = page.orientation == Orientation::Landscape;
    // Width and height are swapped for landscape because the layout turns the paper itself. For a
    // landscape 297 x 210 page the paper becomes 210 x 297, and the Landscape orientation puts 297
    // across again.
    const QSizeF paper =
        landscape ? QSizeF(page.height, page.width) : QSizeF(page.width, page.height);
    const QPageSize size(paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

bool printPages(const PreparedReport& report, QPrinter& printer, int fromPage, int toPage,
                QString* error) {
    const int count = int(report.pages.size());
    // Clamps to the report: from 0 becomes 1, and a `to` past the end becomes the count. An empty
    // report, or from past to, stops here, which also keeps `order` non-empty for order.front()
    // below.
    fromPage = std::max(fromPage, 1);
    toPage = std::min(toPage, count);
    if (fromPage > toPage) {
        if (error) *error = QStringLiteral("Nie ma stron do wydrukowania.");
        return false;
    }
    // Copies that the printer does not make itself.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    const bool collate = printer.collateCopies();
    std::vector<int> order;
    // Example: pages 1..2 with 2 copies the printer cannot make. Collated, the order is 0,1,0,1;
    // uncollated, it is 0,0,1,1.
    for (int c = 0; c < (collate ? copies : 1); ++c)
        for (int p = fromPage; p <= toPage; ++p)
            for (int k = 0; k < (collate ? 1 : copies); ++k) order.push_back(p - 1);

    printer.setFullPage(true);
    printer.setPageLayout(printerPageLayout(report.pages[order.front()]));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) {
            const QString where = printer.outputFileName().isEmpty() ? printer.printerName()
                                                                     : printer.outputFileName();
            *error = QStringLiteral("Nie można rozpocząć drukowania (%1).").arg(where);
        }
        return false;
    }
    PageRenderer renderer;
    for (size_t i = 0; i < order.size(); ++i) {
        const PreparedPage& page = report.pages[order[i]];
        if (i > 0) {
            printer.setPageLayout(printerPageLayout(page));
            printer.newPage();
        }
        // Landscape: the device already turned the paper, so millimetres run along the page.
        painter.setTransform(millimetresToDevice(printer.resolution(), printer.resolution()));
        renderer.draw(painter, page);
    }
    if (!painter.end()) {
        if (error) *error = QStringLiteral("Drukowanie nie powiodło się.");
        return false;
    }
    return true;
}

bool printPrepared(Report& report, const PreparedReport& pages, QWidget* parent) {
    if (pages.pages.empty()) {
        showError(QStringLiteral("Nie ma stron do wydrukowania."));
        return false;
    }
    const PrintOptions& o = report.printOptions();
    QPrinter printer(QPrinter::HighResolution);
    if (!o.printerName.isEmpty()) printer.setPrinterName(o.printerName);
    if (!o.outputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(o.outputFileName);
    }
    printer.setCopyCount(std::max(o.copies, 1));
    printer.setCollateCopies(o.collate);
    printer.setDocName(report.fileName().isEmpty()
                           ? QStringLiteral("Wydruk")
                           : QFileInfo(report.fileName()).completeBaseName());
    printer.setPageLayout(printerPageLayout(pages.pages.front()));
    const int count = int(pages.pages.size());
    if (o.showDialog && !printDialogs().askPrinter(printer, count, parent)) return false;
    // Without any printer Qt falls back to a PDF file that nobody named.
    if (printer.outputFileName().isEmpty() &&
        (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty())) {
        showError(QStringLiteral("Nie znaleziono drukarki."));
        return false;
    }
    int from = 1, to = count;
    // A range counts only when the dialog set one. A toPage of 0 leaves the range open, so it runs
    // to the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage();
        to = printer.toPage() > 0 ? printer.toPage() : count;
    }
    QString error;
    if (!printPages(pages, printer, from, to, &error)) {
        showError(error);
        return false;
    }
    // Reached only after painter.end() succeeded, so a cancelled dialog or a refused printer does
    // not trigger the after-print notification.
    report.notifyPrinted();
    return true;
}

bool printReport(Report& report, QWidget* parent) {
    PrepareResult r = report.prepare();
    if (!r.ok) {
        showError(r.error);
        return false;
    }
    return printPrepared(report, r.report, parent);
}

}  // namespace rpr::report
