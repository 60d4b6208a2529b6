// A clerk's day with the keyboard only, in both programs, on a generated company: the company's
// own data, a manufacturer, a register model, a technician with his ID card and entitlement, a
// taxpayer with its tax office and place, a register through the wizard with its technician and
// installation (which fiscalises it), an inspection from the register's history, a read-out
// protocol from "Narzędzia", the service book, an order with items (one of them an inspection)
// and its printouts and, in ReparantRira, a device order with a new device.
//
// Every key goes where the desktop would send it (an open pop-up menu, else the focused control
// of the window in front); a control is reached only by Tab, Enter, the arrows and the keys the
// windows give; lists and dialogs are opened from the ribbon (F10 and the arrows), the quick-access
// bar and the grids' pop-up menus (the Menu key). What the keyboard could not do is reported, and
// the database is read back at the end. Pictures of each step go to the build folder; to see them
// as a user would, run it under Xvfb:
//   xvfb-run -a bin/rpr_windows_tests --gtest_filter='KeyboardWalkDnia.*'
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <iostream>

#include "OknaNaFirmie.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/GlowneForm.h"
#include "shell/Ribbon.h"
#include "shell/list/ModalRun.h"

using namespace rpr;

namespace {

// How long a step waits for its window (a button's Alt letter clicks after a short delay).
constexpr qint64 kPatience = 30000;

// One step of the walk: what it does in which window (by object name or class; empty: the main
// window).
struct Step {
    QString window;
    QString what;
    std::function<void()> run;
};

class KeyboardWalkDnia : public test::OknaNaFirmieBaza, public ::testing::WithParamInterface<bool> {
protected:
    bool zave() const override { return GetParam(); }
    TGlowneForm* main = nullptr;
    std::vector<Step> steps;
    size_t next = 0;
    QElapsedTimer waiting;  // since the last step began; a window that never comes is given up
    QStringList problems;   // what the keyboard could not do
    QString pictures;

