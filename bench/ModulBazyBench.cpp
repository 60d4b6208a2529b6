// Opening the register list's dataset of the main data module with all its joins on a large
// generated service company, beside the raw SQLite C API running the same SQL.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "DuzaFirma.h"
#include "core/Sciezki.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/moduly/TModul_bazy.h"

using namespace rpr;

namespace {

// The main database of a large generated company.
struct Baza : ZrodloSciezek {
    QTemporaryDir dir;
    QString sciezka;
    Baza() : sciezka(dir.filePath(QStringLiteral("reparant.mdb"))) { bench::ZbudujDuzaFirme(sciezka); }
    QString PlikBazDanych() const override { return sciezka; }
    QString PlikNumeracji() const override { return {}; }
    bool PokazModalnie() override { return false; }
};

Baza& baza() {
    static Baza b;
    return b;
}

TModul_bazy& modul() {
    static std::unique_ptr<TModul_bazy> m;
    if (!m) {
        UstawSciezki(&baza());
        m = std::make_unique<TModul_bazy>();
        m->ADSKasy->setParameter(QStringLiteral("Status"), 1);
        m->ADSKasy->setParameter(QStringLiteral("Status2"), 2);
    }
    return *m;
}

using Wartosc = std::variant<std::monostate, sqlite3_int64, double, std::string>;

size_t SurowePobranie(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":Status"), 1);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":Status2"), 2);
    std::vector<std::vector<Wartosc>> wynik;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Wartosc> w(n);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    w[i] = sqlite3_column_int64(st, i);
                    break;
                case SQLITE_FLOAT:
                    w[i] = sqlite3_column_double(st, i);
                    break;
                case SQLITE_TEXT:
                    w[i] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                       sqlite3_column_bytes(st, i));
                    break;
                default:
                    break;
            }
        }
        wynik.push_back(std::move(w));
    }
    sqlite3_finalize(st);
    return wynik.size();
}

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
