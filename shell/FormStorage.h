#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace rpr {

// One stored property of a named control: "Checked" (check box, radio), "ItemIndex" (combo),
// "Value" (spin edit), "Text" (line edit), "Date" (date edit) or "Color" (the control's background).
struct StoredProperty {
    const char* control;
    const char* property;
};

// Keeps chosen properties of a window's controls in the profile's settings under `path`, one
// value each, named "Control.Property". A value that was never stored leaves the control as it is.
class FormStorage {
public:
    FormStorage(QWidget* form, QString path, QList<StoredProperty> properties);

    void restore() const;
    void save() const;
    const QList<StoredProperty>& properties() const { return properties_; }

    static QString valueName(const StoredProperty& p);

private:
    QWidget* control(const StoredProperty& p) const;

    QWidget* form_;
    QString path_;
    QList<StoredProperty> properties_;
};

}  // namespace rpr
