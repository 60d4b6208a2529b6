// Drawing the prepared table of registers (about 30 pages at scale 1) into a PDF document, beside
// QPdfWriter drawing the same strings at the same positions in the same fonts (and, in a second
// run, the same frames too).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include "TabelaKas.h"
#include "printouts/engine/PdfExport.h"
#include "printouts/engine/TextMeasure.h"

using namespace rpr::report;
using namespace rpr::bench;

namespace {

// Prepares the report once, on the first call, and hands every benchmark the same PreparedReport,
// so preparing it is never part of a timed iteration.
const PreparedReport& przygotowany() {
    static const PreparedReport r = [] {
        auto dane = rejestr();
        Report raport;
        raport.addDataSource("frDBDSKasy", dane.get());
        raport.setTemplate(tabela(true));
        PrepareResult p = raport.prepare();
        return std::move(p.report);
    }();
    return r;
}

void BM_ReportToPdf(benchmark::State& state) {
    const PreparedReport& r = przygotowany();
    size_t bytes = 0;
    for (auto _ : state) {
        // Each iteration builds a whole document from the same prepared report, and bytes is left
        // holding the size from the last iteration only.
        const QByteArray pdf = pdfDocument(r);
        bytes = size_t(pdf.size());
        benchmark::DoNotOptimize(pdf);
    }
    state.counters["pages"] = double(r.pages.size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond);

// Vertical placement defaults to top, and the switch adds the horizontal flag; for example
// VAlign::Bottom with HAlign::Right gives AlignBottom | AlignRight. A horizontal value outside the
// four cases keeps only the vertical flag.
Qt::Alignment flagi(const PageItem& i) {
    Qt::Alignment a = Qt::AlignTop;
    if (i.valign == VAlign::Center) a = Qt::AlignVCenter;
    if (i.valign == VAlign::Bottom) a = Qt::AlignBottom;
    switch (i.align) {
        case HAlign::Left:
            return a | Qt::AlignLeft;
        case HAlign::Center:
            return a | Qt::AlignHCenter;
        case HAlign::Right:
            return a | Qt::AlignRight;
        case HAlign::Justify:
            return a | Qt::AlignJustify;
    }
    return a;
}

// Each iteration uses a fresh buffer and writer on A4 portrait with empty margins. px turns item
// millimetres into device units as dots per inch over 25.4 mm per inch; at 1200 dpi a 10 mm box
// becomes about 472 units.
void raw(benchmark::State& state, bool frames) {
    const PreparedReport& r = przygotowany();
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
        const double px = writer.resolution() / 25.4;
        QPainter p(&writer);
        for (size_t n = 0; n < r.pages.size(); ++n) {
            // The writer starts with one page, so N report pages need N-1 newPage calls.
            if (n > 0) writer.newPage();
            for (const PageItem& i : r.pages[n].items) {
                // Only text items are drawn; every other kind is skipped.
                if (i.kind != ItemKind::Text) continue;
                const QRectF box(i.rect.x() * px, i.rect.y() * px, i.rect.width() * px,
                                 i.rect.height() * px);
                const double pad = i.padding * px;
                p.setFont(toQFont(i.font));
                p.setPen(Qt::black);
                // Padding shrinks the box on all four sides before the text is placed, and word
                // wrap is added only when the item asks for it.
                p.drawText(box.adjusted(pad, pad, -pad, -pad),
                           int(flagi(i)) | (i.wordWrap ? Qt::TextWordWrap : 0), i.text);
                // The frame is drawn around the unpadded box, with its pen width scaled the same
                // way as the geometry.
                if (frames && i.frame.any()) {
                    p.setPen(QPen(Qt::black, i.frame.width * px));
                    p.drawRect(box);
                }
            }
        }
        // Ending the painter completes the PDF in the buffer inside the timed iteration.
        p.end();
        benchmark::DoNotOptimize(pdf);
    }
}

void BM_RawPdfWriterStrings(benchmark::State& state) {
    raw(state, false);
}
BENCHMARK(BM_RawPdfWriterStrings)->Unit(benchmark::kMillisecond);

void BM_RawPdfWriterStringsAndFrames(benchmark::State& state) {
    raw(state, true);
}
BENCHMARK(BM_RawPdfWriterStringsAndFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // An offscreen platform is chosen only when none is set, so the benchmark runs without a
    // display; it must be set before QGuiApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
