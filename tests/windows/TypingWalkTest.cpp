// Every action of every window of both programs meets what is being typed committed, however a
// clerk starts it. In each window the walk types in turn into each grid edited in place (one of
// its text cells, the editor left open), into the first date editor and into the first data-aware
// editor, and with the typing still there starts each action the window offers: a click on each
// shown button (for a list, the main window's ribbon and quick-access buttons too), each key of
// the window's actions, the pop-up menu of each grid. Where the action would start the walk stops
// it and looks: the typing must be in its cell, date or field by then, except for Esc and the
// actions that throw the typing away ("Porzuć", "Anuluj"), which must find it still uncommitted.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>
#include <QShortcutEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <set>

#include "OknaNaFirmie.h"
#include "shell/GlowneForm.h"
#include "shell/db/DateEdit.h"
#include "shell/db/Kontrolki.h"
#include "shell/db/Typing.h"
#include "shell/list/ListGrid.h"
#include "support/Klawisze.h"
#include "support/WindowWalk.h"

using namespace rpr;

namespace {

const QString kTyped = QStringLiteral("Qz");

bool isNumber(const db::Field& f) {
    return f.dataType() == db::FieldType::Integer || f.dataType() == db::FieldType::Float ||
           f.dataType() == db::FieldType::Currency;
}

// Something typed in a window: typed anew before each start, looked at when the start is stopped,
// taken back after it.
struct Typing {
    QString where;
    std::function<bool()> type;  // false: nothing could be typed
    std::function<bool()> committed;
    std::function<void()> takeBack;
};

// A field's value and its dataset's state before the typing, given back after it; what is typed
// into it: a text, or a number other than the field's.
struct FieldBefore {
    QPointer<db::DataSet> ds;
    QString field;
    bool editing = false;
    QVariant value;
    QString typed;

