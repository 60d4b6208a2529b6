#pragma once

class QAction;

namespace rpr::db {
class DataSet;
class DataSource;
}  // namespace rpr::db

namespace rpr::list {

// Saving or dropping the row being edited: `action` is enabled only while the dataset (of the
// source) edits a row, whatever else enables it meanwhile (the rights granting theirs as the window
// is built); the rights may still deny it then.
void enableWhileEditing(QAction* action, db::DataSource* source);
void enableWhileEditing(QAction* action, db::DataSet* data);

}  // namespace rpr::list
