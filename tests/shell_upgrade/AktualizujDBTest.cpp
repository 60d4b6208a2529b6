/*
 * Tests the database-upgrade window TfrmAktualizujDB. For a database version and the program
 * folder, SprawdzParametryAktualizacji checks the index list Reparant.ilf, whose first line must
 * state the required version, and the sql subfolders named by four-digit versions. Przygotuj shows
 * that result on the window's boxes, lights and labels. When a check fails, the run stays disabled
 * until the risk box is ticked. fuExec shows the window in its own loop and returns mrOk or
 * mrCancel.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/Globalne.h"
#include "core/UiServices.h"
#include "shell/AktualizujDB.h"
#include "support/QtGtest.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {

class OknoAktualizacji : public ::testing::Test {
protected:
    // Each test gets its own program folder. The window is built before any file exists, so tests
    // write the files they need before calling przygotuj.
    void SetUp() override {
        poprzedni = FolderProgramu;
        FolderProgramu = env.sciezka(QStringLiteral("program")) + QLatin1Char('/');
        QDir().mkpath(FolderProgramu);
        okno = new TfrmAktualizujDB();
    }
    void TearDown() override {
        // okno is a QPointer, so a window already destroyed turns this into deleting null, which
        // does nothing.
        delete okno.data();
        FolderProgramu = poprzedni;
    }
    void plikIndeksow(const QByteArray& tresc) {
        QFile f(FolderProgramu + QStringLiteral("Reparant.ilf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
    }
    void foldery(const QStringList& nazwy) {
        for (const QString& n : nazwy) QDir().mkpath(FolderProgramu + QStringLiteral("sql/") + n);
    }
    // Runs the parameter check against the files present at this moment and loads its result into
    // the window.
    void przygotuj(int wersja) {
        okno->Przygotuj(SprawdzParametryAktualizacji(wersja, FolderProgramu));
    }

    TestEnv env;
    QString poprzedni;
    QPointer<TfrmAktualizujDB> okno;
};

}  // namespace

// Starting from version 11, with an index list stating 38 and folders 0035 to 0037, every check
// passes. Both boxes are ticked and both lights are on, the risk box is disabled and the run
// action is enabled.
TEST_F(OknoAktualizacji, WszystkoNaMiejscu) {
    plikIndeksow("# 38\nkasy;Id;PRIMARY\n");
    foldery({QStringLiteral("0035"), QStringLiteral("0036"), QStringLiteral("0037")});
    przygotuj(11);
    EXPECT_EQ(okno->windowTitle(), QStringLiteral("Aktualizacja bazy danych"));
    EXPECT_EQ(okno->iDBCurVer, 11);
    EXPECT_EQ(okno->iDBTargetVer, 38);
    EXPECT_EQ(
        okno->lbWersje->text(),
        QStringLiteral(
            "<FONT size=\"10\">Obecna wersja bazy danych to <B>v. 11 </B>wymagana wersja to <B>v. "
            "38.</B></FONT>"));
    EXPECT_TRUE(okno->chkIlf->isChecked());
    EXPECT_EQ(okno->chkIlf->text(), QStringLiteral("Prawidłowy plik indesków \"Reparant.ilf\""));
    EXPECT_TRUE(okno->chkZapytania->isChecked());
    EXPECT_EQ(okno->chkZapytania->text(), QStringLiteral("Foldery z zapytaniami SQL"));
    EXPECT_TRUE(okno->ledInne->wlaczona());
    EXPECT_EQ(okno->lbInne->text(), QStringLiteral("Paramety OK!"));
    EXPECT_TRUE(okno->ledTotal->wlaczona());
    EXPECT_EQ(okno->lbTotal->text(), QStringLiteral("Brak przeciwskazań do aktualizacji"));
    EXPECT_FALSE(okno->chkTotal->isEnabled());
    EXPECT_TRUE(okno->acUruchom->isEnabled());
}

// The index list of another version and a missing folder: the run waits for the risk box.
TEST_F(OknoAktualizacji, ZlyPlikIndeksowIBrakFolderu) {
    plikIndeksow("# 37\n");
    foldery({QStringLiteral("0036")});
    przygotuj(36);
    EXPECT_FALSE(okno->chkIlf->isChecked());
    EXPECT_FALSE(okno->chkZapytania->isChecked());
    EXPECT_EQ(okno->chkZapytania->text(), QStringLiteral("Brak folderu \\SQL\\0037"));
    EXPECT_FALSE(okno->ledInne->wlaczona());
    EXPECT_EQ(okno->lbInne->text(), QStringLiteral("Parametry niepoprawne!"));
    EXPECT_FALSE(okno->ledTotal->wlaczona());
    EXPECT_EQ(okno->lbTotal->text(),
              QStringLiteral("Aktualizacja może się nie udać lub stwarzać problemy."));
    EXPECT_TRUE(okno->chkTotal->isEnabled());
    EXPECT_EQ(
        okno->chkTotal->text(),
        QStringLiteral("Znam ryzyko. Przeprowadź aktualizacjię mimo potencjalnych problemów."));
    EXPECT_FALSE(okno->acUruchom->isEnabled());
    EXPECT_FALSE(okno->btnUruchom->isEnabled());
    okno->chkTotal->click();
    EXPECT_TRUE(okno->acUruchom->isEnabled());
    EXPECT_TRUE(okno->btnUruchom->isEnabled());
    okno->chkTotal->click();
    EXPECT_FALSE(okno->acUruchom->isEnabled());
}

// The result boxes ignore clicks, so chkIlf stays unticked. With no sql folders, 0035 is the
// folder reported missing for version 11.
TEST_F(OknoAktualizacji, PolaWynikowNieDajaSieZmienic) {
    plikIndeksow("# 37\n");
    przygotuj(11);
    okno->show();
    okno->chkIlf->click();
    EXPECT_FALSE(okno->chkIlf->isChecked());
    EXPECT_EQ(okno->chkZapytania->text(), QStringLiteral("Brak folderu \\SQL\\0035"));
}

TEST_F(OknoAktualizacji, NazwyKontrolek) {
    for (const char* n :
         {"chkIlf", "chkZapytania", "ledInne", "lbInne", "ledTotal", "lbTotal", "chkTotal"})
        EXPECT_NE(okno->findChild<QWidget*>(QString::fromUtf8(n)), nullptr) << n;
    EXPECT_NE(okno->findChild<QAction*>(QStringLiteral("acUruchom")), nullptr);
    EXPECT_EQ(okno->btnUruchom->text(), QStringLiteral("Uruchom aktualizacje"));
    EXPECT_EQ(okno->btnZaniechaj->text(), QStringLiteral("Zaniechaj aktualizacji"));
    EXPECT_EQ(okno->acZaniechaj->toolTip(), QStringLiteral("Zaniechaj aktualizacji bazy danych"));
}

TEST_F(OknoAktualizacji, PrzyciskiZamykajaZWynikiem) {
    plikIndeksow("# 38\n");
    foldery({QStringLiteral("0035"), QStringLiteral("0036"), QStringLiteral("0037")});
    // fuExec blocks in its own loop, so the run is triggered from a zero-delay timer; running
    // gives mrOk and giving up gives mrCancel.
    QTimer::singleShot(0, okno, [this] { okno->acUruchom->trigger(); });
    EXPECT_EQ(okno->fuExec(11), mrOk);

    // No przygotuj is called for this window, so fuExec does the check itself from the version it
    // gets.
    auto* drugie = new TfrmAktualizujDB();
    QTimer::singleShot(0, drugie, [drugie] { drugie->btnZaniechaj->click(); });
    EXPECT_EQ(drugie->fuExec(11), mrCancel);
}

// Return presses "Uruchom aktualizacje" while it is enabled, wherever the focus is.
TEST_F(OknoAktualizacji, ReturnUruchamiaAktualizacje) {
    const auto nacisnijReturn = [](QDialog* d) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Sent to the focused widget when there is one, as a real key press would be.
        QApplication::sendEvent(d->focusWidget() ? d->focusWidget() : d, &k);
    };
    // A dialog that Return leaves open is closed as given up, so the test ends either way.
    const auto zaniechajGdyOtwarte = [](QDialog* d) {
        QTimer::singleShot(0, d, [d] {
            if (d->isVisible()) d->reject();
        });
    };
    plikIndeksow("# 38\n");
    foldery({QStringLiteral("0035"), QStringLiteral("0036"), QStringLiteral("0037")});
    QTimer::singleShot(0, okno, [&] {
        nacisnijReturn(okno);
        zaniechajGdyOtwarte(okno);
    });
    EXPECT_EQ(okno->fuExec(11), mrOk);

    // Parameters at risk: Return does nothing until the risk is accepted.
    auto* drugie = new TfrmAktualizujDB();
    // Removing 0037 makes the folder check fail, so the second window opens with the run disabled
    // until chkTotal is clicked.
    QDir(FolderProgramu + QStringLiteral("sql/0037")).removeRecursively();
    QTimer::singleShot(0, drugie, [&] {
        nacisnijReturn(drugie);
        EXPECT_TRUE(drugie->isVisible());
        drugie->chkTotal->click();
        nacisnijReturn(drugie);
        zaniechajGdyOtwarte(drugie);
    });
    EXPECT_EQ(drugie->fuExec(11), mrOk);
}

// Installed at start-up, the upgrade asks through this window.
TEST_F(OknoAktualizacji, RejestracjaOknaWAktualizacji) {
    // Installs the Qt windows behind oknaAktualizacji(), so SprawdzenieBazy opens frmAktualizujDB
    // and giving up returns mrCancel. Passing nullptr to UstawOknaAktualizacji brings back the
    // screenless provider.
    ZarejestrujOknaAktualizacji();
    EXPECT_NE(dynamic_cast<OknaAktualizacjiQt*>(&oknaAktualizacji()), nullptr);
    QTimer::singleShot(0, [] {
        ASSERT_FALSE(frmAktualizujDB.isNull());
        frmAktualizujDB->acZaniechaj->trigger();
    });
    ParametryAktualizacji p;
    p.wersjaBazy = 20;
    p.wersjaWymagana = 38;
    EXPECT_EQ(oknaAktualizacji().SprawdzenieBazy(p), mrCancel);
    UstawOknaAktualizacji(nullptr);
    EXPECT_NE(dynamic_cast<OknaAktualizacjiBezEkranu*>(&oknaAktualizacji()), nullptr);
}
