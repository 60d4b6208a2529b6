// The register list window on the generated company: constructed, shown and painted with its
// first screen of rows (and, apart, until all its rows are in); the due page; a title-click sort;
// a six-column filter. Each beside a fair peer: the raw SQLite C API running the reading statements
// the window ran (Zapytania.h) or reading the same rows into memory, the same stable sort on the
// same keys, and a plain loop filtering the rows held in memory.
// RPR_BENCH_SKALA scales the company (1 = 50,000 registers). Each window case is also timed as the
// first opening a clerk waits for, in a fresh process after the login (`<case>_PierwszeOkno`,
// Pierwsze.h); going back from the due page to the file page (nothing changed since the file
// page's rows were read) is set beside the raw step of the file page's statement.
//
// The opening also reports what the register dataset holds per row (`bajty_na_wiersz` of the heap,
// `rss_na_wiersz` of resident memory) and the peak resident size of the process (`szczyt_MB`).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <numeric>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

#include "DuzaFirma.h"
#include "OknaMain.h"
#include "Pierwsze.h"
#include "Zapytania.h"
#include "core/db/DzienSerial.h"
#include "core/db/TekstPL.h"
#include "registers/ListaKas.h"
#include "registers/RegulyListyKas.h"
#include "support/StandInPreferences.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

constexpr int kNaprzod = 30;  // the preference of days ahead on the due page
const QString kFraza = QStringLiteral("KRA");
// Six of the eight filter columns ticked in the preferences.
const char* const kSzescKolumn[] = {"ChBNrUnikatowyEdit", "ChBNrSeryjnyEdit", "ChBKodFirmyEdit",
                                    "ChBNazwaFirmyEdit", "ChBKodMinstEdit", "ChBModelUrzEdit"};

// The preferences the list reads: six filter columns, the days ahead.
QVariantMap PreferencjeListy() {
    QVariantMap w;
    for (const char* p : kSzescKolumn) w[QString::fromLatin1(p)] = true;
    w[QStringLiteral("JvSpEOIleNaprzodEdit")] = kNaprzod;
    return w;
}

// What the window opens, closed again: each opening starts as a click on "Tabela kas" does.
void zamknijZbiory() {
    TModul_bazy& m = modul();
    for (db::DataSet* ds : {static_cast<db::DataSet*>(m.ADSKasy), static_cast<db::DataSet*>(m.ADSProducent),
                            static_cast<db::DataSet*>(m.ADSFirmyAll), static_cast<db::DataSet*>(m.ADSTypKasyAll),
                            static_cast<db::DataSet*>(m.ADSFirmy), static_cast<db::DataSet*>(m.ADSMInstal),
                            static_cast<db::DataSet*>(m.ADSSerw), static_cast<db::DataSet*>(m.adsSerwisnKas)})
        ds->close();
}

void maluj(QWidget& w) {
    QPixmap p(w.size());
    w.render(&p);
}

// The window shown and painted with its first screen; with `wszystkie`, all its rows in after it
// (the state every step below starts from).
std::unique_ptr<TFrmListaKasTC> okno(bool wszystkie = true) {
    auto l = std::make_unique<TFrmListaKasTC>();
    l->resize(1280, 800);
    l->show();
    maluj(*l);
    if (wszystkie) l->dataSet().readRest();
    return l;
}

// The heap in use, mapped blocks included.
size_t sterta() {
    const auto m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A figure of /proc/self/status in kB ("VmHWM:" the peak resident size, "VmRSS:" the current).
double stanProcesu(const char* klucz) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& w : f.readAll().split('\n'))
        if (w.startsWith(klucz)) return w.mid(qstrlen(klucz)).trimmed().split(' ').value(0).toDouble();
    return 0;
}
double szczytMB() { return stanProcesu("VmHWM:") / 1024; }

// The file page's statement with the parameters of "Kasy aktywne" alone, read with the raw C API
// (prepared inside the timing, as the window prepares it) and sorted on the window's sort key.
QByteArray sqlKartoteki() { return modul().ADSKasy->commandText().toUtf8(); }

size_t surowoKartoteka() {
    return SurowePobranie(modul().ADOConReparant.handle(), sqlKartoteki(), "NrUnikatowy", 1);
}

// --- Construct, show, first paint

