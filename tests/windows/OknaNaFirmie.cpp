/*
 * These fixtures prepare each window test. The base SetUp sets the edition, a fixed clock, the
 * Polish locale and HOME, refills the window registry, copies the shipped databases, fills the
 * main one with a small generated company, grants every right and creates the startup modules.
 * OknaZGlownymOknem adds the main window and the windows' own modal loops, and on teardown it
 * reports closed windows that were never freed. wOknie and przezAkcje drive modal windows whose
 * exec blocks the caller: a zero-interval timer finds the new modal widget and runs the test body
 * inside that widget's loop. The derived SetUp runs after the base one, and the derived TearDown
 * runs before it.
 */
#include "OknaNaFirmie.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include "Generator.h"
#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/Uprawnienia.h"
#include "core/Urzadzenia.h"
#include "core/db/Connection.h"
#include "core/moduly/TModul_bazy.h"
#include "core/upgrade/Aktualizacja.h"
#include "programs/OknaWspolne.h"
#include "shell/FormaBazowa.h"
#include "shell/GlowneForm.h"
#include "shell/OknaStartowe.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "shell/start/Start.h"

namespace rpr::test {

void OknaNaFirmieBaza::SetUp() {
    const bool zave = this->zave();
    const Edycja& edycja = zave ? Edycja::Zave() : Edycja::Standard();
    ui.teraz = QDateTime(QDate(2025, 11, 14), QTime(10, 30));
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));  // as the program does
    // Restored from dom in TearDown.
    qputenv("HOME", QFile::encodeName(env.sciezka()));
    UstawEdycje(edycja);
    // The windows a program of this edition registers, and no other: an earlier test's (the
    // other edition's device windows) are gone.
    for (const QString& n : WindowRegistry::global().names()) WindowRegistry::global().unregister(n);
    // For the standard edition urzadzenia is left empty here, so a null device function is
    // registered.
    if (zave) urzadzenia = std::make_unique<FunkcjaUrzadzenZave>();
    ZarejestrujUrzadzenia(urzadzenia.get());
    ZarejestrujOknaPowloki();
    ZarejestrujOknaStartowe();
    ZarejestrujOknaWspolne();
    InicjujWartosciProcesu(edycja, FolderProgramowTestu());
    // The default data folder with the shipped databases, the main one filled with a small
    // generated company.
    ASSERT_TRUE(QDir().mkpath(FolderDanychDomyslny));
    for (const char* plik : {"reparant.mdb", "numery.mdb"}) {
        const QString cel = FolderDanychDomyslny + QString::fromLatin1(plik);
        ASSERT_TRUE(QFile::copy(FolderProgramowTestu() + QStringLiteral("/Dane/") + QString::fromLatin1(plik), cel));
        // QFile::copy keeps the source's permissions, so the owner is given read and write on the
        // copy to make it writable.
        QFile::setPermissions(cel, QFile::ReadOwner | QFile::WriteOwner);
    }
    {
        db::Connection c;
        c.open(FolderDanychDomyslny + QStringLiteral("reparant.mdb"));
        // Filled to the schema version the program requires, at 0.005 of the generator's sizes.
        gen::Generuj(c.handle(), kWymaganaWersjaBazy, 20260316, gen::Rozmiary::wSkali(0.005));
    }
    PrawaUzytkownika = {true, true, true, true, true, true, true};
    // The module name carries the process id, so it differs between test processes running at the
    // same time.
    ASSERT_TRUE(UtworzModulyStartowe(edycja, QStringLiteral("rpr-okna-%1").arg(QCoreApplication::applicationPid())));
}

// Creates the main window with the given screen width and no version check, makes it both the
// GlowneForm global and the registered main window, shows it, and processes events once before
// returning it.
TGlowneForm* OknaNaFirmieBaza::pokazGlowneOkno(int szerokoscEkranu) {
    TGlowneForm::Opcje opcje;
    opcje.szerokoscEkranu = szerokoscEkranu;
    opcje.sprawdzajWersje = false;
    auto* glowne = new TGlowneForm(opcje);
    GlowneForm = glowne;
    UstawGlowneOkno(glowne);
    glowne->show();
    QCoreApplication::processEvents();
    return glowne;
}

void OknaZGlownymOknem::SetUp() {
    OknaNaFirmieBaza::SetUp();
    // Returns the runner in place, which TearDown puts back; null leaves the windows to run their
    // own modal loops.
    poprzedni_ = list::setModalRunner(nullptr);  // the windows' own modal loops
    glowne = pokazGlowneOkno();
}

