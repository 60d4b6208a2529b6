/*
 * Two list widgets, SrcList on the left and DstList on the right, hold items whose value rides
 * under Qt::UserRole. setItems fills both; the arrow buttons and double-clicks call moveSelected;
 * moveToLeft and moveToRight move items by value. The getters read values or texts in each list's
 * current order. Every fill and every move re-sorts the receiving list by text, so the caller's
 * order never survives.
 */
#include "shell/list/DualListDialog.h"

#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "ui_DualListDialog.h"

namespace rpr::list {

namespace {
// Clearing first makes a second setItems replace the list rather than append to it.
void fill(QListWidget* list, const QList<DualListItem>& items) {
    list->clear();
    for (const DualListItem& i : items) {
        auto* w = new QListWidgetItem(i.text, list);
        w->setData(Qt::UserRole, i.value);
    }
    list->sortItems();
}
QList<QVariant> values(const QListWidget* list) {
    QList<QVariant> v;
    // Values come back in displayed order, which is sorted by text, not the order given to
    // setItems.
    for (int i = 0; i < list->count(); ++i) v << list->item(i)->data(Qt::UserRole);
    return v;
}
QStringList texts(const QListWidget* list) {
    QStringList t;
    for (int i = 0; i < list->count(); ++i) t << list->item(i)->text();
    return t;
}
// The walk runs backwards because takeItem shifts every later index down by one; walking forwards
// would skip the item after each one taken. addItem hands the taken item's ownership to `to`.
void moveItems(QListWidget* from, QListWidget* to,
               const std::function<bool(QListWidgetItem*)>& which) {
    for (int i = from->count() - 1; i >= 0; --i)
        if (which(from->item(i))) to->addItem(from->takeItem(i));
    to->sortItems();
}
}  // namespace

DualListDialog::DualListDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::DualListDialog>()) {
    ui_->setupUi(this);
    // The first flag picks the direction (true: left to right), the second moves every item
    // regardless of selection.
    connect(ui_->IncBtn, &QPushButton::clicked, this, [this] { moveSelected(true, false); });
    connect(ui_->IncAllBtn, &QPushButton::clicked, this, [this] { moveSelected(true, true); });
    connect(ui_->ExclBtn, &QPushButton::clicked, this, [this] { moveSelected(false, false); });
    connect(ui_->ExclAllBtn, &QPushButton::clicked, this, [this] { moveSelected(false, true); });
    connect(ui_->SrcList, &QListWidget::itemDoubleClicked, this,
            [this] { moveSelected(true, false); });
    connect(ui_->DstList, &QListWidget::itemDoubleClicked, this,
            [this] { moveSelected(false, false); });
    connect(ui_->OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

DualListDialog::~DualListDialog() = default;

void DualListDialog::setLabels(const QString& left, const QString& right) {
    ui_->SrcLabel->setText(left);
    ui_->DstLabel->setText(right);
}

void DualListDialog::setItems(const QList<DualListItem>& left, const QList<DualListItem>& right) {
    fill(ui_->SrcList, left);
    fill(ui_->DstList, right);
}

QList<QVariant> DualListDialog::leftValues() const {
    return values(ui_->SrcList);
}
QList<QVariant> DualListDialog::rightValues() const {
    return values(ui_->DstList);
}
QStringList DualListDialog::leftTexts() const {
    return texts(ui_->SrcList);
}
QStringList DualListDialog::rightTexts() const {
    return texts(ui_->DstList);
}

// Matching uses QVariant equality: values not found are ignored, and every item holding a listed
// value moves.
void DualListDialog::moveToLeft(const QList<QVariant>& v) {
    moveItems(ui_->DstList, ui_->SrcList,
              [&](QListWidgetItem* i) { return v.contains(i->data(Qt::UserRole)); });
}

void DualListDialog::moveToRight(const QList<QVariant>& v) {
    moveItems(ui_->SrcList, ui_->DstList,
              [&](QListWidgetItem* i) { return v.contains(i->data(Qt::UserRole)); });
}

void DualListDialog::moveSelected(bool toRight, bool all) {
    QListWidget* from = toRight ? ui_->SrcList : ui_->DstList;
    QListWidget* to = toRight ? ui_->DstList : ui_->SrcList;
    // With nothing selected the current item moves: the one the keyboard shows.
    QListWidgetItem* current = from->selectedItems().isEmpty() ? from->currentItem() : nullptr;
    // With `all` set, every item of `from` moves, for example all five of a five-item list.
    moveItems(from, to, [all, current](QListWidgetItem* i) { return all || i->isSelected() || i == current; });
}

}  // namespace rpr::list
