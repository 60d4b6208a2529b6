/*
 * Exercises the upgrade procedures of TdmAktualizacje against a small database that SetUp builds
 * from scratch. Table t gets an AUTOINCREMENT key, the index idxB and the view v over it. Rows 1
 * and 2 remain, and the deleted row 5 leaves the key counter at 5. The fixture's a opens that
 * file, and typ reads declared column types back, so each test can check how a procedure changed
 * the schema. Failures that a procedure skips rather than throws are counted through pominiete().
 * Each step's version is checked in the Wersje table.
 */
#include <gtest/gtest.h>

#include "BazaTestowa.h"
#include "support/QtGtest.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {

class Procedury : public ::testing::Test {
protected:
    // The Create connection lives only in the inner block, so it goes out of scope before Otworz
    // opens the same file. Inserting row 5 and deleting it pushes the AUTOINCREMENT counter past
    // the rows that remain, which ZmianaTypuPrzebudowujeTabele relies on.
    void SetUp() override {
        plik = env.sciezka(QStringLiteral("t.mdb"));
        {
            db::Connection c;
            c.open(plik, db::Connection::Tryb::Create);
            c.executeScript(QStringLiteral(
                "CREATE TABLE t (Id INTEGER PRIMARY KEY AUTOINCREMENT, A TEXT(25), B INTEGER, "
                "C BOOLEAN NOT NULL DEFAULT 0);"
                "CREATE INDEX idxB ON t (B);"
                "CREATE VIEW v AS SELECT t.*, 1 AS Jeden FROM t;"
                "INSERT INTO t (Id, A, B) VALUES (1, 'jeden', 10), (2, 'dwa', 20), (5, 'pięć', 50);"
                "DELETE FROM t WHERE Id = 5;"));
        }
        Otworz(a, plik);
    }
    // Matches the column name exactly, case included, and returns the type as declared, for
    // example "TEXT(25)" for A. An empty string means t has no such column.
    QString typ(const QString& kolumna) {
        for (const auto& k : a.Con().tableInfo(QStringLiteral("t")))
            if (k.name == kolumna) return k.type;
        return {};
    }
    TestEnv env;
    QString plik;
    TdmAktualizacje a;
};

}  // namespace

// A column added to rows that exist holds Null there (No in a yes/no column); its default
// holds for rows added later.
TEST_F(Procedury, DodanaKolumnaJakWStarymSilniku) {
    // istniejacy is the value expected in row 1, which existed before the column was added. nowy
    // is the value expected in row 9, which is inserted afterwards. A null QVariant stands for SQL
    // NULL.
    struct Przypadek {
        const char* kolumna;
        const char* typ;
        const char* domyslna;
        QVariant istniejacy;
        QVariant nowy;
    };
    const Przypadek przypadki[] = {
        {"K1", "INTEGER", "", QVariant(), QVariant()},
        {"K2", "INTEGER", "0", QVariant(), 0},
        {"K3", "BOOLEAN", "", 0, 0},
        {"K4", "BOOLEAN", "TRUE", 0, 1},
        {"K5", "BOOLEAN", "FALSE", 0, 0},
        {"K6", "TEXT(255)", "'Urządzenie działa prawidłowo'", QVariant(),
         QStringLiteral("Urządzenie działa prawidłowo")},
    };
    // All six columns and row 9 go in under one transaction, which is committed before any read.
    db::Transakcja t(a.Con());
    for (const auto& p : przypadki)
        a.DodajKolumne(QStringLiteral("t"), p.kolumna, p.typ, p.domyslna);
    a.Con().execute(QStringLiteral("INSERT INTO t (Id) VALUES (9)"));
    t.commit();
    for (const auto& p : przypadki) {
        const auto w = a.Con().rows(
            QStringLiteral("SELECT %1 FROM t WHERE Id IN (1, 9) ORDER BY Id").arg(p.kolumna));
        // Null is checked on its own because a NULL and an empty text both give "" through
        // toString().
        EXPECT_EQ(w[0][0].isNull(), p.istniejacy.isNull()) << p.kolumna;
        EXPECT_EQ(w[0][0].toString(), p.istniejacy.toString()) << p.kolumna;
        EXPECT_EQ(w[1][0].toString(), p.nowy.toString()) << p.kolumna;
    }
    EXPECT_EQ(typ(QStringLiteral("K4")), QStringLiteral("BOOLEAN"));
}

// The name "a" differs from the existing A only in case, so no column is added and A keeps
// TEXT(25). "V" names the view v, so no table is created over it. Only a missing table makes
// DodajKolumne throw.
TEST_F(Procedury, IstniejacaKolumnaITabelaSaPomijane) {
    a.DodajKolumne(QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("INTEGER"));
    EXPECT_EQ(typ(QStringLiteral("A")), QStringLiteral("TEXT(25)"));
    a.UtworzTabele(QStringLiteral("V"), QStringLiteral("X INTEGER"));
    EXPECT_FALSE(a.Con().columnExists(QStringLiteral("v"), QStringLiteral("X")));
    EXPECT_THROW(
        a.DodajKolumne(QStringLiteral("brak"), QStringLiteral("X"), QStringLiteral("INTEGER")),
        db::BladBazy);
}

