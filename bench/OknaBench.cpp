// The program's own windows opened offscreen on the generated company (built, shown and painted
// once), each beside the raw SQLite C API doing the same reading into plain cells:
// - the device list (20,000 devices at scale 1): the devices of the stored status boxes, sorted
//   on the list's sort key;
// - the order list: the registers of every status and the open orders of the current year,
//   sorted on the list's sort key;
// - the order list's year switch (timed: the choice and the repaint): that year's open orders;
// - the order dialog editing the list's first order and for a new order (timed: building, the
//   start of the edit, the first paint), and its closing with Cancel;
// - the printouts of the order list and of the register list ("Wydruki", Ctrl+P).
// The dialog's and the printouts' references run the reading statements the window runs in one
// opening (recorded with their values, prepared once as the connection keeps them prepared), each
// distinct one once: what the window takes beyond them is the building and painting of its
// controls and the reads it repeats (counted as "powtorzone").
//
// A window case is one function returning a PrzypadekOkna and one line in kPrzypadki: its name,
// what it does untimed before each opening (closing the datasets the window reads, so that each
// opening reads them), how it opens and shows the window, and the rows its reference reads.
// RPR_BENCH_SKALA scales the company (1 = 20,000 taxpayers, 50,000 registers).
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QPixmap>
#include <QSet>
#include <functional>
#include <memory>

#include "DuzaFirma.h"
#include "OknaMain.h"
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
    const int kolumna = pole.isEmpty() ? -1 : KolumnaONazwie(st, pole.toUtf8().constData());
    const SuroweWiersze wiersze = CzytajWiersze(st);
    if (kolumna >= 0) benchmark::DoNotOptimize(SortujSurowe(wiersze, kolumna, malejaco).data());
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
    // The statements the reference reads (worked out once, untimed); none: the statements the
    // window runs on the main connection in one opening, recorded with their values.
    std::function<std::vector<Odczyt>()> odczyty;
};

// The statements run on the main connection while `f` runs, with their values in the text.
std::vector<QByteArray> Zapisane(const std::function<void()>& f) {
    std::vector<QByteArray> w;
    sqlite3* db = modul().ADOConReparant.handle();
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* lista, void* st, void* tekst) {
            // A trigger's statements run inside the one that fired it.
            if (qstrncmp(static_cast<const char*>(tekst), "--", 2) == 0) return 0;
            char* pelny = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(st));
            static_cast<std::vector<QByteArray>*>(lista)->emplace_back(pelny);
            sqlite3_free(pelny);
            return 0;
        },
        &w);
    f();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return w;
}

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
    if (DMUtils != &u) {
        u.PodlaczBaze(baza().numery);
        DMUtils = &u;
    }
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

// The order list's first order, as the order windows open from the list.
void NaPierwszymZleceniu() {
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
}

// The order dialog opened from the order list on its first order (cmdType 1) or for a new order
// (0): built, the edit started, painted.
PrzypadekOkna DialogZlecenia(const char* nazwa, int cmdType) {
    return {QString::fromLatin1(nazwa),
            NaPierwszymZleceniu,
            [cmdType] {
                auto w = std::make_unique<TFormZlecenie>();
                w->Rozpocznij(cmdType);
                w->show();
                return std::unique_ptr<QWidget>(std::move(w));
            },
            [](QWidget& w) {
                auto& d = static_cast<TFormZlecenie&>(w);
                d.hide();
                d.Zakoncz(mrCancel);
            },
            {}};
}
PrzypadekOkna EdycjaZlecenia() {
    return DialogZlecenia("DialogZlecenia", 1);
}
PrzypadekOkna NoweZlecenie() {
    return DialogZlecenia("NoweZlecenie", 0);
}

// "Wydruki" of the order list (Ctrl+P) on its current order.
PrzypadekOkna WydrukiZlecenia() {
    return {QStringLiteral("WydrukiZlecenia"),
            NaPierwszymZleceniu,
            [] {
                auto w = std::make_unique<TFormWydrZlecKas>();
                w->WybierzFormularz(0);
                w->show();
                return std::unique_ptr<QWidget>(std::move(w));
            },
            ZamknijListe,
            {}};
}

// "Wydruki" of the register list (Ctrl+P) on its current register.
PrzypadekOkna WydrukiKasy() {
    return {QStringLiteral("WydrukiKasy"),
            [] {
                TModul_bazy& m = modul();
                m.OtworzBazy({m.ADSKasy});
                m.ADSKasy->first();
            },
            [] {
                const qint64 id = modul().ADSKasy->fieldByName(QStringLiteral("Id")).asLargeInt();
                auto w = std::make_unique<TFormWydruki>(id);
                w->show();
                return std::unique_ptr<QWidget>(std::move(w));
            },
            ZamknijListe,
            {}};
}

// Each window case, in the order they run.
const std::function<PrzypadekOkna()> kPrzypadki[] = {ListaUrzadzen,   ListaZlecen, EdycjaZlecenia,
                                                      NoweZlecenie,    WydrukiZlecenia, WydrukiKasy};

