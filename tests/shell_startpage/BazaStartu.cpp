/*
 * Provides the database fixtures for the start-page tests. KopiaPustejBazy gives each test a fresh
 * copy of an empty database that is built only once per process. WstawWierszeStartu writes
 * registers (kasy), devices (TUrzadzenia) and orders (zlec_kasy) into such a copy.
 * OczekiwaneLiczby holds the counts, keyed by label name, that those rows should produce. Callers
 * copy the database first, then insert the rows, then compare the page's counts against the
 * expected values.
 */
#include "BazaStartu.h"

#include <gtest/gtest.h>

#include <QFile>

#include "core/db/Connection.h"
#include "core/db/DzienSerial.h"
#include "core/upgrade/BazaPusta.h"
#include "support/TestEnv.h"

namespace rpr::test {

QString KopiaPustejBazy(const QTemporaryDir& dir) {
    // Static so the directory, and the template inside it, last until the process exits and every
    // later call can copy from it.
    static QTemporaryDir wzorzecDir;
    // The static initialiser runs the lambda once, so the empty database is built by the first
    // call only and reused after that.
    static const QString wzorzec = [] {
        const QString p = wzorzecDir.filePath(QStringLiteral("wzorzec.mdb"));
        ZbudujPustaBaze(FolderProgramowTestu(), p);
        return p;
    }();
    const QString plik = dir.filePath(QStringLiteral("reparant.mdb"));
    // QFile::copy refuses to overwrite an existing file, so any earlier copy in the same directory
    // is removed first.
    QFile::remove(plik);
    EXPECT_TRUE(QFile::copy(wzorzec, plik));
    // Gives the owner read and write access to the copy, so WstawWierszeStartu can open it and
    // insert rows.
    QFile::setPermissions(plik, QFile::ReadOwner | QFile::WriteOwner);
    return plik;
}

void WstawWierszeStartu(const QString& plik) {
    db::Connection c;
    c.open(plik);
    // The day before and the day after the page clock's day, plus a date one year back, stored as
    // date serials.
    const QVariant wczoraj = db::DoSerialu(QDate(2026, 3, 15));
    const QVariant jutro = db::DoSerialu(QDate(2026, 3, 17));
    const QVariant rokTemu = db::DoSerialu(QDate(2025, 3, 16));
    // A null QVariant, so one register row has no next-inspection date at all, next to the row
    // that stores 0.
    const QVariant brak;
    // Status, notification mode, next inspection.
    const QList<QVariantList> kasy{
        {1, 2, wczoraj}, {1, 2, jutro},   {1, 2, 0},       {1, 2, brak},    {1, 3, wczoraj},
        {1, 1, wczoraj}, {1, 1, rokTemu}, {0, 2, wczoraj}, {2, 1, wczoraj},
    };
    // Inserts each triple in order through the same connection. Seven of the nine rows have Status
    // 1, which matches the 7 expected for JvHTLabelAktywneKasy.
    for (const QVariantList& k : kasy)
        c.execute(
            QStringLiteral(
                "INSERT INTO kasy (Status, TrybZawiadOPrzID, DataNastPrzegladu) VALUES (?, ?, ?)"),
            k);
    const QList<QVariantList> urzadzenia{
        {1, 2, wczoraj}, {1, 2, 0},     {1, 3, wczoraj},
        {1, 3, wczoraj}, {1, 1, jutro}, {0, 1, wczoraj},
    };
    // Five of these six device rows have Status 1, which matches the 5 expected for
    // JvHTLabelAktywneUrzadzenia.
    for (const QVariantList& u : urzadzenia)
        c.execute(QStringLiteral("INSERT INTO TUrzadzenia (Status, TrybZawiadOPrzID, "
                                 "DataNastPrzegl) VALUES (?, ?, ?)"),
                  u);
    // Pairs of order status and year. The expected count for JvHTLabelZlecenia is 2.
    const QList<QVariantList> zlecenia{{0, 2026}, {0, 2026}, {0, 2025}, {2, 2026}, {1, 2026}};
    for (const QVariantList& z : zlecenia)
        c.execute(QStringLiteral("INSERT INTO zlec_kasy (Status, Rok) VALUES (?, ?)"), z);
}

// Expected values for every label that WstawWierszeStartu's rows affect. JvHTLabelUrzNaWezwanie is
// listed as 0, so a nonzero result shows up as a mismatch.
StartCountValues OczekiwaneLiczby() {
    return {{QStringLiteral("JvHTLabelAktywneKasy"), 7},
            {QStringLiteral("JvHTLabelBezWezwanie"), 1},
            {QStringLiteral("JvHTLabelZadzwonic"), 1},
            {QStringLiteral("JvHTLabelNaWezwanie"), 2},
            {QStringLiteral("JvHTLabelZlecenia"), 2},
            {QStringLiteral("JvHTLabelUrzZlecenia"), 1},
            {QStringLiteral("JvHTLabelAktywneUrzadzenia"), 5},
            {QStringLiteral("JvHTLabelUrzBezWezwania"), 1},
            {QStringLiteral("JvHTLabelUrzZadzwonic"), 2},
            {QStringLiteral("JvHTLabelUrzNaWezwanie"), 0}};
}

}  // namespace rpr::test
