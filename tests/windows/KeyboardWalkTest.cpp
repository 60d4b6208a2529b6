// A clerk's day with the keyboard only, on a generated company: a new taxpayer with a place, a
// new register through the wizard with its installation date and time, and an order with items.
// Every key goes where the desktop would send it (the open list, else the focused control); a
// control is reached only by Tab, Enter and shortcuts. Pictures of each step go to the build
// folder. Run by hand (it is not part of the suite) under xvfb-run to see them as a user would:
//   xvfb-run -a bin/rpr_windows_tests --gtest_also_run_disabled_tests --gtest_filter='KeyboardWalk.*'
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iostream>

#include "OknaNaFirmie.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/GlowneForm.h"
#include "shell/WindowRegistry.h"
#include "shell/FormaBazowa.h"
#include "shell/list/ModalRun.h"
#include "shell/lookup/QVDBLookupCombo.h"

using namespace rpr;

namespace {

// One step of the walk: what it does in which window (by object name; empty: the main window).
struct Step {
    QString window;
    QString what;
    std::function<void()> run;
};

class KeyboardWalk : public test::OknaNaFirmieBaza {
protected:
    bool zave() const override { return true; }
    TGlowneForm* main = nullptr;
    std::vector<Step> steps;
    size_t next = 0;
    int idle = 0;
    QStringList problems;  // what the keyboard could not do
    QString pictures = QStringLiteral(RPR_WINDOW_PNG_DIR) + QStringLiteral("/klawiatura");

    void SetUp() override {
        OknaNaFirmieBaza::SetUp();
        ui.tak = true;  // the clerk answers "Tak"
        QDir(pictures).removeRecursively();
        QDir().mkpath(pictures);
        main = pokazGlowneOkno();
    }
    void TearDown() override {
        delete main;
        OknaNaFirmieBaza::TearDown();
    }

    QWidget* window() const {
        if (QWidget* m = QApplication::activeModalWidget()) return m;
        return main;
    }
    // Where the desktop sends a key now.
    QWidget* target() const {
        if (QWidget* p = QApplication::activePopupWidget()) return p;
        QWidget* w = window();
        return w->focusWidget() ? w->focusWidget() : w;
    }
    QString focusName() const {
        QWidget* f = window()->focusWidget();
        return f ? f->objectName() : QStringLiteral("(none)");
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(target(), static_cast<Qt::Key>(k), m);
    }
    void type(const QString& text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, target(), static_cast<Qt::Key>(c.toUpper().unicode()),
                                QString(c), Qt::NoModifier);
    }
    // Tabs (or Enters) to the named control; says so when it cannot be reached.
    bool reach(const char* name, int k = Qt::Key_Tab, int most = 40) {
        // Enter would press a button on the way (a "Modele kas" beside its combo): Tab past it.
        for (int i = 0; i < most && focusName() != QLatin1String(name); ++i)
            key(k == Qt::Key_Return && qobject_cast<QAbstractButton*>(window()->focusWidget()) ? Qt::Key_Tab : k);
        if (focusName() == QLatin1String(name)) return true;
        problems << QStringLiteral("%1: %2 not reached by %3 (focus on %4)")
                        .arg(window()->objectName(), QString::fromLatin1(name),
                             k == Qt::Key_Tab ? QStringLiteral("Tab") : QStringLiteral("Enter"), focusName());
        return false;
    }
    void shot(const QString& name) {
        window()->grab().save(QStringLiteral("%1/%2-%3.png").arg(pictures).arg(next, 2, 10, QLatin1Char('0')).arg(name));
    }
    void expectFocus(const char* name) {
        if (focusName() != QLatin1String(name))
            problems << QStringLiteral("%1: focus on %2, not %3").arg(window()->objectName(), focusName(),
                                                                    QString::fromLatin1(name));
    }

