// An order save killed at every statement that writes and at seeded points inside statements: the
// database is found exactly as before the save or as after it, never between.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "BazaModulu.h"
#include "core/db/Connection.h"
#include "support/DatabaseDump.h"

using namespace rpr;

namespace {

// Every row of every table, in key order.
QString zrzut(const QString& plik, QString* integralnosc = nullptr) {
    // A fresh connection, so the dump shows what is on disk after the child process ended.
    db::Connection c;
    c.open(plik);
    // The integrity check runs only when asked, before the dump, on the same connection.
    if (integralnosc) *integralnosc = c.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    return test::databaseDump(c);
}

// How the child process ended, its exit code (-1 until set) and its standard output.
struct Przebieg {
    QProcess::ExitStatus status = QProcess::NormalExit;
    int kod = -1;
    QString wyjscie;
};

// Runs the helper program with the database file, a mode and a kill point n, waiting at most
// 120000 ms.
Przebieg uruchom(const QString& plik, const char* tryb, qint64 n) {
    QProcess p;
    p.start(QStringLiteral(RPR_ZAPIS_POZYCJI),
            {plik, QString::fromLatin1(tryb), QString::number(n)});
    p.waitForFinished(120000);
    return {p.exitStatus(), p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput())};
}

}  // namespace

TEST(ZapisPrzerwany, BazaPrzedAlboPo) {
    QTemporaryDir dir;
    // The template every run copies; three goods are added, one with a NULL RodzajID.
    const QString wzorzec = test::KopiaBazyModulu(dir.path(), QStringLiteral("wzorzec.mdb"));
    {
        db::Connection c;
        c.open(wzorzec);
        c.executeScript(QStringLiteral(
            "INSERT INTO TTowary (IDTowaru, KodTowaru, Nazwa, VatID, RodzajID, CenaSprzedazy) "
            "VALUES "
            "(13, 'PRZ', 'Przegląd', 1, 3, 80), (14, 'WYM', 'Wymiana PF', 1, 4, 300), "
            "(15, 'ROL', 'Rolka', 1, NULL, 2)"));
    }
    const QString przed = zrzut(wzorzec);
    const QString proba = QDir(dir.path()).filePath(QStringLiteral("proba.mdb"));
    // Each run gets a fresh copy. A leftover -journal is removed first, since SQLite would roll a
    // hot journal back into the new copy.
    auto kopia = [&] {
        QFile::remove(proba);
        QFile::remove(proba + QStringLiteral("-journal"));
        ASSERT_TRUE(QFile::copy(wzorzec, proba));
        QFile::setPermissions(proba, QFile::ReadOwner | QFile::WriteOwner);
    };

    kopia();
    // n = 0 runs the save to the end; its output reports how many writing statements and steps the
    // save has.
    const Przebieg pelny = uruchom(proba, "zapis", 0);
    ASSERT_EQ(pelny.status, QProcess::NormalExit) << pelny.wyjscie.toStdString();
    ASSERT_EQ(pelny.kod, 0) << pelny.wyjscie.toStdString();
    const auto m =
        QRegularExpression(QStringLiteral("zapisow=(\\d+) krokow=(\\d+)")).match(pelny.wyjscie);
    ASSERT_TRUE(m.hasMatch()) << pelny.wyjscie.toStdString();
    const qint64 zapisow = m.captured(1).toLongLong(), krokow = m.captured(2).toLongLong();
    ASSERT_GE(zapisow, 25);  // 20 items, the inspection, the replacement, the register, the order
    const QString po = zrzut(proba);
    // If the save changed nothing, "before or after" would prove nothing.
    ASSERT_NE(przed, po);

    const quint32 ziarno = 20261213;
    // The child must crash at the kill point, and the file must then equal one of the two dumps
    // and pass integrity_check.
    auto sprawdz = [&](const char* tryb, qint64 n) {
        SCOPED_TRACE(QStringLiteral("%1 %2 (ziarno %3)")
                         .arg(QString::fromLatin1(tryb))
                         .arg(n)
                         .arg(ziarno)
                         .toStdString());
        kopia();
        const Przebieg r = uruchom(proba, tryb, n);
        EXPECT_EQ(r.status, QProcess::CrashExit) << r.wyjscie.toStdString();
        QString integralnosc;
        const QString stan = zrzut(proba, &integralnosc);
        EXPECT_TRUE(stan == przed || stan == po);
        EXPECT_EQ(integralnosc, QStringLiteral("ok"));
    };
    // One run killed at each writing statement.
    for (qint64 n = 1; n <= zapisow; ++n) sprawdz("zapis", n);
    QRandomGenerator los(ziarno);
    // Twelve kill points drawn from 1..krokow with the fixed seed, so a failure is reproducible
    // from the trace.
    for (int i = 0; i < 12; ++i) sprawdz("krok", 1 + los.bounded(krokow));
}
