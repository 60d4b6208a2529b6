/*
 * Money is kept as a signed 64-bit count of ten-thousandths, and every operation either yields a
 * value in that range or throws Wyjatek. Doubles enter through NaSurowe, which scales or
 * multiplies in long double, rounds with nearbyintl and rejects results outside qint64; sums,
 * differences and negation use checked integer builtins instead. fromString parses the digits
 * itself in integers and rounds the fifth decimal half to even, answering nullopt rather than
 * throwing. toString and zaokraglij work on the magnitude as unsigned, so the smallest raw value
 * is handled too.
 */
#include "core/db/Waluta.h"

#include <QMetaType>
#include <cmath>
#include <limits>

#include "core/Wyjatki.h"

namespace rpr::db {

namespace {

// One unit is 10000 raw, so 12.34 is held as 123400.
constexpr qint64 kSkala = 10000;

[[noreturn]] void PozaZakresem() {
    throw Wyjatek(QStringLiteral("Kwota poza zakresem."));
}

// Nearest whole number, ties to even (the default rounding mode), as ten-thousandths.
qint64 NaSurowe(long double x) {
    if (!std::isfinite(x)) PozaZakresem();
    const long double r = std::nearbyintl(x);
    // 2^63 is exact in long double; anything at or beyond it does not fit.
    constexpr long double kGranica = 9223372036854775808.0L;
    // The low bound is inclusive: -2^63 is the smallest qint64 and is accepted, while +2^63 is one
    // past the largest.
    if (r >= kGranica || r < -kGranica) PozaZakresem();
    return static_cast<qint64>(r);
}

// QVariant(Currency).toDouble() / .toString() work once these are in.
[[maybe_unused]] const bool kKonwersje = [] {
    QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
    QMetaType::registerConverter<Currency, QString>(&Currency::toString);
    return true;
}();

// Ordinary space, no-break space and narrow no-break space, all accepted as thousands separators.
bool Spacja(QChar c) {
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

}  // namespace

// Scaled in long double, then rounded: 1.23456 gives 12345.6, stored as 12346.
qint64 Currency::zDouble(double wartosc) {
    if (!std::isfinite(wartosc)) throw Wyjatek(QStringLiteral("Niepoprawna kwota."));
    return NaSurowe(static_cast<long double>(wartosc) * kSkala);
}

std::optional<Currency> Currency::fromString(QStringView tekst) {
    const QStringView t = tekst.trimmed();
    qsizetype i = 0;
    bool ujemna = false;
    // The sign is taken only before the first digit; a sign anywhere else reaches the final else
    // and gives nullopt.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ujemna = t[i++] == u'-';

    qint64 calkowite = 0;
    qint64 ulamek = 0;  // first four decimals
    int cyfrUlamka = 0;
    int pierwszaZaOgonem = -1;     // fifth decimal
    bool resztaNiezerowa = false;  // anything non-zero after the fifth decimal
    bool cyfra = false, przecinek = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            const int d = c.unicode() - u'0';
            cyfra = true;
            if (!przecinek) {
                if (__builtin_mul_overflow(calkowite, 10, &calkowite) ||
                    __builtin_add_overflow(calkowite, d, &calkowite))
                    return std::nullopt;
            } else if (cyfrUlamka < 4) {
                ulamek = ulamek * 10 + d;
                ++cyfrUlamka;
            } else if (pierwszaZaOgonem < 0) {
                pierwszaZaOgonem = d;
            } else if (d != 0) {
                resztaNiezerowa = true;
            }
        } else if (Spacja(c) && !przecinek) {
            // Groups of thousands: only between digits.
            if (!cyfra || i + 1 >= t.size() || !(t[i + 1] >= u'0' && t[i + 1] <= u'9'))
                return std::nullopt;
        } else if ((c == u',' || c == u'.') && !przecinek) {
            // A second separator, or a space after the separator, falls to the else branch and
            // gives nullopt.
            przecinek = true;
        } else {
            return std::nullopt;
        }
    }
    // Text with no digit, such as "-" or ",", is rejected; ",5" and "5," are accepted.
    if (!cyfra) return std::nullopt;
    // Pads the decimals to four places: ",5" leaves ulamek 5, which becomes 5000.
    for (int k = cyfrUlamka; k < 4; ++k) ulamek *= 10;

