/*
 * Tests archiving of the two database files by an external archiver. Each case builds a temporary
 * program folder holding a stub copied under an archiver's name. The stub writes its arguments,
 * one per line, to the file named by RPR_ARGS_FILE. The tests compare those lines with the
 * expected switches. They count the close and reopen callbacks and check the message windows
 * recorded by ScriptedUi. Together they cover odd characters in paths, which archiver wins, a
 * numbering file outside the data folder, a missing archiver, and failures after the datasets were
 * closed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/Archiwizacja.h"
#include "core/Wyjatki.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;

namespace {

#ifdef Q_OS_WIN
// Only Windows executables need the suffix, so elsewhere the stub's copy has the bare archiver
// name.
const QString Rozszerzenie = QStringLiteral(".exe");
#else
const QString Rozszerzenie;
#endif

// A program folder with the stub as one archiver, databases in a folder of the case's name, and
// counts of closing and reopening the datasets.
struct Archiwum {
    QTemporaryDir dir;
    QString program;
    QString folderDanych;
    QString wynik;
    int zamkniec = 0;
    int otwarc = 0;

    explicit Archiwum(const QString& archiwizator, const QString& danych = QStringLiteral("Dane")) {
        QDir(dir.path()).mkpath(QStringLiteral("prog"));
        QDir(dir.path()).mkpath(danych);
        folderDanych = dir.filePath(danych) + QLatin1Char('/');
        wynik = dir.filePath(QStringLiteral("argumenty.txt"));
        // The variable is process-wide, so the most recently built fixture decides where the stub
        // writes.
        qputenv("RPR_ARGS_FILE", QFile::encodeName(wynik));
        // An empty name installs no archiver; the missing-archiver case relies on that.
        if (!archiwizator.isEmpty()) {
            program = dir.filePath(QStringLiteral("prog/") + archiwizator + Rozszerzenie);
            EXPECT_TRUE(QFile::copy(QStringLiteral(RPR_ARGS_STUB), program));
        }
    }
    Archiwizacja zadanie() {
        // The last two members are the close and reopen callbacks; each call bumps its counter so
        // the tests can assert once-only.
        return {dir.filePath(QStringLiteral("prog")), folderDanych + QStringLiteral("reparant.mdb"),
                folderDanych + QStringLiteral("numery.mdb"), [this] { ++zamkniec; },
                [this] { ++otwarc; }};
    }
    QStringList argumenty() const {
        QFile f(wynik);
        // A missing file, meaning the stub never ran, gives an empty list.
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList linie = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // The stub ends with a newline, so split leaves an empty last element.
        linie.removeLast();
        if (!linie.isEmpty()) linie.removeFirst();  // the program's own name
        return linie;
    }
};

}  // namespace

TEST(Archiwizacja, KazdaSciezkaToJedenArgument) {
    // Spaces, an ampersand, both kinds of quote, Polish letters and shell metacharacters must each
    // reach the stub inside one unchanged argument.
    for (const QString& folder : {QStringLiteral("Dane"), QStringLiteral("Moje dane & kopie"),
                                  QStringLiteral("Dane \"serwisu\" 'A'"),
                                  QStringLiteral("Łódź żółć"), QStringLiteral("a;b $(x) `y`")}) {
        SCOPED_TRACE(folder.toStdString());
        test::ScriptedUi ui;
        Archiwum a(QStringLiteral("Kufrator"), folder);
        ASSERT_TRUE(Archiwizuj(a.zadanie()));
        const QString d = QDir::toNativeSeparators(a.folderDanych);
        // Kufrator gets the main file after /G, the numbering file after /R and the archive folder
        // after /D, all with native separators.
        EXPECT_EQ(a.argumenty(),
                  (QStringList{QStringLiteral("/G") + d + QStringLiteral("reparant.mdb"),
                               QStringLiteral("/R") + d + QStringLiteral("numery.mdb"),
                               QStringLiteral("/D") + d + QStringLiteral("Archiwum")}));
        EXPECT_TRUE(QFileInfo(a.folderDanych + QStringLiteral("Archiwum")).isDir());
        EXPECT_EQ(a.zamkniec, 1);
        EXPECT_EQ(a.otwarc, 1);
        // A successful run shows no window.
        EXPECT_TRUE(ui.pokazane.empty());
    }
}

TEST(Archiwizacja, KufrexDostajeFolderyINazwe) {
    test::ScriptedUi ui;
    Archiwum a(QStringLiteral("Kufrex"), QStringLiteral("Dane firmy"));
    ASSERT_TRUE(Archiwizuj(a.zadanie()));
    const QString d = QDir::toNativeSeparators(a.folderDanych);
    // Kufrex gets the source folder with its trailing separator after /S instead of single files,
    // then the fixed name and options.
    EXPECT_EQ(a.argumenty(),
              (QStringList{
                  QStringLiteral("/S") + d, QStringLiteral("/D") + d + QStringLiteral("Archiwum"),
                  QStringLiteral("/NArchiwum.zip"), QStringLiteral("/CA"), QStringLiteral("/F0")}));
}

// The numbering database by name when it lies outside the database folder, whatever the paths'
// spelling; not when it lies in it (the folder takes it) or is missing.
TEST(Archiwizacja, KufrexDostajeNumeracjeSpozaFolderu) {
    test::ScriptedUi ui;
    Archiwum a(QStringLiteral("Kufrex"), QStringLiteral("Dane firmy"));
    // The folder name mixes a space and a non-ASCII letter.
    QDir(a.dir.path()).mkpath(QStringLiteral("Numeracja ż"));
    const QString obok = a.dir.filePath(QStringLiteral("Numeracja ż/numery.mdb"));
    const QString wFolderze = a.folderDanych + QStringLiteral("numery.mdb");
    for (const QString& plik : {obok, wFolderze}) {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString d = QDir::toNativeSeparators(a.folderDanych);
    const QStringList folder{QStringLiteral("/S") + d,
                             QStringLiteral("/D") + d + QStringLiteral("Archiwum"),
                             QStringLiteral("/NArchiwum.zip"), QStringLiteral("/CA"),
                             QStringLiteral("/F0")};
    const struct {
        const char* opis;
        QString numeracja;
        QStringList argumenty;
    } przypadki[] = {
        {"elsewhere", obok, folder + QStringList{QStringLiteral("/R") + QDir::toNativeSeparators(obok)}},
        {"in the folder", wFolderze, folder},
        {"in the folder, by way of ..",
         a.folderDanych + QStringLiteral("../Dane firmy/numery.mdb"), folder},
        {"missing", a.dir.filePath(QStringLiteral("Brak/numery.mdb")), folder},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        Archiwizacja z = a.zadanie();
        // Only the numbering path changes between cases; the stub overwrites its output on each
        // run.
        z.plikNumeracji = p.numeracja;
        ASSERT_TRUE(Archiwizuj(z));
        EXPECT_EQ(a.argumenty(), p.argumenty);
    }
}

TEST(Archiwizacja, KufratorMaPierwszenstwo) {
    test::ScriptedUi ui;
    Archiwum a(QStringLiteral("Kufrator"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RPR_ARGS_STUB),
                            a.dir.filePath(QStringLiteral("prog/Kufrex") + Rozszerzenie)));
    // When both archivers are present, the Kufrator copy is the one chosen.
    EXPECT_EQ(ProgramArchiwizacji(a.dir.filePath(QStringLiteral("prog"))), a.program);
}

TEST(Archiwizacja, BezArchiwizatoraTylkoKomunikat) {
    test::ScriptedUi ui;
    Archiwum a({});
    EXPECT_FALSE(Archiwizuj(a.zadanie()));
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.startsWith(
        QStringLiteral("Brak programu do archiwizacji baz danych.\r\n")));
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Archiwizacja"));
    // The archiver is looked up before anything is closed, so neither callback runs and no archive
    // folder appears.
    EXPECT_EQ(a.zamkniec, 0);
    EXPECT_EQ(a.otwarc, 0);
    EXPECT_FALSE(QFileInfo::exists(a.folderDanych + QStringLiteral("Archiwum")));
}

TEST(Archiwizacja, BladyPoZamknieciuOtwierajaBazyPonownie) {
    test::ScriptedUi ui;
    {
        // The archive folder cannot be made: its name is taken by a regular file.
        Archiwum a(QStringLiteral("Kufrator"));
        // A regular file at the archive folder's name makes creating the folder fail.
        QFile zajety(a.folderDanych + QStringLiteral("Archiwum"));
        ASSERT_TRUE(zajety.open(QIODevice::WriteOnly));
        zajety.close();
        try {
            Archiwizuj(a.zadanie());
            FAIL() << "expected an exception";
        } catch (const Wyjatek& w) {
            EXPECT_EQ(w.tekst(),
                      QStringLiteral("Nie mogę stworzyć katalogu ") +
                          QDir::toNativeSeparators(a.folderDanych + QStringLiteral("Archiwum")));
        }
        // The datasets are reopened even though Archiwizuj threw.
        EXPECT_EQ(a.zamkniec, 1);
        EXPECT_EQ(a.otwarc, 1);
    }
    {
        // The archiver cannot be started.
        Archiwum a(QStringLiteral("Kufrator"));
        // Removing the execute bits keeps the stub from starting.
        QFile::setPermissions(a.program, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_THROW(Archiwizuj(a.zadanie()), Wyjatek);
        EXPECT_EQ(a.otwarc, 1);
    }
}
