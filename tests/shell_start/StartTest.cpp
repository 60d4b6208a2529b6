/*
 * Tests the program's start: UtworzModulyStartowe creating the splash, paths window, data modules
 * and preferences, the checks it makes on the database files, the login window, and the
 * second-copy guard seen from real processes. Each test gets a fresh tree from test::TestEnv, with
 * the data folder taken from FolderDanychDomyslny and empty databases copied in by polozBazy from
 * the test programs folder. SetUp resets edition, folders, rights, the failed-login counter and
 * the end flags; TearDown frees the start modules and the rest, and wszystkoZwolnione checks that
 * the start's global pointers are null again. ScriptedUi records each message, so tests check its
 * text and title.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "core/Aplikacja.h"
#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/Hasla.h"
#include "core/Szyfr.h"
#include "core/Uprawnienia.h"
#include "core/Ustawienia.h"
#include "core/db/Connection.h"
#include "core/moduly/TDMUtils.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmGlBaza.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/start/JedynaInstancja.h"
#include "shell/start/Logowanie.h"
#include "shell/start/Sciezki.h"
#include "shell/start/Start.h"
#include "shell/start/Winietka.h"
#include "support/FilePermissions.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

using namespace rpr;

namespace {

// Path of an empty database kept with the test programs, under their Dane folder.
QString pustaBaza(const QString& nazwa) { return QDir(test::FolderProgramowTestu()).filePath(QStringLiteral("Dane/") + nazwa); }

class StartTest : public ::testing::Test {
protected:
    test::TestEnv env;
    test::ScriptedUi ui;
    QString dane;
    // The process id keeps concurrent test runs from taking each other for a running copy.
    QString instancja = QStringLiteral("rpr-test-%1").arg(QCoreApplication::applicationPid());

    void SetUp() override {
        UstawEdycje(Edycja::Zave());
        UstawFoldery(Edycja::Zave(), env.sciezka(QStringLiteral("program")), env.sciezka(QStringLiteral("dom")));
        ProfilRejestru = QStringLiteral("RprRIRA");
        StartPrzerwany = false;
        ResetujZakonczenie();
        PrawaUzytkownika = {};
        LicznikBledowLogowania = 0;
        // dane ends in a separator: file names are appended to it directly, and the numbering path
        // checked later is built the same way.
        dane = FolderDanychDomyslny;
        QDir().mkpath(dane);
    }
    // Frees what the start created even after a failed test, so the next test begins with the
    // globals null.
    void TearDown() override {
        ZwolnijModulyStartowe();
        ZwolnijReszte();
        StartPrzerwany = false;
        ResetujZakonczenie();
        PrawaUzytkownika = {};
    }
    // An ASSERT in a void helper returns only from the helper; the calling test goes on.
    // QFile::copy does not overwrite, so a test that calls this twice must remove the copies in
    // between, as the loops below do.
    void polozBazy() {
        ASSERT_TRUE(QFile::copy(pustaBaza(QStringLiteral("reparant.mdb")), dane + QStringLiteral("reparant.mdb")));
        ASSERT_TRUE(QFile::copy(pustaBaza(QStringLiteral("numery.mdb")), dane + QStringLiteral("numery.mdb")));
    }
    // True once each global pointer the start sets up is null again.
    bool wszystkoZwolnione() {
        return !FormWinietka && !FormSciezki && !DMUtils && !Modul_bazy && !dmGlBaza && !FormPreferencje && !GlowneForm &&
               !FormLogin;
    }
};

}  // namespace

TEST_F(StartTest, BrakBazyPokazujeSciezkiIAnulujKonczyBezLogowania) {
    // The paths window is cancelled as soon as it shows.
    QTimer anuluj;
    QObject::connect(&anuluj, &QTimer::timeout, [] {
        if (FormSciezki && FormSciezki->isVisible()) FormSciezki->AnulujClick();
    });
    anuluj.start(10);
    ASSERT_TRUE(UtworzModulyStartowe(Edycja::Zave(), instancja));
    const auto okna = ui.okna();
    // The missing-databases message, then the message shown after Cancel.
    ASSERT_GE(okna.size(), 2u);
    EXPECT_EQ(okna[0].tekst, QStringLiteral("Brak kompletnych baz danych!!!"));
    EXPECT_EQ(okna[0].tytul, QStringLiteral("Brak baz!"));
    EXPECT_EQ(okna[1].tekst, QStringLiteral("Reparant nie może pracować bez baz danych"));
    EXPECT_TRUE(AplikacjaKonczy());
    // The program is set to end, yet the start is not marked as broken off.
    EXPECT_FALSE(StartPrzerwany);
    // The objects after the main data module are still created; the login closes at once.
    EXPECT_TRUE(FormPreferencje);
    EXPECT_FALSE(PokazLogowanie());
    ZwolnijModulyStartowe();
    EXPECT_TRUE(wszystkoZwolnione());
}

TEST_F(StartTest, NieudanePolaczenieNieLogujeIZwalniaWszystko) {
    // Any content that cannot be read as a database will do.
    QFile zly(dane + QStringLiteral("reparant.mdb"));
    ASSERT_TRUE(zly.open(QIODevice::WriteOnly));
    zly.write("to nie jest baza danych");
    zly.close();
    ASSERT_TRUE(UtworzModulyStartowe(Edycja::Zave(), instancja));
    // The failed connection both breaks off the start and ends the program.
    EXPECT_TRUE(StartPrzerwany);
    EXPECT_TRUE(AplikacjaKonczy());
    ASSERT_FALSE(ui.okna().empty());
    EXPECT_TRUE(ui.okna()[0].tekst.contains(QStringLiteral("nie jest bazą danych")));
    ASSERT_TRUE(FormWinietka);
    EXPECT_FALSE(FormWinietka->isVisible());  // closed when the start broke off
    ZwolnijModulyStartowe();
    EXPECT_TRUE(wszystkoZwolnione());
}

// A database the program cannot work on is refused at start with what is wrong and where; the
// file stays as it was and no login follows.
TEST_F(StartTest, BazaBezPrawaZapisuLubObcaOdrzuconaZPowodem) {
    // Each case: the file and folder permissions, whether the file is replaced by another SQLite
    // database and whether that one is in WAL mode, the text the message must contain, and whether
    // the message names the folder or the file.
    struct Przypadek {
        const char* nazwa;
        QFileDevice::Permissions plik;
        QFileDevice::Permissions folder;
        bool obca;
        bool wal;
        QString tekst;
        bool folderWKomunikacie;
    };
    const auto rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto rwx = rw | QFileDevice::ExeOwner;
    const Przypadek przypadki[] = {
        {"folder tylko do odczytu", rw, QFileDevice::ReadOwner | QFileDevice::ExeOwner, false, false,
         QStringLiteral("Nie można zapisywać w folderze bazy danych:\n"), true},
        {"plik tylko do odczytu", QFileDevice::ReadOwner, rwx, false, false,
         QStringLiteral("Plik bazy danych jest tylko do odczytu:\n"), false},
        {"baza SQLite innego programu", rw, rwx, true, false,
         QStringLiteral(" nie jest bazą danych Reparanta. "), false},
        {"baza SQLite innego programu w trybie WAL", rw, rwx, true, true,
         QStringLiteral(" nie jest bazą danych Reparanta. Plik nie został zmieniony."), false},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        polozBazy();
        const QString baza = dane + QStringLiteral("reparant.mdb");
        // The other database holds only a Notatki table, so the file opens as SQLite without being
        // this program's database.
        if (p.obca) {
            QFile::remove(baza);
            db::Connection inna;
            inna.open(baza, db::Connection::Tryb::Create);
            inna.executeScript(
                QStringLiteral("CREATE TABLE Notatki (Id INTEGER PRIMARY KEY, Tekst TEXT)"));
            // WAL mode is recorded in the file itself, so the start must refuse the file without
            // creating -wal or -shm files, as the end of the loop checks.
            if (p.wal) inna.executeScript(QStringLiteral("PRAGMA journal_mode=WAL"));
            inna.close();
        }
        // The file's bytes before the start, to prove afterwards that nothing was written.
        const QByteArray przed = [&] {
            QFile f(baza);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QFile::remove(dane + QStringLiteral("reparant.ldb"));
        QFile::setPermissions(baza, p.plik);
        QFile::setPermissions(dane, p.folder);
        {
            // Held only around the start call; the permissions are restored after this scope.
            test::FilePermissionsEnforced uprawnienia;
            ASSERT_TRUE(UtworzModulyStartowe(Edycja::Zave(), instancja));
        }
        // Restored before the checks so the file can be read and removed even when an expectation
        // fails.
        QFile::setPermissions(dane, rwx);
        QFile::setPermissions(baza, rw);
        EXPECT_TRUE(StartPrzerwany);
        EXPECT_TRUE(AplikacjaKonczy());  // so the login closes at once
        ASSERT_FALSE(ui.okna().empty());
        const QString tekst = ui.okna()[0].tekst;
        EXPECT_TRUE(tekst.contains(p.tekst)) << tekst.toStdString();
        // Example: with the read-only folder the message must name the data folder in native
        // separators; in the other cases it names the database file.
        const QString gdzie =
            QDir::toNativeSeparators(p.folderWKomunikacie ? QFileInfo(baza).absolutePath() : baza);
        EXPECT_TRUE(tekst.contains(gdzie)) << tekst.toStdString();
        QFile f(baza);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), przed);
        f.close();
        EXPECT_FALSE(QFile::exists(baza + QStringLiteral("-wal")));
        EXPECT_FALSE(QFile::exists(baza + QStringLiteral("-shm")));
        // Everything one round changed is reset, since the next case runs the start again within
        // the same test.
        ZwolnijModulyStartowe();
        ZwolnijReszte();
        ui.pokazane.clear();
        StartPrzerwany = false;
        ResetujZakonczenie();
        // Removed so that polozBazy can copy the files again in the next round.
        QFile::remove(baza);
        QFile::remove(dane + QStringLiteral("numery.mdb"));
    }
}

// The start makes the default template and export folders that the paths use; a folder the
// user set elsewhere is left missing.
TEST_F(StartTest, DomyslneFolderyTworzoneSkonfigurowanychNie) {
    // A configured print folder under env that nothing creates beforehand.
    const QString siec = env.sciezka(QStringLiteral("serwer/wzorce/"));
    OtworzUstawienia(QStringLiteral("FormSciezki"))->setValue(QStringLiteral("SciezkaWydrukowEdit.Text"), siec);
    polozBazy();
    // The export folder must be missing first, or the check after the start would prove nothing.
    ASSERT_FALSE(QDir(FolderEksportuDomyslny).exists());
    ASSERT_TRUE(UtworzModulyStartowe(Edycja::Zave(), instancja));
    EXPECT_TRUE(QDir(FolderEksportuDomyslny).exists());
    EXPECT_FALSE(QDir(siec).exists());
    EXPECT_FALSE(QDir(FolderWydrukowDomyslny).exists());  // not in use
    ZwolnijModulyStartowe();
    ZwolnijReszte();
    // With the setting removed, the print path falls back to the default, and a second start
    // creates that folder.
    OtworzUstawienia(QStringLiteral("FormSciezki"))->remove(QStringLiteral("SciezkaWydrukowEdit.Text"));
    ASSERT_TRUE(UtworzModulyStartowe(Edycja::Zave(), instancja));
    EXPECT_TRUE(QDir(FolderWydrukowDomyslny).exists());
}

// Once the paths are known the start hands the templates folder to whoever fills it.
TEST_F(StartTest, FolderWzorcowPrzekazanyDoUzupelnienia) {
    QStringList foldery;
    // The hook records each folder handed over, cleaned so that a trailing separator does not
    // matter; it is cleared after the start so later tests run without it.
    UstawPrzygotowanieWzorcow([&](const QString& f) { foldery << QDir::cleanPath(f); });
    polozBazy();
    ASSERT_TRUE(UtworzModulyStartowe(Edycja::Zave(), instancja));
    UstawPrzygotowanieWzorcow({});
    // Exactly one call, with the default print folder.
    EXPECT_EQ(foldery, QStringList{QDir::cleanPath(FolderWydrukowDomyslny)});
}

TEST_F(StartTest, PoprawnyStartIPowrotDoOstatniegoUzytkownika) {
    polozBazy();
    ASSERT_TRUE(UtworzModulyStartowe(Edycja::Zave(), instancja));
    EXPECT_FALSE(StartPrzerwany);
    EXPECT_TRUE(ui.okna().empty());
    ASSERT_TRUE(Modul_bazy && DMUtils && dmGlBaza && FormSciezki && FormPreferencje);
    // The numbering module opens numery.mdb from the data folder.
    EXPECT_EQ(DMUtils->sciezka(), dane + QStringLiteral("numery.mdb"));
    // Shown, six objects, twice in the numbering module, three times in the main data module.
    EXPECT_EQ(FormWinietka->PBWinietka->value(), 12 * 7);
    // A second user; the stored last login names him.
    db::DataSet& u = *Modul_bazy->ADSUsers;
    u.open();
    u.append();
    u.fieldByName(QStringLiteral("Login")).setText(QStringLiteral("Jan Łęcki"));
    u.fieldByName(QStringLiteral("Password")).setText(QStringLiteral("tajne"));
    u.fieldByName(QStringLiteral("CanPrint")).setAsBoolean(true);
    u.post();
    // The ID is read after post, once the row is stored.
    const QVariant idJana = u.fieldByName(QStringLiteral("ID")).value();
    OtworzUstawienia(QStringLiteral("FormLogin"))->setValue(QStringLiteral("LastLogin"), QStringLiteral("Jan Łęcki"));
    auto* login = new TFormLogin;
    FormLogin = login;
    login->FormShow();
    // FormShow selects the user named in LastLogin, so the combo holds the new user's ID.
    EXPECT_EQ(login->JvDBLookupComboLogin->KeyValue(), idJana);
    // Two wrong passwords, then the right one.
    login->EdHaslo->setText(QStringLiteral("zle"));
    login->BtnLogujClick();
    // The same wrong text twice counts two failures; a third ends the login, as a later test
    // shows.
    login->BtnLogujClick();
    EXPECT_EQ(LicznikBledowLogowania, 2);
    EXPECT_EQ(ui.okna().back().tekst, QStringLiteral("Błąd logowania! Hasło jest niepoprawne!!!"));
    EXPECT_EQ(ui.okna().back().tytul, QStringLiteral("Błąd logowania!"));
    login->EdHaslo->setText(QStringLiteral("tajne"));
    login->BtnLogujClick();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    // Rights come from the logged-in user's row: print allowed, not an admin.
    EXPECT_TRUE(PrawaUzytkownika.CanPrint);
    EXPECT_FALSE(PrawaUzytkownika.Admin);
    // The name is kept in clear text, never as cipher text.
    EXPECT_EQ(OtworzUstawienia(QStringLiteral("FormLogin"))->value(QStringLiteral("LastLogin")).toString(),
              QStringLiteral("Jan Łęcki"));
}

TEST_F(StartTest, HasloWpisanePoBlednymZastepujeJe) {
    polozBazy();
    ASSERT_TRUE(UtworzModulyStartowe(Edycja::Zave(), instancja));
    db::DataSet& u = *Modul_bazy->ADSUsers;
    u.open();
    u.edit();
    u.fieldByName(QStringLiteral("Password")).setText(QStringLiteral("tajne"));
    u.post();
    auto* login = new TFormLogin;
    FormLogin = login;
    login->FormShow();
    // keyClicks types onto what the edit holds, unlike setText, so it shows whether the wrong text
    // is replaced or extended.
    QTest::keyClicks(login->EdHaslo, QStringLiteral("zle"));
    login->BtnLogujClick();
    ASSERT_EQ(ui.okna().back().tekst, QStringLiteral("Błąd logowania! Hasło jest niepoprawne!!!"));
    // What is typed next replaces the wrong password instead of following it.
    QTest::keyClicks(login->EdHaslo, QStringLiteral("tajne"));
    EXPECT_EQ(login->EdHaslo->text(), QStringLiteral("tajne"));
    login->BtnLogujClick();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    // Only the wrong try was counted.
    EXPECT_EQ(LicznikBledowLogowania, 1);
}

// A password of older data, kept as the cipher's text, lets its user in once more and is
// replaced by its salted hash on that login; a user stored without a password (one added on the
// users page) logs in with the empty one; a wrong one changes nothing.
TEST_F(StartTest, HasloWPostaciSzyfruPrzyjeteIZastapioneSkrotem) {
    struct Przypadek {
        const char* opis;
        QVariant zapisane;
        QString wpisane;
        bool wchodzi;
    };
    // Example: a password stored as cipher text of Tajne 1 and typed as tajne 1 differs in letter
    // case, is refused, and the stored value stays unchanged; a stored value that does not decrypt
    // refuses even the empty password.
    const Przypadek przypadki[] = {
        {"hasło", Zaszyfruj(QStringLiteral("Tajne 1")), QStringLiteral("Tajne 1"), true},
        {"bez hasła", Zaszyfruj(QString()), QString(), true},
        {"złe hasło", Zaszyfruj(QStringLiteral("Tajne 1")), QStringLiteral("tajne 1"), false},
        {"zapis nie do odszyfrowania", QStringLiteral("AAAA"), QString(), false},
        {"brak hasła", QVariant(), QString(), true},
        {"puste hasło", QString(QLatin1String("")), QString(), true},
        {"brak hasła, wpisane hasło", QVariant(), QStringLiteral("Tajne 1"), false},
    };
    polozBazy();
    ASSERT_TRUE(UtworzModulyStartowe(Edycja::Zave(), instancja));
    db::Connection& con = Modul_bazy->ADOConReparant;
    // The UPDATE below has no WHERE and so sets every user row; id picks the row read back
    // afterwards.
    const QVariant id = con.scalar(QStringLiteral("SELECT ID FROM users"));
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        con.execute(QStringLiteral("UPDATE users SET Password = :p"), db::Params{{QStringLiteral("p"), p.zapisane}});
        // Closed so the login reads the updated row instead of what the data set held before.
        Modul_bazy->ADSUsers->close();
        LicznikBledowLogowania = 0;
        PrawaUzytkownika = {};
        auto* login = new TFormLogin;
        FormLogin = login;
        login->FormShow();
        login->EdHaslo->setText(p.wpisane);
        login->BtnLogujClick();
        EXPECT_EQ(login->result() == QDialog::Accepted, p.wchodzi);
        // Admin rights are granted only on a successful login, and they come from the user row.
        EXPECT_EQ(PrawaUzytkownika.Admin, p.wchodzi);
        const QString teraz =
            con.scalar(QStringLiteral("SELECT Password FROM users WHERE ID = :id"), db::Params{{QStringLiteral("id"), id}})
                .toString();
        if (p.wchodzi) {
            // A successful login stores the salted hash in its pbkdf2-sha256 form, which
            // SprawdzHaslo accepts for the typed password.
            EXPECT_TRUE(teraz.startsWith(QStringLiteral("pbkdf2-sha256$"))) << teraz.toStdString();
            EXPECT_TRUE(SprawdzHaslo(p.wpisane, teraz));
        } else {
            // A refused login leaves the stored value as it was; a null QVariant reads back as an
            // empty string.
            EXPECT_EQ(teraz, p.zapisane.toString());
        }
        // Each case builds its own window, so each one is deleted here.
        delete login;
    }
}

TEST_F(StartTest, NieistniejacyOstatniUzytkownikITrzecieZleHaslo) {
    polozBazy();
    ASSERT_TRUE(UtworzModulyStartowe(Edycja::Zave(), instancja));
    OtworzUstawienia(QStringLiteral("FormLogin"))->setValue(QStringLiteral("LastLogin"), QStringLiteral("Usunięty"));
    auto* login = new TFormLogin;
    FormLogin = login;
    login->FormShow();
    // With the stored last login naming no user, the combo still selects an existing user.
    ASSERT_TRUE(Modul_bazy->ADSUsers->locate(QStringLiteral("ID"), login->JvDBLookupComboLogin->KeyValue()));
    // Login names are stored as cipher text, so the raw value is compared with Zaszyfruj of Nikt.
    EXPECT_EQ(Modul_bazy->ADSUsers->fieldByName(QStringLiteral("Login")).rawValue().toString(), Zaszyfruj(QStringLiteral("Nikt")));
    login->EdHaslo->setText(QStringLiteral("x"));
    for (int i = 0; i < 3; ++i) login->BtnLogujClick();
    EXPECT_EQ(login->result(), QDialog::Rejected);  // the third wrong password ends the login
    EXPECT_FALSE(PrawaUzytkownika.Admin);
}

// In both editions the user Nikt logs in with an empty password as admin, and the main window
// takes the edition's title.
TEST_F(StartTest, NiktBezHaslaLogujeSieIOtwieraGlowneOkno) {
    for (const Edycja* e : {&Edycja::Standard(), &Edycja::Zave()}) {
        UstawEdycje(*e);
        polozBazy();
        ASSERT_TRUE(UtworzModulyStartowe(*e, instancja));
        auto* login = new TFormLogin;
        FormLogin = login;
        login->FormShow();
        login->BtnLogujClick();
        EXPECT_EQ(login->result(), QDialog::Accepted);
        EXPECT_TRUE(PrawaUzytkownika.Admin);
        QWidget* glowne = UtworzGlowneOkno();
        EXPECT_EQ(glowne->windowTitle(), e->tytul);
        glowne->show();
        EXPECT_FALSE(FormWinietka);  // freed at the first showing
        ZwolnijModulyStartowe();
        EXPECT_TRUE(wszystkoZwolnione());
        // Freed and the databases removed, so that the next edition's polozBazy can copy them
        // again.
        ZwolnijReszte();
        QFile::remove(dane + QStringLiteral("reparant.mdb"));
        QFile::remove(dane + QStringLiteral("numery.mdb"));
    }
}

// Also where the runtime and temporary folders lie too deep for a socket's path.
TEST(DrugaKopia, KonczySieOdRazuAPierwszaWychodziNaWierzch) {
    test::TestEnv env;
    const QString dom = env.sciezka(QStringLiteral("dom"));
    // The data folder the child process looks in under its HOME, filled with empty databases so
    // that the first copy gets as far as its login.
    const QString dane = dom + QStringLiteral("/Halvasoft/ReparantRira/Dane/");
    QDir().mkpath(dane);
    ASSERT_TRUE(QFile::copy(pustaBaza(QStringLiteral("reparant.mdb")), dane + QStringLiteral("reparant.mdb")));
    ASSERT_TRUE(QFile::copy(pustaBaza(QStringLiteral("numery.mdb")), dane + QStringLiteral("numery.mdb")));
    const QString gleboki = dom + QStringLiteral("/bardzo/gleboko/polozony/folder/uzytkownika/na/dysku/"
                                                 "sieciowym/firmy/serwisowej/kas/fiskalnych");
    // Only the runtime folder moved, or both the runtime and the temporary folders too deep for a
    // socket path.
    const struct {
        const char* opis;
        QString runtime, temp;
    } przypadki[] = {
        {"runtime folder", dom + QStringLiteral("/run"), QString()},
        {"runtime and temporary folders too deep", gleboki + QStringLiteral("/run"), gleboki + QStringLiteral("/tmp")},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
        srodowisko.insert(QStringLiteral("HOME"), dom);
        srodowisko.insert(QStringLiteral("XDG_CONFIG_HOME"), dom + QStringLiteral("/.config"));
        QDir().mkpath(p.runtime);
        QFile::setPermissions(p.runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        srodowisko.insert(QStringLiteral("XDG_RUNTIME_DIR"), p.runtime);
        if (!p.temp.isEmpty()) {
            QDir().mkpath(p.temp);
            srodowisko.insert(QStringLiteral("TMPDIR"), p.temp);
        }
        // offscreen lets the child run its windows without a display.
        srodowisko.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString program = QDir(test::FolderProgramowTestu()).filePath(QStringLiteral("ReparantRira"));
        QProcess pierwsza;
        pierwsza.setProcessEnvironment(srodowisko);
        pierwsza.start(program, {});
        ASSERT_TRUE(pierwsza.waitForStarted());
        // Wait until the first copy listens (it then waits in its login).
        const QString nazwa = [&] {
            const QByteArray byl = qgetenv("XDG_RUNTIME_DIR");
            qputenv("XDG_RUNTIME_DIR", p.runtime.toLocal8Bit());
            const QString n = NazwaInstancji(QStringLiteral("ReparantRira"));
            qputenv("XDG_RUNTIME_DIR", byl);
            return n;
        }();
        bool slucha = false;
        // Up to 300 tries of about 200 ms; waitForFinished serves as a pause that also ends early
        // if the child exits.
        for (int i = 0; i < 300 && !slucha; ++i) {
            QLocalSocket s;
            s.connectToServer(nazwa);
            slucha = s.waitForConnected(100);
            if (!slucha) pierwsza.waitForFinished(100);
        }
        ASSERT_TRUE(slucha) << nazwa.toStdString();
        QProcess druga;
        druga.setProcessEnvironment(srodowisko);
        druga.start(program, {});
        // A second copy that found the guard exits with code 0 within 20 seconds while the first
        // keeps running.
        ASSERT_TRUE(druga.waitForFinished(20000));  // ends at once, without a login
        EXPECT_EQ(druga.exitCode(), 0);
        EXPECT_EQ(pierwsza.state(), QProcess::Running);
        bool wierzch = false;
        for (int i = 0; i < 100 && !wierzch; ++i) {
            pierwsza.waitForReadyRead(100);
            // The first copy reports coming to the front on its standard error; it is read in 100
            // ms steps for up to about 10 seconds.
            wierzch = pierwsza.readAllStandardError().contains("comes to the front");
        }
        EXPECT_TRUE(wierzch);
        // The first copy waits in its login and would not end by itself, so it is killed.
        pierwsza.kill();
        pierwsza.waitForFinished();
    }
}
