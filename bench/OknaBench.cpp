// The program's own windows opened offscreen on the generated company, each timed from a state
// with every cache dropped as a fresh process has it after its login (the main data module's
// datasets closed, its connection opened again: no statement prepared, SQLite's page cache empty),
// and each beside the raw SQLite C API running the reading statements the window ran, recorded
// with their values, each distinct one prepared, stepped to the end into plain cells and
// finalized in the same state (the rows of the list's own statement sorted on the list's key):
// - the device list (20,000 devices at scale 1);
// - the order list opened first after the login, on this year's orders;
// - the order dialog opened from that list on its first order (F2) and for a new order (Ins), and
//   each closed with Cancel, with the list's refresh and repaint;
// - the printouts of the order list ("Drukuj", Ctrl+P) and of the register list ("Wydruki");
// - the order list's year switch, in a list already open.
// "WszystkieKasy_SurowySQLite" is the yardstick the order list is held to: every register
// (active and liquidated) stepped with the raw C API into plain cells, in the same fresh state;
// "WszyscyPodatnicy_SurowySQLite" the order dialog's: every taxpayer, the same way.
// "This year" is the company's year with the most orders.
//
// Each case is timed twice: repeated (`<case>_Okno`, after one untimed run in this process) and
// first (`<case>_PierwszeOkno`, in a fresh process after the login, Pierwsze.h).
//
// A window case is one function returning a PrzypadekOkna and one line in kPrzypadki: its name,
// what the user did before (untimed), what is timed (building, showing and painting a window, or
// closing one), and what is closed afterwards (untimed).
// RPR_BENCH_SKALA scales the company (1 = 20,000 taxpayers, 50,000 registers);
// RPR_BENCH_ZAPYTANIA=1 lists each reference's statements with the rows each gave.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <memory>

#include "DuzaFirma.h"
#include "OknaMain.h"
#include "Pierwsze.h"
#include "Zapytania.h"
#include "core/UiServices.h"
#include "core/moduly/TDMUtils.h"
#include "devices/TFormListaUrzadzen.h"
#include "orders/ZlecKas.h"
#include "orders/Zlecenie.h"
#include "printouts/WydrZlecDlaKas.h"
#include "printouts/WydrukiKas.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

// Paints a window as the screen would show it first.
void pomaluj(QWidget& w) {
    QPixmap p(w.size());
    w.render(&p);
}

// The year of the generated orders that has the most orders, and the year before it.
std::pair<int, int> DwaLata() {
    static const std::pair<int, int> lata = [] {
        const auto w = modul().ADOConReparant.rows(QStringLiteral(
            "SELECT Rok FROM zlec_kasy WHERE Rok IS NOT NULL GROUP BY Rok ORDER BY COUNT(*) DESC, "
            "Rok DESC LIMIT 2"));
        const int a = w.empty() ? 2026 : w[0][0].toInt();
        const int b = w.size() < 2 ? a - 1 : w[1][0].toInt();
        return std::pair{a, b};
    }();
    return lata;
}

// The clock of a day in the company's busiest year, so that "this year" has its orders.
class ZegarFirmy : public HeadlessUiServices {
public:
    QDateTime now() override { return QDateTime(QDate(DwaLata().first, 12, 15), QTime::currentTime()); }
};

TDMUtils& numeracja() {
    static TDMUtils u;
    if (DMUtils != &u) {
        u.PodlaczBaze(baza().numery);
        DMUtils = &u;
    }
    return u;
}

constexpr int kPrzebiegi = 5;  // runs of a case from a fresh state

// What a fresh process has after its login: the module's datasets closed but the company's, its
// connection opened again (no statement prepared, SQLite's page cache empty).
void Swiezo() {
    TModul_bazy& m = modul();
    for (db::TqvADODataSet* z : m.zbiory()) z->close();
    m.ADOConReparant.close();
    m.ADOConReparant.open(baza().sciezka, db::Connection::Tryb::ReadWrite,
                          db::Connection::Blokada::Wspolna);
    m.OtworzBazy({m.ADSSerwis});
    numeracja();
}

// The windows a case holds between its steps.
struct Okna {
    std::unique_ptr<TFormZlecKas> lista;
    std::unique_ptr<QWidget> okno;
    void zamknij() {
        if (okno) okno->close();
        okno.reset();
        if (lista) lista->close();
        lista.reset();
    }
};
Okna& okna() {
    static Okna o;
    return o;
}

