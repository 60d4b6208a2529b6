#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>
#include <vector>

#include "BazaZlecen.h"
#include "core/UiServices.h"
#include "orders/Zlecenie.h"
#include "shell/WindowRegistry.h"
#include "shell/db/Kontrolki.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/Klawisze.h"
#include "support/StatementCount.h"

using namespace rpr;
using rpr::test::U;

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
    TQVDBLookupCombo* poleKas() {
        return okno->findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboKasy"));
    }
    // The user enters the register box.
    void wejdzDoPolaKas() {
        okno->show();
        QApplication::setActiveWindow(okno.get());
        poleKas()->setFocus();
    }
    int zlecen() { return inne().scalar(QStringLiteral("SELECT COUNT(*) FROM zlec_kasy")).toInt(); }
    // Two orders more on the liquidated register 3: 1004 of taxpayer 2, 1005 without a taxpayer;
    // the order list shows this year's open orders.
    void zleceniaZKasaZlikwidowana() {
        inne().execute(QStringLiteral(
            "INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, PodatnikID, KasaID, DataPrzZlec) VALUES "
            "(4, 1004, 4, 2026, 0, 2, 3, 46091), (5, 1005, 5, 2026, 0, NULL, 3, 46091)"));
        z().setParameter(QStringLiteral("Status"), 0);
        z().setParameter(QStringLiteral("Status2"), 0);
        z().setParameter(QStringLiteral("Rok"), 2026);
        z().requery();
    }
    std::unique_ptr<TFormZlecenie> okno;
};

}  // namespace

TEST_F(ZlecenieTest, ZapiszStawiaNaNowymZleceniu) {
    const int przed = zlecen();
    okno->Rozpocznij(2);
    wejdzDoPolaKas();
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

// The dialog reads no register it does not show: closed registers stay closed, open ones get the
// statuses they lack; entering the register box reads every register once, with the register
// controls held back meanwhile: they hear of the new rows once, after the reading.
TEST_F(ZlecenieTest, KasyCzytaneRazGdyPotrzebneBezOdswiezaniaKontrolek) {
    for (const bool otwarte : {false, true}) {
        SCOPED_TRACE(otwarte);
        okno.reset();
        modul->ADSKasy->close();
        if (otwarte) modul->ADSKasy->open();
        test::StatementCount odczyty(modul->ADOConReparant.handle());
        okno = std::make_unique<TFormZlecenie>();
        int powiadomienia = 0;
        const auto licz = [&] { ++powiadomienia; };
        db::DataSet* k = modul->ADSKasy;
        QObject odbiorca;
        for (auto sygnal : {&db::DataSet::dataSetChanged, &db::DataSet::scrolled})
            QObject::connect(k, sygnal, &odbiorca, licz);
        QObject::connect(k, &db::DataSet::recordChanged, &odbiorca, licz);
        okno->Rozpocznij(0);
        EXPECT_EQ(odczyty.count(modul->ADSKasy->commandText()), otwarte ? 1 : 0);
        EXPECT_EQ(k->active(), otwarte);
        wejdzDoPolaKas();
        EXPECT_EQ(odczyty.count(modul->ADSKasy->commandText()), 1);
        EXPECT_EQ(k->recordCount(), 3);
        EXPECT_EQ(powiadomienia, 1);
        EXPECT_FALSE(k->controlsDisabled());
        okno->Zakoncz(mrCancel);
    }
}

// The taxpayer and register boxes show the order's taxpayer and register, a liquidated register
// too, from the order's own taxpayer and register: neither all taxpayers nor the registers are read.
TEST_F(ZlecenieTest, PolaPokazujaPodatnikaIKaseZleceniaCzytajacGdyPotrzebne) {
    zleceniaZKasaZlikwidowana();
    const struct {
        int cmdType;
        int newID;
        const char* podatnik;
        int odczytyFirm;
        const char* kasa;
        int odczytyKas;
    } przypadki[] = {{1, 1001, "ŻAK", 0, "BCA12345678", 0},
                     {0, 1001, "Wybierz firmę", 0, "Wybierz kasę", 0},
                     {1, 1004, "ABC", 0, "XYZ99999999", 0},
                     {1, 1005, "Wybierz firmę", 0, "XYZ99999999", 0}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(p.cmdType).arg(p.newID).toStdString());
        okno.reset();
        modul->ADSKasy->close();
        modul->ADSFirmyAll->close();
        ASSERT_TRUE(z().locate(QStringLiteral("newID"), p.newID));
        test::StatementCount odczyty(modul->ADOConReparant.handle());
        okno = std::make_unique<TFormZlecenie>();
        okno->Rozpocznij(p.cmdType);
        okno->show();
        EXPECT_EQ(okno->findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboPodatnik"))->Text(),
                  U(p.podatnik));
        EXPECT_EQ(odczyty.count(modul->ADSFirmyAll->commandText()), p.odczytyFirm);
        EXPECT_EQ(poleKas()->Text(), U(p.kasa));
        EXPECT_TRUE(poleKas()->isEnabled());
        EXPECT_EQ(odczyty.count(modul->ADSKasy->commandText()), p.odczytyKas);
        EXPECT_EQ(odczyty.rows(modul->ADSKasyF->commandText()), 0);
        okno->hide();
        okno->Zakoncz(mrCancel);
    }
}

