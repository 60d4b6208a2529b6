// Renumbering a technician's ID card in the history of his registers of one manufacturer on a
// large generated service company (the four history tables in one transaction), beside the raw
// SQLite C API running the same four UPDATEs in one transaction.
#include <benchmark/benchmark.h>

#include "DuzaFirma.h"
#include "core/moduly/Reparanci.h"
#include "core/moduly/TdmGlBaza.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

// The technician and the manufacturer that both benchmarks renumber.
constexpr qint64 kOsoba = 1;
constexpr qint64 kProducent = 1;

// Every history row names card "A" (the generator leaves the card columns empty).
db::Connection& polaczenie() {
    // Setup runs once per process; main calls it before any timing, so the preparing UPDATE script
    // is never timed.
    static bool gotowe = false;
    db::Connection& c = modul().ADOConReparant;
    if (!gotowe) {
        // Puts card 'A' in every row of all four tables, so the first A→B renumbering finds rows
        // to change.
        c.executeScript(
            QStringLiteral("UPDATE HistPrzegladow SET hpRprLegitymacja = 'A'; UPDATE sks_SerwKas "
                           "SET sksLegitymacja = 'A';"
                           "UPDATE zlec_kasy SET zlRprLegitymacja = 'A'; UPDATE hin_HistInst SET "
                           "hinLegitymacja = 'A';"));
        gotowe = true;
    }
    return c;
}

void Przenumerowanie_Nasze(benchmark::State& s) {
    db::Connection& c = polaczenie();
    TdmGlBaza gl(&c);
    // naB flips the direction on each iteration, A→B then B→A, so every iteration has matching
    // rows rather than none; zmienione keeps only the last count.
    bool naB = true;
    int zmienione = 0;
    for (auto _ : s) {
        // One transaction covers all four tables and is committed explicitly at the end of each
        // iteration.
        db::Transakcja t(c);
        zmienione = PrzenumerujLegitymacje(gl, kOsoba, kProducent,
                                           naB ? QStringLiteral("A") : QStringLiteral("B"),
                                           naB ? QStringLiteral("B") : QStringLiteral("A"));
        t.commit();
        naB = !naB;
    }
    s.counters["wiersze"] = zmienione;
}
BENCHMARK(Przenumerowanie_Nasze)->Unit(benchmark::kMillisecond);

void Przenumerowanie_SurowySQLite(benchmark::State& s) {
    sqlite3* db = polaczenie().handle();
    // ?1 is the new card, ?2 the old one, ?3 the technician and ?4 the manufacturer; in zlec_kasy
    // only orders with Status below 2 change, with a null status counted as 0.
    const char* sql[] = {
        "UPDATE HistPrzegladow SET hpRprLegitymacja = ?1 WHERE hpRprLegitymacja = ?2 AND "
        "ReparantID = ?3 AND "
        "KasaID IN (SELECT Id FROM kasy WHERE ProducentID = ?4)",
        "UPDATE sks_SerwKas SET sksLegitymacja = ?1 WHERE sksLegitymacja = ?2 AND sksReparantID = "
        "?3 AND "
        "sksKasaID IN (SELECT Id FROM kasy WHERE ProducentID = ?4)",
        "UPDATE zlec_kasy SET zlRprLegitymacja = ?1 WHERE zlRprLegitymacja = ?2 AND ReparantID = "
        "?3 AND "
        "KasaID IN (SELECT Id FROM kasy WHERE ProducentID = ?4) AND coalesce(Status, 0) < 2",
        "UPDATE hin_HistInst SET hinLegitymacja = ?1 WHERE hinLegitymacja = ?2 AND hinReparantID = "
        "?3 AND "
        "hinKasaID IN (SELECT Id FROM kasy WHERE ProducentID = ?4)"};
    bool naB = true;
    int zmienione = 0;
    for (auto _ : s) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        zmienione = 0;
        for (const char* q : sql) {
            // Each statement is prepared and finalized inside the loop, so preparation is part of
            // the timed work.
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, q, -1, &st, nullptr);
            sqlite3_bind_text(st, 1, naB ? "B" : "A", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, naB ? "A" : "B", -1, SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, kOsoba);
            sqlite3_bind_int64(st, 4, kProducent);
            sqlite3_step(st);
            // sqlite3_changes counts rows changed by the last statement, so the four are summed.
            zmienione += sqlite3_changes(db);
            sqlite3_finalize(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        naB = !naB;
    }
    s.counters["wiersze"] = zmienione;
}
BENCHMARK(Przenumerowanie_SurowySQLite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    polaczenie();  // the company is generated before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zwolnijModul();
    return 0;
}
