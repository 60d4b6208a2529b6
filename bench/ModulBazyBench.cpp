// Opening the register list's dataset of the main data module with all its joins on a large
// generated service company, beside the raw SQLite C API running the same SQL.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/Sciezki.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/moduly/TModul_bazy.h"
#include "core/upgrade/Aktualizacja.h"

using namespace rpr;

namespace {

constexpr int kPodatnikow = 20000;
constexpr int kMiejsc = 30000;
constexpr int kKas = 60000;
constexpr int kReparantow = 300;
constexpr int kModeli = 120;

const char* kImiona[] = {"Łukasz", "Żaneta",   "Świętosław", "Zenon", "Anna",
                         "Bożena", "Grzegorz", "Jan",        "Ola",   "Ewa"};
const char* kNazwiska[] = {"Nowak",    "Kowalski",    "Wiśniewska", "Wójcik",
                           "Kamińska", "Lewandowski", "Zieliński",  "Szymańska"};
const char* kRzeczy[] = {"Sklep",    "Piekarnia", "Apteka", "Kiosk",
                         "Warsztat", "Hurtownia", "Bar",    "Salon"};
const char* kMiasta[] = {"Łódź", "Kraków", "Gdańsk",   "Żory",    "Zabrze",
                         "Ełk",  "Opole",  "Świdnica", "Warszawa"};
const char* kUlice[] = {"Piotrkowska", "Długa",    "Źródlana",   "Polna",
                        "Leśna",       "Ogrodowa", "Kościuszki", "Żeromskiego"};

QString Tekst(const char* t) {
    return QString::fromUtf8(t);
}

// A main database at the required version with a large, seeded service company.
struct Baza : ZrodloSciezek {
    QTemporaryDir dir;
    QString sciezka;
    Baza() : sciezka(dir.filePath(QStringLiteral("reparant.mdb"))) {
        {
            db::Connection c;
            c.open(sciezka, db::Connection::Tryb::Create);
            QFile skrypt(QStringLiteral(RPR_SOURCE_DIR "/resources/sql/base/reparant_v1.sql"));
            skrypt.open(QIODevice::ReadOnly);
            c.executeScript(QString::fromUtf8(skrypt.readAll()));
        }
        {
            TdmAktualizacje a;
            a.Con().open(sciezka);
            a.Con().lockExclusive();
            a.UstawKrok(21, [](TdmAktualizacje&) {});  // tax offices from the reference file
            for (int v = 1; v < 23; ++v) a.WykonajKrok(v);
            a.Con().execute(QStringLiteral("UPDATE Wersje SET Wersja = :w"),
                            db::Params{{QStringLiteral("w"), kWymaganaWersjaBazy}});
        }
        wypelnij();
    }
    void wypelnij() {
        db::Connection c;
        c.open(sciezka);
        QRandomGenerator gen(20260316);
        auto los = [&gen](auto& tablica) {
            return Tekst(tablica[gen.bounded(static_cast<int>(std::size(tablica)))]);
        };
        c.beginTrans();
        for (int i = 1; i <= kReparantow; ++i)
            c.execute(QStringLiteral("INSERT INTO Reparanci (Imie, Nazwisko) VALUES (?, ?)"),
                      QVariantList{los(kImiona), los(kNazwiska)});
        for (int i = 1; i <= 10; ++i)
            c.execute(QStringLiteral("INSERT INTO Producent (KodProducenta, Nazwa) VALUES (?, ?)"),
                      QVariantList{QStringLiteral("PROD%1").arg(i),
                                   QStringLiteral("Producent %1").arg(i)});
        for (int i = 1; i <= kModeli; ++i)
            c.execute(
                QStringLiteral(
                    "INSERT INTO kasy_typ (Nazwa, ProducentID, IloscRaportow) VALUES (?, ?, ?)"),
                QVariantList{QStringLiteral("Model %1").arg(i), gen.bounded(1, 11), 1830});
        for (int i = 1; i <= kPodatnikow; ++i)
            c.execute(
                QStringLiteral("INSERT INTO TFirmy (Kodfirmy, NazwaFirmy, Ulica, NrDomu, "
                               "KodPocztowy, Miasto, Poczta, "
                               "Nip, UrzadSkarbowyID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{
                    QStringLiteral("F%1").arg(i, 6, 10, QLatin1Char('0')),
                    QStringLiteral("%1 %2 %3").arg(los(kRzeczy), los(kNazwiska)).arg(i),
                    los(kUlice), QString::number(gen.bounded(1, 200)),
                    QStringLiteral("%1-%2").arg(gen.bounded(10, 99)).arg(gen.bounded(100, 999)),
                    los(kMiasta), los(kMiasta),
                    QString::number(gen.bounded(1000000000, 2000000000)), gen.bounded(1, 358)});
        for (int i = 1; i <= kMiejsc; ++i)
            c.execute(
                QStringLiteral("INSERT INTO TMInstal (KodMInst, FirmaID, Nazwa, Ulica, NrDomu, "
                               "KodPocztowy, Miasto, "
                               "Poczta) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{
                    QStringLiteral("M%1").arg(i), gen.bounded(1, kPodatnikow + 1),
                    QStringLiteral("%1 %2").arg(los(kRzeczy)).arg(i), los(kUlice),
                    QString::number(gen.bounded(1, 200)),
                    QStringLiteral("%1-%2").arg(gen.bounded(10, 99)).arg(gen.bounded(100, 999)),
                    los(kMiasta), los(kMiasta)});
        for (int i = 1; i <= kKas; ++i)
            c.execute(
                QStringLiteral(
                    "INSERT INTO kasy (NrUnikatowy, NrSeryjny, ProducentID, RodzajKasyID, "
                    "PodatnikID, "
                    "MInstalacjiID, DataSprzedazy, DataFiskalizacji, DataOstPrzegladu, "
                    "DataNastPrzegladu, "
                    "IReparantID, IDSerwDoPrzegl, TrybZawiadOPrzID, CoIlePrzeglad, Status, Uwagi) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{QStringLiteral("ABC%1").arg(i, 8, 10, QLatin1Char('0')),
                             QStringLiteral("S%1").arg(gen.bounded(10000000)), gen.bounded(1, 11),
                             gen.bounded(1, kModeli + 1), gen.bounded(1, kPodatnikow + 1),
                             gen.bounded(1, kMiejsc + 1), 40000.0 + gen.bounded(6000),
                             40000.0 + gen.bounded(6000), 44000.0 + gen.bounded(2000),
                             46000.0 + gen.bounded(800), gen.bounded(1, kReparantow + 1),
                             gen.bounded(1, kReparantow + 1), gen.bounded(1, 5), 24,
                             gen.bounded(10) == 0 ? 2 : 1,
                             gen.bounded(4) == 0
                                 ? QVariant(QStringLiteral("Uwagi do kasy %1").arg(i))
                                 : QVariant()});
        c.commitTrans();
    }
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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
