#include <gtest/gtest.h>

#include <QPushButton>

#include "BazaZlecen.h"
#include "core/UiServices.h"
#include "orders/Zlecenie.h"

using namespace rpr;

namespace {

class ZlecenieTest : public test::BazaZlecen {
protected:
    ZlecenieTest() {
        modul->ADSKasy->setParameter(QStringLiteral("Status"), 1);
        modul->ADSKasy->setParameter(QStringLiteral("Status2"), 1);
        okno = std::make_unique<TFormZlecenie>();
    }
    void kliknij(const char* przycisk) {
        okno->findChild<QPushButton*>(QString::fromLatin1(przycisk))->click();
    }
    db::DataSet& z() { return *modul->ADSZlecKas; }
    int zlecen() { return inne().scalar(QStringLiteral("SELECT COUNT(*) FROM zlec_kasy")).toInt(); }
    std::unique_ptr<TFormZlecenie> okno;
};

}  // namespace

TEST_F(ZlecenieTest, ZapiszStawiaNaNowymZleceniu) {
    const int przed = zlecen();
    okno->Rozpocznij(2);
    EXPECT_EQ(modul->ADSKasy->recordCount(), 3);  // every register while the dialog is open
    z().fieldByName(QStringLiteral("Opis")).setAsString(QStringLiteral("Nie drukuje"));
    kliknij("BitBtnZapisz");
    EXPECT_EQ(okno->result(), mrOk);
    const int klucz = z().fieldByName(QStringLiteral("newID")).asInteger();
    okno->Zakoncz(okno->result());
    EXPECT_EQ(zlecen(), przed + 1);
    EXPECT_EQ(inne()
                  .scalar(QStringLiteral("SELECT quote(Status) FROM zlec_kasy WHERE nr = 3"))
                  .toString(),
              QStringLiteral("0"));
    EXPECT_EQ(z().fieldByName(QStringLiteral("newID")).asInteger(), klucz);
    EXPECT_EQ(z().fieldByName(QStringLiteral("nr")).asInteger(), 3);
    EXPECT_EQ(modul->ADSKasy->parameter(QStringLiteral("Status2")).toInt(), 1);
    EXPECT_EQ(modul->ADSKasy->recordCount(), 2);
}

TEST_F(ZlecenieTest, AnulujWracaNaPoprzednie) {
    ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
    const int przed = zlecen();
    okno->Rozpocznij(0);
    kliknij("BitBtnAnuluj");
    okno->Zakoncz(okno->result());
    EXPECT_EQ(zlecen(), przed);
    EXPECT_EQ(z().fieldByName(QStringLiteral("newID")).asInteger(), 1001);
    EXPECT_EQ(licznik(), 3);
}

TEST_F(ZlecenieTest, OdmowaNumeracjiZostawiaOkno) {
    okno->Rozpocznij(0);
    okno->show();
    db::Connection inne;  // another workstation in the middle of its numbering
    inne.open(numery);
    inne.beginTrans(db::Connection::TransMode::Exclusive);
    ui.odpowiedzi = {mrCancel, mrNo};
    kliknij("BitBtnZapisz");
    EXPECT_TRUE(okno->isVisible());
    inne.rollbackTrans();
    kliknij("BitBtnZapisz");
    EXPECT_FALSE(okno->isVisible());
    EXPECT_EQ(okno->result(), mrOk);
    okno->Zakoncz(okno->result());
}

TEST_F(ZlecenieTest, DodajObjawZOkna) {
    okno->Rozpocznij(0);
    z().fieldByName(QStringLiteral("Opis")).setAsString(QStringLiteral("Nie drukuje"));
    kliknij("SpeedButtonDodajObjaw");
    EXPECT_EQ(ui.okna().back().tytul, QStringLiteral("Powtórzenie"));
    z().fieldByName(QStringLiteral("Opis")).setAsString(QStringLiteral("Zacina papier"));
    kliknij("SpeedButtonDodajObjaw");
    EXPECT_EQ(
        inne()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM Objawy WHERE Nazwa = 'Zacina papier'"))
            .toInt(),
        1);
    okno->Zakoncz(mrCancel);
}

TEST_F(ZlecenieTest, UslugiSpecjalneBlokujaPodatnikaIKaseTylkoPrzyEdycji) {
    inne().execute(QStringLiteral("UPDATE zlec_kasy SET Specjalne = 1 WHERE newID = 1001"));
    z().requery();
    for (int cmdType : {1, 0}) {
        SCOPED_TRACE(cmdType);
        ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
        ui.wyczysc();
        okno->Rozpocznij(cmdType);
        okno->show();
        const bool blokada = cmdType == 1;
        EXPECT_EQ(okno->findChild<QWidget*>(QStringLiteral("JvDBLookupComboPodatnik"))->isEnabled(),
                  !blokada);
        EXPECT_EQ(okno->findChild<QWidget*>(QStringLiteral("JvDBLookupComboKasy"))->isEnabled(),
                  !blokada);
        EXPECT_EQ(
            ui.pokazane.size() == 1 && ui.pokazane[0].tytul == QStringLiteral("Blokada zmian"),
            blokada);
        kliknij("BitBtnAnuluj");
        okno->Zakoncz(okno->result());
    }
}
