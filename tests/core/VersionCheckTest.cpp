/*
 * Tests VersionCheck against a local HTTP server. A version file fetched over TLS from a trusted
 * certificate reaches finished in the main thread with its text unchanged. Plain http, an
 * untrusted certificate or an error status all give failureText. A silent server ends in failure
 * once the time limit passes, and stop() during the wait returns quickly without emitting
 * finished.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "core/VersionCheck.h"
#include "support/QtGtest.h"
#include "support/SerwerHttp.h"

using namespace rpr;
using test::SerwerHttp;

namespace {

// The options are the file's URL on the test server, a time limit in milliseconds, and a
// trusted-CA list holding only the server's own certificate.
VersionCheck::Options opcje(const SerwerHttp& serwer, int limitMs = 15000) {
    return {serwer.adres(QStringLiteral("/reparant/rira_ver.txt")), limitMs, {serwer.certyfikat()}};
}

}  // namespace

TEST(VersionCheck, OdpowiedzPrzezTlsDochodziDoWatkuGlownego) {
    SerwerHttp serwer(SerwerHttp::Szyfrowanie::Tls);
    serwer.tresc = QByteArray("3.2.1\r\nNowa wersja: żółw\r\n");
    VersionCheck sprawdzanie(opcje(serwer));
    QThread* watekOdbioru = nullptr;
    // The context object lives in the test thread, so the lambda records the thread where finished
    // is delivered.
    QObject::connect(&sprawdzanie, &VersionCheck::finished, &sprawdzanie,
                     [&] { watekOdbioru = QThread::currentThread(); });
    QSignalSpy spy(&sprawdzanie, &VersionCheck::finished);
    sprawdzanie.start();
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("3.2.1\r\nNowa wersja: żółw\r\n"));
    EXPECT_EQ(watekOdbioru, QThread::currentThread());
    // Exactly one request reached the server, for the version file's path.
    EXPECT_EQ(serwer.zadania, QStringList{QStringLiteral("/reparant/rira_ver.txt")});
    sprawdzanie.stop();
    EXPECT_FALSE(sprawdzanie.isRunning());
}

TEST(VersionCheck, BezpieczenstwoPolaczenia) {
    struct Przypadek {
        const char* nazwa;
        bool tls;
        bool zaufany;
        int status;
    };
    for (const Przypadek& p : {Przypadek{"http address", false, true, 200},
                               Przypadek{"untrusted certificate", true, false, 200},
                               Przypadek{"error status", true, true, 404}}) {
        SCOPED_TRACE(p.nazwa);
        SerwerHttp serwer(p.tls ? SerwerHttp::Szyfrowanie::Tls : SerwerHttp::Szyfrowanie::Brak);
        serwer.status = p.status;
        serwer.tresc = "1.0";
        auto o = opcje(serwer);
        // An empty CA list leaves the server's certificate untrusted.
        if (!p.zaufany) o.caCertificates.clear();
        VersionCheck sprawdzanie(o);
        QSignalSpy spy(&sprawdzanie, &VersionCheck::finished);
        sprawdzanie.start();
        ASSERT_TRUE(spy.wait(10000));
        EXPECT_EQ(spy.at(0).at(0).toString(), VersionCheck::failureText());
        // Over plain http the check refuses before any request is sent.
        if (!p.tls) EXPECT_TRUE(serwer.zadania.isEmpty()) << "no request over http";
    }
}

TEST(VersionCheck, MilczacySerwerKonczyLimitLubZatrzymanie) {
    SerwerHttp serwer(SerwerHttp::Szyfrowanie::Tls);
    serwer.tryb = SerwerHttp::Tryb::Milczy;
    {
        // With a 200 ms limit the silent server must produce failureText.
        VersionCheck sprawdzanie(opcje(serwer, 200));
        QSignalSpy spy(&sprawdzanie, &VersionCheck::finished);
        sprawdzanie.start();
        ASSERT_TRUE(spy.wait(10000));
        EXPECT_EQ(spy.at(0).at(0).toString(), VersionCheck::failureText());
    }
    // Stopped while the server is silent: at once, and nothing is handed over.
    // Under load the short limit may end the first check before its request arrives.
    const qsizetype przed = serwer.zadania.size();
    VersionCheck sprawdzanie(opcje(serwer, 600000));
    QSignalSpy spy(&sprawdzanie, &VersionCheck::finished);
    sprawdzanie.start();
    // Waits until this check's request has reached the server, so that stop() happens while the
    // server is silent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return serwer.zadania.size() == przed + 1; }, 10000));
    QElapsedTimer czas;
    czas.start();
    sprawdzanie.stop();
    // stop() must not wait out the 600000 ms limit.
    EXPECT_LT(czas.elapsed(), 2000);
    EXPECT_FALSE(sprawdzanie.isRunning());
    // Delivers any queued finished signal before counting, so a late emission would be caught.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
}
