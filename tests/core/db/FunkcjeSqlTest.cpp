/*
 * Runs SQL through an in-memory SQLite database that has ZarejestrujFunkcjeSql's functions and
 * collation installed. The tests cover DATEADD, CINT, CBOOL, Unicode upper, lower and LIKE, the PL
 * collation, NOW, DATE, and YEAR, MONTH and DAY. SetUp gives each test its own fresh connection,
 * so tables made with Wykonaj stay within one test. Zapytaj prepares a statement, binds QVariant
 * parameters by type, steps through every row and turns each cell back into a QVariant. An error
 * from prepare or step is kept in Wynik as SQLite's text, so tests can check messages. Dates cross
 * into SQL as day serials from DzienSerial.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>
#include <QVariant>
#include <optional>

#include "core/db/DzienSerial.h"
#include "core/db/FunkcjeSql.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;
using namespace rpr::db;

namespace {

// Local date-time with whole-second precision.
QDateTime Dt(int r, int m, int d, int g = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(r, m, d), QTime(g, min, s));
}

// The outcome of a statement: its rows, or SQLite's error text.
struct Wynik {
    // Cells in column order: integers come back as qlonglong, reals as double and NULL as an empty
    // QVariant.
    std::vector<std::vector<QVariant>> wiersze;
    // Set when prepare or step fails; any rows read before a failing step are kept alongside it.
    std::optional<QString> blad;

    // Null when the statement gave no row or no column, so a test can compare with QVariant()
    // without checking sizes first.
    QVariant pierwsza() const {
        return wiersze.empty() || wiersze[0].empty() ? QVariant() : wiersze[0][0];
    }
};

class FunkcjeSql : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh private in-memory database. The functions are registered before
        // any statement that uses them is prepared.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        ZarejestrujFunkcjeSql(db_);
    }
    void TearDown() override { sqlite3_close(db_); }

    Wynik Zapytaj(const QString& sql, const std::vector<QVariant>& parametry = {}) {
        Wynik w;
        sqlite3_stmt* st = nullptr;
        const QByteArray tekst = sql.toUtf8();
        // Only the first statement in the text is prepared; the tail pointer is discarded.
        if (sqlite3_prepare_v2(db_, tekst.constData(), -1, &st, nullptr) != SQLITE_OK) {
            w.blad = QString::fromUtf8(sqlite3_errmsg(db_));
            return w;
        }
        // SQLite parameters are numbered from 1, hence i + 1.
        for (int i = 0; i < int(parametry.size()); ++i) {
            const QVariant& p = parametry[i];
            // Binding follows the QVariant type. Null, Int/LongLong and Double map to SQLite's own
            // types, and anything else is sent as its toString text. So a QDateTime must be
            // converted to a serial by the caller, and a string such as "30" reaches the functions
            // as TEXT.
            if (p.isNull()) {
                sqlite3_bind_null(st, i + 1);
            } else if (p.metaType().id() == QMetaType::Int ||
                       p.metaType().id() == QMetaType::LongLong) {
                sqlite3_bind_int64(st, i + 1, p.toLongLong());
            } else if (p.metaType().id() == QMetaType::Double) {
                sqlite3_bind_double(st, i + 1, p.toDouble());
            } else {
                const QByteArray u = p.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is
                // destroyed at the end of this branch.
                sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            }
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<QVariant> wiersz;
            for (int k = 0; k < sqlite3_column_count(st); ++k) {
                switch (sqlite3_column_type(st, k)) {
                    case SQLITE_NULL:
                        wiersz.emplace_back();
                        break;
                    case SQLITE_INTEGER:
                        wiersz.emplace_back(qlonglong(sqlite3_column_int64(st, k)));
                        break;
                    case SQLITE_FLOAT:
                        wiersz.emplace_back(sqlite3_column_double(st, k));
                        break;
                    // TEXT and BLOB both land here and are read as UTF-8 text.
                    default:
                        wiersz.emplace_back(QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(st, k))));
                }
            }
            w.wiersze.push_back(std::move(wiersz));
        }
        // The loop ends on DONE or on an error. An error raised inside a registered function shows
        // up here as the step result.
        if (rc != SQLITE_DONE) w.blad = QString::fromUtf8(sqlite3_errmsg(db_));
        // Reached on both the success and the error path of stepping; the early return above has
        // no statement to free.
        sqlite3_finalize(st);
        return w;
    }

    // For statements that must succeed: it records a non-fatal failure with SQLite's message and
    // still returns the first cell, which is null after an error.
    QVariant Jedna(const QString& sql, const std::vector<QVariant>& parametry = {}) {
        const Wynik w = Zapytaj(sql, parametry);
        EXPECT_FALSE(w.blad.has_value())
            << sql.toStdString() << ": " << w.blad.value_or(QString()).toStdString();
        return w.pierwsza();
    }

    void Wykonaj(const char* sql) {
        char* blad = nullptr;
        // sqlite3_exec runs each statement in the string in turn, so one call can create and fill
        // a table. If it fails, the ASSERT returns from this helper only.
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &blad), SQLITE_OK) << (blad ? blad : "");
    }

    sqlite3* db_ = nullptr;
};

}  // namespace

struct PrzypadekDateAdd {
    const char* jednostka;
    QVariant ile;
    QVariant data;  // a QDateTime is bound as its serial
    QVariant wynik;
};

TEST_F(FunkcjeSql, DateAdd) {
    // Units are case-insensitive ('H'), a numeric string amount is accepted, and a NULL date or
    // amount gives NULL.
    const PrzypadekDateAdd przypadki[] = {
        {"m", 1, Dt(2024, 1, 31, 9, 15), Dt(2024, 2, 29, 9, 15)},
        {"m", 12, Dt(2024, 2, 29), Dt(2025, 2, 28)},
        {"m", -1, Dt(2024, 3, 31), Dt(2024, 2, 29)},
        {"yyyy", 1, Dt(2023, 5, 6, 7, 8, 9), Dt(2024, 5, 6, 7, 8, 9)},
        {"q", 1, Dt(2023, 11, 30), Dt(2024, 2, 29)},
        {"d", 10, Dt(2024, 2, 25, 23, 59, 59), Dt(2024, 3, 6, 23, 59, 59)},
        {"h", 5, Dt(2024, 2, 28, 21, 30), Dt(2024, 2, 29, 2, 30)},
        {"H", -7, Dt(2024, 3, 1, 3), Dt(2024, 2, 29, 20)},
        {"n", QStringLiteral("30"), Dt(2024, 1, 1, 23, 45), Dt(2024, 1, 2, 0, 15)},
        {"d", 1, QVariant(), QVariant()},
        {"d", QVariant(), Dt(2024, 1, 1), QVariant()},
        {"m", 1, 0.0, 0.0},  // no date stays no date
    };
    for (const auto& p : przypadki) {
        // QDateTime has no SQL type, so it is bound as its serial; other values are bound as they
        // are.
        const QVariant data = p.data.metaType().id() == QMetaType::QDateTime
                                  ? QVariant(DoSerialu(p.data.toDateTime()))
                                  : p.data;
        const QVariant w = Jedna(QStringLiteral("SELECT DATEADD(?, ?, ?)"),
                                 {QString::fromLatin1(p.jednostka), p.ile, data});
        // Date results are compared as date-times after turning the returned serial back; NULL and
        // 0.0 must come back unchanged.
        if (p.wynik.metaType().id() == QMetaType::QDateTime)
            EXPECT_EQ(ZSerialu(w.toDouble()), p.wynik.toDateTime())
                << p.jednostka << " " << p.ile.toString().toStdString();
        else
            EXPECT_EQ(w, p.wynik) << p.jednostka << " " << p.ile.toString().toStdString();
    }
    // 2024-01-31 + 1 month, written into the SQL.
    EXPECT_EQ(Jedna(QStringLiteral("SELECT DATEADD('m', 1, 45322.25)")), QVariant(45351.25));
}

TEST_F(FunkcjeSql, DateAddBledy) {
    // The unit error from the date arithmetic comes back as SQLite's error text, so the same word
    // 'jednostka' is checked here.
    const Wynik nieznana = Zapytaj(QStringLiteral("SELECT DATEADD('x', 1, 45322)"));
    ASSERT_TRUE(nieznana.blad.has_value());
    EXPECT_TRUE(nieznana.blad->contains(QStringLiteral("jednostka")))
        << nieznana.blad->toStdString();
    // A non-numeric amount and a year outside the date range also fail the statement instead of
    // returning NULL.
    EXPECT_TRUE(Zapytaj(QStringLiteral("SELECT DATEADD('d', 'abc', 45322)")).blad.has_value());
    EXPECT_TRUE(Zapytaj(QStringLiteral("SELECT DATEADD('yyyy', 9000, 45322)")).blad.has_value());
}

TEST_F(FunkcjeSql, CInt) {
    // Halves round to the even integer (0.5 to 0, 2.5 to 2, -2.5 to -2, 3.5 to 4) and other
    // fractions round to the nearest. Text is trimmed and may use a comma as the decimal
    // separator, so ' 3,5 ' gives 4.
    const std::pair<QVariant, QVariant> przypadki[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-2.5, -2},
        {-0.5, 0},
        {3.5, 4},
        {3.7, 4},
        {-3.7, -4},
        {7, 7},
        {QStringLiteral("2.5"), 2},
        {QStringLiteral(" 3,5 "), 4},
        {QStringLiteral("12"), 12},
        {QVariant(), QVariant()},
    };
    for (const auto& [x, w] : przypadki) {
        const QVariant wynik = Jedna(QStringLiteral("SELECT CINT(?)"), {x});
        EXPECT_EQ(wynik.isNull(), w.isNull()) << x.toString().toStdString();
        if (!w.isNull()) {
            EXPECT_EQ(wynik.toLongLong(), w.toLongLong()) << x.toString().toStdString();
        }
    }
    // Non-numeric text fails with a message that names the value, and 1e300 fails as too large to
    // convert.
    const Wynik zly = Zapytaj(QStringLiteral("SELECT CINT('abc')"));
    ASSERT_TRUE(zly.blad.has_value());
    EXPECT_TRUE(zly.blad->contains(QStringLiteral("abc")));
    EXPECT_TRUE(Zapytaj(QStringLiteral("SELECT CINT(1e300)")).blad.has_value());
}

TEST_F(FunkcjeSql, CBool) {
    // Any non-zero number, including 0.1 and -1, gives 1 and zero gives 0. Numeric text is read as
    // its number, and NULL stays NULL.
    const std::pair<QVariant, QVariant> przypadki[] = {
        {0, 0},
        {5, 1},
        {-1, 1},
        {0.0, 0},
        {0.1, 1},
        {QStringLiteral("0"), 0},
        {QStringLiteral("-1"), 1},
        {QVariant(), QVariant()},
    };
    for (const auto& [x, w] : przypadki) {
        const QVariant wynik = Jedna(QStringLiteral("SELECT CBOOL(?)"), {x});
        EXPECT_EQ(wynik.isNull(), w.isNull()) << x.toString().toStdString();
        if (!w.isNull()) {
            EXPECT_EQ(wynik.toLongLong(), w.toLongLong()) << x.toString().toStdString();
        }
    }
    // 'tak' is not numeric, so it is an error rather than true.
    EXPECT_TRUE(Zapytaj(QStringLiteral("SELECT CBOOL('tak')")).blad.has_value());
}

TEST_F(FunkcjeSql, UpperLowerUnicode) {
    // Polish letters change case here, which SQLite's built-in ASCII-only upper and lower would
    // not do. NULL stays NULL, and a number comes back as its text.
    EXPECT_EQ(Jedna(QStringLiteral("SELECT upper('zażółć gęślą jaźń')")),
              QVariant(QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ")));
    EXPECT_EQ(Jedna(QStringLiteral("SELECT lower(?)"), {QStringLiteral("ŁÓDŹ")}),
              QVariant(QStringLiteral("łódź")));
    EXPECT_TRUE(Jedna(QStringLiteral("SELECT upper(NULL)")).isNull());
    EXPECT_EQ(Jedna(QStringLiteral("SELECT upper(12)")), QVariant(QStringLiteral("12")));
}

struct PrzypadekLikeSql {
    const char* sql;
    QVariant wynik;
};

TEST_F(FunkcjeSql, LikePolskieLitery) {
    // LIKE ignores case for Polish letters as well, yet ń does not match n. ESCAPE makes % and _
    // literal, NULL on either side gives NULL, and a doubled quote in SQL stands for one
    // apostrophe.
    const PrzypadekLikeSql przypadki[] = {
        {"SELECT 'Łódź' LIKE 'łÓDŹ'", 1},
        {"SELECT 'ŁÓDŹ' LIKE '%ódź'", 1},
        {"SELECT 'Gdańsk' LIKE 'GDA_SK'", 1},
        {"SELECT 'Gdańsk' LIKE 'gdansk'", 0},
        {"SELECT 'O''Brien' LIKE 'o''b%'", 1},
        {"SELECT 'abc' NOT LIKE 'x%'", 1},
        {"SELECT '100%' LIKE '100\\%' ESCAPE '\\'", 1},
        {"SELECT '1000' LIKE '100\\%' ESCAPE '\\'", 0},
        {"SELECT 'a_b' LIKE 'a\\_b' ESCAPE '\\'", 1},
        {"SELECT 'axb' LIKE 'a\\_b' ESCAPE '\\'", 0},
        {"SELECT 'Ą_Ę' LIKE 'ą\\_ę' ESCAPE '\\'", 1},
        {"SELECT NULL LIKE 'a'", QVariant()},
        {"SELECT 'a' LIKE NULL", QVariant()},
        {"SELECT like('%ź%', 'GŹIK')", 1},  // pattern first when called as a function
    };
    for (const auto& p : przypadki) {
        const QVariant w = Jedna(QString::fromUtf8(p.sql));
        EXPECT_EQ(w.isNull(), p.wynik.isNull()) << p.sql;
        if (!p.wynik.isNull()) {
            EXPECT_EQ(w.toLongLong(), p.wynik.toLongLong()) << p.sql;
        }
    }
    // The ESCAPE operand must be a single character, so two characters fail the statement.
    const Wynik zlyEscape = Zapytaj(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'ab'"));
    EXPECT_TRUE(zlyEscape.blad.has_value());
}

TEST_F(FunkcjeSql, LikeWWhereZParametrem) {
    Wykonaj(
        "CREATE TABLE t(s TEXT); INSERT INTO t VALUES ('Łódź'), ('łomża'), ('Lublin'), "
        "('Żyrardów'), (NULL);");
    // The bound pattern 'Ł%' matches both cases of Ł but not 'Lublin', and the NULL row never
    // matches. COLLATE PL fixes the order of the two hits.
    const Wynik w = Zapytaj(QStringLiteral("SELECT s FROM t WHERE s LIKE ? ORDER BY s COLLATE PL"),
                            {QStringLiteral("Ł%")});
    ASSERT_FALSE(w.blad.has_value());
    QStringList znalezione;
    for (const auto& r : w.wiersze) znalezione << r[0].toString();
    EXPECT_EQ(znalezione,
              QStringList({QStringLiteral("łomża"), QStringLiteral("Łódź")}));  // o before ó
}

TEST_F(FunkcjeSql, KolacjaPL) {
    // Under PL, equality ignores case; the default binary comparison sees case, and Ł stays
    // distinct from L even under PL.
    EXPECT_EQ(Jedna(QStringLiteral("SELECT 'Łódź' = 'ŁÓDŹ' COLLATE PL")).toInt(), 1);
    EXPECT_EQ(Jedna(QStringLiteral("SELECT 'Łódź' = 'ŁÓDŹ'")).toInt(), 0);
    EXPECT_EQ(Jedna(QStringLiteral("SELECT 'Łódź' = 'Lodz' COLLATE PL")).toInt(), 0);

    Wykonaj(
        "CREATE TABLE t(s TEXT);"
        "INSERT INTO t VALUES ('żaba'), ('zebra'), ('źrebię'), ('Ąkla'), ('ala'), ('Bob'), "
        "('ćma'), ('cyna'),"
        " ('Łódź'), ('lody'), ('mama'), ('Żuk'), ('Zorro'), ('12 krzeseł');");
    const Wynik w = Zapytaj(QStringLiteral("SELECT s FROM t ORDER BY s COLLATE PL"));
    ASSERT_FALSE(w.blad.has_value());
    QStringList kolejnosc;
    for (const auto& r : w.wiersze) kolejnosc << r[0].toString();
    // The expected order puts digits before letters, ignores case, and places each Polish letter
    // right after its base letter (a, ą; c, ć; l, ł; z, ź, ż). Later letters break ties, as in
    // zebra before Zorro.
    EXPECT_EQ(kolejnosc,
              QString::fromUtf8(
                  "12 krzeseł,ala,Ąkla,Bob,cyna,ćma,lody,Łódź,mama,zebra,Zorro,źrebię,żaba,Żuk")
                  .split(u','));
}

TEST_F(FunkcjeSql, NowIDataZUstawionegoZegara) {
    // ScriptedUi supplies the clock that NOW and DATE read. Setting teraz later changes the result
    // of the next query, so the time is read on each call.
    test::ScriptedUi ui;
    ui.teraz = Dt(2024, 2, 29, 13, 45, 30);
    EXPECT_EQ(ZSerialu(Jedna(QStringLiteral("SELECT NOW()")).toDouble()), ui.teraz);
    // DATE() without arguments is the whole-day serial of the same moment: 2024-02-29 is 45351,
    // returned as a real.
    EXPECT_EQ(Jedna(QStringLiteral("SELECT DATE()")), QVariant(45351.0));
    const Wynik czesci = Zapytaj(QStringLiteral("SELECT YEAR(NOW()), MONTH(NOW()), DAY(NOW())"));
    ASSERT_FALSE(czesci.blad.has_value());
    // YEAR, MONTH and DAY return integers.
    EXPECT_EQ(czesci.wiersze[0],
              (std::vector<QVariant>{qlonglong(2024), qlonglong(2), qlonglong(29)}));
    ui.teraz = Dt(2031, 12, 31, 23, 59, 59);
    EXPECT_EQ(Jedna(QStringLiteral("SELECT YEAR(NOW())")).toInt(), 2031);
    // SQLite's own date() with arguments still works.
    EXPECT_EQ(Jedna(QStringLiteral("SELECT date('2024-02-29', '+1 day')")),
              QVariant(QStringLiteral("2024-03-01")));
}

TEST_F(FunkcjeSql, CzesciDaty) {
    struct P {
        QVariant serial;
        QVariant rok, miesiac, dzien;
    };
    // A negative serial keeps its whole part as the day (-1.25 is 1899-12-29), numeric text is
    // read as a serial, and 0, 0.0 or NULL give NULL for every part.
    const P przypadki[] = {
        {45351.75, 2024, 2, 29},
        {-1.25, 1899, 12, 29},
        {1, 1899, 12, 31},
        {QStringLiteral("45351"), 2024, 2, 29},
        {0, QVariant(), QVariant(), QVariant()},  // no date
        {0.0, QVariant(), QVariant(), QVariant()},
        {QVariant(), QVariant(), QVariant(), QVariant()},
    };
    for (const auto& p : przypadki) {
        // ?1 appears three times but is bound only once.
        const Wynik w = Zapytaj(QStringLiteral("SELECT YEAR(?1), MONTH(?1), DAY(?1)"), {p.serial});
        // The streamed message is evaluated only on failure, when blad holds a value.
        ASSERT_FALSE(w.blad.has_value()) << w.blad->toStdString();
        const std::vector<QVariant> oczekiwane = {
            p.rok.isNull() ? QVariant() : QVariant(p.rok.toLongLong()),
            p.miesiac.isNull() ? QVariant() : QVariant(p.miesiac.toLongLong()),
            p.dzien.isNull() ? QVariant() : QVariant(p.dzien.toLongLong())};
        EXPECT_EQ(w.wiersze[0], oczekiwane) << p.serial.toString().toStdString();
    }
    // Text that is not a number is an error, not NULL.
    EXPECT_TRUE(Zapytaj(QStringLiteral("SELECT YEAR('wczoraj')")).blad.has_value());
}

TEST_F(FunkcjeSql, DzialajaWWidokachPrzyNieufnymSchemacie) {
    // With trusted_schema OFF, SQLite refuses application functions inside a view unless they are
    // registered as innocuous. This view therefore checks that flag for DATEADD, YEAR, CINT, upper
    // and LIKE in one query.
    Wykonaj(
        "PRAGMA trusted_schema = OFF;"
        "CREATE TABLE z(d REAL, n TEXT);"
        "INSERT INTO z VALUES (45351.5, 'Łódź');"
        "CREATE VIEW v AS SELECT YEAR(d) AS r, upper(n) AS u, DATEADD('m', 1, d) AS nast, "
        "CINT(2.5) AS c"
        " FROM z WHERE n LIKE 'ł%' ORDER BY n COLLATE PL;");
    const Wynik w = Zapytaj(QStringLiteral("SELECT r, u, nast, c FROM v"));
    ASSERT_FALSE(w.blad.has_value()) << w.blad->toStdString();
    ASSERT_EQ(w.wiersze.size(), 1u);
    EXPECT_EQ(w.wiersze[0][0], QVariant(qlonglong(2024)));
    EXPECT_EQ(w.wiersze[0][1], QVariant(QStringLiteral("ŁÓDŹ")));
    // 45351.5 is 2024-02-29 12:00, and one month later is 2024-03-29 12:00.
    EXPECT_EQ(ZSerialu(w.wiersze[0][2].toDouble()), Dt(2024, 3, 29, 12));
    EXPECT_EQ(w.wiersze[0][3], QVariant(qlonglong(2)));
}

TEST_F(FunkcjeSql, LikeZNowymWzorcemPoPonownymPowiazaniu) {
    // One prepared statement is reset and rebound with each pattern. Each result must follow the
    // newly bound pattern, not one kept from the previous step.
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT 'Łódź' LIKE ?", -1, &st, nullptr), SQLITE_OK);
    const std::pair<const char*, int> przypadki[] = {
        {"ł%", 1}, {"x%", 0}, {"%DŹ", 1}, {"łódź_", 0}};
    for (const auto& [wzorzec, wynik] : przypadki) {
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, wzorzec, -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), wynik) << wzorzec;
    }
    sqlite3_finalize(st);
}