    FieldBefore() = default;
    FieldBefore(db::DataSet* d, const QString& f) : ds(d), field(f) {
        if (!ds || !ds->active()) return;
        editing = ds->editing();
        const db::Field& p = ds->fieldByName(field);
        value = ds->isEmpty() ? QVariant() : p.value();
        typed = !isNumber(p)       ? kTyped
                : p.asFloat() == 7 ? QStringLiteral("8")
                                   : QStringLiteral("7");
    }
    bool typedIn() const {
        if (!ds || !ds->active() || ds->isEmpty()) return false;
        const db::Field& p = ds->fieldByName(field);
        return isNumber(p) ? !p.isNull() && p.asFloat() == typed.toDouble()
                           : p.text().compare(typed, Qt::CaseInsensitive) == 0;
    }
    void giveBack() const {
        if (!ds || !ds->active()) return;
        Bezpiecznie([this] {
            if (!editing)
                ds->cancel();
            else if (ds->fieldByName(field).value() != value)
                ds->fieldByName(field).setValue(value);
        });
    }
};

bool shown(const QWidget* w) {
    return w->isVisible() && w->isEnabled();
}

// A column of `g` whose cells its own editor types in: shown, a text with room for the typed
// text or a number.
int typedColumn(db::DBGrid* g) {
    auto* list = qobject_cast<list::ListGrid*>(g);
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        const db::Field* f = g->dataSetModel()->fieldAt(c);
        if (!f || g->isColumnHidden(c) || g->itemDelegateForColumn(c)) continue;
        const bool text =
            f->dataType() == db::FieldType::String || f->dataType() == db::FieldType::Memo;
        if (!(text || isNumber(*f)) || (text && f->size() > 0 && f->size() < kTyped.size()))
            continue;
        if (!f->canModify() || (list && list->hasCellEditor(f->fieldName()))) continue;
        // With a row there, the cell must open its editor (a column the window shows only does
        // not).
        const QModelIndex cell = g->model()->index(std::max(0, g->currentIndex().row()), c);
        if (cell.isValid()) {
            static_cast<QAbstractItemView*>(g)->edit(cell);
            QWidget* editor = g->indexWidget(cell);
            if (!editor) continue;
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        return c;
    }
    return -1;
}

void gridTypings(const QString& name, QWidget* window, std::vector<Typing>& typings) {
    for (db::DBGrid* g : window->findChildren<db::DBGrid*>()) {
        if (!shown(g) || g->readOnly() || !g->dataSource()) continue;
        const int c = typedColumn(g);
        db::DataSet* ds = g->dataSource()->dataSet();
        if (c < 0 || !ds || !ds->active() || !ds->canModify()) continue;
        const QString field = g->dataSetModel()->fieldAt(c)->fieldName();
        auto before = std::make_shared<FieldBefore>();
        const QPointer<db::DBGrid> grid = g;
        typings.push_back({name + QLatin1Char('.') + g->objectName(),
                           [=] {
                               *before = FieldBefore(ds, field);
                               if (ds->isEmpty() && !Bezpiecznie([ds] { ds->append(); }))
                                   return false;
                               // The cell's editor opened as the window lets it open (a letter
                               // typed on a list's grid may go to its search box instead), then
                               // typed in.
                               grid->setFocus();
                               const QModelIndex cell = grid->model()->index(ds->currentRow(), c);
                               grid->setCurrentIndex(cell);
                               static_cast<QAbstractItemView*>(grid)->edit(cell);
                               if (!grid->indexWidget(cell)) return false;
                               test::napisz(before->typed);
                               return grid->indexWidget(cell) != nullptr;
                           },
                           [=] { return before->typedIn(); },
                           [=] {
                               if (grid)
                                   if (QWidget* e = grid->indexWidget(grid->currentIndex()))
                                       QTest::keyClick(e, Qt::Key_Escape);
                               before->giveBack();
                           }});
    }
}

void dateTyping(const QString& name, QWidget* window, std::vector<Typing>& typings) {
    for (db::DateEdit* d : window->findChildren<db::DateEdit*>()) {
        if (!shown(d) || d->isReadOnly()) continue;
        const QPointer<db::DateEdit> edit = d;
        auto was = std::make_shared<QDate>();
        auto typed = std::make_shared<QDate>();
        auto before = std::make_shared<FieldBefore>();
        db::FieldLink* link = d->findChild<db::FieldLink*>(QString(), Qt::FindDirectChildrenOnly);
        typings.push_back({name + QLatin1Char('.') + d->objectName(),
                           [=] {
                               *was = edit->date();
                               *typed = was->isValid() ? was->addDays(1) : QDate(2021, 4, 3);
                               if (link && link->dataSource())
                                   *before = FieldBefore(link->dataSource()->dataSet(),
                                                         link->fieldName());
                               edit->setFocus();
                               edit->selectAll();
                               test::napisz(typed->toString(QStringLiteral("dd.MM.yyyy")));
                               return edit->hasFocus() &&
                                      edit->text() == typed->toString(QStringLiteral("dd.MM.yyyy"));
                           },
                           [=] { return edit && edit->date() == *typed; },
                           [=] {
                               if (!edit) return;
                               if (link) {
                                   before->giveBack();
                                   Q_EMIT link->load();
                               } else {
                                   edit->setDate(*was);
                               }
                           }});
        return;
    }
}

void editTyping(const QString& name, QWidget* window, std::vector<Typing>& typings) {
    for (db::DBEdit* e : window->findChildren<db::DBEdit*>()) {
        const db::Field* f = e->link().field();
        if (!shown(e) || e->isReadOnly() || !e->inputMask().isEmpty() || e->validator() || !f ||
            f->dataType() != db::FieldType::String ||
            (f->size() > 0 && f->size() < kTyped.size()) || !e->link().canEdit())
            continue;
        const QPointer<db::DBEdit> edit = e;
        auto before = std::make_shared<FieldBefore>();
        db::DataSet* ds = e->link().dataSource()->dataSet();
        const QString field = f->fieldName();
        typings.push_back({name + QLatin1Char('.') + e->objectName(),
                           [=] {
                               *before = FieldBefore(ds, field);
                               edit->setFocus();
                               edit->selectAll();
                               test::napisz(before->typed);
                               return edit->hasFocus() &&
                                      edit->text().compare(before->typed, Qt::CaseInsensitive) == 0;
                           },
                           [=] { return before->typedIn(); },
                           [=] {
                               before->giveBack();
                               if (edit) Q_EMIT edit->link().load();
                           }});
        return;
    }
}

// Stops every action where it would start and looks at the typing then.
class Stopper : public QObject {
public:
    std::function<bool()> committed;
    bool armed = false;
    std::optional<bool> seen;  // whether the typing was committed when the action was stopped
    QPointer<QObject> target;
    bool escape = false;

    void watch(QObject* o) {
        if (watched_.insert(o).second) o->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!armed) return false;
        const bool start =
            e->type() == QEvent::Shortcut || e->type() == QEvent::ContextMenu ||
            ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) &&
             qobject_cast<QAbstractButton*>(o));
        if (!start) return false;
        if (!seen) {
            seen = committed();
            target = o;
            escape = e->type() == QEvent::Shortcut &&
                     static_cast<QShortcutEvent*>(e)->key() == QKeySequence(Qt::Key_Escape);
        }
        return true;
    }

