#pragma once

#include <QDialog>
#include <QList>
#include <QVariant>
#include <memory>

namespace Ui {
class DualListDialog;
}

namespace rpr::list {

// An item of a dual list: the text shown and the value it stands for.
struct DualListItem {
    QString text;
    QVariant value;
};

// Two sorted lists whose items move between them ("Ok" / "Anuluj"): ">" and "<" move the
// selected items of their list, or with none selected its current item. Items carry their value
// as data, so the caller never parses the shown text.
class DualListDialog : public QDialog {
    Q_OBJECT
public:
    explicit DualListDialog(QWidget* parent = nullptr);
    ~DualListDialog() override;

    void setLabels(const QString& left, const QString& right);
    void setItems(const QList<DualListItem>& left, const QList<DualListItem>& right);
    QList<QVariant> leftValues() const;
    QList<QVariant> rightValues() const;
    QStringList leftTexts() const;
    QStringList rightTexts() const;
    // Moves the items of these values to the other list (as the arrow buttons do).
    void moveToLeft(const QList<QVariant>& values);
    void moveToRight(const QList<QVariant>& values);

private:
    void moveSelected(bool toRight, bool all);
    std::unique_ptr<Ui::DualListDialog> ui_;
};

}  // namespace rpr::list
