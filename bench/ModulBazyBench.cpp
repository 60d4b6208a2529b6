// Opening the register list's dataset of the main data module with all its joins on a large
// generated service company, beside the raw SQLite C API running the same SQL.
#include <benchmark/benchmark.h>

#include "DuzaFirma.h"
#include "core/db/DataSet.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

// The register dataset as the program opens it (its after-open event included).
void OtwarcieADSKasy_Modul(benchmark::State& s) {
    db::TqvADODataSet& ds = *modul().ADSKasy;
    for (auto _ : s) {
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    s.counters["wiersze"] = ds.recordCount();
}
BENCHMARK(OtwarcieADSKasy_Modul)->Unit(benchmark::kMillisecond);

// The same SQL read once into a dataset, without the module's events.
void OtwarcieADSKasy_Zbior(benchmark::State& s) {
    for (auto _ : s) {
        db::DataSet ds;
        ds.setConnection(&modul().ADOConReparant);
        ds.setCommandText(modul().ADSKasy->commandText());
        ds.setParameter(QStringLiteral("Status"), 1);
        ds.setParameter(QStringLiteral("Status2"), 2);
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
}
BENCHMARK(OtwarcieADSKasy_Zbior)->Unit(benchmark::kMillisecond);

void OtwarcieADSKasy_SurowySQLite(benchmark::State& s) {
    const QByteArray sql = modul().ADSKasy->commandText().toUtf8();
    sqlite3* db = modul().ADOConReparant.handle();
    for (auto _ : s) benchmark::DoNotOptimize(SurowePobranie(db, sql));
}
BENCHMARK(OtwarcieADSKasy_SurowySQLite)->Unit(benchmark::kMillisecond);

}  // namespace
