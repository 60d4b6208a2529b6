// The register list's work on the generated company (50,000 registers): the file query opened
// and fetched, the filter over the eight columns, a Polish sort on NazwaFirmy and the marking of
// the rows a filter shows; each beside the raw SQLite C API or a plain loop doing the same.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "DuzaFirma.h"
#include "core/db/TekstPL.h"
#include "registers/RegulyListyKas.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

const QString kTekst = QStringLiteral("123");

WarunkiFiltraKas WszystkieKolumny() {
    WarunkiFiltraKas w;
    w.tekst = kTekst;
    w.filtrowanie = true;
    for (const KolumnaFiltraKas& k : kKolumnyFiltraKas) w.kolumny << QString::fromLatin1(k.pole);
    return w;
}

db::DataSet& kasy() {
    db::DataSet& ds = *modul().ADSKasy;
    if (!ds.active()) ds.open();
    return ds;
}

void Kartoteka_Lista(benchmark::State& s) {
    db::DataSet& ds = *modul().ADSKasy;
    for (auto _ : s) {
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    s.counters["kasy"] = ds.recordCount();
}
BENCHMARK(Kartoteka_Lista)->Unit(benchmark::kMillisecond);

void Kartoteka_SurowySQLite(benchmark::State& s) {
    sqlite3* db = modul().ADOConReparant.handle();
    const QByteArray sql = modul().ADSKasy->commandText().toUtf8();
    size_t n = 0;
    for (auto _ : s) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        sqlite3_bind_int(st, 1, 1);
        sqlite3_bind_int(st, 2, 2);
        n = PobierzWiersze(st);
    }
    s.counters["kasy"] = static_cast<double>(n);
}
BENCHMARK(Kartoteka_SurowySQLite)->Unit(benchmark::kMillisecond);

void Filtruj_Lista(benchmark::State& s) {
    FiltrujZbior(s, kasy(), FiltrListyKas(WszystkieKolumny()));
}
BENCHMARK(Filtruj_Lista)->Unit(benchmark::kMillisecond);

// The eight columns' texts in memory; timed, a plain loop over them.
void Filtruj_PetlaZwykla(benchmark::State& s) {
    const auto wiersze = KolumnyTekstu(kasy(), WszystkieKolumny().kolumny);
    size_t n = 0;
    for (auto _ : s) n = IleZawiera(wiersze, kTekst);
    s.counters["widoczne"] = static_cast<double>(n);
}
BENCHMARK(Filtruj_PetlaZwykla)->Unit(benchmark::kMillisecond);

void Sortuj_Lista(benchmark::State& s) {
    db::DataSet& ds = kasy();
    for (auto _ : s) {
        ds.setSort(QStringLiteral("NazwaFirmy DESC"));
        ds.setSort(QStringLiteral("NazwaFirmy"));
        benchmark::DoNotOptimize(ds.recordCount());
    }
    s.SetItemsProcessed(s.iterations() * 2);
}
BENCHMARK(Sortuj_Lista)->Unit(benchmark::kMillisecond);

// Both sorts of the same rows' texts, held as the dataset holds them once read (the raw C API's
// cells read out before the timing), each from the order they were read in, building its keys once
// and sorting stably, as the dataset does.
void Sortuj_StdSort(benchmark::State& s) {
    int kolumna = -1;
    const SuroweWiersze w = SuroweZbioru(kasy(), "NazwaFirmy", kolumna);
    const std::vector<QString> teksty = TekstyKolumny(w, kolumna);
    for (auto _ : s) {
        benchmark::DoNotOptimize(SortujPL(teksty, true).data());
        benchmark::DoNotOptimize(SortujPL(teksty, false).data());
    }
    s.SetItemsProcessed(s.iterations() * 2);
}
BENCHMARK(Sortuj_StdSort)->Unit(benchmark::kMillisecond);

void Zaznacz_Lista(benchmark::State& s) {
    db::DataSet& ds = kasy();
    ds.setFilter(FiltrListyKas(WszystkieKolumny()));
    ds.setFiltered(true);
    for (auto _ : s)
        ZmienZaznaczenie(modul().ADOConReparant, WidoczneKasy(ds, QStringLiteral("ID")),
                         ZmianaZaznaczenia::Zaznacz);
    s.counters["widoczne"] = ds.recordCount();
    ds.setFiltered(false);
}
BENCHMARK(Zaznacz_Lista)->Unit(benchmark::kMillisecond);

// The ids of the rows shown gathered, then the same UPDATE by each id in one transaction; both
// timed.
void Zaznacz_SurowySQLite(benchmark::State& s) {
    db::DataSet& ds = kasy();
    ds.setFilter(FiltrListyKas(WszystkieKolumny()));
    ds.setFiltered(true);
    const int f = ds.fieldByName(QStringLiteral("ID")).index();
    sqlite3* db = modul().ADOConReparant.handle();
    for (auto _ : s) {
        std::vector<sqlite3_int64> ids;
        for (int i = 0; i < ds.recordCount(); ++i) ids.push_back(ds.rowValue(i, f).toLongLong());
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "UPDATE kasy SET Wybrana = 1 WHERE Id = ?", -1, &st, nullptr);
        for (const sqlite3_int64 id : ids) {
            sqlite3_bind_int64(st, 1, id);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    s.counters["widoczne"] = ds.recordCount();
    ds.setFiltered(false);
}
BENCHMARK(Zaznacz_SurowySQLite)->Unit(benchmark::kMillisecond);

}  // namespace
