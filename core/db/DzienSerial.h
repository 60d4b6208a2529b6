#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace rpr::db {

// Dates are day serials: days since 1899-12-30 in local time, the fraction is the time of day.
// 0 (and NULL in the database) means "no date". Before 1899-12-30 the integer part is the day
// and the absolute value of the fraction is the time: -1.25 = 1899-12-29 06:00.

// An invalid date gives 0. A date-time in UTC or another zone is converted to local time first.
double DoSerialu(const QDateTime& data);
double DoSerialu(const QDate& data);

// 0 (and anything that is not a finite number) gives an invalid date. Rounded to the millisecond.
QDateTime ZSerialu(double serial);
QDate DataZSerialu(double serial);

// A value that holds a date: not null, a number or a date, and not 0.
bool JestData(const QVariant& wartosc);

// Adds `ile` units to a date, like DATEADD: "yyyy", "q", "m" (month ends clamp: Jan 31 + 1 month
// = Feb 28/29), "y", "d", "w" (days), "ww" (weeks), "h", "n", "s"; the unit is case-insensitive
// and `ile` is rounded to a whole number (halves to even). The time of day is kept.
// 0 stays 0. An unknown unit or a result outside the years 100..9999 throws rpr::Wyjatek.
double DodajDoDaty(const QString& jednostka, double ile, double serial);

}  // namespace rpr::db
