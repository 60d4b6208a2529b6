/*
 * Tests the numbering counters in TDMUtils: reading the next number, taking one, giving one back
 * and setting a counter. The fixture builds the numbering database from the project's numery.sql
 * script, connects utils to it and shortens czasOczekiwaniaMs to 50, so waits on a busy file end
 * quickly. InneStanowisko locks the file with an exclusive transaction on a second connection.
 * ScriptedUi subclasses release that lock at a chosen box to drive the retry path. The last test
 * runs two external processes under heavy processor load and checks that no number is handed out
 * twice.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "core/db/Connection.h"
#include "core/moduly/TDMUtils.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;

namespace {
class NumeracjaTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString plik = dir.filePath(QStringLiteral("numery.mdb"));
    TDMUtils utils;
    void SetUp() override {
        db::Connection c;
        c.open(plik, db::Connection::Tryb::Create);
        QFile skrypt(QStringLiteral(RPR_SOURCE_DIR "/resources/sql/numery/numery.sql"));
        ASSERT_TRUE(skrypt.open(QIODevice::ReadOnly));
        c.executeScript(QString::fromUtf8(skrypt.readAll()));
        utils.PodlaczBaze(plik);
        // With a 50 ms wait, each attempt on a held file fails quickly and the busy box appears.
        utils.czasOczekiwaniaMs = 50;
    }
    // Reads the stored value through its own connection. A type with no row gives 0, since a null
    // QVariant converts to 0.
    int licznik(const QString& typ) {
        db::Connection c;
        c.open(plik);
        return c.scalar(QStringLiteral("SELECT nr FROM Numery WHERE NazwaNr = :t"), db::Params{{QStringLiteral("t"), typ}}).toInt();
    }
};

// Holds the numbering file like another workstation in the middle of its operation.
struct InneStanowisko {
    db::Connection c;
    explicit InneStanowisko(const QString& plik) {
        c.open(plik);
        // The exclusive transaction keeps other connections from using the file until zwolnij
        // rolls it back. No changes are made, so nothing is lost.
        c.beginTrans(db::Connection::TransMode::Exclusive);
    }
    void zwolnij() {
        // Checking inTransaction lets zwolnij be called again after the lock has already been
        // released.
        if (c.inTransaction()) c.rollbackTrans();
    }
};
}  // namespace

TEST_F(NumeracjaTest, PierwszeUzycieTworzyLicznik) {
    test::ScriptedUi ui;
    // CzytajNr shows the next number without taking it. ZapiszNr takes 1, and the stored value
    // becomes the next number, 2.
    EXPECT_EQ(utils.CzytajNr(kNrZleceniaKasy), 1);
    EXPECT_EQ(utils.ZapiszNr(kNrZleceniaKasy), 1);
    EXPECT_EQ(licznik(kNrZleceniaKasy), 2);
    EXPECT_EQ(utils.ZapiszNr(kNrZleceniaKasy), 2);
    EXPECT_EQ(utils.ZapiszNr(kNrTowary), 1);  // counters are separate
    // Numbers 1 and 2 have been taken, so the stored value, and what CzytajNr reads, is 3.
    EXPECT_EQ(utils.CzytajNr(kNrZleceniaKasy), 3);
    EXPECT_TRUE(ui.pokazane.empty());
}

TEST_F(NumeracjaTest, ZwrotTylkoOstatniego) {
    test::ScriptedUi ui;
    utils.ZapiszNr(kNrZleceniaKasy);
    const int drugi = utils.ZapiszNr(kNrZleceniaKasy);
    // Only the last number taken can be given back. Returning 2 lowers the stored value from 3 to
    // 2, and ZapiszNr hands out 2 again.
    utils.ZmniejszNr(kNrZleceniaKasy, 1);  // an older number: nothing
    EXPECT_EQ(licznik(kNrZleceniaKasy), 3);
    utils.ZmniejszNr(kNrZleceniaKasy, drugi);
    EXPECT_EQ(licznik(kNrZleceniaKasy), 2);
    EXPECT_EQ(utils.ZapiszNr(kNrZleceniaKasy), 2);
}

TEST_F(NumeracjaTest, UstawienieLicznika) {
    test::ScriptedUi ui;
    utils.UstawNr(kNrZleceniaUrzadzenia, 100);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Dokonano zmiany numeracji!"));
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Zmiana numeracji"));
    // After the counter is set to 100, the next number taken is 101.
    EXPECT_EQ(utils.ZapiszNr(kNrZleceniaUrzadzenia), 101);
}

TEST_F(NumeracjaTest, ZajetyPlikPytaOPonowienie) {
    InneStanowisko inne(plik);
    {
        // Decline: no number.
        test::ScriptedUi ui;
        ui.odpowiedzi = {mrCancel};
        // 0 means no number: declining the busy box gives 0 from both CzytajNr and ZapiszNr.
        EXPECT_EQ(utils.CzytajNr(kNrZleceniaKasy), 0);
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd odczytu"));
        EXPECT_EQ(ui.okna()[0].flagi, 49);
        ui.odpowiedzi = {mrCancel};
        EXPECT_EQ(utils.ZapiszNr(kNrZleceniaKasy), 0);
    }
    {
        // Retry twice; the other workstation finishes meanwhile.
        struct Zwalniajacy : test::ScriptedUi {
            InneStanowisko* inne = nullptr;
            int messageBox(const QString& t, const QString& c, int f) override {
                const int odp = ScriptedUi::messageBox(t, c, f);
                // The lock is released only after the second box. The first retry still finds the
                // file busy and the second one succeeds, which gives exactly two boxes.
                if (okna().size() == 2) inne->zwolnij();
                return odp;
            }
        } ui;
        ui.inne = &inne;
        ui.odpowiedzi = {mrOk, mrOk};
        EXPECT_EQ(utils.ZapiszNr(kNrZleceniaKasy), 1);
        EXPECT_EQ(ui.okna().size(), 2u);
    }
    // Number 1 was taken after the retries, so the stored next number is 2.
    EXPECT_EQ(licznik(kNrZleceniaKasy), 2);
}

// Giving a number back while another workstation holds the file: the busy box offers another
// try; after the release the number comes back, giving up leaves the counter as it was.
TEST_F(NumeracjaTest, ZwrotPrzyZajetymPlikuPytaOPonowienie) {
    // Both iterations share one database, so numer keeps rising; each iteration locks the file
    // afresh.
    for (const int odpowiedz : {mrRetry, mrCancel}) {
        SCOPED_TRACE(odpowiedz);
        const int numer = utils.ZapiszNr(kNrZleceniaKasy);
        InneStanowisko inne(plik);
        // "Ponów" is answered after the other workstation let go.
        struct Zwalniajacy : test::ScriptedUi {
            InneStanowisko* inne = nullptr;
            int messageBox(const QString& t, const QString& c, int f) override {
                const int odp = ScriptedUi::messageBox(t, c, f);
                // The lock is released before Ponów is returned, so the retry in ZmniejszNr finds
                // the file free and the number goes back.
                if (odp == mrRetry) inne->zwolnij();
                return odp;
            }
        } ui;
        ui.inne = &inne;
        ui.odpowiedzi = {odpowiedz};
        utils.ZmniejszNr(kNrZleceniaKasy, numer);
        // Releases the lock in the Cancel case, so licznik can read the file.
        inne.zwolnij();
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_TRUE(ui.okna()[0].tekst.startsWith(QStringLiteral("Baza danych jest zajęta przez inne stanowisko.")));
        // Only the button bits are compared; other flag bits may vary.
        EXPECT_EQ(ui.okna()[0].flagi & mb::ButtonMask, mb::RetryCancel);
        // Ponów restores the stored value to numer. Cancel leaves it at numer + 1.
        EXPECT_EQ(licznik(kNrZleceniaKasy), odpowiedz == mrRetry ? numer : numer + 1);
    }
}

// Both take numbers with the default wait while the processor is busy: neither is asked to
// retry (it would print 0) and no number is given twice.
TEST_F(NumeracjaTest, DwaProcesyNigdyNieDostajaTegoSamegoNumeru) {
    test::ScriptedUi ui;
    std::atomic<bool> dosc{false};
    // Runs twice the ideal thread count (at least 4) busy loops until dosc is set, so the two
    // processes run slowly and overlap. A relaxed load is enough for a bare stop flag.
    std::vector<std::thread> obciazenie;
    for (int i = 0; i < 2 * std::max(QThread::idealThreadCount(), 2); ++i)
        obciazenie.emplace_back([&dosc] {
            volatile quint64 x = 0;
            while (!dosc.load(std::memory_order_relaxed)) x = x + 1;
        });
    QProcess a, b;
    // Each process takes 200 numbers of the same type and prints one per line.
    const QStringList arg{plik, kNrZleceniaKasy, QStringLiteral("200")};
    a.start(QStringLiteral(RPR_NUMERATOR), arg);
    b.start(QStringLiteral(RPR_NUMERATOR), arg);
    const bool koniecA = a.waitForFinished(120000);
    const bool koniecB = b.waitForFinished(120000);
    // The load threads are stopped and joined before the ASSERTs. Leaving a std::thread unjoined
    // at scope exit would call std::terminate.
    dosc = true;
    for (auto& w : obciazenie) w.join();
    ASSERT_TRUE(koniecA);
    ASSERT_TRUE(koniecB);
    QSet<int> numery;
    int razem = 0;
    for (QProcess* p : {&a, &b})
        for (const QByteArray& linia : p->readAllStandardOutput().split('\n'))
            if (!linia.trimmed().isEmpty()) {
                EXPECT_GT(linia.toInt(), 0);
                numery.insert(linia.toInt());
                ++razem;
            }
    // 400 positive, distinct lines, with the stored value at 401, mean numbers 1 to 400 were each
    // handed out once. A 0 would mean a declined retry.
    EXPECT_EQ(razem, 400);
    EXPECT_EQ(numery.size(), 400);
    EXPECT_EQ(licznik(kNrZleceniaKasy), 401);
}
