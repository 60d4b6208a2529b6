// The program's own windows opened offscreen on the generated company (built, shown and painted
// once), each beside the raw SQLite C API reading into memory the rows the window reads, with the
// window's parameters, and sorting them on the window's sort key:
// - the device list (20,000 devices at scale 1): the devices of the stored status boxes;
// - the order list: the registers of every status and the open orders of the current year;
// - the order list's year switch (timed: the choice and the repaint): that year's open orders;
// - the order dialog editing an order (timed: building, the start of the edit, the first paint):
//   the registers of every status, which the dialog reads again.
//
// A window case is one function returning a PrzypadekOkna and one line in kPrzypadki: its name,
// what it does untimed before each opening (closing the datasets the window reads, so that each
// opening reads them), how it opens and shows the window, and the rows its reference reads.
// RPR_BENCH_SKALA scales the company (1 = 20,000 taxpayers, 50,000 registers).
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QPixmap>
#include <functional>
#include <memory>

#include "DuzaFirma.h"
#include "OknaMain.h"
#include "SortowaniePL.h"
#include "core/UiServices.h"
#include "core/moduly/TDMUtils.h"
#include "devices/TFormListaUrzadzen.h"
#include "orders/ZlecKas.h"
#include "orders/Zlecenie.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

// Paints a window as the screen would show it first.
void pomaluj(QWidget& w) {
    QPixmap p(w.size());
    w.render(&p);
}

// The lead key of a sort text ("NrSeryjny", "[Data] DESC"): the field and whether descending.
std::pair<QString, bool> KluczSortu(const QString& sort) {
    QString k = sort.section(QLatin1Char(','), 0, 0).trimmed();
    const bool malejaco = k.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
    k = k.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return {k, malejaco};
}

// Reads every row of a statement with the raw C API, its named parameters bound from `wartosci`
// (missing ones NULL), then sorts the rows as a list does on the lead key of `sort` (texts in
// Polish order); the row count.
size_t Surowo(const QString& sql, const QVariantMap& wartosci, const QString& sort = {}) {
    sqlite3* db = modul().ADOConReparant.handle();
    const QByteArray tekst = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, tekst.constData(), static_cast<int>(tekst.size()), &st, nullptr);
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        const QString nazwa = QString::fromUtf8(sqlite3_bind_parameter_name(st, i)).mid(1);
        QVariant v;
        for (auto it = wartosci.begin(); it != wartosci.end(); ++it)
            if (it.key().compare(nazwa, Qt::CaseInsensitive) == 0) v = it.value();
        if (v.isNull() || !v.isValid())
            sqlite3_bind_null(st, i);
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i, v.toDouble());
        else if (v.typeId() == QMetaType::QString)
            sqlite3_bind_text(st, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_int64(st, i, v.toLongLong());
    }
    const auto [pole, malejaco] = KluczSortu(sort);
    int kolumna = -1;
    for (int i = 0; i < sqlite3_column_count(st) && !pole.isEmpty(); ++i)
        if (pole.compare(QString::fromUtf8(sqlite3_column_name(st, i)), Qt::CaseInsensitive) == 0)
            kolumna = i;
    const std::vector<std::vector<Wartosc>> wiersze = CzytajWiersze(st);
    const auto tekstowa = [&] {
        for (const auto& w : wiersze)
            if (std::holds_alternative<std::string>(w[kolumna])) return true;
        return false;
    };
    if (kolumna >= 0 && tekstowa()) {
        std::vector<QString> teksty(wiersze.size());
        for (size_t i = 0; i < wiersze.size(); ++i)
            if (const auto* t = std::get_if<std::string>(&wiersze[i][kolumna]))
                teksty[i] = QString::fromStdString(*t);
        benchmark::DoNotOptimize(SortujPL(teksty, malejaco).data());
    } else if (kolumna >= 0) {
        std::vector<std::pair<double, quint32>> liczby(wiersze.size());
        for (size_t i = 0; i < wiersze.size(); ++i) {
            const Wartosc& w = wiersze[i][kolumna];
            liczby[i] = {std::holds_alternative<double>(w)          ? std::get<double>(w)
                         : std::holds_alternative<sqlite3_int64>(w) ? double(std::get<sqlite3_int64>(w))
                                                                     : -1e300,
                         static_cast<quint32>(i)};
        }
        std::stable_sort(liczby.begin(), liczby.end(), [malejaco](const auto& x, const auto& y) {
            return malejaco ? x.first > y.first : x.first < y.first;
        });
        benchmark::DoNotOptimize(liczby.data());
    }
    return wiersze.size();
}

