// Enter as Tab through every record window of both programs, on a generated company: from the
// window's first control (and from the first control of each page of its pages), Enter moves
// through the input controls, reaches every one that Tab reaches, stops on no button and no page
// tab, opens no window and changes no value. A memo that holds a name or an address is left with
// Enter too, and keeps no line break from it; other memos and a grid are left with Tab, as a user
// leaves them. Every dialog a clerk types into takes Enter so, and Enter on every focused button of
// every window presses it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "OknaNaFirmie.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/GlowneForm.h"
#include "shell/WindowRegistry.h"
#include "shell/app/SafeApplication.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/ListWindow.h"
#include "shell/list/ModalRun.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/WindowWalk.h"

using namespace rpr;

namespace {

struct Walked {
    QStringList problems;
    QStringList trail;
};

class EnterWalk : public test::OknaNaFirmie {
protected:
    Walked walk(const QString& name, QWidget* window, QWidget* scope);
};

// The memos Enter leaves as it leaves a line: a name or an address typed on one line, or the text
// of a dialog whose every editor Enter leaves.
const QMultiHash<QString, QString>& memosMovingOn() {
    static const QMultiHash<QString, QString> m = {
        {QStringLiteral("TFormFirma"), QStringLiteral("DBMemoNazwaFirmy")},
        {QStringLiteral("TFormTowar"), QStringLiteral("DBMemoNazwa")},
        {QStringLiteral("TFormPreferencje"), QStringLiteral("DBMemoNazwaFirmyEdit")},
        {QStringLiteral("TFormLikwidacjaUrzadzenia"), QStringLiteral("MemoPrzLikwidacji")},
        {QStringLiteral("TFormZlecenieUrzadzen"), QStringLiteral("DBMemo1Edit")},
    };
    return m;
}

QString nameOf(const QWidget* w) {
    if (!w) return QStringLiteral("(none)");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// Enter makes a new line in a memo (but those of `movingOn`), and edits or posts in a grid whose
// rows are edited.
bool leftWithTab(const QWidget* w, const QStringList& movingOn) {
    if (auto* g = qobject_cast<const db::DBGrid*>(w)) return !g->readOnly();
    if (movingOn.contains(w->objectName())) return false;
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

// A button that is pressed, or a page tab: no input of the record.
bool noInput(const QWidget* w) {
    return isPressedButton(w) || qobject_cast<const QTabBar*>(w);
}

// The controls Tab stops on, in the window's focus chain; a control's own parts belong to it.
QList<QWidget*> tabStops(QWidget* window) {
    QList<QWidget*> stops;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(window) ||
            w->isWindow() || w->focusProxy())
            continue;
        bool part = false;
        for (QWidget* s : stops) part = part || s->isAncestorOf(w);
        if (!part) stops << w;
    }
    return stops;
}

// The stop a focused widget belongs to.
QWidget* stopOf(QWidget* focused, const QList<QWidget*>& stops) {
    for (QWidget* w = focused; w; w = w->parentWidget())
        if (stops.contains(w)) return w;
    return focused;
}

// What the window's input controls hold.
QStringList values(QWidget* window) {
    QStringList v;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QString value;
        if (auto* l = qobject_cast<QLineEdit*>(w))
            value = l->text();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            value = s->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            value = c->currentText();
        else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
            value = b->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        else if (auto* k = qobject_cast<TQVLookupControl*>(w))
            value = k->Value();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            value = p->toPlainText();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            value = t->toPlainText();
        else
            continue;
        v << nameOf(w) + QLatin1Char('=') + value;
    }
    return v;
}

// The controls of `scope` that Tab stops on.
QList<QWidget*> stopsIn(QWidget* window, QWidget* scope) {
    QList<QWidget*> stops;
    for (QWidget* s : tabStops(window))
        if (scope->isAncestorOf(s)) stops << s;
    return stops;
}

// Presses Tab round the controls of `scope` once, from `first`.
void tabThrough(QWidget* window, QWidget* scope, QWidget* first) {
    const QPointer<QWidget> o = window;
    first->setFocus(Qt::TabFocusReason);
    for (int i = 0; i <= stopsIn(window, scope).size() && o && o->isVisible(); ++i) {
        QApplication::setActiveWindow(window);
        if (QWidget* focused = window->focusWidget()) QTest::keyClick(focused, Qt::Key_Tab);
    }
}

