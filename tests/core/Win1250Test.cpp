/*
 * Tests conversion between QString and Windows-1250. Polish letters map to fixed bytes in both
 * directions, and every byte value survives a round trip. A character outside the code page
 * becomes '?', which MiesciSieWWin1250 reports as not fitting.
 */
#include <gtest/gtest.h>

#include "support/QtGtest.h"

#include "core/Win1250.h"

using namespace rpr;

TEST(Win1250, PolskieLitery) {
    const QString tekst = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    const QByteArray oczekiwane("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    EXPECT_EQ(DoWin1250(tekst), oczekiwane);
    EXPECT_EQ(ZWin1250(oczekiwane), tekst);
}

TEST(Win1250, KazdyBajtWracaBezZmian) {
    QByteArray wszystkie;
    for (int i = 0; i < 256; ++i) wszystkie.append(static_cast<char>(i));
    // Covers all 256 byte values, including those that have no character assigned.
    EXPECT_EQ(DoWin1250(ZWin1250(wszystkie)), wszystkie);
}

TEST(Win1250, ZnakSpozaStronyToPytajnik) {
    EXPECT_EQ(DoWin1250(QStringLiteral("a€ж")), QByteArray("a\x80?"));
    EXPECT_FALSE(MiesciSieWWin1250(QStringLiteral("ж")));
    EXPECT_TRUE(MiesciSieWWin1250(QStringLiteral("Gżegżółka „cytat” – €")));
}
