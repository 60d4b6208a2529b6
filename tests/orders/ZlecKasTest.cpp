#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include "BazaZlecen.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/TDMUtils.h"
#include "orders/ZlecKas.h"
#include "shell/WindowRegistry.h"
#include "shell/list/StatusPanels.h"

using namespace rpr;
using rpr::test::U;

namespace {

class ZlecKasTest : public test::BazaZlecen {
protected:
    ZlecKasTest() {
        ZarejestrujListeZlecen();
        okno = new TFormZlecKas;
        okno->UstawTryb(true);
        okno->show();
    }
    ~ZlecKasTest() override {
        delete okno.data();
        WindowRegistry::global().unregister(QStringLiteral("TFormZlecKas"));
        WindowRegistry::global().unregister(QStringLiteral("TFormZakZlecKas"));
    }
    QString pasek() { return okno->statusBar()->panelText(0); }
    int status(int newID) {
        return inne()
            .scalar(QStringLiteral("SELECT Status FROM zlec_kasy WHERE newID = %1").arg(newID))
            .toInt();
    }

    QPointer<TFormZlecKas> okno;
};

}  // namespace

TEST_F(ZlecKasTest, PolaStatusowIPasek) {
    EXPECT_EQ(OtwarteOkno(OknoListy::FormZlecKas) != nullptr, true);
    EXPECT_EQ(pasek(), U(" Liczba zleceń: 1 | Bieżące zlecenie - aktywne"));
    okno->niezakonczone()->click();  // none ticked: "niezakończone" comes back
    EXPECT_TRUE(okno->niezakonczone()->isChecked());
    EXPECT_EQ(okno->dataSet().recordCount(), 1);
    okno->zakonczone()->click();  // both
    EXPECT_EQ(okno->dataSet().recordCount(), 2);
    okno->niezakonczone()->click();  // finished only
    EXPECT_EQ(okno->dataSet().recordCount(), 1);
    EXPECT_EQ(pasek(), U(" Liczba zleceń: 1 | Bieżące zlecenie - zakończone"));
    EXPECT_EQ(okno->action(QStringLiteral("AcZakonczenieEdit"))->text(), U("Wznów"));
}

TEST_F(ZlecKasTest, RokZZlecenIBiezacy) {
    inne().execute(QStringLiteral("UPDATE zlec_kasy SET Rok = 2024 WHERE newID = 1002"));
    okno->close();
    okno = new TFormZlecKas;
    okno->show();
    QStringList lata;
    for (int i = 0; i < okno->rok()->count(); ++i) lata << okno->rok()->itemText(i);
    EXPECT_EQ(lata, (QStringList{QStringLiteral("2024"), QStringLiteral("2026")}));
    EXPECT_EQ(okno->rok()->currentText(), QStringLiteral("2026"));
}

TEST_F(ZlecKasTest, ZakonczenieIWznowienie) {
    QDateTime odpowiedz(QDate(2026, 3, 15), QTime(12, 0));
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormZakZlecKas"),
        [&odpowiedz](QWidget*, const QVariantList&) { return QVariant(odpowiedz); });
    okno->AcZakonczenieEditExecute();
    EXPECT_EQ(status(1001), 1);
    okno->zakonczone()->click();
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("newID"), 1001));
    ui.odpowiedzi = {mrNo};
    okno->AcZakonczenieEditExecute();
    EXPECT_EQ(status(1001), 1);
    ui.odpowiedzi = {mrYes};
    okno->AcZakonczenieEditExecute();
    EXPECT_EQ(status(1001), 0);
    odpowiedz = QDateTime();  // "Nie"
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("newID"), 1001));
    okno->AcZakonczenieEditExecute();
    EXPECT_EQ(status(1001), 0);
}

TEST_F(ZlecKasTest, ZakonczoneSzareGdyObaPola) {
    okno->zakonczone()->click();
    db::DataSet& z = okno->dataSet();
    ASSERT_TRUE(z.locate(QStringLiteral("newID"), 1002));
    list::CellColours k;
    okno->grid()->cellColours(z.recNo() - 1, QStringLiteral("nr"), k);
    EXPECT_EQ(k.background, QColor(0xF2, 0xF2, 0xF2));
    EXPECT_EQ(k.text, QColor(0x65, 0x65, 0x65));
}