// Presses Enter round the controls of `scope` twice, from `first`, as a user would: a memo or a
// grid whose rows are edited is left with Tab, and so is a button that Tab came to; a button
// Enter came to gets the next Enter. What Enter did wrong goes to `out`, with the inputs it never
// reached; `opened` gathers the windows opened meanwhile.
void enterThrough(QWidget* window, QWidget* scope, QWidget* first, const QStringList& movingOn,
                  Walked& out, QStringList& opened) {
    const QList<QWidget*> stops = stopsIn(window, scope);
    QSet<QWidget*> reached;
    const QPointer<QWidget> o = window;
    first->setFocus(Qt::TabFocusReason);
    bool byEnter = false;
    for (int i = 0; i < 2 * stops.size() + 2 && o && o->isVisible(); ++i) {
        QApplication::setActiveWindow(window);
        QWidget* focused = window->focusWidget();
        if (!focused) {
            out.problems << QStringLiteral("no control has the focus");
            break;
        }
        QWidget* stop = stopOf(focused, stops);
        reached << stop;
        out.trail << nameOf(stop);
        if (byEnter && noInput(stop))
            out.problems << QStringLiteral("Enter stopped on ") + nameOf(stop);
        byEnter = !leftWithTab(stop, movingOn) && (byEnter || !noInput(stop));
        QWidget* target =
            QApplication::activePopupWidget() ? QApplication::activePopupWidget() : focused;
        QTest::keyClick(target, byEnter ? Qt::Key_Return : Qt::Key_Tab);
        if (!opened.isEmpty()) {
            out.problems << QStringLiteral("Enter in %1 opened %2")
                                .arg(nameOf(stop), opened.join(QStringLiteral(", ")));
            opened.clear();
        }
    }
    if (!o || !o->isVisible()) {
        out.problems << QStringLiteral("Enter closed the window");
        return;
    }
    // A choice of radio buttons is one control: Tab stops on its checked button only.
    for (QWidget* s : stops)
        if (!noInput(s) && !reached.contains(s) &&
            (!qobject_cast<QRadioButton*>(s) || s->focusPolicy() & Qt::TabFocus))
            out.problems << QStringLiteral("Enter never reached ") + nameOf(s);
}

// Whether `window` has a control a clerk types a line into (an editor, a date, a number).
bool typesALine(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        auto* line = qobject_cast<QLineEdit*>(w);
        auto* number = qobject_cast<QAbstractSpinBox*>(w);
        if (!(line && !line->isReadOnly()) && !(number && !number->isReadOnly())) continue;
        bool part = false;  // a combo's, a spin box's or a grid's own editor
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            part = part || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
                   qobject_cast<TQVLookupControl*>(p) || qobject_cast<QAbstractItemView*>(p);
        if (!part) return true;
    }
    return false;
}

// Where the window takes Enter as Tab: the widget the rule was installed on.
QWidget* enterAsTabScope(QWidget* window) {
    QObject* rule = window->findChild<QObject*>(QStringLiteral("enterAsTab"));
    return rule ? qobject_cast<QWidget*>(rule->parent()) : nullptr;
}

}  // namespace

// Presses Tab, then Enter, through `window` from its first control (and the first control of each
// of its other pages) and says what Enter did wrong, with the trail it went.
Walked EnterWalk::walk(const QString& name, QWidget* window, QWidget* scope) {
    sqlite3* baza = Modul_bazy->ADOConReparant.handle();
    QStringList opened;
    // A window Enter opens is refused at once; one that runs its own loop is closed.
    const list::ModalRunner runner = list::setModalRunner([&](QDialog& d) {
        opened << nameOf(&d);
        return int(QDialog::Rejected);
    });
    const QPointer<QWidget> shown = window;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* p = QApplication::activePopupWidget(); p && qobject_cast<QMenu*>(p)) {
            opened << nameOf(p);
            p->close();
        }
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m == shown || (shown && m->isAncestorOf(shown))) return;
        opened << nameOf(m);
        if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
    });
    closer.start();
    // A page of a pager that holds the rule is shown first.
    if (auto* pager = qobject_cast<QStackedWidget*>(scope->parentWidget()))
        pager->setCurrentWidget(scope);
    Walked out;
    // From the first control of the window, then of each of its other pages: Tab first (the
    // rules of leaving a control fill what they fill), then Enter, which must do no more.
    QList<QPair<QTabWidget*, int>> pages{{nullptr, -1}};
    for (QTabWidget* t : scope->findChildren<QTabWidget*>())
        if (t->isVisibleTo(window))
            for (int i = 0; i < t->count(); ++i)
                if (i != t->currentIndex() && t->isTabEnabled(i)) pages.append({t, i});
    for (const auto& [tabs, page] : pages) {
        if (!shown || !shown->isVisible()) break;
        if (tabs) tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        QWidget* first = nullptr;
        QWidget* within = tabs ? tabs->widget(page) : scope;
        for (QWidget* s : tabStops(window))
            if (!noInput(s) && within->isAncestorOf(s) && scope->isAncestorOf(s)) {
                first = s;
                break;
            }
        if (!first) continue;
        tabThrough(window, scope, first);
        opened.clear();
        if (!shown || !shown->isVisible()) break;
        const QStringList before = values(window);
        const size_t shownBoxes = ui.pokazane.size();
        const int changes = sqlite3_total_changes(baza);
        enterThrough(window, scope, first, memosMovingOn().values(name), out, opened);
        for (size_t i = shownBoxes; i < ui.pokazane.size(); ++i) {
            const auto& p = ui.pokazane[i];
            if (p.rodzaj != QLatin1String("balloon") && p.rodzaj != QLatin1String("beep"))
                out.problems << QStringLiteral("Enter showed %1 \"%2\"").arg(p.rodzaj, p.tekst);
        }
        if (shown)
            for (const QString& v : values(window))
                if (!before.contains(v)) out.problems << QStringLiteral("Enter changed ") + v;
        if (sqlite3_total_changes(baza) != changes)
            out.problems << QStringLiteral("Enter wrote to the database");
    }
    closer.stop();
    list::setModalRunner(runner);
    return out;
}

