// Preparing a table report of 1,000 registers (about 30 pages) at scale 1 into the page model,
// beside a plain loop that reads the same rows, formats the same strings and lays them out on
// pages.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QGuiApplication>
#include <memory>

#include "TabelaKas.h"
#include "printouts/engine/Formatting.h"
#include "printouts/engine/Report.h"
#include "printouts/engine/TextMeasure.h"

using namespace rpr::report;
using namespace rpr::bench;

namespace {

void prepare(benchmark::State& state, bool totalPages) {
    auto dane = rejestr();
    Report raport;
    raport.addDataSource("frDBDSKasy", dane.get());
    raport.setTemplate(tabela(totalPages));
    size_t strony = 0;
    for (auto _ : state) {
        PrepareResult r = raport.prepare();
        if (!r.ok) state.SkipWithError(r.error.toStdString().c_str());
        strony = r.report.pages.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["pages"] = double(strony);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The table with "Strona n z N" (two passes).
void BM_PrepareTable(benchmark::State& state) {
    prepare(state, true);
}
BENCHMARK(BM_PrepareTable)->Unit(benchmark::kMillisecond);

// The same table with "Strona n" only (one pass).
void BM_PrepareTableOnePass(benchmark::State& state) {
    prepare(state, false);
}
BENCHMARK(BM_PrepareTableOnePass)->Unit(benchmark::kMillisecond);

// The same rows read, the same strings formatted and laid out in a plain loop: the growing
// column's text measured in its width, the rows put on A4 pages under the page and column
// headers above the footer.
void BM_PlainLoop(benchmark::State& state) {
    auto dane = rejestr();
    const DisplayFormat data{FormatKind::Date, "dd.MM.yyyy"};
    const DisplayFormat cena{FormatKind::Number, "#,##0.00"};
    const FontSpec czcionka;
    constexpr double kWysokosc = 297 - 10 - 10, kNaglowek = 10, kKolumny = 8, kStopka = 8;
    size_t strony = 0;
    for (auto _ : state) {
        std::vector<QString> out;
        out.reserve(kRows * 6);
        std::vector<std::pair<int, double>> polozenie;  // page and top of every row
        polozenie.reserve(kRows);
        int lp = 0, strona = 1;
        double suma = 0, y = kNaglowek + kKolumny;
        for (dane->first(); !dane->eof(); dane->next()) {
            out.push_back(QString::number(++lp));
            out.push_back(dane->value("NrUnikatowy").toString());
            out.push_back(dane->value("NrSeryjny").toString());
            const QString firma = dane->value("NazwaFirmy").toString() + QStringLiteral(", ") +
                                  dane->value("Miasto").toString();
            out.push_back(firma);
            out.push_back(formatValue(dane->value("DataFiskalizacji"), data, false));
            const QVariant c = dane->value("Cena");
            suma += c.toDouble();
            out.push_back(formatValue(c, cena, false));
            const double h = std::max(8.0, textHeightMm(firma, czcionka, 70, true));
            if (y + h > kWysokosc - kStopka) {
                ++strona;
                y = kNaglowek + kKolumny;
            }
            polozenie.emplace_back(strona, y);
            y += h;
        }
        out.push_back(formatNumber(suma, "#,##0.00 zł"));
        strony = static_cast<size_t>(strona);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(polozenie);
    }
    state.counters["pages"] = double(strony);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
