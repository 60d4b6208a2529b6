/*
 * Implements scalar SQL functions and the PL collation on an SQLite connection.
 * ZarejestrujFunkcjeSql registers each row of its table, with every callback wrapped in
 * Bezpiecznie, which turns a thrown Wyjatek into the statement's error. Numeric arguments pass
 * through LiczbaZ, which also accepts numeric text, and dates travel as day serials converted by
 * the DzienSerial helpers. Text comparison and LIKE matching come from TekstPL.
 */
#include "core/db/FunkcjeSql.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <new>

#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/db/TekstPL.h"

namespace rpr::db {

namespace {

QString Tekst(sqlite3_value* v) {
    // Reading the text pointer on its own line makes the text conversion happen before
    // sqlite3_value_bytes, so the byte count is the UTF-8 length.
    const auto* dane = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(dane, sqlite3_value_bytes(v));
}

void WynikTekst(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since u is destroyed when this returns.
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void Blad(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_error(ctx, u.constData(), static_cast<int>(u.size()));
}

// Null for SQL NULL, Jest for a usable number, Zla for anything that is not one.
enum class Liczba { Null, Jest, Zla };

// A number from a value: numbers as they are, text that reads as a number (dot or comma).
Liczba LiczbaZ(sqlite3_value* v, double& wynik) {
    // Blobs and any other type count as Zla.
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return Liczba::Null;
        case SQLITE_INTEGER:
            wynik = static_cast<double>(sqlite3_value_int64(v));
            return Liczba::Jest;
        case SQLITE_FLOAT:
            wynik = sqlite3_value_double(v);
            // Infinity and NaN are refused so that later arithmetic and casts see only finite
            // values.
            return std::isfinite(wynik) ? Liczba::Jest : Liczba::Zla;
        case SQLITE_TEXT: {
            QString s = Tekst(v).trimmed();
            bool ok = false;
            wynik = s.toDouble(&ok);
            // The comma is retried as a decimal point only when there is exactly one comma and no
            // dot, so " 2,5 " gives 2.5 while "1,234.5" stays Zla.
            if (!ok && s.count(u',') == 1 && !s.contains(u'.'))
                wynik = s.replace(u',', u'.').toDouble(&ok);
            return ok && std::isfinite(wynik) ? Liczba::Jest : Liczba::Zla;
        }
        default:
            return Liczba::Zla;
    }
}

// Throws; Bezpiecznie catches it and reports the message as the SQL error.
[[noreturn]] void NieLiczba(sqlite3_value* v, const char* funkcja) {
    throw Wyjatek(QStringLiteral("Niezgodność typów danych w %1: \"%2\" nie jest liczbą.")
                      .arg(QLatin1String(funkcja), Tekst(v)));
}

// Part of a date: NULL for NULL and for "no date".
template <int (QDate::*Czesc)() const>
void CzescDaty(sqlite3_context* ctx, int, sqlite3_value** argv, const char* nazwa) {
    double serial = 0;
    switch (LiczbaZ(argv[0], serial)) {
        case Liczba::Null:
            sqlite3_result_null(ctx);
            return;
        case Liczba::Zla:
            // NieLiczba never returns, so this case does not run on into Jest.
            NieLiczba(argv[0], nazwa);
        case Liczba::Jest:
            break;
    }
    const QDate d = DataZSerialu(serial);
    // A serial that gives no valid date (the header names 0) returns NULL instead of a part.
    if (d.isValid())
        sqlite3_result_int(ctx, (d.*Czesc)());
    else
        sqlite3_result_null(ctx);
}

void Rok(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    CzescDaty<&QDate::year>(ctx, argc, argv, "YEAR");
}
void Miesiac(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    CzescDaty<&QDate::month>(ctx, argc, argv, "MONTH");
}
void Dzien(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    CzescDaty<&QDate::day>(ctx, argc, argv, "DAY");
}

// NOW and DATE are registered without SQLITE_DETERMINISTIC, because each call reads the clock
// again.
void Teraz(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_double(ctx, DoSerialu(ui().now()));
}

void Dzis(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_double(ctx, DoSerialu(ui().now().date()));
}

void DodajDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double ile = 0, serial = 0;
    const Liczba l = LiczbaZ(argv[1], ile);
    // Both numbers are checked before the NULL test, so non-numeric text errors even when the
    // other argument is NULL.
    if (l == Liczba::Zla) NieLiczba(argv[1], "DATEADD");
    const Liczba d = LiczbaZ(argv[2], serial);
    if (d == Liczba::Zla) NieLiczba(argv[2], "DATEADD");
    if (l == Liczba::Null || d == Liczba::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    // A NULL unit reaches DodajDoDaty as a null QString.
    const QString jednostka =
        sqlite3_value_type(argv[0]) == SQLITE_NULL ? QString() : Tekst(argv[0]);
    sqlite3_result_double(ctx, DodajDoDaty(jednostka, ile, serial));
}

void Calkowita(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // An integer passes through untouched, which avoids the round trip through double for large
    // values.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    double x = 0;
    switch (LiczbaZ(argv[0], x)) {
        case Liczba::Null:
            sqlite3_result_null(ctx);
            return;
        case Liczba::Zla:
            NieLiczba(argv[0], "CINT");
        case Liczba::Jest:
            break;
    }
    // nearbyint under the default rounding mode sends halves to even: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(x);  // ties to even
    // Keeps the cast within the range of sqlite3_int64 (about ±9.22e18); the negated form also
    // turns a NaN away.
    if (!(std::fabs(r) < 9.2e18)) throw Wyjatek(QStringLiteral("Przepełnienie w CINT: %1.").arg(x));
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r));
}

