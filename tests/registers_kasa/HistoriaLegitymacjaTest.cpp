// The register history's inspection page names a missing ID card.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "Nazwane.h"
#include "OknaKasy.h"
#include "core/Uprawnienia.h"
#include "registers/Historia.h"

namespace rpr::test {
namespace {

// The fixture grants edit rights only and opens the register list. TearDown restores
// default-constructed rights for later tests.
class HistoriaLegitymacja : public OknaKasy {
protected:
    void SetUp() override {
        OknaKasy::SetUp();
        PrawaUzytkownika = TPrawaUzytkownika{};
        PrawaUzytkownika.CanEdit = true;
        modul->ADSKasy->open();
    }
    void TearDown() override {
        delete okno.data();
        PrawaUzytkownika = TPrawaUzytkownika{};
        OknaKasy::TearDown();
    }
    QPointer<TFormHistoria> okno;
};

}  // namespace

// With register 1's card numbers cleared, the inspection page shows an empty card editor whose
// placeholder names the missing card.
TEST_F(HistoriaLegitymacja, BrakLegitymacjiNazwany) {
    con().executeScript(QStringLiteral(
        "UPDATE HistPrzegladow SET hpRprLegitymacja = NULL WHERE KasaID = 1"));
    okno = new TFormHistoria(nullptr, 1, false);
    okno->PokazStrone(1);
    okno->show();
    auto* legitymacja = Nazwany<QLineEdit>(okno, "DBEditLegitymacjaEdit");
    ASSERT_FALSE(modul->ADSHPrzegl->isEmpty());
    EXPECT_TRUE(legitymacja->text().isEmpty());
    EXPECT_EQ(legitymacja->placeholderText(), QString::fromUtf8("(brak uprawnień)"));
}

}  // namespace rpr::test
