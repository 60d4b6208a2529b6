#include <gtest/gtest.h>

#include "core/Hasla.h"
#include "support/QtGtest.h"

using namespace rpr;

TEST(Hasla, SkrotPasujeTylkoDoSwojegoHasla) {
    const QString zapisane = HashujHaslo(QStringLiteral("Zażółć 1"));
    EXPECT_TRUE(zapisane.startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
    EXPECT_FALSE(zapisane.contains(QStringLiteral("Zażółć")));
    EXPECT_TRUE(SprawdzHaslo(QStringLiteral("Zażółć 1"), zapisane));
    EXPECT_FALSE(SprawdzHaslo(QStringLiteral("zażółć 1"), zapisane));
    EXPECT_FALSE(SprawdzHaslo(QString(), zapisane));
}

TEST(Hasla, PusteHasloTezMaSkrotZSola) {
    const QString a = HashujHaslo(QString()), b = HashujHaslo(QString());
    EXPECT_NE(a, b);
    EXPECT_TRUE(SprawdzHaslo(QString(), a));
    EXPECT_TRUE(SprawdzHaslo(QString(), b));
    EXPECT_FALSE(SprawdzHaslo(QStringLiteral(" "), a));
}

TEST(Hasla, ZapisInnejPostaciNiczegoNieWpuszcza) {
    for (const QString& zapisane :
         {QString(), QStringLiteral("Avo8PgjLeGw="), QStringLiteral("pbkdf2-sha256$abc$AAAA$AAAA"),
          QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"), QStringLiteral("pbkdf2-sha256$1000$$AAAA"),
          QStringLiteral("pbkdf2-sha256$1000$AA*A$AAAA"), QStringLiteral("md5$1$AAAA$AAAA")})
        EXPECT_FALSE(SprawdzHaslo(QString(), zapisane)) << zapisane.toStdString();
}
