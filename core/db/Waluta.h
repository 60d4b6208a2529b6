#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <optional>

namespace rpr::db {

// Money: a whole number of ten-thousandths. Every rounding goes to 4 decimals with ties to even.
// Overflow, division by zero and numbers that are not finite throw rpr::Wyjatek.
class Currency {
public:
    Currency() = default;
    explicit Currency(double wartosc) : raw_(zDouble(wartosc)) {}

    static Currency fromDouble(double wartosc) { return Currency(wartosc); }
    static Currency fromRaw(qint64 raw) { return Currency(raw, Surowe{}); }
    // "1 234,56", "1234.56", "-0,5": spaces group thousands, one ',' or '.' is the decimal point,
    // more than 4 decimals round. Anything else gives nullopt.
    static std::optional<Currency> fromString(QStringView tekst);

    qint64 raw() const { return raw_; }
    double toDouble() const;
    // Dot decimal, no thousands separator, only the decimals needed: "23", "5.125", "-0.3".
    QString toString() const;

    // Rounded to `miejsc` decimals (2 = grosze), ties to even.
    Currency zaokraglij(int miejsc) const;

    Currency operator+(Currency b) const;
    Currency operator-(Currency b) const;
    Currency operator-() const;
    Currency& operator+=(Currency b) { return *this = *this + b; }
    Currency& operator-=(Currency b) { return *this = *this - b; }
    // Computed in extended precision and rounded to 4 decimals.
    Currency operator*(double b) const;
    Currency operator/(double b) const;
    friend Currency operator*(double a, Currency b) { return b * a; }

    friend bool operator==(const Currency&, const Currency&) = default;
    friend auto operator<=>(const Currency&, const Currency&) = default;

private:
    struct Surowe {};
    Currency(qint64 raw, Surowe) : raw_(raw) {}
    static qint64 zDouble(double wartosc);

    qint64 raw_ = 0;
};

}  // namespace rpr::db

Q_DECLARE_METATYPE(rpr::db::Currency)
