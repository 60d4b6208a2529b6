/*
 * Tests Connection's opening rules, journal and parameter handling, busy-database messages, locks
 * held by two processes, transactions and helper lookups, plus Command and a connection held in a
 * static variable. Helpers in the anonymous namespace write fixture bytes and hash files so that a
 * test can prove a refused file was left byte for byte as it was. Connection::busyTimeoutMs is
 * static and shared by every connection: tests lower it only while a second connection opens and
 * restore it right after. A message handler with the global list g_dziennik captures log output
 * during one test, and that test puts back the previous handler at the end.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "support/FixtureDb.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::db;

namespace {
// Returns the SHA-256 of the whole file so that the content before and after an open can be
// compared; the result of open() is not checked.
QByteArray skrot(const QString& sciezka) {
    QFile f(sciezka);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Being void lets it use ASSERT_TRUE; a failed open returns from this helper only, and the calling
// test goes on.
void zapisz(const QString& sciezka, const QByteArray& tresc) {
    QFile f(sciezka);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tresc);
}
}  // namespace

// Four files that are not this program's databases: each open must throw with the expected text
// fragment and leave the content, the modification time and the absence of a journal file as they
// were.
TEST(Polaczenie, ObcePlikiOdrzuconeINietkniete) {
    QTemporaryDir dir;
    // A zero-filled 2048-byte block with 15 bytes of signature text written from offset 4; replace
    // keeps the size at 2048.
    QByteArray jet(2048, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    QByteArray ace(2048, '\0');
    ace.replace(4, 15, "Standard ACE DB");
    // Each entry holds the file name, its content and a fragment the error text must contain.
    const std::tuple<const char*, QByteArray, const char*> przypadki[] = {
        {"jet.mdb", jet, "Microsoft Access"},
        {"ace.accdb", ace, "Microsoft Access"},
        {"tekst.mdb", QByteArray("to nie jest baza danych\n"), "nie jest bazą danych"},
        {"pusty.mdb", QByteArray(), "nie jest bazą danych"},
    };
    for (const auto& [nazwa, tresc, tekst] : przypadki) {
        const QString sciezka = dir.filePath(QString::fromLatin1(nazwa));
        zapisz(sciezka, tresc);
        const QByteArray przed = skrot(sciezka);
        // The modification time catches a rewrite that leaves the bytes equal, which the hash
        // alone would miss.
        const auto czas = QFileInfo(sciezka).lastModified();
        Connection c;
        try {
            c.open(sciezka);
            // Reached only if open accepted the file; the name tells which case did.
            FAIL() << nazwa;
        } catch (const BladBazy& b) {
            EXPECT_TRUE(b.tekst().contains(QString::fromUtf8(tekst))) << b.tekst().toStdString();
        }
        EXPECT_FALSE(c.isOpen());
        EXPECT_EQ(skrot(sciezka), przed) << nazwa;
        EXPECT_EQ(QFileInfo(sciezka).lastModified(), czas) << nazwa;
        // A "-journal" side file would show that a write was started before the refusal.
        EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromLatin1(nazwa)) + QStringLiteral("-journal")));
    }
}

// A file in WAL mode is looked into without writing: another program's is refused untouched,
// with no side file left; one that holds the connection's own table goes to the rollback journal.
TEST(Polaczenie, PlikWTrybieWal) {
    QTemporaryDir dir;
    // Creates a file with one table of the given name and one row, then switches it to WAL; after
    // close the file is still in WAL mode.
    const auto utworz = [&](const QString& nazwa, const QString& tabela) {
        const QString sciezka = dir.filePath(nazwa);
        Connection c;
        c.open(sciezka, Connection::Tryb::Create);
        c.executeScript(QStringLiteral("CREATE TABLE %1 (Id INTEGER PRIMARY KEY); "
                                       "INSERT INTO %1 VALUES (1); PRAGMA journal_mode=WAL")
                            .arg(tabela));
        c.close();
        return sciezka;
    };
    struct Przypadek {
        const char* opis;
        const char* tabelaWPliku;
        QString tabelaWlasna;
        bool przyjety;
    };
    const Przypadek przypadki[] = {
        {"obca baza", "Notatki", QStringLiteral("Wersje"), false},
        {"bez nazwanej tabeli", "Wersje", QString(), false},
        {"własna baza", "Wersje", QStringLiteral("wersje"), true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        const QString sciezka = utworz(QString::fromUtf8(p.opis) + QStringLiteral(".mdb"),
                                       QString::fromLatin1(p.tabelaWPliku));
        const QByteArray przed = skrot(sciezka);
        Connection c;
        // The table name a file must contain to count as this program's; an empty name is expected
        // to be refused.
        c.ownerTable = p.tabelaWlasna;
        if (p.przyjety) {
            c.open(sciezka);
            // The accepted file is expected to have been moved to the rollback journal ("delete"
            // mode).
            EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
            c.close();
            continue;
        }
        try {
            c.open(sciezka, Connection::Tryb::ReadWrite, Connection::Blokada::Wspolna);
            ADD_FAILURE() << "otwarty";
        } catch (const BladBazy& b) {
            EXPECT_TRUE(b.tekst().contains(QStringLiteral("nie jest bazą danych Reparanta. Plik nie został zmieniony.")))
                << b.tekst().toStdString();
        }
        EXPECT_FALSE(c.isOpen());
        EXPECT_EQ(skrot(sciezka), przed);
        // None of the WAL or rollback side files may be left behind by a refused open.
        for (const char* dodatek : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFile::exists(sciezka + QString::fromLatin1(dodatek))) << dodatek;
    }
}

TEST(Polaczenie, BrakPliku) {
    QTemporaryDir dir;
    Connection c;
    // Opening a missing file without Create throws, and the file must not have been created by the
    // attempt.
    EXPECT_THROW(c.open(dir.filePath(QStringLiteral("brak.mdb"))), BladBazy);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("brak.mdb"))));
}

TEST(Polaczenie, DziennikWycofanIParametry) {
    test::FixtureDb db;
    EXPECT_EQ(db.conn().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    // A name may repeat; names match without regard to letter case.
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT count(*) FROM kasy WHERE PodatnikID = :p OR Id = :P"),
                               {{QStringLiteral("p"), 2}})
                  .toInt(),
              2);
    // Text with quotes stays a value.
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT count(*) FROM TFirmy WHERE Nazwa = :n"),
                               {{QStringLiteral("n"), QStringLiteral("Zebra 'Kwiaciarnia'")}})
                  .toInt(),
              1);
    // A parameter with no value bound must throw rather than run with NULL.
    EXPECT_THROW(db.conn().scalar(QStringLiteral("SELECT :brak")), BladBazy);
}

TEST(Polaczenie, ZajetaBazaDajeCzytelnyKomunikat) {
    test::FixtureDb db;
    const int poprzedni = Connection::busyTimeoutMs;
    // Lowered only while druga opens, so the second connection gives up after about 50 ms; the
    // test expects the value to be taken at open.
    Connection::busyTimeoutMs = 50;
    Connection druga;
    druga.open(db.path());
    Connection::busyTimeoutMs = poprzedni;
    // The exclusive transaction holds the write lock, so druga's update hits a busy database.
    db.conn().beginTrans(Connection::TransMode::Exclusive);
    db.conn().execute(QStringLiteral("UPDATE kasy SET Status = 2"));
    try {
        druga.execute(QStringLiteral("UPDATE kasy SET Status = 3"));
        FAIL();
    } catch (const BladBazy& b) {
        EXPECT_TRUE(b.zajeta());
        EXPECT_TRUE(b.tekst().startsWith(QStringLiteral("Baza danych jest zajęta przez inne stanowisko.")));
    }
    // Releases the lock and discards the Status = 2 update.
    db.conn().rollbackTrans();
}

namespace {
// Where the handler puts captured messages; while it is null they are dropped.
QStringList* g_dziennik = nullptr;
void doDziennika(QtMsgType, const QMessageLogContext&, const QString& tekst) {
    if (g_dziennik) g_dziennik->append(tekst);
}
}  // namespace

// A truncated database's refusal and the busy box are Polish alone: the statement that met the
// failure goes to the log.
TEST(Polaczenie, KomunikatBezSqlAPolecenieWDzienniku) {
    test::FixtureDb db;
    QTemporaryDir dir;
    const QString uciety = dir.filePath(QStringLiteral("uciety.mdb"));
    {
        // VACUUM rewrites the file so that the copy below is taken from its compacted form.
        db.conn().executeScript(QStringLiteral("VACUUM"));
        QFile f(db.path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray calosc = f.readAll();
        // Guarantees the copy of 4196 bytes really drops part of the file.
        ASSERT_GT(calosc.size(), 8192);
        zapisz(uciety, calosc.left(4096 + 100));
    }
    const int poprzedni = Connection::busyTimeoutMs;
    Connection::busyTimeoutMs = 50;
    Connection druga;
    druga.open(db.path());
    Connection::busyTimeoutMs = poprzedni;
    // Each case holds an action, the exact expected message and a statement text that must appear
    // in the log.
    const struct {
        const char* opis;
        std::function<void()> zrob;
        QString komunikat;
        const char* polecenie;
    } przypadki[] = {
        {"truncated database",
         [&] {
             Connection c;
             c.open(uciety);
         },
         QStringLiteral("Plik %1 nie jest bazą danych Reparanta lub jest uszkodzony.")
             .arg(QDir::toNativeSeparators(uciety)),
         "SELECT count(*) FROM sqlite_master"},
        {"busy database",
         [&] {
             // This exclusive transaction is not ended between cases, so the third case still
             // meets it; the order of the cases matters.
             db.conn().beginTrans(Connection::TransMode::Exclusive);
             druga.beginTrans();
         },
         QStringLiteral("Baza danych jest zajęta przez inne stanowisko.\nSpróbuj ponownie za chwilę."),
         "BEGIN IMMEDIATE"},
        {"busy database, a statement",
         [&] { druga.execute(QStringLiteral("UPDATE kasy SET Status = 3")); },
         QStringLiteral("Baza danych jest zajęta przez inne stanowisko.\nSpróbuj ponownie za chwilę."),
         "UPDATE kasy SET Status = 3"},
    };
    QStringList dziennik;
    g_dziennik = &dziennik;
    // Installed for the loop only; the previous handler is put back and g_dziennik reset
    // afterwards.
    const QtMessageHandler byl = qInstallMessageHandler(doDziennika);
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // Cleared for each case, so a statement logged earlier cannot satisfy a later case.
        dziennik.clear();
        try {
            p.zrob();
            ADD_FAILURE() << "no failure";
        } catch (const BladBazy& b) {
            EXPECT_EQ(b.tekst(), p.komunikat);
        }
        EXPECT_TRUE(dziennik.join(QLatin1Char('\n')).contains(QLatin1String(p.polecenie)))
            << dziennik.join(QLatin1Char('\n')).toStdString();
    }
    qInstallMessageHandler(byl);
    g_dziennik = nullptr;
    // Ends the exclusive transaction opened by the second case.
    db.conn().rollbackTrans();
}

TEST(Polaczenie, BlokadaStanowiskaDwaProcesy) {
    test::FixtureDb db;
    // Starts the helper given by RPR_LOCK_HOLDER with the database path and a lock mode, and waits
    // up to 10 s for its first output.
    auto trzymaj = [&](const char* tryb) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(RPR_LOCK_HOLDER), {db.path(), QString::fromLatin1(tryb)});
        EXPECT_TRUE(p->waitForStarted());
        EXPECT_TRUE(p->waitForReadyRead(10000));
        return p;
    };
    {
        // Another workstation works: no exclusive lock, but a shared open is fine.
        auto p = trzymaj("shared");
        // "READY" is the helper's sign that it holds its lock.
        EXPECT_EQ(p->readLine().trimmed(), QByteArray("READY"));
        EXPECT_FALSE(db.conn().lockExclusive());
        Connection druga;
        EXPECT_NO_THROW(druga.open(db.path(), Connection::Tryb::ReadWrite, Connection::Blokada::Wspolna));
        // A newline followed by a closed input is what the helper is given to end on;
        // waitForFinished then checks that it exits.
        p->write("\n");
        p->closeWriteChannel();
        EXPECT_TRUE(p->waitForFinished());
    }
    // With the helper gone the exclusive lock can be taken again; it is released before the next
    // block.
    EXPECT_TRUE(db.conn().lockExclusive());
    db.conn().unlock();
    {
        // Maintenance on another workstation: opening for work is refused with a clear message.
        auto p = trzymaj("exclusive");
        EXPECT_EQ(p->readLine().trimmed(), QByteArray("READY"));
        Connection druga;
        try {
            druga.open(db.path(), Connection::Tryb::ReadWrite, Connection::Blokada::Wspolna);
            FAIL();
        } catch (const BladBazy& b) {
            EXPECT_TRUE(b.tekst().contains(QStringLiteral("trybie wyłączności")));
        }
        p->write("\n");
        p->closeWriteChannel();
        EXPECT_TRUE(p->waitForFinished());
    }
    {
        // We hold it shared; the other process cannot take it exclusively.
        db.conn().lockShared();
        // With our shared lock held, the helper is expected to fail at once and exit with
        // "FAILED", so no "READY" line is read.
        auto p = trzymaj("exclusive");
        EXPECT_TRUE(p->waitForFinished());
        EXPECT_EQ(p->readAllStandardOutput().trimmed(), QByteArray("FAILED"));
        db.conn().unlock();
    }
}

TEST(Polaczenie, WatekCzytaWlasnymPolaczeniemTylkoDoOdczytu) {
    test::FixtureDb db;
    int ile = -1;
    bool zapisOdrzucony = false;
    // The lambda captures ile and zapisOdrzucony by reference; wait() finishes before they are
    // read and before the thread object is deleted.
    QThread* watek = QThread::create([&] {
        Connection c;
        c.open(db.path(), Connection::Tryb::ReadOnly);
        ile = c.scalar(QStringLiteral("SELECT count(*) FROM kasy")).toInt();
        try {
            c.execute(QStringLiteral("DELETE FROM kasy"));
        } catch (const BladBazy&) {
            zapisOdrzucony = true;
        }
    });
    watek->start();
    watek->wait();
    delete watek;
    EXPECT_EQ(ile, 3);
    EXPECT_TRUE(zapisOdrzucony);
    // The refused DELETE left all three rows in place.
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT count(*) FROM kasy")).toInt(), 3);
}

TEST(Polaczenie, TransakcjaObejmujeZbioryIPolecenia) {
    test::FixtureDb db;
    DataSet ds;
    ds.setConnection(&db.conn());
    ds.setCommandText(QStringLiteral("SELECT * FROM kasy ORDER BY Id"));
    ds.open();
    // The transaction is begun after the dataset was opened, yet both its post and the plain
    // DELETE fall within it.
    db.conn().beginTrans();
    ds.edit();
    ds.fieldByName(QStringLiteral("NrFabryczny")).setAsString(QStringLiteral("ZMIANA"));
    ds.post();
    db.conn().execute(QStringLiteral("DELETE FROM kasy WHERE Id = 3"));
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT NrFabryczny FROM kasy WHERE Id = 1")).toString(), QStringLiteral("ZMIANA"));
    db.conn().rollbackTrans();
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT NrFabryczny FROM kasy WHERE Id = 1")).toString(), QStringLiteral("F-001"));
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT count(*) FROM kasy")).toInt(), 3);
    // The dataset that wrote shows the database again.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NrFabryczny")).asString(), QStringLiteral("F-001"));

    // Nested levels: the inner rollback undoes only the deletion of Id 2, and the outer commit
    // keeps the deletion of Id 3, which leaves "1,2".
    db.conn().beginTrans();
    db.conn().execute(QStringLiteral("DELETE FROM kasy WHERE Id = 3"));
    db.conn().beginTrans();
    db.conn().execute(QStringLiteral("DELETE FROM kasy WHERE Id = 2"));
    db.conn().rollbackTrans();  // inner level only
    db.conn().commitTrans();
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT group_concat(Id) FROM kasy")).toString(), QStringLiteral("1,2"));
}

TEST(Polaczenie, TabelaBazowaWidoku) {
    test::FixtureDb db;
    // The name is matched regardless of letter case and returned as the table spells it; an
    // unknown name gives a null QString.
    EXPECT_EQ(db.conn().baseTableOf(QStringLiteral("k_Kasy")), QStringLiteral("kasy"));
    EXPECT_EQ(db.conn().baseTableOf(QStringLiteral("K_KASY")), QStringLiteral("kasy"));
    EXPECT_EQ(db.conn().baseTableOf(QStringLiteral("tfirmy")), QStringLiteral("TFirmy"));
    EXPECT_EQ(db.conn().baseTableOf(QStringLiteral("nie_ma")), QString());
    EXPECT_EQ(db.conn().primaryKeyOf(QStringLiteral("PozDZlec")), QStringLiteral("IDPozDZlec"));
}

#include "core/db/Command.h"

TEST(Polaczenie, PolecenieRobocze) {
    test::FixtureDb db;
    Command cmd(&db.conn());
    cmd.setCommandText(QStringLiteral("UPDATE kasy SET Uwagi = :u WHERE PodatnikID = :p"));
    cmd.setParameter(QStringLiteral("u"), QStringLiteral("'; DROP TABLE kasy; --"));
    cmd.setParameter(QStringLiteral("p"), 1);
    // The text with quotes and a comment marker is stored as a plain value; execute returns the
    // number of rows changed, here 2.
    EXPECT_EQ(cmd.execute(), 2);
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT count(*) FROM kasy WHERE Uwagi LIKE '%DROP%'")).toInt(), 2);
    cmd.setCommandText(QStringLiteral("DELETE FROM kasy WHERE Id = :brak"));
    EXPECT_THROW(cmd.execute(), BladBazy);
}

// Runs the RPR_STATIC_CONNECTION helper on a fresh path; it must end normally with exit code 7,
// not crash while the program shuts down.
TEST(PolaczenieTest, PolaczenieWStatycznejZmiennejNieWywracaKonca) {
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(RPR_STATIC_CONNECTION), {dir.filePath(QStringLiteral("statyczna.mdb"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 7);
}
