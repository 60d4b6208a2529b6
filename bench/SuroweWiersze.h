#pragma once

// Rows read with the raw SQLite C API the plainest way, the reference every benchmark compares
// with: a fixed cell per column, row after row, kept as the data engine keeps its rows.
#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <optional>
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

// Rows read with the raw C API the plainest way, stored as the data engine stores its rows: each
// row's cells (eight bytes and a type byte a column) and texts (UTF-8 bytes after their length)
// in one arena of growing blocks that are never copied, and a vector of row pointers.
class SuroweWiersze {
public:
    struct Komorka {
        int typ = SQLITE_NULL;
        union {
            sqlite3_int64 calkowita;
            double rzeczywista;
            struct {
                const char* dane;
                quint32 dlugosc;
            } tekst;
        };
    };
    int kolumny = 0;

    SuroweWiersze() : arena_(std::make_unique<std::pmr::monotonic_buffer_resource>(64 * 1024)) {}
    size_t size() const { return wiersze_.size(); }
    Komorka at(size_t wiersz, int kolumna) const {
        const quint64* d = wiersze_[wiersz];
        const auto* typy = reinterpret_cast<const quint8*>(d + kolumny);
        Komorka k;
        k.typ = typy[kolumna];
        if (k.typ == SQLITE_TEXT || k.typ == SQLITE_BLOB) {
            const auto* t = reinterpret_cast<const quint32*>(d[kolumna]);
            k.tekst = {reinterpret_cast<const char*>(t + 1), *t};
        } else {
            k.calkowita = static_cast<sqlite3_int64>(d[kolumna]);
        }
        return k;
    }
    static std::string_view tekstZ(const Komorka& k) { return {k.tekst.dane, k.tekst.dlugosc}; }
    // A text cell as the QString the program reads it into (any other cell: empty).
    QString tekstQt(size_t wiersz, int kolumna) const {
        const Komorka k = at(wiersz, kolumna);
        if (k.typ != SQLITE_TEXT) return {};
        return QString::fromUtf8(k.tekst.dane, qsizetype(k.tekst.dlugosc));
    }
    // A cell as a number (a text or nothing: nullopt).
    static std::optional<double> liczba(const Komorka& k) {
        if (k.typ == SQLITE_INTEGER) return double(k.calkowita);
        if (k.typ == SQLITE_FLOAT) return k.rzeczywista;
        return std::nullopt;
    }

    // Stores the statement's current row.
    void dopisz(sqlite3_stmt* st) {
        const auto n = static_cast<size_t>(kolumny);
        auto* d = static_cast<quint64*>(arena_->allocate(n * (sizeof(quint64) + 1), alignof(quint64)));
        auto* typy = reinterpret_cast<quint8*>(d + n);
        for (int i = 0; i < kolumny; ++i) {
            const int typ = sqlite3_column_type(st, i);
            typy[i] = static_cast<quint8>(typ);
            switch (typ) {
                case SQLITE_INTEGER:
                    d[i] = static_cast<quint64>(sqlite3_column_int64(st, i));
                    break;
                case SQLITE_FLOAT:
                    d[i] = std::bit_cast<quint64>(sqlite3_column_double(st, i));
                    break;
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    const void* t = sqlite3_column_blob(st, i);
                    const auto dl = static_cast<quint32>(sqlite3_column_bytes(st, i));
                    auto* p = static_cast<quint32*>(arena_->allocate(sizeof(quint32) + dl, alignof(quint32)));
                    *p = dl;
                    if (dl) std::memcpy(p + 1, t, dl);
                    d[i] = reinterpret_cast<quintptr>(p);
                    break;
                }
                default:
                    d[i] = 0;
                    break;
            }
        }
        wiersze_.push_back(d);
    }

private:
    std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_;
    std::vector<const quint64*> wiersze_;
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
    while (sqlite3_step(st) == SQLITE_ROW) w.dopisz(st);
}

// Reads every row of a prepared statement into plain cells and finalizes it.
inline SuroweWiersze CzytajWiersze(sqlite3_stmt* st) {
    SuroweWiersze w;
    DopiszWiersze(st, w);
    sqlite3_finalize(st);
    return w;
}

// A column's texts as the program holds them once read (any other cell: empty).
inline std::vector<QString> TekstyKolumny(const SuroweWiersze& w, int kolumna) {
    std::vector<QString> teksty(w.size());
    for (size_t i = 0; i < w.size(); ++i) teksty[i] = w.tekstQt(i, kolumna);
    return teksty;
}

// Sorts the rows on one column as a list sorts: texts in Polish order by keys built in the sort,
// numbers by value, nothing first, ties in the rows' order; the rows' new order.
inline std::vector<quint32> SortujSurowe(const SuroweWiersze& w, int kolumna, bool malejaco) {
    bool tekstowa = false;
    for (size_t i = 0; i < w.size() && !tekstowa; ++i) tekstowa = w.at(i, kolumna).typ == SQLITE_TEXT;
    if (tekstowa) return SortujPL(TekstyKolumny(w, kolumna), malejaco);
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
