/*
 * Turns report values into printed text by Polish conventions. defaultText covers values with no
 * format, formatNumber splits a digit pattern and rounds through roundDecimal on decimal digits,
 * and formatDate puts nominative month names into the pattern before the Polish locale formats it.
 * formatByPattern and formatValue choose among these by the value's type. Each entry that takes a
 * QVariant first runs normalizeValue, and each treats an invalid value or the zero date as empty
 * text. The address helpers trim every part and join only the parts that are not blank.
 */
#include "printouts/engine/Formatting.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <cmath>

#include "printouts/engine/Expression.h"

namespace rpr::report {

namespace {

// The date that stands for no date. A QDate equal to it, or a QDateTime on it at midnight, prints
// as empty text.
const QDate kZeroDate(1899, 12, 30);

// Only QDate and QDateTime values can be the zero date. A date-time counts only at exactly
// midnight, so a time of day stored on the zero date still prints.
bool isZeroDate(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate() == kZeroDate;
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.date() == kZeroDate && dt.time() == QTime(0, 0);
    }
    return false;
}

// One Polish locale, built on first use and shared by every date format; it supplies the month
// names.
const QLocale& polish() {
    static const QLocale l(QLocale::Polish, QLocale::Poland);
    return l;
}

// |value| rounded half away from zero to `decimals` places, as decimal digits.
void roundDecimal(double value, int decimals, QString& intPart, QString& fracPart) {
    // 15 significant digits drop the noise of the binary fraction (2.675 stays 2.675).
    const QString e = QString::number(std::fabs(value), 'e', 14);
    // For 2.675, e reads "2.67500000000000e+00": the mantissa before 'e' and a signed exponent
    // after it.
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(ePos);
    // With the point removed, 15 digits remain and the first of them stood before the point: 2.675
    // gives "267500000000000" with exp 0.
    digits.remove(QLatin1Char('.'));
    int exp = e.mid(ePos + 1).toInt();
    // value = 0.digits * 10^(exp + 1); the point stands after (exp + 1) digits.
    int point = exp + 1;
    // A value below 1 gets leading zeros so that one digit stands before the point. For 0.0042,
    // exp is -3 and point is -2, so three zeros go in front and point becomes 1, which reads
    // 0.0042.
    if (point <= 0) {
        digits.prepend(QString(-point + 1, QLatin1Char('0')));
        point = 1;
    }
    // keep is the integer digits plus the wanted decimals; a value with fewer digits than that is
    // padded with zeros at the end.
    const int keep = point + decimals;
    if (digits.size() < keep) digits.append(QString(keep - digits.size(), QLatin1Char('0')));
    // The first dropped digit decides the rounding. Because the digits came from the absolute
    // value, a halfway case always rounds away from zero.
    const bool up = digits.size() > keep && digits.at(keep) >= QLatin1Char('5');
    digits.truncate(keep);
    // The carry runs leftward: each 9 becomes 0 and the next digit is raised. For 9.995 to 2
    // places, keep is 3 and "999" turns into "000".
    if (up) {
        int i = keep - 1;
        while (i >= 0) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        // A carry past the first digit adds a leading 1 and one more integer digit, so 9.995 ends
        // as int "10" and fraction "00".
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    intPart = digits.left(point);
    fracPart = digits.mid(point);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0'))) intPart.remove(0, 1);
}

// Puts kThousandsSeparator before each digit that has a multiple of three digits after it, never
// before the first: "1234567" becomes 1 234 567 with non-breaking spaces.
QString group(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.append(kThousandsSeparator);
        out.append(digits[i]);
    }
    return out;
}

// Only '0' and '#' are digit places. A ',' or '.' counts only inside the span from the first digit
// place to the last.
bool isDigitPlace(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

}  // namespace

QString defaultText(const QVariant& raw) {
    const QVariant v = normalizeValue(raw);
    if (!v.isValid() || isZeroDate(v)) return {};
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("Tak") : QStringLiteral("Nie");
        case QMetaType::LongLong:
            return QString::number(v.toLongLong());
        // Up to 15 significant digits, so 0.1 + 0.2 prints 0,3. Only the point is swapped for a
        // comma, and no grouping is added.
        case QMetaType::Double: {
            QString s = QString::number(v.toDouble(), 'g', 15);
            s.replace(QLatin1Char('.'), QLatin1Char(','));
            return s;
        }
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            // A date-time at midnight prints as a bare date, the same as a QDate.
            if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
            // A time of day alone stands on the zero date.
            if (dt.date() == kZeroDate) return dt.toString(QStringLiteral("hh:mm"));
            return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        }
        default:
            return v.toString();
    }
}

