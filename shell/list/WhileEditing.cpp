/*
 * Ties an action's enabled state to whether a dataset is editing a row. follow recomputes the
 * state on every stateChanged of the sender and once at setup, and turns back any enabling made
 * while no row is being edited.
 */
#include "shell/list/WhileEditing.h"

#include <QAction>
#include <QPointer>
#include <functional>

#include "core/db/DataSet.h"
#include "core/db/DataSource.h"

namespace rpr::list {

namespace {
template <typename Sender>
void follow(QAction* action, Sender* sender, std::function<bool()> editing) {
    QObject::connect(sender, &Sender::stateChanged, action, [action, editing] { action->setEnabled(editing()); });
    QObject::connect(action, &QAction::enabledChanged, action, [action, editing](bool on) {
        // Setting false here emits enabledChanged(false), which this check passes over, so it does
        // not recurse.
        if (on && !editing()) action->setEnabled(false);
    });
    action->setEnabled(editing());
}
}  // namespace

void enableWhileEditing(QAction* action, db::DataSource* source) {
    const QPointer<db::DataSource> s = source;
    follow(action, source, [s] { return s && s->dataSet() && s->dataSet()->editing(); });
}

void enableWhileEditing(QAction* action, db::DataSet* data) {
    const QPointer<db::DataSet> d = data;
    follow(action, data, [d] { return d && d->editing(); });
}

}  // namespace rpr::list