void Otwarcie_Okno(benchmark::State& s) {
    int wiersze = 0;
    double naWiersz = 0, rssNaWiersz = 0;
    for (auto _ : s) {
        s.PauseTiming();
        zamknijZbiory();
        const size_t przed = sterta();
        s.ResumeTiming();
        std::unique_ptr<TFrmListaKasTC> l;
        {
            Zliczane z;
            l = okno(false);
        }
        s.PauseTiming();
        wiersze = l->dataSet().recordCount();
        // The register rows alone: the rest of what the window opened is let go first.
        l.reset();
        const size_t zOknem = sterta();
        zamknijZbiory();
        const size_t bezKasy = sterta();
        const double rssBez = stanProcesu("VmRSS:");
        modul().ADSKasy->open();
        const size_t zKasami = sterta();
        rssNaWiersz = wiersze ? (stanProcesu("VmRSS:") - rssBez) * 1024 / wiersze : 0;
        modul().ADSKasy->close();
        naWiersz = wiersze ? double(zKasami - bezKasy) / wiersze : 0;
        benchmark::DoNotOptimize(przed + zOknem);
        s.ResumeTiming();
    }
    s.counters["kasy"] = wiersze;
    s.counters["bajty_na_wiersz"] = naWiersz;
    s.counters["rss_na_wiersz"] = rssNaWiersz;
    s.counters["szczyt_MB"] = szczytMB();
}
BENCHMARK(Otwarcie_Okno)->Unit(benchmark::kMillisecond);

// The main thread's CPU time so far.
double CzasWatkuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Whether what the list opens after its first screen is open (read in steps meanwhile).
bool zPoPierwszymEkranie() {
    return modul().ADSFirmyAll->active() && modul().ADSTypKasyAll->active();
}

// The same opening until every register is in, and what the list opens after its first screen
// (all read while the event loop is idle); `najdluzej_ms`: the longest the event loop was held by
// one pass meanwhile (input waits that long), `najdluzej_cpu_ms` the longest pass's CPU time (a
// loaded machine stretches the wall time of a pass without it).
void Otwarcie_OknoWszystkieWiersze(benchmark::State& s) {
    int wiersze = 0;
    qint64 najdluzej = 0;
    double najdluzejCpu = 0;
    for (auto _ : s) {
        s.PauseTiming();
        zamknijZbiory();
        s.ResumeTiming();
        std::unique_ptr<TFrmListaKasTC> l;
        {
            Zliczane z;
            l = okno(false);
            // The window's own first paint (its exposure) belongs to the opening, not to a step.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
            QElapsedTimer krok;
            while (!l->dataSet().allRowsRead() || !zPoPierwszymEkranie()) {
                krok.start();
                const double cpu = CzasWatkuNs();
                QCoreApplication::processEvents();
                najdluzej = std::max(najdluzej, krok.nsecsElapsed());
                najdluzejCpu = std::max(najdluzejCpu, CzasWatkuNs() - cpu);
            }
        }
        s.PauseTiming();
        wiersze = l->dataSet().recordCount();
        l.reset();
        s.ResumeTiming();
    }
    s.counters["kasy"] = wiersze;
    s.counters["najdluzej_ms"] = najdluzej / 1e6;
    s.counters["najdluzej_cpu_ms"] = najdluzejCpu / 1e6;
}
BENCHMARK(Otwarcie_OknoWszystkieWiersze)->Unit(benchmark::kMillisecond);

// The reading statements of one opening (Zapytania.h), each prepared, stepped into plain cells and
// finalized; with `wszystkie` those of the opening until every register is in, the rows of the
// file page's statement sorted on the window's sort key as the window sorts the rest.
void OtwarcieSurowo(benchmark::State& s, bool wszystkie) {
    zamknijZbiory();
    std::unique_ptr<TFrmListaKasTC> l;
    const std::vector<Zapytanie> zapytania = Zapisane(modul().ADOConReparant.handle(), [&] {
        l = okno(false);
        while (wszystkie && (!l->dataSet().allRowsRead() || !zPoPierwszymEkranie())) QCoreApplication::processEvents();
    });
    const QString sortowany = l->dataSet().commandText(), sort = l->dataSet().sort();
    l.reset();
    int powtorzone = 0;
    const std::vector<Zapytanie> czytane = CzytajaceRaz(modul().ADOConReparant.handle(), zapytania, powtorzone);
    size_t n = 0;
    for (auto _ : s) {
        s.PauseTiming();
        zamknijZbiory();
        s.ResumeTiming();
        Zliczane z;
        n = Przeczytaj(modul().ADOConReparant.handle(), czytane, sortowany, sort);
    }
    WypiszZapytania(modul().ADOConReparant.handle(), wszystkie ? QStringLiteral("Wszystkie") : QStringLiteral("Pierwszy ekran"), czytane);
    s.counters["wiersze"] = static_cast<double>(n);
    s.counters["zapytania"] = static_cast<double>(czytane.size());
}
void Otwarcie_SurowySQLite(benchmark::State& s) {
    OtwarcieSurowo(s, false);
}
BENCHMARK(Otwarcie_SurowySQLite)->Unit(benchmark::kMillisecond);
void Otwarcie_SurowySQLiteWszystkieWiersze(benchmark::State& s) {
    OtwarcieSurowo(s, true);
}
BENCHMARK(Otwarcie_SurowySQLiteWszystkieWiersze)->Unit(benchmark::kMillisecond);

