/*
 * Runs TdmAktualizacje::ExecUpdate, SprawdzWersjeBazy and SprawdzParametryAktualizacji against
 * throwaway database files. ScriptedUi answers each dialog from a queue and records the title and
 * text of each window it shows. The Sterownik fixture points the global FolderProgramu at a
 * temporary program folder that holds an index file headed "# 38". Afterwards it restores that
 * folder and clears the compaction hook. Each upgrade test builds a database at some version,
 * queues answers and runs the upgrade with an in/out version and result flag. It then checks the
 * flag, the window titles, the stored version, the backup copy and the schema.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "BazaTestowa.h"
#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/upgrade/OknoAktualizacji.h"
#include "core/upgrade/WersjaBazy.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {

// Name the tests expect for the backup copy next to the database: StanyPoczatkowe asserts it
// exists after an accepted run, and KopiaOTejSamejNazwie creates it beforehand to force a clash.
const QString kKopia = QStringLiteral("20260316_103000_bak_bfr_upd.mdb");

// Creates the parent folders first so that nested paths such as sql/0035/a.sql can be written;
// ASSERT_TRUE in a void helper only returns from this helper, so the calling test goes on after a
// failed open.
void Zapisz(const QString& plik, const QByteArray& tresc) {
    QDir().mkpath(QFileInfo(plik).path());
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tresc);
}

class Sterownik : public ::testing::Test {
protected:
    // Every test starts with a fresh program folder and a valid index file, so the index item of
    // the pre-upgrade check passes unless a test rewrites it; the database path is only set here,
    // and each test creates the file itself.
    void SetUp() override {
        poprzedniFolder = FolderProgramu;
        FolderProgramu = env.sciezka(QStringLiteral("program")) + QLatin1Char('/');
        Zapisz(FolderProgramu + kPlikIndeksow, "# 38\nkasy;Id;PRIMARY\n");
        plik = env.sciezka(QStringLiteral("dane/reparant.mdb"));
        QDir().mkpath(env.sciezka(QStringLiteral("dane")));
    }
    // FolderProgramu and the compaction hook are process-wide; resetting them keeps later tests
    // from seeing this test's folder or a lambda that captures locals of a finished test.
    void TearDown() override {
        FolderProgramu = poprzedniFolder;
        UstawKompaktowanieBazy({});
    }
    // Titles of every window ScriptedUi recorded, in order; tests compare whole lists, so an extra
    // or a missing dialog fails the test.
    QStringList tytuly() const {
        QStringList t;
        for (const auto& p : ui.okna()) t << p.tytul;
        return t;
    }
    QString kopia() const { return env.sciezka(QStringLiteral("dane/") + kKopia); }

    TestEnv env;
    ScriptedUi ui;
    QString poprzedniFolder;
    QString plik;
};

// The application's error box carries the program's title.
QString TytulBledu() {
    // Read at call time, so the expected error title follows whichever edition is current.
    return BiezacaEdycja().tytul;
}
// Title of the pre-upgrade check window, which is the first window of each run that gets past the
// lock and the version reread.
const QString kTytulSprawdzenia = QStringLiteral("Aktualizacja bazy danych");

}  // namespace

// Start states: the check is shown first, the copy made, then the built-in steps run (their
// questions answered No) and the script folders take the database to 38.
TEST_F(Sterownik, StanyPoczatkowe) {
    // One start state: wersja is the start version, odpowiedzi the queued answers, pokazane the
    // expected titles, koncowa the version expected both in the file and in the in/out argument,
    // kopia whether the backup must exist, and wynik the expected result flag.
    struct Przypadek {
        int wersja;
        std::deque<int> odpowiedzi;
        QStringList pokazane;
        int koncowa;
        bool kopia;
        bool wynik;
    };
    const QString p = QStringLiteral("Pytanie");
    const QStringList wszystkie{kTytulSprawdzenia, p, p, p, p};
    // mrOk accepts the check and each mrNo declines one built-in question; starts up to 11 meet
    // four questions, while 22 meets three, so its case queues one fewer.
    const std::deque<int> nie{mrOk, mrNo, mrNo, mrNo, mrNo};
    const Przypadek przypadki[] = {
        {0, nie, wszystkie, 38, true, true},
        {1, nie, wszystkie, 38, true, true},
        {7, nie, wszystkie, 38, true, true},
        {11, nie, wszystkie, 38, true, true},
        {22, {mrOk, mrNo, mrNo, mrNo}, {kTytulSprawdzenia, p, p, p}, 38, true, true},
        // Refused: nothing changes, not even steps 7 to 10.
        {7, {mrCancel}, {kTytulSprawdzenia}, 7, false, false},
    };
    // The tax-office file is needed by starts below 22; SprawdzenieWersjiBazy shows that an
    // upgrade without it stops at 21.
    UtworzPlikUrzedow(env.sciezka(QStringLiteral("dane/us.mdb")));
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.wersja);
        // Both the database and its backup are removed, so a copy left by the previous case cannot
        // trigger the name clash of KopiaOTejSamejNazwie.
        QFile::remove(plik);
        QFile::remove(kopia());
        UtworzBazeWWersji(plik, c.wersja, true);
        ui.wyczysc();
        ui.odpowiedzi = c.odpowiedzi;
        TdmAktualizacje a;
        // ExecUpdate writes the version reached back through this reference: 38 for accepted
        // cases, and 7 for the refused start at 7.
        quint16 wersja = static_cast<quint16>(c.wersja);
        bool wynik = true;
        a.ExecUpdate(plik, wersja, wynik);
        EXPECT_EQ(wynik, c.wynik);
        EXPECT_EQ(tytuly(), c.pokazane);
        EXPECT_EQ(WersjaBazy(plik), c.koncowa);
        EXPECT_EQ(wersja, c.koncowa);
        ASSERT_FALSE(ui.okna().empty());
        // The check text opens with both versions, e.g. "Obecna wersja bazy danych to v. 22
        // wymagana wersja to v. 38." for the case starting at 22.
        EXPECT_TRUE(ui.okna()[0].tekst.startsWith(
            QStringLiteral("Obecna wersja bazy danych to v. %1 wymagana wersja to v. 38.")
                .arg(c.wersja)));
        // The refused case expects no copy; where a copy is made it still holds the start version,
        // so it is taken before any step runs.
        ASSERT_EQ(QFile::exists(kopia()), c.kopia);
        if (c.kopia) {
            EXPECT_EQ(WersjaBazy(kopia()), c.wersja);
        }
    }
}

// A step this build does not have ends the upgrade with a message at the version before it.
TEST_F(Sterownik, BrakujacyKrokKonczyAktualizacje) {
    UtworzBazeWWersji(plik, 22, true);
    ui.odpowiedzi = {mrOk, mrNo};
    TdmAktualizacje a;
    // With the step from 25 removed, a start at 22 runs up to 25 (one question, answered No) and
    // then stops with an error, leaving 25 in the file.
    a.UsunKrok(25);
    quint16 wersja = 22;
    bool wynik = true;
    a.ExecUpdate(plik, wersja, wynik);
    EXPECT_FALSE(wynik);
    EXPECT_EQ(WersjaBazy(plik), 25);
    ASSERT_EQ(tytuly(), (QStringList{kTytulSprawdzenia, QStringLiteral("Pytanie"), TytulBledu()}));
    EXPECT_EQ(ui.okna()[2].tekst,
              QStringLiteral(
                  "Ta wersja programu nie zawiera kroku aktualizacji bazy danych z wersji 25."));
}

// With the later steps in place the upgrade runs the script folders in name order, adds the
// columns of version 35 and compacts the file.
TEST_F(Sterownik, PelnaAktualizacjaDo38) {
    // Folder 0035 holds a.sql, b.sql, c.SQL and a text file. The expected Kolejnosc content "bcx"
    // shows how they run: a.sql first creates the table, then b and c are inserted in name order
    // with the extension matched regardless of case. The .txt is skipped, and 0036's x comes after
    // the whole of 0035.
    Zapisz(FolderProgramu + QStringLiteral("sql/0035/b.sql"),
           "INSERT INTO Kolejnosc (Nazwa) VALUES ('b')");
    Zapisz(FolderProgramu + QStringLiteral("sql/0035/a.sql"),
           "CREATE TABLE Kolejnosc (Nr INTEGER PRIMARY KEY AUTOINCREMENT, Nazwa TEXT(10))");
    Zapisz(FolderProgramu + QStringLiteral("sql/0035/c.SQL"),
           "INSERT INTO Kolejnosc (Nazwa) VALUES ('c')");
    Zapisz(FolderProgramu + QStringLiteral("sql/0035/uwagi.txt"), "nie SQL");
    Zapisz(FolderProgramu + QStringLiteral("sql/0036/x.sql"),
           "INSERT INTO Kolejnosc (Nazwa) VALUES ('x')");
    // 0037 must exist, even empty, for the folder item of the check to pass.
    QDir().mkpath(FolderProgramu + QStringLiteral("sql/0037"));
    QStringList kompaktowane;
    // Compaction is replaced by a recorder; the test expects exactly one call, with the database
    // and the index file of the program folder.
    UstawKompaktowanieBazy([&](const QString& baza, const QString& indeksy) {
        kompaktowane << baza << indeksy;
        return true;
    });
    UtworzBazeWWersji(plik, 1, true);
    UtworzPlikUrzedow(env.sciezka(QStringLiteral("dane/us.mdb")));
    ui.odpowiedzi = {mrOk, mrNo, mrNo, mrNo, mrNo};
    TdmAktualizacje a;
    quint16 wersja = 1;
    bool wynik = true;
    a.ExecUpdate(plik, wersja, wynik);
    EXPECT_TRUE(wynik);
    EXPECT_EQ(wersja, 38);
    const QString p = QStringLiteral("Pytanie");
    EXPECT_EQ(tytuly(), (QStringList{kTytulSprawdzenia, p, p, p, p}));
    // "[x]" marks the script folder item as satisfied, since 0035, 0036 and 0037 all exist.
    EXPECT_NE(ui.okna()[0].tekst.indexOf(QStringLiteral("[x] Foldery z zapytaniami SQL")), -1);
    EXPECT_EQ(kompaktowane, (QStringList{plik, FolderProgramu + kPlikIndeksow}));
    db::Connection c;
    c.open(plik);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Wersja FROM Wersje")).toInt(), 38);
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT group_concat(Nazwa, '') FROM (SELECT Nazwa FROM Kolejnosc "
                                "ORDER BY Nr)"))
            .toString(),
        QStringLiteral("bcx"));
    // Columns the built-in steps add, among them those of version 35 named in the test's heading.
    for (const auto& [t, k] : {std::pair{"kasy", "kWersja"},
                               {"kasy", "kWlascicielKasy"},
                               {"TSerwisy", "sKierSerwisuID"},
                               {"TFirmy", "fWlasciciel"},
                               {"users", "CanSQL"}})
        EXPECT_TRUE(c.columnExists(t, k)) << t << "." << k;
    // The sum reads 0 (or NULL, which toInt also gives as 0), so no existing user ends with CanSQL
    // set.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT sum(CanSQL) FROM users")).toInt(), 0);
}

// A failing script ends the upgrade at the version of its folder, with nothing of that folder kept.
TEST_F(Sterownik, BlednySkryptKonczyAktualizacje) {
    // a.sql is valid while b.sql cannot parse; 0037 exists so that the check itself passes.
    Zapisz(FolderProgramu + QStringLiteral("sql/0036/a.sql"), "CREATE TABLE Nowa (X INTEGER)");
    Zapisz(FolderProgramu + QStringLiteral("sql/0036/b.sql"), "CREATE TABLE ( bez nazwy");
    QDir().mkpath(FolderProgramu + QStringLiteral("sql/0037"));
    bool kompaktowano = false;
    // The assignment yields true, so the hook reports success if it is ever called; the test
    // expects it not to be.
    UstawKompaktowanieBazy([&](const QString&, const QString&) { return kompaktowano = true; });
    // A version-1 file relabelled 36, so only the script folders 0036 and 0037 remain to run.
    UtworzBazeV1(plik);
    {
        db::Connection c;
        c.open(plik);
        c.execute(QStringLiteral("UPDATE Wersje SET Wersja = 36"));
    }
    ui.odpowiedzi = {mrOk};
    TdmAktualizacje a;
    quint16 wersja = 36;
    bool wynik = true;
    a.ExecUpdate(plik, wersja, wynik);
    EXPECT_FALSE(wynik);
    EXPECT_FALSE(kompaktowano);
    // The version stays 36 and Nowa, created by a.sql, is gone: the scripts of one folder are kept
    // or dropped together, and the error text names b.sql.
    EXPECT_EQ(WersjaBazy(plik), 36);
    ASSERT_EQ(tytuly(), (QStringList{kTytulSprawdzenia, TytulBledu()}));
    EXPECT_NE(ui.okna()[1].tekst.indexOf(QStringLiteral("b.sql")), -1);
    db::Connection c;
    c.open(plik);
    EXPECT_FALSE(c.tableExists(QStringLiteral("Nowa")));
}

// The folder of 37 missing: the check says so; run anyway, 36's scripts run and 38 is written.
TEST_F(Sterownik, BrakFolderuPoAkceptacjiRyzyka) {
    // Without 0037 the check shows its folder item unticked together with a risk note; one mrOk
    // still runs 0036 and writes 38, and no further window appears.
    Zapisz(FolderProgramu + QStringLiteral("sql/0036/a.sql"), "CREATE TABLE Nowa (X INTEGER)");
    UtworzBazeV1(plik);
    {
        db::Connection c;
        c.open(plik);
        c.execute(QStringLiteral("UPDATE Wersje SET Wersja = 36"));
    }
    ui.odpowiedzi = {mrOk};
    TdmAktualizacje a;
    quint16 wersja = 36;
    bool wynik = true;
    a.ExecUpdate(plik, wersja, wynik);
    EXPECT_TRUE(wynik);
    EXPECT_EQ(WersjaBazy(plik), 38);
    ASSERT_EQ(tytuly(), QStringList{kTytulSprawdzenia});
    EXPECT_NE(ui.okna()[0].tekst.indexOf(QStringLiteral("[ ] Brak folderu \\SQL\\0037")), -1);
    EXPECT_NE(ui.okna()[0].tekst.indexOf(QStringLiteral("Znam ryzyko.")), -1);
}

// A step that fails leaves the version before it and none of its changes.
TEST_F(Sterownik, NieudanyKrokNicNieZostawia) {
    UtworzBazeV1(plik, true);
    ui.odpowiedzi = {mrOk};
    TdmAktualizacje a;
    // Step 2 is replaced by a lambda that adds a column, fills it, and then adds a column to a
    // table that does not exist, so its third call fails.
    a.UstawKrok(2, [](TdmAktualizacje& x) {
        x.DodajKolumne(QStringLiteral("kasy"), QStringLiteral("Nowa"), QStringLiteral("INTEGER"));
        x.Wykonaj(QStringLiteral("UPDATE kasy SET Nowa = 1"));
        x.DodajKolumne(QStringLiteral("BrakTabeli"), QStringLiteral("X"),
                       QStringLiteral("INTEGER"));
    });
    quint16 wersja = 1;
    bool wynik = true;
    a.ExecUpdate(plik, wersja, wynik);
    EXPECT_FALSE(wynik);
    // Step 1 takes the file to 2 and step 2 fails, so 2 is kept; the new kasy column is rolled
    // back while TTowary remains.
    EXPECT_EQ(wersja, 2);
    EXPECT_EQ(WersjaBazy(plik), 2);
    EXPECT_EQ(tytuly(), (QStringList{kTytulSprawdzenia, TytulBledu()}));
    db::Connection c;
    c.open(plik);
    EXPECT_FALSE(c.columnExists(QStringLiteral("kasy"), QStringLiteral("Nowa")));
    EXPECT_TRUE(c.tableExists(QStringLiteral("TTowary")));
}

TEST_F(Sterownik, InneStanowiskoBlokujeAktualizacje) {
    UtworzBazeV1(plik);
    db::Connection inne;
    // A second connection holding a shared lock acts as another workstation; the upgrade then
    // shows only the error box, keeps version 1 and makes no copy.
    inne.open(plik, db::Connection::Tryb::ReadWrite, db::Connection::Blokada::Wspolna);
    TdmAktualizacje a;
    quint16 wersja = 1;
    bool wynik = true;
    a.ExecUpdate(plik, wersja, wynik);
    EXPECT_FALSE(wynik);
    ASSERT_EQ(tytuly(), QStringList{TytulBledu()});
    EXPECT_TRUE(ui.okna()[0].tekst.startsWith(
        QStringLiteral("Baza Reparanta jest wykorzystywana przez innego użytkownika!")));
    // Closed before WersjaBazy reopens the file.
    inne.close();
    EXPECT_EQ(WersjaBazy(plik), 1);
    EXPECT_FALSE(QFile::exists(kopia()));
}

// Another workstation finished the upgrade since this one read the version: nothing to do.
TEST_F(Sterownik, WersjaCzytanaPonowniePodBlokada) {
    UtworzBazeV1(plik);
    {
        db::Connection c;
        c.open(plik);
        c.execute(QStringLiteral("UPDATE Wersje SET Wersja = 38"));
    }
    TdmAktualizacje a;
    // The caller passes 11 but the file already says 38: ExecUpdate reads the version again,
    // reports success with 38 and shows no window.
    quint16 wersja = 11;
    bool wynik = true;
    a.ExecUpdate(plik, wersja, wynik);
    EXPECT_TRUE(wynik);
    EXPECT_EQ(wersja, 38);
    EXPECT_TRUE(ui.okna().empty());
}

// A second upgrade within the same second cannot make its copy and changes nothing.
TEST_F(Sterownik, KopiaOTejSamejNazwie) {
    UtworzBazeV1(plik);
    // With the backup name already taken, the upgrade stops after the check with a "już istnieje"
    // error, keeps version 1 and leaves the old file's bytes as they were.
    Zapisz(kopia(), "stara kopia");
    ui.odpowiedzi = {mrOk};
    TdmAktualizacje a;
    quint16 wersja = 1;
    bool wynik = true;
    a.ExecUpdate(plik, wersja, wynik);
    EXPECT_FALSE(wynik);
    ASSERT_EQ(tytuly(), (QStringList{kTytulSprawdzenia, TytulBledu()}));
    EXPECT_NE(ui.okna()[1].tekst.indexOf(QStringLiteral("już istnieje")), -1);
    EXPECT_EQ(WersjaBazy(plik), 1);
    QFile f(kopia());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("stara kopia"));
}

// --- The caller: reading the version ---------------------------------------------------------

TEST_F(Sterownik, SprawdzenieWersjiBazy) {
    // wersja -1 deletes the Wersje row; wyjatek is the expected exception text (empty for none),
    // and zapisana is the version read back from the file, 0 where the row was deleted and the
    // upgrade refused.
    struct Przypadek {
        const char* nazwa;
        int wersja;  // -1: no row
        std::deque<int> odpowiedzi;
        QStringList pokazane;
        QString wyjatek;
        int zapisana;
    };
    const QString nieaktualne =
        QStringLiteral("Reparant nie możne pracować na nieaktualnych danych");
    const QString nieudana =
        QStringLiteral("Aktualizacja baz nie powiodła się lub została zaniechana!\r\n") +
        nieaktualne;
    const Przypadek przypadki[] = {
        {"brak wiersza", -1, {mrCancel}, {QStringLiteral("Aktualizacja baz")}, nieaktualne, 0},
        // Without the tax-office file and its download the upgrade stops at version 21.
        {"brak wiersza, aktualizacja",
         -1,
         {mrOk, mrOk, mrNo},
         {QStringLiteral("Aktualizacja baz"), kTytulSprawdzenia, QStringLiteral("Pytanie"),
          TytulBledu()},
         nieudana,
         21},
        {"37 odmowa", 37, {mrCancel}, {QStringLiteral("Aktualizacja baz")}, nieaktualne, 37},
        {"22",
         22,
         {mrOk, mrOk, mrNo, mrNo, mrNo},
         {QStringLiteral("Aktualizacja baz"), kTytulSprawdzenia, QStringLiteral("Pytanie"),
          QStringLiteral("Pytanie"), QStringLiteral("Pytanie")},
         QString(),
         38},
        {"38", 38, {}, {}, QString(), 38},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        QFile::remove(plik);
        QFile::remove(kopia());
        // Version 22 needs a real schema of that version, so it is built; the other versions only
        // relabel a version-1 file.
        if (p.wersja == 22) {
            UtworzBazeWWersji(plik, 22);
        } else {
            UtworzBazeV1(plik);
            db::Connection c;
            c.open(plik);
            if (p.wersja < 0)
                c.execute(QStringLiteral("DELETE FROM Wersje"));
            else
                c.execute(QStringLiteral("UPDATE Wersje SET Wersja = :w"),
                          db::Params{{QStringLiteral("w"), p.wersja}});
        }
        ui.wyczysc();
        ui.odpowiedzi = p.odpowiedzi;
        db::Connection con;
        // Opened read-write with a shared lock, and closed again before WersjaBazy reads the file
        // back.
        con.open(plik, db::Connection::Tryb::ReadWrite, db::Connection::Blokada::Wspolna);
        quint16 wersja = 0;
        QString wyjatek;
        try {
            // Cases: the "Aktualizacja baz" question comes first; Cancel throws only the plain
            // refusal, a failed upgrade throws it with the failure line in front, and 38 shows
            // nothing and throws nothing.
            SprawdzWersjeBazy(con, wersja);
        } catch (const Wyjatek& e) {
            wyjatek = e.tekst();
        }
        con.close();
        EXPECT_EQ(wyjatek, p.wyjatek);
        EXPECT_EQ(tytuly(), p.pokazane);
        EXPECT_EQ(WersjaBazy(plik), p.zapisana);
    }
}

TEST_F(Sterownik, NowszaWersjaJestOdrzucana) {
    UtworzBazeV1(plik);
    db::Connection con;
    con.open(plik);
    // 39 is above the required 38: SprawdzWersjeBazy throws a message holding the native path and
    // both numbers, and the test expects no window before it.
    con.execute(QStringLiteral("UPDATE Wersje SET Wersja = 39"));
    quint16 wersja = 0;
    try {
        SprawdzWersjeBazy(con, wersja);
        ADD_FAILURE() << "no exception";
    } catch (const Wyjatek& e) {
        EXPECT_EQ(
            e.tekst(),
            QStringLiteral("Otwierasz następującą bazę danych:\r\n") +
                QDir::toNativeSeparators(plik) +
                QStringLiteral("\r\nTo wersja nr 39 i jest wyższa niż wymagana dla tej wersji "
                               "Reparanta (nr 38)\r\nReparant w aktualnej wersji nie możne "
                               "pracować tych danych"));
    }
    EXPECT_TRUE(ui.okna().empty());
}

// --- The check before the upgrade -----------------------------------------------------------

TEST_F(Sterownik, PlikIndeksow) {
    // The cases accept content holding "# 38" with its space, including "# # 38" and a CRLF
    // ending, and reject "# 37", "#38", an empty file and a file without a header.
    const std::pair<const char*, bool> przypadki[] = {
        {"# 38\nkasy;Id;PRIMARY\n", true},
        {"# 38\r\n", true},
        {"# # 38", true},
        {"# 37\n", false},
        {"#38\n", false},
        {"", false},
        {"kasy;Id;\n", false},
    };
    for (const auto& [tresc, ok] : przypadki) {
        Zapisz(FolderProgramu + kPlikIndeksow, tresc);
        const auto p = SprawdzParametryAktualizacji(36, FolderProgramu);
        EXPECT_EQ(p.plikIndeksow, ok) << tresc;
        // The description stays the same whether the file is valid or not; only the flag changes.
        EXPECT_EQ(p.opisIndeksow, QStringLiteral("Prawidłowy plik indesków \"Reparant.ilf\""));
    }
    // A missing index file fails the check as well.
    QFile::remove(FolderProgramu + kPlikIndeksow);
    EXPECT_FALSE(SprawdzParametryAktualizacji(36, FolderProgramu).plikIndeksow);
}

TEST_F(Sterownik, FolderySkryptow) {
    struct Przypadek {
        int wersja;
        QStringList foldery;
        bool ok;
        QString opis;
    };
    const QString wszystkie = QStringLiteral("Foldery z zapytaniami SQL");
    // From version 11 the folders 0035 to 0037 are required, from 36 only 0036 and 0037, at 38
    // none. The description names the first folder missing, e.g. start 11 with 0035 and 0037
    // reports 0036.
    const Przypadek przypadki[] = {
        {11, {}, false, QStringLiteral("Brak folderu \\SQL\\0035")},
        {36, {QStringLiteral("0036")}, false, QStringLiteral("Brak folderu \\SQL\\0037")},
        {11,
         {QStringLiteral("0035"), QStringLiteral("0037")},
         false,
         QStringLiteral("Brak folderu \\SQL\\0036")},
        {36, {QStringLiteral("0036"), QStringLiteral("0037")}, true, wszystkie},
        {11,
         {QStringLiteral("0035"), QStringLiteral("0036"), QStringLiteral("0037")},
         true,
         wszystkie},
        {38, {}, true, wszystkie},
    };
    for (const auto& p : przypadki) {
        // The sql folder is wiped so each case sees only the folders it creates.
        QDir(FolderProgramu + QStringLiteral("sql")).removeRecursively();
        for (const QString& f : p.foldery)
            QDir().mkpath(FolderProgramu + QStringLiteral("sql/") + f);
        const auto w = SprawdzParametryAktualizacji(p.wersja, FolderProgramu);
        EXPECT_EQ(w.folderySql, p.ok) << p.wersja << " " << p.foldery.join(',').toStdString();
        EXPECT_EQ(w.opisFolderow, p.opis);
    }
}
