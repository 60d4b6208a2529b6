/*
 * Tests the start page TFormStart inside a bare main window. The window carries the actions the
 * page triggers, and each action appends its name to dziennik. The fixture creates each page
 * through strona(), passing the zave flag, a version source and a counting function; the page
 * reads and shows the results. The version tests run a real VersionCheck against a local TLS
 * server, then fire Timer1 by hand so the page takes up the answer. Other tests cover database
 * counts, closing during a blocked count, AcStart's checked state, control-to-action mapping, the
 * contact and website links, and the fallback pictures. TearDown waits until no StartCounter is
 * still running.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include "BazaStartu.h"
#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/VersionCheck.h"
#include "core/db/Connection.h"
#include "shell/FormStart.h"
#include "shell/GlowneForm.h"
#include "shell/OknaStartowe.h"
#include "shell/WindowRegistry.h"
#include "shell_lookup/LookupFixture.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/SerwerHttp.h"
#include "support/TestEnv.h"

using namespace rpr;
using test::SerwerHttp;

namespace {

// The action names the page looks up. SetUp creates one QAction per name on the main window, and
// ObrazkiBezPlikowZIkonAkcji colours each one by its position in this list.
const char* const Akcje[] = {
    "AcStart",        "AcListaKasTC", "AcDPrzegladu",        "AcTblZlecKas",
    "AcZlecUrzadzen", "AcUrzadzenia", "AcJvSendMailReparant"};

// A main window with the actions the start page runs, each writing its name into the log.
class StronaTest : public ::testing::Test {
protected:
    test::TestEnv env;
    test::ScriptedUi ui;
    test::ReczneZegary zegary;
    QMainWindow glowne;
    // Owned by glowne and set as its central widget in SetUp; every page under test is created as
    // its child.
    QWidget* panel = new QWidget(&glowne);
    QStringList dziennik;
    // Captured when the fixture is built, before SetUp replaces it with "1.9.5", so TearDown can
    // put the global back.
    QString poprzedniaWersja = WersjaProgramu;

    void SetUp() override {
        glowne.setCentralWidget(panel);
        for (const char* n : Akcje) {
            auto* a = new QAction(QString::fromLatin1(n), &glowne);
            a->setObjectName(QString::fromLatin1(n));
            // Only AcStart is checkable, because StartZaznaczonyPokiStronaIstnieje follows its
            // checked state.
            a->setCheckable(qstrcmp(n, "AcStart") == 0);
            QObject::connect(a, &QAction::triggered, &glowne,
                             [this, a] { dziennik << a->objectName(); });
        }
        WersjaProgramu = QStringLiteral("1.9.5");
    }
    void TearDown() override {
        WersjaProgramu = poprzedniaWersja;
        // Waits up to 10 s for background counting to end, so no counter is still running after
        // the fixture's objects are gone.
        EXPECT_TRUE(QTest::qWaitFor([] { return StartCounter::running() == 0; }, 10000));
    }

    TFormStart* strona(bool zave, ZrodloWersji wersja = {}, StartCounter::Counting liczenie = {}) {
        // Without an explicit counting function the page gets empty values, so tests that don't
        // look at counts need no database.
        if (!liczenie) liczenie = [] { return StartCountValues{}; };
        // In these tests the version source is two callables: the first returns the answer text,
        // the second reports whether the check is still going.
        return new TFormStart({zave, std::move(wersja), std::move(liczenie)}, panel);
    }
    // The named label must exist, because the findChild result is used without a check.
    QString tekst(QWidget* w, const char* nazwa) {
        return w->findChild<QLabel*>(QString::fromLatin1(nazwa))->text();
    }
    QLabel* etykieta(QWidget* w, const char* nazwa) {
        return w->findChild<QLabel*>(QString::fromLatin1(nazwa));
    }
};

}  // namespace

// Each case runs a real VersionCheck against a local TLS server and checks both labels before and
// after the answer, the styling of the download row, and whether a click opens a link. The body
// lines give a name, a major and a minor part (for example "2" and "0" become "ver. 2.0"), an
// empty line, a number and an address. The 404 case shows only the current version, with an empty
// second label.
TEST_F(StronaTest, WersjaZWatkuSprawdzaniaPrzezTls) {
    const QString https = QStringLiteral("https://www.halvasoft.pl/pobierz/reparant.exe");
    struct Przypadek {
        const char* nazwa;
        bool zave;
        int status;
        QByteArray tresc;
        QString obecna;
        QString program;
        bool goracy;
        bool link;
    };
    const QString nowsza =
        QStringLiteral("Na stronie internetowej jest nowsza wersja Reparant ZAVE ver. 2.0");
    const Przypadek przypadki[] = {
        {"failure", true, 404, "", QStringLiteral("Obecna wersja programu Reparant ZAVE to 1.9.5"),
         QString(), false, false},
        {"equal", true, 200,
         "Reparant ZAVE\r\n1\r\n9.5\r\n\r\n20260301\r\nhttps://www.halvasoft.pl/r\r\n",
         QStringLiteral("Obecna wersja programu Reparant ZAVE to 1.9.5"),
         QStringLiteral("Posiadasz najnowszą wersję programu"), false, false},
        {"newer, https", true, 200,
         "Reparant ZAVE\r\n2\r\n0\r\n\r\n20260301\r\n" + https.toUtf8() + "\r\n", nowsza,
         QStringLiteral("Możesz ją pobrać i zainstalować bezpłatnie"), true, true},
        {"newer, LF lines", true, 200, "Reparant ZAVE\n2\n0\n\n20260301\n" + https.toUtf8() + "\n",
         nowsza, QStringLiteral("Możesz ją pobrać i zainstalować bezpłatnie"), true, true},
        {"newer, script address", true, 200,
         "Reparant ZAVE\r\n2\r\n0\r\n\r\n20260301\r\njavascript:alert(1)\r\n", nowsza, QString(),
         true, false},
        {"newer, markup in line 0", true, 200, "<b>Reparant</b>\r\n2\r\n0\r\n\r\n\r\n\r\n",
         QStringLiteral("Na stronie internetowej jest nowsza wersja <b>Reparant</b> ver. 2.0"),
         QString(), true, false},
        {"Standard", false, 200, "Reparant Standard\r\n1\r\n9.5\r\n",
         QStringLiteral("Twoja wersja programu Reparant Standard to 1.9.5"),
         QStringLiteral("Posiadasz najnowszą wersję programu"), false, false},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Clears the scripted UI and its opened URLs so each case counts only its own openings.
        ui.wyczysc();
        ui.otwarteUrl.clear();
        SerwerHttp serwer(SerwerHttp::Szyfrowanie::Tls);
        serwer.status = p.status;
        serwer.tresc = p.tresc;
        // Asks the local server for the version file and hands the check that server's
        // certificate.
        VersionCheck sprawdzanie(
            {serwer.adres(QStringLiteral("/reparant/rira_ver.txt")), 15000, {serwer.certyfikat()}});
        QString odpowiedz;
        QObject::connect(&sprawdzanie, &VersionCheck::finished, &glowne,
                         [&](const QString& t) { odpowiedz = t; });
        // Reports "running" while the thread runs or no answer has arrived yet, so the page keeps
        // waiting even before start() is called.
        TFormStart* s =
            strona(p.zave, {[&] { return odpowiedz; },
                            [&] { return sprawdzanie.isRunning() || odpowiedz.isEmpty(); }});
        // Right after construction the page shows the waiting texts and polls once a second
        // through Timer1.
        EXPECT_EQ(tekst(s, "lbObecna"),
                  QStringLiteral("Sprawdzam czy jest nowsza wersja programu."));
        EXPECT_EQ(tekst(s, "lbProgram"),
                  QStringLiteral("Chwileczkę... Pobieranie informacji o wersji... "));
        EXPECT_TRUE(s->Timer1().aktywny());
        EXPECT_EQ(s->Timer1().interwal(), 1000);

        sprawdzanie.start();
        // Both conditions are needed: finished delivers the text, but the page must not see the
        // check as running when the timer fires.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !odpowiedz.isEmpty() && !sprawdzanie.isRunning(); }, 10000));
        // A single manual tick makes the page read the answer, with no real second passing.
        test::reczny(s->Timer1()).odpal();
        EXPECT_EQ(tekst(s, "lbObecna"), p.obecna);
        EXPECT_EQ(tekst(s, "lbProgram"), p.program);
        EXPECT_EQ(etykieta(s, "lbObecna")->textFormat(), Qt::PlainText);
        EXPECT_EQ(etykieta(s, "lbProgram")->textFormat(), Qt::PlainText);
        QLabel* pobierz = etykieta(s, "lbDownload");
        // The parent's styler is "PanelStylerHot" when a newer version exists, empty when there is
        // no second-label text, and "PanelStyler4Capition" otherwise. For example, the 404 case
        // has goracy false and an empty program, so it expects "".
        EXPECT_EQ(
            pobierz->parentWidget()->property("styler").toString(),
            QString::fromLatin1(p.goracy ? "PanelStylerHot"
                                         : (p.program.isEmpty() ? "" : "PanelStyler4Capition")));
        EXPECT_EQ(pobierz->isVisibleTo(s), p.goracy);
        EXPECT_EQ(pobierz->text().contains(QStringLiteral("Pobierz nową wersję programu")), p.link);
        // Clicking opens the downloaded address only when a link was shown. A non-web address such
        // as the script case leaves no link and opens nothing.
        s->lbDownloadClick();
        if (p.link) {
            ASSERT_EQ(ui.otwarteUrl.size(), 1u);
            EXPECT_EQ(ui.otwarteUrl[0], QUrl(https));
        } else {
            EXPECT_TRUE(ui.otwarteUrl.empty());
        }
        // After one tick with a finished check, the timer is expected to have stopped itself.
        EXPECT_FALSE(s->Timer1().aktywny()) << "the check has ended: the timer stops";
        delete s;
    }
}

// A failure answer is applied at once, even though the source still reports the check as running.
// Each tick while it runs applies the answer again and keeps the timer going; the first tick after
// it ends stops the timer.
TEST_F(StronaTest, OdpowiedzBezWersjiPrzetwarzanaDoKoncaWatku) {
    QString odpowiedz = VersionCheck::failureText();
    bool trwa = true;
    std::unique_ptr<TFormStart> s(strona(true, {[&] { return odpowiedz; }, [&] { return trwa; }}));
    EXPECT_EQ(tekst(s.get(), "lbObecna"),
              QStringLiteral("Obecna wersja programu Reparant ZAVE to 1.9.5"));
    EXPECT_EQ(tekst(s.get(), "lbProgram"), QString());
    // Writes "x" so the next tick can show whether the page processed the answer again and cleared
    // it.
    etykieta(s.get(), "lbProgram")->setText(QStringLiteral("x"));
    test::reczny(s->Timer1()).odpal();
    EXPECT_EQ(tekst(s.get(), "lbProgram"), QString()) << "processed again while the thread runs";
    EXPECT_TRUE(s->Timer1().aktywny());
    trwa = false;
    test::reczny(s->Timer1()).odpal();
    EXPECT_FALSE(s->Timer1().aktywny());
}

// Counts from a real database copy. The labels keep their "%d" template until counting finishes.
// An empty database gives zero everywhere. A new page opened after rows are inserted counts again
// instead of reusing the old numbers.
TEST_F(StronaTest, LiczbyWEtykietachIPonowneOtwarcieLiczyOdNowa) {
    QTemporaryDir dir;
    const QString plik = test::KopiaPustejBazy(dir);
    // The path is copied into the callable, which the page may run after this scope's locals
    // change.
    const auto liczenie = [plik] { return countStart(plik, true); };
    QPointer<TFormStart> s = strona(true, {}, liczenie);
    EXPECT_EQ(tekst(s, "JvHTLabelBezWezwanie"),
              QStringLiteral("<b>%d</b> kas wymaga przeglądu bez wezwania"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !tekst(s, "JvHTLabelAktywneKasy").contains(QLatin1String("%d")); }, 10000));
    // The two totals are shown as "<b> 0  </b>"; every other label starts with "<b>0</b>".
    for (const StartCount& c : startCounts())
        EXPECT_TRUE(tekst(s, c.label).startsWith(QStringLiteral("<b>0</b>")) ||
                    tekst(s, c.label) == QStringLiteral("<b> 0  </b>"))
            << c.label << " " << tekst(s, c.label).toStdString();
    delete s.data();

    // Rows are added only after the first page is deleted, so the second page's numbers can only
    // come from a fresh count.
    test::WstawWierszeStartu(plik);
    s = strona(true, {}, liczenie);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !tekst(s, "JvHTLabelAktywneKasy").contains(QLatin1String("%d")); }, 10000));
    EXPECT_EQ(tekst(s, "JvHTLabelAktywneKasy"), QStringLiteral("<b> 7  </b>"));
    EXPECT_EQ(tekst(s, "JvHTLabelBezWezwanie"),
              QStringLiteral("<b>1</b> kas wymaga przeglądu bez wezwania"));
    EXPECT_EQ(tekst(s, "JvHTLabelNaWezwanie"),
              QStringLiteral("<b>2</b> kas wymaga przeglądu na wezwanie podatnika"));
    EXPECT_EQ(tekst(s, "JvHTLabelZlecenia"),
              QStringLiteral("<b>2</b> otwartych zleceń kas fiskalnych"));
    EXPECT_EQ(tekst(s, "JvHTLabelUrzZlecenia"),
              QStringLiteral("<b>1</b> otwartych zleceń innych urządzeń"));
    EXPECT_EQ(tekst(s, "JvHTLabelAktywneUrzadzenia"), QStringLiteral("<b> 5  </b>"));
    EXPECT_EQ(tekst(s, "JvHTLabelUrzZadzwonic"),
              QStringLiteral("<b>2</b> urządzeń wymaga przeglądu po uprzednim telefonie"));
    delete s.data();
}

// The counting function announces that it has started and then blocks. The page is closed and
// deleted while it waits, and only then is the function released. The test passes if finishing the
// count and delivering its result after the page is gone causes no crash.
TEST_F(StronaTest, ZamkniecieWTrakcieZablokowanegoLiczeniaJestBezpieczne) {
    QSemaphore wszedl, dalej;
    QPointer<TFormStart> s = strona(true, {}, [&] {
        wszedl.release();
        dalej.acquire();
        return StartCountValues{{QStringLiteral("JvHTLabelAktywneKasy"), 3}};
    });
    // Waits until counting has really entered the blocked call, so the close happens in the middle
    // of the count.
    wszedl.acquire();
    s->close();
    // Runs the pending deleteLater calls, so a page that deletes itself on close is actually freed
    // here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(s.isNull()) << "the page frees itself when closed";
    dalej.release();
    ASSERT_TRUE(QTest::qWaitFor([] { return StartCounter::running() == 0; }, 10000));
    // Delivers any queued result from the finished counter, now that its page no longer exists.
    QCoreApplication::processEvents();
    SUCCEED();
}

// While the page exists, the global FormStart points to it and AcStart is checked; after close and
// deletion both are reset.
TEST_F(StronaTest, StartZaznaczonyPokiStronaIstnieje) {
    QAction* start = glowne.findChild<QAction*>(QStringLiteral("AcStart"));
    QPointer<TFormStart> s = strona(true);
    EXPECT_EQ(FormStart.data(), s.data());
    EXPECT_TRUE(start->isChecked());
    s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull());
    EXPECT_FALSE(start->isChecked());
    EXPECT_TRUE(FormStart.isNull());
}

// Clicks every panel, picture and label by name and expects exactly one action, or none. Panel 4's
// controls also open the device list and run its pgUrzadzenia operation through the window
// registry. In the Standard variant Image1 runs AcTblZlecKas rather than AcListaKasTC.
TEST_F(StronaTest, KazdyPanelEtykietaIObrazekUruchamiaSwojaAkcje) {
    auto& r = WindowRegistry::global();
    QStringList operacje;
    r.registerList(QStringLiteral("TFormListaUrzadzen"),
                   [](QWidget* rodzic) { return new QWidget(rodzic); });
    r.registerOperation(QStringLiteral("TFormListaUrzadzen"), QStringLiteral("pgUrzadzenia"),
                        [&](QWidget*, const QVariantList&) {
                            operacje << QStringLiteral("pgUrzadzenia");
                            return QVariant();
                        });
    // AcUrzadzenia opens the registered device list, which is where the page can then run the
    // pgUrzadzenia operation.
    QObject::connect(glowne.findChild<QAction*>(QStringLiteral("AcUrzadzenia")),
                     &QAction::triggered, &glowne,
                     [&] { r.open(QStringLiteral("TFormListaUrzadzen"), panel); });
    struct Przypadek {
        bool zave;
        QStringList kontrolki;
        QString akcja;  // empty: nothing runs
        bool stronaUrzadzen;
    };
    const auto l = [](const char* s) { return QString::fromLatin1(s).split(QLatin1Char(' ')); };
    const Przypadek przypadki[] = {
        {true, l("Panel1 Image1 lbAktywneKasy JvHTLabelAktywneKasy"),
         QStringLiteral("AcListaKasTC"), false},
        {true, l("Panel2 Image2 JvHTLabelBezWezwanie JvHTLabelZadzwonic JvHTLabelNaWezwanie"),
         QStringLiteral("AcDPrzegladu"), false},
        {true, l("Panel6 Image6 JvHTLabelZlecenia"), QStringLiteral("AcTblZlecKas"), false},
        {true, l("JvHTLabelUrzZlecenia"), QStringLiteral("AcZlecUrzadzen"), false},
        {true, l("Panel3 Image3 lbAktywneUrzadzenia JvHTLabelAktywneUrzadzenia"),
         QStringLiteral("AcUrzadzenia"), false},
        {true,
         l("Panel4 Image4 JvHTLabelUrzBezWezwania JvHTLabelUrzZadzwonic JvHTLabelUrzNaWezwanie"),
         QStringLiteral("AcUrzadzenia"), true},
        {true, l("Panel5 Image5 lbObecna lbProgram"), QStringLiteral("AcListaKasTC"), false},
        {true, l("lbDownload lbStrona"), QString(), false},
        {false, l("PanelKasyAktywne lbAktywneKasy JvHTLabelAktywneKasy"),
         QStringLiteral("AcListaKasTC"), false},
        {false, l("Image1"), QStringLiteral("AcTblZlecKas"), false},
        {false,
         l("PanelPrzeglady Image2 JvHTLabelBezWezwanie JvHTLabelZadzwonic JvHTLabelNaWezwanie"),
         QStringLiteral("AcDPrzegladu"), false},
        {false, l("PanelZlecenia Image6 JvHTLabelZlecenia"), QStringLiteral("AcTblZlecKas"), false},
        {false, l("PanelWersja Image5 lbObecna lbProgram lbDownload"), QString(), false},
    };
    for (const Przypadek& p : przypadki) {
        std::unique_ptr<TFormStart> s(strona(p.zave));
        for (const QString& k : p.kontrolki) {
            SCOPED_TRACE((p.zave ? "ZAVE " : "Standard ") + k.toStdString());
            ASSERT_TRUE(s->findChild<QWidget*>(k)) << "no such control";
            dziennik.clear();
            operacje.clear();
            s->Kliknij(k);
            EXPECT_EQ(dziennik, p.akcja.isEmpty() ? QStringList() : QStringList{p.akcja});
            EXPECT_EQ(operacje, p.stronaUrzadzen ? QStringList{QStringLiteral("pgUrzadzenia")}
                                                 : QStringList());
        }
    }
    // Removes the device-list registration from the global registry so it does not leak into later
    // tests.
    r.unregister(QStringLiteral("TFormListaUrzadzen"));
}

// Real mouse clicks on a shown window: one on a label and one on a panel give exactly one log
// entry each, in click order.
TEST_F(StronaTest, KlikniecieMyszaUruchamiaAkcjeRaz) {
    TFormStart* s = strona(true);
    // Makes the page a plain child widget, so it appears inside the main window that is shown and
    // exposed.
    s->setWindowFlags(Qt::Widget);
    glowne.resize(1000, 700);
    glowne.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&glowne));
    QTest::mouseClick(etykieta(s, "JvHTLabelZadzwonic"), Qt::LeftButton);
    // (2, 2) is in Panel1's own coordinates.
    QTest::mouseClick(s->findChild<QWidget*>(QStringLiteral("Panel1")), Qt::LeftButton, {},
                      QPoint(2, 2));
    EXPECT_EQ(dziennik,
              (QStringList{QStringLiteral("AcDPrzegladu"), QStringLiteral("AcListaKasTC")}));
    delete s;
}

// The contact click runs the mail action and also sets the current directory to FolderProgramu.
// The website click opens one https address. Both globals are restored at the end.
TEST_F(StronaTest, KontaktIStrona) {
    QTemporaryDir program, inny;
    const QString poprzedniFolder = FolderProgramu;
    const QString biezacy = QDir::currentPath();
    FolderProgramu = program.path() + QLatin1Char('/');
    QDir::setCurrent(inny.path());
    std::unique_ptr<TFormStart> s(strona(true));
    s->KontaktClick();
    EXPECT_EQ(dziennik, QStringList{QStringLiteral("AcJvSendMailReparant")});
    EXPECT_EQ(QDir(QDir::currentPath()), QDir(program.path()));
    s->StronaClick();
    ASSERT_EQ(ui.otwarteUrl.size(), 1u);
    EXPECT_EQ(ui.otwarteUrl[0].scheme(), QStringLiteral("https"));
    QDir::setCurrent(biezacy);
    FolderProgramu = poprzedniFolder;
}

// A page opened by the real main window's AcStart action reads that window's own version thread.
// The local server must receive exactly one request, and one timer tick then shows the "latest
// version" text.
TEST_F(StronaTest, StronaZRejestruCzytaWatekWersjiGlownegoOkna) {
    auto& r = WindowRegistry::global();
    ZarejestrujOknaStartowe();
    SerwerHttp serwer(SerwerHttp::Szyfrowanie::Tls);
    serwer.tresc = "Reparant ZAVE\r\n1\r\n9.5\r\n";
    TGlowneForm::Opcje o;
    o.wersja = {
        serwer.adres(QStringLiteral("/reparant/rira_ver.txt")), 15000, {serwer.certyfikat()}};
    {
        // The main window lives in an inner scope, so it and its page are destroyed before the
        // registrations are removed below.
        TGlowneForm okno(o);
        okno.akcja(QStringLiteral("AcStart"))->trigger();
        ASSERT_TRUE(FormStart);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !okno.OdpowiedzWersji().isEmpty() && !okno.JvThreadWersja()->isRunning();
            },
            10000));
        EXPECT_EQ(serwer.zadania, QStringList{QStringLiteral("/reparant/rira_ver.txt")});
        test::reczny(FormStart->Timer1()).odpal();
        EXPECT_EQ(tekst(FormStart, "lbProgram"),
                  QStringLiteral("Posiadasz najnowszą wersję programu"));
        EXPECT_FALSE(FormStart->Timer1().aktywny());
    }
    // Removes the start windows from the global registry so later tests do not see them.
    for (const char* n : {"TFormStart", "TFormZamkniecie", "TOProgramieForm"})
        r.unregister(QString::fromLatin1(n));
}

// Without picture files each panel shows the icon of the action it runs.
TEST_F(StronaTest, ObrazkiBezPlikowZIkonAkcji) {
    int i = 0;
    for (const char* n : Akcje) {
        ++i;
        QPixmap p(48, 48);
        // Gives each action a distinct solid colour. For example, i = 1 gives (30, 180, 77) and i
        // = 7 gives (210, 60, 77).
        p.fill(QColor(30 * i, 200 - 20 * i, 77));  // colours no style icon has
        glowne.findChild<QAction*>(QString::fromLatin1(n))->setIcon(QIcon(p));
    }
    const auto kolorAkcji = [this](const char* n) {
        return glowne.findChild<QAction*>(QString::fromLatin1(n))
            ->icon()
            .pixmap(48, 48)
            .toImage()
            .pixelColor(24, 24);
    };
    // Image5 has no action, so its centre colour must differ from every action's colour.
    const std::tuple<bool, const char*, const char*> przypadki[] = {
        {true, "Image1", "AcListaKasTC"},  {true, "Image2", "AcDPrzegladu"},
        {true, "Image3", "AcUrzadzenia"},  {true, "Image4", "AcUrzadzenia"},
        {true, "Image6", "AcTblZlecKas"},  {true, "Image5", nullptr},
        {false, "Image1", "AcTblZlecKas"}, {false, "Image2", "AcDPrzegladu"},
        {false, "Image6", "AcTblZlecKas"}, {false, "Image5", nullptr},
    };
    for (const auto& [zave, obraz, akcja] : przypadki) {
        SCOPED_TRACE(std::string(zave ? "ZAVE " : "Standard ") + obraz);
        std::unique_ptr<TFormStart> s(strona(zave));
        auto* l = s->findChild<QLabel*>(QString::fromLatin1(obraz));
        ASSERT_TRUE(l);
        ASSERT_FALSE(l->pixmap().isNull());
        const QImage img = l->pixmap().toImage();
        // Compares the picture's centre pixel with the centre pixel (24, 24) of the action's 48×48
        // icon.
        const QColor srodek = img.pixelColor(img.width() / 2, img.height() / 2);
        if (akcja)
            EXPECT_EQ(srodek, kolorAkcji(akcja));
        else
            for (const char* n : Akcje) EXPECT_NE(srodek, kolorAkcji(n)) << n;
    }
}