    void SetUp() override {
        OknaNaFirmieBaza::SetUp();
        ui.tak = true;  // the clerk answers "Tak"
        pictures = QStringLiteral(RPR_WINDOW_PNG_DIR) + QStringLiteral("/klawiatura-") +
                   QLatin1String(zave() ? "ReparantRira" : "Reparant");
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
    void problem(const QString& p) {
        problems << window()->objectName() + QStringLiteral(": ") + p;
    }
    // Tabs (or Enters, or Shift+Tabs) to the named control; says so when it cannot be reached.
    bool reach(const char* name, int k = Qt::Key_Tab, int most = 60) {
        // Enter would press a button on the way (a "Modele kas" beside its combo): Tab past it.
        for (int i = 0; i < most && focusName() != QLatin1String(name); ++i)
            key(k == Qt::Key_Return && qobject_cast<QAbstractButton*>(window()->focusWidget())
                    ? Qt::Key_Tab
                    : k);
        if (focusName() == QLatin1String(name)) return true;
        problem(QStringLiteral("%1 not reached by %2 (focus on %3)")
                    .arg(QString::fromLatin1(name),
                         k == Qt::Key_Tab       ? QStringLiteral("Tab")
                         : k == Qt::Key_Backtab ? QStringLiteral("Shift+Tab")
                                                : QStringLiteral("Enter"),
                         focusName()));
        return false;
    }
    void expectFocus(const char* name) {
        if (focusName() != QLatin1String(name))
            problem(
                QStringLiteral("focus on %1, not %2").arg(focusName(), QString::fromLatin1(name)));
    }
    // What the focused editor or list box shows.
    QString shown() const {
        QWidget* f = window()->focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(f)) return e->text();
        if (auto* c = qobject_cast<QComboBox*>(f)) return c->currentText();
        return f ? f->property("DisplayValue").toString() : QString();
    }
    // A lookup or list box takes the row the typed text finds.
    void choose(const QString& typed, const QString& expected) {
        type(typed);
        key(Qt::Key_Return);
        QWidget* f = window()->focusWidget();
        if (auto* c = qobject_cast<QComboBox*>(f); c && !c->currentText().startsWith(expected))
            problem(QStringLiteral("typed %1, %2 shows %3")
                        .arg(typed, c->objectName(), c->currentText()));
    }
    // The ribbon's button of the action pressed as the clerk does: F10 (after Esc from the ribbon
    // when a dialog left the focus there), the arrows to the page and along its buttons, Enter.
    void ribbon(const char* action) {
        Ribbon* r = main->Wstazka();
        QToolButton* b = r->button(QString::fromLatin1(action));
        if (!b) return problem(QStringLiteral("no ribbon button of ") + QLatin1String(action));
        if (target() && r->isAncestorOf(target())) key(Qt::Key_Escape);
        key(Qt::Key_F10);
        // Along the tabs to the button's page.
        auto* pages = r->findChild<QStackedWidget*>();
        int page = 0;
        while (page < pages->count() && !pages->widget(page)->isAncestorOf(b)) ++page;
        for (int i = 0; i < r->pageCount() && r->currentPage() != page; ++i)
            key(r->currentPage() < page ? Qt::Key_Right : Qt::Key_Left);
        key(Qt::Key_Down);
        for (int i = 0; i < 20 && target() != b; ++i) key(Qt::Key_Right);
        if (target() != b)
            return problem(
                QStringLiteral("%1 not reached on the ribbon").arg(QLatin1String(action)));
        key(Qt::Key_Return);
    }
    // A step in the main window: the ribbon's button of the action, then a key of what it opens.
    void fromRibbon(const QString& what, const char* action, int k,
                    Qt::KeyboardModifiers m = Qt::NoModifier) {
        steps.push_back({{}, what, [this, action, k, m] {
                             ribbon(action);
                             key(k, m);
                         }});
    }
    void quickAccess(const char* action) {
        Ribbon* r = main->Wstazka();
        if (target() && r->isAncestorOf(target())) key(Qt::Key_Escape);
        key(Qt::Key_F10);
        const QString name = QStringLiteral("qa") + QLatin1String(action);
        for (int i = 0; i < 20 && target()->objectName() != name; ++i) key(Qt::Key_Left);
        if (target()->objectName() != name)
            return problem(QStringLiteral("%1 not reached on the quick-access bar")
                               .arg(QLatin1String(action)));
        key(Qt::Key_Return);
    }
    // The item of the focused grid's pop-up menu (the Menu key), down through its submenus.
    void popup(const QStringList& path) {
        key(Qt::Key_Menu);
        for (int level = 0; level < path.size(); ++level) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return problem(QStringLiteral("no pop-up menu for ") +
                               path.join(QLatin1String(" > ")));
            const auto at = [&] {
                QAction* a = menu->activeAction();
                return a && a->text().remove(QLatin1Char('&')).simplified() == path[level];
            };
            for (int i = 0; i < 40 && !at(); ++i) key(Qt::Key_Down);
            if (!at()) {
                while (QApplication::activePopupWidget()) key(Qt::Key_Escape);
                return problem(QStringLiteral("%1 not in the pop-up menu").arg(path[level]));
            }
            key(level + 1 < path.size() ? Qt::Key_Right : Qt::Key_Return);
        }
    }
    void shot(const QString& name) {
        window()->grab().save(QStringLiteral("%1/%2-%3.png")
                                  .arg(pictures)
                                  .arg(next, 2, 10, QLatin1Char('0'))
                                  .arg(name));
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
                if (QApplication::activeModalWidget() && !waiting.hasExpired(kPatience)) return;
                if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    problems << QStringLiteral("%1 stayed open").arg(d->objectName());
                    shot(QStringLiteral("open"));
                    while (auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        m->reject();
                }
                timer.stop();
                return;
            }
            QWidget* w = window();
            const Step& s = steps[next];
            // A window by its name, or by its class where the base form's name stayed.
            const bool here =
                s.window.isEmpty()
                    ? w == main
                    : w->objectName() == s.window ||
                          QString::fromLatin1(w->metaObject()->className()).endsWith(s.window);
            if (!here) {
                if (waiting.hasExpired(
                        kPatience)) {  // the window the step waits for never came: give up
                    problems << QStringLiteral("step \"%1\" waited for %2, %3 is shown")
                                    .arg(s.what, s.window, w->objectName());
                    shot(QStringLiteral("stuck"));
                    next = steps.size();
                    while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        d->reject();
                }
                return;
            }
            // The window in front takes the keys once the desktop has activated it.
            if (QGuiApplication::focusWindow() != w->windowHandle()) {
                QApplication::setActiveWindow(w);
                if (!waiting.hasExpired(kPatience)) return;
                problems << QStringLiteral("%1 never became active").arg(w->objectName());
            }
            waiting.restart();
            const size_t my = next++;
            shot(s.window.isEmpty() ? QStringLiteral("glowne") : s.window);
            starting = true;
            QTimer::singleShot(0, [&, my] {
                starting = false;
                steps[my].run();
            });
        });
        waiting.start();
        timer.start();
        while (timer.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    int count(const QString& from) {
        return sql(QStringLiteral("SELECT count(*) FROM ") + from).toInt();
    }
};

}  // namespace

