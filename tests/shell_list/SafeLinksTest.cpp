/*
 * Tests the link helpers. webAddress completes a stored address to http, trims it and lowercases
 * the scheme and host, and refuses every scheme but http and https. openWebAddress reports a
 * refused address in one "Błąd" window, stays silent on an empty one and opens an accepted one.
 * composeMailTo refuses text with no "@" and keeps only the bare address. Each test reads the
 * ScriptedUi's otwarteUrl, okna() and maile lists to see what was opened, shown or composed.
 */
#include <gtest/gtest.h>

#include "shell/QtUiServices.h"
#include "shell/list/SafeLinks.h"
#include "support/ScriptedUi.h"

namespace rpr::test {
namespace {

TEST(SafeLinks, WebAddressesOnlyHttpAndHttps) {
    const struct {
        QString stored;
        QString opened;  // empty: refused
    } cases[] = {
        {QStringLiteral("www.firma.pl"), QStringLiteral("http://www.firma.pl")},
        {QStringLiteral("  firma.pl/kontakt "), QStringLiteral("http://firma.pl/kontakt")},
        {QStringLiteral("https://firma.pl/a?b=1"), QStringLiteral("https://firma.pl/a?b=1")},
        {QStringLiteral("HTTP://FIRMA.PL"), QStringLiteral("http://firma.pl")},
        {QStringLiteral("localhost:8080/x"), QStringLiteral("http://localhost:8080/x")},
        {QStringLiteral("javascript:alert(1)"), {}},
        {QStringLiteral("file:///etc/passwd"), {}},
        {QStringLiteral("mailto:biuro@firma.pl"), {}},
        {QStringLiteral("ftp://firma.pl"), {}},
        {QStringLiteral("http://"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list::webAddress(c.stored).toString(), c.opened) << c.stored.toStdString();
}

TEST(SafeLinks, RefusedSchemeIsToldAndNothingOpens) {
    ScriptedUi ui;
    // A refused scheme returns false, opens nothing and shows exactly one window.
    EXPECT_FALSE(list::openWebAddress(QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(ui.otwarteUrl.empty());
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd"));
    // An empty address also returns false, but adds no second window.
    EXPECT_FALSE(list::openWebAddress(QString()));
    EXPECT_EQ(ui.okna().size(), 1u) << "an empty address shows nothing";
    EXPECT_TRUE(list::openWebAddress(QStringLiteral("www.firma.pl")));
    ASSERT_EQ(ui.otwarteUrl.size(), 1u);
    EXPECT_EQ(ui.otwarteUrl[0], QUrl(QStringLiteral("http://www.firma.pl")));
}

TEST(SafeLinks, MailAddressAddsNoHeaders) {
    ScriptedUi ui;
    EXPECT_FALSE(list::composeMailTo(QStringLiteral("brak małpy")));
    EXPECT_TRUE(ui.maile.empty());
    // The query part and the CR/LF header line after the address must not reach the composed mail.
    EXPECT_TRUE(
        list::composeMailTo(QStringLiteral("biuro@firma.pl?cc=x@y.pl&bcc=z@y.pl\r\nBcc: q@y.pl")));
    ASSERT_EQ(ui.maile.size(), 1u);
    // In the fully encoded form any kept space, CR or LF would still show up percent-encoded, and
    // a bare "?" or "&" would mean a query, so none of the five may appear.
    const QString url = AdresMailto(ui.maile[0]).toString(QUrl::FullyEncoded);
    EXPECT_TRUE(url.startsWith(QLatin1String("mailto:biuro@firma.pl"))) << url.toStdString();
    for (const char* znak : {"?", "&", "\r", "\n", " "})
        EXPECT_FALSE(url.contains(QLatin1String(znak))) << znak << " in " << url.toStdString();
}

}  // namespace
}  // namespace rpr::test
