/*
 * Converts a dataset field's values between three forms: the stored form, typed values and
 * Polish-style text. Reads start from rawValue on the current record. Writes go through toStored,
 * which gives day serials for dates, 0/1 for booleans and doubles for numbers, and then through
 * DataSet::setFieldValue. formatted renders stored values with comma decimals and space grouping,
 * which displayText and text let onGetText rewrite. setText defers to onSetText when one is set.
 * FormatujLiczbe renders the numeric display patterns.
 */
#include "core/db/Field.h"

#include <cmath>

#include "core/Wyjatki.h"
#include "core/db/DataSet.h"
#include "core/db/DzienSerial.h"
#include "core/db/FormatyWyswietlania.h"
#include "core/db/Wartosc.h"

namespace rpr::db {

QString FormatDatyKrotki() { return QStringLiteral("yyyy-MM-dd"); }


// Formats like "0.00", "#,##0.00", "0", "#,##0.00 zł": grouping when "," appears, decimals after ".".
QString FormatujLiczbe(double v, const QString& format, int decimalsWhenNoFormat) {
    // With no pattern, a non-negative decimalsWhenNoFormat fixes the decimal places; otherwise 15
    // significant digits are kept. Either way the decimal point becomes a comma.
    if (format.isEmpty()) {
        if (decimalsWhenNoFormat >= 0) {
            QString s = QString::number(v, 'f', decimalsWhenNoFormat);
            s.replace(QLatin1Char('.'), QLatin1Char(','));
            return s;
        }
        QString s = QString::number(v, 'g', 15);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    // The pattern is the first run of "#0,." characters, and text around it is kept as it stands:
    // "#,##0.00 zł" has no prefix, the pattern "#,##0.00" and the suffix " zł".
    qsizetype start = 0;
    while (start < format.size() && !QStringLiteral("#0,.").contains(format[start])) ++start;
    qsizetype end = start;
    while (end < format.size() && QStringLiteral("#0,.").contains(format[end])) ++end;
    const QString wzor = format.mid(start, end - start);
    const qsizetype kropka = wzor.indexOf(QLatin1Char('.'));
    // The decimal places are the characters after the pattern's dot: "#,##0.00" gives 2 and "0"
    // gives 0.
    const int miejsca = kropka < 0 ? 0 : static_cast<int>(wzor.size() - kropka - 1);
    const bool grupy = wzor.contains(QLatin1Char(','));
    QString liczba = QString::number(v, 'f', miejsca);
    // The sign is set aside so that the grouping loop counts digits only.
    const bool minus = liczba.startsWith(QLatin1Char('-'));
    if (minus) liczba.remove(0, 1);
    qsizetype kropkaLiczby = liczba.indexOf(QLatin1Char('.'));
    if (kropkaLiczby < 0) kropkaLiczby = liczba.size();
    else liczba[kropkaLiczby] = QLatin1Char(',');
    // A space is put every three digits left of the decimal comma, working leftwards: 1234567.5
    // with "#,##0.00" becomes "1 234 567,50".
    if (grupy)
        for (qsizetype i = kropkaLiczby - 3; i > 0; i -= 3) liczba.insert(i, QLatin1Char(' '));
    // "-0,00" is shown as "0,00".
    bool zero = true;
    for (QChar c : liczba) zero &= !c.isDigit() || c == QLatin1Char('0');
    if (minus && !zero) liczba.prepend(QLatin1Char('-'));
    return format.left(start) + liczba + format.mid(end);
}

Field::Field(DataSet* ds, int index, QString name, FieldType type, FieldKind kind, int size)
    : ds_(ds), index_(index), name_(std::move(name)), type_(type), kind_(kind), size_(size) {}

// Field::rawValue, asString, asLargeInt and asFloat are with the dataset's rows (DataSet.cpp).

QVariant Field::oldValue() const { return ds_->oldValueOf(index_); }

bool Field::isNull() const {
    // For dates both null and serial 0 count as empty, through BrakDaty.
    return type_ == FieldType::DateTime ? BrakDaty(rawValue()) : Pusta(rawValue());
}

bool Field::canModify() const { return !ds_->fieldReadOnly(*this); }

QVariant Field::value() const {
    const QVariant v = rawValue();
    if (Pusta(v)) return {};
    switch (type_) {
        // A zero serial gives a null QVariant rather than an invalid QDateTime.
        case FieldType::DateTime: return BrakDaty(v) ? QVariant() : QVariant(ZSerialu(v.toDouble()));
        case FieldType::Boolean: return v.toLongLong() != 0;
        case FieldType::Currency: return QVariant::fromValue(Currency(v.toDouble()));
        case FieldType::Integer: return v.toLongLong();
        case FieldType::Float: return v.toDouble();
        case FieldType::String:
        case FieldType::Memo: return v.typeId() == QMetaType::QString ? v : QVariant(v.toString());
        default: return v;
    }
}

QVariant Field::toStored(const QVariant& v) const {
    // Empty input becomes null for every type before any type check.
    if (Pusta(v)) return {};
    bool ok = true;
    // zle always throws, so the code after each of its calls runs only when the conversion
    // succeeded.
    auto zle = [&]() {
        throw Wyjatek(QStringLiteral("Wartość \"%1\" nie pasuje do pola \"%2\".").arg(v.toString(), label()));
    };
    switch (type_) {
        case FieldType::String:
        case FieldType::Memo: {
            // A QDate written to a text field is stored as yyyy-MM-dd. The length limit applies to
            // the converted text, and a size of 0 or less means no limit.
            const QString s = v.typeId() == QMetaType::QDate ? v.toDate().toString(FormatDatyKrotki()) : v.toString();
            if (size_ > 0 && s.size() > size_)
                throw Wyjatek(QStringLiteral("Tekst w polu \"%1\" jest za długi: najwyżej %2 znaków, a podano %3.")
                                  .arg(label())
                                  .arg(size_)
                                  .arg(s.size()));
            return s;
        }
        case FieldType::Integer: {
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString().trimmed();
                // A blank string stores null instead of failing to parse.
                if (s.isEmpty()) return {};
                const qlonglong x = s.toLongLong(&ok);
                if (!ok) zle();
                return x;
            }
            // llround rounds halves away from zero: 2.5 is stored as 3.
            if (v.typeId() == QMetaType::Double) return static_cast<qlonglong>(std::llround(v.toDouble()));
            const qlonglong x = v.toLongLong(&ok);
            if (!ok) zle();
            return x;
        }
        case FieldType::Float:
        case FieldType::Currency: {
            double x = 0;
            if (v.typeId() == qMetaTypeId<Currency>()) {
                x = v.value<Currency>().toDouble();
            } else if (v.typeId() == QMetaType::QString) {
                QString s = v.toString().trimmed();
                if (s.isEmpty()) return {};
                // Removing spaces and non-breaking spaces and turning the comma into a dot lets
                // text in FormatujLiczbe's style parse back: "1 234,50" gives 1234.5.
                s.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.'));
                x = s.toDouble(&ok);
                if (!ok) zle();
            } else {
                x = v.toDouble(&ok);
                if (!ok) zle();
            }
            // Currency values pass through a Currency round trip before being stored as a double.
            if (type_ == FieldType::Currency) x = Currency(x).toDouble();
            return x;
        }
        case FieldType::DateTime: {
            if (v.typeId() == QMetaType::QDateTime) return DoSerialu(v.toDateTime());
            if (v.typeId() == QMetaType::QDate) return DoSerialu(v.toDate());
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString().trimmed();
                if (s.isEmpty()) return {};
                // The formats are tried in order and the first valid parse wins. Text that none of
                // them accepts throws.
                for (const QString& f : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy"),
                                         QStringLiteral("yyyy-MM-dd hh:mm:ss"), QStringLiteral("yyyy-MM-dd hh:mm"),
                                         QStringLiteral("dd.MM.yyyy hh:mm")}) {
                    const QDateTime d = QDateTime::fromString(s, f);
                    if (d.isValid()) return DoSerialu(d);
                }
                zle();
            }
            // Other values, numbers for example, are taken as serials as they are.
            const double x = v.toDouble(&ok);
            if (!ok) zle();
            return x;
        }
        case FieldType::Boolean: {
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString().trimmed().toLower();
                // The words are matched after trimming and lowering, so "TAK" is accepted as well.
                if (s == QLatin1String("tak") || s == QLatin1String("true") || s == QLatin1String("1")) return 1;
                if (s == QLatin1String("nie") || s == QLatin1String("false") || s == QLatin1String("0")) return 0;
                zle();
            }
            return v.toBool() ? 1 : 0;
        }
        default: return v;
    }
}

