/*
 * DataSetAction ties a QAction to a DataSource. It recomputes whether it is enabled each time the
 * source reports a state, data, scroll or dataset-replacement change. When triggered, it runs the
 * matching dataset call inside ZapiszPonawiajac. DSDummy hands out one shared DataSource created
 * with default values.
 */
#include "shell/db/AkcjeZbioru.h"

#include "core/Wyjatki.h"
#include "core/db/ZajetaBaza.h"
#include "shell/db/Kontrolki.h"
#include "shell/db/Typing.h"

namespace rpr::db {

DataSource* DSDummy() {
    // A static, so every call returns the same object for the life of the process.
    static DataSource dummy;
    return &dummy;
}

DataSetAction::DataSetAction(Rodzaj rodzaj, QObject* parent) : QAction(parent), rodzaj_(rodzaj) {
    connect(this, &QAction::triggered, this, &DataSetAction::wykonaj);
    if (rodzaj == Rodzaj::Cancel) setDiscardsTyping(this);
    // There is no source yet, so this first refresh leaves the action disabled.
    odswiez();
}

void DataSetAction::setDataSource(DataSource* ds) {
    // Drops every connection from the old source to this action, so its signals no longer refresh
    // it.
    if (src_) disconnect(src_, nullptr, this, nullptr);
    src_ = ds;
    if (src_) {
        connect(src_, &DataSource::stateChanged, this, &DataSetAction::odswiez);
        connect(src_, &DataSource::dataSetChanged, this, &DataSetAction::odswiez);
        connect(src_, &DataSource::scrolled, this, &DataSetAction::odswiez);
        connect(src_, &DataSource::dataSetReplaced, this, &DataSetAction::odswiez);
    }
    odswiez();
}

void DataSetAction::odswiez() {
    DataSet* ds = src_ ? src_->dataSet() : nullptr;
    // The action stays disabled when there is no source, no dataset, or an inactive dataset.
    bool wlaczona = false;
    if (ds && ds->active()) {
        const bool przegladanie = ds->state() == DataSetState::Browse;
        switch (rodzaj_) {
            // Insert needs browse mode; Edit and Delete below also need at least one row.
            case Rodzaj::Insert: wlaczona = ds->canModify() && przegladanie; break;
            case Rodzaj::Edit: wlaczona = ds->canModify() && przegladanie && !ds->isEmpty(); break;
            case Rodzaj::Delete: wlaczona = ds->canModify() && przegladanie && !ds->isEmpty(); break;
            case Rodzaj::Post:
            // Post and Cancel are enabled only while the dataset is being edited or a row is being
            // inserted.
            case Rodzaj::Cancel: wlaczona = ds->editing(); break;
        }
    }
    setEnabled(wlaczona);
}

void DataSetAction::wykonaj() {
    DataSet* ds = src_ ? src_->dataSet() : nullptr;
    // Triggering with no dataset or an inactive one does nothing.
    if (!ds || !ds->active()) return;
    // A write that meets another workstation holding the database may be tried again; the row
    // stays as typed.
    ZapiszPonawiajac([&] {
        switch (rodzaj_) {
            case Rodzaj::Insert: ds->insert(); break;
            case Rodzaj::Edit: ds->edit(); break;
            case Rodzaj::Delete: ds->deleteRecord(); break;
            case Rodzaj::Post: ds->post(); break;
            case Rodzaj::Cancel: ds->cancel(); break;
        }
    });
    // The row added is typed in its grid.
    if (rodzaj_ == Rodzaj::Insert && ds->state() == DataSetState::Insert)
        if (auto* owner = qobject_cast<QWidget*>(parent())) focusNewRow(owner->window(), ds);
}

}  // namespace rpr::db
