#include "core/db/TqvADODataSet.h"

namespace rpr::db {

TqvADODataSet::TqvADODataSet(QObject* parent) : DataSet(parent) {
    // A fresh cursor knows no unique table and finds rows by the key and the changed columns.
    setUniqueTable(QString());
    setUpdateCriteria(UpdateCriteria::UpdCols);
}

void TqvADODataSet::setUnique_Table(const QString& t) {
    if (t == uniqueTableProp_) return;
    uniqueTableProp_ = t;
    if (active() && cursorLocation == CursorLocation::Client) setUniqueTable(t);
}

void TqvADODataSet::setUpdate_Criteria(UpdateCriteria c) {
    if (c == criteriaProp_) return;
    criteriaProp_ = c;
    if (active() && cursorLocation == CursorLocation::Client) setUpdateCriteria(c);
}

void TqvADODataSet::ApplyRecordsetProperties() {
    if (!active() || cursorLocation != CursorLocation::Client) return;
    setUpdateCriteria(criteriaProp_);
    if (!uniqueTableProp_.isEmpty()) setUniqueTable(uniqueTableProp_);
}

void TqvADODataSet::requery() {
    if (!active()) {
        open();
        return;
    }
    DataSet::requery();
    ApplyRecordsetProperties();
}

QString TqvADODataSet::intendedUniqueTable() const {
    // The cursor receives the setting only before a post; the fields follow it from the start.
    if (cursorLocation == CursorLocation::Client && !uniqueTableProp_.isEmpty()) return uniqueTableProp_;
    return uniqueTable();
}

void TqvADODataSet::doBeforeOpen() {
    // A newly opened cursor starts without the settings; the next requery, post or delete gives them.
    setUniqueTable(QString());
    setUpdateCriteria(UpdateCriteria::UpdCols);
    ApplyRecordsetProperties();
    DataSet::doBeforeOpen();
}

void TqvADODataSet::doBeforePost() {
    DataSet::doBeforePost();
    ApplyRecordsetProperties();
}

void TqvADODataSet::doBeforeDelete() {
    DataSet::doBeforeDelete();
    ApplyRecordsetProperties();
}

}  // namespace rpr::db
