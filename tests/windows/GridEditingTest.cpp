// Every grid of both programs opened by a user with every right: only the grids whose rows the
// user types in their cells edit in place; every other grid only shows its rows, whatever the
// rights allow.
#include <gtest/gtest.h>

#include <QStringList>

#include "OknaNaFirmie.h"
#include "shell/GlowneForm.h"
#include "shell/db/Kontrolki.h"
#include "support/WindowWalk.h"

using namespace rpr;

namespace {
class GridEditing : public test::OknaNaFirmie {};
}  // namespace

TEST_P(GridEditing, OnlyGridsWhoseRowsAreTypedEditInPlace) {
    auto* glowne = pokazGlowneOkno();
    QStringList editable;
    test::walkRegisteredWindows(glowne, [&](const test::WalkedWindow& w) {
        for (db::DBGrid* g : w.window->findChildren<db::DBGrid*>())
            if (!g->readOnly()) editable << w.name + QLatin1Char('.') + g->objectName();
    });
    editable.removeDuplicates();
    editable.sort();
    QStringList expected = {
        QStringLiteral("TFormPozycjeDZlecen.JvDBGridPozDZlecen"),
        QStringLiteral("TFormProtOdczytu.DBGridLinie"),
        QStringLiteral("TFormZlecKas.DBGridLog"),
        QStringLiteral("TFormZlecenie.DBGridCoDostarczono"),
    };
    if (GetParam())
        expected << QStringLiteral("TFormRodzUrzadzen.JvDBUGridModeleUrzadzen")
                 << QStringLiteral("TFormRodzUrzadzen.JvDBUGridRodzUrzadzen")
                 << QStringLiteral("TFormZlecenieUrzadzen.JvDBGridDostarczone");
    expected.sort();
    EXPECT_EQ(editable, expected);
    delete glowne;
}

INSTANTIATE_TEST_SUITE_P(Edycje, GridEditing, ::testing::Values(true, false), [](const auto& p) {
    return p.param ? std::string("ReparantRira") : std::string("Reparant");
});
