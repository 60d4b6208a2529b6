// The dataset class against the raw SQLite C API on a generated joined query of 100,000
// registers of 20,000 taxpayers at scale 1 (RPR_BENCH_SKALA): the raw side reads into plain
// cells (SuroweWiersze.h) with the statement prepared once, as the connection keeps the dataset's
// statement prepared; reading texts it makes the QStrings the dataset gives.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/TekstPL.h"
#include "Skala.h"
#include "SuroweWiersze.h"

using namespace rpr::db;

namespace {

// The register and taxpayer counts grow with the benchmark scale, so every size derived from them
// below moves with it.
const int kKasy = rpr::bench::WSkali(100000);
// Each register gets a PodatnikID in 1..kPodatnicy, so the INNER JOIN in kZapytanie finds a
// taxpayer for every register and the query returns exactly kKasy rows.
const int kPodatnicy = rpr::bench::WSkali(20000);

// Columns come in this order: 0 Id, 1 NrUnikatowy, 2 NrFabryczny, 3 DataPrzegl, 4 Status, 5
// TFirmy.Nazwa, 6 Nip, 7 Miasto, 8 Ulica, 9 us.Nazwa. The raw loops index cells by these
// positions. The alias "us.Nazwa" gives the office name a field name apart from the taxpayer's
// Nazwa, and Przewijanie_Zbior looks it up by that name.
const char* kZapytanie =
    "SELECT kasy.Id, kasy.NrUnikatowy, kasy.NrFabryczny, kasy.DataPrzegl, kasy.Status, "
    "TFirmy.Nazwa, TFirmy.Nip, TFirmy.Miasto, TFirmy.Ulica, us.Nazwa AS \"us.Nazwa\" "
    "FROM (kasy INNER JOIN TFirmy ON TFirmy.Id = kasy.PodatnikID) LEFT JOIN us ON us.Id = TFirmy.USID";

// dir must stay declared before sciezka, because members initialise in declaration order and
// sciezka is taken from dir.filePath. The temporary folder, and the database file in it, lives as
// long as the Baza object does.
struct Baza {
    QTemporaryDir dir;
    QString sciezka;
    // The generating connection is local to the constructor and goes out of scope once the rows
    // are committed. Later readers open the file again through polaczenie().
    Baza() : sciezka(dir.filePath(QStringLiteral("bench.mdb"))) {
        Connection c;
        c.open(sciezka, Connection::Tryb::Create);
        c.executeScript(QStringLiteral(
            "CREATE TABLE us (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nazwa TEXT(80));"
            "CREATE TABLE TFirmy (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nazwa TEXT(100), Nip TEXT(13), "
            "Miasto TEXT(40), Ulica TEXT(60), USID INTEGER);"
            "CREATE TABLE kasy (Id INTEGER PRIMARY KEY AUTOINCREMENT, NrUnikatowy TEXT(13), NrFabryczny TEXT(20), "
            "PodatnikID INTEGER, DataPrzegl DATETIME, Status INTEGER);"));
        // The names and cities carry Polish letters, so sorting, LIKE filters and case-insensitive
        // search all have to handle non-ASCII case folding.
        const char* imiona[] = {"Łukasz", "Żaneta", "Świętosław", "Zenon", "Anna", "Bożena", "Ćwikła", "Jan", "Ólga", "Ewa"};
        const char* rzeczy[] = {"Sklep", "Piekarnia", "Apteka", "Kiosk", "Warsztat", "Hurtownia", "Bar", "Salon"};
        const char* miasta[] = {"Łódź", "Kraków", "Gdańsk", "Żory", "Zabrze", "Ełk", "Opole", "Świdnica", "Warszawa"};
        auto* los = QRandomGenerator::global();
        // The fixed seed makes every run generate the same rows, so results stay comparable
        // between runs.
        QRandomGenerator gen(12345);
        Q_UNUSED(los);
        // Every insert runs inside one transaction. Without it, SQLite would commit each of the
        // 120,000-odd inserts on its own.
        c.beginTrans();
        // There are 400 offices, and USID is drawn from bounded(1, 401), that is 1..400. So the
        // LEFT JOIN finds an office for every taxpayer.
        for (int i = 1; i <= 400; ++i)
            c.execute(QStringLiteral("INSERT INTO us (Nazwa) VALUES (?)"), QVariantList{QStringLiteral("Urząd Skarbowy nr %1").arg(i)});
        // The first arg fills %1 and %2 and the second fills %3. For example, rzeczy[1], imiona[1]
        // and i = 17 give "Piekarnia Żaneta 17". Nip is a ten-digit number in [1000000000,
        // 2000000000), and Ulica looks like "ul. Jan 42" with a number in 0..199.
        for (int i = 1; i <= kPodatnicy; ++i)
            c.execute(QStringLiteral("INSERT INTO TFirmy (Nazwa, Nip, Miasto, Ulica, USID) VALUES (?, ?, ?, ?, ?)"),
                      QVariantList{QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(rzeczy[gen.bounded(8)]),
                                                                    QString::fromUtf8(imiona[gen.bounded(10)]))
                                       .arg(i),
                                   QStringLiteral("%1").arg(gen.bounded(1000000000, 2000000000)),
                                   QString::fromUtf8(miasta[gen.bounded(9)]),
                                   QStringLiteral("ul. %1 %2").arg(QString::fromUtf8(imiona[gen.bounded(10)])).arg(gen.bounded(200)),
                                   gen.bounded(1, 401)});
        // NrUnikatowy is "ABC" plus i zero-padded to eight digits, so i = 42 gives "ABC00000042"
        // and every number is distinct. DataPrzegl is a number in 44000..46999, and Status is
        // always 1.
        for (int i = 1; i <= kKasy; ++i)
            c.execute(QStringLiteral("INSERT INTO kasy (NrUnikatowy, NrFabryczny, PodatnikID, DataPrzegl, Status) VALUES (?, ?, ?, ?, ?)"),
                      QVariantList{QStringLiteral("ABC%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("F%1").arg(gen.bounded(1000000)),
                                   gen.bounded(1, kPodatnicy + 1), 44000.0 + gen.bounded(3000), 1});
        c.commitTrans();
    }
};

// The function-local static builds the database on first call. main calls it before any benchmark
// runs, so generation is never inside a timing.
Baza& baza() {
    static Baza b;
    return b;
}

// One connection is shared by every dataset and by the raw prepared statement. It is opened on the
// generated file the first time it is asked for.
Connection& polaczenie() {
    static Connection c;
    if (!c.isOpen()) c.open(baza().sciezka);
    return c;
}

// The query prepared once, as the connection keeps the dataset's statement prepared.
sqlite3_stmt* przygotowane() {
    // The lambda runs once, on first call. Callers reset the statement before each read rather
    // than preparing it again.
    static sqlite3_stmt* st = [] {
        sqlite3_stmt* p = nullptr;
        sqlite3_prepare_v2(polaczenie().handle(), kZapytanie, -1, &p, nullptr);
        return p;
    }();
    return st;
}

// The reset rewinds the statement, which the previous read left stepped past its last row. Without
// it the next read would start at the end.
rpr::bench::SuroweWiersze surowePobranie() {
    sqlite3_stmt* st = przygotowane();
    sqlite3_reset(st);
    rpr::bench::SuroweWiersze w;
    rpr::bench::DopiszWiersze(st, w);
    return w;
}

// Benchmarks that time work on data already fetched use this. The open, and the fetch it does,
// happen before their timed loop.
std::unique_ptr<DataSet> otwartyZbior() {
    auto ds = std::make_unique<DataSet>();
    ds->setConnection(&polaczenie());
    ds->setCommandText(QString::fromUtf8(kZapytanie));
    ds->open();
    return ds;
}

// The raw rows are read once and kept, as the counterpart of a dataset that has already fetched
// its rows.
const rpr::bench::SuroweWiersze& surowe() {
    static const auto w = surowePobranie();
    return w;
}

// The dataset is built, connected and opened inside the loop, so construction and the full fetch
// are both timed. The rows counter reports the last iteration's count.
void Otwarcie_Zbior(benchmark::State& s) {
    int wiersze = 0;
    for (auto _ : s) {
        rpr::bench::Zliczane z;
        DataSet ds;
        ds.setConnection(&polaczenie());
        ds.setCommandText(QString::fromUtf8(kZapytanie));
        ds.open();
        wiersze = ds.recordCount();
        benchmark::DoNotOptimize(wiersze);
    }
    s.counters["rows"] = wiersze;
}
BENCHMARK(Otwarcie_Zbior)->Unit(benchmark::kMillisecond);

void Otwarcie_SurowySQLite(benchmark::State& s) {
    size_t wiersze = 0;
    for (auto _ : s) {
        rpr::bench::Zliczane z;
        auto w = surowePobranie();
        wiersze = w.size();
        benchmark::DoNotOptimize(wiersze);
    }
    s.counters["rows"] = double(wiersze);
}
BENCHMARK(Otwarcie_SurowySQLite)->Unit(benchmark::kMillisecond);

// Fields are looked up by name once, outside the timing. The loop then reads them through the
// references, which give the current row's values as the cursor moves.
void Przewijanie_Zbior(benchmark::State& s) {
    auto ds = otwartyZbior();
    Field& a = ds->fieldByName(QStringLiteral("NrUnikatowy"));
    Field& b = ds->fieldByName(QStringLiteral("Nazwa"));
    Field& c = ds->fieldByName(QStringLiteral("DataPrzegl"));
    Field& d = ds->fieldByName(QStringLiteral("Status"));
    Field& e = ds->fieldByName(QStringLiteral("us.Nazwa"));
    for (auto _ : s) {
        rpr::bench::Zliczane z;
        qint64 suma = 0;
        // Text lengths and numbers are summed and the sum is passed to DoNotOptimize, so none of
        // the reads can be dropped.
        for (ds->first(); !ds->eof(); ds->next()) {
            suma += a.asString().size() + b.asString().size() + e.asString().size();
            suma += static_cast<qint64>(c.asFloat()) + d.asInteger();
        }
        benchmark::DoNotOptimize(suma);
    }
}
BENCHMARK(Przewijanie_Zbior)->Unit(benchmark::kMillisecond);

// The same five values of every row, each as the program takes it (a text as a QString).
void Przewijanie_PetlaSurowa(benchmark::State& s) {
    const auto& w = surowe();
    for (auto _ : s) {
        rpr::bench::Zliczane z;
        qint64 suma = 0;
        // Columns 1, 5 and 9 are NrUnikatowy, TFirmy.Nazwa and us.Nazwa, and 3 and 4 are
        // DataPrzegl and Status. value_or(0) counts a cell that yields no number as zero.
        for (size_t r = 0; r < w.size(); ++r) {
            suma += w.tekstQt(r, 1).size() + w.tekstQt(r, 5).size() + w.tekstQt(r, 9).size();
            suma += static_cast<qint64>(w.liczba(w.at(r, 3)).value_or(0));
            suma += static_cast<qint64>(w.liczba(w.at(r, 4)).value_or(0));
        }
        benchmark::DoNotOptimize(suma);
    }
}
BENCHMARK(Przewijanie_PetlaSurowa)->Unit(benchmark::kMillisecond);

// Filtering is switched on once. Each iteration only replaces the filter text.
void Filtr_Zbior(benchmark::State& s) {
    auto ds = otwartyZbior();
    ds->setFiltered(true);
    bool naprzemian = false;
    for (auto _ : s) {
        rpr::bench::Zliczane z;
        // The two filters differ only in letter case, so each iteration sets a text unlike the
        // previous one. Under a case-insensitive LIKE, both still pick the same rows, such as
        // names with Żaneta and the city Łódź.
        naprzemian = !naprzemian;
        ds->setFilter(naprzemian ? QStringLiteral("Nazwa LIKE '%żan%' OR Miasto LIKE '%ŁÓ%'")
                                 : QStringLiteral("Nazwa LIKE '%ŻAN%' OR Miasto LIKE '%łó%'"));
        benchmark::DoNotOptimize(ds->recordCount());
    }
}
BENCHMARK(Filtr_Zbior)->Unit(benchmark::kMillisecond);

// The same Unicode case-insensitive match over the two columns' texts held as the dataset holds
// them (read out of the cells before the timing).
void Filtr_PetlaSurowa(benchmark::State& s) {
    // Columns 5 and 7 are the taxpayer name and city, in the same row order, so nazwy[r] and
    // miasta[r] belong to one row.
    const std::vector<QString> nazwy = rpr::bench::TekstyKolumny(surowe(), 5);
    const std::vector<QString> miasta = rpr::bench::TekstyKolumny(surowe(), 7);
    const QString a = QStringLiteral("%żan%"), b = QStringLiteral("%ŁÓ%");
    for (auto _ : s) {
        rpr::bench::Zliczane z;
        int ile = 0;
        for (size_t r = 0; r < nazwy.size(); ++r)
            if (PasujeLike(nazwy[r], a) || PasujeLike(miasta[r], b)) ++ile;
        benchmark::DoNotOptimize(ile);
    }
}
BENCHMARK(Filtr_PetlaSurowa)->Unit(benchmark::kMillisecond);

// The sort alternates between ascending and descending Nazwa, so every iteration really reorders
// the rows. recNo is read after the sort.
void Sortowanie_Zbior(benchmark::State& s) {
    auto ds = otwartyZbior();
    bool naprzemian = false;
    for (auto _ : s) {
        rpr::bench::Zliczane z;
        naprzemian = !naprzemian;
        ds->setSort(naprzemian ? QStringLiteral("Nazwa") : QStringLiteral("Nazwa DESC"));
        benchmark::DoNotOptimize(ds->recNo());
    }
}
BENCHMARK(Sortowanie_Zbior)->Unit(benchmark::kMillisecond);

// Keys built once per sort, then a stable sort on them, as the dataset sorts.
void Sortowanie_StdSort(benchmark::State& s) {
    const std::vector<QString> teksty = rpr::bench::TekstyKolumny(surowe(), 5);
    bool naprzemian = false;
    for (auto _ : s) {
        rpr::bench::Zliczane z;
        naprzemian = !naprzemian;
        // The flag is the negation of naprzemian, so it alternates as the dataset's sort order
        // does. The sorted vector's data() keeps the result from being dropped.
        benchmark::DoNotOptimize(rpr::bench::SortujPL(teksty, !naprzemian).data());
    }
}
BENCHMARK(Sortowanie_StdSort)->Unit(benchmark::kMillisecond);

// The start of the number of the register a thousandth of the rows before the end, found by
// both sides from the first row ("abc000999" at scale 1).
QString szukanyNumer() {
    // At scale 1, kKasy / 1000 is 100 and (100000 - 100) / 100 is 999, padded to six digits.
    // Generated numbers starting with "ABC000999" run from ABC00099900 to ABC00099999, so the text
    // is found only after about 99,900 non-matching rows.
    return QStringLiteral("abc%1").arg((kKasy - kKasy / 1000) / 100, 6, 10, QLatin1Char('0'));
}

void Locate_Zbior(benchmark::State& s) {
    auto ds = otwartyZbior();
    const QString szukany = szukanyNumer();
    bool jest = false;
    for (auto _ : s) {
        rpr::bench::Zliczane z;
        // The cursor returns to the first row before each search, so every iteration starts from
        // the same place.
        ds->first();
        jest = ds->locate(QStringLiteral("NrUnikatowy"), szukany, {true, true});
        benchmark::DoNotOptimize(jest);
    }
    // Only the last iteration's result is checked, after timing ends.
    if (!jest) s.SkipWithError("register not found");
}
BENCHMARK(Locate_Zbior)->Unit(benchmark::kMillisecond);

void Locate_PetlaSurowa(benchmark::State& s) {
    const auto& w = surowe();
    const QString szukany = szukanyNumer();
    size_t i = 0;
    for (auto _ : s) {
        rpr::bench::Zliczane z;
        // i is declared outside the loops so the index of the match survives for the check after
        // timing. The loop stops at the first row whose number starts with szukany, letters
        // compared without case.
        for (i = 0; i < w.size(); ++i) {
            const QString t = w.tekstQt(i, 1);
            // The length test comes first, so a text shorter than szukany is skipped instead of
            // being compared in part.
            if (t.size() >= szukany.size() && RowneBezWielkosci(QStringView(t).left(szukany.size()), szukany)) break;
        }
        benchmark::DoNotOptimize(i);
    }
    // i equal to w.size() means the loop ran past the last row without a break.
    if (i == w.size()) s.SkipWithError("register not found");
}
BENCHMARK(Locate_PetlaSurowa)->Unit(benchmark::kMillisecond);

}  // namespace

// The QCoreApplication must exist before Qt strings and files are used. baza() runs before the
// benchmarks start, so the database is generated outside every timing.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    baza();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