// The order list as the ribbon's "Zlecenia kas" opens it: the order's register dataset opened
// by the main window, the list built, switched to registers and shown.
TFormZlecKas& OtworzListeZlecen() {
    TModul_bazy& m = modul();
    m.OtworzBazy({m.ADSKasyDZlec});
    auto w = std::make_unique<TFormZlecKas>();
    w->UstawTryb(true);
    w->resize(1200, 800);
    w->show();
    okna().lista = std::move(w);
    return *okna().lista;
}

struct PrzypadekOkna {
    QString nazwa;
    // Untimed, before each run: what the user did before, from a fresh state.
    std::function<void()> przed;
    // Timed: the user's action up to the window painted.
    std::function<void()> dzialanie;
    // The dataset whose rows the window sorts (its statement's rows are sorted in the reference).
    std::function<db::DataSet*()> sortowany = [] { return nullptr; };
};

// --- The cases

PrzypadekOkna ListaUrzadzen() {
    return {QStringLiteral("ListaUrzadzen"),
            Swiezo,
            [] {
                auto w = std::make_unique<TFormListaUrzadzen>();
                w->resize(1200, 800);
                w->show();
                pomaluj(*w);
                okna().okno = std::move(w);
            },
            [] { return modul().ADSUrzadzenia; }};
}

PrzypadekOkna ListaZlecen() {
    return {QStringLiteral("ListaZlecen"),
            Swiezo,
            [] {
                // Until the program is idle: what the list does after its first screen counts.
                pomaluj(OtworzListeZlecen());
                QCoreApplication::processEvents();
            },
            [] { return modul().ADSZlecKas; }};
}

// The order list opened first after the login, on its first order, painted, and the program idle
// again: the clerk sees it before the next key.
void ListaNaPierwszymZleceniu() {
    Swiezo();
    TFormZlecKas& lista = OtworzListeZlecen();
    lista.dataSet().first();
    pomaluj(lista);
    QCoreApplication::processEvents();
}

// The order dialog opened from the list on its current order (cmdType 1, F2) or for a new order
// (0, Ins): built, the edit started, shown and painted.
void OtworzDialog(int cmdType) {
    auto w = std::make_unique<TFormZlecenie>(okna().lista.get());
    w->Rozpocznij(cmdType);
    w->show();
    pomaluj(*w);
    okna().okno = std::move(w);
}

PrzypadekOkna EdycjaZlecenia() {
    return {QStringLiteral("DialogZlecenia"), ListaNaPierwszymZleceniu, [] { OtworzDialog(1); }};
}
PrzypadekOkna NoweZlecenie() {
    return {QStringLiteral("NoweZlecenie"), ListaNaPierwszymZleceniu, [] { OtworzDialog(0); }};
}

// The dialog on the list's first order (cmdType 1) or for a new order (0) closed with Cancel: the
// orders read again and the list repainted.
PrzypadekOkna ZamkniecieDialogu(const char* nazwa, int cmdType) {
    return {QString::fromLatin1(nazwa),
            [cmdType] {
                ListaNaPierwszymZleceniu();
                OtworzDialog(cmdType);
            },
            [] {
                auto* d = static_cast<TFormZlecenie*>(okna().okno.get());
                d->hide();
                d->Zakoncz(mrCancel);
                pomaluj(*okna().lista);
            },
            [] { return modul().ADSZlecKas; }};
}
PrzypadekOkna ZamkniecieEdycji() {
    return ZamkniecieDialogu("ZamkniecieDialogu", 1);
}
PrzypadekOkna ZamkniecieNowego() {
    return ZamkniecieDialogu("ZamkniecieNowego", 0);
}

// "Drukuj" of the order list (Ctrl+P) on its first order.
PrzypadekOkna WydrukiZlecenia() {
    return {QStringLiteral("WydrukiZlecenia"), ListaNaPierwszymZleceniu, [] {
                auto w = std::make_unique<TFormWydrZlecKas>();
                w->WybierzFormularz(0);
                w->show();
                pomaluj(*w);
                okna().okno = std::move(w);
            }};
}

