/*
 * Turns a list of row-action descriptions into QActions, each running one dataset operation.
 * runRowOp is the only place an operation meets the dataset. addRowActions wires the shortcut, the
 * right, the toolbar placement and the editing-only enablement around it. The dataset is fetched
 * through `data()` on every trigger, so the action always works on whatever the getter returns at
 * that moment.
 */
#include "orders/RowActions.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

#include "core/Wyjatki.h"
#include "core/db/DataSet.h"
#include "shell/Uprawnienia.h"
#include "shell/db/Kontrolki.h"
#include "shell/db/Typing.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/WhileEditing.h"

namespace rpr {

// Each case checks the dataset state first, so a repeated click does nothing instead of failing.
// Edit skips an empty or already-editing dataset, Post and Cancel skip a dataset that is not
// editing, and Delete skips an empty one. Append and Refresh have no guard beyond the dataset
// being open.
void runRowOp(db::DataSet& ds, RowOp op, const std::function<bool()>& confirmDelete) {
    if (!ds.active()) return;
    switch (op) {
        case RowOp::Append:
            ds.append();
            break;
        case RowOp::Edit:
            if (!ds.isEmpty() && !ds.editing()) ds.edit();
            break;
        case RowOp::Post:
            if (ds.editing()) ds.post();
            break;
        case RowOp::Cancel:
            if (ds.editing()) ds.cancel();
            break;
        case RowOp::Delete:
            if (ds.isEmpty()) return;
            // Without a confirmDelete callback the row is deleted without asking; a "no" leaves
            // the row in place.
            if (confirmDelete && !confirmDelete()) return;
            ds.deleteRecord();
            break;
        case RowOp::Refresh:
            ds.requery();
            break;
    }
}

QList<QAction*> addRowActions(QWidget* owner, QToolBar* bar, std::function<db::DataSet*()> data,
                              const QList<RowAction>& actions,
                              std::function<bool()> confirmDelete) {
    QList<QAction*> made;
    for (const RowAction& a : actions) {
        auto* action = new QAction(a.caption, owner);
        action->setObjectName(a.name);
        // The key fires only while focus is inside `owner` or its children, so windows that use
        // the same key do not clash.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        list::bindKey(action, a.shortcut);
        QObject::connect(action, &QAction::triggered, owner, [owner, data, op = a.op, confirmDelete] {
            db::DataSet* ds = data();
            // Nothing more happens when the getter gives null or the error handler reports
            // failure, so a failed append does not move focus.
            if (!ds || !Bezpiecznie([&] { runRowOp(*ds, op, confirmDelete); })) return;
            // The row added is typed in its grid.
            if (op == RowOp::Append && ds->state() == db::DataSetState::Insert) db::focusNewRow(owner->window(), ds);
        });
        // Each action that writes needs its right; the cancel throws the typing away. Saving and
        // dropping act on the row being edited, so they are on only while one is.
        switch (a.op) {
            case RowOp::Append: requireRight(action, Right::Insert); break;
            case RowOp::Edit:
            case RowOp::Post: requireRight(action, Right::Edit); break;
            case RowOp::Delete: requireRight(action, Right::Delete); break;
            case RowOp::Cancel: db::setDiscardsTyping(action); break;
            case RowOp::Refresh: break;
        }
        // The enablement is bound to the dataset the getter returns now; when it returns null at
        // creation, these two actions get no binding.
        if (a.op == RowOp::Post || a.op == RowOp::Cancel)
            if (db::DataSet* ds = data()) list::enableWhileEditing(action, ds);
        owner->addAction(action);
        if (bar) bar->addAction(action);
        made << action;
    }
    return made;
}

}  // namespace rpr
