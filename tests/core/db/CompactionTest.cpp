/*
 * Tests DatabaseCompaction on SQLite files in a temporary folder. run() copies the main database
 * to a time-stamped backup, compacts the main and numbering databases, and rebuilds indexes from a
 * list file. It reports the outcome through error(), cancelled(), backupFile() and
 * lastCreateIndex(). Zestaw builds a fresh set of files for each case, and the helpers hash files,
 * dump their rows and schema, and list the indexes that statements made, so that states can be
 * compared. The tests replace the clock, the file copy and replace hooks, and retryWhileBusy to
 * control backup names, failures and busy files.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/db/Compaction.h"
#include "core/db/Connection.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::db;

namespace {

// The view k_Kasy and the table's own unique index zlec_kasy_newID are here so the tests can check
// that rebuilds leave them alone.
const char* const kSchemat = R"SQL(
CREATE TABLE kasy (Id INTEGER PRIMARY KEY AUTOINCREMENT, NrUnikatowy TEXT(13), NrSeryjny TEXT(20),
  ProducentID INTEGER, Uwagi TEXT);
CREATE TABLE kasy_typ (ID INTEGER PRIMARY KEY AUTOINCREMENT, Nazwa TEXT(50), ProducentID INTEGER);
CREATE TABLE TFirmy (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nip TEXT(13), Nazwa TEXT(100));
CREATE TABLE zlec_kasy (Id INTEGER PRIMARY KEY AUTOINCREMENT, newID INTEGER, KasaID INTEGER);
CREATE UNIQUE INDEX zlec_kasy_newID ON zlec_kasy (newID);
CREATE VIEW k_Kasy AS SELECT Id, NrUnikatowy AS kNrUnikatowy FROM kasy;
INSERT INTO kasy_typ (Nazwa, ProducentID) VALUES ('Mini', 1), ('Maxi', 2);
INSERT INTO TFirmy (Nip, Nazwa) VALUES ('5260250274', 'Żak'), ('1234563218', 'ABC');
INSERT INTO zlec_kasy (newID, KasaID) VALUES (1001, 1), (1002, 2);
)SQL";

QByteArray Skrot(const QString& plik) {
    QFile f(plik);
    // An unreadable file gives an empty array, which never equals a real SHA-256 digest.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every row of every table and the whole schema, as text.
QString Zrzut(const QString& plik) {
    Connection c;
    c.open(plik, Connection::Tryb::ReadOnly);
    QStringList linie;
    for (const auto& o :
         c.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"))) {
        linie << o[0].toString() + QLatin1Char(' ') + o[1].toString() + QLatin1Char(' ') +
                     o[2].toString();
        // Views and indexes have no rows to dump.
        if (o[0].toString() != QLatin1String("table")) continue;
        for (const auto& w : c.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid")
                                        .arg(CytujNazwe(o[1].toString())))) {
            QStringList pola;
            for (const QVariant& v : w)
                pola << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            linie << QStringLiteral("  ") + pola.join(QLatin1Char('|'));
        }
    }
    return linie.join(QLatin1Char('\n'));
}

// Indexes that a statement made (not the keys' own), "name table(column) [UNIQUE]".
QStringList Indeksy(Connection& c) {
    QStringList wynik;
    // Automatic indexes for keys and UNIQUE constraints have a NULL sql column, which is how they
    // are left out. An index over several columns would give one line per column.
    for (const auto& i : c.rows(QStringLiteral(
             "SELECT m.name, m.tbl_name, ii.name, il.\"unique\" FROM sqlite_master m "
             "JOIN pragma_index_list(m.tbl_name) il ON il.name = m.name "
             "JOIN pragma_index_info(m.name) ii WHERE m.type = 'index' AND m.sql IS NOT NULL ORDER "
             "BY m.name")))
        wynik << QStringLiteral("%1 %2(%3)%4")
                     .arg(i[0].toString(), i[1].toString(), i[2].toString(),
                          i[3].toInt() ? QStringLiteral(" UNIQUE") : QString());
    return wynik;
}

void Zapisz(const QString& plik, const QString& tekst) {
    QFile f(plik);
    // Truncate makes a rewritten list replace the earlier content entirely.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(tekst.toUtf8());
}

// A main database with 3,000 registers, a numbering database and an index list, in a
// temporary folder; the clock stands still.
struct Zestaw {
    // 3000 rows with 200-character notes make the file large enough to show a clear shrink later.
    // Because of i % 1500, each NrSeryjny value appears twice (for example, rows 1 and 1501 both
    // get S1), so a UNIQUE index on it fails, while NrUnikatowy stays unique.
    Zestaw() {
        Connection c;
        c.open(baza, Connection::Tryb::Create);
        c.executeScript(QString::fromUtf8(kSchemat));
        c.beginTrans();
        for (int i = 1; i <= 3000; ++i)
            c.execute(
                QStringLiteral("INSERT INTO kasy (NrUnikatowy, NrSeryjny, ProducentID, Uwagi) "
                               "VALUES (:u, :s, :p, :t)"),
                Params{
                    {QStringLiteral("u"), QStringLiteral("ABC%1").arg(i, 8, 10, QLatin1Char('0'))},
                    {QStringLiteral("s"), QStringLiteral("S%1").arg(i % 1500)},
                    {QStringLiteral("p"), i % 2 + 1},
                    {QStringLiteral("t"), QString(200, QLatin1Char('x'))}});
        c.commitTrans();
        c.close();
        Connection n;
        n.open(numery, Connection::Tryb::Create);
        n.executeScript(QStringLiteral(
            "CREATE TABLE Numery (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
            "NazwaNr TEXT(50), nr INTEGER);"
            "INSERT INTO Numery (NazwaNr, nr) VALUES ('ZleceniaKasy', 17), ('TTowary', 5);"));
        n.close();
        // The list has a '#' line, one UNIQUE line and two plain lines.
        Zapisz(lista,
               QStringLiteral(
                   "# 38\nkasy;NrUnikatowy;UNIQUE\nkasy;ProducentID;\nkasy_typ;ProducentID;\n"));
        // The fixed clock gives the backup name that kopia() returns.
        k.clock = [] { return QDateTime(QDate(2026, 3, 16), QTime(10, 30, 15)); };
    }
    // tempFileFor gives the name of the scratch file that run() uses for a database.
    bool tymczasowyJest() const { return QFileInfo::exists(DatabaseCompaction::tempFileFor(baza)); }
    QString kopia() const {
        return dir.filePath(QStringLiteral("20260316_103015_kopia_przed_kompakt.mdb"));
    }

    QTemporaryDir dir;
    QString baza = dir.filePath(QStringLiteral("reparant.mdb"));
    QString numery = dir.filePath(QStringLiteral("numery.mdb"));
    QString lista = dir.filePath(QStringLiteral("Reparant.ilf"));
    DatabaseCompaction k;
};

class Kompaktowanie : public ::testing::Test, public Zestaw {};

}  // namespace

// Each line of the list on its own: what it creates, and what stays.
TEST_F(Kompaktowanie, LinieListyIndeksow) {
    struct Przypadek {
        const char* linie;
        QStringList indeksy;
    };
    // The schema's own unique index must survive every rebuild.
    const QString wlasny = QStringLiteral("zlec_kasy_newID zlec_kasy(newID) UNIQUE");
    // Table and column names match without regard to case and take the schema's spelling, so
    // 'KASY;nrseryjny;' gives idxkasy_NrSeryjny. PRIMARY on the key column adds nothing, and on
    // any other column gives a UNIQUE index. An unknown table or column, a view, a line without
    // its third field, a '#' line and blank lines all add nothing.
    const Przypadek przypadki[] = {
        {"kasy;NrUnikatowy;UNIQUE",
         {QStringLiteral("idxkasy_NrUnikatowy kasy(NrUnikatowy) UNIQUE"), wlasny}},
        {"KASY;nrseryjny;", {QStringLiteral("idxkasy_NrSeryjny kasy(NrSeryjny)"), wlasny}},
        {"kasy;Id;PRIMARY", {wlasny}},
        {"TFirmy;Nip;PRIMARY", {QStringLiteral("idxTFirmy_Nip TFirmy(Nip) UNIQUE"), wlasny}},
        {"kasy;ProducentID;\nkasy_typ;ProducentID;",
         {QStringLiteral("idxkasy_ProducentID kasy(ProducentID)"),
          QStringLiteral("idxkasy_typ_ProducentID kasy_typ(ProducentID)"), wlasny}},
        {"brak;Nip;\nkasy;Brak;UNIQUE\nk_Kasy;kNrUnikatowy;\nkasy;NrUnikatowy\n# "
         "kasy;NrSeryjny;\n\n  \n",
         {wlasny}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.linie);
        QTemporaryDir d;
        const QString plik = d.filePath(QStringLiteral("kopia.mdb"));
        // Each case works on its own copy, so every case starts from the same base.
        ASSERT_TRUE(QFile::copy(baza, plik));
        Connection c;
        c.open(plik);
        QString ostatnia;
        DatabaseCompaction::rebuildIndexes(c, parseIndexList(QString::fromUtf8(p.linie)), ostatnia);
        EXPECT_EQ(Indeksy(c), p.indeksy);
        // The rebuild leaves the primary key and the file's integrity unchanged.
        EXPECT_EQ(c.primaryKeyOf(QStringLiteral("kasy")), QStringLiteral("Id"));
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
    }
}

// A later rebuild drops what the earlier one made and nothing else.
TEST_F(Kompaktowanie, PrzebudowaUsuwaTylkoSwojeIndeksy) {
    Connection c;
    c.open(baza);
    QString ostatnia;
    // ostatnia carries the last CREATE INDEX built. The second rebuild must drop idxkasy_NrSeryjny
    // and idxTFirmy_Nip, which the first one made.
    DatabaseCompaction::rebuildIndexes(
        c, parseIndexList(QStringLiteral("kasy;NrSeryjny;\nTFirmy;Nip;UNIQUE\n")), ostatnia);
    DatabaseCompaction::rebuildIndexes(
        c, parseIndexList(QStringLiteral("kasy;NrUnikatowy;UNIQUE\n")), ostatnia);
    EXPECT_EQ(Indeksy(c),
              (QStringList{QStringLiteral("idxkasy_NrUnikatowy kasy(NrUnikatowy) UNIQUE"),
                           QStringLiteral("zlec_kasy_newID zlec_kasy(newID) UNIQUE")}));
    EXPECT_EQ(ostatnia,
              QStringLiteral(
                  "CREATE UNIQUE INDEX \"idxkasy_NrUnikatowy\" ON \"kasy\" (\"NrUnikatowy\")"));
}

// After many deletes: the same rows, a smaller file, the copy holding the old state, the
// counters unchanged and the list's indexes in place.
TEST_F(Kompaktowanie, UdaneKompaktowanie) {
    {
        Connection c;
        c.open(baza);
        // Deleting 2900 of the 3000 rows leaves free pages, so compaction must shrink the file
        // below a quarter of its size.
        c.execute(QStringLiteral("DELETE FROM kasy WHERE Id > 100"));
    }
    const QString przed = Zrzut(baza);
    const QString numeryPrzed = Zrzut(numery);
    const QByteArray skrotPrzed = Skrot(baza);
    const qint64 rozmiarPrzed = QFileInfo(baza).size();

    ASSERT_TRUE(k.run(baza, numery, lista)) << k.error().toStdString();
    EXPECT_TRUE(k.error().isEmpty());
    EXPECT_FALSE(k.cancelled());
    EXPECT_EQ(k.backupFile(), kopia());
    // The backup is byte for byte the database as it was before run().
    EXPECT_EQ(Skrot(kopia()), skrotPrzed);
    EXPECT_LT(QFileInfo(baza).size(), rozmiarPrzed / 4);
    EXPECT_FALSE(tymczasowyJest());
    EXPECT_FALSE(QFileInfo::exists(DatabaseCompaction::tempFileFor(numery)));

    Connection c;
    c.open(baza);
    EXPECT_EQ(Indeksy(c),
              (QStringList{QStringLiteral("idxkasy_NrUnikatowy kasy(NrUnikatowy) UNIQUE"),
                           QStringLiteral("idxkasy_ProducentID kasy(ProducentID)"),
                           QStringLiteral("idxkasy_typ_ProducentID kasy_typ(ProducentID)"),
                           QStringLiteral("zlec_kasy_newID zlec_kasy(newID) UNIQUE")}));
    c.close();
    // The rows and the schema apart from the new indexes.
    QString po = Zrzut(baza);
    for (const QString& linia : po.split(QLatin1Char('\n')))
        if (linia.startsWith(QLatin1String("index idx"))) po.remove(linia + QLatin1Char('\n'));
    EXPECT_EQ(po, przed);
    EXPECT_EQ(Zrzut(numery), numeryPrzed);
}

// Without a list file name the indexes stay as they are; the files are still compacted.
TEST_F(Kompaktowanie, PustaNazwaListyZostawiaIndeksy) {
    {
        Connection c;
        c.open(baza);
        c.executeScript(QStringLiteral("CREATE INDEX idxkasy_NrSeryjny ON kasy (NrSeryjny)"));
    }
    // With an empty list name there is no rebuild: the index made by hand stays, and no CREATE
    // INDEX is recorded.
    ASSERT_TRUE(k.run(baza, numery, {})) << k.error().toStdString();
    Connection c;
    c.open(baza);
    EXPECT_EQ(Indeksy(c), (QStringList{QStringLiteral("idxkasy_NrSeryjny kasy(NrSeryjny)"),
                                       QStringLiteral("zlec_kasy_newID zlec_kasy(newID) UNIQUE")}));
    EXPECT_TRUE(k.lastCreateIndex().isEmpty());
}

// Every failure leaves both files byte for byte as they were, no "~temp.mdb" and the reason.
TEST_F(Kompaktowanie, BladZostawiaBazeNietknieta) {
    struct Przypadek {
        const char* nazwa;
        std::function<void(Zestaw&)> przygotuj;
        const char* blad;
        bool kopiaJest;
    };
    // The cases show the order run() follows. The list file and the table pages are checked before
    // the backup is made, so no backup exists then. A duplicate under UNIQUE and a failing replace
    // come after the copy, so the backup remains.
    const Przypadek przypadki[] = {
        {"missing list file", [](Zestaw& t) { QFile::remove(t.lista); },
         "Brak skryptu indeksacyjnego Reparant.ilf. Odbudowa zaniechana", false},
        {"unique index over duplicate values",
         [](Zestaw& t) {
             Zapisz(t.lista, QStringLiteral("kasy;NrUnikatowy;UNIQUE\nkasy;NrSeryjny;UNIQUE\n"));
         },
         "UNIQUE", true},
        {"damaged table page",
         [](Zestaw& t) {
             int strona = 0, rozmiar = 0;
             {
                 Connection c;
                 c.open(t.baza);
                 strona = c.scalar(QStringLiteral(
                                       "SELECT rootpage FROM sqlite_master WHERE name = 'kasy'"))
                              .toInt();
                 rozmiar = c.scalar(QStringLiteral("PRAGMA page_size")).toInt();
             }
             QFile f(t.baza);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // The table's root page (an interior page of its b-tree) points to pages that are
             // not its own.
             f.seek(static_cast<qint64>(strona - 1) * rozmiar + 12);
             f.write(QByteArray(rozmiar - 12, '\x7f'));
         },
         "jest uszkodzona", false},
        {"a copy of this second exists",
         [](Zestaw& t) { ASSERT_TRUE(QFile::copy(t.numery, t.kopia())); },
         "plik o tej nazwie już istnieje", true},
        {"copy fails",
         [](Zestaw& t) {
             // The copy hook reports its error text through e, and run() passes that text on.
             t.k.files.copy = [](const QString&, const QString&, QString& e) {
                 e = QStringLiteral("Brak miejsca na dysku.");
                 return false;
             };
         },
         "Brak miejsca na dysku.", false},
        {"replace fails",
         [](Zestaw& t) {
             t.k.files.replace = [](const QString&, const QString&, QString& e) {
                 e = QStringLiteral("Odmowa dostępu.");
                 return false;
             };
         },
         "Odmowa dostępu.", true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Zestaw t;
        p.przygotuj(t);
        // The hashes are taken after the preparation, so changes made by the case itself are part
        // of the baseline.
        const QByteArray baza = Skrot(t.baza), numery = Skrot(t.numery);
        EXPECT_FALSE(t.k.run(t.baza, t.numery, t.lista));
        EXPECT_TRUE(t.k.error().contains(QString::fromUtf8(p.blad))) << t.k.error().toStdString();
        EXPECT_FALSE(t.k.cancelled());
        EXPECT_EQ(Skrot(t.baza), baza);
        EXPECT_EQ(Skrot(t.numery), numery);
        EXPECT_FALSE(t.tymczasowyJest());
        // No rollback journal may be left behind.
        EXPECT_FALSE(QFileInfo::exists(t.baza + QStringLiteral("-journal")));
        EXPECT_EQ(QFileInfo::exists(t.kopia()), p.kopiaJest);
    }
}

// The failing CREATE INDEX is the last statement built.
TEST_F(Kompaktowanie, OstatniaInstrukcjaPrzyBledzie) {
    // The second line fails on the duplicate serial numbers, so the third is never built.
    Zapisz(lista, QStringLiteral("kasy;NrUnikatowy;UNIQUE\nkasy;NrSeryjny;UNIQUE\nTFirmy;Nip;\n"));
    EXPECT_FALSE(k.run(baza, numery, lista));
    EXPECT_EQ(
        k.lastCreateIndex(),
        QStringLiteral("CREATE UNIQUE INDEX \"idxkasy_NrSeryjny\" ON \"kasy\" (\"NrSeryjny\")"));
}

// A second run within the same second cannot make its copy and changes nothing.
TEST_F(Kompaktowanie, DrugiPrzebiegWTejSamejSekundzie) {
    // Both runs get the same fixed time and so the same backup name, which the second run cannot
    // create.
    ASSERT_TRUE(k.run(baza, numery, lista)) << k.error().toStdString();
    const QByteArray poPierwszym = Skrot(baza);
    EXPECT_FALSE(k.run(baza, numery, lista));
    EXPECT_TRUE(k.error().contains(QStringLiteral("już istnieje"))) << k.error().toStdString();
    EXPECT_EQ(Skrot(baza), poPierwszym);
    EXPECT_FALSE(tymczasowyJest());
}

// Another workstation holds the file: asked again until it gives up; giving up changes nothing
// and is no error.
TEST_F(Kompaktowanie, ZajetyPlikPytaIPoddajeSie) {
    auto inne = std::make_unique<Connection>();
    // A shared lock from another connection makes numery.mdb busy. retryWhileBusy is asked with
    // the file's path, and returning true means try again.
    inne->open(numery, Connection::Tryb::ReadWrite, Connection::Blokada::Wspolna);
    QStringList pytania;
    k.retryWhileBusy = [&](const QString& plik) {
        pytania << QFileInfo(plik).fileName();
        // On the second question the lock is released, so the third attempt succeeds and only two
        // questions are asked.
        if (pytania.size() == 2) inne.reset();  // the other workstation quits
        return pytania.size() < 3;
    };
    const QByteArray skrot = Skrot(numery);
    ASSERT_TRUE(k.run(baza, numery, lista)) << k.error().toStdString();
    EXPECT_EQ(pytania, (QStringList{QStringLiteral("numery.mdb"), QStringLiteral("numery.mdb")}));
    // The numbering file was compacted, so its bytes changed.
    EXPECT_NE(Skrot(numery), skrot);

    inne = std::make_unique<Connection>();
    inne->open(baza, Connection::Tryb::ReadWrite, Connection::Blokada::Wspolna);
    // Returning false gives up. run() returns false with cancelled() set and no error, leaves the
    // base untouched and makes no backup. The new clock keeps the backup name from clashing with
    // the first run's copy.
    k.retryWhileBusy = [](const QString&) { return false; };
    k.clock = [] { return QDateTime(QDate(2026, 3, 17), QTime(8, 0)); };
    const QByteArray bazaPrzed = Skrot(baza);
    EXPECT_FALSE(k.run(baza, numery, lista));
    EXPECT_TRUE(k.cancelled());
    EXPECT_TRUE(k.error().isEmpty());
    EXPECT_EQ(Skrot(baza), bazaPrzed);
    EXPECT_TRUE(k.backupFile().isEmpty());
}
