#pragma once

#include <QList>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QString>
#include <functional>

#include "shell/FormStorage.h"
#include "shell/FormaBazowa.h"
#include "shell/list/LayoutStore.h"
#include "shell/list/ListGrid.h"

namespace rpr {

class TdmKSBazy;


namespace db {
class DataSet;
class DataSource;
class DBText;
}  // namespace db

// The ELZAB and Emar export windows: the service-book queries of one manufacturer and range
// (taken when the window is made), read-only grids over them, and the stored state of the
// window's option boxes and grid layouts under one settings section.
class KsExportWindow : public Tforma_bazowa {
    Q_OBJECT
public:
    KsExportWindow(QWidget* parent, const QString& section, qint64 producerId, double from, double to);
    ~KsExportWindow() override;

    TdmKSBazy& data() const { return *ks_; }

protected:
    // Opens the queries with the manufacturer and range.
    void openQueries(const QList<db::DataSet*>& queries);
    // A read-only grid over `ds` with these columns; a title click sorts by its field.
    db::DataSource* showGrid(list::ListGrid* grid, db::DataSet* ds, const QList<list::ListColumn>& columns);
    // A label showing a field of the grid's current row.
    static void showField(db::DBText* label, db::DataSource* src, const QString& field);
    // "acEksportXML" (captioned `exportText`, runs `run`) and "ActionZamknij" (Esc), pressed by
    // the two buttons.
    void setUpActions(const QString& exportText, QPushButton* exportButton, QPushButton* closeButton,
                      std::function<void()> run);
    // The XML as it was written, one line per line.
    static void showXml(QPlainTextEdit* memo, const QStringList& lines);
    // The "Checked" state of the named boxes, the grids' layouts when asked and the widths of
    // the panels: restored now, saved when the window goes.
    void keepState(std::initializer_list<const char*> boxes, bool grids, const QStringList& panels);

    // The interventions' and inspections' grid columns, the same in both windows.
    static QList<list::ListColumn> interventionColumns();
    static QList<list::ListColumn> inspectionColumns();
    static QList<list::ListColumn> columns(std::initializer_list<const char*> fields);

private:
    void saveState();
    TdmKSBazy* ks_;
    QString section_;
    QList<StoredProperty> stored_;
    list::LayoutParts layout_;
};

}  // namespace rpr
