/*
 * Tests TDMUtils::Kompaktuj, which rebuilds indexes from an index list file and compacts the
 * databases it finds through the path source. The fixture registers itself as that source, points
 * FolderProgramu at a temporary program folder, and creates a small main database, a numbering
 * database and an index list there. InneStanowisko runs a helper process that holds a shared
 * workstation lock on a file, and UiZInnymStanowiskiem stops that process while the lock question
 * is on screen, so a test can check both declining and continuing. Results are checked by the
 * return value, the boxes shown, whether idxkasy_NrUnikatowy exists and a hash of the file.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "core/Globalne.h"
#include "core/Sciezki.h"
#include "core/db/Compaction.h"
#include "core/db/Connection.h"
#include "core/moduly/TDMUtils.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;

namespace {

// UiZInnymStanowiskiem compares against this text exactly, including the \r\n breaks. If it
// differs by one character, the helper is never stopped during the box.
const QString kPytanie = QStringLiteral(
    "Baza Reparanta jest wykorzystywana przez innego użytkownika!\r\n"
    "Poproś, aby inni użytkownicy zakończyli pracę z programem\r\nKontynuować?");

// The hash covers the whole file, so matching hashes before and after a run show the database was
// left byte for byte unchanged. An unreadable file gives an empty array, so two unreadable files
// would compare equal.
QByteArray Skrot(const QString& plik) {
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Another workstation: a second process holding the file's workstation lock until told to quit.
class InneStanowisko {
public:
    explicit InneStanowisko(const QString& plik) {
        // RPR_LOCK_HOLDER is the helper program's path. It receives the file to lock and the mode
        // "shared".
        p_.start(QStringLiteral(RPR_LOCK_HOLDER), {plik, QStringLiteral("shared")});
        EXPECT_TRUE(p_.waitForStarted());
        // Waits up to 10 s for the first line and requires it to be READY, so the lock is held
        // before the constructor returns and before Kompaktuj runs.
        EXPECT_TRUE(p_.waitForReadyRead(10000));
        EXPECT_EQ(p_.readLine().trimmed(), QByteArray("READY"));
    }
    ~InneStanowisko() { zakoncz(); }
    void zakoncz() {
        // zakoncz can run twice, first from messageBox and then from the destructor. The
        // NotRunning check makes the second call do nothing.
        if (p_.state() == QProcess::NotRunning) return;
        // A newline on stdin followed by closing the channel tells the helper to quit. It then has
        // up to 10 s to exit and drop the lock.
        p_.write("\n");
        p_.closeWriteChannel();
        EXPECT_TRUE(p_.waitForFinished(10000));
    }

private:
    QProcess p_;
};

// Answers the lock question after the other workstation has quit, when one is given.
class UiZInnymStanowiskiem : public test::ScriptedUi {
public:
    InneStanowisko* inne = nullptr;
    int messageBox(const QString& text, const QString& caption, int flags) override {
        // Only the exact lock question stops the other workstation, and it does so before the
        // scripted answer is returned. When Kompaktuj goes on after OK, the lock is already gone.
        // With inne left null, this behaves like a plain ScriptedUi.
        if (inne && text == kPytanie) inne->zakoncz();
        return ScriptedUi::messageBox(text, caption, flags);
    }
};

// The main and the numbering database of the paths window, and the index list in the program
// folder.
class KompaktujTest : public ::testing::Test, public ZrodloSciezek {
protected:
    void SetUp() override {
        // UstawSciezki returns the source it replaces; TearDown puts that source and the old
        // FolderProgramu back.
        poprzednieSciezki_ = UstawSciezki(this);
        poprzedniFolder_ = FolderProgramu;
        FolderProgramu = program.path() + QLatin1Char('/');
        db::Connection c;
        c.open(baza, db::Connection::Tryb::Create);
        // The two rows have distinct NrUnikatowy values, so a UNIQUE index on that column can be
        // built.
        c.executeScript(QStringLiteral(
            "CREATE TABLE kasy (Id INTEGER PRIMARY KEY AUTOINCREMENT, NrUnikatowy TEXT(13));"
            "INSERT INTO kasy (NrUnikatowy) VALUES ('ABC12345678'), ('ABD12345678');"));
        c.close();
        c.open(numery, db::Connection::Tryb::Create);
        c.executeScript(QStringLiteral(
            "CREATE TABLE Numery (ID INTEGER PRIMARY KEY AUTOINCREMENT, NazwaNr TEXT(50), "
            "nr INTEGER); INSERT INTO Numery (NazwaNr, nr) VALUES ('ZleceniaKasy', 7);"));
        c.close();
        QFile lista(program.filePath(QStringLiteral("Reparant.ilf")));
        ASSERT_TRUE(lista.open(QIODevice::WriteOnly));
        // A header line followed by one table;column;UNIQUE entry, from which the index
        // idxkasy_NrUnikatowy is expected.
        lista.write("# 38\nkasy;NrUnikatowy;UNIQUE\n");
        utils.PodlaczBaze(numery);
    }
    void TearDown() override {
        UstawSciezki(poprzednieSciezki_);
        FolderProgramu = poprzedniFolder_;
    }
    QString PlikBazDanych() const override {
        // The path is deliberately returned wrapped in quotes with a trailing space, as the paths
        // window gives it.
        return QLatin1Char('"') + baza + QStringLiteral("\" ");
    }
    QString PlikNumeracji() const override { return numery; }
    // The paths window is never accepted.
    bool PokazModalnie() override { return false; }

    // Opens a fresh connection on each call. The result is 1 once the index has been rebuilt and 0
    // when the run left the database untouched.
    int indeksy() {
        db::Connection c;
        c.open(baza);
        return c
            .scalar(QStringLiteral(
                "SELECT count(*) FROM sqlite_master WHERE name = 'idxkasy_NrUnikatowy'"))
            .toInt();
    }

    // dane must be declared before baza and numery, because their initializers call dane.filePath.
    QTemporaryDir dane, program;
    QString baza = dane.filePath(QStringLiteral("reparant.mdb"));
    QString numery = dane.filePath(QStringLiteral("numery.mdb"));
    TDMUtils utils;

private:
    ZrodloSciezek* poprzednieSciezki_ = nullptr;
    QString poprzedniFolder_;
};

}  // namespace

// The main database of the paths window (quotes removed) and the numbering database are
// compacted; the list comes from the program folder.
TEST_F(KompaktujTest, Udane) {
    test::ScriptedUi ui;
    EXPECT_TRUE(utils.Kompaktuj(QStringLiteral("Reparant.ilf")));
    EXPECT_TRUE(ui.pokazane.empty());
    EXPECT_EQ(indeksy(), 1);
    // Kompaktuj must leave a backup copy under exactly this name in the database's folder.
    EXPECT_TRUE(
        QFile::exists(dane.filePath(QStringLiteral("20260316_103000_kopia_przed_kompakt.mdb"))));
}

// Another workstation works: Cancel gives up with nothing changed; OK after it has quit goes on.
TEST_F(KompaktujTest, InneStanowiskoPracuje) {
    const QByteArray przed = Skrot(baza);
    {
        test::ScriptedUi ui;
        InneStanowisko inne(baza);
        // Cancel here must return false, show one box, keep the hash and create no index. When the
        // block ends, the helper is stopped before the second half begins.
        ui.odpowiedzi = {mrCancel};
        EXPECT_FALSE(utils.Kompaktuj(QStringLiteral("Reparant.ilf")));
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_EQ(ui.okna()[0].tekst, kPytanie);
        EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Brak wyłączności w dostępie do bazy"));
        EXPECT_EQ(Skrot(baza), przed);
        EXPECT_EQ(indeksy(), 0);
    }
    UiZInnymStanowiskiem ui;
    InneStanowisko inne(baza);
    ui.inne = &inne;
    // OK is answered after UiZInnymStanowiskiem has stopped the helper, so compaction goes ahead.
    // The lock question is the only box, and the index appears.
    ui.odpowiedzi = {mrOk};
    EXPECT_TRUE(utils.Kompaktuj(QStringLiteral("Reparant.ilf")));
    EXPECT_EQ(ui.teksty(), QStringList{kPytanie});
    EXPECT_EQ(indeksy(), 1);
}

// A failure shows its reason and then the last CREATE INDEX statement in the "błąd" box.
TEST_F(KompaktujTest, BladPokazujePowodIOstatniaInstrukcje) {
    // Holds the list file name, text the first box must contain, and the exact text of the second
    // box (empty when no statement ran).
    struct Przypadek {
        const char* lista;
        QString powod;
        QString instrukcja;
    };
    // brak.ilf does not exist, so nothing runs. Zly.ilf asks for a unique index on Stala, which
    // fails.
    const Przypadek przypadki[] = {
        {"brak.ilf", QStringLiteral("Brak skryptu indeksacyjnego brak.ilf. Odbudowa zaniechana"),
         QString()},
        {"Zly.ilf", QStringLiteral("UNIQUE"),
         QStringLiteral("CREATE UNIQUE INDEX \"idxkasy_Stala\" ON \"kasy\" (\"Stala\")")},
    };
    {
        // One value in every row: a unique index over it fails.
        db::Connection c;
        c.open(baza);
        // DEFAULT 1 gives both existing rows the value 1. The unique index on Stala therefore hits
        // a UNIQUE violation.
        c.execute(QStringLiteral("ALTER TABLE kasy ADD COLUMN Stala INTEGER DEFAULT 1"));
    }
    QFile zly(program.filePath(QStringLiteral("Zly.ilf")));
    ASSERT_TRUE(zly.open(QIODevice::WriteOnly));
    zly.write("kasy;Stala;UNIQUE\n");
    zly.close();
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.lista);
        test::ScriptedUi ui;
        const QByteArray przed = Skrot(baza);
        EXPECT_FALSE(utils.Kompaktuj(QString::fromLatin1(p.lista)));
        // Each failure shows exactly two boxes: the reason first, then the last statement under
        // the title "błąd".
        ASSERT_EQ(ui.okna().size(), 2u);
        EXPECT_TRUE(ui.okna()[0].tekst.contains(p.powod)) << ui.okna()[0].tekst.toStdString();
        EXPECT_EQ(ui.okna()[1].tytul, QStringLiteral("błąd"));
        EXPECT_EQ(ui.okna()[1].tekst, p.instrukcja);
        EXPECT_EQ(Skrot(baza), przed);
        // The compaction's working file must be removed after a failure.
        EXPECT_FALSE(QFile::exists(db::DatabaseCompaction::tempFileFor(baza)));
    }
}