// Each box reads its list when the clerk enters it (Tab) or drops it down (a click on it), and
// shows the same row from the list then: all taxpayers for the taxpayer box; for the register
// box the taxpayer's registers (all taxpayers read to stand on the taxpayer) or, without a
// taxpayer, every register.
TEST_F(ZlecenieTest, ListyPolCzytaneGdyPoleWejscieLubRozwiniecie) {
    zleceniaZKasaZlikwidowana();
    const struct {
        int newID;
        const char* pole;
        bool rozwin;  // a click on the box, else Tab into it
        const char* tekst;
        int firmy, kasyFirmy, kasy;
    } przypadki[] = {{1004, "JvDBLookupComboPodatnik", false, "ABC", 2, 0, 0},
                     {1004, "JvDBLookupComboPodatnik", true, "ABC", 2, 0, 0},
                     {1004, "JvDBLookupComboKasy", false, "XYZ99999999", 2, 1, 0},
                     {1004, "JvDBLookupComboKasy", true, "XYZ99999999", 2, 1, 0},
                     {1005, "JvDBLookupComboKasy", false, "XYZ99999999", 0, 0, 3},
                     {1005, "JvDBLookupComboKasy", true, "XYZ99999999", 0, 0, 3}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(p.newID).arg(QString::fromLatin1(p.pole)).arg(p.rozwin).toStdString());
        okno.reset();
        modul->ADSKasy->close();
        modul->ADSFirmyAll->close();
        modul->ADSKasyF->close();
        ASSERT_TRUE(z().locate(QStringLiteral("newID"), p.newID));
        okno = std::make_unique<TFormZlecenie>();
        okno->Rozpocznij(1);
        okno->show();
        QApplication::setActiveWindow(okno.get());
        auto* pole = okno->findChild<TQVDBLookupCombo*>(QString::fromLatin1(p.pole));
        std::optional<test::StatementCount> odczyty;
        if (p.rozwin) {
            odczyty.emplace(modul->ADOConReparant.handle());
            QTest::mouseClick(pole, Qt::LeftButton, {}, pole->ButtonRect().center());
            EXPECT_TRUE(pole->ListVisible());
        } else {
            // From the control beside the box in the Tab order, Tab or Shift+Tab: the taxpayer box
            // from the one before it, the register box from the one after it (the one before it
            // is the taxpayer box, which reads its own list).
            const bool wstecz = pole == poleKas();
            QWidget* obok = pole;
            do
                obok = wstecz ? obok->nextInFocusChain() : obok->previousInFocusChain();
            while (obok != pole && !(obok->isVisible() && obok->isEnabled() && (obok->focusPolicy() & Qt::TabFocus)));
            obok->setFocus();
            odczyty.emplace(modul->ADOConReparant.handle());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, wstecz ? Qt::ShiftModifier : Qt::NoModifier);
            ASSERT_EQ(QApplication::focusWidget(), pole);
        }
        EXPECT_EQ(odczyty->rows(modul->ADSFirmyAll->commandText()), p.firmy);
        EXPECT_EQ(odczyty->rows(modul->ADSKasyF->commandText()), p.kasyFirmy);
        EXPECT_EQ(odczyty->rows(modul->ADSKasy->commandText()), p.kasy);
        EXPECT_EQ(pole->Text(), U(p.tekst));
        EXPECT_EQ(pole->ListDataSet()->fieldByName(QStringLiteral("Id")).asInteger(),
                  z().fieldByName(QString::fromLatin1(pole == poleKas() ? "KasaID" : "PodatnikID")).asInteger());
        if (pole->ListVisible()) pole->CloseUp(false);
        okno->hide();
        okno->Zakoncz(mrCancel);
    }
}

