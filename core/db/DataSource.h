#pragma once

#include <QObject>
#include <QPointer>

#include "core/db/DataSet.h"

namespace rpr::db {

// Links controls to a dataset and passes its notifications on while enabled.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr, DataSet* ds = nullptr);
    void setDataSet(DataSet* ds);
    DataSet* dataSet() const { return ds_; }
    void setEnabled(bool e);
    bool enabled() const { return enabled_; }
    bool autoEdit = true;
    DataSetState state() const { return ds_ ? ds_->state() : DataSetState::Inactive; }
    // Puts the dataset into edit mode when allowed (auto edit on, browsing, modifiable); true when editing.
    bool edit();

Q_SIGNALS:
    void stateChanged();
    void dataSetChanged();
    void recordChanged(rpr::db::Field* field);
    void scrolled();
    void updateData();
    void dataSetReplaced();
    void lookupsChanged();

private:
    QPointer<DataSet> ds_;
    bool enabled_ = true;
};

}  // namespace rpr::db
