// Esc in a picker gives the pick up; the list's own "save" and "drop the row's changes" act only
// while a row is being edited, so their keys are not the picker's while it browses.
#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QTest>

#include "OknaRejestrow.h"
#include "registries/Firmy.h"
#include "registries/Producenci.h"

namespace rpr::test {
namespace {

class WyborEsc : public OknaRejestrow {
protected:
    WyborEsc() {
        modalnie = [this](QDialog& d) {
            QApplication::setActiveWindow(&d);
            d.findChild<QTableView*>()->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            zamknietyEsc = !d.isVisible();
            if (d.isVisible()) d.reject();  // so a failing pick still ends
            return d.result();
        };
    }
    bool zamknietyEsc = false;
};

}  // namespace

TEST_F(WyborEsc, EscWListachFirmIProducentowNicNieWybiera) {
    QPointer<TFormListaFirm> firmy = new TFormListaFirm;
    EXPECT_TRUE(firmy->ExecuteStr(QStringLiteral("NOVITUS")).isEmpty());
    EXPECT_TRUE(zamknietyEsc) << "taxpayers";
    delete firmy.data();
    zamknietyEsc = false;
    QPointer<TFormProducenci> producenci = new TFormProducenci;
    EXPECT_EQ(producenci->Execute(1), 0);
    EXPECT_TRUE(zamknietyEsc) << "manufacturers";
    delete producenci.data();
}

// While a row is edited in the list's details, Esc drops its changes and the list stays open.
TEST_F(WyborEsc, EscPorzucaZmianyEdytowanegoWiersza) {
    QPointer<TFormProducenci> producenci = new TFormProducenci;
    producenci->show();
    db::DataSet& ds = producenci->dataSet();
    ASSERT_FALSE(ds.isEmpty());
    QAction* porzuc = producenci->action(QStringLiteral("AcCancelProducent"));
    EXPECT_FALSE(porzuc->isEnabled());
    ds.edit();
    EXPECT_TRUE(porzuc->isEnabled());
    porzuc->trigger();
    EXPECT_FALSE(ds.editing());
    EXPECT_FALSE(porzuc->isEnabled());
    EXPECT_TRUE(producenci->isVisible());
    delete producenci.data();
}

}  // namespace rpr::test
