/*
 * Checks that the balloon hint shows its title, text and kind with an icon, hides when its timer
 * fires and hides when its close button is clicked. The clock factory is swapped for one making a
 * hand-driven timer only while the balloon is constructed, then put back, so time passes only when
 * the test fires that timer.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include "shell/BalloonHint.h"
#include "shell_lookup/LookupFixture.h"
#include "support/QtGtest.h"

using namespace rpr;

TEST(BalloonHint, PokazujeTytulTekstIZnikaPoCzasie) {
    test::RecznyZegar* zegar = nullptr;
    const FabrykaZegarow poprzednia = UstawFabrykeZegarow([&] {
        auto z = std::make_unique<test::RecznyZegar>();
        zegar = z.get();
        return z;
    });
    BalloonHint dymek;
    UstawFabrykeZegarow(poprzednia);
    ASSERT_TRUE(zegar);
    QWidget kotwica;
    kotwica.resize(200, 40);
    kotwica.show();
    dymek.showAt(&kotwica, RodzajDymka::Blad, QStringLiteral("Błąd"),
                 QStringLiteral("Aktualna lista kas jest pusta!"), 10000);
    EXPECT_TRUE(dymek.isVisible());
    EXPECT_EQ(dymek.title(), QStringLiteral("Błąd"));
    EXPECT_EQ(dymek.text(), QStringLiteral("Aktualna lista kas jest pusta!"));
    EXPECT_EQ(dymek.kind(), RodzajDymka::Blad);
    EXPECT_FALSE(dymek.findChild<QLabel*>(QStringLiteral("icon"))->pixmap().isNull());
    // The anchor is 200 by 40, so (100, 40) is the middle of its bottom edge, mapped to screen
    // coordinates.
    EXPECT_EQ(dymek.pos(), kotwica.mapToGlobal(QPoint(100, 40)));
    EXPECT_EQ(zegar->interwal(), 10000);
    zegar->odpal();
    EXPECT_FALSE(dymek.isVisible());
    // The close button hides it at once.
    dymek.showAt(nullptr, RodzajDymka::Informacja, {}, QStringLiteral("<b>nie HTML</b>"), 0);
    EXPECT_FALSE(zegar->aktywny());
    EXPECT_EQ(dymek.findChild<QLabel*>(QStringLiteral("text"))->textFormat(), Qt::PlainText);
    dymek.findChild<QToolButton*>(QStringLiteral("close"))->click();
    EXPECT_FALSE(dymek.isVisible());
}
