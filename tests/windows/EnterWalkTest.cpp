// Enter as Tab through every record window of both programs, on a generated company: from the
// window's first control (and from the first control of each page of its pages), Enter moves
// through the input controls, reaches every one that Tab reaches, stops on no button and no page
// tab, opens no window and changes no value. A memo and a grid are left with Tab, as a user leaves
// them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "OknaNaFirmie.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/GlowneForm.h"
#include "shell/WindowRegistry.h"
#include "shell/db/Kontrolki.h"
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
    Walked walk(QWidget* window, QWidget* scope);
};

QString nameOf(const QWidget* w) {
    if (!w) return QStringLiteral("(none)");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// Enter makes a new line in a memo, and edits or posts in a grid whose rows are edited.
bool leftWithTab(const QWidget* w) {
    if (auto* g = qobject_cast<const db::DBGrid*>(w)) return !g->readOnly();
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

// A button that is pressed, or a page tab: no input of the record.
bool noInput(const QWidget* w) {
    auto* b = qobject_cast<const QAbstractButton*>(w);
    return (b && !b->isCheckable()) || qobject_cast<const QTabBar*>(w);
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
void enterThrough(QWidget* window, QWidget* scope, QWidget* first, Walked& out,
                  QStringList& opened) {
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
        byEnter = !leftWithTab(stop) && (byEnter || !noInput(stop));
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

// Where the window takes Enter as Tab: the widget the rule was installed on.
QWidget* enterAsTabScope(QWidget* window) {
    QObject* rule = window->findChild<QObject*>(QStringLiteral("enterAsTab"));
    return rule ? qobject_cast<QWidget*>(rule->parent()) : nullptr;
}

}  // namespace

// Presses Tab, then Enter, through `window` from its first control (and the first control of each
// of its other pages) and says what Enter did wrong, with the trail it went.
Walked EnterWalk::walk(QWidget* window, QWidget* scope) {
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
        enterThrough(window, scope, first, out, opened);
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
        const Walked out = walk(window, scope);
        visiting = false;
        EXPECT_EQ(out.problems, QStringList())
            << name.toStdString() << ": Enter went "
            << out.trail.join(QStringLiteral(" > ")).toStdString();
    };
    test::walkRegisteredWindows(glowne, [&](const test::WalkedWindow& w) {
        if (visiting) return;  // a window the walk opened meanwhile: refused there
        QWidget* scope = w.entry == QLatin1String("modal") ? enterAsTabScope(w.window) : nullptr;
        if (scope) visit(w.name, w.window, scope);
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
        QStringLiteral("TfrmKSInterwSerwisu"), QStringLiteral("TFormImportTowarow")};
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

INSTANTIATE_TEST_SUITE_P(Edycje, EnterWalk, ::testing::Values(true, false), [](const auto& p) {
    return p.param ? std::string("ReparantRira") : std::string("Reparant");
});
