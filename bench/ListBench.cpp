// A kit list window over the register dataset of the main data module on the large generated
// company: opening to the first paint, scrolling page by page, a title-click sort, a six-column
// filter and a search; beside the same work on the dataset without a window, the raw SQLite C API
// reading the same rows, and plain loops sorting and filtering the rows in memory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "DuzaFirma.h"
#include "OknaMain.h"
#include "core/db/TqvADODataSet.h"
#include "shell/list/ListFilter.h"
#include "shell/list/ListWindow.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

const QStringList kSzukane{QStringLiteral("NrUnikatowy"), QStringLiteral("NrSeryjny"),
                           QStringLiteral("Kodfirmy"),    QStringLiteral("NazwaFirmy"),
                           QStringLiteral("KodMInst"),    QStringLiteral("Nazwa")};
const QString kFraza = QStringLiteral("KRA");

// The register list as the kit builds it: eight columns, search or filter over six of them.
class ListaKas : public list::ListWindow {
public:
    ListaKas() {
        list::ListDeclaration d;
        d.name = QStringLiteral("FrmListaKasTC");
        d.dataSet = modul().ADSKasy;
        d.gridName = QStringLiteral("gridListaKas");
        for (const char* f : {"NrUnikatowy", "NrSeryjny", "Kodfirmy", "NazwaFirmy", "KodMInst",
                              "Nazwa", "Miasto", "DataNastPrzegladu"})
            d.columns << list::ListColumn{QString::fromLatin1(f)};
        d.initialSort = QStringLiteral("NrUnikatowy ASC");
        d.search = list::SearchKind::SearchOrFilter;
        d.searchedColumns = kSzukane;
        d.markMatches = true;
        d.statusPanels = {200, 80, 0};
        d.countPanel = 1;
        d.statePanel = 2;
        declare(std::move(d));
        finishCreate();
        resize(1200, 800);
    }
};

db::TqvADODataSet& kasy() {
    return *modul().ADSKasy;
}

void paint(QWidget& w) {
    QPixmap p(w.size());
    w.render(&p);
}

// --- Open to the first paint

void Otwarcie_Lista(benchmark::State& s) {
    for (auto _ : s) {
        kasy().close();
        ListaKas l;
        l.show();
        paint(l);
    }
    s.counters["wiersze"] = kasy().recordCount();
}
BENCHMARK(Otwarcie_Lista)->Unit(benchmark::kMillisecond);

void Otwarcie_Zbior(benchmark::State& s) {
    for (auto _ : s) {
        kasy().close();
        kasy().open();
        kasy().setSort(QStringLiteral("NrUnikatowy ASC"));
        benchmark::DoNotOptimize(kasy().recordCount());
    }
}
BENCHMARK(Otwarcie_Zbior)->Unit(benchmark::kMillisecond);

// The same statement, read into plain cells and sorted on the list's sort key.
void Otwarcie_SurowySQLite(benchmark::State& s) {
    const QByteArray sql = kasy().commandText().toUtf8();
    for (auto _ : s)
        benchmark::DoNotOptimize(SurowePobranie(modul().ADOConReparant.handle(), sql, "NrUnikatowy"));
}
BENCHMARK(Otwarcie_SurowySQLite)->Unit(benchmark::kMillisecond);

// --- Scrolling to the end, page by page (every page painted)

