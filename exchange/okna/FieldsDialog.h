#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

class QLineEdit;

namespace Ui {
class FieldsDialog;
}

namespace rpr {

// One edit of a FieldsDialog: its object name, label, hint, width (0: the layout's) and
// whether the typed text is masked.
struct PromptField {
    QString name;
    QString label;
    QString hint;
    int width = 0;
    bool masked = false;
};

// A confirmation with OK and "Anuluj" that asks for a few texts below its message.
class FieldsDialog : public QDialog {
    Q_OBJECT
public:
    FieldsDialog(QWidget* parent, const QString& message, const QList<PromptField>& fields);
    ~FieldsDialog() override;

    QLineEdit* edit(const QString& name) const;
    QString value(const QString& name) const;
    void setValue(const QString& name, const QString& value);

private:
    std::unique_ptr<Ui::FieldsDialog> ui_;
};

}  // namespace rpr