TEST_P(KeyboardWalkDnia, TheClerksDayFromTheCompanyDataToTheOrders) {
    const list::ModalRunner runner = list::setModalRunner(nullptr);
    const auto dalej = [&] {
        if (reach("btDalej")) key(Qt::Key_Return);
    };
    // The company's own data, on the preferences' page "Dane serwisu".
    steps.push_back(
        {{}, "the preferences from the quick-access bar", [&] { quickAccess("AcPreferencje"); }});
    steps.push_back({"FormPreferencje", "the company's code, name and street, saved", [&] {
                         auto* strony = window()->findChild<QTabWidget*>();
                         for (int i = 0; i < 8 && strony &&
                                         strony->currentWidget()->objectName() !=
                                             QLatin1String("pgDaneSerwisu");
                              ++i)
                             key(Qt::Key_Tab, Qt::ControlModifier);
                         if (!reach("DBEditKodFirmy")) return;
                         key(Qt::Key_A, Qt::ControlModifier);
                         type(QStringLiteral("KLAWSERW"));
                         key(Qt::Key_Return);
                         expectFocus("DBMemoNazwaFirmyEdit");
                         key(Qt::Key_A, Qt::ControlModifier);
                         type(QStringLiteral("Serwis z klawiatury"));
                         key(Qt::Key_Tab);
                         expectFocus("DBEditUlica");
                         key(Qt::Key_A, Qt::ControlModifier);
                         type(QStringLiteral("Długa"));
                         if (reach("ButtonPostSerwis")) key(Qt::Key_Return);
                         key(Qt::Key_Escape);
                     }});
    // A manufacturer and its register model.
    fromRibbon(QStringLiteral("the manufacturers, a new one"), "AcProducenci", Qt::Key_Insert,
               Qt::ControlModifier);
    steps.push_back({"FormProducent", "the manufacturer's code, kind and name", [&] {
                         expectFocus("DBEditKodProducenta");
                         type(QStringLiteral("KLAWPROD"));
                         key(Qt::Key_Return);
                         expectFocus("DBComboBoxTyp");
                         choose(QStringLiteral("P"), QStringLiteral("PRODUCENT/IMPORTER"));
                         expectFocus("DBEditNazwa");
                         type(QStringLiteral("Producent z klawiatury"));
                         key(Qt::Key_Return, Qt::ControlModifier);
                     }});
    fromRibbon(QStringLiteral("the register models, a new one"), "AcTypKasy", Qt::Key_Insert);
    steps.push_back(
        {"FormRodzajKasy", "the model's name, manufacturer, prefix, saved and closed", [&] {
             expectFocus("DBEditNazwa");
             type(QStringLiteral("Klawiszowa"));
             key(Qt::Key_Return);
             expectFocus("DBLookupComboProducent");
             type(QStringLiteral("KLAWPROD"));
             key(Qt::Key_Return);
             if (reach("DBEditPrefix", Qt::Key_Return)) type(QStringLiteral("KLW"));
             key(Qt::Key_Return);
             expectFocus("DBEditNrDecyzji");
             type(QStringLiteral("PT3-1/2025"));
             key(Qt::Key_Return, Qt::ControlModifier);
             expectFocus("DBEditNrDecyzji");  // saved, the window stays
             key(Qt::Key_Escape);
         }});
    // A technician, his ID card of the manufacturer and his entitlement to the model.
    fromRibbon(QStringLiteral("the technicians, a new one"), "AcUprawnienia", Qt::Key_Insert);
    steps.push_back({"FormReparant", "the technician's names", [&] {
                         expectFocus("DBEditImie");
                         type(QStringLiteral("Klemens"));
                         key(Qt::Key_Return);
                         type(QStringLiteral("Klawiszowy"));
                         key(Qt::Key_Return, Qt::ControlModifier);
                     }});
    steps.push_back({{}, "his new ID card", [&] {
                         key(Qt::Key_Tab);
                         expectFocus("DBGridLegitymacje");
                         key(Qt::Key_Insert);
                     }});
    steps.push_back({"FormLegitymacja", "the card's manufacturer, number and date", [&] {
                         expectFocus("cbProducent");
                         choose(QStringLiteral("KLAWPROD"), QStringLiteral("KLAWPROD"));
                         expectFocus("DBEditNrLegitymacji");
                         type(QStringLiteral("LEG-1"));
                         key(Qt::Key_Return);
                         type(QStringLiteral("01.11.2025"));
                         key(Qt::Key_Return, Qt::ControlModifier);
                     }});
    // The button's Alt letter presses it; the click follows the press shown.
    steps.push_back({{}, "the entitlements (Alt+U)", [&] { key(Qt::Key_U, Qt::AltModifier); }});
    steps.push_back({"JvDualListDialog1", "the model moved to the right list", [&] {
                         expectFocus("SrcList");
                         key(Qt::Key_Home);
                         key(Qt::Key_Space);
                         if (reach("IncBtn")) key(Qt::Key_Return);
                         if (reach("OkBtn")) key(Qt::Key_Return);
                     }});
    // A new taxpayer, its tax office and its place.
    fromRibbon(QStringLiteral("the taxpayer list, Insert"), "AcListaFirm", Qt::Key_Insert);
    steps.push_back({"FormFirma", "the taxpayer's code, name, office and NIP", [&] {
                         expectFocus("DBEditKodFirmy");
                         type(QStringLiteral("KLAWIATURA"));
                         key(Qt::Key_Return);
                         expectFocus("DBMemoNazwaFirmy");
                         type(QStringLiteral("Firma z klawiatury"));
                         key(Qt::Key_Tab);
                         expectFocus("RxDBLookupComboUSEdit");
                         key(Qt::Key_F5);  // the office from the list
                     }});
    steps.push_back({"FormListaUS", "an office picked", [&] {
                         key(Qt::Key_Down);
                         key(Qt::Key_Return, Qt::ControlModifier);
                     }});
    steps.push_back({"FormFirma", "the NIP, a new place", [&] {
                         expectFocus("RxDBLookupComboUSEdit");
                         if (reach("DBEditNip", Qt::Key_Return)) type(QStringLiteral("5260250274"));
                         key(Qt::Key_Insert);
                     }});
    steps.push_back({"FormMInstalacji", "the place", [&] {
                         expectFocus("DBEditKodMInst");
                         type(QStringLiteral("SKLEP"));
                         if (reach("DBEditUlica", Qt::Key_Return))
                             type(QStringLiteral("Piotrkowska"));
                         if (reach("DBEditNrDomu", Qt::Key_Return)) type(QStringLiteral("12"));
                         if (reach("DBEditKodPocztowy", Qt::Key_Return))
                             type(QStringLiteral("90-001"));
                         if (reach("DBEditMiasto", Qt::Key_Return)) type(QStringLiteral("Łódź"));
                         key(Qt::Key_Return, Qt::ControlModifier);
                     }});
    steps.push_back({"FormFirma", "back where the place was added from, the taxpayer saved", [&] {
                         expectFocus("DBEditNip");
                         key(Qt::Key_Return, Qt::ControlModifier);
                     }});
    // A new register through the wizard: its technician and its installation, which fiscalises it.
    steps.push_back({{}, "the register list (Ctrl+K), Insert", [&] {
                         key(Qt::Key_K, Qt::ControlModifier);
                         key(Qt::Key_Insert);
                     }});
    steps.push_back(
        {"frmNowaKasa", "page 0: producer, model, numbers", [&] {
             expectFocus("cbProducentEdit");
             type(QStringLiteral("KLAWPROD"));
             key(Qt::Key_Return);
             expectFocus("cbModelKasyEdit");
             type(QStringLiteral("Klawiszowa"));
             key(Qt::Key_Return);
             if (reach("edNrSeryjnyEdit", Qt::Key_Return)) type(QStringLiteral("SER-KLAW-1"));
             // The unique number starts with the model's prefix.
             if (reach("edNrUnikatowyEdit", Qt::Key_Return)) {
                 if (shown() != QLatin1String("KLW"))
                     problem(
                         QStringLiteral("the unique number shows %1, not the prefix").arg(shown()));
                 type(QStringLiteral("99999999"));
             }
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
    steps.push_back({"frmNowaKasa", "page 3: the technician assigned", [&] {
                         // His row: the arrows from the first.
                         if (!reach("DBGridReparanci", Qt::Key_Backtab)) return;
                         auto* grid = qobject_cast<QAbstractItemView*>(window()->focusWidget());
                         key(Qt::Key_Home, Qt::ControlModifier);
                         for (int i = 0; i < 200 && grid->currentIndex().isValid() &&
                                         !grid->model()
                                              ->index(grid->currentIndex().row(), 0)
                                              .siblingAtColumn(2)
                                              .data()
                                              .toString()
                                              .contains(QLatin1String("Klawiszowy"));
                              ++i)
                             key(Qt::Key_Down);
                         if (reach("BtnDopiszReparanta")) key(Qt::Key_Return);
                     }});
    steps.push_back({"frmAddRpr", "the assignment's manager, saved", [&] {
                         if (reach("cbKierownik"))
                             choose(QStringLiteral("Klemens"),
                                    QStringLiteral("Klemens Klawiszowy"));
                         if (reach("btnZapisz")) key(Qt::Key_Return);
                     }});
    steps.push_back({"frmNowaKasa", "page 3: on", [&] { dalej(); }});
    steps.push_back({"frmNowaKasa", "page 4: installation date, time and technician", [&] {
                         expectFocus("deEditDataInstalacji");
                         type(QStringLiteral("14.11.2025"));
                         key(Qt::Key_Return);
                         expectFocus("deGodzInstal");
                         type(QStringLiteral("10:30"));
                         key(Qt::Key_Return);
                         if (reach("cbReparant", Qt::Key_Return))
                             choose(QStringLiteral("Klemens"), QString());
                         dalej();
                     }});
    steps.push_back({"frmNowaKasa", "page 5: save", [&] {
                         if (reach("btZakoncz")) key(Qt::Key_Return);
                     }});
    steps.push_back(
        {"FormWydruki", "the printouts the wizard opens, closed", [&] { key(Qt::Key_Escape); }});
    // An inspection from the register's history.
    steps.push_back({{}, "the history of inspections, from the grid's pop-up menu", [&] {
                         key(Qt::Key_K, Qt::ControlModifier);
                         expectFocus("gridListaKas");
                         popup({QStringLiteral("Dodatki"), QStringLiteral("Wykonane przeglądy")});
                     }});
    steps.push_back({"FormHistoria", "an inspection", [&] {
                         if (reach("btWykonajPrzeglad")) key(Qt::Key_Return);
                     }});
    steps.push_back({"FormWykPrzegladu", "its technician and invoice, recorded", [&] {
                         expectFocus("DBDateEditDataWykonania");
                         if (reach("DBLookupReparant", Qt::Key_Return))
                             choose(QStringLiteral("Klemens"), QString());
                         if (reach("DBEditNrFaktury", Qt::Key_Return))
                             type(QStringLiteral("FV/1/2025"));
                         key(Qt::Key_Return, Qt::ControlModifier);
                     }});
    steps.push_back({"FormHistoria", "the history closed", [&] { key(Qt::Key_Escape); }});
    // The read-out protocol from "Narzędzia".
    steps.push_back(
        {{}, "the read-out protocol, from the tools", [&] {
             popup({QStringLiteral("Narzędzia"), QStringLiteral("Formularz likwidacji")});
         }});
    steps.push_back({"FormProtOdczytu", "the protocol's dates, reason and official, saved", [&] {
                         expectFocus("DBDateEditDataZakDzialnosci");
                         type(QStringLiteral("14.11.2025"));
                         key(Qt::Key_Return);
                         type(QStringLiteral("Likwidacja działalności"));
                         key(Qt::Key_Return);
                         type(QStringLiteral("Ewa Urzędnik"));
                         key(Qt::Key_S, Qt::ControlModifier);
                     }});
    steps.push_back(
        {"FormWydruki", "the protocol's printout, closed", [&] { key(Qt::Key_Escape); }});
    // The service book.
    steps.push_back({{}, "the service book, from the grid's pop-up menu", [&] {
                         popup({QStringLiteral("Ksiazka serwisowa")});
                     }});
    steps.push_back(
        {"frmKSLista", "its page of inspections", [&] {
             auto* strony = window()->findChild<QTabWidget*>(QStringLiteral("AdvOfficePager1"));
             for (int i = 0; i < 6 && strony &&
                             strony->currentWidget()->objectName() != QLatin1String("pgPrzeglady");
                  ++i)
                 key(Qt::Key_Tab, Qt::ControlModifier);
             auto* inspekcje =
                 window()->findChild<QAbstractItemView*>(QStringLiteral("grdPrzeglady"));
             if (!inspekcje || !inspekcje->isVisible() || inspekcje->model()->rowCount() != 1)
                 problem(
                     QStringLiteral("the page of inspections does not show the one inspection"));
             key(Qt::Key_Escape);
         }});
    // An order for it, with items, one of them an inspection, and their printouts.
    fromRibbon(QStringLiteral("the order list, Insert"), "AcTblZlecKas", Qt::Key_Insert);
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
    steps.push_back(
        {"FormWydrZlecKas", "the order's printout, closed", [&] { key(Qt::Key_Escape); }});
    steps.push_back({{}, "the order's items, from the grid's pop-up menu", [&] {
                         // "Pozycje zlecenia" has no key of its own: the Menu key lists it.
                         popup({QStringLiteral("Pozycje zlecenia")});
                     }});
    steps.push_back({"FormPozycjeDZlecen", "an item of the catalogue, then a new service", [&] {
                         key(Qt::Key_Insert);  // in the goods cell: typing opens the goods box
                         type(QStringLiteral("Przegl"));
                         key(Qt::Key_Return);
                         key(Qt::Key_Insert);
                         key(Qt::Key_Insert);  // while the item is edited: a new goods record
                     }});
    steps.push_back({"FormTowar", "the statutory inspection service", [&] {
                         expectFocus("DBEditKodTowaru");
                         key(Qt::Key_A, Qt::ControlModifier);
                         type(QStringLiteral("KLAWPRZ"));
                         if (reach("DBMemoNazwa", Qt::Key_Return))
                             type(QStringLiteral("Przegląd z klawiatury"));
                         key(Qt::Key_Tab);  // Enter is a new line of the name
                         if (reach("DBEditCenaSprzedazy", Qt::Key_Return))
                             type(QStringLiteral("100"));
                         if (reach("JvDBLookupComboRodzaj", Qt::Key_Return)) {
                             type(QStringLiteral("Przegl"));
                             key(Qt::Key_Return);
                         }
                         key(Qt::Key_Return, Qt::ControlModifier);
                     }});
    steps.push_back({"FormPozycjeDZlecen", "the items saved",
                     [&] { key(Qt::Key_Return, Qt::ControlModifier); }});
    steps.push_back({"FormWykPrzegladu", "the order's inspection, recorded",
                     [&] { key(Qt::Key_Return, Qt::ControlModifier); }});
    steps.push_back({"FormWydrZlecKas", "the priced protocol chosen, closed", [&] {
                         auto* wycena = window()->findChild<QAbstractButton*>(
                             QStringLiteral("RadioProtZWycena"));
                         if (!wycena || !wycena->isChecked())
                             problem(QStringLiteral("the priced protocol is not chosen"));
                         key(Qt::Key_Escape);
                     }});
    if (zave()) {
        // A device order, for a device entered from it.
        fromRibbon(QStringLiteral("the device orders, Insert"), "AcZlecUrzadzen", Qt::Key_Insert);
        steps.push_back({"FormZlecenieUrzadzen", "the order's taxpayer, a new device", [&] {
                             if (!reach("JvDBLookupComboPodatnikEdit")) return;
                             type(QStringLiteral("KLAWIATURA"));
                             key(Qt::Key_Return);
                             // The taxpayer has no device yet: "Nowe" beside the disabled box.
                             if (reach("btNoweUrzadzenieInsert", Qt::Key_Backtab))
                                 key(Qt::Key_Return);
                         }});
        steps.push_back({"TFormUrzadzenie", "the device's number, a new kind", [&] {
                             expectFocus("DBEditNrSeryjny");
                             type(QStringLiteral("DRK-KLAW-1"));
                             key(Qt::Key_Return);
                             expectFocus("RxDBLookupComboRodzajUrzadzeniaEdit");
                             key(Qt::Key_Insert);
                         }});
        steps.push_back({"TFormNowyRodzajUrzadzenia", "the kind", [&] {
                             type(QStringLiteral("Drukarka z klawiatury"));
                             key(Qt::Key_Return, Qt::ControlModifier);
                         }});
        steps.push_back({"TFormUrzadzenie", "a new model", [&] {
                             if (reach("RxDBLookupComboModelUrzadzEdit", Qt::Key_Return))
                                 key(Qt::Key_Insert);
                         }});
        steps.push_back({"TFormNowyModelUrzadzenia", "the model", [&] {
                             type(QStringLiteral("Model z klawiatury"));
                             key(Qt::Key_Return, Qt::ControlModifier);
                         }});
        steps.push_back({"TFormUrzadzenie", "the device saved",
                         [&] { key(Qt::Key_Return, Qt::ControlModifier); }});
        steps.push_back({"FormZlecenieUrzadzen", "the description, saved", [&] {
                             expectFocus("JvDBLookupComboUrzadzeniaEdit");
                             if (reach("DBMemo1Edit", Qt::Key_Return)) {
                                 type(QStringLiteral("Nie drukuje etykiet"));
                                 key(Qt::Key_Return);  // on, with no line break left behind
                                 expectFocus("JvDBLookupCombo1Edit");
                             }
                             key(Qt::Key_Return, Qt::ControlModifier);  // to "Zapisz"
                             expectFocus("ButtonZapiszEdit");
                             key(Qt::Key_Return);
                         }});
        steps.push_back({"FormWydrZlecUrzadzen", "the device order's printout, closed",
                         [&] { key(Qt::Key_Escape); }});
    }
    walk();
    list::setModalRunner(runner);
    for (const QString& p : problems) std::cout << "needs the mouse: " << p.toStdString() << "\n";
    std::cout << "pictures in " << pictures.toStdString() << "\n";
    EXPECT_EQ(problems, QStringList());
    // What the day wrote.
    EXPECT_EQ(count(QStringLiteral(
                  "TSerwisy WHERE Kodfirmy = 'KLAWSERW' AND NazwaFirmy = 'Serwis z klawiatury' "
                  "AND Ulica = 'Długa'")),
              1);
    EXPECT_EQ(count(QStringLiteral(
                  "Producent WHERE KodProducenta = 'KLAWPROD' AND Typ = 'PRODUCENT/IMPORTER'")),
              1);
    EXPECT_EQ(
        count(QStringLiteral(
            "kasy_typ JOIN Producent ON Producent.Id = kasy_typ.ProducentID WHERE "
            "kasy_typ.Nazwa = 'Klawiszowa' AND Prefix = 'KLW' AND KodProducenta = 'KLAWPROD'")),
        1);
    EXPECT_EQ(count(QStringLiteral(
                  "Uprawnienia JOIN Reparanci ON Reparanci.ID = Uprawnienia.IDOsoby JOIN "
                  "Legitymacje ON Legitymacje.ID = Uprawnienia.IDLegitymacji JOIN kasy_typ ON "
                  "kasy_typ.ID = Uprawnienia.IDKasy WHERE Nazwisko = 'Klawiszowy' AND "
                  "NrLegitymacji = 'LEG-1' AND kasy_typ.Nazwa = 'Klawiszowa'")),
              1);
    EXPECT_EQ(
        count(QStringLiteral("TFirmy WHERE KodFirmy = 'KLAWIATURA' AND UrzadSkarbowyID > 0 AND "
                             "Nip = '5260250274'")),
        1);
    EXPECT_EQ(
        count(QStringLiteral("TMInstal JOIN TFirmy ON TFirmy.Id = TMInstal.FirmaID "
                             "WHERE KodFirmy = 'KLAWIATURA' AND TMInstal.KodPocztowy = '90-001'")),
        1);
    const qint64 kasa =
        sql(QStringLiteral("SELECT Id FROM kasy WHERE NrUnikatowy = 'KLW99999999'")).toLongLong();
    ASSERT_GT(kasa, 0);
    const QString tejKasy = QStringLiteral(" = %1").arg(kasa);
    // Installed on 14.11.2025 at 10:30 by its technician, which fiscalised it that day.
    EXPECT_EQ(
        count(QStringLiteral("kasy WHERE tKasyDataInstal = 45975 AND DataFiskalizacji = 45975 AND "
                             "tKasyGodzInstal > 0.43 AND tKasyGodzInstal < 0.44 AND IReparantID = "
                             "(SELECT ID FROM Reparanci WHERE Nazwisko = 'Klawiszowy') AND Id") +
              tejKasy),
        1);
    EXPECT_EQ(count(QStringLiteral(
                        "sks_SerwKas WHERE sksNazwisko = 'Klawiszowy' AND sksLegitymacja = 'LEG-1' "
                        "AND sksKasaID") +
                    tejKasy),
              1);
    EXPECT_EQ(
        count(QStringLiteral(
                  "HistPrzegladow WHERE NrFaktury = 'FV/1/2025' AND hpRprLegitymacja = 'LEG-1' "
                  "AND newIDZlecenia IS NULL AND KasaID") +
              tejKasy),
        1);
    EXPECT_EQ(count(QStringLiteral(
                        "TProtokolOdczytu WHERE DataZakDzialnosci = 45975 AND PracownikUrzedu = "
                        "'Ewa Urzędnik' AND KasaID") +
                    tejKasy),
              1);
    const qint64 zlecenie = sql(QStringLiteral("SELECT newID FROM zlec_kasy WHERE Status = 0 AND "
                                               "Opis = 'Nie drukuje paragonu' AND KasaID") +
                                tejKasy)
                                .toLongLong();
    EXPECT_EQ(count(QStringLiteral("PozDZlec WHERE newIDZlecenia = %1").arg(zlecenie)), 2);
    EXPECT_EQ(count(QStringLiteral(
                        "zlec_kasy WHERE Specjalne = 4 AND WartoscZlecNetto > 100 AND newID = %1")
                        .arg(zlecenie)),
              1);
    EXPECT_EQ(
        count(QStringLiteral("HistPrzegladow WHERE newIDZlecenia = %1 AND KasaID").arg(zlecenie) +
              tejKasy),
        1);
    if (zave()) {
        EXPECT_EQ(count(QStringLiteral(
                      "zlec_kasy JOIN TUrzadzenia ON TUrzadzenia.ID = zlec_kasy.KasaID JOIN TFirmy "
                      "ON TFirmy.Id = zlec_kasy.PodatnikID WHERE zlec_kasy.Status = 2 AND "
                      "NrSeryjny = 'DRK-KLAW-1' AND KodFirmy = 'KLAWIATURA' AND "
                      "Opis = 'Nie drukuje etykiet'")),
                  1);
    }
}

INSTANTIATE_TEST_SUITE_P(Edycje, KeyboardWalkDnia, ::testing::Bool(), [](const auto& i) {
    return std::string(i.param ? "ReparantRira" : "Reparant");
});
