#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "Generator.h"
#include "SortowaniePL.h"
#include "core/Sciezki.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/TekstPL.h"
#include "core/moduly/TModul_bazy.h"
#include "core/upgrade/Aktualizacja.h"
#include "core/upgrade/BazaPusta.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define RPR_PRZELACZ_ZLICZANIE() CALLGRIND_TOGGLE_COLLECT
#else
#define RPR_PRZELACZ_ZLICZANIE() ((void)0)
#endif

namespace rpr::bench {

// Under callgrind started with --collect-atstart=no only what runs while one of these lives is
// counted: the timed work of a benchmark, so its instructions compare without the machine's load.
struct Zliczane {
    Zliczane() { RPR_PRZELACZ_ZLICZANIE(); }
    ~Zliczane() { RPR_PRZELACZ_ZLICZANIE(); }
    Zliczane(const Zliczane&) = delete;
    Zliczane& operator=(const Zliczane&) = delete;
};

// Builds at `sciezka` the empty main database as the program builds it, filled with a large
// generated service company. RPR_BENCH_SKALA scales the company (1 = 20,000 taxpayers, 50,000
// registers).
// RPR_BENCH_KOPIE names a folder where the company of each scale is kept once generated and
// copied from on later runs (the same seed gives the same rows).
inline void ZbudujDuzaFirme(const QString& sciezka) {
    const double skala =
        qEnvironmentVariableIsSet("RPR_BENCH_SKALA") ? qEnvironmentVariable("RPR_BENCH_SKALA").toDouble() : 1.0;
    const QString kopie = qEnvironmentVariable("RPR_BENCH_KOPIE");
    const QString kopia = kopie.isEmpty() ? QString()
                                          : QStringLiteral("%1/firma_%2.mdb").arg(kopie).arg(skala);
    if (!kopia.isEmpty() && QFile::exists(kopia) && QFile::copy(kopia, sciezka)) {
        QFile::setPermissions(sciezka, QFile::ReadOwner | QFile::WriteOwner);
        return;
    }
    ZbudujPustaBaze(QCoreApplication::applicationDirPath(), sciezka);
    {
        db::Connection c;
        c.open(sciezka);
        gen::Generuj(c.handle(), kWymaganaWersjaBazy, 20260316, gen::Rozmiary::wSkali(skala));
    }
    if (!kopia.isEmpty()) {
        QDir().mkpath(kopie);
        QFile::copy(sciezka, kopia);
    }
}

// The main database of a large generated company and an empty numbering database, as the paths
// of the program.
struct Baza : ZrodloSciezek {
    QTemporaryDir dir;
    QString sciezka;
    QString numery;
    Baza()
        : sciezka(dir.filePath(QStringLiteral("reparant.mdb"))),
          numery(dir.filePath(QStringLiteral("numery.mdb"))) {
        ZbudujDuzaFirme(sciezka);
        ZbudujBazeNumerow(QCoreApplication::applicationDirPath(), numery);
    }
    QString PlikBazDanych() const override { return sciezka; }
    QString PlikNumeracji() const override { return numery; }
    bool PokazModalnie() override { return false; }
};

inline Baza& baza() {
    static Baza b;
    return b;
}

inline std::unique_ptr<TModul_bazy>& modulBazy() {
    static std::unique_ptr<TModul_bazy> m;
    return m;
}

// The main data module over the large company; the register dataset lists statuses 1 and 2.
inline TModul_bazy& modul() {
    std::unique_ptr<TModul_bazy>& m = modulBazy();
    if (!m) {
        UstawSciezki(&baza());
        m = std::make_unique<TModul_bazy>();
        m->ADSKasy->setParameter(QStringLiteral("Status"), 1);
        m->ADSKasy->setParameter(QStringLiteral("Status2"), 2);
    }
    return *m;
}

// Frees the module before the application goes (at exit Qt's SQL driver is gone already).
inline void zwolnijModul() { modulBazy().reset(); }

// Rows read with the raw C API the plainest way: a fixed cell per column (its type and its
// number, or its text's place in one buffer of UTF-8 bytes), row after row.
struct SuroweWiersze {
    struct Komorka {
        int typ = SQLITE_NULL;
        union {
            sqlite3_int64 calkowita;
            double rzeczywista;
            struct {
                quint32 od, dlugosc;
            } tekst;
        };
    };
    int kolumny = 0;
    std::vector<Komorka> komorki;
    std::string teksty;

