// The first opening of the device record on a large generated company: the record window
// created over closed datasets (its tables: devices, kinds, models, all taxpayers, places, all
// places, technicians, owner, modes), beside the raw SQLite C API running the same statements
// with the same parameters.
#include <benchmark/benchmark.h>

#include "DuzaFirma.h"
#include "OknaMain.h"
#include "core/db/DzienSerial.h"
#include "devices/TFormUrzadzenie.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

void zamknijTabele() {
    for (db::DataSet* ds : TabeleUrzadzenia()) ds->close();
}

// The record window created (OtworzTabele and all its controls), then freed.
void OtwarcieRekordu_Okno(benchmark::State& s) {
    modul();
    for (auto _ : s) {
        s.PauseTiming();
        zamknijTabele();
        s.ResumeTiming();
        auto* okno = new TFormUrzadzenie;
        benchmark::DoNotOptimize(okno);
        s.PauseTiming();
        delete okno;
        s.ResumeTiming();
    }
    s.counters["podatnicy"] = modul().ADSFirmyAll->recordCount();
    s.counters["miejsca"] = modul().ADSMInstalAll->recordCount();
}
BENCHMARK(OtwarcieRekordu_Okno)->Unit(benchmark::kMillisecond);

// The record's tables opened through the data module, without the window.
void OtwarcieRekordu_Tabele(benchmark::State& s) {
    modul();
    for (auto _ : s) {
        s.PauseTiming();
        zamknijTabele();
        s.ResumeTiming();
        modul().OtworzBazy(TabeleUrzadzenia());
    }
}
BENCHMARK(OtwarcieRekordu_Tabele)->Unit(benchmark::kMillisecond);

// Every row of one statement read into plain values, its parameters bound by name.
size_t Pobierz(sqlite3* db, const QByteArray& sql, const db::Params& p) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
    for (auto it = p.begin(); it != p.end(); ++it) {
        const int i = sqlite3_bind_parameter_index(st, (":" + it.key()).toUtf8().constData());
        if (i == 0) continue;
        const QVariant v = it.value();
        if (v.isNull())
            sqlite3_bind_null(st, i);
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i, v.toDouble());
        else if (v.canConvert<qlonglong>() && v.typeId() != QMetaType::QString)
            sqlite3_bind_int64(st, i, v.toLongLong());
        else
            sqlite3_bind_text(st, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    return PobierzWiersze(st);
}

void OtwarcieRekordu_SurowySQLite(benchmark::State& s) {
    modul().OtworzBazy(TabeleUrzadzenia());  // the parameters as the record binds them
    std::vector<std::pair<QByteArray, db::Params>> zapytania;
    for (db::DataSet* ds : TabeleUrzadzenia())
        zapytania.emplace_back(ds->commandText().toUtf8(), ds->parameters());
    sqlite3* db = modul().ADOConReparant.handle();
    for (auto _ : s) {
        size_t wiersze = 0;
        for (const auto& [sql, p] : zapytania) wiersze += Pobierz(db, sql, p);
        benchmark::DoNotOptimize(wiersze);
    }
}
BENCHMARK(OtwarcieRekordu_SurowySQLite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return UruchomBenchmarkiOkien(
        argc, argv, [] { modul().ADSUrzadzenia->setParameter(QStringLiteral("Status2"), 2); });
}
