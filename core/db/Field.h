#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/db/Waluta.h"

namespace rpr::db {

class DataSet;

enum class FieldType { Unknown, String, Memo, Integer, Float, Currency, DateTime, Boolean, Blob };
enum class FieldKind { Data, Calculated, Lookup };

// One column of a dataset, read and written on the current record.
class Field {
public:
    Field(DataSet* ds, int index, QString name, FieldType type, FieldKind kind, int size);

    DataSet* dataSet() const { return ds_; }
    int index() const { return index_; }
    const QString& fieldName() const { return name_; }
    FieldType dataType() const { return type_; }
    FieldKind fieldKind() const { return kind_; }
    bool calculated() const { return kind_ != FieldKind::Data; }
    int size() const { return size_; }

    // Where a data field's value is written (empty: never written).
    QString originTable;
    QString originColumn;

    bool readOnly = false;
    bool required = false;
    bool visible = true;
    bool recordNumber = false;  // see DataSet::addRecNoField
    QString displayLabel;   // empty: the field name
    QString displayFormat;  // numbers: "0.00", "#,##0.00"; dates: Qt date format
    int displayWidth = 0;

    // Lookup definition (FieldKind::Lookup).
    DataSet* lookupDataSet = nullptr;
    QString keyFields;        // fields of this dataset, ";"-separated
    QString lookupKeyFields;  // fields of the lookup dataset
    QString lookupResultField;

    // Events. onValidate sees the new value in the field and throws to refuse it.
    std::function<void(Field&)> onChange;
    std::function<void(Field&)> onValidate;
    std::function<void(Field&, QString& text, bool displayText)> onGetText;
    std::function<void(Field&, const QString& text)> onSetText;

    // The value of the current record, typed by the field's type: QDateTime for dates
    // (null for no date), bool, Currency, qlonglong, double, QString, QByteArray.
    QVariant value() const;
    // A text longer than the field's size is refused, or cut to the size in a computed field.
    void setValue(const QVariant& v);
    // The stored value (day serials for dates, 0/1 for booleans).
    QVariant rawValue() const;
    // The value before the current edit (or as last read from the database).
    QVariant oldValue() const;
    bool isNull() const;
    // False for a read-only, calculated or joined field (see DataSet::fieldReadOnly).
    bool canModify() const;
    void clear() { setValue(QVariant()); }

    QString asString() const;
    void setAsString(const QString& s);
    int asInteger() const;
    void setAsInteger(int v) { setValue(v); }
    qint64 asLargeInt() const;
    double asFloat() const;
    void setAsFloat(double v) { setValue(v); }
    Currency asCurrency() const;
    void setAsCurrency(Currency v);
    QDateTime asDateTime() const;  // invalid for no date (NULL or 0)
    QDate asDate() const;
    void setAsDateTime(const QDateTime& v);
    void setAsDate(const QDate& v);
    bool asBoolean() const;
    void setAsBoolean(bool v) { setValue(v); }

    // Text for display (OnGetText with displayText, else the display format) and for editing.
    QString displayText() const;
    QString text() const;
    void setText(const QString& s);
    QString label() const { return displayLabel.isEmpty() ? name_ : displayLabel; }

    // Converts a value to what this field stores; throws Wyjatek with a Polish text when it does not fit.
    QVariant toStored(const QVariant& v) const;
    QString formatted(bool forDisplay) const;

private:
    friend class DataSet;
    DataSet* ds_;
    int index_;
    QString name_;
    FieldType type_;
    FieldKind kind_;
    int size_;
};

// Polish display conventions shared by fields and controls.
QString FormatDatyKrotki();  // "yyyy-MM-dd"
QString FormatujLiczbe(double v, const QString& format, int decimalsWhenNoFormat = -1);

}  // namespace rpr::db