private:
    std::set<QObject*> watched_;
};

// Runs a start; a pop-up or a window it opened all the same (the control's own calendar, say) is
// closed, also while it runs a loop of its own.
void runClosingWhatOpens(QWidget* window, const std::function<void()>& run) {
    const auto close = [window] {
        while (QWidget* p = QApplication::activePopupWidget()) p->close();
        QWidget* m = QApplication::activeModalWidget();
        if (m && m != window) {
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
            else
                m->close();
        }
    };
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, close);
    closer.start();
    run();
    closer.stop();
    close();
    QCoreApplication::processEvents();
}

class TypingWalk : public test::OknaNaFirmie {
protected:
    QStringList failures;
    std::set<QString> walked;  // the typings walked, each with a start stopped
    int stopped = 0;

    // Walks the window as it shows, then each other page of its tab widgets.
    void visit(const QString& name, QWidget* window, QWidget* mainWindow) {
        if (!window || !window->isVisible()) return;
        const QPointer<QWidget> alive = window;
        std::set<QString> done;
        walkShown(name, window, mainWindow, done);
        for (const QPointer<QTabWidget> tabs : window->findChildren<QTabWidget*>()) {
            if (!alive || !tabs || !tabs->isVisible()) continue;
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count() && alive && tabs; ++i) {
                if (i == was || !tabs->isTabEnabled(i)) continue;
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                walkShown(name, window, mainWindow, done);
            }
            if (alive && tabs) tabs->setCurrentIndex(was);
        }
    }

    // Walks what the window shows now, but the typings `done` already.
    void walkShown(const QString& name, QWidget* window, QWidget* mainWindow,
                   std::set<QString>& done) {
        if (!window || !window->isVisible()) return;
        QApplication::setActiveWindow(window->window());
        std::vector<Typing> found, typings;
        gridTypings(name, window, found);
        dateTyping(name, window, found);
        editTyping(name, window, found);
        for (Typing& t : found)
            if (done.insert(t.where).second) typings.push_back(std::move(t));
        if (typings.empty()) return;
        // Where the clerk starts actions: the window, and for a list the main window around it.
        QList<QWidget*> scopes{window};
        if (mainWindow && mainWindow != window && mainWindow->isAncestorOf(window))
            scopes << mainWindow;
        Stopper stop;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            stop.watch(top);
            for (QObject* o : top->findChildren<QObject*>()) {
                if (o->isWidgetType() || qobject_cast<QAction*>(o) || qobject_cast<QShortcut*>(o))
                    stop.watch(o);
                if (auto* w = qobject_cast<QWidget*>(o))
                    for (QAction* a : w->actions()) stop.watch(a);
            }
        }
        for (const Typing& t : typings) {
            // The actions offered while the typing is there (a row's save is, once it is typed).
            if (!t.type()) {
                failures << name + QStringLiteral(": could not type in ") + t.where;
                t.takeBack();
                continue;
            }
            const auto starts = startsIn(scopes);
            t.takeBack();
            stop.committed = t.committed;
            for (const auto& [what, run] : starts) {
                const QPointer<QWidget> alive = window;
                if (!alive || !alive->isVisible()) return;  // a start closed it
                if (!t.type()) continue;
                stop.seen.reset();
                stop.armed = true;
                runClosingWhatOpens(window->window(),
                                    [&] { run(db::typingControl(QApplication::focusWidget())); });
                stop.armed = false;
                if (stop.seen) {
                    ++stopped;
                    walked.insert(t.where);
                    const bool commits = !stop.escape && !db::discardsTyping(stop.target);
                    if (*stop.seen != commits)
                        failures << QStringLiteral("%1: %2 with %3 typed: the typing %4")
                                        .arg(name, what, t.where,
                                             commits ? QStringLiteral("was not committed first")
                                                     : QStringLiteral("was committed, though the "
                                                                      "action throws it away"));
                }
                if (alive) t.takeBack();
                QCoreApplication::processEvents();
            }
        }
    }

    // Each shown button (not one of the typed control's own), each key of the shown actions, the
    // pop-up menu of each shown grid. Each start is given the control being typed in.
    static std::vector<std::pair<QString, std::function<void(QWidget*)>>> startsIn(
        const QList<QWidget*>& scopes) {
        std::vector<std::pair<QString, std::function<void(QWidget*)>>> starts;
        std::set<int> keys;  // key and modifiers as one number
        for (QWidget* scope : scopes) {
            for (QAbstractButton* b : scope->findChildren<QAbstractButton*>()) {
                if (!shown(b)) continue;
                const QPointer<QAbstractButton> button = b;
                starts.emplace_back(QStringLiteral("a click on ") + b->metaObject()->className() +
                                        QLatin1Char(' ') + b->objectName() + QLatin1String(" \"") +
                                        b->text() + QLatin1Char('"'),
                                    [button](QWidget* typing) {
                                        if (button && shown(button) && typing != button &&
                                            !typing->isAncestorOf(button))
                                            QTest::mouseClick(button, Qt::LeftButton, {},
                                                              button->rect().center());
                                    });
            }
            for (QAction* a : scope->findChildren<QAction*>())
                if (a->isEnabled() && a->isVisible())
                    for (const QKeySequence& k : a->shortcuts())
                        if (k.count() == 1) keys.insert(k[0].toCombined());
            for (QShortcut* s : scope->findChildren<QShortcut*>())
                if (s->isEnabled())
                    for (const QKeySequence& k : s->keys())
                        if (k.count() == 1) keys.insert(k[0].toCombined());
            for (QAbstractItemView* v : scope->findChildren<QAbstractItemView*>()) {
                if (!shown(v)) continue;
                const QPointer<QWidget> viewport = v->viewport();
                starts.emplace_back(QStringLiteral("the pop-up menu of ") + v->objectName(),
                                    [viewport](QWidget*) {
                                        if (!viewport) return;
                                        const QPoint at = viewport->rect().center();
                                        QContextMenuEvent e(QContextMenuEvent::Mouse, at,
                                                            viewport->mapToGlobal(at));
                                        QApplication::sendEvent(viewport, &e);
                                    });
            }
        }
        for (const int combined : keys) {
            const QKeyCombination k = QKeyCombination::fromCombined(combined);
            starts.emplace_back(QStringLiteral("the key ") + QKeySequence(k).toString(),
                                [k](QWidget*) {
                                    if (QWidget* f = QApplication::focusWidget())
                                        QTest::keyClick(f, k.key(), k.keyboardModifiers());
                                });
        }
        return starts;
    }
};

}  // namespace

