/*
 * Tests for the paths window, the splash window, the base form, the wizard form and the
 * single-instance guard, each run in a throwaway folder tree from test::TestEnv while
 * test::ScriptedUi records the messages shown and answers questions from the list a test puts in
 * it. The fixture points the program and home folders into that tree and clears the start-broken
 * and program-ending flags before and after each test, so a test that ends the program leaves
 * nothing behind for the next. Paths tests drive TFormSciezki through OkClick and AnulujClick,
 * then build a second window to read back what was stored. The guard tests make two
 * JedynaInstancja objects on one name and, off Windows, move XDG_RUNTIME_DIR to see where the
 * guard's name lands.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSignalSpy>

#include "core/Aplikacja.h"
#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/Uprawnienia.h"
#include "shell/FormaBazowa.h"
#include "shell/start/JedynaInstancja.h"
#include "shell/start/Sciezki.h"
#include "shell/start/Winietka.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace rpr;

namespace {
// Fixture for the paths tests; members are built in declaration order, so env exists before SetUp
// asks it for folders.
class SciezkiTest : public ::testing::Test {
protected:
    test::TestEnv env;
    test::ScriptedUi ui;
    // Each test starts as the Zave edition with its program and home folders inside env, the
    // RprRIRA profile and both end flags cleared; tests that switch edition or profile depend on
    // this reset.
    void SetUp() override {
        UstawFoldery(Edycja::Zave(), env.sciezka(QStringLiteral("program")), env.sciezka(QStringLiteral("dom")));
        ProfilRejestru = QStringLiteral("RprRIRA");
        StartPrzerwany = false;
        ResetujZakonczenie();
    }
    // Clears the flags a test may have set, whether it passed or failed, before the event-loop
    // round below.
    void TearDown() override {
        StartPrzerwany = false;
        ResetujZakonczenie();
        // Ending the program outside the event loop leaves every later loop of this process
        // ending at once; one round of the application's loop clears that for the next tests.
        if (AplikacjaKonczyla) {
            // The zero-delay timer posts the exit into the loop that the next line starts, so exec
            // returns after one round instead of blocking.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }
    }
    // Set by a test that saw the program end, so TearDown runs its clearing round only in that
    // case.
    bool AplikacjaKonczyla = false;
    // Creates an empty file under env and returns its full path; opening for writing is what
    // creates it, and the QFile closes it on return.
    QString plik(const QString& nazwa) {
        const QString s = env.sciezka(nazwa);
        QFile f(s);
        f.open(QIODevice::WriteOnly);
        return s;
    }
};
}  // namespace

// For both editions a first start proposes files and folders under the home folder and the
// edition's folderFirmy; the two database edits show the path in double quotes, while
// PlikBazDanych returns it without them.
TEST_F(SciezkiTest, PierwszyStartProponujeDomyslne) {
    for (const Edycja* e : {&Edycja::Zave(), &Edycja::Standard()}) {
        UstawFoldery(*e, env.sciezka(QStringLiteral("program")), env.sciezka(QStringLiteral("dom")));
        // The profile is switched together with the edition so the window reads that edition's
        // stored settings.
        ProfilRejestru = e->profilDomyslny;
        TFormSciezki okno;
        const QString dane = env.sciezka(QStringLiteral("dom")) + QStringLiteral("/Halvasoft/") + e->folderFirmy;
        EXPECT_EQ(okno.PlikiBazDanychEdit->text(), QLatin1Char('"') + dane + QStringLiteral("/Dane/reparant.mdb\""));
        EXPECT_EQ(okno.PlikiNumeracjiEdit->text(), QLatin1Char('"') + dane + QStringLiteral("/Dane/numery.mdb\""));
        EXPECT_EQ(okno.SciezkaWydrukowEdit->text(), dane + QStringLiteral("/wydruki/"));
        EXPECT_EQ(okno.FolderEksportuEdit->text(), dane + QStringLiteral("/Export/"));
        EXPECT_EQ(okno.PlikBazDanych(), dane + QStringLiteral("/Dane/reparant.mdb"));
    }
}

TEST_F(SciezkiTest, ZmianaFolderuBezPytaniaIOdtworzenie) {
    {
        // The inner scope destroys the first window before the second is built, so the second can
        // only see what OkClick stored.
        TFormSciezki okno;
        okno.SciezkaWydrukowEdit->setText(QStringLiteral("/srv/Wzorce/Nowe/"));
        okno.OkClick();
        EXPECT_EQ(okno.result(), QDialog::Accepted);
        // Changing only the print folder asks no question and shows no message.
        EXPECT_TRUE(ui.pokazane.empty());
        EXPECT_FALSE(StartPrzerwany);
    }
    TFormSciezki nastepne;
    EXPECT_EQ(nastepne.SciezkaWydrukowEdit->text(), QStringLiteral("/srv/Wzorce/Nowe/"));  // kept as typed, not in capitals
}

// A new database path takes three tries here: a Cancel answer keeps the edits, a missing file is
// refused with a message, and two existing files are stored and end the program.
TEST_F(SciezkiTest, PrzelaczenieBazKonczyProgram) {
    const QString baza = plik(QStringLiteral("inna.mdb"));
    const QString numery = plik(QStringLiteral("numery.mdb"));
    TFormSciezki okno;
    okno.PlikiBazDanychEdit->setText(QStringLiteral("/nie/ma/takiej.mdb"));
    // Cancel to the question keeps the window open with the edited texts.
    ui.odpowiedzi = {mrCancel};
    okno.OkClick();
    EXPECT_EQ(okno.PlikiBazDanychEdit->text(), QStringLiteral("/nie/ma/takiej.mdb"));
    EXPECT_FALSE(StartPrzerwany);
    // A missing file is refused.
    ui.odpowiedzi = {mrOk};
    okno.OkClick();
    EXPECT_EQ(ui.okna().back().tekst, QStringLiteral("Brak kompletnych baz danych!!!"));
    EXPECT_EQ(ui.okna().back().tytul, QStringLiteral("Brak baz!"));
    EXPECT_FALSE(StartPrzerwany);
    // Both files exist: stored, and the program ends.
    okno.PlikiBazDanychEdit->setText(QLatin1Char('"') + baza + QLatin1Char('"'));
    // The numbering file is given without quotes, which is accepted as well.
    okno.PlikiNumeracjiEdit->setText(numery);
    ui.odpowiedzi = {mrOk};
    okno.OkClick();
    EXPECT_TRUE(StartPrzerwany);
    EXPECT_TRUE(AplikacjaKonczy());
    // The program ended here, so TearDown must run its clearing round.
    AplikacjaKonczyla = true;
    TFormSciezki nastepne;
    EXPECT_EQ(nastepne.PlikBazDanych(), baza);
}

// Where letter case counts, a database name that differs in letter case alone is another file:
// the switch is asked for, stored, and ends the program.
TEST_F(SciezkiTest, NazwaBazyInnaWielkosciaLiterToInnaBaza) {
    // Where letter case is ignored the two names are one file, so the test has nothing to check.
    if (WielkoscLiterSciezek() == Qt::CaseInsensitive) GTEST_SKIP() << "one file on this system";
    TFormSciezki okno;
    const QFileInfo bylo(okno.PlikBazDanych());
    ASSERT_EQ(bylo.fileName(), QStringLiteral("reparant.mdb"));
    // The default data folder may not exist yet, so it is made before the files are created in it.
    ASSERT_TRUE(QDir().mkpath(bylo.absolutePath()));
    const QString inna = bylo.absoluteDir().filePath(QStringLiteral("Reparant.mdb"));
    // Both the differently cased database and the default numbering file must exist, or the switch
    // would be refused as missing.
    for (const QString& f : {inna, okno.PlikNumeracji()}) {
        QFile plikBazy(f);
        ASSERT_TRUE(plikBazy.open(QIODevice::WriteOnly));
    }
    okno.PlikiBazDanychEdit->setText(QLatin1Char('"') + inna + QLatin1Char('"'));
    ui.odpowiedzi = {mrOk};
    okno.OkClick();
    // Exactly one message: the switch question, with no missing-file message.
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Zmiana bazy danych"));
    EXPECT_TRUE(StartPrzerwany);
    EXPECT_TRUE(AplikacjaKonczy());
    AplikacjaKonczyla = true;
    TFormSciezki nastepne;
    EXPECT_EQ(nastepne.PlikBazDanych(), inna);
}

// With FormWinietka set, a new database path is accepted with no question and no message; the test
// owns that splash object and deletes it itself.
TEST_F(SciezkiTest, PodczasStartuBezPytania) {
    FormWinietka = new TFormWinietka;
    TFormSciezki okno;
    okno.PlikiBazDanychEdit->setText(QStringLiteral("/gdzies/reparant.mdb"));
    okno.OkClick();
    EXPECT_EQ(okno.result(), QDialog::Accepted);
    EXPECT_TRUE(ui.pokazane.empty());
    delete FormWinietka;
}

TEST_F(SciezkiTest, AnulujPrzywracaZapisane) {
    TFormSciezki okno;
    const QString bylo = okno.FolderEksportuEdit->text();
    okno.FolderEksportuEdit->setText(QStringLiteral("/inny/"));
    // Cancel puts the stored value back into the edit as well as rejecting the window.
    okno.AnulujClick();
    EXPECT_EQ(okno.FolderEksportuEdit->text(), bylo);
    EXPECT_EQ(okno.result(), QDialog::Rejected);
}

// With a main window set and empty user rights, the window is read-only: OK and the edits are
// disabled while Cancel stays enabled.
TEST_F(SciezkiTest, BezPrawaEdycjiTylkoPodglad) {
    struct Glowne : QWidget {} glowne;
    UstawGlowneOkno(&glowne);
    PrawaUzytkownika = {};
    TFormSciezki okno;
    okno.show();
    EXPECT_FALSE(okno.ButtonOKEdit->isEnabled());
    EXPECT_FALSE(okno.PlikiBazDanychEdit->isEnabled());
    EXPECT_TRUE(okno.ButtonAnuluj->isEnabled());
    // Cleared while glowne still exists, so later tests start with no main window.
    UstawGlowneOkno(nullptr);
}

// A fixed window with a minimise button only, whose edits show a usual path whole.
TEST_F(SciezkiTest, StalyRozmiarISzerokieEdycje) {
    TFormSciezki okno;
    okno.show();
    const Qt::WindowFlags flagi = okno.windowFlags();
    EXPECT_TRUE(flagi.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flagi.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(okno.minimumSize(), okno.maximumSize());
    // One Windows-style and one home-folder path of usual length; each of the four edits must be
    // wider than either text plus 8 pixels.
    const QString zwykle[] = {QStringLiteral("\"C:\\Halvasoft\\ReparantRira\\Dane\\reparant.mdb\""),
                              QStringLiteral("\"/home/kowalska/Halvasoft/ReparantRira/Dane/reparant.mdb\"")};
    for (QLineEdit* e : {okno.PlikiBazDanychEdit, okno.PlikiNumeracjiEdit, okno.SciezkaWydrukowEdit, okno.FolderEksportuEdit})
        for (const QString& sciezka : zwykle)
            EXPECT_GT(e->width(), e->fontMetrics().horizontalAdvance(sciezka) + 8) << e->objectName().toStdString();
}

TEST(Winietka, PostepINazwa) {
    UstawEdycje(Edycja::Zave());
    TFormWinietka w;
    EXPECT_EQ(w.NazwaProgramu->text(), QStringLiteral("Reparant ZAVE"));
    EXPECT_EQ(w.size(), QSize(448, 297));
    for (int i = 0; i < 15; ++i) w.posun();
    EXPECT_EQ(w.PBWinietka->value(), 100);  // the fifteenth advance passes the maximum
    // The name label follows the edition set before the splash is built.
    UstawEdycje(Edycja::Standard());
    TFormWinietka s;
    EXPECT_EQ(s.NazwaProgramu->text(), QStringLiteral("Reparant"));
    // The edition is process-wide, so it is set back to Zave for the tests that follow.
    UstawEdycje(Edycja::Zave());
}

namespace {
// Minimal form on Tforma_bazowa: FormCreate finds the picture file by the child's object name and
// sets the button by the rights, so both children are created and named before it runs.
struct Dialog : Tforma_bazowa {
    TJvImage* imgLogin;
    QPushButton* btInsert;
    Dialog() {
        imgLogin = new TJvImage(this);
        imgLogin->setObjectName(QStringLiteral("imgLogin"));
        btInsert = new QPushButton(this);
        btInsert->setObjectName(QStringLiteral("btInsert"));
        FormCreate();
    }
};
}  // namespace

// Base form: without a main window everything stays enabled; with one and empty rights btInsert is
// disabled; the picture is loaded from Obrazy/<object name>.png in the folder given to
// UstawFoldery when that file exists; and a closed form deletes itself.
TEST(FormaBazowa, PrawaPoUtworzeniuGlownegoIObrazy) {
    test::TestEnv env;
    UstawFoldery(Edycja::Zave(), env.sciezka(), env.sciezka());
    QDir(env.sciezka()).mkpath(QStringLiteral("Obrazy"));
    // Rights are empty, so only the presence of a main window decides the button's state.
    PrawaUzytkownika = {};
    {
        Dialog d;  // no main window: everything enabled, no picture file: empty picture
        EXPECT_TRUE(d.btInsert->isEnabled());
        EXPECT_TRUE(d.imgLogin->pixmap().isNull());
    }
    QPixmap p(8, 8);
    p.fill(Qt::red);
    ASSERT_TRUE(p.save(env.sciezka(QStringLiteral("Obrazy/imgLogin.png"))));
    QWidget glowne;
    UstawGlowneOkno(&glowne);
    {
        Dialog d;
        EXPECT_FALSE(d.btInsert->isEnabled());
        EXPECT_FALSE(d.imgLogin->pixmap().isNull());
    }
    UstawGlowneOkno(nullptr);
    // Made on the heap and watched through QPointer, since closing is expected to delete it.
    auto* d = new Dialog;
    QPointer<Dialog> wsk(d);
    d->show();
    d->close();
    // deleteLater takes effect only when deferred-delete events are processed, so they are flushed
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wsk.isNull());  // freed when closed
}

TEST(FormaBazowa, Kreator) {
    // The wizard form is titled Kreator, its back button and bottom panel get fixed sizes, and its
    // page list is created.
    TfrmWizard w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kreator"));
    EXPECT_EQ(w.btWstecz->size(), QSize(95, 30));
    EXPECT_EQ(w.pnWizBottom->height(), 51);
    EXPECT_NE(w.JvPageList1, nullptr);
}

namespace {
// The first copy on the guard listens; a second one is told another runs and wakes the first.
void dwieKopie(const QString& nazwa) {
    JedynaInstancja pierwsza(nazwa);
    ASSERT_TRUE(pierwsza.pierwsza());
    // The spy is attached before the second guard is made, so a signal caused by its construction
    // is not missed.
    QSignalSpy pokaz(&pierwsza, &JedynaInstancja::pokazSie);
    JedynaInstancja druga(nazwa);
    EXPECT_FALSE(druga.pierwsza());
    // The wake-up comes through the event loop, so wait spins it for up to 5 seconds.
    EXPECT_TRUE(pokaz.wait(5000));
}
}  // namespace

TEST(JedynaInstancja, DrugaKopiaBudziPierwsza) {
    // The process id in the name gives each test process its own guard.
    dwieKopie(NazwaInstancji(QStringLiteral("test-%1").arg(QCoreApplication::applicationPid())));
}

#ifndef Q_OS_WIN
// A runtime folder too deep for a socket's path: the guard goes to the user's short folder, with
// a name of that runtime folder's own, and still works.
TEST(JedynaInstancja, GlebokiFolderRuntime) {
    test::TestEnv env;
    // Two runtime folders deep enough that a socket path inside them would be too long; they
    // differ, so the test can see that the guard's name depends on the folder.
    const QString glebokie[] = {
        env.sciezka(QStringLiteral("bardzo/gleboko/polozony/folder/uzytkownika/na/dysku/sieciowym/"
                                   "firmy/serwisowej/kas/fiskalnych/run")),
        env.sciezka(QStringLiteral("inny/bardzo/gleboko/polozony/folder/uzytkownika/na/dysku/"
                                   "sieciowym/firmy/serwisowej/kas/run")),
    };
    const QByteArray bylRuntime = qgetenv("XDG_RUNTIME_DIR");
    QStringList nazwy;
    for (const QString& runtime : glebokie) {
        QDir().mkpath(runtime);
        // Owner-only access, as a runtime folder has.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        nazwy << NazwaInstancji(QStringLiteral("test-%1").arg(QCoreApplication::applicationPid()));
    }
    // Restored before the checks, so later tests see the original value.
    qputenv("XDG_RUNTIME_DIR", bylRuntime);
    EXPECT_NE(nazwy[0], nazwy[1]) << "each runtime folder its own guard";
    for (const QString& nazwa : nazwy) {
        SCOPED_TRACE(nazwa.toStdString());
        // The name is measured in the file system's encoding, since that is the form the socket
        // path takes.
        EXPECT_LE(QFile::encodeName(nazwa).size(), 100);
        // Example: for effective user id 1000 the guard sits in a /tmp folder whose name ends in
        // -1000.
        EXPECT_EQ(QFileInfo(nazwa).absolutePath(), QStringLiteral("/tmp/Reparant-%1").arg(::geteuid()));
        dwieKopie(nazwa);
    }
    QFileInfo folder(QStringLiteral("/tmp/Reparant-%1").arg(::geteuid()));
    // The shared /tmp folder must give group and others no access at all.
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                      QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

// The guard lives in the user's runtime folder and is named by the user's id: the environment's
// user name (missing, or another user's) does not change it.
TEST(JedynaInstancja, NazwaWFolderzeUzytkownikaPoJegoId) {
    // A runtime folder short enough for a socket, whatever the temporary folder is.
    QTemporaryDir krotki(QStringLiteral("/tmp/rpr-XXXXXX"));
    // The folder is made under /tmp and not under the temporary folder, which can lie too deep.
    ASSERT_TRUE(krotki.isValid());
    const QString runtime = krotki.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray bylRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray bylUser = qgetenv("USER");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    // First USER is unset, then set to another name; both names must come out the same.
    qunsetenv("USER");
    const QString bezUzytkownika = NazwaInstancji(QStringLiteral("ReparantRira"));
    qputenv("USER", "ktos-inny");
    const QString innyUzytkownik = NazwaInstancji(QStringLiteral("ReparantRira"));
    // Both variables are restored before any check, so later tests see the original environment.
    qputenv("XDG_RUNTIME_DIR", bylRuntime);
    qputenv("USER", bylUser);
    EXPECT_EQ(bezUzytkownika, innyUzytkownik);
    EXPECT_EQ(QFileInfo(bezUzytkownika).absolutePath(), QFileInfo(runtime).absoluteFilePath());
    EXPECT_TRUE(bezUzytkownika.endsWith(QStringLiteral("-%1").arg(::geteuid()))) << bezUzytkownika.toStdString();
    // The base name still counts: two program names give two guards.
    EXPECT_NE(NazwaInstancji(QStringLiteral("Reparant")), NazwaInstancji(QStringLiteral("ReparantRira")));
}
#endif
