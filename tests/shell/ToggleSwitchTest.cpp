#include <gtest/gtest.h>

#include <QFontMetrics>

#include "shell/ToggleSwitch.h"

using namespace rpr;

// A choice named on two lines gets the height of both and the width of the longer line, before
// and after it is renamed.
TEST(ToggleSwitchTest, ChoiceOnTwoLinesIsShownWhole) {
    const QString jedna = QStringLiteral("Drukuj pojedynczą kasę");
    const QString dwie = QStringLiteral("Brak zaznaczonych kas\r\nWydruk bieżącej");
    for (const bool przemianowany : {false, true}) {
        ToggleSwitch s(przemianowany ? jedna : dwie, QStringLiteral("Drukuj zaznaczone kasy"));
        if (przemianowany) s.setOffChoice(dwie);
        QFont pogrubiona = s.font();
        pogrubiona.setBold(true);
        const QFontMetrics fm(pogrubiona);
        EXPECT_GE(s.sizeHint().height(), fm.lineSpacing() + fm.height()) << przemianowany;
        EXPECT_LT(s.sizeHint().width(), fm.horizontalAdvance(QStringLiteral("Brak zaznaczonych kas Wydruk bieżącej")) +
                                            fm.horizontalAdvance(QStringLiteral("Drukuj zaznaczone kasy")))
            << przemianowany;
        EXPECT_EQ(s.text(), QStringLiteral("Brak zaznaczonych kas\nWydruk bieżącej")) << przemianowany;
    }
}