    // Runs the steps as their windows come up, inside whatever modal loops they open.
    void walk() {
        QTimer timer;
        timer.setInterval(0);
        bool starting = false;  // a step is on its way
        // A step that opens a modal window goes on inside its loop: the next step runs there.
        // The step runs from a timer of its own: a timer does not fire again while its own
        // handler is still running, so this one would stop inside the first modal loop.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (starting) return;
            if (next >= steps.size()) {
                // The last step's window that never closed: its modal loop would never end.
                if (QApplication::activeModalWidget() && ++idle <= 500) return;
                if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    problems << QStringLiteral("%1 stayed open").arg(d->objectName());
                    shot(QStringLiteral("open"));
                    while (auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget())) m->reject();
                }
                timer.stop();
                return;
            }
            QWidget* w = window();
            const Step& s = steps[next];
            // A window by its name, or by its class where the base form's name stayed.
            const bool here = s.window.isEmpty() ? w == main
                                                 : w->objectName() == s.window ||
                                                       QString::fromLatin1(w->metaObject()->className())
                                                           .endsWith(s.window);
            if (!here) {
                if (++idle > 500) {  // the window the step waits for never came: give up
                    problems << QStringLiteral("step \"%1\" waited for %2, %3 is shown")
                                    .arg(s.what, s.window, w->objectName());
                    shot(QStringLiteral("stuck"));
                    next = steps.size();
                    while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
                }
                return;
            }
            idle = 0;
            const size_t my = next++;
            shot(s.window.isEmpty() ? QStringLiteral("glowne") : s.window);
            starting = true;
            QTimer::singleShot(0, [&, my] {
                starting = false;
                steps[my].run();
            });
        });
        timer.start();
        while (timer.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QVariant sql(const QString& s) { return Modul_bazy->ADOConReparant.scalar(s); }
};

}  // namespace

