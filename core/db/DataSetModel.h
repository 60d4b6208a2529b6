#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <exception>

#include "core/db/DataSource.h"

namespace rpr::db {

// A table model over a dataset for grids: one row per record of the dataset's view, one column
// per visible field (or the fields named). Edits go through the dataset's current record.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);
    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return src_; }
    DataSet* dataSet() const { return src_ ? src_->dataSet() : nullptr; }
    // Columns by field name; empty = every visible field.
    void setColumns(const QStringList& fieldNames);
    void setReadOnly(bool ro) { readOnly_ = ro; }
    bool readOnly() const { return readOnly_; }

    Field* fieldAt(int column) const;
    int columnOf(const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // A cell that cannot be read is empty; its failure goes to the exception handler after the
    // view's painting, once for each text.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column title in place of the field's label (kept by field name across resets).
    void setColumnTitle(const QString& fieldName, const QString& title);
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // How many values setData has refused so far (a value the field refuses, a refused post when
    // moving to the row): each refusal was shown to the user, or was a silent one.
    int refusals() const { return refusals_; }

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    void reset();
    void rebuildColumns();
    QVariant cellData(const QModelIndex& index, int role) const;
    void reportLater(std::exception_ptr failure) const;
    QPointer<DataSource> src_;
    QStringList names_;
    QHash<QString, QString> titles_;  // field name (lower case) -> title
    std::vector<int> cols_;  // field indexes
    bool readOnly_ = false;
    int refusals_ = 0;
    mutable QSet<QString> reported_;  // failures of reading cells, reported once
};

}  // namespace rpr::db
