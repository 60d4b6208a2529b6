/*
 * Tests Currency, a fixed-point amount whose raw value counts ten-thousandths (raw 51250 is
 * 5.125). It covers conversion from double and from text with ties rounded to even, rounding to a
 * number of places, formatting and arithmetic. It also covers Wyjatek thrown on overflow, division
 * by zero or bad doubles, and use inside QVariant. Each table pairs an input with the exact raw
 * value expected.
 */
#include <gtest/gtest.h>

#include <QVariant>
#include <cmath>
#include <limits>

#include "core/Wyjatki.h"
#include "core/db/Waluta.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::db;

namespace {
// The extremes of the raw value; kMax formats as 922337203685477.5807 and kMin as
// -922337203685477.5808.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
}  // namespace

// Rounding to two places goes to the even hundredth: 5.125 becomes 5.12, but 5.175 becomes 5.18.
// 0.1 + 0.2 equals 0.3 exactly here, unlike with doubles, because the sum is raw 1000 + 2000.
TEST(Currency, MnozenieIZaokraglenieDoGroszy) {
    const Currency a = Currency(10.25) * 0.5;
    EXPECT_EQ(a.raw(), 51250);  // 5.125 exactly
    EXPECT_EQ(a.zaokraglij(2), Currency(5.12));

    const Currency b = Currency(10.35) * 0.5;
    EXPECT_EQ(b.raw(), 51750);
    EXPECT_EQ(b.zaokraglij(2), Currency(5.18));

    EXPECT_EQ((Currency(100) * 0.23).raw(), 230000);
    EXPECT_EQ((0.23 * Currency(100)).raw(), 230000);
    EXPECT_EQ(Currency(0.1) + Currency(0.2), Currency(0.3));
    EXPECT_EQ((Currency(0.1) + Currency(0.2)).raw(), 3000);
}

// Doubles exactly halfway between two ten-thousandths round to even: 0.03125 is raw 312.5 and
// gives 312, while 0.09375 is raw 937.5 and gives 938. Negative values mirror positive ones. NaN
// and 1e16, which is beyond the range of about 9.2e14, throw.
TEST(Currency, ZDoublePolowkiDoParzystej) {
    struct P {
        double d;
        qint64 raw;
    };
    // n/32 with n odd is exactly half a ten-thousandth off the grid.
    const P przypadki[] = {
        {0.03125, 312},   {0.09375, 938},   {-0.03125, -312},
        {-0.09375, -938}, {1.23456, 12346}, {1.23454, 12345},
        {0.0, 0},         {-0.0001, -1},    {922337203685.4775, 9223372036854775},
    };
    for (const auto& p : przypadki) EXPECT_EQ(Currency::fromDouble(p.d).raw(), p.raw) << p.d;
    EXPECT_THROW(Currency(std::numeric_limits<double>::quiet_NaN()), Wyjatek);
    EXPECT_THROW(Currency(1e16), Wyjatek);
    EXPECT_DOUBLE_EQ(Currency(5.125).toDouble(), 5.125);
    EXPECT_DOUBLE_EQ(Currency(0.3).toDouble(), 0.3);
}