TEST_P(TypingWalk, EveryActionMeetsTheTypingCommitted) {
    auto* glowne = pokazGlowneOkno();
    test::walkRegisteredWindows(
        glowne, [&](const test::WalkedWindow& w) { visit(w.name, w.window, w.mainWindow); });
    // Dialogs the lists open: the device kinds' checklist and the kind and model dialogs.
    const std::pair<const char*, const char*> nested[] = {
        {"AcCechy", "TFormCechyUrzadzen"},
        {"AcNowyRodzaj", "TFormNowyRodzajUrzadzenia"},
        {"AcNowyModel", "TFormNowyModelUrzadzenia"}};
    if (GetParam())
        for (const auto& [action, window] : nested)
            przezAkcje("TFormRodzUrzadzen", {action}, [&, window = window](QWidget* w) {
                visit(QString::fromLatin1(window), w, glowne);
            });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // Among them every grid edited in place, the dates of the events and the records' editors.
    std::vector<const char*> expected = {"TFormPozycjeDZlecen.JvDBGridPozDZlecen",
                                         "TFormProtOdczytu.DBGridLinie",
                                         "TFormZlecKas.DBGridLog",
                                         "TFormZlecenie.DBGridCoDostarczono",
                                         "TFormHistoria.DateEditDataWpisuEdit",
                                         "TFormZlikwiduj.DateEditDataLikwidacji",
                                         "TFormFirma.DBEditNip"};
    if (GetParam())
        expected.insert(
            expected.end(),
            {"TFormRodzUrzadzen.JvDBUGridRodzUrzadzen", "TFormRodzUrzadzen.JvDBUGridModeleUrzadzen",
             "TFormZlecenieUrzadzen.JvDBGridDostarczone", "TFormCechyUrzadzen.JvDBGridCechy"});
    for (const char* e : expected)
        EXPECT_TRUE(walked.count(QString::fromLatin1(e))) << e << " not walked";
    EXPECT_GT(stopped, 500);
    delete glowne;
}

INSTANTIATE_TEST_SUITE_P(Edycje, TypingWalk, ::testing::Values(true, false), [](const auto& p) {
    return p.param ? std::string("ReparantRira") : std::string("Reparant");
});