// "Wydruki" of the register list (Ctrl+P) on its first register.
PrzypadekOkna WydrukiKasy() {
    return {QStringLiteral("WydrukiKasy"),
            [] {
                Swiezo();
                TModul_bazy& m = modul();
                m.OtworzBazy({m.ADSKasy});
                m.ADSKasy->first();
            },
            [] {
                const qint64 id = modul().ADSKasy->fieldByName(QStringLiteral("Id")).asLargeInt();
                auto w = std::make_unique<TFormWydruki>(id);
                w->show();
                pomaluj(*w);
                okna().okno = std::move(w);
            }};
}

// Each window case, in the order they run.
const std::function<PrzypadekOkna()> kPrzypadki[] = {
    ListaUrzadzen,    ListaZlecen,     EdycjaZlecenia, NoweZlecenie, ZamkniecieEdycji,
    ZamkniecieNowego, WydrukiZlecenia, WydrukiKasy};

// The repeated opening: after one untimed run, what a process does once (fonts, styles, the
// window's first layout) is done; the first opening is `<case>_PierwszeOkno` (Pierwsze.h).
void Okno(benchmark::State& s, const PrzypadekOkna& p) {
    p.przed();
    p.dzialanie();
    okna().zamknij();
    for (auto _ : s) {
        s.PauseTiming();
        p.przed();
        s.ResumeTiming();
        {
            Zliczane z;
            p.dzialanie();
        }
        s.PauseTiming();
        okna().zamknij();
        s.ResumeTiming();
    }
}

// The distinct reading statements of one run of the case (Zapytania.h), each prepared, stepped
// to the end into plain cells and finalized, after the same untimed steps before; the rows of the
// statement of the window's sorted dataset sorted on its key.
void Surowe(benchmark::State& s, const PrzypadekOkna& p) {
    p.przed();
    const std::vector<Zapytanie> zapytania = Zapisane(modul().ADOConReparant.handle(), p.dzialanie);
    QString sortowany, sort;
    if (db::DataSet* d = p.sortowany()) {
        sortowany = d->commandText();
        sort = d->sort();
    }
    okna().zamknij();
    int powtorzone = 0;
    const std::vector<Zapytanie> czytane = CzytajaceRaz(modul().ADOConReparant.handle(), zapytania, powtorzone);
    size_t wiersze = 0;
    for (auto _ : s) {
        s.PauseTiming();
        p.przed();
        sqlite3* db = modul().ADOConReparant.handle();
        s.ResumeTiming();
        {
            Zliczane z;
            wiersze = Przeczytaj(db, czytane, sortowany, sort);
        }
        s.PauseTiming();
        okna().zamknij();
        s.ResumeTiming();
    }
    WypiszZapytania(modul().ADOConReparant.handle(), p.nazwa, czytane);
    s.counters["wiersze"] = static_cast<double>(wiersze);
    s.counters["zapytania"] = static_cast<double>(czytane.size());
    s.counters["powtorzone"] = powtorzone;  // statements the window ran again with the same values
}

// Every row of a dataset's statement read raw in a fresh state, the statuses bound to 1 and 2.
void WszystkieWierszeSurowo(benchmark::State& s, db::DataSet& ds) {
    const QByteArray sql = ds.commandText().toUtf8();
    size_t n = 0;
    for (auto _ : s) {
        s.PauseTiming();
        Swiezo();
        sqlite3* db = modul().ADOConReparant.handle();
        s.ResumeTiming();
        Zliczane z;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
        sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":Status"), 1);
        sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":Status2"), 2);
        n = CzytajWiersze(st).size();
    }
    s.counters["wiersze"] = static_cast<double>(n);
}

// The yardstick of the order list: every register, active and liquidated.
void WszystkieKasy_SurowySQLite(benchmark::State& s) {
    WszystkieWierszeSurowo(s, *modul().ADSKasy);
}
BENCHMARK(WszystkieKasy_SurowySQLite)->Unit(benchmark::kMillisecond)->Iterations(kPrzebiegi);

// The yardstick of the order dialog: every taxpayer, with the statement of the taxpayer box's list.
void WszyscyPodatnicy_SurowySQLite(benchmark::State& s) {
    WszystkieWierszeSurowo(s, *modul().ADSFirmyAll);
}
BENCHMARK(WszyscyPodatnicy_SurowySQLite)->Unit(benchmark::kMillisecond)->Iterations(kPrzebiegi);