void Field::setValue(const QVariant& v) {
    // A computed text keeps what fits, as the toolkit's text fields do; a stored one is refused
    // as the database refuses it.
    const bool tekst = type_ == FieldType::String || type_ == FieldType::Memo;
    // Only calculated text fields are cut. With size 10, a 12-character text is stored as its
    // first 10 characters in a computed field, while in a data field toStored throws.
    if (calculated() && tekst && size_ > 0 && v.typeId() == QMetaType::QString &&
        v.toString().size() > size_) {
        ds_->setFieldValue(*this, v.toString().left(size_));
        return;
    }
    ds_->setFieldValue(*this, toStored(v));
}

void Field::setAsString(const QString& s) {
    // Empty text clears a non-text field instead of failing to parse there. A text field passes
    // the empty string on to setValue.
    if (s.isEmpty() && type_ != FieldType::String && type_ != FieldType::Memo)
        setValue(QVariant());
    else
        setValue(s);
}

int Field::asInteger() const { return static_cast<int>(asLargeInt()); }

Currency Field::asCurrency() const { return Currency(asFloat()); }
void Field::setAsCurrency(Currency v) { setValue(QVariant::fromValue(v)); }

QDateTime Field::asDateTime() const {
    const QVariant v = rawValue();
    // Null and serial 0 both give an invalid date-time.
    if (BrakDaty(v)) return {};
    return ZSerialu(v.toDouble());
}

