// The postal codes window on 40,000 codes (added with their communes and districts to the
// generated company): opening it sorted, the filter "00-9", a type-ahead locate and the
// postal-code look-up of the list kit; beside the raw SQLite C API reading the same rows, and plain
// loops over the rows held in memory for the filter and the typing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <random>

#include "DuzaFirma.h"
#include "registries/Slowniki.h"
#include "shell/list/PostalCodes.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

constexpr int kKody = 40000;
constexpr int kGminy = 2500;
constexpr int kPowiaty = 380;

QString kod(std::mt19937& los) {
    return QStringLiteral("%1-%2")
        .arg(los() % 100, 2, 10, QLatin1Char('0'))
        .arg(los() % 1000, 3, 10, QLatin1Char('0'));
}

// Districts, communes and codes in one transaction through the C API, once.
void DodajKody() {
    static bool dodane = false;
    if (dodane) return;
    dodane = true;
    sqlite3* db = modul().ADOConReparant.handle();
    std::mt19937 los(20260316);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const auto wstaw = [db](const char* sql, int n,
                            const std::function<void(sqlite3_stmt*, int)>& wiaz) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        for (int i = 1; i <= n; ++i) {
            wiaz(st, i);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    };
    wstaw("INSERT INTO Powiaty (Powiat, WojewodztwoID) VALUES (?1, ?2)", kPowiaty,
          [](sqlite3_stmt* st, int i) {
              const QByteArray n = QStringLiteral("POWIAT %1").arg(i).toUtf8();
              sqlite3_bind_text(st, 1, n.constData(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
              sqlite3_bind_int(st, 2, 1 + i % 16);
          });
    wstaw("INSERT INTO Gminy (Gmina, PowiatID) VALUES (?1, ?2)", kGminy,
          [](sqlite3_stmt* st, int i) {
              const QByteArray n = QStringLiteral("GMINA %1").arg(i).toUtf8();
              sqlite3_bind_text(st, 1, n.constData(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
              sqlite3_bind_int(st, 2, 1 + i % kPowiaty);
          });
    wstaw("INSERT INTO Kody (KodPocztowy, Miasto, GminaID) VALUES (?1, ?2, ?3)", kKody,
          [&los](sqlite3_stmt* st, int i) {
              const QByteArray k = kod(los).toUtf8();
              const QByteArray m = QStringLiteral("MIASTO %1").arg(los() % 5000).toUtf8();
              sqlite3_bind_text(st, 1, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
              sqlite3_bind_text(st, 2, m.constData(), static_cast<int>(m.size()), SQLITE_TRANSIENT);
              sqlite3_bind_int(st, 3, 1 + i % kGminy);
          });
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    for (db::DataSet* z : {modul().ADSPow, modul().ADSGminy, modul().ADSKody})
        if (z->active()) z->requery();
}

// The rows of a prepared statement stepped to the end, every cell read as text; their number.
int Krokuj(sqlite3_stmt* st) {
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            benchmark::DoNotOptimize(sqlite3_column_text(st, i));
        ++n;
    }
    return n;
}

// Rows of a query read to the end with the C API; their number.
int Surowe(const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(modul().ADOConReparant.handle(), sql, -1, &st, nullptr);
    const int n = Krokuj(st);
    sqlite3_finalize(st);
    return n;
}

void Otwarcie_Okno(benchmark::State& s) {
    DodajKody();
    for (auto _ : s) {
        modul().ADSKody->close();
        TFormSlownik w(SlownikKodow());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        benchmark::DoNotOptimize(w.dataSet().recordCount());
    }
    s.counters["kody"] = modul().ADSKody->recordCount();
}
BENCHMARK(Otwarcie_Okno)->Unit(benchmark::kMillisecond);

void Otwarcie_SurowySQLite(benchmark::State& s) {
    DodajKody();
    for (auto _ : s) benchmark::DoNotOptimize(Surowe("SELECT * FROM Kody ORDER BY KodPocztowy"));
}
BENCHMARK(Otwarcie_SurowySQLite)->Unit(benchmark::kMillisecond);

void Filtr_Okno(benchmark::State& s) {
    DodajKody();
    TFormSlownik w(SlownikKodow());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    for (auto _ : s) {
        w.searchBox()->setText(QStringLiteral("00-9"));
        w.runFilter();
        s.PauseTiming();
        s.counters["wiersze"] = w.dataSet().recordCount();
        w.cancelFilter();
        s.ResumeTiming();
    }
}
BENCHMARK(Filtr_Okno)->Unit(benchmark::kMillisecond);

// The codes and towns as the window holds them (read before the timing); timed, a loop counting
// the rows where either contains the text, letter case ignored.
void Filtr_SurowySQLite(benchmark::State& s) {
    DodajKody();
    modul().OtworzBazy({modul().ADSKody});
    const auto wiersze = KolumnyTekstu(*modul().ADSKody, {QStringLiteral("KodPocztowy"), QStringLiteral("Miasto")});
    for (auto _ : s) benchmark::DoNotOptimize(IleZawiera(wiersze, QStringLiteral("00-9")));
}
BENCHMARK(Filtr_SurowySQLite)->Unit(benchmark::kMillisecond);

void Wpisywanie_Okno(benchmark::State& s) {
    DodajKody();
    TFormSlownik w(SlownikKodow());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    const auto klawisz = [&w](int k, const QString& t) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, t);
        QApplication::sendEvent(w.grid(), &e);
    };
    for (auto _ : s) {
        for (const QChar c : QStringLiteral("99-9")) klawisz(c.unicode(), QString(c));
        s.PauseTiming();
        for (int i = 0; i < 4; ++i) klawisz(Qt::Key_Backspace, {});
        w.dataSet().first();
        s.ResumeTiming();
    }
}
BENCHMARK(Wpisywanie_Okno)->Unit(benchmark::kMillisecond);

// The codes in the window's order as the window holds them (read and sorted before the timing);
// timed, for each text typed, a loop to the first code that starts with it, letter case ignored.
void Wpisywanie_SurowySQLite(benchmark::State& s) {
    DodajKody();
    int kolumna = -1;
    const SuroweWiersze w = SuroweZbioru(*modul().ADSKody, "KodPocztowy", kolumna);
    const std::vector<QString> teksty = TekstyKolumny(w, kolumna);
    std::vector<QString> kody;
    for (quint32 i : SortujPL(teksty, false)) kody.push_back(teksty[i]);
    for (auto _ : s)
        for (const QString& t : {QStringLiteral("9"), QStringLiteral("99"), QStringLiteral("99-"),
                                 QStringLiteral("99-9")})
            benchmark::DoNotOptimize(std::find_if(kody.begin(), kody.end(), [&t](const QString& k) {
                return k.startsWith(t, Qt::CaseInsensitive);
            }));
}
BENCHMARK(Wpisywanie_SurowySQLite)->Unit(benchmark::kMillisecond);

void KodPocztowy_Zestaw(benchmark::State& s) {
    DodajKody();
    std::mt19937 los(7);
    for (auto _ : s)
        benchmark::DoNotOptimize(findPostalCode(modul().ADOConReparant, kod(los)));
}
BENCHMARK(KodPocztowy_Zestaw)->Unit(benchmark::kMicrosecond);

// The same look-up prepared once, as the connection keeps it prepared.
void KodPocztowy_SurowySQLite(benchmark::State& s) {
    DodajKody();
    std::mt19937 los(7);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(modul().ADOConReparant.handle(),
                       "SELECT Kody.Id, Kody.KodPocztowy, Kody.Miasto, Kody.GminaID, Gminy.PowiatID, "
                       "Powiaty.WojewodztwoID FROM Kody LEFT JOIN Gminy ON Gminy.ID = Kody.GminaID "
                       "LEFT JOIN Powiaty ON Powiaty.ID = Gminy.PowiatID WHERE KodPocztowy IN (?1, ?2) "
                       "ORDER BY KodPocztowy = ?1 DESC, Kody.Id LIMIT 1",
                       -1, &st, nullptr);
    for (auto _ : s) {
        const QByteArray k = kod(los).toUtf8();
        const QByteArray cyfry = QByteArray(k).remove(2, 1);
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, k.constData(), static_cast<int>(k.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, cyfry.constData(), static_cast<int>(cyfry.size()), SQLITE_STATIC);
        benchmark::DoNotOptimize(Krokuj(st));
    }
    sqlite3_finalize(st);
}
BENCHMARK(KodPocztowy_SurowySQLite)->Unit(benchmark::kMicrosecond);

}  // namespace
