// The register data module on a large generated service company: fqKasy opened and located on
// one register, and the serial recalculation's two statements, beside the raw SQLite C API
// reading the same rows and running the same statements.
#include <benchmark/benchmark.h>

#include "DuzaFirma.h"
#include "core/moduly/TdmKasaData.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

// modul() runs first, so the company is generated and the main module exists before the register
// data module is built. The module is created once and kept.
TdmKasaData& kasaData() {
    static TdmKasaData* m = nullptr;
    if (!m) {
        modul();
        m = new TdmKasaData;
    }
    return *m;
}

// Integer division picks the middle id: a maximum Id of 100000 gives 50000. It is computed once
// and cached.
qint64 szukanaKasa() {
    static const qint64 id =
        modul().ADOConReparant.scalar(QStringLiteral("SELECT max(Id) / 2 FROM kasy")).toLongLong();
    return id;
}

void OtwarcieIPozycja_Nasze(benchmark::State& s) {
    db::DataSet& k = *kasaData().fqKasy;
    for (auto _ : s) {
        // The dataset is closed and reopened, so every iteration fetches again before locating.
        k.close();
        k.open();
        benchmark::DoNotOptimize(k.locate(QStringLiteral("Id"), szukanaKasa()));
    }
    s.counters["wiersze"] = k.recordCount();
}
BENCHMARK(OtwarcieIPozycja_Nasze)->Unit(benchmark::kMillisecond);

void OtwarcieIPozycja_SurowySQLite(benchmark::State& s) {
    sqlite3* db = modul().ADOConReparant.handle();
    int wiersze = 0;
    for (auto _ : s) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM kKasy", -1, &st, nullptr);
        const SuroweWiersze w = CzytajWiersze(st);
        size_t znaleziony = 0;
        // The loop has no break and keeps the last match, so it always scans every row. Column 0
        // holds the register id.
        for (size_t i = 0; i < w.size(); ++i)
            if (w.liczba(w.at(i, 0)).value_or(0) == double(szukanaKasa())) znaleziony = i;
        benchmark::DoNotOptimize(znaleziony);
        wiersze = static_cast<int>(w.size());
    }
    s.counters["wiersze"] = wiersze;
}
BENCHMARK(OtwarcieIPozycja_SurowySQLite)->Unit(benchmark::kMillisecond);

const FiltrPrzeliczenia kFiltr{1, 0, 0};  // every register inspected at all

void Przeliczenie_Nasze(benchmark::State& s) {
    kasaData();
    for (auto _ : s) PrzeliczZapelnienieSeryjnie(kFiltr);
}
BENCHMARK(Przeliczenie_Nasze)->Unit(benchmark::kMillisecond);

void Przeliczenie_SurowySQLite(benchmark::State& s) {
    sqlite3* db = modul().ADOConReparant.handle();
    const QByteArray sql[] = {SqlPrzeliczPozostale(kFiltr).toUtf8(),
                              SqlPrzeliczDate(kFiltr).toUtf8()};
    int zmienione = 0;
    for (auto _ : s) {
        // Both recalculation statements run in one write transaction per iteration.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        zmienione = 0;
        for (const QByteArray& q : sql) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr);
            // kFiltr.od is bound to :data. Each statement is prepared and finalized inside the
            // timing.
            sqlite3_bind_double(st, sqlite3_bind_parameter_index(st, ":data"), kFiltr.od);
            sqlite3_step(st);
            // sqlite3_changes gives the rows changed by the statement just stepped, summed over
            // both statements.
            zmienione += sqlite3_changes(db);
            sqlite3_finalize(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    s.counters["wiersze"] = zmienione;
}
BENCHMARK(Przeliczenie_SurowySQLite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the run before the company is generated.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    kasaData();  // the company is generated before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The register data module is deleted first, then the main module, both while the application
    // object still exists.
    delete dmKasaData;
    zwolnijModul();
    return 0;
}
