/*
 * Tests OknoPobierania, which downloads a URL into a file and shows progress, against the local
 * SerwerHttp test server. Pobierz returns true when the whole file arrived, and after a full
 * download the progress bar stands at 1000 with 100% in the label.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "core/Pobieranie.h"
#include "shell/OknoPobierania.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/SerwerHttp.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

TEST(OknoPobierania, CalyPlik) {
    TestEnv env;
    ScriptedUi ui;
    SerwerHttp serwer;
    serwer.tresc = QByteArray(20000, 'x');
    const QString plik = env.sciezka(QStringLiteral("us.mdb"));
    OknoPobierania okno(serwer.adres(QStringLiteral("/reparant/us.mdb")), plik);
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Pobieranie"));
    EXPECT_TRUE(okno.Pobierz());
    EXPECT_EQ(okno.pbPostep->value(), 1000);
    EXPECT_TRUE(okno.lbPobrano->text().endsWith(QStringLiteral("(100%)")))
        << okno.lbPobrano->text().toStdString();
    EXPECT_TRUE(okno.lbPozostalo->text().startsWith(QStringLiteral("Pozostały czas: ")));
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), 20000);
}

// "Anuluj" stops the download; no file nor a part of one stays.
TEST(OknoPobierania, AnulujNieZostawiaPliku) {
    TestEnv env;
    ScriptedUi ui;
    SerwerHttp serwer;
    serwer.tryb = SerwerHttp::Tryb::Czesc;
    serwer.tresc = QByteArray(20000, 'x');
    serwer.czesc = 5000;
    QDir().mkpath(env.sciezka(QStringLiteral("dane")));
    const QString plik = env.sciezka(QStringLiteral("dane/us.mdb"));
    OknoPobierania okno(serwer.adres(QStringLiteral("/reparant/us.mdb")), plik);
    // Anuluj is clicked from a zero-delay timer once 5000 of the 20000 bytes are in, outside the
    // progress signal. The label uses 1024-byte kilobytes and a decimal comma: 5000/1024 rounds to
    // 4,9, 20000/1024 to 19,5, and 5000 of 20000 is 25%.
    QObject::connect(&okno.pobieranie(), &PobieraniePliku::postep, &okno,
                     [&](qint64 pobrano, qint64) {
                         if (pobrano >= 5000)
                             QTimer::singleShot(0, okno.btnAnuluj, &QPushButton::click);
                     });
    EXPECT_FALSE(okno.Pobierz());
    EXPECT_TRUE(okno.pobieranie().anulowane());
    EXPECT_EQ(okno.lbPobrano->text(), QStringLiteral("Pobrano 4,9 KB z 19,5 KB (25%)"));
    // Hidden files are listed too, so a hidden partial file would also fail the check.
    EXPECT_TRUE(
        QDir(env.sciezka(QStringLiteral("dane"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
