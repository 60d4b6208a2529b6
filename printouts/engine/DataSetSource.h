#pragma once

#include <QPointer>

#include "core/db/DataSet.h"
#include "printouts/engine/DataSource.h"

// A dataset of the data layer as a report data source.
namespace rpr::report {

// Values come typed as the report expects them: dates as QDateTime (null for no date), money
// as double, integers as qlonglong, booleans as bool.
//
// While a report runs the dataset's controls are disabled, so windows bound to it do not
// repaint on every row; they are enabled again when the report ends. A dataset with disabled
// controls does not tell its details that it moved, so a detail (a dataset whose master source
// is set) checks before every use whether its master parameters still match its master's
// current row, and re-reads its rows when they do not. That also holds for a chain of masters.
class DataSetSource : public DataSource {
public:
    explicit DataSetSource(db::DataSet* dataSet);
    ~DataSetSource() override;
    DataSetSource(const DataSetSource&) = delete;
    DataSetSource& operator=(const DataSetSource&) = delete;

    db::DataSet* dataSet() const { return ds_; }

    QStringList fieldNames() const override;
    bool hasField(const QString& name) const override;
    bool isOpen() const override;
    void open() override;
    void close() override;
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    QVariant bookmark() const override;
    void gotoBookmark(const QVariant& bookmark) override;
    void reportStarted() override;
    void reportFinished() override;
    bool follows(const DataSource* other) const override;

    // A report value of a field's value (Currency to double, the rest as the field gives it).
    static QVariant reportValue(const QVariant& fieldValue);

private:
    void followMaster() const;

    QPointer<db::DataSet> ds_;
    int disabled_ = 0;  // controls disabled by this source and not yet enabled again
    bool pastEnd_ = false;  // the report stepped past the last row
    mutable QString sql_;
    mutable QStringList parameters_;  // of sql_
};

// Brings a detail dataset (and the details above it) up to date with its master's current row
// when the master's notifications are held back. Returns true when it re-read any rows.
bool followMasterRow(db::DataSet& detail);

}  // namespace rpr::report
