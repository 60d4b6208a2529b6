#pragma once

#include "core/db/DataSet.h"

namespace rpr::db {

// The dataset of the main data module: keeps the table that posts write to (Unique_Table) and
// how a write finds its row (Update_Criteria), applies them again after every requery, master
// change, and before every post and delete.
class TqvADODataSet : public DataSet {
    Q_OBJECT
public:
    enum class CursorLocation { Client, Server };

    explicit TqvADODataSet(QObject* parent = nullptr);

    const QString& Unique_Table() const { return uniqueTableProp_; }
    void setUnique_Table(const QString& t);
    UpdateCriteria Update_Criteria() const { return criteriaProp_; }
    void setUpdate_Criteria(UpdateCriteria c);
    CursorLocation cursorLocation = CursorLocation::Client;

    // Writes the two settings into the open cursor (client cursors only).
    virtual void ApplyRecordsetProperties();
    // The settings the open cursor holds now.
    QString recordsetUniqueTable() const { return uniqueTable(); }
    UpdateCriteria recordsetUpdateCriteria() const { return updateCriteria(); }

    // Requery that opens a closed dataset and writes the settings into the cursor again.
    void requery() override;

protected:
    QString intendedUniqueTable() const override;
    void doBeforeOpen() override;
    void doBeforePost() override;
    void doBeforeDelete() override;

private:
    QString uniqueTableProp_;
    UpdateCriteria criteriaProp_ = UpdateCriteria::UpdCols;
};

}  // namespace rpr::db