TEST_F(KeyboardWalk, DISABLED_TaxpayerWithAPlaceRegisterWithItsInstallationAndAnOrderWithItems) {
    const list::ModalRunner runner = list::setModalRunner(nullptr);
    // A new taxpayer and its place.
    steps.push_back({{}, "the taxpayer list, Insert", [&] {
                         WindowRegistry::global().embed(QStringLiteral("TFormListaFirm"));
                         QCoreApplication::processEvents();
                         key(Qt::Key_Insert);
                     }});
    steps.push_back({"FormFirma", "the taxpayer's code, name and NIP", [&] {
                         expectFocus("DBEditKodFirmy");
                         if (!reach("DBEditKodFirmy")) return;
                         type(QStringLiteral("KLAWIATURA"));
                         key(Qt::Key_Return);
                         expectFocus("DBMemoNazwaFirmy");
                         type(QStringLiteral("Firma z klawiatury"));
                         if (reach("DBEditNip")) type(QStringLiteral("5260250274"));
                         key(Qt::Key_Insert);  // a new place
                     }});
    steps.push_back({"FormMInstalacji", "the place", [&] {
                         expectFocus("DBEditKodMInst");
                         type(QStringLiteral("SKLEP"));
                         if (reach("DBEditUlica", Qt::Key_Return)) type(QStringLiteral("Piotrkowska"));
                         if (reach("DBEditNrDomu", Qt::Key_Return)) type(QStringLiteral("12"));
                         if (reach("DBEditKodPocztowy", Qt::Key_Return)) type(QStringLiteral("90-001"));
                         if (reach("DBEditMiasto", Qt::Key_Return)) type(QStringLiteral("Łódź"));
                         key(Qt::Key_Return, Qt::ControlModifier);
                     }});
    steps.push_back({"FormFirma", "the taxpayer saved", [&] { key(Qt::Key_Return, Qt::ControlModifier); }});
    // A new register through the wizard, installed with a date and a time.
    steps.push_back({{}, "the register list, Insert", [&] {
                         WindowRegistry::global().embed(QStringLiteral("TFrmListaKasTC"));
                         QCoreApplication::processEvents();
                         key(Qt::Key_Insert);
                     }});
    const auto dalej = [&] {
        if (reach("btDalej")) key(Qt::Key_Return);
    };
    steps.push_back({"frmNowaKasa", "page 0: producer, model, numbers", [&] {
                         expectFocus("cbProducentEdit");
                         key(Qt::Key_Down);
                         key(Qt::Key_Return);
                         expectFocus("cbModelKasyEdit");
                         key(Qt::Key_Down);
                         key(Qt::Key_Return);
                         if (reach("edNrSeryjnyEdit", Qt::Key_Return)) type(QStringLiteral("SER-KLAW-1"));
                         if (reach("edNrUnikatowyEdit", Qt::Key_Return)) type(QStringLiteral("ABC99999999"));
                         key(Qt::Key_Return);
                         if (reach("deDataSprzedazy")) type(QStringLiteral("2025-11-10"));
                         dalej();
                     }});
    steps.push_back({"frmNowaKasa", "page 1: the new taxpayer and its place", [&] {
                         // Opened over the taxpayer list, the wizard takes the list's taxpayer.
                         if (focusName() == QLatin1String("cbPodatnikEdit")) {
                             type(QStringLiteral("KLAWIATURA"));
                             key(Qt::Key_Return);
                         }
                         expectFocus("cbMInstEdit");
                         key(Qt::Key_Down);
                         key(Qt::Key_Return);
                         dalej();
                     }});
    steps.push_back({"frmNowaKasa", "page 2: the registration number, save", [&] {
                         expectFocus("edNrEwidencyjnyEdit");
                         type(QStringLiteral("EW-1"));
                         dalej();
                     }});
    steps.push_back({"frmNowaKasa", "page 3: technicians", [&] { dalej(); }});
    steps.push_back({"frmNowaKasa", "page 4: installation date and time", [&] {
                         expectFocus("deEditDataInstalacji");
                         type(QStringLiteral("14.11.2025"));
                         key(Qt::Key_Return);
                         expectFocus("deGodzInstal");
                         type(QStringLiteral("10:30"));
                         key(Qt::Key_Return);
                         dalej();
                     }});
    steps.push_back({"frmNowaKasa", "page 5: save", [&] {
                         if (reach("btZakoncz")) key(Qt::Key_Return);
                     }});
    steps.push_back({"FormWydruki", "the printouts the wizard opens, closed", [&] { key(Qt::Key_Escape); }});
    // An order for it, with an item.
    steps.push_back({{}, "the order list, Insert", [&] {
                         WindowRegistry::global().embed(QStringLiteral("TFormZlecKas"));
                         QCoreApplication::processEvents();
                         key(Qt::Key_Insert);
                     }});
    steps.push_back({"FormZlecenie", "the order's taxpayer, register and description", [&] {
                         if (!reach("JvDBLookupComboPodatnik")) return;
                         type(QStringLiteral("KLAWIATURA"));
                         key(Qt::Key_Return);
                         if (reach("JvDBLookupComboKasy")) {
                             key(Qt::Key_Down);
                             key(Qt::Key_Return);
                         }
                         if (reach("DBMemoOpis")) type(QStringLiteral("Nie drukuje paragonu"));
                         key(Qt::Key_Return, Qt::ControlModifier);
                     }});
    steps.push_back({"FormWydrZlecKas", "the order's printout, closed", [&] { key(Qt::Key_Escape); }});
    steps.push_back({{}, "the order's items", [&] {
                         // "Pozycje zlecenia" has no key of its own and its tool button takes no
                         // focus; the list grid's pop-up menu holds it, but the Menu key sent here
                         // opens no menu, so the action is triggered as its button would.
                         problems << QStringLiteral("TFormZlecKas: \"Pozycje zlecenia\" has no key; "
                                                    "only the grid's pop-up menu (Menu key) reaches it");
                         if (QAction* a = main->findChild<QAction*>(QStringLiteral("AcPozycjeZlecenia"))) a->trigger();
                     }});
    steps.push_back({"FormPozycjeDZlecen", "a new item", [&] {
                         key(Qt::Key_Insert);
                         // To the goods code's cell, F2 opens its list.
                         auto* grid = qobject_cast<QAbstractItemView*>(window()->focusWidget());
                         for (int i = 0; grid && i < 12 &&
                                         grid->model()->headerData(grid->currentIndex().column(), Qt::Horizontal)
                                                 .toString() != QStringLiteral("Kod/kod kreskowy");
                              ++i)
                             key(Qt::Key_Right);
                         key(Qt::Key_F2);
                         type(QStringLiteral("Przegl"));
                         key(Qt::Key_Return);
                         if (reach("BtnZapisz")) key(Qt::Key_Return);
                     }});
    steps.push_back({"FormWydrZlecKas", "the items' printout, closed", [&] { key(Qt::Key_Escape); }});
    walk();
    list::setModalRunner(runner);
    for (const QString& p : problems) std::cout << "needs the mouse: " << p.toStdString() << "\n";
    for (const QString& t : ui.teksty()) std::cout << "shown: " << t.toStdString() << "\n";
    std::cout << "pictures in " << pictures.toStdString() << "\n";
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM TFirmy WHERE KodFirmy = 'KLAWIATURA'")).toInt(), 1);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM TMInstal JOIN TFirmy ON TFirmy.Id = TMInstal.FirmaID "
                                 "WHERE KodFirmy = 'KLAWIATURA' AND TMInstal.KodPocztowy = '90-001'"))
                  .toInt(),
              1);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM kasy WHERE NrUnikatowy = 'ABC99999999' "
                                 "AND tKasyGodzInstal > 0.43 AND tKasyGodzInstal < 0.44"))
                  .toInt(),
              1);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM zlec_kasy JOIN kasy ON kasy.Id = zlec_kasy.KasaID "
                                 "WHERE kasy.NrUnikatowy = 'ABC99999999'"))
                  .toInt(),
              1);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM PozDZlec JOIN zlec_kasy ON zlec_kasy.newID = "
                                 "PozDZlec.newIDZlecenia JOIN kasy ON kasy.Id = zlec_kasy.KasaID "
                                 "WHERE kasy.NrUnikatowy = 'ABC99999999'"))
                  .toInt(),
              1);
    EXPECT_EQ(problems, QStringList());
}
