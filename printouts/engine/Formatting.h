#pragma once

#include <QString>
#include <QVariant>

#include "printouts/engine/Template.h"

// Polish conventions for printed values: decimal comma, a non-breaking space between
// thousands, dates as dd.MM.yyyy.
namespace rpr::report {

inline constexpr QChar kThousandsSeparator = QChar(0x00A0);

// The text of a value without a display format: null and the zero date give "", numbers
// with a decimal comma and no grouping, dates dd.MM.yyyy (with hh:mm when the time is not
// midnight), a time of day on the zero date hh:mm, booleans "Tak"/"Nie".
QString defaultText(const QVariant& value);

// A number by a pattern such as "#,##0.00", "0.0##" or "#,##0.00 zł": '0' a digit always
// shown, '#' a digit shown when needed, ',' in the integer part groups thousands, '.' marks
// the decimals (printed as a comma); text before and after is kept. Rounds half away from zero.
QString formatNumber(double value, const QString& pattern);

// A date or date-time by a pattern of dd, d, MM, M, MMM, MMMM, yy, yyyy, hh, HH, mm, ss
// (Polish month names); the zero date gives "".
QString formatDate(const QVariant& value, const QString& pattern);

// A value by a pattern: dates by formatDate, numbers by formatNumber, anything else as text.
QString formatByPattern(const QVariant& value, const QString& pattern);

// A value of a text object's expression by its display format.
QString formatValue(const QVariant& value, const DisplayFormat& format, bool hideZero);

// The parts of a postal address as the records keep them.
struct AddressParts {
    QString name;
    QString street;
    QString house;
    QString flat;
    QString postcode;
    QString town;
};

// "Wrocławska 101/19": the street, a blank, the house number and "/" with the flat number.
// A part that is empty or blank leaves out its blank; the slash stays with its flat number.
QString streetLine(const QString& street, const QString& house, const QString& flat);
// "00-950 Warszawa": the postal code, a blank and the town, the blank only between two parts.
QString townLine(const QString& postcode, const QString& town);
// The address on one line: the name, the street line and the town line joined by ", ", each
// comma only between parts that are there ("Kiosk" alone when nothing else is).
QString addressLine(const AddressParts& address);

}  // namespace rpr::report