// Peak resident size with the window open (a run of its own gives the figure of the list alone).
void Pamiec_OknoOtwarte(benchmark::State& s) {
    zamknijZbiory();
    auto l = okno();
    for (auto _ : s) benchmark::DoNotOptimize(l->dataSet().recordCount());
    s.counters["kasy"] = l->dataSet().recordCount();
    s.counters["szczyt_MB"] = szczytMB();
}
BENCHMARK(Pamiec_OknoOtwarte)->Iterations(1);

// --- The due page (and back to the file page, not timed)

void DoPrzegladu_Okno(benchmark::State& s) {
    auto l = okno();
    int wiersze = 0;
    for (auto _ : s) {
        {
            Zliczane z;
            l->UstawStrone(TFrmListaKasTC::StronaDoPrzegladu);
            maluj(*l);
        }
        s.PauseTiming();
        wiersze = l->dataSet().recordCount();
        l->UstawStrone(TFrmListaKasTC::StronaKartoteki);
        s.ResumeTiming();
    }
    s.counters["kasy"] = wiersze;
}
BENCHMARK(DoPrzegladu_Okno)->Unit(benchmark::kMillisecond);

void DoPrzegladu_SurowySQLite(benchmark::State& s) {
    const QByteArray sql =
        SqlKasDoPrzegladu(modul().ADSKasy->commandText(), RodzajDatyKas::Przegladu).toUtf8();
    const QDate dzis = QDate::currentDate();
    size_t n = 0;
    for (auto _ : s) {
        // As the window between its timed steps, the file page's rows read again (untimed): the
        // due statement finds the connection's page cache as the window's does.
        s.PauseTiming();
        benchmark::DoNotOptimize(surowoKartoteka());
        s.ResumeTiming();
        Zliczane z;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(modul().ADOConReparant.handle(), sql.constData(), static_cast<int>(sql.size()),
                           &st, nullptr);
        const auto wiaz = [st](const char* p, double v) {
            sqlite3_bind_double(st, sqlite3_bind_parameter_index(st, p), v);
        };
        wiaz(":Status", 1);
        wiaz(":Status2", 1);
        wiaz(":warunekOD", db::DoSerialu(dzis));
        wiaz(":warunek", db::DoSerialu(dzis.addDays(kNaprzod)));
        for (int i = 1; i <= 4; ++i) wiaz(QStringLiteral(":Tryb%1").arg(i).toLatin1().constData(), i);
        const int klucz = KolumnaONazwie(st, "DataNastPrzegladu");
        const SuroweWiersze w = CzytajWiersze(st);
        benchmark::DoNotOptimize(SortujSurowe(w, klucz, false).data());
        n = w.size();
    }
    s.counters["kasy"] = static_cast<double>(n);
}
BENCHMARK(DoPrzegladu_SurowySQLite)->Unit(benchmark::kMillisecond);

// --- Back to the file page from the due page (nothing changed since its rows were read)

void PowrotDoKartoteki_Okno(benchmark::State& s) {
    auto l = okno();
    int wiersze = 0;
    for (auto _ : s) {
        s.PauseTiming();
        l->UstawStrone(TFrmListaKasTC::StronaDoPrzegladu);
        s.ResumeTiming();
        {
            Zliczane z;
            l->UstawStrone(TFrmListaKasTC::StronaKartoteki);
            maluj(*l);
        }
        wiersze = l->dataSet().recordCount();
    }
    s.counters["kasy"] = wiersze;
}
BENCHMARK(PowrotDoKartoteki_Okno)->Unit(benchmark::kMillisecond);

// The raw step of the file page's statement: its rows read and sorted on the window's sort key.
void PowrotDoKartoteki_SurowySQLite(benchmark::State& s) {
    size_t n = 0;
    for (auto _ : s) {
        Zliczane z;
        n = surowoKartoteka();
    }
    s.counters["kasy"] = static_cast<double>(n);
}
BENCHMARK(PowrotDoKartoteki_SurowySQLite)->Unit(benchmark::kMillisecond);

// --- A title click on NazwaFirmy, alternating ascending and descending

