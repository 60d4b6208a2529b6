#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class ColumnChoiceDialog;
}

namespace rpr::list {

// "Wybierz kolumny": one tick per column of a grid, ticked while the column is shown.
class ColumnChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColumnChoiceDialog(QWidget* parent = nullptr);
    ~ColumnChoiceDialog() override;

    // A column by its field and title, ticked when shown.
    void addColumn(const QString& field, const QString& title, bool shown);
    // Ticks or unticks the column of `field` (as a click on its box).
    void setShown(const QString& field, bool shown);
    QStringList hiddenFields() const;

private:
    std::unique_ptr<Ui::ColumnChoiceDialog> ui_;
};

}  // namespace rpr::list
