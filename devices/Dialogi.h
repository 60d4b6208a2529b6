#pragma once

#include <QPointer>
#include <QWidget>

#include "core/db/DataSet.h"

namespace rpr {

// Appends a row to `ds` (or puts its current row into edit) and runs the dialog of that row
// into its global instance, owned by `owner`. The saved row's ID, else 0 (also for no row to
// edit).
template <class Dialog>
int EdytujWDialogu(QPointer<Dialog>& global, db::DataSet& ds, bool nowy, QWidget* owner) {
    if (nowy) {
        ds.append();
    } else {
        if (!ds.active() || ds.isEmpty()) return 0;
        ds.edit();
    }
    global = new Dialog(owner);
    return global->Execute();
}

}  // namespace rpr
