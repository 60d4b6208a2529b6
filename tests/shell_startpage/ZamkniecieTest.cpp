/*
 * Tests the closing dialog TFormZamkniecie, the about form TOProgramieForm and the main window
 * asking through that dialog when it closes. The fixture points FolderProgramu at a temporary
 * folder, where a file with an archiver's name decides whether the backup box can be used. It
 * hands the dialog two actions that only log to dziennik, and the first one throws a Wyjatek while
 * archiwizacjaZawodzi is set. The dialog's ticks are saved in the FormZamkniecie settings group,
 * which zapisane reads back, and the global FormZamkniecie pointer follows the dialog's lifetime.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "shell/FormStart.h"
#include "shell/FormZamkniecie.h"
#include "shell/GlowneForm.h"
#include "shell/OProgramieForm.h"
#include "shell/OknaStartowe.h"
#include "shell/WindowRegistry.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

using namespace rpr;

namespace {

class ZamkniecieTest : public ::testing::Test {
protected:
    test::TestEnv env;
    test::ScriptedUi ui;
    QTemporaryDir program;
    // Initialised when the fixture is built, before SetUp replaces the global, so TearDown can
    // restore the previous folder.
    QString poprzedniFolder = FolderProgramu;
    QStringList dziennik;
    bool archiwizacjaZawodzi = false;

    void SetUp() override { FolderProgramu = program.path() + QLatin1Char('/'); }
    void TearDown() override { FolderProgramu = poprzedniFolder; }

    // Only the file's presence under the given name matters here; its content is a bare shell
    // header.
    void archiwizator(const QString& nazwa) {
        QFile f(program.filePath(nazwa));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    // Archiving comes first and compaction second; a failing archive throws with the exact text
    // the dialog is expected to show in one message box.
    CzynnosciZamkniecia czynnosci() {
        return {[this] {
                    dziennik << QStringLiteral("archiwizacja");
                    if (archiwizacjaZawodzi)
                        throw Wyjatek(QStringLiteral("Nie mogę stworzyć katalogu /x/Archiwum"));
                },
                [this] { dziennik << QStringLiteral("kompaktowanie"); }};
    }
    static QCheckBox* pole(QWidget* w, const char* n) {
        return w->findChild<QCheckBox*>(QString::fromLatin1(n));
    }
    static QPushButton* przycisk(QWidget* w, const char* n) {
        return w->findChild<QPushButton*>(QString::fromLatin1(n));
    }
    // Reads a stored tick from the FormZamkniecie settings group; a key that was never written
    // reads as false.
    static bool zapisane(const char* n) {
        return OtworzUstawienia(QStringLiteral("FormZamkniecie"))
            ->value(QString::fromLatin1(n))
            .toBool();
    }
};

}  // namespace

TEST_F(ZamkniecieTest, ZaznaczoneCzynnosciIOdpowiedz) {
    struct Przypadek {
        const char* nazwa;
        const char* archiwizator;  // "" none
        bool kopia, defragmentacja;
        int odpowiedz;
        bool zawodzi;
        QStringList kroki;
        int wynik;
    };
    const QString a = QStringLiteral("archiwizacja"), k = QStringLiteral("kompaktowanie");
    // The actions run only on Yes, each only if ticked, and archiving only when an archiver file
    // exists under either name. A thrown archiving failure stops before compaction, shows its text
    // once and turns Yes into Cancel, so the closing is called off.
    const Przypadek przypadki[] = {
        {"both, Yes", "Kufrator", true, true, mrYes, false, {a, k}, mrYes},
        {"both, Yes, only Kufrex", "Kufrex", true, true, mrYes, false, {a, k}, mrYes},
        {"both, no archiver", "", true, true, mrYes, false, {k}, mrYes},
        {"archiving only", "Kufrator", true, false, mrYes, false, {a}, mrYes},
        {"compaction only", "Kufrator", false, true, mrYes, false, {k}, mrYes},
        {"none", "Kufrator", false, false, mrYes, false, {}, mrYes},
        {"both, No", "Kufrator", true, true, mrNo, false, {}, mrNo},
        {"both, archiving fails", "Kufrator", true, true, mrYes, true, {a}, mrCancel},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Recreating the folder removes the archiver file left by the previous case.
        QDir(program.path()).removeRecursively();
        QDir().mkpath(program.path());
        if (*p.archiwizator) archiwizator(QString::fromLatin1(p.archiwizator));
        dziennik.clear();
        // Clears the recorded message boxes so the check below sees only this case's boxes.
        ui.wyczysc();
        archiwizacjaZawodzi = p.zawodzi;
        // Building the dialog sets the global FormZamkniecie to it, and deleting it clears the
        // global, which the checks around this case compare.
        QPointer<TFormZamkniecie> d = new TFormZamkniecie(czynnosci());
        EXPECT_EQ(FormZamkniecie.data(), d.data());
        pole(d, "chkbBacup")->setChecked(p.kopia);
        pole(d, "chkbDefragmenuj")->setChecked(p.defragmentacja);
        // done runs the chosen actions before returning, so dziennik and result() are final right
        // after it.
        d->done(p.odpowiedz);
        EXPECT_EQ(d->result(), p.wynik);
        EXPECT_EQ(dziennik, p.kroki);
        if (p.zawodzi) {
            ASSERT_EQ(ui.okna().size(), 1u);
            EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Nie mogę stworzyć katalogu /x/Archiwum"));
        } else {
            EXPECT_TRUE(ui.okna().empty());
        }
        EXPECT_EQ(zapisane("chkbBacup.Checked"), p.kopia) << "ticks stored whatever the answer";
        EXPECT_EQ(zapisane("chkbDefragmenuj.Checked"), p.defragmentacja);
        delete d.data();
        EXPECT_TRUE(FormZamkniecie.isNull());
    }
}

// With nothing saved, both boxes start unticked; after one dialog saves a backup tick on No, the
// next dialog restores exactly that tick. Button1 is enabled because the archiver file exists.
TEST_F(ZamkniecieTest, ZnacznikiZapamietaneNaPoczatkuNiezaznaczone) {
    archiwizator(QStringLiteral("Kufrator"));
    {
        TFormZamkniecie d(czynnosci());
        EXPECT_FALSE(pole(&d, "chkbBacup")->isChecked());
        EXPECT_FALSE(pole(&d, "chkbDefragmenuj")->isChecked());
        pole(&d, "chkbBacup")->setChecked(true);
        d.done(mrNo);
    }
    TFormZamkniecie d(czynnosci());
    EXPECT_TRUE(pole(&d, "chkbBacup")->isChecked());
    EXPECT_FALSE(pole(&d, "chkbDefragmenuj")->isChecked());
    EXPECT_TRUE(przycisk(&d, "Button1")->isEnabled());
    EXPECT_EQ(pole(&d, "chkbBacup")->text(),
              QStringLiteral("Zawsze uruchamiaj Kufratror w celu wykonania kopii bazy"));
}

// With no archiver file, a saved backup tick is shown but the box is disabled and tells where to
// get the archiver, and only Button1 is disabled. Yes then runs nothing: the backup tick is
// ignored and compaction is not ticked.
TEST_F(ZamkniecieTest, BezArchiwizatoraPoleWylaczoneNawetGdyZapisaneZaznaczone) {
    OtworzUstawienia(QStringLiteral("FormZamkniecie"))
        ->setValue(QStringLiteral("chkbBacup.Checked"), true);
    TFormZamkniecie d(czynnosci());
    QCheckBox* kopia = pole(&d, "chkbBacup");
    EXPECT_TRUE(kopia->isChecked());
    EXPECT_FALSE(kopia->isEnabled());
    EXPECT_EQ(kopia->text(),
              QStringLiteral(
                  "Brak programu Kufrator - można go pobrać ze strony https://www.halvasoft.pl"));
    EXPECT_FALSE(przycisk(&d, "Button1")->isEnabled());
    EXPECT_TRUE(przycisk(&d, "Button2")->isEnabled());
    d.done(mrYes);
    EXPECT_TRUE(dziennik.isEmpty());
    EXPECT_TRUE(zapisane("chkbBacup.Checked")) << "the stored tick stays";
}

TEST_F(ZamkniecieTest, KufrexZBudowyWlaczaPole) {
    // The tests' program folder holds an archiver file, which enables the backup box and Button1.
    FolderProgramu = test::FolderProgramowTestu() + QLatin1Char('/');
    TFormZamkniecie d(czynnosci());
    EXPECT_TRUE(pole(&d, "chkbBacup")->isEnabled());
    EXPECT_EQ(pole(&d, "chkbBacup")->text(),
              QStringLiteral("Zawsze uruchamiaj Kufratror w celu wykonania kopii bazy"));
    EXPECT_TRUE(przycisk(&d, "Button1")->isEnabled());
}

// Button1 and Button2 run archiving and compaction at once, whatever the ticks, without finishing
// the dialog; a failing archive shows one message box.
TEST_F(ZamkniecieTest, PrzyciskiUruchamiajaOdRazu) {
    archiwizator(QStringLiteral("Kufrex"));
    TFormZamkniecie d(czynnosci());
    przycisk(&d, "Button1")->click();
    przycisk(&d, "Button2")->click();
    EXPECT_EQ(dziennik,
              (QStringList{QStringLiteral("archiwizacja"), QStringLiteral("kompaktowanie")}));
    // The dialog was never shown, so it is not visible; a zero result then means it was not
    // finished.
    EXPECT_TRUE(d.isVisible() || !d.result()) << "the dialog stays open";
    archiwizacjaZawodzi = true;
    przycisk(&d, "Button1")->click();
    EXPECT_EQ(ui.okna().size(), 1u) << "the failure is shown";
}

// The question opens on its default answer "Tak"; Enter answers it wherever the focus is and
// ticks no stored setting, except on "Nie", which it presses.
TEST_F(ZamkniecieTest, EnterAnswersTheQuestionAndTicksNothing) {
    archiwizator(QStringLiteral("Kufrator"));
    const struct {
        const char* fokus;  // nullptr: where the showing put it
        int wynik;
    } przypadki[] = {{nullptr, mrYes}, {"chkbBacup", mrYes}, {"chkbDefragmenuj", mrYes},
                     {"btNo", mrNo}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.fokus ? p.fokus : "shown");
        QPointer<TFormZamkniecie> d = new TFormZamkniecie(czynnosci());
        d->show();
        QApplication::setActiveWindow(d);
        if (!p.fokus) {
            EXPECT_EQ(d->focusWidget(), przycisk(d, "btYes"));
            EXPECT_TRUE(przycisk(d, "btYes")->isDefault());
        } else {
            // Tab focus on a checkbox or on btNo, so Return lands on that widget instead of the
            // default button.
            d->findChild<QWidget*>(QString::fromLatin1(p.fokus))->setFocus(Qt::TabFocusReason);
        }
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        ASSERT_FALSE(d.isNull());
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), p.wynik);
        // Return must not toggle a checkbox on its way, so neither tick is saved.
        EXPECT_FALSE(zapisane("chkbBacup.Checked"));
        EXPECT_FALSE(zapisane("chkbDefragmenuj.Checked"));
        delete d.data();
    }
}

TEST_F(ZamkniecieTest, GlowneOknoPytaPrzezRejestr) {
    auto& r = WindowRegistry::global();
    // Registers the start windows, selects the ZAVE edition and turns off the published-version
    // check for this main window.
    ZarejestrujOknaStartowe();
    UstawEdycje(Edycja::Zave());
    TGlowneForm::Opcje o;
    o.sprawdzajWersje = false;
    {
        TGlowneForm glowne(o);
        // "Start" embeds the start page into the main window.
        glowne.akcja(QStringLiteral("AcStart"))->trigger();
        ASSERT_TRUE(FormStart);
        EXPECT_EQ(FormStart->parentWidget(), glowne.PanelGl());
        EXPECT_TRUE(glowne.akcja(QStringLiteral("AcStart"))->isChecked());
        EXPECT_TRUE(glowne.akcja(QStringLiteral("AcOProgramie"))->isEnabled());

        for (const char* odpowiedz : {"btNo", "btYes"}) {
            SCOPED_TRACE(odpowiedz);
            // FormClose waits in the dialog's event loop, so the answer is clicked from a
            // zero-delay timer that fires inside it.
            QTimer::singleShot(0, &glowne, [odpowiedz] {
                ASSERT_TRUE(FormZamkniecie);
                przycisk(FormZamkniecie, odpowiedz)->click();
            });
            const bool zamknieta = glowne.FormClose();
            // No keeps the main window open and Yes lets it close; either way the dialog is freed
            // before FormClose returns.
            EXPECT_EQ(zamknieta, qstrcmp(odpowiedz, "btYes") == 0);
            EXPECT_TRUE(FormZamkniecie.isNull()) << "the dialog is freed";
        }
    }
    // Takes these windows out of the global registry so later tests do not find them registered.
    for (const char* n : {"TFormStart", "TFormZamkniecie", "TOProgramieForm"})
        r.unregister(QString::fromLatin1(n));
}

// Checks the labels FormShow fills for both editions: the edition name, the file version, the
// system version, the build date and the Qt credit. The edition is set back to ZAVE at the end.
TEST(OProgramie, NazwaWersjaSystemIData) {
    test::TestEnv env;
    for (bool zave : {true, false}) {
        SCOPED_TRACE(zave);
        UstawEdycje(zave ? Edycja::Zave() : Edycja::Standard());
        TOProgramieForm o;
        o.FormShow();
        const auto tekst = [&o](const char* n) {
            return o.findChild<QLabel*>(QString::fromLatin1(n))->text();
        };
        EXPECT_EQ(o.windowTitle(), QStringLiteral("O Reparancie"));
        EXPECT_EQ(tekst("NazwaProgramu"),
                  zave ? QStringLiteral("Reparant ZAVE") : QStringLiteral("Reparant standard"));
        EXPECT_EQ(tekst("lbWersja"),
                  QStringLiteral("Wersja: ") + WersjaPliku(QStringLiteral("FileVersion")));
        EXPECT_EQ(tekst("lbOsVersion"), WersjaSystemu());
        EXPECT_FALSE(WersjaSystemu().isEmpty());
        ASSERT_TRUE(DataKompilacji().isValid());
        // dd.mm.rrrr whatever the system's language.
        EXPECT_EQ(tekst("LbDataWersji"),
                  QStringLiteral("Data wersji: %1.%2.%3")
                      .arg(DataKompilacji().day(), 2, 10, QLatin1Char('0'))
                      .arg(DataKompilacji().month(), 2, 10, QLatin1Char('0'))
                      .arg(DataKompilacji().year()));
        EXPECT_TRUE(tekst("lbBiblioteki").contains(QStringLiteral("Wykorzystano biblioteki Qt")));
    }
    UstawEdycje(Edycja::Zave());
}

TEST(OProgramie, LogoIAdresy) {
    test::TestEnv env;
    test::ScriptedUi ui;
    const QString poprzedni = FolderProgramu;
    const QString biezacy = QDir::currentPath();
    // The tests' program folder gives a loaded logo and an empty folder gives a null pixmap;
    // building the form also makes the program folder current, which is restored at the end.
    for (bool zLogo : {true, false}) {
        SCOPED_TRACE(zLogo);
        QTemporaryDir bezLogo;
        FolderProgramu = zLogo ? test::FolderProgramowTestu() + QLatin1Char('/')
                               : bezLogo.path() + QLatin1Char('/');
        TOProgramieForm o;
        const QPixmap logo = o.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap();
        EXPECT_EQ(logo.isNull(), !zLogo);
        EXPECT_EQ(QDir(QDir::currentPath()), QDir(FolderProgramu))
            << "the program's folder is current";
    }
    TOProgramieForm o;
    // Clicking the site link records exactly one URL in ui.otwarteUrl, and it must use https.
    o.StronaClick();
    ASSERT_EQ(ui.otwarteUrl.size(), 1u);
    EXPECT_EQ(ui.otwarteUrl[0].scheme(), QStringLiteral("https"));
    FolderProgramu = poprzedni;
    QDir::setCurrent(biezacy);
}
