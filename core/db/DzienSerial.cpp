/*
 * Converts between Qt dates and day serials and adds calendar units to serials. Rozloz splits a
 * serial into a signed whole-day count and milliseconds since midnight, and Zloz rebuilds it,
 * putting the time fraction away from zero for negative days. Hour, minute and second arithmetic
 * runs on a straight millisecond axis through NaOsCzasu and ZOsiCzasu. Month arithmetic runs
 * through QDate.
 */
#include "core/db/DzienSerial.h"

#include <QTime>
#include <cmath>
#include <optional>

#include "core/Wyjatki.h"

namespace rpr::db {

namespace {

constexpr qint64 kMsNaDzien = 86400000;
// Beyond this the day count would not fit a QDate sensibly; such serials are not dates.
constexpr double kMaxSerial = 1e8;

QDate Poczatek() {
    return QDate(1899, 12, 30);
}

// A moment as a day number (may be negative) and the milliseconds since that day's midnight.
struct Chwila {
    qint64 dni = 0;
    qint64 ms = 0;
};

// Zero, non-finite and too-large serials give no moment. The fraction's absolute value is the
// time, so -1.25 gives dni -1 and ms 21600000 (06:00).
std::optional<Chwila> Rozloz(double serial) {
    if (!std::isfinite(serial) || serial == 0 || std::fabs(serial) > kMaxSerial)
        return std::nullopt;
    const double calkowite = std::trunc(serial);
    Chwila c;
    c.dni = static_cast<qint64>(calkowite);
    c.ms = std::llround(std::fabs(serial - calkowite) * static_cast<double>(kMsNaDzien));
    // Rounding can reach a whole day: 5.9999999999 rounds to 86400000 ms, which is carried over as
    // day 6 at midnight.
    if (c.ms >= kMsNaDzien) {
        c.ms -= kMsNaDzien;
        c.dni += 1;
    }
    return c;
}

double Zloz(qint64 dni, qint64 ms) {
    const double ulamek = static_cast<double>(ms) / static_cast<double>(kMsNaDzien);
    // Mirrors Rozloz: Zloz(-1, 21600000) is -1 - 0.25 = -1.25.
    return dni >= 0 ? static_cast<double>(dni) + ulamek : static_cast<double>(dni) - ulamek;
}

// Milliseconds since 1899-12-30 00:00 on a straight time line, and back.
qint64 NaOsCzasu(const Chwila& c) {
    // Unlike the serial, this axis is continuous: dni -1 and ms 21600000 give -64800000, that is
    // 18 hours before the origin.
    return c.dni * kMsNaDzien + c.ms;
}

Chwila ZOsiCzasu(qint64 ms) {
    Chwila c;
    // Division truncates toward zero, so a negative remainder is moved into the previous day:
    // -3600000 gives dni 0 and ms -3600000, corrected to dni -1 and ms 82800000 (23:00).
    c.dni = ms / kMsNaDzien;
    c.ms = ms % kMsNaDzien;
    if (c.ms < 0) {
        c.ms += kMsNaDzien;
        c.dni -= 1;
    }
    return c;
}

}  // namespace

double DoSerialu(const QDateTime& data) {
    if (!data.isValid()) return 0;
    // Converting only non-local values means the date and time of day are always read in local
    // time.
    const QDateTime lokalna = data.timeSpec() == Qt::LocalTime ? data : data.toLocalTime();
    return Zloz(Poczatek().daysTo(lokalna.date()), lokalna.time().msecsSinceStartOfDay());
}

double DoSerialu(const QDate& data) {
    if (!data.isValid()) return 0;
    return static_cast<double>(Poczatek().daysTo(data));
}

QDateTime ZSerialu(double serial) {
    const auto c = Rozloz(serial);
    if (!c) return {};
    // After Rozloz, c->ms is below 86400000, so it fits an int.
    return QDateTime(Poczatek().addDays(c->dni),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(c->ms)));
}

QDate DataZSerialu(double serial) {
    const auto c = Rozloz(serial);
    if (!c) return {};
    return Poczatek().addDays(c->dni);
}

bool JestData(const QVariant& wartosc) {
    if (!wartosc.isValid() || wartosc.isNull()) return false;
    switch (wartosc.metaType().id()) {
        case QMetaType::QDate:
            // 1899-12-30 itself gives serial 0 and therefore counts as no date.
            return DoSerialu(wartosc.toDate()) != 0;
        case QMetaType::QDateTime:
            return DoSerialu(wartosc.toDateTime()) != 0;
        default: {
            bool ok = false;
            const double d = wartosc.toDouble(&ok);
            return ok && Rozloz(d).has_value();
        }
    }
}

double DodajDoDaty(const QString& jednostka, double ile, double serial) {
    // Checked before Rozloz, which would refuse 0, so "no date" passes through unchanged instead
    // of throwing.
    if (serial == 0) return 0;
    const auto poczatkowa = Rozloz(serial);
    if (!poczatkowa) throw Wyjatek(QStringLiteral("Niepoprawna data: %1.").arg(serial));
    if (!std::isfinite(ile) || std::fabs(ile) > 1e9)
        throw Wyjatek(QStringLiteral("Niepoprawna liczba jednostek czasu: %1.").arg(ile));
    // With the default rounding mode, halves go to even: 2.5 units add 2 and 3.5 add 4.
    const qint64 n = static_cast<qint64>(std::nearbyint(ile));
    const QString j = jednostka.trimmed().toLower();

    Chwila c = *poczatkowa;
    // addMonths clamps to the month's last day. Only c.dni changes, so the time of day in c.ms is
    // kept.
    auto dodajMiesiace = [&](qint64 miesiace) {
        if (std::llabs(miesiace) > 1000000) throw Wyjatek(QStringLiteral("Data poza zakresem."));
        const QDate d = Poczatek().addDays(c.dni).addMonths(static_cast<int>(miesiace));
        if (!d.isValid()) throw Wyjatek(QStringLiteral("Data poza zakresem."));
        c.dni = Poczatek().daysTo(d);
    };
    if (j == QLatin1String("yyyy"))
        dodajMiesiace(n * 12);
    else if (j == QLatin1String("q"))
        dodajMiesiace(n * 3);
    else if (j == QLatin1String("m"))
        dodajMiesiace(n);
    else if (j == QLatin1String("y") || j == QLatin1String("d") || j == QLatin1String("w"))
        c.dni += n;
    else if (j == QLatin1String("ww"))
        c.dni += 7 * n;
    else if (j == QLatin1String("h"))
        c = ZOsiCzasu(NaOsCzasu(c) + n * 3600000);
    else if (j == QLatin1String("n"))
        c = ZOsiCzasu(NaOsCzasu(c) + n * 60000);
    else if (j == QLatin1String("s"))
        c = ZOsiCzasu(NaOsCzasu(c) + n * 1000);
    else
        throw Wyjatek(QStringLiteral("Nieznana jednostka czasu: \"%1\".").arg(jednostka));

    // The range is checked only on the result, after any unit has been applied.
    static const qint64 kMinDni = Poczatek().daysTo(QDate(100, 1, 1));
    static const qint64 kMaxDni = Poczatek().daysTo(QDate(9999, 12, 31));
    if (c.dni < kMinDni || c.dni > kMaxDni) throw Wyjatek(QStringLiteral("Data poza zakresem."));
    return Zloz(c.dni, c.ms);
}

}  // namespace rpr::db
