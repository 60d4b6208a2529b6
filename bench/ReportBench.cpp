// Preparing a table report of 1,000 registers (about 30 pages) into the page model, beside a
// plain loop that reads the same rows and formats the same strings.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QGuiApplication>
#include <memory>

#include "TabelaKas.h"
#include "printouts/engine/Formatting.h"
#include "printouts/engine/Report.h"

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

// A 1,000-row table of about 30 pages with "Strona n z N" (two passes).
void BM_PrepareTable(benchmark::State& state) {
    prepare(state, true);
}
BENCHMARK(BM_PrepareTable)->Unit(benchmark::kMillisecond);

// The same table with "Strona n" only (one pass).
void BM_PrepareTableOnePass(benchmark::State& state) {
    prepare(state, false);
}
BENCHMARK(BM_PrepareTableOnePass)->Unit(benchmark::kMillisecond);

// The same rows read and the same strings formatted in a plain loop.
void BM_PlainLoop(benchmark::State& state) {
    auto dane = rejestr();
    const DisplayFormat data{FormatKind::Date, "dd.MM.yyyy"};
    const DisplayFormat cena{FormatKind::Number, "#,##0.00"};
    for (auto _ : state) {
        std::vector<QString> out;
        out.reserve(kRows * 6);
        int lp = 0;
        double suma = 0;
        for (dane->first(); !dane->eof(); dane->next()) {
            out.push_back(QString::number(++lp));
            out.push_back(dane->value("NrUnikatowy").toString());
            out.push_back(dane->value("NrSeryjny").toString());
            out.push_back(dane->value("NazwaFirmy").toString() + QStringLiteral(", ") +
                          dane->value("Miasto").toString());
            out.push_back(formatValue(dane->value("DataFiskalizacji"), data, false));
            const QVariant c = dane->value("Cena");
            suma += c.toDouble();
            out.push_back(formatValue(c, cena, false));
        }
        out.push_back(formatNumber(suma, "#,##0.00 zł"));
        benchmark::DoNotOptimize(out);
    }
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