    size_t size() const { return kolumny ? komorki.size() / size_t(kolumny) : 0; }
    const Komorka& at(size_t wiersz, int kolumna) const { return komorki[wiersz * kolumny + kolumna]; }
    std::string_view tekstZ(const Komorka& k) const { return {teksty.data() + k.tekst.od, k.tekst.dlugosc}; }
    // A cell as a number (a text or nothing: nullopt).
    std::optional<double> liczba(const Komorka& k) const {
        if (k.typ == SQLITE_INTEGER) return double(k.calkowita);
        if (k.typ == SQLITE_FLOAT) return k.rzeczywista;
        return std::nullopt;
    }
};

// Reads every row of a prepared statement into plain cells (added to `w`).
inline void DopiszWiersze(sqlite3_stmt* st, SuroweWiersze& w) {
    w.kolumny = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < w.kolumny; ++i) {
            SuroweWiersze::Komorka k;
            k.typ = sqlite3_column_type(st, i);
            switch (k.typ) {
                case SQLITE_INTEGER:
                    k.calkowita = sqlite3_column_int64(st, i);
                    break;
                case SQLITE_FLOAT:
                    k.rzeczywista = sqlite3_column_double(st, i);
                    break;
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    const auto* t = static_cast<const char*>(sqlite3_column_blob(st, i));
                    const int n = sqlite3_column_bytes(st, i);
                    k.tekst = {static_cast<quint32>(w.teksty.size()), static_cast<quint32>(n)};
                    w.teksty.append(t ? t : "", size_t(n));
                    break;
                }
                default:
                    k.calkowita = 0;
                    break;
            }
            w.komorki.push_back(k);
        }
    }
}

// Reads every row of a prepared statement into plain cells and finalizes it.
inline SuroweWiersze CzytajWiersze(sqlite3_stmt* st) {
    SuroweWiersze w;
    DopiszWiersze(st, w);
    sqlite3_finalize(st);
    return w;
}

// Sorts the rows on one column as a list sorts: texts in Polish order by keys built in the sort,
// numbers by value, nothing first, ties in the rows' order; the rows' new order.
inline std::vector<quint32> SortujSurowe(const SuroweWiersze& w, int kolumna, bool malejaco) {
    bool tekstowa = false;
    for (size_t i = 0; i < w.size() && !tekstowa; ++i) tekstowa = w.at(i, kolumna).typ == SQLITE_TEXT;
    if (tekstowa) {
        std::vector<QString> teksty(w.size());
        for (size_t i = 0; i < w.size(); ++i)
            if (const auto& k = w.at(i, kolumna); k.typ == SQLITE_TEXT) {
                const std::string_view t = w.tekstZ(k);
                teksty[i] = QString::fromUtf8(t.data(), qsizetype(t.size()));
            }
        return SortujPL(teksty, malejaco);
    }
    std::vector<std::pair<double, quint32>> liczby(w.size());
    for (size_t i = 0; i < w.size(); ++i)
        liczby[i] = {w.liczba(w.at(i, kolumna)).value_or(-1e300), static_cast<quint32>(i)};
    std::stable_sort(liczby.begin(), liczby.end(), [malejaco](const auto& x, const auto& y) {
        return malejaco ? x.first > y.first : x.first < y.first;
    });
    std::vector<quint32> kolejnosc(w.size());
    for (size_t i = 0; i < w.size(); ++i) kolejnosc[i] = liczby[i].second;
    return kolejnosc;
}

// The same; the row count.
inline size_t PobierzWiersze(sqlite3_stmt* st) { return CzytajWiersze(st).size(); }

// Reads every row of a register SQL with the raw C API into plain values.
inline size_t SurowePobranie(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":Status"), 1);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":Status2"), 2);
    return PobierzWiersze(st);
}

// A list's way of filtering: the filter set on the dataset and applied, each iteration.
inline void FiltrujZbior(benchmark::State& s, db::DataSet& ds, const QString& filtr) {
    for (auto _ : s) {
        ds.setFiltered(false);
        ds.setFilter(filtr);
        ds.setFiltered(true);
        benchmark::DoNotOptimize(ds.recordCount());
    }
    s.counters["widoczne"] = ds.recordCount();
    ds.setFiltered(false);
}

// The plain way of a list filter: the searched columns of every row as the rows hold them (read
// before the timing, as a fetch leaves them in memory) ...
inline std::vector<std::vector<QString>> KolumnyTekstu(db::DataSet& ds, const QStringList& pola) {
    std::vector<std::vector<QString>> wiersze(ds.recordCount(), std::vector<QString>(pola.size()));
    for (qsizetype k = 0; k < pola.size(); ++k) {
        const int f = ds.fieldByName(pola[k]).index();
        for (int i = 0; i < ds.recordCount(); ++i) wiersze[i][k] = ds.rowValue(i, f).toString();
    }
    return wiersze;
}
// ... then, timed, the text and every cell put in Polish capitals and a loop counting the rows
// where any cell contains the text: the preparation a filter does on each run.
inline size_t IleZawiera(const std::vector<std::vector<QString>>& wiersze, const QString& tekst) {
    const QString szukany = db::WielkiePL(tekst);
    size_t n = 0;
    for (const auto& w : wiersze)
        n += std::any_of(w.begin(), w.end(),
                         [&](const QString& t) { return db::WielkiePL(t).contains(szukany); });
    return n;
}

}  // namespace rpr::bench
