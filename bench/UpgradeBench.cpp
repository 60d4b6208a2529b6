// The schema upgrade of a large version-1 database (a generated service company) to version 38,
// beside the raw SQLite C API doing the same data work.
//
// "The same data work" (BM_Aktualizacja_SurowySQLite): the stored version read, the program's
// folders looked at and the backup copy of the file, then, spread over the steps with one
// exclusive transaction and version write each, every column that the upgrade adds to the tables
// holding rows (each looked up first), with the statements that touch those rows (the program
// keys of orders, the report counters and liquidation dates of registers, the opening days of
// places, the notification counters, the post office taken from the town, the counter at
// installation, the technicians of orders, the snapshots of orders), each in a savepoint.
// It leaves out what only the program does: the new tables, views, seeded rows and the script
// folders' contents.
//
// RPR_BENCH_SKALA scales the company (1 = 20,000 taxpayers, 50,000 registers, 100,000 orders).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "Generator.h"
#include "Skala.h"
#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/db/Connection.h"
#include "core/upgrade/Aktualizacja.h"
#include "core/upgrade/BazaPusta.h"

namespace {

// The check goes ahead; every question is answered No.
class Odpowiedzi : public rpr::HeadlessUiServices {
public:
    int messageBox(const QString& tekst, const QString&, int flags) override {
        if ((flags & rpr::mb::ButtonMask) == rpr::mb::Ok)
            std::fprintf(stderr, "%s\n", tekst.toUtf8().constData());
        return (flags & rpr::mb::ButtonMask) == rpr::mb::OkCancel
                   ? rpr::mrOk
                   : rpr::OdpowiedzBezUzytkownika(flags);
    }
};

struct Dane {
    QTemporaryDir dir;
    QString v1;
    Dane() : v1(dir.filePath(QStringLiteral("v1.mdb"))) {
        const QString program = QCoreApplication::applicationDirPath();
        QFile skrypt(QDir(program).filePath(QStringLiteral("sql/base/reparant_v1.sql")));
        skrypt.open(QIODevice::ReadOnly);
        rpr::db::Connection c;
        c.open(v1, rpr::db::Connection::Tryb::Create);
        c.executeScript(QString::fromUtf8(skrypt.readAll()));
        const double skala = rpr::bench::SkalaBenchmarku();
        rpr::gen::Generuj(c.handle(), 1, 20260316, rpr::gen::Rozmiary::wSkali(skala));
    }
    // A fresh copy to upgrade, in its own folder with the tax-office file beside it.
    QString kopia(int n) {
        const QString folder = dir.filePath(QStringLiteral("p%1").arg(n));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString plik = QDir(folder).filePath(QStringLiteral("reparant.mdb"));
        QFile::copy(v1, plik);
        rpr::UtworzPustyPlikUrzedow(QDir(folder).filePath(QStringLiteral("us.mdb")));
        return plik;
    }
};

Dane& dane() {
    static Dane d;
    return d;
}

const char* const kSurowe = R"SQL(
BEGIN;
ALTER TABLE zlec_kasy ADD COLUMN newID INTEGER;
UPDATE zlec_kasy SET newID = 100000000 + Id WHERE newID IS NULL;
ALTER TABLE kasy ADD COLUMN NrEwidencyjny TEXT(30);
ALTER TABLE kasy ADD COLUMN IDSerwDoPrzegl INTEGER;
ALTER TABLE kasy ADD COLUMN liczEksp INTEGER DEFAULT 0;
ALTER TABLE kasy ADD COLUMN czyEksp BOOLEAN NOT NULL DEFAULT 0;
UPDATE kasy SET liczEksp = 0;
ALTER TABLE kasy ADD COLUMN IloscRap INTEGER;
ALTER TABLE kasy ADD COLUMN DataWpisuIlosciRap DATETIME;
ALTER TABLE kasy ADD COLUMN DataWyliczRap DATETIME;
ALTER TABLE kasy ADD COLUMN DataLikwidacji DATETIME;
ALTER TABLE kasy ADD COLUMN PozostIloscRap INTEGER;
ALTER TABLE kasy ADD COLUMN IloscRapNaDobe INTEGER DEFAULT 1;
UPDATE kasy SET IloscRapNaDobe = 1, IloscRap = 0, DataWpisuIlosciRap = DataFiskalizacji;
UPDATE kasy SET DataLikwidacji = DataNastPrzegladu WHERE Status = 2;
ALTER TABLE TMInstal ADD COLUMN CzynneWTygodniu INTEGER DEFAULT 62;
ALTER TABLE TMInstal ADD COLUMN DniWTygodniu INTEGER DEFAULT 5;
UPDATE TMInstal SET CzynneWTygodniu = 62, DniWTygodniu = 5;
ALTER TABLE kasy ADD COLUMN Wybrana BOOLEAN NOT NULL DEFAULT 0;
ALTER TABLE kasy ADD COLUMN tKasyLiczbaZgloszPod INTEGER DEFAULT 0;
ALTER TABLE kasy ADD COLUMN tKasyLiczbaZgloszSerw INTEGER DEFAULT 0;
UPDATE kasy SET tKasyLiczbaZgloszPod = 1, tKasyLiczbaZgloszSerw = 1;
ALTER TABLE TMInstal ADD COLUMN tMInstalPocztaZaKodem BOOLEAN NOT NULL DEFAULT 1;
ALTER TABLE TFirmy ADD COLUMN tFirmyPocztaZaKodem BOOLEAN NOT NULL DEFAULT 1;
UPDATE TMInstal SET tMInstalPocztaZaKodem = 0;
UPDATE TFirmy SET tFirmyPocztaZaKodem = 0;
UPDATE TMInstal SET Poczta = Miasto WHERE Poczta IS NULL;
UPDATE TFirmy SET Poczta = Miasto WHERE Poczta IS NULL;
ALTER TABLE kasy ADD COLUMN tKasyDataInstal DATETIME;
ALTER TABLE kasy ADD COLUMN tKasyGodzInstal DATETIME;
ALTER TABLE kasy ADD COLUMN tKasyStanLicznInst INTEGER;
UPDATE kasy SET tKasyStanLicznInst = 0 WHERE tKasyStanLicznInst IS NULL;
UPDATE zlec_kasy SET ReparantID = NULL WHERE ReparantID = 0;
ALTER TABLE zlec_kasy ADD COLUMN zlRprLegitymacja TEXT(60);
ALTER TABLE zlec_kasy ADD COLUMN zlReparant TEXT(150);
ALTER TABLE zlec_kasy ADD COLUMN zlNrUnikatowy TEXT(15);
ALTER TABLE zlec_kasy ADD COLUMN zlNrSeryjny TEXT(30);
ALTER TABLE zlec_kasy ADD COLUMN zlNrEwidencyjny TEXT(30);
ALTER TABLE zlec_kasy ADD COLUMN zlDtSprzedazy DATETIME;
ALTER TABLE zlec_kasy ADD COLUMN zlDtFiskalizacji DATETIME;
UPDATE zlec_kasy SET (zlNrUnikatowy, zlNrSeryjny, zlNrEwidencyjny, zlDtSprzedazy, zlDtFiskalizacji) =
    (SELECT kasy.NrUnikatowy, kasy.NrSeryjny, kasy.NrEwidencyjny, kasy.DataSprzedazy, kasy.DataFiskalizacji
     FROM kasy WHERE kasy.Id = zlec_kasy.KasaID);
UPDATE zlec_kasy SET zlReparant = (SELECT Reparanci.Imie || ' ' || Reparanci.Nazwisko FROM Reparanci
    WHERE Reparanci.ID = zlec_kasy.ReparantID);
UPDATE zlec_kasy SET zlRprLegitymacja = Legitymacje.NrLegitymacji FROM kasy JOIN Legitymacje
    ON kasy.ProducentID = Legitymacje.IDProducenta WHERE kasy.Id = zlec_kasy.KasaID
    AND Legitymacje.IDOsoby = zlec_kasy.ReparantID;
COMMIT;
)SQL";