// Cancelling an order brings the list's order back into the boxes without reading all
// taxpayers or registers for them.
TEST_F(ZlecenieTest, AnulowanieNieCzytaFirmIKas) {
    for (const int cmdType : {0, 1}) {
        SCOPED_TRACE(cmdType);
        okno.reset();
        modul->ADSKasy->close();
        modul->ADSFirmyAll->close();
        ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
        okno = std::make_unique<TFormZlecenie>();
        okno->Rozpocznij(cmdType);
        okno->show();
        test::StatementCount odczyty(modul->ADOConReparant.handle());
        kliknij("BitBtnAnuluj");
        okno->Zakoncz(okno->result());
        EXPECT_EQ(z().fieldByName(QStringLiteral("newID")).asInteger(), 1001);
        EXPECT_EQ(odczyty.count(modul->ADSFirmyAll->commandText()), 0);
        EXPECT_EQ(odczyty.count(modul->ADSKasy->commandText()), 0);
    }
}

// A company without registers shows "Brak kas" in a new order without reading the registers.
TEST_F(ZlecenieTest, FirmaBezKasBrakKasBezCzytania) {
    inne().execute(QStringLiteral("DELETE FROM kasy"));
    modul->ADSKasy->close();
    test::StatementCount odczyty(modul->ADOConReparant.handle());
    okno->Rozpocznij(0);
    okno->show();
    EXPECT_EQ(poleKas()->DisplayEmpty(), U("Brak kas"));
    EXPECT_FALSE(poleKas()->isEnabled());
    EXPECT_EQ(odczyty.count(modul->ADSKasy->commandText()), 0);
    okno->hide();
    okno->Zakoncz(mrCancel);
}

// Registers already read are not read again: opened from the order list (every register read),
// the dialog reads none when it opens or closes; over a sorted list of active registers it reads
// only the liquidated ones and drops them again on closing; over an unsorted one it reads every
// register. The box offers every register meanwhile, and the list shows the rows it showed before.
TEST_F(ZlecenieTest, RegistersAlreadyReadAreNotReadAgain) {
    struct Przypadek {
        int status2;
        QString sort;
        int czytaneOtwierajac;
    };
    const Przypadek przypadki[] = {
        {2, QString(), 0}, {2, QStringLiteral("NrUnikatowy"), 0},
        {1, QStringLiteral("NrUnikatowy DESC"), 1}, {1, QString(), 3}};
    db::DataSet& k = *modul->ADSKasy;
    const auto kolejnosc = [&] {
        QStringList w;
        for (int i = 0; i < k.recordCount(); ++i)
            w << k.rowValue(i, k.fieldByName(QStringLiteral("Id")).index()).toString();
        return w.join(QLatin1Char(','));
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(p.status2).arg(p.sort).toStdString());
        k.close();
        k.setParameter(QStringLiteral("Status2"), p.status2);
        k.setSort(p.sort);
        k.open();
        const QString przed = kolejnosc();
        test::StatementCount odczyty(modul->ADOConReparant.handle());
        okno->Rozpocznij(0);
        EXPECT_EQ(odczyty.rows(k.commandText()), p.czytaneOtwierajac);
        EXPECT_EQ(k.recordCount(), 3);
        EXPECT_EQ(k.recNo(), 1);
        okno->Zakoncz(mrCancel);
        EXPECT_EQ(odczyty.rows(k.commandText()), p.czytaneOtwierajac);
        EXPECT_EQ(kolejnosc(), przed);
        EXPECT_EQ(k.parameter(QStringLiteral("Status2")).toInt(), p.status2);
    }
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

