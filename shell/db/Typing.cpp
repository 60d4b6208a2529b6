#include "shell/db/Typing.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QToolButton>
#include <QVariant>

#include "core/Wyjatki.h"
#include "shell/db/DateEdit.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/FocusShortcuts.h"

namespace rpr::db {

namespace {

constexpr char kDiscards[] = "rpr_discardsTyping";

// The link of a data-aware control bound to a field; a control bound to nothing is a plain one.
FieldLink* linkOf(const QWidget* control) {
    auto* link = control->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly);
    return link && link->field() ? link : nullptr;
}

// The grid whose cell editor holds `focus`, or that has the focus itself.
DBGrid* gridOf(QWidget* focus) {
    for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget())
        if (auto* g = qobject_cast<DBGrid*>(w)) return g;
    return nullptr;
}

void commitIn(QWidget* focus) {
    if (DBGrid* g = gridOf(focus)) {
        if (!g->commitEditor()) Przerwij();
        return;
    }
    QWidget* control = typingControl(focus);
    if (FieldLink* link = linkOf(control)) {
        try {
            Q_EMIT link->commit();
        } catch (const Przerwanie&) {
            throw;
        } catch (...) {
            Q_EMIT link->load();  // the control shows its field again, as when it is left
            throw;
        }
    } else if (auto* typed = qobject_cast<TypedEdit*>(control)) {
        if (!typed->acceptText()) Przerwij();
    }
}

class CommitBeforeActions : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* target, QEvent* e) override {
        switch (e->type()) {
            case QEvent::Shortcut:
                // Esc takes back what was typed, never commits it.
                if (static_cast<QShortcutEvent*>(e)->key() == QKeySequence(Qt::Key_Escape))
                    return false;
                return !commitBefore(target);
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                auto* button = qobject_cast<QAbstractButton*>(target);
                if (!button || !button->isEnabled() ||
                    static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
                    return false;
                return !commitBefore(button);
            }
            case QEvent::ContextMenu:
                return target->isWidgetType() && !commitBefore(target);
            default:
                return false;
        }
    }

private:
    static bool commitBefore(QObject* target) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || discardsTyping(target)) return true;
        // The control's own buttons and pop-up menu work on the typing itself.
        if (auto* w = qobject_cast<QWidget*>(target)) {
            const QWidget* control = typingControl(focus);
            if (control == w || control->isAncestorOf(w)) return true;
        }
        return commitTyping();
    }
};

}  // namespace

QWidget* typingControl(QWidget* focus) {
    if (DBGrid* g = gridOf(focus)) {
        for (QWidget* c = focus; c && c != g; c = c->parentWidget())
            if (c->parentWidget() == g->viewport()) return c;
        return focus;
    }
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<TypedEdit*>(w) || linkOf(w)) return w;
        if (w->isWindow()) break;
    }
    return focus;
}

bool commitTyping() {
    QWidget* focus = QApplication::focusWidget();
    return !focus || Bezpiecznie([focus] { commitIn(focus); });
}

void setDiscardsTyping(QObject* buttonOrAction) {
    buttonOrAction->setProperty(kDiscards, true);
}

bool discardsTyping(const QObject* target) {
    // A tool button stands for its action, a bound key for its button or action.
    for (int step = 0; target && step < 3; ++step) {
        if (target->property(kDiscards).toBool()) return true;
        if (auto* b = qobject_cast<const QToolButton*>(target); b && b->defaultAction())
            target = b->defaultAction();
        else if (auto* a = qobject_cast<const QAction*>(target))
            target = list::keyTarget(a);
        else
            return false;
    }
    return false;
}

void commitTypingBeforeActions() {
    static QPointer<QObject> installed;
    if (installed || !qApp) return;
    installed = new CommitBeforeActions(qApp);
    qApp->installEventFilter(installed);
}

}  // namespace rpr::db