// The distinct reading statements of `zapytania`, each prepared once as the connection keeps
// them prepared, then stepped to the end into plain cells.
void PowtorzZapytania(benchmark::State& s, const std::vector<QByteArray>& zapytania) {
    sqlite3* db = modul().ADOConReparant.handle();
    std::vector<sqlite3_stmt*> przygotowane;
    QSet<QByteArray> czytane;
    int powtorzone = 0;
    for (const QByteArray& z : zapytania) {
        // The same statement with the same values reads the same rows: read once.
        if (czytane.contains(z)) {
            ++powtorzone;
            continue;
        }
        czytane.insert(z);
        sqlite3_stmt* st = nullptr;
        // Only what reads: a write would change what the next run reads.
        if (sqlite3_prepare_v2(db, z.constData(), int(z.size()), &st, nullptr) == SQLITE_OK && st &&
            sqlite3_stmt_readonly(st))
            przygotowane.push_back(st);
        else
            sqlite3_finalize(st);
    }
    size_t wiersze = 0;
    for (auto _ : s) {
        wiersze = 0;
        Zliczane z;
        for (sqlite3_stmt* st : przygotowane) {
            SuroweWiersze w;
            sqlite3_reset(st);
            DopiszWiersze(st, w);
            wiersze += w.size();
        }
    }
    // RPR_BENCH_ZAPYTANIA=1 lists the statements with the rows each gave.
    if (qEnvironmentVariableIsSet("RPR_BENCH_ZAPYTANIA"))
        for (sqlite3_stmt* st : przygotowane) {
            SuroweWiersze w;
            sqlite3_reset(st);
            DopiszWiersze(st, w);
            fprintf(stderr, "%8zu  %.300s\n", w.size(), sqlite3_sql(st));
        }
    for (sqlite3_stmt* st : przygotowane) sqlite3_finalize(st);
    s.counters["wiersze"] = static_cast<double>(wiersze);
    s.counters["zapytania"] = static_cast<double>(przygotowane.size());
    s.counters["powtorzone"] = powtorzone;  // statements the window ran again with the same values
}

// The statements one opening runs, read as PowtorzZapytania reads them.
void Powtorzone(benchmark::State& s, const PrzypadekOkna& p) {
    // The second opening: what the first one opens for good is open then, as in each timed one.
    p.przed();
    {
        std::unique_ptr<QWidget> w = p.otworz();
        p.zamknij(*w);
    }
    p.przed();
    std::vector<QByteArray> zapytania;
    {
        std::unique_ptr<QWidget> w;
        zapytania = Zapisane([&] {
            w = p.otworz();
            pomaluj(*w);
        });
        p.zamknij(*w);
    }
    PowtorzZapytania(s, zapytania);
}

void Okno(benchmark::State& s, const PrzypadekOkna& p) {
    // Once untimed: what a process does once (fonts, styles) is done before a user's first click.
    {
        p.przed();
        std::unique_ptr<QWidget> w = p.otworz();
        pomaluj(*w);
        p.zamknij(*w);
    }
    for (auto _ : s) {
        s.PauseTiming();
        p.przed();
        s.ResumeTiming();
        std::unique_ptr<QWidget> w;
        {
            Zliczane z;
            w = p.otworz();
            pomaluj(*w);
        }
        s.PauseTiming();
        p.zamknij(*w);
        w.reset();
        s.ResumeTiming();
    }
}

void Surowe(benchmark::State& s, const PrzypadekOkna& p) {
    if (!p.odczyty) return Powtorzone(s, p);
    const std::vector<Odczyt> odczyty = p.odczyty();
    size_t wiersze = 0;
    for (auto _ : s) {
        Zliczane z;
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
        Zliczane z;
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
        Zliczane z;
        p.insert(QStringLiteral("Rok"), pierwszy ? a : b);
        n = Surowo(sql, p, sort);
        pierwszy = !pierwszy;
    }
    s.counters["zlecenia"] = static_cast<double>(n);
}
BENCHMARK(ZmianaRoku_SurowySQLite)->Unit(benchmark::kMillisecond);

// The order dialog's closing with Cancel (timed: Zakoncz, the dialog hidden), beside the statements
// the closing runs.
void ZamkniecieDialogu_Okno(benchmark::State& s) {
    const PrzypadekOkna p = EdycjaZlecenia();
    for (auto _ : s) {
        s.PauseTiming();
        p.przed();
        std::unique_ptr<QWidget> w = p.otworz();
        pomaluj(*w);
        s.ResumeTiming();
        {
            Zliczane z;
            p.zamknij(*w);
        }
        s.PauseTiming();
        w.reset();
        s.ResumeTiming();
    }
}
BENCHMARK(ZamkniecieDialogu_Okno)->Unit(benchmark::kMillisecond);

void ZamkniecieDialogu_SurowySQLite(benchmark::State& s) {
    const PrzypadekOkna p = EdycjaZlecenia();
    p.przed();
    {
        std::unique_ptr<QWidget> w = p.otworz();
        p.zamknij(*w);
    }
    p.przed();
    std::unique_ptr<QWidget> w = p.otworz();
    const std::vector<QByteArray> zapytania = Zapisane([&] { p.zamknij(*w); });
    w.reset();
    PowtorzZapytania(s, zapytania);
}
BENCHMARK(ZamkniecieDialogu_SurowySQLite)->Unit(benchmark::kMillisecond);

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
