/*
 * Tests the process and shell helpers. UruchomICzekaj runs a command line and returns the exit
 * code, or throws Wyjatek when the program cannot start. Wymagaj throws its text when the
 * condition is false. UruchomPlik hands web addresses and local paths to the UI as URLs, and
 * Czekaj waits through the UI's clock.
 */
#include <gtest/gtest.h>

#include "support/QtGtest.h"

#include "core/Funkcje.h"
#include "core/Wyjatki.h"
#include "support/ScriptedUi.h"

using namespace rpr;

TEST(Procesy, UruchomICzekajZwracaKodWyjscia) {
    const QString stub = QStringLiteral(RPR_EXIT_STUB);
    // The stub path is quoted so that spaces in it survive. The stub exits with the code passed as
    // its argument.
    for (int kod : {0, 1, 7, 42}) EXPECT_EQ(UruchomICzekaj(QStringLiteral("\"%1\" %2").arg(stub).arg(kod)), kod);
}

TEST(Procesy, BrakProgramuToBladCreateProcess) {
    try {
        UruchomICzekaj(QStringLiteral("/nie/ma/takiego/programu.exe"));
        FAIL() << "expected an exception";
    } catch (const Wyjatek& w) {
        EXPECT_EQ(w.tekst(), QStringLiteral("Error during CreateProcess"));
    }
}

TEST(Procesy, Wymagaj) {
    EXPECT_NO_THROW(Wymagaj(true, QStringLiteral("x")));
    try {
        Wymagaj(false, QStringLiteral("Brak pliku"));
        FAIL();
    } catch (const Wyjatek& w) {
        EXPECT_EQ(w.tekst(), QStringLiteral("Brak pliku"));
    }
}

TEST(Procesy, UruchomPlikOtwieraAdresLubPlik) {
    test::ScriptedUi ui;
    UruchomPlik(QStringLiteral("https://example.com/a b"));
    UruchomPlik(QStringLiteral("/tmp/raport.pdf"));
    UruchomPlik(QStringLiteral("mailto:biuro@example.com"));
    ASSERT_EQ(ui.otwarteUrl.size(), 3u);
    EXPECT_EQ(ui.otwarteUrl[0].scheme(), QStringLiteral("https"));
    // A plain path becomes a file URL, while text that has a scheme keeps it.
    EXPECT_EQ(ui.otwarteUrl[1], QUrl::fromLocalFile(QStringLiteral("/tmp/raport.pdf")));
    EXPECT_EQ(ui.otwarteUrl[2].scheme(), QStringLiteral("mailto"));
}

TEST(Procesy, CzekajUzywaZegara) {
    test::ScriptedUi ui;
    Czekaj(250);
    // The scripted clock records the requested milliseconds instead of really waiting.
    EXPECT_EQ(ui.tick, 250);
}
