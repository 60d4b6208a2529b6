// The goods import: a 10,000-row workbook imported into a catalogue of 10,000 goods at scale 1
// (RPR_BENCH_SKALA; half of the codes already there and replaced, half new), beside the raw
// SQLite C API writing the same rows from memory with the same look-up, UPDATE or INSERT and
// commits every 200 rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "Skala.h"
#include "core/FunkcjeBazy.h"
#include "core/db/Connection.h"
#include "core/upgrade/BazaPusta.h"
#include "exchange/xls/XlsWriter.h"
#include "registries/ImpTowDM.h"
#include "registries/RegulyTowarow.h"

using namespace rpr;

namespace {

// Catalogue size and workbook rows both follow the benchmark scale. At scale 1, both are 10,000.
const int kKatalog = bench::WSkali(10000);
const int kWiersze = bench::WSkali(10000);

// The code is "T" plus the number zero-padded to five digits, so 42 gives "T00042". Beyond 99999
// the code just gets longer.
QString kod(int i) {
    return QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'));
}

// dir must stay declared first, because baza and skoroszyt are built from it in member order. con
// is opened in the constructor body on the file named by baza.
struct Dane {
    QTemporaryDir dir;
    QString baza = dir.filePath(QStringLiteral("reparant.mdb"));
    QString skoroszyt = dir.filePath(QStringLiteral("towary.xls"));
    db::Connection con;
    Dane() {
        ZbudujPustaBaze(QCoreApplication::applicationDirPath(), baza);
        con.open(baza);
        // The connection is handed over by address, so Dane must outlive every use of it. dane()
        // keeps it as a function-local static.
        UstawPolaczenieGlowne(&con);
        db::Transakcja t(con);
        // Ids 1..kKatalog get codes T00001..T10000 at scale 1. All are inserted in one
        // transaction, committed below.
        for (int i = 1; i <= kKatalog; ++i)
            con.execute(QStringLiteral("INSERT INTO TTowary (IDTowaru, KodTowaru, Nazwa, VatID) "
                                       "VALUES (:i, :k, 'Towar', 8)"),
                        {{QStringLiteral("i"), i}, {QStringLiteral("k"), kod(i)}});
        t.commit();
        xls::Workbook b;
        xls::Sheet& s = b.addSheet(QStringLiteral("Towary"));
        QList<xls::Cell> naglowek;
        for (const char* k : {"KodTowaru", "Nazwa", "CenaKatalogowa", "RabatProducenta", "Marza",
                              "SymbolVAT", "Producent", "Jednostka"})
            naglowek << xls::Cell::fromText(QLatin1String(k));
        s.appendRow(naglowek);
        // Workbook codes start at kKatalog / 2 + 1, which is T05001..T15000 at scale 1. The first
        // 5,000 codes exist in the catalogue and are replaced, and the last 5,000 are new.
        for (int i = 0; i < kWiersze; ++i)
            s.appendRow({xls::Cell::fromText(kod(kKatalog / 2 + 1 + i)),
                         xls::Cell::fromText(QStringLiteral("Import %1").arg(i)),
                         xls::Cell::fromNumber(10.005 + i), xls::Cell::fromNumber(10),
                         xls::Cell::fromNumber(5), xls::Cell::fromText(QStringLiteral("23%")),
                         xls::Cell::fromText(QStringLiteral("NOVITUS")),
                         xls::Cell::fromText(QStringLiteral("szt"))});
        // The name covers rows 0..kWiersze and columns 0..7: the header, every data row and all
        // eight columns.
        b.addName(QStringLiteral("Towary"), 0, 0, 0, kWiersze, 7);
        xls::writeWorkbook(b, skoroszyt);
    }
    // Back to the catalogue.
    void przywroc() {
        // Only ids above kKatalog are deleted, which are the inserted goods. Replaced goods keep
        // their codes, so the next iteration finds and replaces the same half again.
        con.execute(QStringLiteral("DELETE FROM TTowary WHERE IDTowaru > ?"), QVariantList{kKatalog});
    }
};

Dane& dane() {
    static Dane d;
    return d;
}

void OdczytSkoroszytu_Nasz(benchmark::State& s) {
    Dane& d = dane();
    for (auto _ : s) {
        TDMImpTow dm;
        benchmark::DoNotOptimize(dm.PodlaczBaze(d.skoroszyt));
    }
}
BENCHMARK(OdczytSkoroszytu_Nasz)->Unit(benchmark::kMillisecond);

void Import_Nasz(benchmark::State& s) {
    Dane& d = dane();
    TDMImpTow dm;
    dm.PodlaczBaze(d.skoroszyt);
    for (auto _ : s) {
        // Every workbook row should be imported, so any count other than kWiersze stops the
        // benchmark with an error.
        int n = dm.Importuj(DomyslneImportuTowarow{}, KonfliktKoduTowaru::Zastap, {}, {});
        // The check and the restore run with timing paused, so only the import itself is measured.
        s.PauseTiming();
        if (n != kWiersze) s.SkipWithError("rows");
        d.przywroc();
        s.ResumeTiming();
    }
    s.counters["rows"] = kWiersze;
}
BENCHMARK(Import_Nasz)->Unit(benchmark::kMillisecond);

struct Wiersz {
    std::string kod, nazwa;
    double katalogowa, rabat, marza;
};

void Import_SurowySQLite(benchmark::State& s) {
    Dane& d = dane();
    std::vector<Wiersz> wiersze;
    // The rows in memory carry the same codes, names and numbers as the workbook rows.
    for (int i = 0; i < kWiersze; ++i)
        wiersze.push_back({kod(kKatalog / 2 + 1 + i).toStdString(),
                           QStringLiteral("Import %1").arg(i).toStdString(), 10.005 + i, 10, 5});
    sqlite3* db = d.con.handle();
    const char* kolumny =
        "Nazwa = ?2, CenaKatalogowa = ?3, RabatProducenta = ?4, Marza = ?5, VatID = 8, "
        "ProducentID = 1, Jednostka = 'szt', CenaZakupu = ?6, CenaSprzedazy = ?7";
    // ?8 appears only in the UPDATE. The INSERT uses ?1..?7, so the id is bound only when a row
    // was found.
    const std::string zastap =
        std::string("UPDATE TTowary SET KodTowaru = ?1, ") + kolumny + " WHERE IDTowaru = ?8";
    const char* wstaw =
        "INSERT INTO TTowary (KodTowaru, Nazwa, CenaKatalogowa, RabatProducenta, Marza, VatID, "
        "ProducentID, Jednostka, CenaZakupu, CenaSprzedazy) VALUES (?1, ?2, ?3, ?4, ?5, 8, 1, "
        "'szt', ?6, ?7)";
    for (auto _ : s) {
        // The statements are prepared and finalized inside the timed loop, each iteration.
        sqlite3_stmt *szukaj, *upd, *ins;
        sqlite3_prepare_v2(db, "SELECT IDTowaru FROM TTowary WHERE KodTowaru = ?1", -1, &szukaj,
                           nullptr);
        sqlite3_prepare_v2(db, zastap.c_str(), -1, &upd, nullptr);
        sqlite3_prepare_v2(db, wstaw, -1, &ins, nullptr);
        int wTransakcji = 0;
        for (const Wiersz& w : wiersze) {
            // A write transaction opens at the first row of each batch, after the counter was
            // zero.
            if (wTransakcji++ == 0) sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            // SQLITE_STATIC requires the bound text to stay unchanged until the step. The strings
            // belong to wiersze, which outlives the loop.
            sqlite3_bind_text(szukaj, 1, w.kod.c_str(), -1, SQLITE_STATIC);
            const bool jest = sqlite3_step(szukaj) == SQLITE_ROW;
            const sqlite3_int64 id = jest ? sqlite3_column_int64(szukaj, 0) : 0;
            // The look-up is reset at once, so it can be bound to the next row's code.
            sqlite3_reset(szukaj);
            sqlite3_stmt* st = jest ? upd : ins;
            sqlite3_bind_text(st, 1, w.kod.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, w.nazwa.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 3, w.katalogowa);
            sqlite3_bind_double(st, 4, w.rabat);
            sqlite3_bind_double(st, 5, w.marza);
            // The purchase price is the catalogue price less the discount percentage: 10.005 with
            // discount 10 gives 9.0045. The sale price adds the margin percentage: 10.005 with
            // margin 5 gives 10.50525.
            sqlite3_bind_double(st, 6, w.katalogowa - w.rabat * w.katalogowa / 100);
            sqlite3_bind_double(st, 7, w.marza * w.katalogowa / 100 + w.katalogowa);
            if (jest) sqlite3_bind_int64(st, 8, id);
            sqlite3_step(st);
            sqlite3_reset(st);
            // Commits come every 200 rows, so 10,000 rows make 50 transactions.
            if (wTransakcji == 200) {
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                wTransakcji = 0;
            }
        }
        // The final commit closes a partial last batch, for example the last 50 rows when the
        // count is not a multiple of 200.
        if (wTransakcji) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(szukaj);
        sqlite3_finalize(upd);
        sqlite3_finalize(ins);
        // The catalogue is restored outside the timing, so every iteration meets the same half of
        // existing codes.
        s.PauseTiming();
        d.przywroc();
        s.ResumeTiming();
    }
    s.counters["rows"] = double(wiersze.size());
}
BENCHMARK(Import_SurowySQLite)->Unit(benchmark::kMillisecond);

}  // namespace
