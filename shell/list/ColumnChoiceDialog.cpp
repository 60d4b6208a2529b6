/*
 * Shows a grid's columns as tickable items in ListKolumny, each item showing its title and keeping
 * its field name under Qt::UserRole. Callers add the columns, may change ticks by field, and read
 * the unticked fields back after the dialog closes.
 */
#include "shell/list/ColumnChoiceDialog.h"

#include "ui_ColumnChoiceDialog.h"

namespace rpr::list {

ColumnChoiceDialog::ColumnChoiceDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ColumnChoiceDialog>()) {
    ui_->setupUi(this);
}

ColumnChoiceDialog::~ColumnChoiceDialog() = default;

void ColumnChoiceDialog::addColumn(const QString& field, const QString& title, bool shown) {
    // An empty title shows the field name instead. Passing the list widget as parent appends the
    // item and gives the list ownership of it.
    auto* item = new QListWidgetItem(title.isEmpty() ? field : title, ui_->ListKolumny);
    item->setData(Qt::UserRole, field);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
}

void ColumnChoiceDialog::setShown(const QString& field, bool shown) {
    for (int i = 0; i < ui_->ListKolumny->count(); ++i) {
        QListWidgetItem* item = ui_->ListKolumny->item(i);
        // Every item with a matching field changes, so a field added twice is ticked or unticked
        // in all its rows.
        if (item->data(Qt::UserRole).toString() == field)
            item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList ColumnChoiceDialog::hiddenFields() const {
    QStringList hidden;
    for (int i = 0; i < ui_->ListKolumny->count(); ++i) {
        const QListWidgetItem* item = ui_->ListKolumny->item(i);
        // Anything but Checked counts as hidden, a partially checked item included.
        if (item->checkState() != Qt::Checked) hidden << item->data(Qt::UserRole).toString();
    }
    return hidden;
}

}  // namespace rpr::list
