#pragma once

// The reading statements a window runs, recorded once and read again with the raw C API: the
// reference of a window's opening is the same statements with the same values, each prepared,
// stepped to the end into plain cells and finalized.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

#include "SuroweWiersze.h"

namespace rpr::bench {

// A statement as it ran: its text with the values in it, and without them.
struct Zapytanie {
    QByteArray pelne;
    QByteArray tekst;
};

// The statements run on the connection while `f` runs.
inline std::vector<Zapytanie> Zapisane(sqlite3* db, const std::function<void()>& f) {
    std::vector<Zapytanie> w;
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* lista, void* st, void* tekst) {
            // A trigger's statements run inside the one that fired it.
            if (qstrncmp(static_cast<const char*>(tekst), "--", 2) == 0) return 0;
            auto* s = static_cast<sqlite3_stmt*>(st);
            char* pelny = sqlite3_expanded_sql(s);
            static_cast<std::vector<Zapytanie>*>(lista)->push_back({QByteArray(pelny), QByteArray(sqlite3_sql(s))});
            sqlite3_free(pelny);
            return 0;
        },
        &w);
    f();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return w;
}

// The distinct reading statements among them: the same statement with the same values reads the
// same rows, and a write would change what the next run reads. `powtorzone` counts the statements
// run again with the same values.
inline std::vector<Zapytanie> CzytajaceRaz(sqlite3* db, const std::vector<Zapytanie>& zapytania,
                                           int& powtorzone) {
    std::vector<Zapytanie> czytane;
    QSet<QByteArray> byly;
    powtorzone = 0;
    for (const Zapytanie& z : zapytania) {
        if (byly.contains(z.pelne)) {
            // A pragma is the connection asking about the file, not a statement reading data.
            if (!z.pelne.startsWith("PRAGMA")) ++powtorzone;
            continue;
        }
        byly.insert(z.pelne);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, z.pelne.constData(), int(z.pelne.size()), &st, nullptr) == SQLITE_OK && st &&
            sqlite3_stmt_readonly(st))
            czytane.push_back(z);
        sqlite3_finalize(st);
    }
    return czytane;
}

// The lead key of a sort text ("NrSeryjny", "[Data] DESC"): the field and whether descending.
inline std::pair<QString, bool> KluczSortu(const QString& sort) {
    QString k = sort.section(QLatin1Char(','), 0, 0).trimmed();
    const bool malejaco = k.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
    k = k.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return {k, malejaco};
}

// Each statement prepared, stepped into plain cells and finalized; the rows of the statement
// whose text is `sortowany` (a list's own) sorted on the lead key of `sort` as a list sorts them.
// The row count.
inline size_t Przeczytaj(sqlite3* db, const std::vector<Zapytanie>& czytane, const QString& sortowany = {},
                         const QString& sort = {}) {
    const auto [pole, malejaco] = KluczSortu(sort);
    size_t wiersze = 0;
    for (const Zapytanie& z : czytane) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, z.pelne.constData(), int(z.pelne.size()), &st, nullptr);
        const int kolumna = !pole.isEmpty() && QString::fromUtf8(z.tekst) == sortowany
                                ? KolumnaONazwie(st, pole.toUtf8().constData())
                                : -1;
        const SuroweWiersze w = CzytajWiersze(st);
        if (kolumna >= 0) benchmark::DoNotOptimize(SortujSurowe(w, kolumna, malejaco).data());
        wiersze += w.size();
    }
    return wiersze;
}

// RPR_BENCH_ZAPYTANIA=1: the statements with the rows each gave, once a name.
inline void WypiszZapytania(sqlite3* db, const QString& nazwa, const std::vector<Zapytanie>& czytane) {
    static QSet<QString> wypisane;  // the library runs a benchmark more than once
    if (!qEnvironmentVariableIsSet("RPR_BENCH_ZAPYTANIA") || wypisane.contains(nazwa)) return;
    wypisane.insert(nazwa);
    for (const Zapytanie& z : czytane) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, z.pelne.constData(), int(z.pelne.size()), &st, nullptr);
        fprintf(stderr, "%s %8zu  %.300s\n", qPrintable(nazwa), CzytajWiersze(st).size(), z.pelne.constData());
    }
}

}  // namespace rpr::bench
