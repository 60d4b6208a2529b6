// The taxpayer list on the generated company with its registers page shown: moving through
// 1,000 taxpayers, the registers of each re-queried as the taxpayer becomes current; beside the
// raw SQLite C API re-binding the same statement for the same taxpayers and reading the rows into
// plain cells (prepared once: the connection keeps the list's statement prepared).
#include <benchmark/benchmark.h>

#include <QTabWidget>

#include "DuzaFirma.h"
#include "registries/Firmy.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

constexpr int kFirmy = 1000;

void Przejscie_Lista(benchmark::State& s) {
    TFormListaFirm l;
    l.resize(1200, 800);
    l.show();
    l.findChild<QTabWidget*>(QStringLiteral("AdvOfficePager1"))->setCurrentIndex(1);
    db::DataSet& firmy = *modul().ADSFirmyAll;
    db::DataSet& kasy = *modul().ADSKasyF;
    qint64 wiersze = 0;
    for (auto _ : s) {
        Zliczane z;
        firmy.first();
        wiersze = 0;
        for (int i = 0; i < kFirmy; ++i) {
            wiersze += kasy.recordCount();
            firmy.next();
        }
    }
    s.counters["kasy"] = static_cast<double>(wiersze);
}
BENCHMARK(Przejscie_Lista)->Unit(benchmark::kMillisecond);

void Przejscie_SurowySQLite(benchmark::State& s) {
    sqlite3* db = modul().ADOConReparant.handle();
    // The same taxpayers in the list's order.
    std::vector<sqlite3_int64> ids;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Id FROM TFirmy ORDER BY Kodfirmy COLLATE PL LIMIT 1000", -1,
                           &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
    const QByteArray sql = modul().ADSKasyF->commandText().toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
    qint64 wiersze = 0;
    for (auto _ : s) {
        Zliczane z;
        wiersze = 0;
        for (sqlite3_int64 id : ids) {
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, id);
            SuroweWiersze w;
            DopiszWiersze(st, w);
            wiersze += static_cast<qint64>(w.size());
        }
    }
    sqlite3_finalize(st);
    s.counters["kasy"] = static_cast<double>(wiersze);
}
BENCHMARK(Przejscie_SurowySQLite)->Unit(benchmark::kMillisecond);

}  // namespace