namespace {

// Fake pickers and printout window: record the arguments, return a scripted id.
class ZlecenieWyboryTest : public ZlecenieTest {
protected:
    ZlecenieWyboryTest() {
        auto& r = WindowRegistry::global();
        r.registerModal(QStringLiteral("TFormSzukajKasy"),
                        [this](QWidget*, const QVariantList& a) {
                            argumentyKas = a;
                            return wybranaKasa;
                        });
        r.registerPick(QStringLiteral("TFormListaFirm"), QStringLiteral("Execute"),
                       [this](QWidget*, const QVariant& kod) {
                           kodPodatnika = kod.toString();
                           return wybranyPodatnik;
                       });
        r.registerModal(QStringLiteral("TFormWydrZlecKas"), [this](QWidget*, const QVariantList& a) {
            wydruki.push_back(a.value(0).toInt());
            return QVariant(true);
        });
    }
    ~ZlecenieWyboryTest() override {
        for (const char* n : {"TFormSzukajKasy", "TFormListaFirm", "TFormWydrZlecKas"})
            WindowRegistry::global().unregister(QString::fromLatin1(n));
    }
    TQVDBLookupCombo* kasy() {
        return okno->findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboKasy"));
    }
    QVariant pole(const char* nazwa) { return z().fieldByName(QString::fromLatin1(nazwa)).rawValue(); }
    void ustaw(const char* nazwa, const QVariant& v) {
        z().fieldByName(QString::fromLatin1(nazwa)).setValue(v);
    }

    QVariantList argumentyKas;
    QVariant wybranaKasa;
    QString kodPodatnika;
    QVariant wybranyPodatnik = 0;
    std::vector<int> wydruki;
};

}  // namespace

TEST_F(ZlecenieWyboryTest, KasaBezPodatnikaWypelniaPodatnikaAInnyPodatnikJaOproznia) {
    okno->Rozpocznij(0);
    okno->show();
    ustaw("KasaID", 2);  // chosen in the box, the taxpayer still empty
    EXPECT_EQ(pole("zlNrSeryjny").toString(), QStringLiteral("S-2"));
    EXPECT_EQ(pole("zlNrUnikatowy").toString(), QStringLiteral("ABA11111111"));
    okno->KasaExit();
    EXPECT_EQ(pole("PodatnikID").toInt(), 1);
    EXPECT_EQ(pole("KasaID").toInt(), 2);  // stays
    EXPECT_EQ(kasy()->LookupSource(), modul->DSKasyF);
    ustaw("PodatnikID", 2);  // another taxpayer
    EXPECT_TRUE(pole("KasaID").isNull());
    EXPECT_TRUE(pole("zlNrSeryjny").isNull());
    okno->Zakoncz(mrCancel);
}

TEST_F(ZlecenieWyboryTest, PodatnikBezKasBrakKas) {
    inne().execute(
        QStringLiteral("INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy) VALUES (3, 'NOWA', 'Nowa')"));
    modul->ADSFirmyAll->requery();
    okno->Rozpocznij(0);
    okno->show();
    EXPECT_TRUE(kasy()->isEnabled());
    EXPECT_EQ(kasy()->DisplayEmpty(), U("Wybierz kasę"));
    ustaw("PodatnikID", 3);
    EXPECT_FALSE(kasy()->isEnabled());
    EXPECT_EQ(kasy()->DisplayEmpty(), U("Brak kas"));
    EXPECT_TRUE(pole("KasaID").isNull());
    ustaw("PodatnikID", 2);
    EXPECT_TRUE(kasy()->isEnabled());
    okno->Zakoncz(mrCancel);
}