TEST_P(EnterWalk, EnterThroughEveryRecordWindowOpensNothingAndChangesNothing) {
    auto* glowne = pokazGlowneOkno();
    QStringList walked;
    bool visiting = false;
    const auto visit = [&](const QString& name, QWidget* window, QWidget* scope) {
        visiting = true;
        walked << name;
        const Walked out = walk(name, window, scope);
        visiting = false;
        EXPECT_EQ(out.problems, QStringList())
            << name.toStdString() << ": Enter went "
            << out.trail.join(QStringLiteral(" > ")).toStdString();
    };
    // Dialogs a clerk types into where Enter does not move on. A list opened modally has the list
    // kit's keys, and a window that takes Enter as Tab in chosen controls keys of its own in the
    // others.
    QStringList withoutRule;
    test::walkRegisteredWindows(glowne, [&](const test::WalkedWindow& w) {
        if (visiting || w.entry != QLatin1String("modal")) return;  // visiting: refused there
        if (QWidget* scope = enterAsTabScope(w.window))
            visit(w.name, w.window, scope);
        else if (!qobject_cast<list::ListWindow*>(w.window) &&
                 !w.window->findChild<QObject*>(QStringLiteral("enterAsTabInSome")) && typesALine(w.window))
            withoutRule << w.window->objectName();
    });
    // The dialogs that other windows open: from their list, by the action that opens them.
    struct Opened {
        const char* list;
        const char* action;
        const char* window;
        bool devices;
    };
    const Opened nested[] = {
        {"TFormListaTowarow", "AcImport", "TFormImportTowarow", false},  // its defaults page
        {"TFormRodzUrzadzen", "AcNowyRodzaj", "TFormNowyRodzajUrzadzenia", true},
        {"TFormRodzUrzadzen", "AcNowyModel", "TFormNowyModelUrzadzenia", true},
        {"TFormRodzUrzadzen", "AcCechy", "TFormCechyUrzadzen", true},  // the inspection checklist
    };
    for (const Opened& n : nested) {
        if (n.devices && !GetParam()) continue;
        SCOPED_TRACE(std::string(n.list) + " " + n.action);
        przezAkcje(n.list, {n.action}, [&](QWidget* w) {
            if (QWidget* scope = enterAsTabScope(w))
                visit(QString::fromLatin1(n.window), w, scope);
            else
                ADD_FAILURE() << nameOf(w).toStdString() << " takes no Enter as Tab";
        });
    }
    EXPECT_EQ(withoutRule, QStringList()) << "dialogs a clerk types into that take no Enter as Tab";
    // Among them the record windows of a clerk's day and every dialog whose inputs take Enter
    // as Tab.
    QStringList expected = {
        QStringLiteral("TFormFirma"),          QStringLiteral("TFormTowar"),
        QStringLiteral("TFormZlecenie"),       QStringLiteral("TfrmNowaKasa"),
        QStringLiteral("TFormKasy"),           QStringLiteral("TFormMInstalacji"),
        QStringLiteral("TFormWykPrzegladu"),   QStringLiteral("TfrmPoprDanePrzeglKasy"),
        QStringLiteral("TfrmInicjKasy"),       QStringLiteral("TFormProtOdczytu"),
        QStringLiteral("TFormZlikwiduj"),      QStringLiteral("TfrmZamianySeryjne"),
        QStringLiteral("TFormZakZlecKas"),     QStringLiteral("TFormPreferencje"),
        QStringLiteral("TfrmKSInterwSerwisu"), QStringLiteral("TFormImportTowarow"),
        QStringLiteral("TFormWymianaModulu"),  QStringLiteral("TFormFiskalizacja"),
        QStringLiteral("TFormTransferDProd")};
    if (GetParam())
        expected << QStringLiteral("TFormZlecenieUrzadzen") << QStringLiteral("TFormUrzadzenie")
                 << QStringLiteral("TFormWykPrzegladUrzadzenia")
                 << QStringLiteral("TFormLikwidacjaUrzadzenia")
                 << QStringLiteral("TFormNowyRodzajUrzadzenia")
                 << QStringLiteral("TFormNowyModelUrzadzenia")
                 << QStringLiteral("TFormCechyUrzadzen");
    for (const QString& n : expected) EXPECT_TRUE(walked.contains(n)) << n.toStdString();
    delete glowne;
}