// The parameters a dataset holds.
QVariantMap Parametry(db::DataSet& ds) {
    QVariantMap p;
    for (const QString& n : ds.parameterNames()) p.insert(n, ds.parameter(n));
    return p;
}

// A statement and its parameters, read by a reference.
struct Odczyt {
    QString sql;
    QVariantMap parametry;
    QString sort;  // the sort the window applies to the rows
};

struct PrzypadekOkna {
    QString nazwa;
    // Untimed, before each opening.
    std::function<void()> przed;
    // Builds and shows the window (timed with its first paint).
    std::function<std::unique_ptr<QWidget>()> otworz;
    // Untimed, after the paint: what the window does on closing, before it is freed.
    std::function<void(QWidget&)> zamknij;
    // The statements the reference reads (worked out once, untimed).
    std::function<std::vector<Odczyt>()> odczyty;
};

void ZamknijListe(QWidget& w) {
    w.close();
}

// The year of the generated orders that has the most orders, and the year before it.
std::pair<int, int> DwaLata() {
    const auto w = modul().ADOConReparant.rows(QStringLiteral(
        "SELECT Rok FROM zlec_kasy WHERE Rok IS NOT NULL GROUP BY Rok ORDER BY COUNT(*) DESC, "
        "Rok DESC LIMIT 2"));
    const int a = w.empty() ? 2026 : w[0][0].toInt();
    const int b = w.size() < 2 ? a - 1 : w[1][0].toInt();
    return {a, b};
}

TDMUtils& numeracja() {
    static TDMUtils u;
    DMUtils = &u;
    return u;
}

// --- The cases

PrzypadekOkna ListaUrzadzen() {
    return {QStringLiteral("ListaUrzadzen"),
            [] { modul().ADSUrzadzenia->close(); },
            [] {
                auto w = std::make_unique<TFormListaUrzadzen>();
                w->resize(1200, 800);
                w->show();
                return std::unique_ptr<QWidget>(std::move(w));
            },
            ZamknijListe,
            [] {
                // The statement and parameters as the list leaves them after opening.
                TFormListaUrzadzen w;
                w.show();
                Odczyt o{w.dataSet().commandText(), Parametry(w.dataSet()), w.dataSet().sort()};
                w.close();
                return std::vector<Odczyt>{o};
            }};
}

// The registers of every status, as the order windows read them.
Odczyt WszystkieKasy() {
    return {modul().ADSKasy->commandText(),
            {{QStringLiteral("Status"), 1}, {QStringLiteral("Status2"), 2}}};
}

PrzypadekOkna ListaZlecen() {
    return {QStringLiteral("ListaZlecen"),
            [] {
                modul().ADSZlecKas->close();
                modul().ADSKasy->close();
            },
            [] {
                auto w = std::make_unique<TFormZlecKas>();
                w->resize(1200, 800);
                w->show();
                return std::unique_ptr<QWidget>(std::move(w));
            },
            ZamknijListe,
            [] {
                TFormZlecKas w;
                w.show();
                Odczyt o{w.dataSet().commandText(), Parametry(w.dataSet()), w.dataSet().sort()};
                w.close();
                return std::vector<Odczyt>{WszystkieKasy(), o};
            }};
}

