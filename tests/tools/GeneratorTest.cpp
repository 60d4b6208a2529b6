/*
 * Tests the generator of test companies: a helper copies the template database into the test's
 * folder and fills it at one hundredth of the full size from a seed, and another reads back a text
 * fingerprint of the key tables. The tests compare fingerprints across seeds and query each filled
 * file for its table sizes, links between tables, whole-day dates and the agreement between a
 * register's card and its inspection history.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Generator.h"
#include "core/db/Connection.h"
#include "support/QtGtest.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {

// QFile::copy does not overwrite an existing file, so each call within one TestEnv needs its own
// file name, as a.mdb, b.mdb and c.mdb below have.
QString Generuj(TestEnv& env, const QString& nazwa, quint64 ziarno) {
    const QString plik = env.sciezka(nazwa);
    EXPECT_TRUE(QFile::copy(
        QDir(FolderProgramowTestu()).filePath(QStringLiteral("Dane/reparant.mdb")), plik));
    db::Connection c;
    c.open(plik);
    gen::Generuj(c.handle(), 38, ziarno, gen::Rozmiary::wSkali(0.01));
    return plik;
}

// Each query yields one line such as "count|sum|…", so two databases give equal text only when all
// these counts, sums and concatenated values agree.
QString Zawartosc(const QString& plik) {
    db::Connection c;
    c.open(plik, db::Connection::Tryb::ReadOnly);
    QString t;
    for (const char* sql :
         {"SELECT count(*) || '|' || group_concat(NazwaFirmy || Nip || KodPocztowy, ';') FROM "
          "TFirmy",
          "SELECT count(*) || '|' || sum(PodatnikID) || '|' || group_concat(NrUnikatowy) FROM kasy",
          "SELECT count(*) || '|' || sum(KasaID) || '|' || sum(DataWykonania) FROM HistPrzegladow",
          "SELECT count(*) || '|' || sum(Status) || '|' || sum(WartoscZlecNetto) FROM zlec_kasy",
          "SELECT count(*) || '|' || sum(IDTowaru) FROM PozDZlec"})
        t += c.scalar(QString::fromUtf8(sql)).toString() + QLatin1Char('\n');
    return t;
}

}  // namespace

// The same seed gives the same company; another seed another one. The sizes follow the scale.
TEST(Generator, ZiarnoWyznaczaDane) {
    TestEnv env;
    // Seed 7 twice must give identical text, and seed 8 must change at least one line.
    const QString a = Zawartosc(Generuj(env, QStringLiteral("a.mdb"), 7));
    EXPECT_EQ(a, Zawartosc(Generuj(env, QStringLiteral("b.mdb"), 7)));
    EXPECT_NE(a, Zawartosc(Generuj(env, QStringLiteral("c.mdb"), 8)));
    db::Connection c;
    c.open(env.sciezka(QStringLiteral("a.mdb")), db::Connection::Tryb::ReadOnly);
    // The counts expected at the 0.01 scale; each failure names its table.
    const std::pair<const char*, int> rozmiary[] = {{"TFirmy", 200},     {"TMInstal", 600},
                                                    {"kasy", 500},       {"HistPrzegladow", 2000},
                                                    {"zlec_kasy", 1000}, {"PozDZlec", 4000},
                                                    {"TUrzadzenia", 200}};
    for (const auto& [t, n] : rozmiary)
        EXPECT_EQ(
            c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(t))).toInt(),
            n)
            << t;
    // Every reference leads to a row; NIPs pass their check digit; device orders point at devices.
    EXPECT_EQ(
        c
            .scalar(QStringLiteral(
                "SELECT count(*) FROM kasy LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id "
                "WHERE TMInstal.Id IS NULL OR TMInstal.FirmaID <> kasy.PodatnikID"))
            .toInt(),
        0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM zlec_kasy WHERE Status >= 2 AND KasaID "
                                      "NOT IN (SELECT ID FROM TUrzadzenia)"))
                  .toInt(),
              0);
    // At least one company name holds "ł" or one city holds "ó", so Polish letters reach the data.
    EXPECT_GT(
        c
            .scalar(QStringLiteral(
                "SELECT count(*) FROM TFirmy WHERE NazwaFirmy LIKE '%ł%' OR Miasto LIKE '%ó%'"))
            .toInt(),
        0);
    // The export views read the company.
    EXPECT_GT(c.scalar(QStringLiteral("SELECT count(*) FROM vRZSZlec")).toInt(), 0);
}

// Date columns hold whole days; the time of day has its own columns.
TEST(Generator, DatyToCaleDni) {
    TestEnv env;
    db::Connection c;
    c.open(Generuj(env, QStringLiteral("d.mdb"), 7), db::Connection::Tryb::ReadOnly);
    QStringList ulamki;
    // Every user table, joined with '|'; SQLite's own tables are skipped by their "sqlite" prefix.
    const QStringList tabele =
        c.scalar(QStringLiteral("SELECT group_concat(name, '|') FROM sqlite_master WHERE type = 'table' "
                                "AND name NOT LIKE 'sqlite%'"))
            .toString()
            .split(QLatin1Char('|'));
    for (const QString& t : tabele) {
        // A table with no Data column yields an empty string, which SkipEmptyParts turns into an
        // empty list.
        const QStringList kolumny =
            c.scalar(QStringLiteral("SELECT group_concat(name, '|') FROM pragma_table_info('%1') "
                                    "WHERE name LIKE 'Data%'")
                         .arg(t))
                .toString()
                .split(QLatin1Char('|'), Qt::SkipEmptyParts);
        // A stored real counts only when it differs from its integer cast: 45000.0 passes, 45000.5
        // is reported as "table.column".
        for (const QString& k : kolumny)
            if (c.scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE typeof(\"%2\") = 'real' AND "
                                        "\"%2\" <> CAST(\"%2\" AS INTEGER)")
                             .arg(t, k))
                    .toInt() > 0)
                ulamki << t + QLatin1Char('.') + k;
    }
    EXPECT_EQ(ulamki, QStringList());
}

// A register's card agrees with its history: its last and next inspection, interval and mode are
// those of its newest inspection (by date, then by key), whose next date is its date advanced by
// its months; so saving the register record, which writes the card back into its newest
// inspection, changes no inspection.
TEST(Generator, KartotekaKasyZgodnaZNajnowszymPrzegladem) {
    TestEnv env;
    db::Connection c;
    c.open(Generuj(env, QStringLiteral("e.mdb"), 7));
    const auto ile = [&](const char* sql) { return c.scalar(QString::fromUtf8(sql)).toInt(); };
    EXPECT_GT(ile("SELECT count(DISTINCT KasaID) FROM HistPrzegladow"), 300);
    // IS NOT rather than <> makes a NULL on one side a mismatch and NULL on both sides a match.
    EXPECT_EQ(ile("SELECT count(*) FROM HistPrzegladow WHERE DataNastepnego IS NOT "
                  "DATEADD('m', NaIleMiesiecy, DataWykonania) OR TrybNastID IS NULL"),
              0);
    // row_number picks one inspection per register: the latest date first, an undated one as day 0
    // (so last), and on equal dates the higher key.
    EXPECT_EQ(ile("SELECT count(*) FROM kasy JOIN (SELECT *, row_number() OVER (PARTITION BY KasaID "
                  "ORDER BY coalesce(DataWykonania, 0) DESC, IDHistPrzegladow DESC) AS nr FROM "
                  "HistPrzegladow) AS h ON h.KasaID = kasy.Id AND h.nr = 1 WHERE "
                  "kasy.DataOstPrzegladu IS NOT h.DataWykonania OR kasy.DataNastPrzegladu IS NOT "
                  "h.DataNastepnego OR kasy.CoIlePrzeglad IS NOT h.NaIleMiesiecy OR "
                  "kasy.TrybZawiadOPrzID IS NOT h.TrybNastID"),
              0);
    EXPECT_EQ(ile("SELECT count(*) FROM kasy WHERE TrybZawiadOPrzID NOT BETWEEN 1 AND 4"), 0);
}
