// The items window and the inspection window in an order, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include "PozycjeFixture.h"
#include "core/UiServices.h"
#include "orders/PozycjeDZlecen.h"
#include "registers/WykPrzegladu.h"
#include "shell/list/ModalRun.h"

using namespace rpr;
using test::U;

namespace {

class PozycjeDZlecenTest : public test::PozycjeFixture {
protected:
    PozycjeDZlecenTest() {
        ZarejestrujPozycjeZlecen();
        WindowRegistry::global().registerModal(QStringLiteral("TFormWydrZlecKas"),
                                               [this](QWidget*, const QVariantList& a) {
                                                   wydruki << a;
                                                   return QVariant();
                                               });
    }
    ~PozycjeDZlecenTest() override {
        list::setModalRunner(nullptr);
        for (const char* n : {"TFormPozycjeDZlecen", "TFormWydrZlecKas"})
            WindowRegistry::global().unregister(QString::fromLatin1(n));
    }
    // Runs the registry entry on order 1001; `w` drives the window in place of the user.
    bool uruchom(std::function<void(TFormPozycjeDZlecen&)> w) {
        list::setModalRunner([w](QDialog& d) {
            w(static_cast<TFormPozycjeDZlecen&>(d));
            return d.result();
        });
        return WindowRegistry::global()
            .run(QStringLiteral("TFormPozycjeDZlecen"), nullptr, {1001})
            .toBool();
    }
    QList<QVariantList> wydruki;
};

}  // namespace

TEST_F(PozycjeDZlecenTest, ZapisZamykaZOkIDrukuje) {
    PrawaUzytkownika.CanPrint = true;
    QString stopka;
    const bool zapisano = uruchom([&](TFormPozycjeDZlecen& o) {
        dodaj(kPrzeglad);
        stopka = o.findChild<QLabel*>(QStringLiteral("LabelSumaNetto"))->text();
        o.findChild<QPushButton*>(QStringLiteral("BtnZapisz"))->click();
        o.findChild<QPushButton*>(QStringLiteral("BtnZapisz"))->click();  // closed: nothing again
    });
    EXPECT_TRUE(zapisano);
    EXPECT_EQ(stopka, QStringLiteral("80,00"));
    EXPECT_EQ(wywolania, QStringList{QStringLiteral("przegląd 1")});
    EXPECT_EQ(wydruki, (QList<QVariantList>{{1001, 4}}));
    EXPECT_EQ(
        inne()
            .scalar(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE newIDZlecenia = 1001"))
            .toInt(),
        2);
    EXPECT_FALSE(z().editing());
    EXPECT_EQ(z().fieldByName(QStringLiteral("newID")).asInteger(), 1001);
}

// Ctrl+Enter saves and closes; a cancelled event keeps the window open and Cancel discards.
TEST_F(PozycjeDZlecenTest, CtrlEnterIAnulowanie) {
    bool otwarte = false;
    const bool zapisano = uruchom([&](TFormPozycjeDZlecen& o) {
        dodaj(kWymiana);
        wynikOkna = 0;
        o.findChild<QAction*>(QStringLiteral("AcZapisz"))->trigger();
        otwarte = o.result() != QDialog::Accepted;
        o.findChild<QPushButton*>(QStringLiteral("BtnAnuluj"))->click();
    });
    EXPECT_FALSE(zapisano);
    EXPECT_TRUE(otwarte);
    EXPECT_TRUE(ui.teksty().contains(U("Operacja zapisu została wycofana!")));
    EXPECT_EQ(
        inne()
            .scalar(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE newIDZlecenia = 1001"))
            .toInt(),
        1);
    EXPECT_FALSE(p().hasPendingChanges());

    wynikOkna = 1;
    EXPECT_TRUE(uruchom([&](TFormPozycjeDZlecen& o) {
        dodaj(kWymiana);
        o.findChild<QAction*>(QStringLiteral("AcZapisz"))->trigger();
    }));
    EXPECT_EQ(
        inne()
            .scalar(QStringLiteral("SELECT count(*) FROM WymModulow WHERE newIDZlecenia = 1001"))
            .toInt(),
        1);
}

// The inspection window of an order: its key, technician, note and the item's date.
TEST_F(PozycjeDZlecenTest, PrzegladZlecenia) {
    modul->ADOConReparant.execute(
        QStringLiteral("UPDATE zlec_kasy SET ReparantID = 1 WHERE Id = 1"));
    z().requery();
    otworz();
    auto* okno = new TFormPozycjeDZlecen;
    dodaj(kPrzeglad, 7);
    kasa().open();
    ASSERT_TRUE(kasa().locate(QStringLiteral("Id"), 1));
    auto* przeglad = new TFormWykPrzegladu;
    db::DataSet& hp = *modul->ADSHPrzegl;
    EXPECT_EQ(hp.fieldByName(QStringLiteral("newIDZlecenia")).asInteger(), 1001);
    EXPECT_EQ(hp.fieldByName(QStringLiteral("ReparantID")).asInteger(), 1);
    EXPECT_EQ(hp.fieldByName(QStringLiteral("Uwagi")).asString(),
              U("Przegląd wykonany przy okazji zlecenia 1/2026"));
    EXPECT_EQ(hp.fieldByName(QStringLiteral("DataWykonania")).asFloat(),
              db::DoSerialu(QDate(2026, 3, 8)));
    EXPECT_EQ(hp.fieldByName(QStringLiteral("hpRprLegitymacja")).asString(),
              QStringLiteral("N-100"));
    przeglad->reject();
    EXPECT_NE(hp.state(), db::DataSetState::Insert);
    delete przeglad;
    delete okno;
}

// "Data zdarzenia" left with goods posts the item, without goods drops the edit; the switches and
// the size are kept for the next opening.
TEST_F(PozycjeDZlecenTest, DataZdarzeniaIUstawienia) {
    otworz();
    auto* okno = new TFormPozycjeDZlecen;
    dodaj(kZwykly);
    p().edit();
    okno->findChild<QDateEdit*>(QStringLiteral("DBDateEditDataWpisania"))
        ->setDate(QDate(2026, 3, 2));
    okno->DataZdarzeniaExit();
    EXPECT_FALSE(p().editing());
    EXPECT_EQ(p().updateStatus(), db::UpdateStatus::Inserted);
    EXPECT_EQ(p().fieldByName(QStringLiteral("DataWpisania")).asFloat(),
              db::DoSerialu(QDate(2026, 3, 2)));
    p().append();
    okno->DataZdarzeniaExit();
    EXPECT_FALSE(p().editing());
    EXPECT_EQ(p().recordCount(), 2);  // the stored item and the one with goods
    okno->findChild<QCheckBox*>(QStringLiteral("CheckBoxNawigacjaTab"))->setChecked(true);
    okno->reject();
    delete okno;
    okno = new TFormPozycjeDZlecen;
    EXPECT_TRUE(okno->findChild<QCheckBox*>(QStringLiteral("CheckBoxNawigacjaTab"))->isChecked());
    delete okno;
}
