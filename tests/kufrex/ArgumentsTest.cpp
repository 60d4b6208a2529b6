/*
 * Checks the archiver's command-line handling in-process, without starting a program.
 * parseArguments turns a list of switches into a Request or throws a Failure whose message names
 * the problem. splitCommandLine splits one raw Windows command line into arguments. archiveName
 * puts a moment into an archive name. The table-driven tests run each case under SCOPED_TRACE so
 * that a failing case is named in the output.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "programs/kufrex/Arguments.h"
#include "support/QtGtest.h"

using namespace rpr::kufrex;

TEST(KufrexArgumenty, ObieListyZCudzyslowamiIPolskimiLiterami) {
    // One accepted command line: argumenty is the input; pliki, zrodlo, cel and nazwaArchiwum are
    // the expected files, sourceFolder, targetFolder and name of the Request.
    struct Przypadek {
        const char* nazwa;
        QStringList argumenty;
        QStringList pliki;
        QString zrodlo, cel, nazwaArchiwum;
    };
    // A quoted value loses its quotes but keeps a trailing slash. /G and /R both land in files, in
    // command-line order. Without /N the name is Archiwum.zip. /CA and /F0 must be accepted,
    // though none of the checked fields depends on them.
    const Przypadek przypadki[] = {
        {"folder list, values quoted",
         {QStringLiteral("/S\"/dom/Moje dane Łódź/\""),
          QStringLiteral("/D\"/dom/Moje dane Łódź/Archiwum\""), QStringLiteral("/NArchiwum.zip"),
          QStringLiteral("/CA"), QStringLiteral("/F0")},
         {},
         QStringLiteral("/dom/Moje dane Łódź/"),
         QStringLiteral("/dom/Moje dane Łódź/Archiwum"),
         QStringLiteral("Archiwum.zip")},
        {"database list, numbering elsewhere, default name",
         {QStringLiteral("/G/dom/dane firmy/reparant.mdb"),
          QStringLiteral("/R\"/inny dysk/żółć/numery.mdb\""),
          QStringLiteral("/D\"/dom/dane firmy/Archiwum\"")},
         {QStringLiteral("/dom/dane firmy/reparant.mdb"),
          QStringLiteral("/inny dysk/żółć/numery.mdb")},
         {},
         QStringLiteral("/dom/dane firmy/Archiwum"),
         QStringLiteral("Archiwum.zip")},
        {"switch letters in lower case",
         {QStringLiteral("/s/a"), QStringLiteral("/d/b"), QStringLiteral("/nKopia.zip"),
          QStringLiteral("/g/c/x.mdb")},
         {QStringLiteral("/c/x.mdb")},
         QStringLiteral("/a"),
         QStringLiteral("/b"),
         QStringLiteral("Kopia.zip")},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The list holds only switches: no program path comes first, unlike what splitCommandLine
        // returns.
        const Request r = parseArguments(p.argumenty);
        EXPECT_EQ(r.files, p.pliki);
        EXPECT_EQ(r.sourceFolder, p.zrodlo);
        EXPECT_EQ(r.targetFolder, p.cel);
        EXPECT_EQ(r.name, p.nazwaArchiwum);
    }
}

TEST(KufrexArgumenty, ZlaLiniaPolecenMowiCoNieTak) {
    struct Przypadek {
        const char* nazwa;
        QStringList argumenty;
        QString komunikat;
    };
    // A missing /D is reported even when no source is given either. Anything not starting with a
    // slash is an unknown argument. A quoted empty value is refused. The expected text for the
    // backslash name passes through fromNativeSeparators, so it shows '/' on Windows and the raw
    // backslash elsewhere.
    const Przypadek przypadki[] = {
        {"no target folder", {QStringLiteral("/S/a")},
         QStringLiteral("Nie podano folderu archiwum (/D).")},
        {"nothing to archive", {QStringLiteral("/D/a"), QStringLiteral("/NA.zip")},
         QStringLiteral("Nie podano, co archiwizować (/S albo /G i /R).")},
        {"empty value", {QStringLiteral("/S\"\""), QStringLiteral("/D/a")},
         QStringLiteral("Przełącznik /S wymaga wartości.")},
        {"unknown switch", {QStringLiteral("/S/a"), QStringLiteral("/D/b"), QStringLiteral("/X1")},
         QStringLiteral("Nieznany argument: /X1")},
        {"not a switch", {QStringLiteral("/S/a"), QStringLiteral("/D/b"), QStringLiteral("plik")},
         QStringLiteral("Nieznany argument: plik")},
        {"name with a folder",
         {QStringLiteral("/S/a"), QStringLiteral("/D/b"), QStringLiteral("/N../kopia.zip")},
         QStringLiteral("Nazwa archiwum musi być samą nazwą pliku: ../kopia.zip")},
        {"name with a backslash",
         {QStringLiteral("/S/a"), QStringLiteral("/D/b"), QStringLiteral("/N..\\kopia.zip")},
         QStringLiteral("Nazwa archiwum musi być samą nazwą pliku: ") +
             QDir::fromNativeSeparators(QStringLiteral("..\\kopia.zip"))},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        try {
            parseArguments(p.argumenty);
            // Reached only when parseArguments returned instead of throwing Failure.
            ADD_FAILURE() << "accepted";
        } catch (const Failure& f) {
            EXPECT_EQ(f.message(), p.komunikat);
        }
    }
}

// The unquoted program path splits at its blank. A backslash right before a quote does not escape
// it, so the /S value keeps its trailing backslash. Quotes in the middle of a token are dropped.
TEST(KufrexArgumenty, LiniaPolecenWindowsBezZnakowUcieczki) {
    // Each folder in double quotes, the first ending in a backslash right before its quote.
    EXPECT_EQ(splitCommandLine(QStringLiteral(
                  "C:\\Program Files\\Reparant\\kufrex.exe /S\"C:\\Moje dane\\\" "
                  "/D\"C:\\Moje dane\\Archiwum\" /NArchiwum.zip /CA /F0")),
              (QStringList{QStringLiteral("C:\\Program"), QStringLiteral("Files\\Reparant\\kufrex.exe"),
                           QStringLiteral("/SC:\\Moje dane\\"),
                           QStringLiteral("/DC:\\Moje dane\\Archiwum"),
                           QStringLiteral("/NArchiwum.zip"), QStringLiteral("/CA"),
                           QStringLiteral("/F0")}));
    // Two blanks or a tab separate arguments just like one blank does, and a lone pair of quotes
    // gives an empty argument rather than none.
    EXPECT_EQ(splitCommandLine(QStringLiteral("\"C:\\Reparant\\Kufrex.exe\"  \"/GC:\\Łódź\\a b.mdb\"\t\"\"")),
              (QStringList{QStringLiteral("C:\\Reparant\\Kufrex.exe"),
                           QStringLiteral("/GC:\\Łódź\\a b.mdb"), QString()}));
}

// archiveName inserts _yyyyMMdd_hhmmss before the last extension and keeps that extension's case.
// Only the last dot counts, so kopia.baz.ZIP gives kopia.baz_20240131_153005.ZIP. A name without
// an extension gets .zip added: Kopia becomes Kopia_20240131_153005.zip.
TEST(KufrexArgumenty, NazwaArchiwumZDataIGodzina) {
    const QDateTime kiedy(QDate(2024, 1, 31), QTime(15, 30, 5));
    struct Przypadek {
        QString nazwa, wynik;
    };
    const Przypadek przypadki[] = {
        {QStringLiteral("Archiwum.zip"), QStringLiteral("Archiwum_20240131_153005.zip")},
        {QStringLiteral("Kopia"), QStringLiteral("Kopia_20240131_153005.zip")},
        {QStringLiteral("kopia.baz.ZIP"), QStringLiteral("kopia.baz_20240131_153005.ZIP")},
        {QStringLiteral("Żółta kopia.zip"), QStringLiteral("Żółta kopia_20240131_153005.zip")},
    };
    for (const Przypadek& p : przypadki) EXPECT_EQ(archiveName(p.nazwa, kiedy), p.wynik) << p.nazwa.toStdString();
}