    qint64 raw = 0;
    if (__builtin_mul_overflow(calkowite, kSkala, &raw) ||
        __builtin_add_overflow(raw, ulamek, &raw))
        return std::nullopt;
    // Ties look at the magnitude before the sign is applied, so negatives round as the mirror of
    // positives: "0,00015" gives raw 1 (odd), rounded up to 2; "0,00025" gives raw 2, kept.
    const bool wGore =
        pierwszaZaOgonem > 5 || (pierwszaZaOgonem == 5 && (resztaNiezerowa || (raw & 1)));
    if (wGore && __builtin_add_overflow(raw, 1, &raw)) return std::nullopt;
    return fromRaw(ujemna ? -raw : raw);
}

double Currency::toDouble() const {
    return static_cast<double>(raw_) / static_cast<double>(kSkala);
}

QString Currency::toString() const {
    // Unsigned, so that the smallest value has a magnitude too.
    const quint64 modul = raw_ < 0 ? 0 - static_cast<quint64>(raw_) : static_cast<quint64>(raw_);
    QString s = QString::number(modul / kSkala);
    if (const quint64 ulamek = modul % kSkala) {
        QString u = QStringLiteral("%1").arg(ulamek, 4, 10, QLatin1Char('0'));
        while (u.endsWith(u'0')) u.chop(1);
        s += u'.' + u;
    }
    return raw_ < 0 ? u'-' + s : s;
}

Currency Currency::zaokraglij(int miejsc) const {
    if (miejsc >= 4) return *this;
    // Below -14 places the divisor would not fit in qint64, and any value is already under half of
    // it, so the result is zero.
    if (miejsc < -14) return Currency();
    qint64 dzielnik = 1;
    for (int k = miejsc; k < 4; ++k) dzielnik *= 10;
    // Integer division truncates toward zero and the remainder keeps the sign of raw_, so a
    // rounding step goes away from zero: with miejsc 2, raw 12350 gives iloraz 123 and reszta 50,
    // a tie with an odd quotient, so 12400; raw -12350 gives -12400.
    qint64 iloraz = raw_ / dzielnik;
    const qint64 reszta = raw_ % dzielnik;
    // |reszta| vs half of the divisor, without overflow.
    const quint64 r = reszta < 0 ? 0 - static_cast<quint64>(reszta) : static_cast<quint64>(reszta);
    const quint64 polowa = static_cast<quint64>(dzielnik) / 2;
    if (r > polowa || (r == polowa && (iloraz & 1))) iloraz += raw_ < 0 ? -1 : 1;
    qint64 wynik = 0;
    if (__builtin_mul_overflow(iloraz, dzielnik, &wynik)) PozaZakresem();
    return fromRaw(wynik);
}

Currency Currency::operator+(Currency b) const {
    qint64 w = 0;
    if (__builtin_add_overflow(raw_, b.raw_, &w)) PozaZakresem();
    return fromRaw(w);
}

Currency Currency::operator-(Currency b) const {
    qint64 w = 0;
    if (__builtin_sub_overflow(raw_, b.raw_, &w)) PozaZakresem();
    return fromRaw(w);
}

Currency Currency::operator-() const {
    if (raw_ == std::numeric_limits<qint64>::min()) PozaZakresem();
    return fromRaw(-raw_);
}

Currency Currency::operator*(double b) const {
    if (!std::isfinite(b)) throw Wyjatek(QStringLiteral("Niepoprawna liczba."));
    return fromRaw(NaSurowe(static_cast<long double>(raw_) * static_cast<long double>(b)));
}

Currency Currency::operator/(double b) const {
    if (b == 0) throw Wyjatek(QStringLiteral("Dzielenie przez zero."));
    if (!std::isfinite(b)) throw Wyjatek(QStringLiteral("Niepoprawna liczba."));
    return fromRaw(NaSurowe(static_cast<long double>(raw_) / static_cast<long double>(b)));
}

}  // namespace rpr::db
