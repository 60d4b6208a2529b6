/*
 * Tests the start-page counts. countStart reads a database file and returns a map from label to
 * count, and its second argument decides whether the device counts are included.
 * StartCounter::start runs a counting function off the main thread and hands the result to a
 * callback on the main thread. The tests copy an empty database, insert known rows and compare
 * against test::OczekiwaneLiczby. StartCounter::running() reports counts still in progress, so
 * tests that start one wait for it to reach zero before ending.
 */
#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTest>

#include "BazaStartu.h"
#include "core/StartCounts.h"
#include "core/db/Connection.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;

namespace {

// Spins the event loop through QTest::qWaitFor for up to ten seconds until no background count
// runs; false means one was still running at the deadline.
bool KoniecLiczenia() {
    return QTest::qWaitFor([] { return StartCounter::running() == 0; }, 10000);
}

}  // namespace

TEST(LiczbyStartu, ZnaneWierszeKazdaLiczbaWlasciwa) {
    test::ScriptedUi ui;
    QTemporaryDir dir;
    const QString plik = test::KopiaPustejBazy(dir);
    test::WstawWierszeStartu(plik);
    EXPECT_EQ(countStart(plik, true), test::OczekiwaneLiczby());

    // Standard: no device counts.
    StartCountValues bezUrzadzen = test::OczekiwaneLiczby();
    // Drops every label marked as a device count, which must leave 5 labels; the false flag must
    // then yield exactly this reduced map.
    for (const StartCount& c : startCounts())
        if (c.device) bezUrzadzen.remove(QString::fromLatin1(c.label));
    EXPECT_EQ(bezUrzadzen.size(), 5);
    EXPECT_EQ(countStart(plik, false), bezUrzadzen);
}

TEST(LiczbyStartu, PustaBazaZeraWszedzie) {
    test::ScriptedUi ui;
    QTemporaryDir dir;
    const StartCountValues liczby = countStart(test::KopiaPustejBazy(dir), true);
    // An empty database still yields all 10 labels, each with zero, instead of leaving labels out.
    ASSERT_EQ(liczby.size(), 10);
    for (auto it = liczby.cbegin(); it != liczby.cend(); ++it)
        EXPECT_EQ(it.value(), 0) << it.key().toStdString();
}

TEST(LiczbyStartu, LiczbyDochodzaWWatkuGlownym) {
    test::ScriptedUi ui;
    QTemporaryDir dir;
    const QString plik = test::KopiaPustejBazy(dir);
    test::WstawWierszeStartu(plik);
    QObject odbiorca;
    QThread* watekLiczenia = nullptr;
    QThread* watekOdbioru = nullptr;
    StartCountValues odebrane;
    // The counting lambda records its thread and the delivery lambda records its own, and the
    // result only appears once the event loop runs, hence the qWaitFor on a non-empty map.
    StartCounter::start(
        &odbiorca,
        [&] {
            watekLiczenia = QThread::currentThread();
            return countStart(plik, true);
        },
        [&](const StartCountValues& v) {
            watekOdbioru = QThread::currentThread();
            odebrane = v;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !odebrane.isEmpty(); }, 10000));
    EXPECT_EQ(odebrane, test::OczekiwaneLiczby());
    EXPECT_NE(watekLiczenia, QThread::currentThread());
    EXPECT_EQ(watekOdbioru, QThread::currentThread());
    EXPECT_TRUE(KoniecLiczenia());
}

TEST(LiczbyStartu, OdbiorcaZniszczonyWTrakcieNicNieDostaje) {
    // start tells the test that the counting lambda is running and dalej holds it there, so the
    // receiver is deleted while the count is still in progress.
    QSemaphore start, dalej;
    int dostarczone = 0;
    auto* odbiorca = new QObject;
    StartCounter::start(
        odbiorca,
        [&] {
            start.release();
            dalej.acquire();
            return StartCountValues{{QStringLiteral("JvHTLabelAktywneKasy"), 3}};
        },
        [&](const StartCountValues&) { ++dostarczone; });
    start.acquire();
    delete odbiorca;
    dalej.release();
    ASSERT_TRUE(KoniecLiczenia());
    // Runs any queued delivery, so a callback posted after the receiver's deletion would raise
    // dostarczone.
    QCoreApplication::processEvents();
    EXPECT_EQ(dostarczone, 0);
}

TEST(LiczbyStartu, NieudaneLiczenieNicNieDostarcza) {
    QObject odbiorca;
    int dostarczone = 0;
    // A path with no database makes the count fail in the worker; the test expects no delivery at
    // all, not an empty map.
    StartCounter::start(
        &odbiorca, [] { return countStart(QStringLiteral("/nie/ma/takiej/bazy.mdb"), true); },
        [&](const StartCountValues&) { ++dostarczone; });
    ASSERT_TRUE(KoniecLiczenia());
    QCoreApplication::processEvents();
    EXPECT_EQ(dostarczone, 0);
}