QString formatNumber(double value, const QString& pattern) {
    // Infinity and NaN print as Qt writes them, and the pattern is not used.
    if (!std::isfinite(value)) return QString::number(value);
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isDigitPlace(pattern[i])) {
            if (first < 0) first = i;
            last = i;
        }
    }
    // A pattern without any '0' or '#' comes back unchanged, whatever the value.
    if (first < 0) return pattern;
    // Everything outside the digit core is prefix or suffix text copied as it stands, so "#,##0.00
    // zł" has the suffix " zł".
    const qsizetype end = last + 1;
    const QString prefix = pattern.left(first);
    const QString core = pattern.mid(first, end - first);
    const QString suffix = pattern.mid(end);
    const qsizetype dot = core.indexOf(QLatin1Char('.'));
    const QString intPat = dot < 0 ? core : core.left(dot);
    const QString fracPat = dot < 0 ? QString() : core.mid(dot + 1);
    // Any ',' in the integer pattern turns grouping on, wherever it stands. For "0.0##", minInt is
    // 1, minFrac is 1 and maxFrac is 3.
    const bool grouping = intPat.contains(QLatin1Char(','));
    const int minInt = int(intPat.count(QLatin1Char('0')));
    const int minFrac = int(fracPat.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPat.count(QLatin1Char('#')));

    QString intPart, fracPart;
    // The value is rounded to maxFrac places, and trailing zeros are then cut back to minFrac. 2.5
    // by "0.0##" rounds to 2.500 and prints 2,5.
    roundDecimal(value, maxFrac, intPart, fracPart);
    while (fracPart.size() > minFrac && fracPart.endsWith(QLatin1Char('0'))) fracPart.chop(1);
    // Without a '0' in the integer pattern, a zero integer part disappears. 0.5 by "#.00" prints
    // ",50"; 0 by "#" ends up empty and becomes "0" below.
    if (intPart == QLatin1String("0") && minInt == 0) intPart.clear();
    if (intPart.size() < minInt)
        intPart.prepend(QString(minInt - intPart.size(), QLatin1Char('0')));
    const auto allZero = [](const QString& d) {
        for (QChar c : d)
            if (c != QLatin1Char('0')) return false;
        return true;
    };
    // zero tests the rounded digits, so -0.001 by "0.00" prints 0,00 with no minus sign.
    const bool zero = allZero(intPart) && allZero(fracPart);
    QString number = grouping ? group(intPart) : intPart;
    if (!fracPart.isEmpty()) number += QLatin1Char(',') + fracPart;
    if (number.isEmpty()) number = QStringLiteral("0");
    // The minus sign goes in front of the prefix text.
    const QString sign = (value < 0 && !zero) ? QStringLiteral("-") : QString();
    return sign + prefix + number + suffix;
}

namespace {

// The locale writes MMMM in the genitive ("5 marca 2024"), right beside a day; a month named
// without a day takes the nominative ("marzec 2024"), put in as quoted text.
QString monthNamesFor(const QString& pattern, const QDate& date) {
    // A stretch of one repeated letter outside quotes, with its start and length in the pattern.
    struct Run {
        QChar c;
        qsizetype at, length;
    };
    std::vector<Run> runs;
    // Each quote flips quoted mode and belongs to no run. Letters inside quotes are stepped over
    // in whole runs but not recorded.
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < pattern.size() && pattern[j] == c) ++j;
        if (!quoted) runs.push_back({c, i, j - i});
        i = j;
    }
    // A d or dd field keeps the pattern as it is, so MMMM stays genitive. Longer runs such as ddd
    // or dddd do not count as a day.
    for (const Run& r : runs)
        if (r.c == QLatin1Char('d') && r.length <= 2) return pattern;
    QString out = pattern;
    // Runs are replaced from the last one backwards, so the recorded positions of earlier runs
    // stay valid while the string's length changes.
    for (auto r = runs.rbegin(); r != runs.rend(); ++r)
        if (r->c == QLatin1Char('M') && r->length == 4)
            out.replace(r->at, r->length,
                        QLatin1Char('\'') +
                            polish().standaloneMonthName(date.month(), QLocale::LongFormat) +
                            QLatin1Char('\''));
    return out;
}

}  // namespace

QString formatDate(const QVariant& raw, const QString& pattern) {
    const QVariant v = normalizeValue(raw);
    if (!v.isValid() || isZeroDate(v)) return {};
    if (v.typeId() == QMetaType::QDate)
        return polish().toString(v.toDate(), monthNamesFor(pattern, v.toDate()));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return polish().toString(dt, monthNamesFor(pattern, dt.date()));
    }
    // A value that is neither a date nor a date-time falls back to defaultText.
    return defaultText(v);
}

QString formatByPattern(const QVariant& raw, const QString& pattern) {
    const QVariant v = normalizeValue(raw);
    switch (v.typeId()) {
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return formatDate(v, pattern);
        // An integer is formatted as a double. Booleans, strings and invalid values take
        // defaultText.
        case QMetaType::LongLong:
        case QMetaType::Double:
            return formatNumber(v.toDouble(), pattern);
        default:
            return defaultText(v);
    }
}

QString formatValue(const QVariant& raw, const DisplayFormat& format, bool hideZero) {
    const QVariant v = normalizeValue(raw);
    const bool numeric = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
    // hideZero blanks only numeric zeros, and it does so before any format applies.
    if (hideZero && numeric && v.toDouble() == 0) return {};
    switch (format.kind) {
        case FormatKind::Number:
            if (numeric) return formatNumber(v.toDouble(), format.pattern);
            break;
        case FormatKind::Date:
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                return formatDate(v, format.pattern);
            break;
        case FormatKind::None:
            break;
    }
    // A format whose kind does not match the value's type is ignored, and defaultText prints the
    // value.
    return defaultText(v);
}

namespace {

// The parts that are not blank, trimmed, joined by the separator.
QString joinPresent(std::initializer_list<QString> parts, const QString& separator) {
    QStringList present;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) present << p.trimmed();
    return present.join(separator);
}

}  // namespace

QString streetLine(const QString& street, const QString& house, const QString& flat) {
    QString numbers = house.trimmed();
    // The flat number joins the house number even when the house is blank: street "Polna" with
    // only flat "3" gives "Polna /3".
    if (!flat.trimmed().isEmpty()) numbers += QLatin1Char('/') + flat.trimmed();
    return joinPresent({street, numbers}, QStringLiteral(" "));
}

QString townLine(const QString& postcode, const QString& town) {
    return joinPresent({postcode, town}, QStringLiteral(" "));
}

// The street and town lines are built and trimmed first, so an address with every part blank gives
// an empty string.
QString addressLine(const AddressParts& a) {
    return joinPresent(
        {a.name, streetLine(a.street, a.house, a.flat), townLine(a.postcode, a.town)},
        QStringLiteral(", "));
}

}  // namespace rpr::report
