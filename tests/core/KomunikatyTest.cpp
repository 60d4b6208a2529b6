/*
 * Tests the message-box routines. Each call shows one dialog with the given flags, text and title,
 * and returns the answer scripted in ScriptedUi; the result codes are checked against the Windows
 * values. The file also checks the answers given when no user is present, and that the hourglass
 * cursor is cleared when an exception unwinds.
 */
#include <gtest/gtest.h>

#include "support/QtGtest.h"

#include "core/Funkcje.h"
#include "support/ScriptedUi.h"

using namespace rpr;

TEST(Komunikaty, FlagiPrzyciskiIKody) {
    using Routine = int (*)(const QString&, const QString&);
    const std::tuple<Routine, int, int> przypadki[] = {
        {&PytanieTakNieAnuluj, 35, mrCancel},
        {&PytanieTakNie, 36, mrYes},
        {&KomunikatBledu, 16, mrOk},
        {&OstrzezenieOkAnuluj, 49, mrOk},
        {&Informacja, 64, mrOk},
    };
    for (const auto& [routine, flagi, odpowiedz] : przypadki) {
        test::ScriptedUi ui;
        // Only dialogs whose buttons are more than a plain OK get a scripted answer. The OK-only
        // ones (flags 16 and 64) must return mrOk without one.
        if ((flagi & mb::ButtonMask) != mb::Ok) ui.odpowiedzi.push_back(odpowiedz);
        EXPECT_EQ(routine(QStringLiteral("Treść"), QStringLiteral("Błąd")), odpowiedz);
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_EQ(ui.okna()[0].flagi, flagi);
        EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Treść"));
        EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd"));
    }
}

TEST(Komunikaty, KodyWindows) {
    EXPECT_EQ(mrYes, 6);
    EXPECT_EQ(mrNo, 7);
    EXPECT_EQ(mrOk, 1);
    EXPECT_EQ(mrCancel, 2);
}

TEST(Komunikaty, BezUzytkownikaBezpiecznaOdpowiedz) {
    // With no user, the answer is the one that does nothing: Cancel when it is offered, No for a
    // Yes/No question, and OK for a plain message.
    EXPECT_EQ(OdpowiedzBezUzytkownika(35), mrCancel);
    EXPECT_EQ(OdpowiedzBezUzytkownika(36), mrNo);
    EXPECT_EQ(OdpowiedzBezUzytkownika(49), mrCancel);
    EXPECT_EQ(OdpowiedzBezUzytkownika(16), mrOk);
}

TEST(Kursor, KlepsydraPrzywracanaPoWyjatku) {
    test::ScriptedUi ui;
    try {
        Klepsydra k;
        EXPECT_TRUE(ui.klepsydra);
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    // The Klepsydra destructor ran during unwinding and cleared the flag.
    EXPECT_FALSE(ui.klepsydra);
}