TEST_F(ZlecenieWyboryTest, WyborKasyIPodatnikaZList) {
    okno->Rozpocznij(0);
    okno->show();
    wybranaKasa = QVariant();  // cancelled
    okno->WybierzKase();
    EXPECT_EQ(argumentyKas.value(2).toString(), QString());  // every register
    EXPECT_TRUE(pole("KasaID").isNull());
    wybranyPodatnik = 2;
    okno->WybierzPodatnika();
    EXPECT_EQ(pole("PodatnikID").toInt(), 2);
    wybranaKasa = 3;
    okno->WybierzKase();
    EXPECT_EQ(argumentyKas.value(1).toInt(), 2);
    EXPECT_EQ(argumentyKas.value(2).toString(), QStringLiteral("ADSKasyF"));
    EXPECT_EQ(pole("KasaID").toInt(), 3);
    EXPECT_EQ(pole("zlNrSeryjny").toString(), QStringLiteral("S-3"));
    wybranyPodatnik = 0;  // cancelled: the taxpayer stays
    okno->WybierzPodatnika();
    EXPECT_EQ(kodPodatnika, QStringLiteral("ABC"));
    EXPECT_EQ(pole("PodatnikID").toInt(), 2);
    okno->Zakoncz(mrCancel);
}

TEST_F(ZlecenieWyboryTest, PodpowiedzKasy) {
    inne().execute(QStringLiteral(
        "UPDATE kasy SET Uwagi = 'Klient płaci gotówką. Dzwonić rano, po 8' WHERE Id = 1"));
    okno->Rozpocznij(0);
    EXPECT_EQ(okno->PodpowiedzKasy(), U("Wybierz nr unikatowy kasy\r\nktórej dotyczy zlecenie"));
    ustaw("KasaID", 2);
    EXPECT_EQ(okno->PodpowiedzKasy(), U("Brak uwag"));
    ustaw("KasaID", 1);
    EXPECT_EQ(okno->PodpowiedzKasy(), U("Uwaga:\r\nKlient płaci gotówką.\r\nDzwonić rano,\r\npo 8"));
    okno->Zakoncz(mrCancel);
}

TEST_F(ZlecenieWyboryTest, ReparantWypelniaLegitymacje) {
    okno->Rozpocznij(0);
    ustaw("KasaID", 2);  // an Elzab register
    ustaw("ReparantID", 1);
    EXPECT_EQ(pole("zlRprLegitymacja").toString(), QStringLiteral("E-7"));
    EXPECT_EQ(pole("zlReparant").toString(), QStringLiteral("Jan Nowak"));
    ustaw("KasaID", 1);  // Novitus
    EXPECT_EQ(pole("zlRprLegitymacja").toString(), QStringLiteral("N-100"));
    okno->Zakoncz(mrCancel);
}

// The whole run: a delivered item typed in the grid is written with the new order, then the
// printout window opens on it; without the print right it does not.
TEST_F(ZlecenieWyboryTest, ZapisZElementamiIWydruk) {
    for (bool drukuj : {true, false}) {
        SCOPED_TRACE(drukuj);
        wydruki.clear();
        okno = std::make_unique<TFormZlecenie>();
        QTimer::singleShot(0, okno.get(), [this] {
            okno->findChild<QAction*>(QStringLiteral("AcDostNowy"))->trigger();
            modul->ADSCoDostarczono->fieldByName(QStringLiteral("CoDostarczono"))
                .setAsString(QStringLiteral("Kabel"));
            ustaw("KasaID", 1);
            kliknij("BitBtnZapisz");
        });
        okno->ExecuteForm(0, drukuj);
        const int klucz = z().fieldByName(QStringLiteral("newID")).asInteger();
        EXPECT_EQ(inne()
                      .scalar(QStringLiteral("SELECT CoDostarczono FROM TDostElementy WHERE "
                                             "newIDZlecenia = %1")
                                  .arg(klucz))
                      .toString(),
                  QStringLiteral("Kabel"));
        EXPECT_EQ(wydruki, drukuj ? std::vector<int>{klucz} : std::vector<int>{});
    }
}