// Ties go to even. 12350 to two places gives 12400, and 12450 also gives 12400, while 12451 rounds
// up. Four or more places change nothing. -1 rounds to tens, so 150000 and 250000 both give
// 200000. kMax to two places drops the trailing 07 and gives kMax - 7.
TEST(Currency, Zaokraglij) {
    struct P {
        qint64 raw;
        int miejsc;
        qint64 wynik;
    };
    const P przypadki[] = {
        {51250, 2, 51200},    {51750, 2, 51800},   {-51250, 2, -51200}, {-51750, 2, -51800},
        {12345, 2, 12300},    {12350, 2, 12400},   {12450, 2, 12400},   {12451, 2, 12500},
        {25000, 0, 20000},    {35000, 0, 40000},   {-25000, 0, -20000}, {12345, 3, 12340},
        {12355, 3, 12360},    {12345, 4, 12345},   {12345, 7, 12345},   {150000, -1, 200000},
        {250000, -1, 200000}, {kMax, 2, kMax - 7},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(Currency::fromRaw(p.raw).zaokraglij(p.miejsc).raw(), p.wynik)
            << p.raw << " " << p.miejsc;
}

// Accepted input may use a comma or a dot as the decimal separator, an optional sign, surrounding
// spaces, and single spaces or no-break spaces between thousands. Digits past four places round
// half to even: "0,00005" gives 0 and "0,00015" gives 2, while "0,000051" is above the tie and
// gives 1. Rejected input includes non-numbers, two separators, a dot used for grouping, doubled
// spaces, a space after the sign or before the separator, and values out of range.
TEST(Currency, ZTekstu) {
    struct P {
        const char* tekst;
        std::optional<qint64> raw;
    };
    const P przypadki[] = {
        {"1 234,56", 12345600},
        {"1234.56", 12345600},
        {"-0,5", -5000},
        {"+7", 70000},
        {"  12  ", 120000},
        {"1 234 567,8", 12345678000},
        {"1\u00A0234,5", 12345000},  // no-break space groups too
        {",5", 5000},
        {"3.", 30000},
        {"0,00005", 0},  // half: to even
        {"0,00015", 2},
        {"0,000051", 1},
        {"-0,00015", -2},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1.234,56", std::nullopt},
        {"12a", std::nullopt},
        {"1  234", std::nullopt},
        {"- 5", std::nullopt},
        {"1 ,5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& p : przypadki) {
        const auto c = Currency::fromString(QString::fromUtf8(p.tekst));
        // Presence is asserted first, so the raw value is only read when both sides have one.
        ASSERT_EQ(c.has_value(), p.raw.has_value()) << p.tekst;
        if (c) {
            EXPECT_EQ(c->raw(), *p.raw) << p.tekst;
        }
    }
}

// Output uses a dot, drops trailing zeros and also the dot itself for whole amounts, and shows up
// to four places.
TEST(Currency, DoTekstu) {
    struct P {
        qint64 raw;
        const char* tekst;
    };
    const P przypadki[] = {
        {230000, "23"},
        {51250, "5.125"},
        {-3000, "-0.3"},
        {0, "0"},
        {1, "0.0001"},
        {-10000, "-1"},
        {12345600, "1234.56"},
        {kMax, "922337203685477.5807"},
        {kMin, "-922337203685477.5808"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(Currency::fromRaw(p.raw).toString(), QString::fromLatin1(p.tekst));
}

TEST(Currency, DzialaniaIPorownania) {
    EXPECT_EQ((Currency(10) - Currency(0.01)).raw(), 99900);
    EXPECT_EQ((-Currency(2.5)).raw(), -25000);
    EXPECT_EQ((Currency(10) / 3).raw(), 33333);
    EXPECT_EQ((Currency(0.0001) / 2).raw(), 0);  // 0.5 ten-thousandth: to even
    EXPECT_EQ((Currency(0.0003) / 2).raw(), 2);
    EXPECT_EQ((Currency(-0.0003) / 2).raw(), -2);
    Currency s;
    for (int i = 0; i < 10; ++i) s += Currency(0.1);
    EXPECT_EQ(s, Currency(1));
    s -= Currency(0.25);
    EXPECT_EQ(s.raw(), 7500);
    EXPECT_LT(Currency(1.5), Currency(2));
    EXPECT_GT(Currency(-1), Currency(-2));
    EXPECT_NE(Currency(0.0001), Currency());
}

// Results that would leave the 64-bit raw range throw rather than wrap. This includes negating
// kMin, which has no positive counterpart, and rounding kMax to whole units.
TEST(Currency, PrzepelnienieIDzieleniePrzezZero) {
    EXPECT_THROW(Currency::fromRaw(kMax) + Currency::fromRaw(1), Wyjatek);
    EXPECT_THROW(Currency::fromRaw(kMin) - Currency::fromRaw(1), Wyjatek);
    EXPECT_THROW(-Currency::fromRaw(kMin), Wyjatek);
    EXPECT_THROW(Currency::fromRaw(kMax / 2) * 3, Wyjatek);
    EXPECT_THROW(Currency(1) / 0, Wyjatek);
    EXPECT_THROW(Currency(1) * std::numeric_limits<double>::infinity(), Wyjatek);
    EXPECT_THROW(Currency::fromRaw(kMax).zaokraglij(0), Wyjatek);
}

// Inside a QVariant, a Currency converts to double and to its text, and QVariant equality compares
// the amounts.
TEST(Currency, WQVariant) {
    const QVariant v = QVariant::fromValue(Currency(5.125));
    ASSERT_TRUE(v.canConvert<Currency>());
    EXPECT_EQ(v.value<Currency>().raw(), 51250);
    EXPECT_DOUBLE_EQ(v.toDouble(), 5.125);
    EXPECT_EQ(v.toString(), QStringLiteral("5.125"));
    EXPECT_EQ(QVariant::fromValue(Currency(1)), QVariant::fromValue(Currency(1)));
    EXPECT_NE(QVariant::fromValue(Currency(1)), QVariant::fromValue(Currency(2)));
}
