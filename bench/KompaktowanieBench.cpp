// The compaction of the main database with the index rebuild on a large generated service
// company, beside the raw SQLite C API doing VACUUM INTO and the same CREATE INDEX statements.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "Generator.h"
#include "Skala.h"
#include "core/db/Compaction.h"
#include "core/db/Connection.h"
#include "core/upgrade/BazaPusta.h"

using namespace rpr;

namespace {

// The empty main database as the program builds it, filled with a large generated company.
// RPR_BENCH_SKALA scales the company (1 = 20,000 taxpayers, 50,000 registers).
struct Baza {
    QTemporaryDir dir;
    QString wzorzec = dir.filePath(QStringLiteral("wzorzec.mdb"));
    QString plik = dir.filePath(QStringLiteral("reparant.mdb"));
    QString lista =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Reparant.ilf"));
    QStringList indeksy;  // the CREATE INDEX statements of the list
    Baza() {
        ZbudujPustaBaze(QCoreApplication::applicationDirPath(), wzorzec);
        db::Connection c;
        c.open(wzorzec);
        const double skala = rpr::bench::SkalaBenchmarku();
        gen::Generuj(c.handle(), kWymaganaWersjaBazy, 20260316, gen::Rozmiary::wSkali(skala));
        for (const auto& w : c.rows(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = "
                                                   "'index' AND name GLOB 'idx*' ORDER BY name")))
            indeksy << w[0].toString();
    }
    // A fresh file to compact, and no copy of an earlier run.
    void przygotuj() {
        QFile::remove(plik);
        QFile::copy(wzorzec, plik);
        for (const QString& k :
             QDir(dir.path()).entryList({QStringLiteral("*_kopia_przed_kompakt.mdb")}))
            QFile::remove(dir.filePath(k));
    }
};

Baza& baza() {
    static Baza b;
    return b;
}

void Kompaktowanie_Program(benchmark::State& s) {
    Baza& b = baza();
    for (auto _ : s) {
        s.PauseTiming();
        b.przygotuj();
        s.ResumeTiming();
        db::DatabaseCompaction k;
        if (!k.run(b.plik, {}, b.lista)) s.SkipWithError(k.error().toUtf8().constData());
    }
    s.counters["MB"] = static_cast<double>(QFileInfo(b.plik).size()) / (1 << 20);
}
BENCHMARK(Kompaktowanie_Program)->Unit(benchmark::kMillisecond)->Iterations(3);

void Wykonaj(sqlite3* db, const QByteArray& sql) {
    char* blad = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &blad) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", blad);
        sqlite3_free(blad);
    }
}

// VACUUM INTO, the old list indexes dropped and the same statements run in one transaction,
// the copy renamed over the file; with `sprawdzaj` also the program's integrity checks of the
// file and of the copy and its copy of the file as it was.
void Surowe(benchmark::State& s, bool sprawdzaj) {
    Baza& b = baza();
    const QString tymczasowy = db::DatabaseCompaction::tempFileFor(b.plik);
    QByteArray usun;
    for (const QString& sql : b.indeksy) {
        const QString nazwa = sql.section(QLatin1Char('"'), 1, 1);
        usun += "DROP INDEX \"" + nazwa.toUtf8() + "\";";
    }
    for (auto _ : s) {
        s.PauseTiming();
        b.przygotuj();
        QFile::remove(tymczasowy);
        QFile::remove(b.dir.filePath(QStringLiteral("kopia.mdb")));
        s.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(b.plik).constData(), &db);
        if (sprawdzaj) {
            Wykonaj(db, "PRAGMA integrity_check");
            QFile::copy(b.plik, b.dir.filePath(QStringLiteral("kopia.mdb")));
        }
        Wykonaj(db, "VACUUM INTO '" + QFile::encodeName(tymczasowy) + "'");
        sqlite3_close(db);
        sqlite3_open(QFile::encodeName(tymczasowy).constData(), &db);
        Wykonaj(db, "BEGIN EXCLUSIVE;" + usun);
        for (const QString& sql : b.indeksy) Wykonaj(db, sql.toUtf8());
        Wykonaj(db, "COMMIT");
        if (sprawdzaj) Wykonaj(db, "PRAGMA integrity_check");
        sqlite3_close(db);
        std::rename(QFile::encodeName(tymczasowy).constData(),
                    QFile::encodeName(b.plik).constData());
    }
    s.counters["MB"] = static_cast<double>(QFileInfo(b.plik).size()) / (1 << 20);
}
void Kompaktowanie_SurowySQLite(benchmark::State& s) {
    Surowe(s, false);
}
BENCHMARK(Kompaktowanie_SurowySQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
void Kompaktowanie_SurowySQLiteZeSprawdzeniem(benchmark::State& s) {
    Surowe(s, true);
}
BENCHMARK(Kompaktowanie_SurowySQLiteZeSprawdzeniem)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