// Both changes rebuild t. The test then checks that the rebuild kept what depends on t: v still
// reads both rows in key order, idxB still exists, and the key stays Id. It also checks that old
// values such as B = 20 survive, while the new default 7 fills B in new rows.
TEST_F(Procedury, ZmianaTypuPrzebudowujeTabele) {
    a.ZmienKolumne(QStringLiteral("t"), QStringLiteral("A"), QStringLiteral("TEXT(35)"));
    a.ZmienKolumne(QStringLiteral("t"), QStringLiteral("B"), QStringLiteral("INTEGER"),
                   QStringLiteral("7"));
    EXPECT_TRUE(a.pominiete().isEmpty());
    EXPECT_EQ(typ(QStringLiteral("A")), QStringLiteral("TEXT(35)"));
    auto& c = a.Con();
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT group_concat(A, '|') FROM (SELECT A FROM v ORDER BY Id)"))
            .toString(),
        QStringLiteral("jeden|dwa"));
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'idxB'")).toInt(),
        1);
    c.execute(QStringLiteral("INSERT INTO t (A) VALUES ('nowy')"));
    // The key counter goes on after the deleted row 5, the new default fills B.
    EXPECT_EQ(c.lastInsertId(), 6);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT B FROM t WHERE Id = 6")).toInt(), 7);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT B FROM t WHERE Id = 2")).toInt(), 20);
    EXPECT_EQ(c.primaryKeyOf(QStringLiteral("t")), QStringLiteral("Id"));
}

// The stored CREATE TABLE text stays byte for byte the same, which shows that neither call rebuilt
// t. "text(25)" matches TEXT(25) regardless of case, and a "null" default counts the same as no
// default.
TEST_F(Procedury, ZmianaBezRoznicyNiczegoNieRobi) {
    const QString sql =
        a.Con().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 't'")).toString();
    a.ZmienKolumne(QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("text(25)"),
                   QStringLiteral("null"));
    a.ZmienKolumne(QStringLiteral("t"), QStringLiteral("C"), kLogiczna, QStringLiteral("FALSE"));
    EXPECT_EQ(
        a.Con().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 't'")).toString(),
        sql);
}

// A missing column and a missing table are each recorded in pominiete() instead of throwing, so
// two calls give two entries.
TEST_F(Procedury, ZmianaBrakujacejKolumnyJestPomijana) {
    a.ZmienKolumne(QStringLiteral("t"), QStringLiteral("Brak"), QStringLiteral("INTEGER"));
    a.ZmienKolumne(QStringLiteral("brak"), QStringLiteral("A"), QStringLiteral("INTEGER"));
    EXPECT_EQ(a.pominiete().size(), 2);
}

// A failing statement is skipped and leaves no trace; the work around it stays.
TEST_F(Procedury, BladPoleceniaJestPomijanyWKroku) {
    // The duplicate key 1 and the update of a missing table both fail, which accounts for the two
    // skipped entries. The insert of row 3 between them still lands. Row 1 keeps "jeden", so the
    // failed insert changed nothing.
    a.UstawKrok(1, [](TdmAktualizacje& x) {
        x.Wykonaj(QStringLiteral("INSERT INTO t (Id, A) VALUES (1, 'duplikat')"));
        x.Wykonaj(QStringLiteral("INSERT INTO t (Id, A) VALUES (3, 'trzy')"));
        x.Wykonaj(QStringLiteral("UPDATE brak SET x = 1"));
    });
    // Wersje is created empty on purpose, so WykonajKrok(1) must insert the version row rather
    // than update one, leaving 2.
    a.Con().executeScript(QStringLiteral("CREATE TABLE Wersje (Wersja INTEGER)"));
    a.WykonajKrok(1);
    EXPECT_EQ(a.pominiete().size(), 2);
    EXPECT_EQ(a.Con().scalar(QStringLiteral("SELECT A FROM t WHERE Id = 1")).toString(),
              QStringLiteral("jeden"));
    EXPECT_EQ(a.Con().scalar(QStringLiteral("SELECT A FROM t WHERE Id = 3")).toString(),
              QStringLiteral("trzy"));
    // The version is written even when the table holds no row yet.
    EXPECT_EQ(a.Con().scalar(QStringLiteral("SELECT Wersja FROM Wersje")).toInt(), 2);
}

// On a table that exists, the first row's value comes back, which is "jeden" from row 1. A missing
// table gives an empty string instead of an exception.
TEST_F(Procedury, PobierzWartoscPustaPoBledzie) {
    EXPECT_EQ(a.PobierzWartosc(QStringLiteral("A"), QStringLiteral("t")), QStringLiteral("jeden"));
    EXPECT_EQ(a.PobierzWartosc(QStringLiteral("A"), QStringLiteral("brak")), QString());
}