void BM_Aktualizacja_Nasza(benchmark::State& state) {
    Odpowiedzi odpowiedzi;
    rpr::UiServices* poprzednie = rpr::UstawUiServices(&odpowiedzi);
    rpr::FolderProgramu = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString plik = dane().kopia(n++);
        state.ResumeTiming();
        rpr::TdmAktualizacje a;
        quint16 wersja = 1;
        bool wynik = true;
        a.ExecUpdate(plik, wersja, wynik);
        if (!wynik || wersja != 38) {
            state.SkipWithError("upgrade failed");
            break;
        }
    }
    rpr::UstawUiServices(poprzednie);
}
BENCHMARK(BM_Aktualizacja_Nasza)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs one statement; false (with the error shown) when it fails.
bool Wykonaj(sqlite3* db, const QByteArray& sql) {
    char* blad = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &blad) == SQLITE_OK) return true;
    std::fprintf(stderr, "%s: %s\n", sql.constData(), blad ? blad : "?");
    sqlite3_free(blad);
    return false;
}

// Whether a query gives a row.
bool JestWiersz(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    const bool jest = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return jest;
}

// The same data work with the program's checks and bookkeeping: the stored version read, the
// program's folders looked at, the backup copy, then the statements spread over the steps, one
// exclusive transaction and version write per step, each column looked up before it is added and
// each update in its own savepoint.
void BM_Aktualizacja_SurowySQLite(benchmark::State& state) {
    QList<QByteArray> polecenia;
    for (const QByteArray& p : QByteArray(kSurowe).split(';')) {
        const QByteArray t = p.trimmed();
        if (!t.isEmpty() && t != "BEGIN" && t != "COMMIT") polecenia << t;
    }
    constexpr int kKroki = 34, kWersja = 38;
    const QDir program(QCoreApplication::applicationDirPath());
    int n = 100;
    for (auto _ : state) {
        state.PauseTiming();
        const QString plik = dane().kopia(n++);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open(plik.toUtf8().constData(), &db);
        benchmark::DoNotOptimize(JestWiersz(db, "SELECT Wersja FROM Wersje"));
        QFile indeksy(program.filePath(QStringLiteral("Reparant.ilf")));
        if (indeksy.open(QIODevice::ReadOnly)) benchmark::DoNotOptimize(indeksy.readLine());
        for (int v = 35; v < kWersja; ++v)
            benchmark::DoNotOptimize(QDir(program.filePath(QStringLiteral("sql/%1").arg(v, 4, 10, QLatin1Char('0')))).exists());
        QFile::copy(plik, plik + QStringLiteral(".kopia"));
        bool ok = true;
        qsizetype i = 0;
        for (int krok = 1; krok < kWersja && ok; ++krok) {
            ok &= Wykonaj(db, "BEGIN EXCLUSIVE");
            for (; ok && i < polecenia.size() && (krok > kKroki || i * kKroki / polecenia.size() < krok); ++i) {
                const QByteArray& sql = polecenia[i];
                if (sql.startsWith("ALTER TABLE")) {
                    const QList<QByteArray> slowa = sql.simplified().split(' ');
                    if (JestWiersz(db, "SELECT 1 FROM pragma_table_info('" + slowa[2] + "') WHERE name = '" +
                                           slowa[5] + "' COLLATE NOCASE"))
                        continue;
                    ok &= Wykonaj(db, sql);
                } else {
                    ok &= Wykonaj(db, "SAVEPOINT k") && Wykonaj(db, sql) && Wykonaj(db, "RELEASE k");
                }
            }
            ok &= Wykonaj(db, "UPDATE Wersje SET Wersja = " + QByteArray::number(krok + 1));
            ok &= Wykonaj(db, "COMMIT");
        }
        if (!ok) state.SkipWithError("sqlite error");
        sqlite3_close(db);
    }
}
BENCHMARK(BM_Aktualizacja_SurowySQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    dane();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