void Logiczna(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Any non-zero integer gives 1 and zero gives 0; numeric text such as "0,0" goes through
    // LiczbaZ and also gives 0.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_int(ctx, sqlite3_value_int64(argv[0]) != 0);
        return;
    }
    double x = 0;
    switch (LiczbaZ(argv[0], x)) {
        case Liczba::Null:
            sqlite3_result_null(ctx);
            return;
        case Liczba::Zla:
            NieLiczba(argv[0], "CBOOL");
        case Liczba::Jest:
            break;
    }
    sqlite3_result_int(ctx, x != 0);
}

void Wielkie(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL stays NULL instead of becoming an empty text.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        WynikTekst(ctx, WielkiePL(Tekst(argv[0])));
}

void Male(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        WynikTekst(ctx, MalePL(Tekst(argv[0])));
}

// like(pattern, text[, escape]): the order SQLite calls it in for "text LIKE pattern".
void Like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Any NULL argument makes the whole result NULL, as SQL LIKE does.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    // Passing -1 reads the connection's limit on LIKE pattern length without changing it.
    const int limit =
        sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    // Forces the pattern into UTF-8 so the byte count below is the UTF-8 length.
    sqlite3_value_text(argv[0]);
    if (sqlite3_value_bytes(argv[0]) > limit)
        throw Wyjatek(QStringLiteral("Wzorzec LIKE jest za długi."));
    QChar escape;
    // The escape must be exactly one UTF-16 unit; with two arguments escape stays null and
    // PasujeLike uses none.
    if (argc == 3) {
        const QString e = Tekst(argv[2]);
        if (e.size() != 1) throw Wyjatek(QStringLiteral("ESCAPE musi być pojedynczym znakiem."));
        escape = e[0];
    }
    // A constant pattern is converted once per statement.
    const auto* zapamietany = static_cast<const QString*>(sqlite3_get_auxdata(ctx, 0));
    // SQLite keeps auxdata slot 0 only while argument 0 is a constant of the statement, so a
    // pattern that changes per row is read from the argument each time.
    QString wzorzec;
    if (!zapamietany) wzorzec = Tekst(argv[0]);
    // The pattern is used here before it is moved into the heap copy below.
    const bool pasuje = PasujeLike(Tekst(argv[1]), zapamietany ? *zapamietany : wzorzec, escape);
    // The delete lambda frees the cached copy when SQLite discards the auxdata.
    if (!zapamietany)
        sqlite3_set_auxdata(ctx, 0, new QString(std::move(wzorzec)),
                            [](void* p) { delete static_cast<QString*>(p); });
    sqlite3_result_int(ctx, pasuje ? 1 : 0);
}

// No exception leaves a callback: it becomes the statement's error.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void Bezpiecznie(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    // The callback is noexcept because C++ exceptions must not unwind through SQLite's C frames.
    try {
        F(ctx, argc, argv);
    } catch (const Wyjatek& e) {
        Blad(ctx, e.tekst());
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (...) {
        Blad(ctx, QStringLiteral("Nieoczekiwany błąd funkcji SQL."));
    }
}

// The collation callback receives UTF-8 byte lengths, not character counts.
int Porownaj(void*, int na, const void* a, int nb, const void* b) {
    return PorownajPLUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// One registration row: SQL name, argument count (-1 is not used), deterministic flag and wrapped
// callback.
struct Funkcja {
    const char* nazwa;
    int argumentow;
    bool deterministyczna;
    void (*wykonaj)(sqlite3_context*, int, sqlite3_value**);
};

}  // namespace

// "like" appears twice so that both the two-argument form and the form with ESCAPE replace
// SQLite's own.
void ZarejestrujFunkcjeSql(sqlite3* db) {
    static constexpr Funkcja kFunkcje[] = {
        {"NOW", 0, false, &Bezpiecznie<Teraz>},     {"DATE", 0, false, &Bezpiecznie<Dzis>},
        {"YEAR", 1, true, &Bezpiecznie<Rok>},       {"MONTH", 1, true, &Bezpiecznie<Miesiac>},
        {"DAY", 1, true, &Bezpiecznie<Dzien>},      {"DATEADD", 3, true, &Bezpiecznie<DodajDate>},
        {"CINT", 1, true, &Bezpiecznie<Calkowita>}, {"CBOOL", 1, true, &Bezpiecznie<Logiczna>},
        {"upper", 1, true, &Bezpiecznie<Wielkie>},  {"lower", 1, true, &Bezpiecznie<Male>},
        {"like", 2, true, &Bezpiecznie<Like>},      {"like", 3, true, &Bezpiecznie<Like>},
    };
    auto blad = [db](const char* co) {
        return Wyjatek(QStringLiteral("Nie można zarejestrować %1 w bazie danych: %2")
                           .arg(QLatin1String(co), QString::fromUtf8(sqlite3_errmsg(db))));
    };
    for (const Funkcja& f : kFunkcje) {
        // Every function is marked SQLITE_INNOCUOUS; only the date and time lookups omit
        // SQLITE_DETERMINISTIC.
        const int flagi =
            SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministyczna ? SQLITE_DETERMINISTIC : 0);
        // A failure throws at once, and functions registered before it stay registered.
        if (sqlite3_create_function_v2(db, f.nazwa, f.argumentow, flagi, nullptr, f.wykonaj,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            throw blad(f.nazwa);
    }
    // The PL collation uses the same weights as PorownajPL, so SQL ORDER BY and filter comparisons
    // agree.
    if (sqlite3_create_collation_v2(db, "PL", SQLITE_UTF8, nullptr, &Porownaj, nullptr) !=
        SQLITE_OK)
        throw blad("PL");
}

}  // namespace rpr::db