// PageDown in the grid until the last row, each page painted; `plainDelegate`: Qt's own
// delegate in place of the kit's colours.
void przewijaj(benchmark::State& s, bool plainDelegate) {
    ListaKas l;
    l.show();
    if (plainDelegate) l.grid()->setItemDelegate(new QStyledItemDelegate(l.grid()));
    int strony = 0;
    for (auto _ : s) {
        kasy().first();
        strony = 0;
        while (kasy().recNo() < kasy().recordCount() && strony < 100000) {
            QKeyEvent k(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(l.grid(), &k);
            paint(*l.grid());
            ++strony;
        }
    }
    s.counters["strony"] = strony;
}

void Przewijanie_Lista(benchmark::State& s) {
    przewijaj(s, false);
}
BENCHMARK(Przewijanie_Lista)->Unit(benchmark::kMillisecond)->Iterations(1);

void Przewijanie_ZwyklyDelegat(benchmark::State& s) {
    przewijaj(s, true);
}
BENCHMARK(Przewijanie_ZwyklyDelegat)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same pages read field by field from the dataset (the grid's visible rows and columns).
void Przewijanie_Zbior(benchmark::State& s) {
    kasy().open();
    const int naStrone = std::max(1, static_cast<int>(s.range(0)));
    std::vector<int> pola;
    for (const char* f : {"NrUnikatowy", "NrSeryjny", "Kodfirmy", "NazwaFirmy", "KodMInst", "Nazwa",
                          "Miasto", "DataNastPrzegladu"})
        pola.push_back(kasy().fieldByName(QString::fromLatin1(f)).index());
    for (auto _ : s) {
        kasy().first();
        do {
            const int od = kasy().recNo() - 1;
            for (int r = od; r < std::min(od + naStrone, kasy().recordCount()); ++r)
                for (int f : pola) benchmark::DoNotOptimize(kasy().rowDisplayText(r, f));
        } while (kasy().moveBy(naStrone) == naStrone);
    }
}
BENCHMARK(Przewijanie_Zbior)->Arg(36)->Unit(benchmark::kMillisecond);

// --- A title click (alternating ascending and descending)

void Sortowanie_Lista(benchmark::State& s) {
    ListaKas l;
    l.show();
    for (auto _ : s) {
        l.sortByField(QStringLiteral("NazwaFirmy"));
        paint(*l.grid());
    }
}
BENCHMARK(Sortowanie_Lista)->Unit(benchmark::kMillisecond);

void Sortowanie_Zbior(benchmark::State& s) {
    kasy().open();
    bool malejaco = false;
    for (auto _ : s) {
        kasy().setSort(malejaco ? QStringLiteral("NazwaFirmy DESC")
                                : QStringLiteral("NazwaFirmy ASC"));
        malejaco = !malejaco;
    }
}
BENCHMARK(Sortowanie_Zbior)->Unit(benchmark::kMillisecond);

// The same rows as the raw C API reads them into plain cells, their texts held as the dataset
// holds them, sorted the plain way: Polish keys built inside the timing, a stable sort.
void Sortowanie_PetlaZwykla(benchmark::State& s) {
    int kolumna = -1;
    const SuroweWiersze w = SuroweZbioru(kasy(), "NazwaFirmy", kolumna);
    const std::vector<QString> teksty = TekstyKolumny(w, kolumna);
    bool malejaco = false;
    for (auto _ : s) {
        benchmark::DoNotOptimize(SortujPL(teksty, malejaco).data());
        malejaco = !malejaco;
    }
}
BENCHMARK(Sortowanie_PetlaZwykla)->Unit(benchmark::kMillisecond);

// --- The filter over six columns (and back)

void Filtr_Lista(benchmark::State& s) {
    ListaKas l;
    l.show();
    l.setFilterMode(true);
    for (auto _ : s) {
        l.searchBox()->setText(kFraza);
        l.runFilter();
        paint(*l.grid());
        s.PauseTiming();
        l.cancelFilter();
        s.ResumeTiming();
    }
    s.counters["wiersze"] = kasy().recordCount();
}
BENCHMARK(Filtr_Lista)->Unit(benchmark::kMillisecond);

void Filtr_Zbior(benchmark::State& s) {
    kasy().open();
    for (auto _ : s) {
        kasy().setFilter(list::listFilter(kSzukane, kFraza));
        kasy().setFiltered(true);
        s.PauseTiming();
        kasy().setFiltered(false);
        s.ResumeTiming();
    }
}
BENCHMARK(Filtr_Zbior)->Unit(benchmark::kMillisecond);

// The six columns' texts in memory; timed, a plain loop over them.
void Filtr_PetlaZwykla(benchmark::State& s) {
    kasy().open();
    const auto wiersze = KolumnyTekstu(kasy(), kSzukane);
    size_t n = 0;
    for (auto _ : s) n = IleZawiera(wiersze, kFraza);
    s.counters["wiersze"] = static_cast<double>(n);
}
BENCHMARK(Filtr_PetlaZwykla)->Unit(benchmark::kMillisecond);

// --- Incremental search of a prefix near the end of the sort column

void Szukanie_Lista(benchmark::State& s) {
    ListaKas l;
    l.show();
    l.sortByField(QStringLiteral("NazwaFirmy"));
    for (auto _ : s) {
        l.searchBox()->setText(QStringLiteral("Ż"));
        s.PauseTiming();
        l.searchBox()->clear();
        s.ResumeTiming();
    }
}
BENCHMARK(Szukanie_Lista)->Unit(benchmark::kMillisecond);

void Szukanie_Zbior(benchmark::State& s) {
    kasy().open();
    kasy().setSort(QStringLiteral("NazwaFirmy ASC"));
    for (auto _ : s) {
        benchmark::DoNotOptimize(
            kasy().locate(QStringLiteral("NazwaFirmy"), QStringLiteral("Ż"), {true, true}));
        s.PauseTiming();
        kasy().first();
        s.ResumeTiming();
    }
}
BENCHMARK(Szukanie_Zbior)->Unit(benchmark::kMillisecond);

}  // namespace
