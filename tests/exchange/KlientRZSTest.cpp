/*
 * Tests KlientRZS against a local SerwerHttp, which uses TLS by default. Each case sets the
 * server's status, body, redirect target or silent mode. Fixture helpers build options (timeout
 * and trusted certificates) and login data from an encrypted stored key and password. They also
 * send one request and take the WynikRZS from the zakonczono signal. The cases cover the verdict
 * from the status and the reply word, the exact form-encoded POST the server receives, refusal of
 * untrusted certificates, plain http and cross-origin redirects, the timeout message, and the rule
 * of one request at a time.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUrlQuery>

#include "core/Szyfr.h"
#include "exchange/rzs/KlientRZS.h"
#include "support/QtGtest.h"
#include "support/SerwerHttp.h"

using namespace rpr;
using rpr::test::SerwerHttp;

namespace {

class KlientRZSTest : public ::testing::Test {
protected:
    // This server's certificate is the only one that opcje() trusts.
    KlientRZSTest() : serwer(SerwerHttp::Szyfrowanie::Tls) {}

    // The timeout is in milliseconds. The second member lists the trusted certificates.
    KlientRZS::Opcje opcje(int timeoutMs = 30000) { return {timeoutMs, {serwer.certyfikat()}}; }

    DaneLogowaniaRZS dane(const QUrl& url) {
        // Key and password are passed encrypted by Zaszyfruj. The server still receives the plain
        // key and "hasło:1", so the client decrypts them. The tax number is given with dashes and
        // arrives as digits only.
        return DaneLogowaniaRZS::zZapisanych(url.toString(), Zaszyfruj(QStringLiteral("klucz-ą")),
                                             QStringLiteral("użytkownik"), Zaszyfruj(QStringLiteral("hasło:1")),
                                             QStringLiteral("123-456-32-18"));
    }

    WynikRZS wyslij(KlientRZS& k, const QUrl& url, const QString& json = QStringLiteral("{}")) {
        // The spy is attached before wyslij, so a completion that comes quickly is not missed.
        QSignalSpy spy(&k, &KlientRZS::zakonczono);
        EXPECT_TRUE(k.wyslij(dane(url), QStringLiteral("TEST"), json));
        EXPECT_TRUE(spy.wait(10000));
        // Takes the WynikRZS that was the first argument of the first emission.
        return spy.value(0).value(0).value<WynikRZS>();
    }

    SerwerHttp serwer;
};

}  // namespace

TEST_F(KlientRZSTest, VerdictFromStatusAndWholeWord) {
    struct Przypadek {
        int status;
        QByteArray tresc;
        bool polaczono;
    };
    // "OK" counts only as a whole word under status 200. "Status: OK." passes. "NOK" and "TOKEN"
    // contain the letters and still fail. Status 500 with "OK" fails, and so does an empty body.
    const std::vector<Przypadek> przypadki = {
        {200, "OK", true},          {200, "Status: OK.", true}, {200, "NOK: błąd", false},
        {200, "TOKEN wygasł", false}, {500, "OK", false},       {200, "", false},
    };
    for (const Przypadek& p : przypadki) {
        serwer.status = p.status;
        serwer.tresc = p.tresc;
        // A new client for each case, so no state carries over between cases.
        KlientRZS k(opcje());
        const WynikRZS w = wyslij(k, serwer.adres(QStringLiteral("/api")));
        EXPECT_EQ(w.polaczono, p.polaczono) << p.tresc.toStdString();
        EXPECT_EQ(w.status, p.status);
        EXPECT_EQ(w.odpowiedz, QString::fromUtf8(p.tresc));
        if (!p.polaczono) {
            // On failure the message names the HTTP status.
            EXPECT_TRUE(w.komunikat().contains(QString::number(p.status)));
        }
    }
}

TEST_F(KlientRZSTest, WhatTheServerReceives) {
    serwer.tresc = "OK";
    KlientRZS k(opcje());
    const QString json = QStringLiteral(R"({"A":"ą \/&=+%"})");
    wyslij(k, serwer.adres(QStringLiteral("/api")), json);
    ASSERT_EQ(serwer.surowe.size(), 1);
    const QByteArray z = serwer.surowe.first();
    EXPECT_TRUE(z.startsWith("POST /api HTTP/1.1\r\n"));
    // The header block ends at the blank line. Headers and the expected base64 are both
    // lowercased, so letter case cannot change the result.
    const QByteArray naglowki = z.left(z.indexOf("\r\n\r\n") + 2).toLower();
    EXPECT_TRUE(naglowki.contains("\r\ncontent-type: application/x-www-form-urlencoded\r\n"));
    // Basic credentials are "user:password" in UTF-8 and base64. The colon inside the password is
    // kept as it is.
    EXPECT_TRUE(naglowki.contains(
        "\r\nauthorization: basic " + QStringLiteral("użytkownik:hasło:1").toUtf8().toBase64().toLower() + "\r\n"));
    const QByteArray cialo = z.mid(z.indexOf("\r\n\r\n") + 4);
    // The raw body is checked, because QUrlQuery decoding below would hide how Dane_JSON was
    // percent-encoded.
    EXPECT_TRUE(cialo.contains("Dane_JSON=%7B%22A%22%3A%22%C4%85%20%5C%2F%26%3D%2B%25%22%7D&"));
    const QUrlQuery q(QString::fromLatin1(cialo));
    const auto pary = q.queryItems(QUrl::FullyDecoded);
    // Exactly six pairs, in this order. Hash carries the decrypted key, and NIP carries the digits
    // only.
    ASSERT_EQ(pary.size(), 6);
    const QStringList nazwy = {"mod", "NIP", "Hash", "PROGRAM", "Dane_JSON", "Wersja"};
    const QStringList wartosci = {"TEST", "1234563218", QStringLiteral("klucz-ą"), "REPARANT", json, "1.0"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pary[i].first, nazwy[i]);
        EXPECT_EQ(pary[i].second, wartosci[i]);
    }
}

TEST_F(KlientRZSTest, UntrustedCertificateRefused) {
    // A second TLS server with its own certificate, which is not in the trusted list.
    SerwerHttp inny(SerwerHttp::Szyfrowanie::Tls);
    inny.tresc = "OK";
    KlientRZS k(opcje());  // trusts the other server's certificate only
    const WynikRZS w = wyslij(k, inny.adres(QStringLiteral("/api")));
    EXPECT_FALSE(w.polaczono);
    EXPECT_TRUE(w.blad.startsWith(QStringLiteral("Certyfikat serwera nie jest zaufany"))) << w.blad.toStdString();
    // No request reached the server.
    EXPECT_TRUE(inny.zadania.isEmpty());
}

TEST_F(KlientRZSTest, PlainHttpRefusedBeforeConnecting) {
    SerwerHttp http;
    http.tresc = "OK";
    KlientRZS k(opcje());
    const WynikRZS w = wyslij(k, http.adres(QStringLiteral("/api")));
    EXPECT_FALSE(w.polaczono);
    EXPECT_TRUE(w.blad.contains(QStringLiteral("https://")));
    EXPECT_TRUE(http.zadania.isEmpty());
}

TEST_F(KlientRZSTest, SilentServerTimesOut) {
    // In Milczy mode the server never answers. With a 200 ms timeout the message says "0.2 s".
    serwer.tryb = SerwerHttp::Tryb::Milczy;
    KlientRZS k(opcje(200));
    const WynikRZS w = wyslij(k, serwer.adres(QStringLiteral("/api")));
    EXPECT_FALSE(w.polaczono);
    EXPECT_EQ(w.blad, QStringLiteral("Serwer nie odpowiedział w ciągu 0.2 s."));
}

TEST_F(KlientRZSTest, RedirectWithinOriginFollowed) {
    serwer.tresc = "OK";
    // A redirect to another path on the same server is followed, and it is sent again as a POST.
    serwer.przekierowanie = serwer.adres(QStringLiteral("/nowe"));
    KlientRZS k(opcje());
    const WynikRZS w = wyslij(k, serwer.adres(QStringLiteral("/api")));
    EXPECT_TRUE(w.polaczono) << w.komunikat().toStdString();
    EXPECT_EQ(serwer.zadania, QStringList({"/api", "/nowe"}));
    EXPECT_TRUE(serwer.surowe.value(1).startsWith("POST /nowe "));
}

TEST_F(KlientRZSTest, RedirectElsewhereRefused) {
    SerwerHttp drugiTls(SerwerHttp::Szyfrowanie::Tls);
    SerwerHttp drugiHttp;
    // The redirect is refused even for the TLS server whose certificate is trusted. Only the first
    // request reaches the shared server, and none reaches the other one.
    for (SerwerHttp* drugi : {&drugiTls, &drugiHttp}) {
        drugi->tresc = "OK";
        // The shared server keeps its request log across loop passes, so the log is cleared for
        // each pass.
        serwer.zadania.clear();
        serwer.przekierowanie = drugi->adres(QStringLiteral("/api"));
        KlientRZS k({30000, {serwer.certyfikat(), drugiTls.certyfikat()}});
        const WynikRZS w = wyslij(k, serwer.adres(QStringLiteral("/start")));
        EXPECT_FALSE(w.polaczono);
        EXPECT_TRUE(w.blad.startsWith(QStringLiteral("Serwer przekierował"))) << w.blad.toStdString();
        EXPECT_EQ(serwer.zadania.size(), 1);
        EXPECT_TRUE(drugi->zadania.isEmpty());
    }
}

TEST_F(KlientRZSTest, EachRequestHasItsOwnReply) {
    serwer.tresc = "OK";
    KlientRZS k(opcje(2000));  // room for the first reply on a slow machine
    EXPECT_TRUE(wyslij(k, serwer.adres(QStringLiteral("/api"))).polaczono);
    serwer.tryb = SerwerHttp::Tryb::Milczy;
    // The second result must not reuse the first reply: the reply is empty and the message holds
    // no "OK".
    const WynikRZS w = wyslij(k, serwer.adres(QStringLiteral("/api")));
    EXPECT_FALSE(w.polaczono);
    EXPECT_TRUE(w.odpowiedz.isEmpty());
    EXPECT_FALSE(w.komunikat().contains(QStringLiteral("OK")));
}

TEST_F(KlientRZSTest, OneRequestAtATime) {
    serwer.tresc = "OK";
    KlientRZS k(opcje());
    QSignalSpy spy(&k, &KlientRZS::zakonczono);
    const DaneLogowaniaRZS d = dane(serwer.adres(QStringLiteral("/api")));
    // The first call starts a request and sets the busy state. A second call while busy returns
    // false and sends nothing. After the one signal the client is no longer busy.
    EXPECT_TRUE(k.wyslij(d, QStringLiteral("TEST"), {}));
    EXPECT_TRUE(k.zajety());
    EXPECT_FALSE(k.wyslij(d, QStringLiteral("TEST"), {}));
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_FALSE(k.zajety());
    EXPECT_EQ(serwer.zadania.size(), 1);
    EXPECT_EQ(spy.size(), 1);
}