void Sortowanie_Okno(benchmark::State& s) {
    auto l = okno();
    for (auto _ : s) {
        Zliczane z;
        l->sortByField(QStringLiteral("NazwaFirmy"));
        maluj(*l);
    }
}
BENCHMARK(Sortowanie_Okno)->Unit(benchmark::kMillisecond);

// The data engine's part of the title click: the same sort on the dataset alone, no window.
void Sortowanie_Zbior(benchmark::State& s) {
    db::DataSet& ds = *modul().ADSKasy;
    if (!ds.active()) ds.open();
    bool malejaco = false;
    for (auto _ : s) {
        Zliczane z;
        ds.setSort(QStringLiteral("NazwaFirmy") + (malejaco ? QStringLiteral(" DESC") : QString()));
        malejaco = !malejaco;
    }
}
BENCHMARK(Sortowanie_Zbior)->Unit(benchmark::kMillisecond);

// The window's fixed part of every timed step above: the window painted again, rows unchanged.
void Malowanie_Okno(benchmark::State& s) {
    auto l = okno();
    for (auto _ : s) {
        Zliczane z;
        maluj(*l);
    }
}
BENCHMARK(Malowanie_Okno)->Unit(benchmark::kMillisecond);

// The due page's part that grows with the company: the file page's rows let go (the window
// holds one page's rows at a time). Timed: the close alone.
void ZwolnienieKartoteki_Zbior(benchmark::State& s) {
    db::DataSet& ds = *modul().ADSKasy;
    for (auto _ : s) {
        s.PauseTiming();
        ds.close();
        ds.open();
        s.ResumeTiming();
        Zliczane z;
        ds.close();
    }
    ds.open();
}
BENCHMARK(ZwolnienieKartoteki_Zbior)->Unit(benchmark::kMillisecond);

// The window's part of a step that makes another register current (a filter, the due page): the
// details read for it (taxpayer, place, service) and the window painted again.
void NowaBiezaca_Okno(benchmark::State& s) {
    auto l = okno();
    db::DataSet& ds = l->dataSet();
    ds.readRest();
    bool dalej = true;
    for (auto _ : s) {
        Zliczane z;
        dalej ? ds.next() : ds.prior();
        dalej = !dalej;
        maluj(*l);
    }
}
BENCHMARK(NowaBiezaca_Okno)->Unit(benchmark::kMillisecond);

// The same sort on the file page's rows' texts, held as the window holds them (the raw C API's
// cells read out before the timing): Polish weights built inside the timing, ties kept in the
// order the rows were read in. As in the window, every sort starts from that order.
void Sortowanie_StabilneKlucze(benchmark::State& s) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = sqlKartoteki();
    sqlite3_prepare_v2(modul().ADOConReparant.handle(), sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":Status"), 1);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":Status2"), 1);
    const int kolumna = KolumnaONazwie(st, "NazwaFirmy");
    const std::vector<QString> teksty = TekstyKolumny(CzytajWiersze(st), kolumna);
    bool malejaco = false;
    for (auto _ : s) {
        Zliczane z;
        benchmark::DoNotOptimize(SortujPL(teksty, malejaco).data());
        malejaco = !malejaco;
    }
    s.counters["kasy"] = static_cast<double>(teksty.size());
}
BENCHMARK(Sortowanie_StabilneKlucze)->Unit(benchmark::kMillisecond);

// --- The filter over six columns, typed text to the list painted (the cancel is not timed)

void Filtr_Okno(benchmark::State& s) {
    auto l = okno();
    l->setFilterMode(true);
    int wiersze = 0;
    for (auto _ : s) {
        {
            Zliczane z;
            l->searchBox()->setText(kFraza);
            l->runFilter();
            maluj(*l);
        }
        s.PauseTiming();
        wiersze = l->dataSet().recordCount();
        l->searchBox()->clear();
        l->runFilter();
        s.ResumeTiming();
    }
    s.counters["kasy"] = wiersze;
}
BENCHMARK(Filtr_Okno)->Unit(benchmark::kMillisecond);

// The window's filter text set on the dataset alone (and taken off, not timed): the filter's own
// part of the window's step, without the grid and the details.
void Filtr_Zbior(benchmark::State& s) {
    auto l = okno();
    l->setFilterMode(true);
    l->searchBox()->setText(kFraza);
    l->runFilter();
    db::DataSet& ds = l->dataSet();
    const QString filtr = ds.filter();
    int wiersze = 0;
    ds.disableControls();  // the grid and the details do not follow
    for (auto _ : s) {
        s.PauseTiming();
        ds.setFiltered(false);
        s.ResumeTiming();
        Zliczane z;
        ds.setFilter(filtr);
        ds.setFiltered(true);
        wiersze = ds.recordCount();
    }
    ds.setFiltered(false);
    ds.enableControls();
    s.counters["kasy"] = wiersze;
}
BENCHMARK(Filtr_Zbior)->Unit(benchmark::kMillisecond);

