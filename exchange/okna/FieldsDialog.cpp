/*
 * Builds a question dialog whose edits are made at run time from the PromptField list and found
 * again by their object names. value and setValue both go through edit, so a name with no edit
 * gives an empty text or changes nothing.
 */
#include "exchange/okna/FieldsDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "ui_FieldsDialog.h"

namespace rpr {

FieldsDialog::FieldsDialog(QWidget* parent, const QString& message, const QList<PromptField>& fields)
    : QDialog(parent), ui_(std::make_unique<Ui::FieldsDialog>()) {
    ui_->setupUi(this);
    ui_->lblKomunikat->setText(message);
    const int rozmiar = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    ui_->ikona->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(rozmiar));
    ui_->przyciski->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    connect(ui_->przyciski, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->przyciski, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The dialog opens in its first edit, and Tab goes through the edits before the buttons.
    QWidget* poprzednie = nullptr;
    for (const PromptField& f : fields) {
        auto* e = new QLineEdit(this);
        e->setObjectName(f.name);
        e->setToolTip(f.hint);
        // A zero or negative width leaves the edit's width to the layout.
        if (f.width > 0) e->setMinimumWidth(f.width);
        if (f.masked) e->setEchoMode(QLineEdit::Password);
        ui_->ukladPol->addRow(f.label, e);
        if (poprzednie)
            setTabOrder(poprzednie, e);
        else
            e->setFocus();
        poprzednie = e;
    }
    // With an empty list poprzednie stays null, and the buttons keep the tab order setupUi gave
    // them.
    if (poprzednie) setTabOrder(poprzednie, ui_->przyciski);
}

FieldsDialog::~FieldsDialog() = default;

QLineEdit* FieldsDialog::edit(const QString& name) const {
    // findChild searches all descendants, so any QLineEdit with this object name matches; if names
    // repeat, one of them is returned.
    return findChild<QLineEdit*>(name);
}

QString FieldsDialog::value(const QString& name) const {
    const QLineEdit* e = edit(name);
    return e ? e->text() : QString();
}

void FieldsDialog::setValue(const QString& name, const QString& value) {
    if (QLineEdit* e = edit(name)) e->setText(value);
}

}  // namespace rpr
