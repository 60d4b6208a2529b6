#pragma once

#include <QAction>
#include <QPointer>

#include "core/db/DataSource.h"

namespace rpr::db {

// An action that inserts, edits or deletes on a data source's dataset; it is enabled only when
// the dataset is in a state where that makes sense.
class DataSetAction : public QAction {
    Q_OBJECT
public:
    enum class Rodzaj { Insert, Edit, Delete, Post, Cancel };
    DataSetAction(Rodzaj rodzaj, QObject* parent = nullptr);
    Rodzaj rodzaj() const { return rodzaj_; }
    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return src_; }
    void odswiez();

private:
    void wykonaj();
    Rodzaj rodzaj_;
    QPointer<DataSource> src_;
};

// The data source bound to nothing: denied dataset actions point at it.
DataSource* DSDummy();

}  // namespace rpr::db