// "Nowy" of the delivered items gives the new item the focus in its first cell: what the clerk
// types there is written with the order, though the cell was never left.
TEST_F(ZlecenieWyboryTest, NowyElementPisanyWSiatce) {
    okno = std::make_unique<TFormZlecenie>();
    QTimer::singleShot(0, okno.get(), [this] {
        QApplication::setActiveWindow(okno.get());
        okno->findChild<QAction*>(QStringLiteral("AcDostNowy"))->trigger();
        auto* siatka = okno->findChild<db::DBGrid*>(QStringLiteral("DBGridCoDostarczono"));
        ASSERT_NE(siatka, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), siatka);
        EXPECT_EQ(siatka->dataSetModel()->fieldAt(siatka->currentIndex().column())->fieldName(),
                  QStringLiteral("CoDostarczono"));
        test::napisz(QStringLiteral("Zasilacz"));
        ustaw("KasaID", 1);
        kliknij("BitBtnZapisz");
    });
    okno->ExecuteForm(0, false);
    EXPECT_EQ(inne()
                  .scalar(QStringLiteral("SELECT CoDostarczono FROM TDostElementy WHERE newIDZlecenia = %1")
                              .arg(z().fieldByName(QStringLiteral("newID")).asInteger()))
                  .toString(),
              QStringLiteral("Zasilacz"));
}

// A write that fails after the number was taken: the order and its delivered items are rolled
// back together, the number given back, and the dialog stays open with the typing; the next OK
// saves both.
TEST_F(ZlecenieTest, NieudanyZapisZostawiaWpisaneDane) {
    inne().execute(QStringLiteral("CREATE TRIGGER blokada BEFORE INSERT ON zlec_kasy "
                                  "BEGIN SELECT RAISE(ABORT, 'zajete'); END"));
    okno->Rozpocznij(0);
    okno->show();
    z().fieldByName(QStringLiteral("Opis")).setAsString(QStringLiteral("Nie drukuje"));
    db::DataSet& dost = *modul->ADSCoDostarczono;
    dost.append();
    dost.fieldByName(QStringLiteral("CoDostarczono")).setAsString(QStringLiteral("Kabel"));
    dost.post();
    const int przed = zlecen();
    kliknij("BitBtnZapisz");
    EXPECT_TRUE(okno->isVisible());
    EXPECT_FALSE(ui.okna().empty());
    EXPECT_EQ(zlecen(), przed);
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT COUNT(*) FROM TDostElementy WHERE "
                                           "CoDostarczono = 'Kabel'")).toInt(),
              0);
    EXPECT_EQ(licznik(), 3);
    EXPECT_EQ(z().fieldByName(QStringLiteral("Opis")).asString(), QStringLiteral("Nie drukuje"));
    EXPECT_EQ(dost.recordCount(), 1);
    EXPECT_TRUE(z().editing());
    z().fieldByName(QStringLiteral("Diagnoza")).setAsString(QStringLiteral("Po błędzie"));
    EXPECT_EQ(dost.recordCount(), 1);
    inne().execute(QStringLiteral("DROP TRIGGER blokada"));
    kliknij("BitBtnZapisz");
    EXPECT_FALSE(okno->isVisible());
    okno->Zakoncz(okno->result());
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT Opis FROM zlec_kasy WHERE nr = 3")).toString(),
              QStringLiteral("Nie drukuje"));
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT COUNT(*) FROM TDostElementy WHERE "
                                           "CoDostarczono = 'Kabel'")).toInt(),
              1);
}

// F3 runs the picker of the control that has the focus, and nothing elsewhere.
TEST_F(ZlecenieTest, F3WybieraListeKontrolkiZFokusem) {
    okno->Rozpocznij(0);
    okno->show();
    QApplication::setActiveWindow(okno.get());
    const struct {
        const char* kontrolka;
        const char* akcja;
    } przypadki[] = {{"JvDBLookupComboPodatnik", "AcListaPodatnikow"},
                     {"JvDBLookupComboKasy", "AcListaKas"},
                     {"DBMemoOpis", "AcObjawy"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kontrolka);
        okno->findChild<QWidget*>(QString::fromLatin1(p.kontrolka))->setFocus();
        for (const auto& q : przypadki)
            EXPECT_EQ(okno->findChild<QAction*>(QString::fromLatin1(q.akcja))->shortcut() ==
                          QKeySequence(Qt::Key_F3),
                      &q == &p)
                << q.akcja;
    }
    okno->findChild<QWidget*>(QStringLiteral("DBEditnr"))->setFocus();
    EXPECT_TRUE(okno->findChild<QAction*>(QStringLiteral("AcObjawy"))->shortcut().isEmpty());
    okno->Zakoncz(mrCancel);
}

