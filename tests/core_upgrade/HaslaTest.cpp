/*
 * Tests for stored passwords. HashujHaslo makes a salted hash, and SprawdzHaslo matches a password
 * against that hash and rejects any stored value of another shape. SprawdzHasloSzyfrem matches a
 * password against the older stored form made by Zaszyfruj.
 */
#include <gtest/gtest.h>

#include "core/Hasla.h"
#include "core/Szyfr.h"
#include "support/QtGtest.h"

using namespace rpr;

TEST(Hasla, SkrotPasujeTylkoDoSwojegoHasla) {
    const QString zapisane = HashujHaslo(QStringLiteral("Zażółć 1"));
    // The stored form starts with the scheme tag and a fixed count field, never holds the plain
    // text, and is matched with case sensitivity.
    EXPECT_TRUE(zapisane.startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
    EXPECT_FALSE(zapisane.contains(QStringLiteral("Zażółć")));
    EXPECT_TRUE(SprawdzHaslo(QStringLiteral("Zażółć 1"), zapisane));
    EXPECT_FALSE(SprawdzHaslo(QStringLiteral("zażółć 1"), zapisane));
    EXPECT_FALSE(SprawdzHaslo(QString(), zapisane));
}

TEST(Hasla, PusteHasloTezMaSkrotZSola) {
    // Two hashes of the same empty password differ, so each call uses its own salt, and both still
    // verify.
    const QString a = HashujHaslo(QString()), b = HashujHaslo(QString());
    EXPECT_NE(a, b);
    EXPECT_TRUE(SprawdzHaslo(QString(), a));
    EXPECT_TRUE(SprawdzHaslo(QString(), b));
    EXPECT_FALSE(SprawdzHaslo(QStringLiteral(" "), a));
}

TEST(Hasla, ZapisInnejPostaciNiczegoNieWpuszcza) {
    // Every value here is rejected even for the empty password: empty, no scheme prefix, a count
    // that is not a number, a zero count, an empty or bad salt, and an unknown scheme.
    for (const QString& zapisane :
         {QString(), QStringLiteral("Avo8PgjLeGw="), QStringLiteral("pbkdf2-sha256$abc$AAAA$AAAA"),
          QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"), QStringLiteral("pbkdf2-sha256$1000$$AAAA"),
          QStringLiteral("pbkdf2-sha256$1000$AA*A$AAAA"), QStringLiteral("md5$1$AAAA$AAAA")})
        EXPECT_FALSE(SprawdzHaslo(QString(), zapisane)) << zapisane.toStdString();
}

// A password of older data, kept as the cipher's text, matches only the text it enciphers.
TEST(Hasla, HasloWPostaciSzyfru) {
    struct Przypadek {
        const char* opis;
        QString haslo;
        QString zapisane;
        bool pasuje;
    };
    const Przypadek przypadki[] = {
        {"to samo hasło", QStringLiteral("Zażółć 1"), Zaszyfruj(QStringLiteral("Zażółć 1")), true},
        {"puste hasło", QString(), Zaszyfruj(QString()), true},
        {"inna wielkość liter", QStringLiteral("zażółć 1"), Zaszyfruj(QStringLiteral("Zażółć 1")), false},
        {"inne hasło", QStringLiteral("x"), Zaszyfruj(QString()), false},
        {"nie do odszyfrowania", QString(), QStringLiteral("AAAA"), false},
        {"pusty zapis", QString(), QString(), false},
        {"skrót", QStringLiteral("a"), HashujHaslo(QStringLiteral("a")), false},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(SprawdzHasloSzyfrem(p.haslo, p.zapisane), p.pasuje) << p.opis;
}
