/*
 * Tests the completion dialog TFormZakZlecKas: it opens preset to the scripted clock, moment()
 * joins its date picker and time picker, the two buttons close it with Cancel or Ok, and
 * ZarejestrujOknaZlecen registers it as a modal window by name.
 */
#include <gtest/gtest.h>

#include <QPushButton>


#include "core/UiServices.h"
#include "orders/ZakZlecKas.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "support/ScriptedUi.h"

using namespace rpr;

TEST(ZakZlecKasTest, MomentZDatyICzasu) {
    test::ScriptedUi ui;
    TFormZakZlecKas okno;
    EXPECT_EQ(okno.moment(), ui.teraz);  // preset to now
    okno.findChild<rpr::db::DateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2026, 3, 14));
    okno.findChild<rpr::db::TimeEdit*>(QStringLiteral("DateTimePicker2"))->setTime(QTime(17, 45, 10));
    EXPECT_EQ(okno.moment(), QDateTime(QDate(2026, 3, 14), QTime(17, 45, 10)));
    okno.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    // BitBtn2 is the cancel button, BitBtn1 in a fresh dialog the Ok one.
    EXPECT_EQ(okno.result(), mrCancel);
    TFormZakZlecKas drugie;
    drugie.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    EXPECT_EQ(drugie.result(), mrOk);
}

TEST(ZakZlecKasTest, RejestrowanyPodNazwa) {
    ZarejestrujOknaZlecen();
    EXPECT_TRUE(WindowRegistry::global().hasModal(QStringLiteral("TFormZakZlecKas")));
    // The registry is global, so the entry is removed to keep later tests unaffected.
    WindowRegistry::global().unregister(QStringLiteral("TFormZakZlecKas"));
}