TEST_F(ZlecenieTest, BiezacyCzasZostawiaDate) {
    ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
    okno->Rozpocznij(1);
    const QDate przyjete = z().fieldByName(QStringLiteral("DataPrzZlec")).asDate();
    for (const char* przycisk : {"SpeedButtonCzasPrz", "SpeedButtonCzasRozp"})
        okno->findChild<QAbstractButton*>(QString::fromLatin1(przycisk))->click();
    for (const char* pole : {"CzasPrzZlec", "CzasRozpZlec"})
        EXPECT_EQ(z().fieldByName(QString::fromLatin1(pole)).asDateTime(),
                  QDateTime(QDate(1899, 12, 30), ui.now().time()))
            << pole;
    EXPECT_EQ(z().fieldByName(QStringLiteral("DataPrzZlec")).asDate(), przyjete);
    EXPECT_TRUE(z().fieldByName(QStringLiteral("DataRozpZlec")).isNull());
    okno->Zakoncz(mrCancel);
}

// The order's number is read-only whatever binds it: typing into it changes nothing.
TEST_F(ZlecenieTest, TheOrderNumberTakesNoTyping) {
    ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
    const QVariant nrWBazie = inne().scalar(QStringLiteral("SELECT nr FROM zlec_kasy WHERE newID = 1001"));
    okno->Rozpocznij(0);
    okno->show();
    auto* nr = okno->findChild<QLineEdit*>(QStringLiteral("DBEditnr"));
    ASSERT_NE(nr, nullptr);
    const QString przed = nr->text();
    EXPECT_TRUE(nr->isReadOnly());
    nr->setFocus();
    QTest::keyClicks(nr, QStringLiteral("19"));
    EXPECT_EQ(nr->text(), przed);
    kliknij("BitBtnAnuluj");
    okno->Zakoncz(okno->result());
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT nr FROM zlec_kasy WHERE newID = 1001")), nrWBazie);
}

// The dialog shows the register's "Status:" as the data module does (nothing for an active
// register, "Kasa zlikwidowana" for a liquidated one), the times as hh:mm and the addresses with
// their house numbers.
TEST_F(ZlecenieTest, StatusKasyCzasyIAdresyJakWyswietlane) {
    const struct {
        int kasa;
        const char *status, *adresKasy;
    } przypadki[] = {{1, "", "Piotrkowska 1"}, {3, "Kasa zlikwidowana", "Floriańska 5"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kasa);
        inne().execute(QStringLiteral("UPDATE zlec_kasy SET KasaID = %1, CzasPrzZlec = 0.375, "
                                      "CzasRozpZlec = 0.5 WHERE newID = 1001")
                           .arg(p.kasa));
        z().requery();
        ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
        okno->Rozpocznij(1);
        okno->show();
        const auto tekst = [&](const char* nazwa) {
            const QWidget* w = okno->findChild<QWidget*>(QString::fromLatin1(nazwa));
            EXPECT_NE(w, nullptr) << nazwa;
            return w ? w->property("text").toString() : QString();
        };
        EXPECT_EQ(tekst("DBEditStatus"), U(p.status));
        EXPECT_EQ(tekst("DBTimeEditCzasPrzZlec"), QStringLiteral("09:00"));
        EXPECT_EQ(tekst("DBTimeEditCzasRozpZlec"), QStringLiteral("12:00"));
        EXPECT_EQ(tekst("DBEditUlicaNr"), QStringLiteral("Piotrkowska 1/2"));
        EXPECT_EQ(tekst("DBEditUlicaKasy"), U(p.adresKasy));
        kliknij("BitBtnAnuluj");
        okno->Zakoncz(okno->result());
    }
}

