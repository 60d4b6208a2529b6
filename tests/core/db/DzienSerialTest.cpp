/*
 * Checks the day-serial conversions and date arithmetic. DoSerialu turns a QDate or QDateTime into
 * a day count where 1899-12-31 is 1 and the fraction is the time of day. ZSerialu and DataZSerialu
 * turn a serial back, JestData tells a real date from an empty value, and DodajDoDaty moves a
 * serial by a named unit. Serial 0 (1899-12-30 midnight) means no date in both directions, so the
 * tests treat it separately. Most cases are checked both ways, so a loss in either conversion
 * shows.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>
#include <limits>

#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::db;

namespace {

// Builds a local date-time; the hour and smaller parts default to midnight.
QDateTime Dt(int r, int m, int d, int g = 0, int min = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(r, m, d), QTime(g, min, s, ms));
}

}  // namespace

struct PrzypadekSerialu {
    QDateTime data;
    double serial;
};

TEST(DzienSerial, ZnaneDaty) {
    // The fraction is the share of a day: 46097.4375 has 0.4375 × 24 = 10.5 hours, so 10:30.
    // Before day 0 the whole part still picks the day and the fraction still runs forward from
    // midnight, so -2.75 is 1899-12-28 plus 18 hours.
    const PrzypadekSerialu przypadki[] = {
        {Dt(1899, 12, 31), 1},
        {Dt(1900, 1, 1), 2},
        {Dt(2024, 2, 29), 45351},
        {Dt(2024, 2, 29, 12), 45351.5},
        {Dt(2026, 3, 16, 10, 30), 46097.4375},
        {Dt(1899, 12, 30, 6), 0.25},
        {Dt(1899, 12, 29, 6), -1.25},  // before the start: day -1, a quarter of a day
        {Dt(1899, 12, 28, 18), -2.75},
        {Dt(1899, 12, 29), -1},
    };
    for (const auto& p : przypadki) {
        EXPECT_DOUBLE_EQ(DoSerialu(p.data), p.serial)
            << p.data.toString(Qt::ISODateWithMs).toStdString();
        // Each case must come back both as the full date-time and as the date alone, so a serial
        // that drops the time or shifts the day fails here.
        EXPECT_EQ(ZSerialu(p.serial), p.data) << p.serial;
        EXPECT_EQ(DataZSerialu(p.serial), p.data.date()) << p.serial;
    }
    // The date overloads give whole numbers, and a negative serial still maps to its own day.
    EXPECT_EQ(DoSerialu(QDate(2024, 2, 29)), 45351);
    EXPECT_EQ(DoSerialu(QDate(1899, 12, 29)), -1);
}

TEST(DzienSerial, ZeroToBrakDaty) {
    // NaN and infinity name no day, so they give an invalid date-time just as serial 0 does; in
    // the other direction, invalid inputs give 0.
    EXPECT_FALSE(ZSerialu(0).isValid());
    EXPECT_FALSE(DataZSerialu(0).isValid());
    EXPECT_FALSE(ZSerialu(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(ZSerialu(std::numeric_limits<double>::infinity()).isValid());
    EXPECT_EQ(DoSerialu(QDateTime()), 0);
    EXPECT_EQ(DoSerialu(QDate()), 0);
}

TEST(DzienSerial, TamIZPowrotemCoDoMilisekundy) {
    // Spans years 100 to 9999 and the days around the serial start, with times up to 86399999 ms
    // (the last millisecond before midnight). This shows the double keeps millisecond precision at
    // both ends of the range.
    const QDate daty[] = {QDate(100, 1, 1),    QDate(1800, 7, 15),  QDate(1899, 12, 29),
                          QDate(1899, 12, 30), QDate(1899, 12, 31), QDate(2024, 2, 29),
                          QDate(2038, 1, 19),  QDate(9999, 12, 31)};
    const int milisekundy[] = {0, 1, 999, 1000, 59999, 43200000, 43200001, 86399998, 86399999};
    for (const QDate& d : daty) {
        for (int ms : milisekundy) {
            const QDateTime dt(d, QTime::fromMSecsSinceStartOfDay(ms));
            if (DoSerialu(dt) == 0) continue;  // 1899-12-30 00:00 is "no date"
            EXPECT_EQ(ZSerialu(DoSerialu(dt)), dt) << dt.toString(Qt::ISODateWithMs).toStdString();
            EXPECT_EQ(DataZSerialu(DoSerialu(dt)), d);
        }
    }
}

TEST(DzienSerial, CzasUniwersalnyLiczonyJakoLokalny) {
    const QDateTime lokalna = Dt(2024, 7, 1, 12, 15);
    // A UTC copy of a local time must give the same serial as the local original, so the zone a
    // value carries does not move its day or hour.
    EXPECT_DOUBLE_EQ(DoSerialu(lokalna.toUTC()), DoSerialu(lokalna));
}

TEST(DzienSerial, ZaokraglenieDoPelnejDobyPrzechodziNaNastepnyDzien) {
    // A fraction just below 1 rounds to a full day and moves to the next date at midnight instead
    // of showing 23:59:59.999. On the negative side, -1.9999999999 lands on 1899-12-30 00:00,
    // which is a real date here even though serial 0 would mean none.
    EXPECT_EQ(ZSerialu(45351.9999999999), Dt(2024, 3, 1));
    EXPECT_EQ(ZSerialu(-1.9999999999), Dt(1899, 12, 30));
}

TEST(DzienSerial, JestData) {
    struct P {
        QVariant v;
        bool jest;
    };
    // In these cases only non-zero numbers and valid dates other than 1899-12-30 count as dates.
    // Zero, NaN, null, invalid values and text do not.
    const P przypadki[] = {
        {QVariant(), false},
        {QVariant(0), false},
        {QVariant(0.0), false},
        {QVariant(45351.5), true},
        {QVariant(-1.25), true},
        {QVariant(45351), true},
        {QVariant(QDate(2024, 2, 29)), true},
        {QVariant(QDate()), false},
        {QVariant(QDate(1899, 12, 30)), false},
        {QVariant(Dt(2024, 2, 29, 8)), true},
        {QVariant(QDateTime()), false},
        {QVariant(QStringLiteral("abc")), false},
        {QVariant(QString()), false},
        {QVariant(std::numeric_limits<double>::quiet_NaN()), false},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(JestData(p.v), p.jest) << p.v.toString().toStdString();
}

struct PrzypadekDodawania {
    const char* jednostka;
    double ile;
    QDateTime od;
    QDateTime wynik;
};

TEST(DzienSerial, DodajDoDaty) {
    // Units match regardless of case ('M', 'D'). Month, quarter and year steps clamp to the last
    // day of the month, while 'y' and 'w' move by days and 'ww' moves by weeks.
    const PrzypadekDodawania przypadki[] = {
        {"m", 1, Dt(2024, 1, 31), Dt(2024, 2, 29)},  // month end clamps, leap year
        {"m", 1, Dt(2023, 1, 31), Dt(2023, 2, 28)},
        {"m", 12, Dt(2024, 2, 29), Dt(2025, 2, 28)},
        {"m", -1, Dt(2024, 3, 31, 10, 15), Dt(2024, 2, 29, 10, 15)},  // time of day kept
        {"M", 2, Dt(2024, 12, 15, 8), Dt(2025, 2, 15, 8)},
        {"yyyy", 1, Dt(2024, 2, 29, 23, 59, 59), Dt(2025, 2, 28, 23, 59, 59)},
        {"yyyy", -4, Dt(2024, 2, 29), Dt(2020, 2, 29)},
        {"q", 1, Dt(2024, 11, 30, 7), Dt(2025, 2, 28, 7)},
        {"q", -2, Dt(2024, 8, 31), Dt(2024, 2, 29)},
        {"d", 1, Dt(2024, 2, 28, 23, 59, 59, 999), Dt(2024, 2, 29, 23, 59, 59, 999)},
        {"D", -366, Dt(2025, 3, 1, 12), Dt(2024, 2, 29, 12)},
        {"y", 1, Dt(2024, 12, 31), Dt(2025, 1, 1)},
        {"w", 3, Dt(2024, 2, 27), Dt(2024, 3, 1)},
        {"ww", 2, Dt(2024, 2, 20, 6), Dt(2024, 3, 5, 6)},
        {"h", 1, Dt(2024, 1, 1, 23, 30), Dt(2024, 1, 2, 0, 30)},
        {"h", -25, Dt(2024, 3, 1, 0, 30), Dt(2024, 2, 28, 23, 30)},
        {"h", 7, Dt(2024, 5, 5, 8, 0, 0, 123), Dt(2024, 5, 5, 15, 0, 0, 123)},
        {"n", 90, Dt(2024, 5, 5, 23), Dt(2024, 5, 6, 0, 30)},
        {"s", -1, Dt(2024, 1, 1), Dt(2023, 12, 31, 23, 59, 59)},
        {"d", 1.5, Dt(2024, 1, 1), Dt(2024, 1, 3)},  // a fraction rounds, halves to even
        {"d", 2.5, Dt(2024, 1, 1), Dt(2024, 1, 3)},
        {"d", -2, Dt(1899, 12, 31, 6), Dt(1899, 12, 29, 6)},  // across the start of the serials
        {"h", 30, Dt(1899, 12, 29, 6), Dt(1899, 12, 30, 12)},
        {"h", -1, Dt(1899, 12, 30, 0, 30), Dt(1899, 12, 29, 23, 30)},
        {"m", 1, Dt(1899, 11, 30, 18), Dt(1899, 12, 30, 18)},
    };
    for (const auto& p : przypadki) {
        // The start goes in as a serial and the result comes back as one, so each case also runs
        // DoSerialu and ZSerialu.
        const double wynik = DodajDoDaty(QString::fromLatin1(p.jednostka), p.ile, DoSerialu(p.od));
        EXPECT_EQ(ZSerialu(wynik), p.wynik)
            << p.jednostka << " " << p.ile << " " << p.od.toString(Qt::ISODateWithMs).toStdString()
            << " -> " << ZSerialu(wynik).toString(Qt::ISODateWithMs).toStdString();
    }
    // Adding to the serial directly would give -1.25 + 1.25 = 0, which means no date. Instead,
    // 1899-12-29 06:00 plus 30 hours is 1899-12-30 12:00, serial 0.5, because a negative serial
    // keeps its fraction as forward time.
    EXPECT_DOUBLE_EQ(DodajDoDaty(QStringLiteral("h"), 30, -1.25), 0.5);
}

TEST(DzienSerial, BrakDatyZostajeBrakiem) {
    // A zero start passes through as zero for each of these units instead of being read as
    // 1899-12-30.
    for (const char* j : {"yyyy", "q", "m", "d", "h", "s"})
        EXPECT_EQ(DodajDoDaty(QString::fromLatin1(j), 5, 0), 0);
}

TEST(DzienSerial, BledneDodawanieZglaszaWyjatek) {
    const double d = DoSerialu(Dt(2024, 1, 1));
    // 'mm', 'dd' and 'hh' are rejected like an unknown letter, and the message must name the unit
    // (jednostka).
    for (const char* j : {"x", "", "mm", "dd", "hh"}) {
        try {
            DodajDoDaty(QString::fromLatin1(j), 1, d);
            ADD_FAILURE() << "no exception for unit '" << j << "'";
        } catch (const Wyjatek& e) {
            EXPECT_TRUE(e.tekst().contains(QStringLiteral("jednostka"))) << e.tekst().toStdString();
        }
    }
    // A result outside the supported date range, or a NaN amount, throws instead of returning a
    // serial.
    EXPECT_THROW(DodajDoDaty(QStringLiteral("yyyy"), 8000, d), Wyjatek);
    EXPECT_THROW(DodajDoDaty(QStringLiteral("d"), -800000, d), Wyjatek);
    EXPECT_THROW(DodajDoDaty(QStringLiteral("d"), std::numeric_limits<double>::quiet_NaN(), d),
                 Wyjatek);
}