// The six columns' texts as the rows hold them; every cell compared with the typed text without
// letter case inside the timing.
void Filtr_PetlaZwykla(benchmark::State& s) {
    db::DataSet& ds = *modul().ADSKasy;
    if (!ds.active()) ds.open();
    std::vector<int> pola;
    for (const KolumnaFiltraKas& k : kKolumnyFiltraKas)
        for (const char* p : kSzescKolumn)
            if (qstrcmp(k.preferencja, p) == 0) pola.push_back(ds.fieldByName(QString::fromLatin1(k.pole)).index());
    std::vector<std::vector<QString>> wiersze(ds.recordCount());
    for (int i = 0; i < ds.recordCount(); ++i)
        for (int f : pola) wiersze[i].push_back(ds.rowValue(i, f).toString());
    size_t n = 0;
    for (auto _ : s) {
        Zliczane z;
        std::vector<quint32> widoczne;
        for (size_t i = 0; i < wiersze.size(); ++i)
            if (std::any_of(wiersze[i].begin(), wiersze[i].end(),
                            [&](const QString& t) { return t.contains(kFraza, Qt::CaseInsensitive); }))
                widoczne.push_back(static_cast<quint32>(i));
        n = widoczne.size();
        benchmark::DoNotOptimize(widoczne.data());
    }
    s.counters["kasy"] = static_cast<double>(n);
}
BENCHMARK(Filtr_PetlaZwykla)->Unit(benchmark::kMillisecond);

// --- First openings (Pierwsze.h): each case once in a fresh process after the login

std::unique_ptr<TFrmListaKasTC>& oknoPierwsze() {
    static std::unique_ptr<TFrmListaKasTC> l;
    return l;
}

void RejestrujPierwszeListy() {
    const auto zOknem = [](std::function<void(TFrmListaKasTC&)> przed, std::function<void(TFrmListaKasTC&)> krok) {
        return PierwszyPrzypadek{[przed] {
                                     oknoPierwsze() = okno();
                                     if (przed) przed(*oknoPierwsze());
                                 },
                                 [krok] {
                                     krok(*oknoPierwsze());
                                     maluj(*oknoPierwsze());
                                 },
                                 [] { oknoPierwsze().reset(); }};
    };
    const auto zamknij = [] { oknoPierwsze().reset(); };
    RejestrujPierwsze(QStringLiteral("Otwarcie"), {zamknijZbiory, [] { oknoPierwsze() = okno(false); }, zamknij});
    RejestrujPierwsze(QStringLiteral("OtwarcieWszystkieWiersze"),
                      {zamknijZbiory,
                       [] {
                           oknoPierwsze() = okno(false);
                           while (!oknoPierwsze()->dataSet().allRowsRead() || !zPoPierwszymEkranie())
                               QCoreApplication::processEvents();
                       },
                       zamknij});
    RejestrujPierwsze(QStringLiteral("DoPrzegladu"),
                      zOknem({}, [](TFrmListaKasTC& l) { l.UstawStrone(TFrmListaKasTC::StronaDoPrzegladu); }));
    RejestrujPierwsze(QStringLiteral("PowrotDoKartoteki"),
                      zOknem([](TFrmListaKasTC& l) { l.UstawStrone(TFrmListaKasTC::StronaDoPrzegladu); },
                             [](TFrmListaKasTC& l) { l.UstawStrone(TFrmListaKasTC::StronaKartoteki); }));
    RejestrujPierwsze(QStringLiteral("Sortowanie"),
                      zOknem({}, [](TFrmListaKasTC& l) { l.sortByField(QStringLiteral("NazwaFirmy")); }));
    RejestrujPierwsze(QStringLiteral("Filtr"), zOknem([](TFrmListaKasTC& l) { l.setFilterMode(true); },
                                                      [](TFrmListaKasTC& l) {
                                                          l.searchBox()->setText(kFraza);
                                                          l.runFilter();
                                                      }));
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir ustawienia;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ustawienia.path());
    std::unique_ptr<test::StandInPreferences> preferencje;
    const int wynik = UruchomBenchmarkiOkien(argc, argv, [&] {
        preferencje = std::make_unique<test::StandInPreferences>(PreferencjeListy());
        RejestrujPierwszeListy();
    });
    return wynik;
}