QDate Field::asDate() const { return asDateTime().date(); }
void Field::setAsDateTime(const QDateTime& v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }
void Field::setAsDate(const QDate& v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }

bool Field::asBoolean() const {
    const QVariant v = rawValue();
    return !Pusta(v) && v.toLongLong() != 0;
}

QString Field::formatted(bool forDisplay) const {
    const QVariant v = rawValue();
    if (Pusta(v)) return {};
    switch (type_) {
        case FieldType::DateTime: {
            if (BrakDaty(v)) return {};
            const QDateTime d = ZSerialu(v.toDouble());
            // The display format wins only for display. The editing text uses fixed forms that
            // toStored's string formats accept, so text() fed back through setText parses.
            if (forDisplay && !displayFormat.isEmpty()) return d.toString(displayFormat);
            if (forDisplay) {
                // A whole day shows its date, a serial below one day its time of day.
                if (d.time().msecsSinceStartOfDay() == 0) return d.date().toString(FormatDatyWyswietlanej());
                // Serials between 0 and 1 lie on the origin day, so only the time is shown: 0.5
                // shows 12:00 in the display time format.
                if (v.toDouble() < 1.0) return d.time().toString(FormatCzasuWyswietlanego());
                return d.toString(FormatDatyWyswietlanej() + QLatin1Char(' ') + FormatCzasuWyswietlanego());
            }
            if (d.time().msecsSinceStartOfDay() == 0) return d.date().toString(FormatDatyKrotki());
            return d.toString(FormatDatyKrotki() + QStringLiteral(" hh:mm:ss"));
        }
        // The words match those toStored accepts, so the text round-trips through setText.
        case FieldType::Boolean: return v.toLongLong() != 0 ? QStringLiteral("Tak") : QStringLiteral("Nie");
        case FieldType::Currency:
            return FormatujLiczbe(v.toDouble(), forDisplay && !displayFormat.isEmpty() ? displayFormat
                                                                                      : QStringLiteral("#,##0.00"));
        case FieldType::Float:
        case FieldType::Integer:
            if (forDisplay && !displayFormat.isEmpty()) return FormatujLiczbe(v.toDouble(), displayFormat);
            // Integers keep their plain digits, without grouping. Floats get up to 15 significant
            // digits with a decimal comma.
            if (type_ == FieldType::Integer) return v.toString();
            return FormatujLiczbe(v.toDouble(), QString());
        default: return v.toString();
    }
}

QString Field::displayText() const {
    if (onGetText) {
        QString t = formatted(true);
        // The handler gets the already formatted text and may replace it. const_cast lets it take
        // a non-const Field from a const method.
        onGetText(const_cast<Field&>(*this), t, true);
        return t;
    }
    return formatted(true);
}

QString Field::text() const {
    if (onGetText) {
        QString t = formatted(false);
        onGetText(const_cast<Field&>(*this), t, false);
        return t;
    }
    return formatted(false);
}

void Field::setText(const QString& s) {
    if (onSetText)
        onSetText(*this, s);
    else
        setAsString(s);
}

}  // namespace rpr::db
