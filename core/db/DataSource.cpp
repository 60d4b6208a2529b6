/*
 * Passes a dataset's notifications on to linked controls only while the source is enabled, and
 * puts the dataset into edit mode on request. setDataSet rewires the forwarding connections.
 * Listeners are told to re-read everything through dataSetReplaced, which is emitted on a switch
 * of dataset, on enabling or disabling, and when the dataset is destroyed.
 */
#include "core/db/DataSource.h"

#include <QVariant>

namespace rpr::db {

DataSource::DataSource(QObject* parent, DataSet* ds) : QObject(parent) { setDataSet(ds); }

void DataSource::setDataSet(DataSet* ds) {
    if (ds_ == ds) return;
    // Dropping every connection from the old dataset to this object keeps its later signals from
    // reaching listeners after the switch.
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
    ds_ = ds;
    if (ds_) {
        connect(ds_, &DataSet::stateChanged, this, [this] {
            if (enabled_) Q_EMIT stateChanged();
        });
        connect(ds_, &DataSet::dataSetChanged, this, [this] {
            if (enabled_) Q_EMIT dataSetChanged();
        });
        connect(ds_, &DataSet::recordChanged, this, [this](Field* f) {
            if (enabled_) Q_EMIT recordChanged(f);
        });
        connect(ds_, &DataSet::scrolled, this, [this] {
            if (enabled_) Q_EMIT scrolled();
        });
        connect(ds_, &DataSet::updateDataRequested, this, [this] {
            if (enabled_) Q_EMIT updateData();
        });
        connect(ds_, &DataSet::lookupsChanged, this, [this] {
            if (enabled_) Q_EMIT lookupsChanged();
        });
        // Not gated by enabled_, so the loss of the dataset is announced even while disabled.
        connect(ds_, &QObject::destroyed, this, [this] { Q_EMIT dataSetReplaced(); });
    }
    Q_EMIT dataSetReplaced();
}

void DataSource::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Notifications were dropped while disabled, so a change either way is announced as a full
    // replacement.
    Q_EMIT dataSetReplaced();
}

bool DataSource::edit() {
    if (!ds_ || !ds_->active()) return false;
    // Already editing counts as success even when autoEdit is off.
    if (ds_->editing()) return true;
    if (!autoEdit || !ds_->canModify()) return false;
    // The rights mark the data source of a user who may not add records: no first row then.
    if (ds_->isEmpty() && property("rpr_noAutoInsert").toBool()) return false;
    ds_->edit();
    // The dataset may stay out of edit mode after edit(), so the result is read back rather than
    // assumed.
    return ds_->editing();
}

}  // namespace rpr::db