// The parameters a dataset holds.
QVariantMap Parametry(db::DataSet& ds) {
    QVariantMap p;
    for (const QString& n : ds.parameterNames()) p.insert(n, ds.parameter(n));
    return p;
}

// The order list open on this year, both years in its box.
TFormZlecKas& ListaZObuLatami() {
    ListaNaPierwszymZleceniu();
    TFormZlecKas& w = *okna().lista;
    const auto [a, b] = DwaLata();
    for (const int rok : {a, b})
        if (w.rok()->findText(QString::number(rok)) < 0) w.rok()->addItem(QString::number(rok));
    return w;
}

// Another year chosen in the box, the list repainted.
void WybierzRok(TFormZlecKas& w, int rok) {
    w.rok()->setCurrentText(QString::number(rok));
    w.ComboBoxRokChange(true);
    pomaluj(w);
}

// Timed: another year chosen, the list repainted; alternating between the two years with the
// most orders.
void ZmianaRoku_Okno(benchmark::State& s) {
    TFormZlecKas& w = ListaZObuLatami();
    const auto [a, b] = DwaLata();
    bool pierwszy = true;
    for (auto _ : s) {
        Zliczane z;
        WybierzRok(w, pierwszy ? b : a);
        pierwszy = !pierwszy;
    }
    s.counters["zlecenia"] = w.dataSet().recordCount();
    okna().zamknij();
}
BENCHMARK(ZmianaRoku_Okno)->Unit(benchmark::kMillisecond);

// The same year's orders read with the window's statement, parameters and sort.
void ZmianaRoku_SurowySQLite(benchmark::State& s) {
    ListaNaPierwszymZleceniu();
    const auto [a, b] = DwaLata();
    db::DataSet& z = okna().lista->dataSet();
    QVariantMap p = Parametry(z);
    const QString sort = z.sort();
    const QByteArray sql = z.commandText().toUtf8();
    okna().zamknij();
    const auto [pole, malejaco] = KluczSortu(sort);
    sqlite3* db = modul().ADOConReparant.handle();
    bool pierwszy = true;
    size_t n = 0;
    // Prepared once, as the connection keeps the dataset's statement prepared.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
    for (auto _ : s) {
        Zliczane zl;
        sqlite3_reset(st);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            sqlite3_bind_int64(st, sqlite3_bind_parameter_index(st, (":" + it.key()).toUtf8().constData()),
                               it.key() == QLatin1String("Rok") ? (pierwszy ? b : a) : it.value().toLongLong());
        const int kolumna = KolumnaONazwie(st, pole.toUtf8().constData());
        SuroweWiersze w;
        DopiszWiersze(st, w);
        if (kolumna >= 0) benchmark::DoNotOptimize(SortujSurowe(w, kolumna, malejaco).data());
        n = w.size();
        pierwszy = !pierwszy;
    }
    sqlite3_finalize(st);
    s.counters["zlecenia"] = static_cast<double>(n);
}
BENCHMARK(ZmianaRoku_SurowySQLite)->Unit(benchmark::kMillisecond);

void Zarejestruj() {
    static ZegarFirmy zegar;
    UstawUiServices(&zegar);
    RejestrujPierwsze(QStringLiteral("ZmianaRoku"),
                      {[] { ListaZObuLatami(); }, [] { WybierzRok(*okna().lista, DwaLata().second); },
                       [] { okna().zamknij(); }});
    for (const auto& f : kPrzypadki) {
        const PrzypadekOkna p = f();
        RejestrujPierwsze(p.nazwa, {p.przed, p.dzialanie, [] { okna().zamknij(); }});
        // A few runs each: every run starts from a fresh state, which takes longer than most runs.
        benchmark::RegisterBenchmark((p.nazwa + QStringLiteral("_Okno")).toStdString().c_str(),
                                     [p](benchmark::State& s) { Okno(s, p); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kPrzebiegi);
        benchmark::RegisterBenchmark((p.nazwa + QStringLiteral("_SurowySQLite")).toStdString().c_str(),
                                     [p](benchmark::State& s) { Surowe(s, p); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kPrzebiegi);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return UruchomBenchmarkiOkien(argc, argv, Zarejestruj);
}
