#pragma once

// Rows read with the raw SQLite C API the plainest way, the reference every benchmark compares
// with: a fixed cell per column, row after row, texts as UTF-8 bytes in one buffer.
#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SortowaniePL.h"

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
    // A text cell as the QString the program reads it into (any other cell: empty).
    QString tekstQt(size_t wiersz, int kolumna) const {
        const Komorka& k = at(wiersz, kolumna);
        if (k.typ != SQLITE_TEXT) return {};
        const std::string_view t = tekstZ(k);
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    // A cell as a number (a text or nothing: nullopt).
    std::optional<double> liczba(const Komorka& k) const {
        if (k.typ == SQLITE_INTEGER) return double(k.calkowita);
        if (k.typ == SQLITE_FLOAT) return k.rzeczywista;
        return std::nullopt;
    }
};

// The statement's column of that name, in any case (none: -1).
inline int KolumnaONazwie(sqlite3_stmt* st, const char* nazwa) {
    for (int i = 0; nazwa && i < sqlite3_column_count(st); ++i)
        if (sqlite3_stricmp(sqlite3_column_name(st, i), nazwa) == 0) return i;
    return -1;
}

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
        for (size_t i = 0; i < w.size(); ++i) teksty[i] = w.tekstQt(i, kolumna);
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

}  // namespace rpr::bench