namespace {

// The focusable buttons of `scope` (a window, or a list the main window holds) that Enter on
// them does not press: a focused enabled button holding no state or standing for an action (a
// toggle one too), shown on any page. The button (and a tool button's action) stays mute meanwhile, so that
// its work (a window, a save, the window's close) is not done: a group of its own, whose signal a
// mute button still sends, tells the press.
QStringList buttonsEnterMisses(QWidget* scope) {
    QWidget* window = scope->window();
    QStringList missed;
    QList<QPair<QTabWidget*, int>> pages{{nullptr, -1}};
    for (QTabWidget* t : scope->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            if (i != t->currentIndex() && t->isTabEnabled(i)) pages.append({t, i});
    QSet<QAbstractButton*> tried;
    for (const auto& [tabs, page] : pages) {
        const int before = tabs ? tabs->currentIndex() : -1;
        if (tabs) tabs->setCurrentIndex(page);
        for (QAbstractButton* b : scope->findChildren<QAbstractButton*>()) {
            auto* t = qobject_cast<QToolButton*>(b);
            const bool dropsDown = t && (t->menu() || (t->defaultAction() && t->defaultAction()->menu()));
            if (tried.contains(b) || !isPressedButton(b) || dropsDown || b->group() || !b->isEnabled() ||
                !b->isVisibleTo(window) || !(b->focusPolicy() & Qt::TabFocus) || b->window() != window)
                continue;
            tried << b;
            QButtonGroup group;
            group.setExclusive(false);
            group.addButton(b);
            int pressed = 0;
            QObject::connect(&group, &QButtonGroup::buttonClicked, [&] { ++pressed; });
            {
                QAction* action = t ? t->defaultAction() : nullptr;
                const QSignalBlocker mute(b), muteAction(action);
                const bool checked = b->isChecked(), actionChecked = action && action->isChecked();
                QApplication::setActiveWindow(window);
                b->setFocus(Qt::TabFocusReason);
                QTest::keyClick(b, Qt::Key_Return);
                b->setChecked(checked);  // a toggle button as it was
                if (action) action->setChecked(actionChecked);
            }
            group.removeButton(b);
            if (pressed != 1) missed << QStringLiteral("%1 \"%2\"").arg(nameOf(b), b->text().simplified());
        }
        if (tabs) tabs->setCurrentIndex(before);
    }
    return missed;
}

}  // namespace

TEST_P(EnterWalk, EnterOnEveryFocusedButtonPressesIt) {
    auto* glowne = pokazGlowneOkno();
    int windows = 0;
    const auto check = [&](const QString& name, QWidget* scope) {
        ++windows;
        EXPECT_EQ(buttonsEnterMisses(scope), QStringList()) << name.toStdString();
    };
    check(QStringLiteral("the main window"), glowne);
    test::walkRegisteredWindows(glowne, [&](const test::WalkedWindow& w) { check(w.name, w.window); });
    EXPECT_GT(windows, 40);
    delete glowne;
}

INSTANTIATE_TEST_SUITE_P(Edycje, EnterWalk, ::testing::Values(true, false), [](const auto& p) {
    return p.param ? std::string("ReparantRira") : std::string("Reparant");
});