// "Anuluj" (Esc) closes the dialog from any of its controls, the lookup boxes included; one
// action holds the key.
TEST_F(ZlecenieTest, EscZamykaZKazdejKontrolki) {
    int zEsc = 0;
    for (const QAction* a : okno->findChildren<QAction*>())
        if (a->shortcuts().contains(QKeySequence(Qt::Key_Escape))) ++zEsc;
    EXPECT_EQ(zEsc, 1);
    for (const char* kontrolka : {"JvDBLookupComboPodatnik", "JvDBLookupComboKasy",
                                  "JvDBLookupComboReparant", "DBMemoOpis", "DBEditnr"}) {
        SCOPED_TRACE(kontrolka);
        ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
        okno->Rozpocznij(1);
        okno->show();
        QApplication::setActiveWindow(okno.get());
        QWidget* w = okno->findChild<QWidget*>(QString::fromLatin1(kontrolka));
        ASSERT_NE(w, nullptr);
        w->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(okno->isVisible());
        EXPECT_EQ(okno->result(), mrCancel);
        okno->Zakoncz(okno->result());
        okno = std::make_unique<TFormZlecenie>();
    }
}

// The acceptance and start times are typed like the dates; Enter goes on past "Teraz", which puts
// the focus into the time it set.
TEST_F(ZlecenieTest, CzasyPrzyjeciaIRozpoczeciaWpisywaneZKlawiatury) {
    ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
    okno->Rozpocznij(1);
    okno->show();
    QApplication::setActiveWindow(okno.get());
    for (const char* pole : {"CzasPrzZlec", "CzasRozpZlec"}) {
        SCOPED_TRACE(pole);
        auto* czas = okno->findChild<QLineEdit*>(QStringLiteral("DBTimeEdit") + QLatin1String(pole));
        ASSERT_NE(czas, nullptr);
        czas->setFocus();
        czas->selectAll();
        QTest::keyClicks(czas, QStringLiteral("10:15"));
        QTest::keyClick(czas, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), czas) << "Enter moves on";
        EXPECT_EQ(z().fieldByName(QString::fromLatin1(pole)).asDateTime().time(), QTime(10, 15));
        // Not onto "Teraz" (a speed button, it takes no focus): a second Enter there would
        // replace the typed time.
        EXPECT_FALSE(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(z().fieldByName(QString::fromLatin1(pole)).asDateTime().time(), QTime(10, 15));
    }
    okno->findChild<QAbstractButton*>(QStringLiteral("SpeedButtonCzasPrz"))->click();
    auto* przyjecie = okno->findChild<QLineEdit*>(QStringLiteral("DBTimeEditCzasPrzZlec"));
    EXPECT_EQ(QApplication::focusWidget(), przyjecie);
    EXPECT_FALSE(przyjecie->isReadOnly());
    kliknij("BitBtnAnuluj");
    okno->Zakoncz(okno->result());
}

// The dialog opens on its first input, not on the read-only number; Tab and Enter pass the
// fields that only show the taxpayer's, the register's and the technician's data by.
TEST_F(ZlecenieTest, OpensOnItsFirstInputAndTheKeysPassItsReadOnlyFieldsBy) {
    ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
    okno->Rozpocznij(1);
    okno->show();
    QApplication::setActiveWindow(okno.get());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("DBDateEditDataPrzZlec"));
    const struct {
        const char* z;
        Qt::Key klawisz;
        const char* na;
    } przypadki[] = {
        {"JvDBLookupComboPodatnik", Qt::Key_Tab, "JvDBLookupComboKasy"},
        {"JvDBLookupComboPodatnik", Qt::Key_Return, "JvDBLookupComboKasy"},
        {"JvDBLookupComboKasy", Qt::Key_Tab, "JvDBLookupComboReparant"},
        {"JvDBLookupComboKasy", Qt::Key_Return, "JvDBLookupComboReparant"},
        {"JvDBLookupComboReparant", Qt::Key_Return, "DBMemoOpis"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.z) + (p.klawisz == Qt::Key_Tab ? " Tab" : " Enter"));
        okno->findChild<QWidget*>(QString::fromLatin1(p.z))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), p.klawisz);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(p.na));
    }
    // A click still takes the focus into a read-only field, to select its text.
    auto* nip = okno->findChild<QLineEdit*>(QStringLiteral("DBEditNip"));
    QTest::mouseClick(nip, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), nip);
    kliknij("BitBtnAnuluj");
    okno->Zakoncz(okno->result());
}
