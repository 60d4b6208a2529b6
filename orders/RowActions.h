#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QToolBar;
class QWidget;

namespace rpr::db {
class DataSet;
}

namespace rpr {

// What a row action of a detail grid does to its dataset.
enum class RowOp { Append, Edit, Post, Cancel, Delete, Refresh };

struct RowAction {
    QString name;  // objectName
    QString caption;
    QKeySequence shortcut;
    RowOp op;
};

// The editing actions of a detail grid, added to `bar` and to `owner`; each runs its operation
// on `data()` under the application's error handler. Delete runs only when `confirmDelete`
// (if given) says yes; Refresh requeries. A closed or missing dataset makes an action do nothing.
// Post and Cancel are enabled only while the dataset edits a row.
QList<QAction*> addRowActions(QWidget* owner, QToolBar* bar,
                              std::function<db::DataSet*()> data,
                              const QList<RowAction>& actions,
                              std::function<bool()> confirmDelete = {});

// Runs one operation on a dataset (the actions above call it).
void runRowOp(db::DataSet& ds, RowOp op, const std::function<bool()>& confirmDelete = {});

}  // namespace rpr
