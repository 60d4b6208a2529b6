// The device list's work on the generated company (20,000 devices): the file statement opened
// and fetched, the filter over the six searchable columns, and the due page's statement; each
// beside the raw SQLite C API or a plain loop doing the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "DuzaFirma.h"
#include "core/db/DzienSerial.h"
#include "core/db/TekstPL.h"
#include "devices/RegulyListyUrzadzen.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

const QString kTekst = QStringLiteral("12");

db::DataSet& urzadzenia() {
    db::DataSet& ds = *modul().ADSUrzadzenia;
    if (!ds.active()) {
        ds.setParameter(QStringLiteral("Status"), 2);
        ds.setParameter(QStringLiteral("Status2"), 1);
        ds.open();
    }
    return ds;
}

// Every row of a statement with its integer or real parameters bound by position.
size_t Wykonaj(const QByteArray& sql, std::initializer_list<double> parametry) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(modul().ADOConReparant.handle(), sql.constData(), -1, &st, nullptr);
    int i = 0;
    for (double p : parametry) sqlite3_bind_double(st, ++i, p);
    return PobierzWiersze(st);
}

void Kartoteka_Lista(benchmark::State& s) {
    db::DataSet& ds = urzadzenia();
    for (auto _ : s) {
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    s.counters["urzadzenia"] = ds.recordCount();
}
BENCHMARK(Kartoteka_Lista)->Unit(benchmark::kMillisecond);

void Kartoteka_SurowySQLite(benchmark::State& s) {
    const QByteArray sql = urzadzenia().commandText().toUtf8();
    size_t n = 0;
    for (auto _ : s) n = Wykonaj(sql, {2, 1});
    s.counters["urzadzenia"] = static_cast<double>(n);
}
BENCHMARK(Kartoteka_SurowySQLite)->Unit(benchmark::kMillisecond);

WarunkiFiltraUrzadzen SzescKolumn() {
    WarunkiFiltraUrzadzen w;
    w.tekst = kTekst;
    w.filtrowanie = true;
    for (const KolumnaFiltraUrzadzen& k : kKolumnyFiltraUrzadzen)
        w.kolumny << QString::fromLatin1(k.pole);
    return w;
}

void Filtruj_Lista(benchmark::State& s) {
    FiltrujZbior(s, urzadzenia(), FiltrListyUrzadzen(SzescKolumn()));
}
BENCHMARK(Filtruj_Lista)->Unit(benchmark::kMillisecond);

// The six columns' texts in memory; timed, a plain loop over them.
void Filtruj_PetlaZwykla(benchmark::State& s) {
    const auto wiersze = KolumnyTekstu(urzadzenia(), SzescKolumn().kolumny);
    size_t n = 0;
    for (auto _ : s) n = IleZawiera(wiersze, kTekst);
    s.counters["widoczne"] = static_cast<double>(n);
}
BENCHMARK(Filtruj_PetlaZwykla)->Unit(benchmark::kMillisecond);

// Due within a year after the generated dates, modes 2 and 3, active devices.
const double kWarunek = db::DoSerialu(QDate(2026, 12, 31));

void DoPrzegladu_Lista(benchmark::State& s) {
    db::DataSet& ds = urzadzenia();
    const QString kartoteka = ds.commandText();
    ds.close();
    ds.setCommandText(SqlUrzadzenDoPrzegladu(kartoteka));
    ds.setParameter(QStringLiteral("Status"), 1);
    ds.setParameter(QStringLiteral("Status2"), 1);
    ds.setParameter(QStringLiteral("warunek"), kWarunek);
    const std::array<int, 4> tryby = ParametryTrybow({false, true, true, false});
    for (int i = 0; i < 4; ++i) ds.setParameter(QStringLiteral("Tryb%1").arg(i + 1), tryby[i]);
    for (auto _ : s) {
        if (ds.active())
            ds.requery();
        else
            ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    s.counters["do przegladu"] = ds.recordCount();
    ds.close();
    ds.setCommandText(kartoteka);
}
BENCHMARK(DoPrzegladu_Lista)->Unit(benchmark::kMillisecond);

void DoPrzegladu_SurowySQLite(benchmark::State& s) {
    // The same statement with the named parameters in their order of appearance.
    const QByteArray sql = SqlUrzadzenDoPrzegladu(urzadzenia().commandText()).toUtf8();
    size_t n = 0;
    for (auto _ : s) n = Wykonaj(sql, {1, 1, kWarunek, 0, 2, 3, 0});
    s.counters["do przegladu"] = static_cast<double>(n);
}
BENCHMARK(DoPrzegladu_SurowySQLite)->Unit(benchmark::kMillisecond);

}  // namespace