void OknaZGlownymOknem::TearDown() {
    delete glowne;
    QCoreApplication::processEvents();
    // Every window closed meanwhile, by Esc too, was freed; one left behind hidden would also
    // outlive the test's database.
    QList<QPointer<QWidget>> zostaly;
    // The top-level widgets are taken into guarded pointers first, because deleting one can delete
    // others, and a guarded pointer then reads null instead of dangling.
    for (QWidget* t : QApplication::topLevelWidgets()) zostaly << t;
    for (const QPointer<QWidget>& t : zostaly)
        if (t && qobject_cast<Tforma_bazowa*>(t) && !t->isVisible() &&
            !t->inherits("rpr::TFormPreferencje") && !t->inherits("rpr::TFormSciezki")) {
            ADD_FAILURE() << "closed but not freed: " << t->metaObject()->className() << " "
                          << t->objectName().toStdString();
            // The leftover window is deleted here so that it does not outlive this test's
            // database.
            delete t.data();
        }
    list::setModalRunner(poprzedni_);
    OknaNaFirmieBaza::TearDown();
}

// Returns whether a new modal window came up while otworz ran. The widget that was modal before is
// remembered, so it is never taken for the new one. czekaj fires on each pass of whichever loop is
// running, including the modal loop otworz starts; on the first visible new modal widget it stops
// itself and runs zrob in that widget. If otworz returns without entering a loop, bylo stays
// false.
bool OknaNaFirmieBaza::wOknie(const std::function<void()>& otworz,
                              const std::function<void(QWidget*)>& zrob, bool zamykajInne) {
    QWidget* przed = QApplication::activeModalWidget();
    bool bylo = false;
    QPointer<QWidget> okno;
    QTimer czekaj, zamykaj;  // two timers: a timer does not fire again while its handler runs
    czekaj.setInterval(0);
    zamykaj.setInterval(0);
    QObject::connect(&czekaj, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == przed || !w->isVisible()) return;
        czekaj.stop();
        bylo = true;
        okno = w;
        QApplication::setActiveWindow(w);
        zrob(w);
        // Only a QDialog is rejected here, and only if zrob left it open; its modal loop then
        // returns to otworz.
        if (zamykajInne && okno && okno->isVisible())
            if (auto* d = qobject_cast<QDialog*>(okno.data())) d->reject();
    });
    QObject::connect(&zamykaj, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        // Skips the window itself and the one open before, so only windows opened on top of the
        // window, such as printouts, are closed.
        if (!bylo || !w || w == okno || w == przed) return;
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    });
    czekaj.start();
    if (zamykajInne) zamykaj.start();
    otworz();
    return bylo;
}

// Embeds the list and works through akcje recursively: step k triggers its action in w through
// wOknie, and the window that comes up is given to step k+1. The last window runs zrob. On the way
// back each window still visible is rejected, so the nested modal loops unwind from the innermost
// outward.
void OknaNaFirmieBaza::przezAkcje(const char* lista, const std::vector<const char*>& akcje,
                                  const std::function<void(QWidget*)>& zrob) {
    QWidget* okno = WindowRegistry::global().embed(QString::fromLatin1(lista));
    QCoreApplication::processEvents();
    ASSERT_TRUE(okno) << lista;
    std::function<void(size_t, QWidget*)> krok = [&](size_t k, QWidget* w) {
        if (k == akcje.size()) return zrob(w);
        QAction* a = w->findChild<QAction*>(QString::fromLatin1(akcje[k]));
        ASSERT_TRUE(a) << akcje[k];
        const bool bylo = wOknie([a] { a->trigger(); },
                                 [&, k](QWidget* nowe) {
                                     const QPointer<QWidget> otwarte = nowe;
                                     krok(k + 1, nowe);
                                     if (otwarte && otwarte->isVisible())
                                         if (auto* d = qobject_cast<QDialog*>(otwarte.data()))
                                             d->reject();
                                 });
        // The failure names the action whose window never came up.
        EXPECT_TRUE(bylo) << akcje[k] << ": no window came up";
    };
    krok(0, okno);
}

// Returns the first column of the first row as a string; a null or missing value gives an empty
// string.
QString OknaNaFirmieBaza::sql(const QString& zapytanie) {
    return Modul_bazy->ADOConReparant.scalar(zapytanie).toString();
}

void OknaNaFirmieBaza::TearDown() {
    // The windows freed once their caller's loop was done go now, as the program's main loop
    // would free them, before the modules they use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The startup modules are freed only after the deferred deletions above.
    ZwolnijModulyStartowe();
    ZwolnijReszte();
    PrawaUzytkownika = {};
    // The device function is unregistered before its object is freed, so nothing keeps a pointer
    // to it.
    ZarejestrujUrzadzenia(nullptr);
    urzadzenia.reset();
    // Zave is set as the edition between tests; the next SetUp chooses its own edition anyway.
    UstawEdycje(Edycja::Zave());
    qputenv("HOME", dom);
    QLocale::setDefault(jezyk);
}

}  // namespace rpr::test
