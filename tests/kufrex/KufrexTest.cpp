/*
 * Runs the built Kufrex archiver as a separate process on temporary company data and checks what
 * it leaves in the archive folder with independent readers: unzip -t, the sqlite3 shell and
 * QuaZip. Firma builds the databases and their folders, uruchom runs the program and collects its
 * exit code and output, and sprawdzBaze compares each archived database's dump with that of the
 * live file. The tests cover folder and database lists, distinct names for runs within one second,
 * databases held by another connection, killed runs and the leftovers the next run must remove,
 * error messages with exit codes, and Archiwizuj starting Kufrex from the programs folder. The
 * unzip, sqlite3 and true programs must be on PATH.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "core/Archiwizacja.h"
#include "core/Wyjatki.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

using namespace rpr;

namespace {

// The path of the archiver under test, taken from the RPR_KUFREX macro.
const QString Kufrex = QStringLiteral(RPR_KUFREX);

struct Wynik {
    // Stays -1 when the process crashed or was killed, because uruchom reads exitCode only after a
    // normal exit.
    int kod = -1;
    QString wyjscie;
    QString bledy;
};

Wynik uruchom(const QStringList& argumenty) {
    QProcess p;
    p.start(Kufrex, argumenty);
    // A run that hangs past 60 seconds fails the test, but its output is still collected.
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A connection of its own, as another workstation's.
class Baza {
public:
    // A failed open is recorded as a test failure, but the object is still built; sqlite3_close
    // accepts the null handle then left behind.
    explicit Baza(const QString& plik) {
        EXPECT_EQ(sqlite3_open(plik.toUtf8().constData(), &db_), SQLITE_OK);
    }
    ~Baza() { sqlite3_close(db_); }
    void sql(const char* tekst) {
        EXPECT_EQ(sqlite3_exec(db_, tekst, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

// A database of Polish texts and binary data over many pages.
void utworzBaze(const QString& plik, int wierszy) {
    Baza b(plik);
    b.sql("CREATE TABLE t(id INTEGER PRIMARY KEY, nazwa TEXT, dane BLOB)");
    b.sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < %1) INSERT INTO t SELECT i, 'Zażółć gęślą jaźń ' || i, "
                         "randomblob(300) FROM n")
              .arg(wierszy)
              .toUtf8()
              .constData());
}

void zapisz(const QString& plik, const QByteArray& tresc) {
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tresc);
}

// A missing file reads as empty, so comparisons fail instead of the test stopping.
QByteArray czytaj(const QString& plik) {
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the sqlite3 shell answers about a database file.
QByteArray sqlite3Cli(const QString& plik, const QString& polecenie) {
    QProcess p;
    // -readonly keeps the checks from changing the file they inspect.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), plik, polecenie});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

QByteArray zrzut(const QString& plik) { return sqlite3Cli(plik, QStringLiteral(".dump")); }

QStringList archiwaW(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
}

// Counts only work folders, not their locks; Hidden lets folders starting with '~' be listed too.
QStringList roboczeW(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("~Kufrex-*")}, QDir::Dirs | QDir::Hidden);
}

// What the archiver keeps in the archive folder while it works: work folders and their locks.
QStringList pozostalosciW(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("~Kufrex-*")},
                                  QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// `unzip -t`, an independent reader, passes the archive.
void sprawdzUnzip(const QString& zip) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString()
                               << p.readAllStandardError().toStdString();
}

// Keys are the names stored in the zip. QMap keeps them sorted, so the keys() lists compared below
// are in alphabetical order.
QMap<QString, QByteArray> rozpakuj(const QString& zip) {
    QMap<QString, QByteArray> pliki;
    QuaZip z(zip);
    EXPECT_TRUE(z.open(QuaZip::mdUnzip));
    for (bool dalej = z.goToFirstFile(); dalej; dalej = z.goToNextFile()) {
        QuaZipFile f(&z);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        pliki[z.getCurrentFileName()] = f.readAll();
        f.close();
        // Checked after closing, so a fault found while finishing the entry is caught as well.
        EXPECT_EQ(f.getZipError(), UNZ_OK);
    }
    return pliki;
}

// An archived database is whole and holds the content of `oczekiwanyZrzut`.
void sprawdzBaze(const QByteArray& tresc, const QByteArray& oczekiwanyZrzut) {
    // The bytes go to a file first because the sqlite3 shell reads only files; the temporary
    // folder is removed when dir is destroyed.
    QTemporaryDir dir;
    const QString kopia = dir.filePath(QStringLiteral("kopia.mdb"));
    zapisz(kopia, tresc);
    // integrity_check prints exactly "ok" on a line of its own when the file is whole.
    EXPECT_EQ(sqlite3Cli(kopia, QStringLiteral("PRAGMA integrity_check")), QByteArray("ok\n"));
    EXPECT_EQ(zrzut(kopia), oczekiwanyZrzut);
}

// A company's databases: the main one in a folder with blanks and Polish letters, the
// numbering database in another.
struct Firma {
    // Declared first on purpose: members are initialised in declaration order, and the paths below
    // are built from dir.
    QTemporaryDir dir;
    QString dane = dir.filePath(QStringLiteral("Dane firmy Łódź żółć"));
    QString baza = dane + QStringLiteral("/reparant.mdb");
    QString numery = dir.filePath(QStringLiteral("Numeracja ż/numery.mdb"));
    QString archiwum = dane + QStringLiteral("/Archiwum");

    // The main database gets 3000 rows and the numbering one 10, in different folders, both with
    // blanks and Polish letters in their paths.
    Firma() {
        QDir().mkpath(dane);
        QDir().mkpath(QFileInfo(numery).path());
        utworzBaze(baza, 3000);
        utworzBaze(numery, 10);
    }
    // The database list, a value in double quotes.
    QStringList argumenty() const {
        // The /G value is left unquoted although it contains blanks, while /R and /D are quoted,
        // so both forms reach Kufrex as single arguments.
        return {QStringLiteral("/G") + baza, QStringLiteral("/R\"") + numery + QLatin1Char('"'),
                QStringLiteral("/D\"") + archiwum + QLatin1Char('"')};
    }
    void sprawdzArchiwum(const QString& nazwa) const {
        const QString zip = archiwum + QLatin1Char('/') + nazwa;
        sprawdzUnzip(zip);
        const auto pliki = rozpakuj(zip);
        // Exactly these two entries: no journal or lock files are archived.
        EXPECT_EQ(pliki.keys(), (QStringList{QStringLiteral("numery.mdb"), QStringLiteral("reparant.mdb")}));
        sprawdzBaze(pliki.value(QStringLiteral("reparant.mdb")), zrzut(baza));
        sprawdzBaze(pliki.value(QStringLiteral("numery.mdb")), zrzut(numery));
    }
};

// The optional _n part lets a second run within the same second get a name of its own.
const QRegularExpression NazwaArchiwum(QStringLiteral("^Archiwum_\\d{8}_\\d{6}(_\\d+)?\\.zip$"));

}  // namespace

TEST(Kufrex, ArchiwizujeFolderZOdstepamiIPolskimiLiterami) {
    Firma f;
    // Here the numbering database lies inside the archived folder, beside the main one.
    utworzBaze(f.dane + QStringLiteral("/numery.mdb"), 5);
    const QByteArray notatka = QStringLiteral("Zażółć gęślą jaźń\r\n").toUtf8();
    QByteArray binarne;
    // 5000 bytes following i*7 mod 256, so every byte value appears, zero included.
    for (int i = 0; i < 5000; ++i) binarne.append(char(i * 7 % 256));
    zapisz(f.dane + QStringLiteral("/notatka ąę.txt"), notatka);
    zapisz(f.dane + QStringLiteral("/obraz.bin"), binarne);
    // A .ldb lock and a file starting with '~' must be left out of the archive.
    zapisz(f.dane + QStringLiteral("/reparant.ldb"), "blokada");
    zapisz(f.dane + QStringLiteral("/~temp.mdb"), "w trakcie");
    // The /S value ends in a slash inside its quotes.
    const Wynik w = uruchom({QStringLiteral("/S\"") + f.dane + QStringLiteral("/\""),
                             QStringLiteral("/D\"") + f.archiwum + QLatin1Char('"'),
                             QStringLiteral("/NArchiwum.zip"), QStringLiteral("/CA"),
                             QStringLiteral("/F0")});
    ASSERT_EQ(w.kod, 0) << w.bledy.toStdString();
    const QStringList archiwa = archiwaW(f.archiwum);
    ASSERT_EQ(archiwa.size(), 1);
    EXPECT_TRUE(NazwaArchiwum.match(archiwa[0]).hasMatch()) << archiwa[0].toStdString();
    // Standard output must name the archive it made.
    EXPECT_TRUE(w.wyjscie.contains(archiwa[0])) << "says where the archive went";
    const QString zip = f.archiwum + QLatin1Char('/') + archiwa[0];
    sprawdzUnzip(zip);
    const auto pliki = rozpakuj(zip);
    EXPECT_EQ(pliki.keys(), (QStringList{QStringLiteral("notatka ąę.txt"), QStringLiteral("numery.mdb"),
                                         QStringLiteral("obraz.bin"), QStringLiteral("reparant.mdb")}))
        << "no lock or work files, no subfolders";
    EXPECT_EQ(pliki.value(QStringLiteral("notatka ąę.txt")), notatka);
    EXPECT_EQ(pliki.value(QStringLiteral("obraz.bin")), binarne);
    sprawdzBaze(pliki.value(QStringLiteral("reparant.mdb")), zrzut(f.baza));
    sprawdzBaze(pliki.value(QStringLiteral("numery.mdb")), zrzut(f.dane + QStringLiteral("/numery.mdb")));
    // No work folder or lock may outlive a successful run.
    EXPECT_TRUE(pozostalosciW(f.archiwum).isEmpty());
}

TEST(Kufrex, BazaINumeracjaZRoznychFolderowINowaNazwaZaKazdymRazem) {
    Firma f;
    const Wynik pierwszy = uruchom(f.argumenty());
    ASSERT_EQ(pierwszy.kod, 0) << pierwszy.bledy.toStdString();
    const QStringList jedno = archiwaW(f.archiwum);
    ASSERT_EQ(jedno.size(), 1);
    const QByteArray starsze = czytaj(f.archiwum + QLatin1Char('/') + jedno[0]);
    // Another archive within the same second still gets a name of its own.
    const Wynik drugi = uruchom(f.argumenty());
    ASSERT_EQ(drugi.kod, 0) << drugi.bledy.toStdString();
    const QStringList dwa = archiwaW(f.archiwum);
    ASSERT_EQ(dwa.size(), 2);
    // The earlier archive is left byte for byte as it was.
    EXPECT_EQ(czytaj(f.archiwum + QLatin1Char('/') + jedno[0]), starsze);
    for (const QString& nazwa : dwa) {
        SCOPED_TRACE(nazwa.toStdString());
        EXPECT_TRUE(NazwaArchiwum.match(nazwa).hasMatch());
        f.sprawdzArchiwum(nazwa);
    }
}

TEST(Kufrex, BazaWUzyciuTrafiaDoArchiwumZatwierdzona) {
    Firma f;
    const QByteArray zatwierdzona = zrzut(f.baza);
    Baza inneStanowisko(f.baza);
    // This connection holds a write transaction with uncommitted changes for the whole run, so
    // Kufrex must copy the last committed state without waiting for COMMIT.
    inneStanowisko.sql("BEGIN IMMEDIATE");
    inneStanowisko.sql("INSERT INTO t(nazwa) VALUES('niezatwierdzony')");
    inneStanowisko.sql("UPDATE t SET nazwa = 'zmieniony' WHERE id = 1");
    const Wynik w = uruchom(f.argumenty());
    inneStanowisko.sql("COMMIT");
    ASSERT_EQ(w.kod, 0) << w.bledy.toStdString();
    ASSERT_EQ(archiwaW(f.archiwum).size(), 1);
    const auto pliki = rozpakuj(f.archiwum + QLatin1Char('/') + archiwaW(f.archiwum)[0]);
    sprawdzBaze(pliki.value(QStringLiteral("reparant.mdb")), zatwierdzona);
    // After COMMIT the live file differs, which shows that the archive holds the state from before
    // the change.
    EXPECT_NE(zrzut(f.baza), zatwierdzona) << "the other workstation's change came later";
}

TEST(Kufrex, PrzerwaneArchiwumNieZostajeAStarszeSaNietkniete) {
    Firma f;
    ASSERT_EQ(uruchom(f.argumenty()).kod, 0);
    const QStringList starsze = archiwaW(f.archiwum);
    ASSERT_EQ(starsze.size(), 1);
    const QByteArray tresc = czytaj(f.archiwum + QLatin1Char('/') + starsze[0]);
    {
        // Another workstation holds the numbering database while the main one is archived.
        Baza inneStanowisko(f.numery);
        // An exclusive transaction stops Kufrex from reading the numbering database, so Kufrex
        // stalls there after printing its name. The loop waits for that name, at most 30 seconds
        // for each read.
        inneStanowisko.sql("BEGIN EXCLUSIVE");
        QProcess p;
        p.start(Kufrex, f.argumenty());
        QByteArray wyjscie;
        while (!wyjscie.contains("numery.mdb") && p.waitForReadyRead(30000))
            wyjscie += p.readAllStandardOutput();
        ASSERT_TRUE(wyjscie.contains("numery.mdb")) << wyjscie.toStdString();
        // Exactly one work folder exists at the moment of the kill, so an archive really is half
        // written.
        ASSERT_EQ(roboczeW(f.archiwum).size(), 1) << "killed while it writes";
        // kill gives Kufrex no chance to clean up, so the work folder and its lock stay behind.
        p.kill();
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(archiwaW(f.archiwum), starsze);
        EXPECT_EQ(czytaj(f.archiwum + QLatin1Char('/') + starsze[0]), tresc);
        // Releases the numbering database so that the next run can copy it.
        inneStanowisko.sql("ROLLBACK");
    }
    // The next run removes what the killed one left.
    const Wynik w = uruchom(f.argumenty());
    ASSERT_EQ(w.kod, 0) << w.bledy.toStdString();
    EXPECT_EQ(archiwaW(f.archiwum).size(), 2);
    EXPECT_TRUE(pozostalosciW(f.archiwum).isEmpty());
}

// Whatever moment a run was killed at, also while it removed an abandoned work folder, the next
// run removes what it left; the work of a run still working stays.
TEST(Kufrex, PozostalosciZabitychUsuwaNastepneUruchomienie) {
    // Sets up three leftovers: a folder without its lock, a lock whose process is gone, and a live
    // run's folder whose lock is held.
    Firma f;
    ASSERT_TRUE(QDir().mkpath(f.archiwum));
    const auto w = [&](const QString& nazwa) { return f.archiwum + QLatin1Char('/') + nazwa; };
    // A removal killed after the folder's lock went: the folder with a broken archive, no lock.
    ASSERT_TRUE(QDir().mkpath(w(QStringLiteral("~Kufrex-Usuwa1"))));
    zapisz(w(QStringLiteral("~Kufrex-Usuwa1/archiwum.zip")), QByteArray(100000, 'x'));
    // A removal killed after the folder went: its lock alone, of a process that is gone.
    QProcess minal;
    // true exits at once, so its pid names a process that no longer runs.
    minal.start(QStringLiteral("true"), QStringList());
    ASSERT_TRUE(minal.waitForStarted());
    const qint64 pid = minal.processId();
    ASSERT_TRUE(minal.waitForFinished());
    // The lock text follows QLockFile's layout: pid, application name and host name, one per line.
    zapisz(w(QStringLiteral("~Kufrex-Usuwa2.lock")),
           QStringLiteral("%1\nKufrex\n%2\n").arg(pid).arg(QSysInfo::machineHostName()).toUtf8());
    // A run still working: its lock is held.
    ASSERT_TRUE(QDir().mkpath(w(QStringLiteral("~Kufrex-Pracuj"))));
    zapisz(w(QStringLiteral("~Kufrex-Pracuj/archiwum.zip")), "w trakcie");
    // The lock stays held until pracuje is destroyed at the end of the test, so Kufrex must treat
    // this work folder as live.
    QLockFile pracuje(w(QStringLiteral("~Kufrex-Pracuj.lock")));
    ASSERT_TRUE(pracuje.tryLock(0));

    const Wynik wynik = uruchom(f.argumenty());
    ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();
    EXPECT_EQ(archiwaW(f.archiwum).size(), 1);
    // Both abandoned leftovers and the new run's own work folder are gone; only the live run's
    // folder and lock remain.
    EXPECT_EQ(pozostalosciW(f.archiwum),
              (QStringList{QStringLiteral("~Kufrex-Pracuj"), QStringLiteral("~Kufrex-Pracuj.lock")}));
    EXPECT_EQ(czytaj(w(QStringLiteral("~Kufrex-Pracuj/archiwum.zip"))), QByteArray("w trakcie"));
}

// A run killed between creating its lock and writing its owner into it leaves the lock empty
// (or cut short); once that lock is older than a live run's instant of writing, the next run
// removes it with the whole database copy in its work folder. A lock that is empty only just now
// may be a live run's and stays.
TEST(Kufrex, PustaBlokadaZabitegoZnikaZJegoFolderem) {
    Firma f;
    ASSERT_TRUE(QDir().mkpath(f.archiwum));
    const auto w = [&](const QString& nazwa) { return f.archiwum + QLatin1Char('/') + nazwa; };
    const QByteArray kopia = czytaj(f.baza);
    // The age is set through the lock's modification time. Empty locks 3600 and 90 seconds old and
    // a garbage lock 600 seconds old must go together with their folders, while an empty lock of
    // age 0 stays.
    const struct {
        const char* nazwa;
        QByteArray blokada;
        int wiekSekund;
        bool zostaje;
    } przypadki[] = {
        {"~Kufrex-Godzina", {}, 3600, false},
        {"~Kufrex-Minuta", {}, 90, false},
        {"~Kufrex-Smieci", "?\n\n", 600, false},
        {"~Kufrex-Swieza", {}, 0, true},
    };
    for (const auto& p : przypadki) {
        const QString nazwa = QString::fromLatin1(p.nazwa);
        ASSERT_TRUE(QDir().mkpath(w(nazwa)));
        zapisz(w(nazwa + QStringLiteral("/kopia.db")), kopia);
        QFile blokada(w(nazwa + QStringLiteral(".lock")));
        ASSERT_TRUE(blokada.open(QIODevice::WriteOnly));
        blokada.write(p.blokada);
        // Flushing before setting the time keeps a later write from moving the modification time
        // back to now.
        ASSERT_TRUE(blokada.flush());
        ASSERT_TRUE(blokada.setFileTime(QDateTime::currentDateTime().addSecs(-p.wiekSekund),
                                        QFileDevice::FileModificationTime));
    }

    const Wynik wynik = uruchom(f.argumenty());
    ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();
    EXPECT_EQ(archiwaW(f.archiwum).size(), 1);
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QString nazwa = QString::fromLatin1(p.nazwa);
        EXPECT_EQ(QFileInfo::exists(w(nazwa)), p.zostaje);
        EXPECT_EQ(QFileInfo::exists(w(nazwa + QStringLiteral(".lock"))), p.zostaje);
    }
    // The fresh run's database copy is left intact.
    EXPECT_EQ(czytaj(w(QStringLiteral("~Kufrex-Swieza/kopia.db"))), kopia);
}

// A failed archiving exits with 1, and a bad command line exits with 2 and appends the usage text.
// Paths appear with native separators. Messages are matched by prefix because the damaged-database
// message goes on with the database library's reason.
TEST(Kufrex, BladDajeKomunikatIKodWyjscia) {
    Firma f;
    const QString pusty = f.dir.filePath(QStringLiteral("Pusty"));
    QDir().mkpath(pusty);
    // The folder holds only a .ldb lock, which is never archived, so there is nothing to archive.
    zapisz(pusty + QStringLiteral("/reparant.ldb"), "blokada");
    const QString zepsuta = f.dane + QStringLiteral("/zepsuta.mdb");
    // A valid 16-byte SQLite header, its trailing NUL included, followed by a page of 0xff bytes,
    // so the file looks like a database but cannot be copied.
    zapisz(zepsuta, QByteArray("SQLite format 3", 16) + QByteArray(4096, '\xff'));
    const QString brak = f.dane + QStringLiteral("/brak.mdb");
    struct Przypadek {
        const char* nazwa;
        QStringList argumenty;
        int kod;
        QString komunikat;
    };
    const Przypadek przypadki[] = {
        {"missing database",
         {QStringLiteral("/G") + brak, QStringLiteral("/R") + f.numery, QStringLiteral("/D") + f.archiwum},
         1,
         QStringLiteral("Brak pliku bazy danych: ") + QDir::toNativeSeparators(brak)},
        {"missing folder",
         {QStringLiteral("/S") + f.dir.filePath(QStringLiteral("Nie ma")), QStringLiteral("/D") + f.archiwum},
         1,
         QStringLiteral("Brak folderu baz danych: ") +
             QDir::toNativeSeparators(f.dir.filePath(QStringLiteral("Nie ma")))},
        {"nothing to archive",
         {QStringLiteral("/S") + pusty, QStringLiteral("/D") + f.archiwum},
         1,
         QStringLiteral("W folderze %1 nie ma plików do archiwizacji.").arg(QDir::toNativeSeparators(pusty))},
        {"damaged database",
         {QStringLiteral("/G") + f.baza, QStringLiteral("/R") + zepsuta, QStringLiteral("/D") + f.archiwum},
         1,
         QStringLiteral("Nie mogę skopiować bazy %1: ").arg(QDir::toNativeSeparators(zepsuta))},
        {"archive folder taken by a file",
         {QStringLiteral("/G") + f.baza, QStringLiteral("/D") + f.baza},
         1,
         QStringLiteral("Nie mogę stworzyć katalogu ") + QDir::toNativeSeparators(f.baza)},
        {"wrong command line", {QStringLiteral("/G") + f.baza, QStringLiteral("/X")}, 2,
         QStringLiteral("Nieznany argument: /X\nUżycie: Kufrex ")},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const Wynik w = uruchom(p.argumenty);
        EXPECT_EQ(w.kod, p.kod);
        EXPECT_TRUE(w.bledy.startsWith(p.komunikat)) << w.bledy.toStdString();
        // No failing case may leave an archive or a leftover; listing a folder that does not exist
        // also gives an empty list.
        EXPECT_TRUE(archiwaW(f.archiwum).isEmpty());
        EXPECT_TRUE(pozostalosciW(f.archiwum).isEmpty());
    }
}

// The main window's archiving with the archiver the build puts beside the programs.
TEST(ArchiwizacjaKufreksem, KufrexLezyObokProgramow) {
    // Canonical paths are compared so that links and relative parts do not matter.
    EXPECT_EQ(QFileInfo(ProgramArchiwizacji(test::FolderProgramowTestu())).canonicalFilePath(),
              QFileInfo(Kufrex).canonicalFilePath());
}

TEST(ArchiwizacjaKufreksem, CzekaNaArchiwumIOtwieraBazy) {
    test::ScriptedUi ui;
    Firma f;
    const QString numery = f.dane + QStringLiteral("/numery.mdb");
    // Moves the numbering database into the main database's folder.
    ASSERT_TRUE(QFile::rename(f.numery, numery));
    int zamkniec = 0;
    int otwarc = 0;
    // The arguments are the programs folder, the main and numbering databases, and two callbacks
    // counted as closing and opening. Each callback must run exactly once, and the archive must
    // exist by the time the call returns.
    ASSERT_TRUE(Archiwizuj({test::FolderProgramowTestu(), f.baza, numery, [&] { ++zamkniec; },
                            [&] { ++otwarc; }}));
    const QStringList archiwa = archiwaW(f.archiwum);
    ASSERT_EQ(archiwa.size(), 1) << "the archive is there when the archiving returns";
    EXPECT_EQ(rozpakuj(f.archiwum + QLatin1Char('/') + archiwa[0]).keys(),
              (QStringList{QStringLiteral("numery.mdb"), QStringLiteral("reparant.mdb")}));
    EXPECT_EQ(zamkniec, 1);
    EXPECT_EQ(otwarc, 1);
    // A successful archiving opens no window.
    EXPECT_TRUE(ui.okna().empty());
}

// A numbering database kept outside the database folder goes into the archive as well.
TEST(ArchiwizacjaKufreksem, NumeracjaSpozaFolderuBazyTez) {
    test::ScriptedUi ui;
    Firma f;
    // Empty callbacks are accepted.
    ASSERT_TRUE(Archiwizuj({test::FolderProgramowTestu(), f.baza, f.numery, {}, {}}));
    const QStringList archiwa = archiwaW(f.archiwum);
    ASSERT_EQ(archiwa.size(), 1);
    f.sprawdzArchiwum(archiwa[0]);
    EXPECT_TRUE(ui.okna().empty());
}

// The failure comes as a Wyjatek whose text puts a fixed line, CRLF, then Kufrex's own message.
// The folder is shown with a trailing separator. The databases are still reopened once before the
// error reaches the caller.
TEST(ArchiwizacjaKufreksem, NieudaneArchiwumToBladPoOtwarciuBaz) {
    test::ScriptedUi ui;
    QTemporaryDir dir;
    const QString dane = dir.filePath(QStringLiteral("Dane bez plików"));
    ASSERT_TRUE(QDir().mkpath(dane));
    int otwarc = 0;
    try {
        Archiwizuj({test::FolderProgramowTestu(), dane + QStringLiteral("/reparant.mdb"),
                    dane + QStringLiteral("/numery.mdb"), {}, [&] { ++otwarc; }});
        // FAIL returns from the test, so the opening count is not checked in that case.
        FAIL() << "a failed archiving must not pass for done";
    } catch (const Wyjatek& w) {
        EXPECT_EQ(w.tekst(),
                  QStringLiteral("Archiwizacja nie powiodła się.\r\nW folderze %1 nie ma plików "
                                 "do archiwizacji.")
                      .arg(QDir::toNativeSeparators(dane + QLatin1Char('/'))));
    }
    EXPECT_EQ(otwarc, 1);
}