PrzypadekOkna DialogZlecenia() {
    return {QStringLiteral("DialogZlecenia"),
            [] {
                // The dialog opens from the order list, on its first order.
                numeracja();
                TModul_bazy& m = modul();
                m.ADSKasy->setParameter(QStringLiteral("Status"), 1);
                m.ADSKasy->setParameter(QStringLiteral("Status2"), 2);
                m.OtworzBazy({m.ADSKasy});
                db::DataSet& z = *m.ADSZlecKas;
                if (!z.active() || z.isEmpty()) {
                    const auto [rok, poprzedni] = DwaLata();
                    z.close();
                    z.setParameter(QStringLiteral("Status"), 0);
                    z.setParameter(QStringLiteral("Status2"), 1);
                    z.setParameter(QStringLiteral("Rok"), rok);
                    z.open();
                }
                z.first();
            },
            [] {
                auto w = std::make_unique<TFormZlecenie>();
                w->Rozpocznij(1);
                w->show();
                return std::unique_ptr<QWidget>(std::move(w));
            },
            [](QWidget& w) {
                auto& d = static_cast<TFormZlecenie&>(w);
                d.hide();
                d.Zakoncz(mrCancel);
            },
            [] { return std::vector<Odczyt>{WszystkieKasy()}; }};
}

// Each window case, in the order they run.
const std::function<PrzypadekOkna()> kPrzypadki[] = {ListaUrzadzen, ListaZlecen, DialogZlecenia};

void Okno(benchmark::State& s, const PrzypadekOkna& p) {
    for (auto _ : s) {
        s.PauseTiming();
        p.przed();
        s.ResumeTiming();
        std::unique_ptr<QWidget> w = p.otworz();
        pomaluj(*w);
        s.PauseTiming();
        p.zamknij(*w);
        w.reset();
        s.ResumeTiming();
    }
}

void Surowe(benchmark::State& s, const PrzypadekOkna& p) {
    const std::vector<Odczyt> odczyty = p.odczyty();
    size_t wiersze = 0;
    for (auto _ : s) {
        wiersze = 0;
        for (const Odczyt& o : odczyty) wiersze += Surowo(o.sql, o.parametry, o.sort);
    }
    s.counters["wiersze"] = static_cast<double>(wiersze);
}

// The order list open on the current year; timed: another year chosen in the box, the list
// repainted; alternating between the two years with the most orders.
void ZmianaRoku_Okno(benchmark::State& s) {
    modul();
    const auto [a, b] = DwaLata();
    TFormZlecKas w;
    w.resize(1200, 800);
    w.show();
    for (const int rok : {a, b})
        if (w.rok()->findText(QString::number(rok)) < 0) w.rok()->addItem(QString::number(rok));
    bool pierwszy = true;
    for (auto _ : s) {
        w.rok()->setCurrentText(QString::number(pierwszy ? a : b));
        w.ComboBoxRokChange(true);
        pomaluj(w);
        pierwszy = !pierwszy;
    }
    s.counters["zlecenia"] = w.dataSet().recordCount();
    w.close();
}
BENCHMARK(ZmianaRoku_Okno)->Unit(benchmark::kMillisecond);

// The same year's orders read with the window's statement, parameters and sort.
void ZmianaRoku_SurowySQLite(benchmark::State& s) {
    const auto [a, b] = DwaLata();
    QVariantMap p;
    QString sort;
    {
        TFormZlecKas w;
        w.show();
        p = Parametry(w.dataSet());
        sort = w.dataSet().sort();
        w.close();
    }
    const QString sql = modul().ADSZlecKas->commandText();
    bool pierwszy = true;
    size_t n = 0;
    for (auto _ : s) {
        p.insert(QStringLiteral("Rok"), pierwszy ? a : b);
        n = Surowo(sql, p, sort);
        pierwszy = !pierwszy;
    }
    s.counters["zlecenia"] = static_cast<double>(n);
}
BENCHMARK(ZmianaRoku_SurowySQLite)->Unit(benchmark::kMillisecond);

void Zarejestruj() {
    for (const auto& f : kPrzypadki) {
        const PrzypadekOkna p = f();
        benchmark::RegisterBenchmark((p.nazwa + QStringLiteral("_Okno")).toStdString().c_str(),
                                     [p](benchmark::State& s) { Okno(s, p); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((p.nazwa + QStringLiteral("_SurowySQLite")).toStdString().c_str(),
                                     [p](benchmark::State& s) { Surowe(s, p); })
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return UruchomBenchmarkiOkien(argc, argv, Zarejestruj);
}
