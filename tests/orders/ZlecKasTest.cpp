/*
 * Tests the order list window TFormZlecKas, built by the fixture in register mode and shown. Tests
 * press its boxes and actions and check the status bar, the order set's rows and the statuses in
 * the database. StatementCount on the module's connection measures which statements opening the
 * list or a dialog runs. WindowRegistry entries swapped for fakes capture which window an action
 * opens and with what arguments. Both the fixture and its subclass unregister their names, since
 * the registry is global.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <set>

#include "BazaZlecen.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/TDMUtils.h"
#include "orders/ZlecKas.h"
#include "orders/Zlecenie.h"
#include "registries/KSInterwSerwisu.h"
#include "registries/KSLista.h"
#include "shell/list/ListGrid.h"
#include "shell/list/ModalRun.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/WindowRegistry.h"
#include "shell/list/StatusPanels.h"
#include "support/StatementCount.h"

using namespace rpr;
using rpr::test::U;

namespace {

class ZlecKasTest : public test::BazaZlecen {
protected:
    ZlecKasTest() {
        // The list's windows must be registered before the list is built.
        ZarejestrujListeZlecen();
        okno = new TFormZlecKas;
        okno->UstawTryb(true);
        okno->show();
    }
    ~ZlecKasTest() override {
        // The QPointer is null if the window is already gone, and deleting null does nothing.
        delete okno.data();
        WindowRegistry::global().unregister(QStringLiteral("TFormZlecKas"));
        WindowRegistry::global().unregister(QStringLiteral("TFormZakZlecKas"));
    }
    // Panel 0 holds the order count and the current order's state.
    QString pasek() { return okno->statusBar()->panelText(0); }
    TQVDBLookupCombo* filtrPodatnika() {
        return okno->findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboFiltrPodatnik"));
    }
    // Read through the other connection, so it reflects what was saved.
    int status(int newID) {
        return inne()
            .scalar(QStringLiteral("SELECT Status FROM zlec_kasy WHERE newID = %1").arg(newID))
            .toInt();
    }

    QPointer<TFormZlecKas> okno;
};

}  // namespace

// Clicking the only ticked box leaves it ticked. Ticking both shows the open and the finished
// order. Leaving only "zakończone" shows the finished one, and the finish action then reads
// "Wznów".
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

// After the service book's editor saves an order (from the order list or from the service book's
// own list), the order list still counts its orders.
TEST_F(ZlecKasTest, PoZapisieKsiazkiSerwisowejLiczbaZlecen) {
    ZarejestrujKsiazkeSerwisowa();
    // Dialogs run through this runner: the service book editor confirms and accepts, any other
    // dialog is rejected. The previous runner comes back at the end.
    const auto poprzedni = list::setModalRunner([](QDialog& d) {
        if (auto* e = qobject_cast<TfrmKSInterwSerwisu*>(&d)) {
            EXPECT_TRUE(e->OKEdit());
            e->accept();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    ASSERT_EQ(pasek(), U(" Liczba zleceń: 1 | Bieżące zlecenie - aktywne"));
    okno->action(QStringLiteral("AcKsiazkaSerwisowa"))->trigger();
    EXPECT_EQ(pasek(), U(" Liczba zleceń: 1 | Bieżące zlecenie - aktywne"));
    db::DataSet& ksiazki = *modul->ADSListaZlecen;
    // The service book's own list shows the orders of the register list's current register.
    modul->OtworzBazy({modul->ADSKasy});
    ASSERT_TRUE(modul->ADSKasy->locate(
        QStringLiteral("Id"), inne().scalar(QStringLiteral("SELECT KasaID FROM zlec_kasy WHERE newID = 1001"))));
    ksiazki.open();
    ASSERT_FALSE(ksiazki.isEmpty());
    WindowRegistry::global().run(QStringLiteral("TfrmKSInterwSerwisu"), nullptr,
                                 {QVariant::fromValue<QObject*>(&ksiazki)});
    list::setModalRunner(poprzedni);
    // The editor window left by the run is deleted before its name is unregistered.
    delete frmKSInterwSerwisu.data();
    WindowRegistry::global().unregister(QStringLiteral("TfrmKSInterwSerwisu"));
    WindowRegistry::global().unregister(QStringLiteral("TfrmKSLista"));
    // The count is still 1 after the editor saved, both in the set and in the bar.
    EXPECT_EQ(okno->dataSet().recordCount(), 1);
    EXPECT_EQ(pasek(), U(" Liczba zleceń: 1 | Bieżące zlecenie - aktywne"));
}

// Years are those of the stored orders plus the current one, and the current one is selected. A
// new window is built so it reads the changed year.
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

// Finishing through the completion dialog ("Nie": nothing), resuming after the question; in
// device mode the statuses are 3 and 2.
TEST_F(ZlecKasTest, ZakonczenieIWznowienie) {
    // Whatever the fake completion dialog returns; a null moment stands for "Nie".
    QDateTime odpowiedz;
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormZakZlecKas"),
        [&odpowiedz](QWidget*, const QVariantList&) { return QVariant(odpowiedz); });
    const struct {
        bool kasy;
        int newID, zakonczone, otwarte;
    } przypadki[] = {{true, 1001, 1, 0}, {false, 1003, 3, 2}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.newID);
        okno->UstawTryb(p.kasy);
        // Start from open orders only, so the order can be found before finishing.
        if (okno->zakonczone()->isChecked()) okno->zakonczone()->click();
        okno->ChBoxWRealizacjiClick();
        ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("newID"), p.newID));
        odpowiedz = QDateTime();  // "Nie"
        // With "Nie" the status stays open.
        okno->AcZakonczenieEditExecute();
        EXPECT_EQ(status(p.newID), p.otwarte);
        odpowiedz = QDateTime(QDate(2026, 3, 15), QTime(12, 0));
        okno->AcZakonczenieEditExecute();
        EXPECT_EQ(status(p.newID), p.zakonczone);
        // The finished order shows only with "zakończone" ticked.
        okno->zakonczone()->click();
        ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("newID"), p.newID));
        // Resuming asks first; No keeps the order finished.
        ui.odpowiedzi = {mrNo};
        okno->AcZakonczenieEditExecute();
        EXPECT_EQ(status(p.newID), p.zakonczone);
        ui.odpowiedzi = {mrYes};
        okno->AcZakonczenieEditExecute();
        EXPECT_EQ(status(p.newID), p.otwarte);
    }
}

// With both boxes ticked a finished order is drawn grey on light grey, also when selected, in a
// focused grid or not; a selected open order takes the selection colours.
TEST_F(ZlecKasTest, ZakonczoneSzareGdyObaPolaTakzeZaznaczone) {
    // Both boxes ticked, so the finished order 1002 is listed beside 1001.
    okno->zakonczone()->click();
    QApplication::setActiveWindow(okno);
    list::ListGrid* g = okno->grid();
    db::DataSet& z = okno->dataSet();
    const auto kolory = [&](int newID) {
        EXPECT_TRUE(z.locate(QStringLiteral("newID"), newID));
        // recNo is 1-based, the model row 0-based; true asks for the colours of a selected cell.
        return g->coloursAt(g->model()->index(z.recNo() - 1, 0), true);
    };
    for (const bool fokus : {true, false}) {
        SCOPED_TRACE(fokus ? "siatka z fokusem" : "siatka bez fokusu");
        (fokus ? static_cast<QWidget*>(g) : okno->zakonczone())->setFocus();
        ASSERT_EQ(g->hasFocus(), fokus);
        const list::CellColours zakonczone = kolory(1002);
        EXPECT_EQ(zakonczone.background, QColor(0xF2, 0xF2, 0xF2));
        EXPECT_EQ(zakonczone.text, QColor(0x65, 0x65, 0x65));
        const list::CellColours otwarte = kolory(1001);
        // Only the open order follows the selection colours, which depend on focus.
        EXPECT_EQ(otwarte.background, fokus ? g->palette().color(QPalette::Active, QPalette::Highlight)
                                            : g->unfocusedSelection.background);
    }
}

// Orders 1001 and 1002 move to 2024 and 1004 is added in 2026. In 2024 the new and start actions
// stay off whatever the rights; in 2026 they are on.
TEST_F(ZlecKasTest, MinionyRokWylaczaNoweZleceniaMimoPraw) {
    inne().execute(QStringLiteral("UPDATE zlec_kasy SET Rok = 2024 WHERE newID IN (1001, 1002)"));
    // The current year keeps an order: starting one needs an order to start.
    inne().execute(QStringLiteral(
        "INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, PodatnikID, KasaID, ReparantID, "
        "DataPrzZlec) VALUES (4, 1004, 4, 2026, 0, 2, 3, 2, 46090)"));
    okno->close();
    okno = new TFormZlecKas;
    okno->show();
    const struct {
        const char* rok;
        bool wlaczone;
        int ostatnie;  // the order the list stands on after the user's choice
    } przypadki[] = {{"2024", false, 1001}, {"2026", true, 0}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.rok);
        okno->zakonczone()->click();
        // A click toggles, so a second click is made when the first unticked the box; both boxes
        // end ticked.
        if (!okno->zakonczone()->isChecked()) okno->zakonczone()->click();
        okno->rok()->setCurrentText(QString::fromLatin1(p.rok));
        // Applies the year just chosen in the box.
        okno->ComboBoxRokChange(true);
        for (const char* a : {"AcNoweZlecenie", "AcNoweZlecenieZDataRozp", "AcRozpocznijZlecenie"})
            EXPECT_EQ(okno->action(QString::fromLatin1(a))->isEnabled(), p.wlaczone) << a;
        if (p.ostatnie) {
            // Standing on the last of the year's two orders.
            EXPECT_EQ(okno->dataSet().recNo(), okno->dataSet().recordCount());
            EXPECT_EQ(okno->dataSet().recordCount(), 2);
        }
    }
}

// Opening the list reads the orders of the year once; the registers get every status, read again
// only when they were open before (closed ones stay closed until something needs them).
TEST_F(ZlecKasTest, OtwarcieCzytaZleceniaRazAKasyTylkoOtwarte) {
    // The fixture's window is deleted so each pass builds its own list under counting.
    delete okno.data();
    for (const bool kasyOtwarte : {false, true}) {
        SCOPED_TRACE(kasyOtwarte);
        modul->ADSZlecKas->close();
        modul->ADSKasy->close();
        modul->ADSKasy->setParameter(QStringLiteral("Status"), 1);
        modul->ADSKasy->setParameter(QStringLiteral("Status2"), 1);
        // Registers open before the list is built in the second pass only.
        if (kasyOtwarte) modul->ADSKasy->open();
        test::StatementCount odczyty(modul->ADOConReparant.handle());
        okno = new TFormZlecKas;
        okno->show();
        // Open registers are read once, with Status2 switched to 2, giving all three; closed ones
        // are not read at all.
        EXPECT_EQ(odczyty.count(modul->ADSKasy->commandText()), kasyOtwarte ? 1 : 0);
        EXPECT_EQ(odczyty.count(modul->ADSZlecKas->commandText()), 1);
        EXPECT_EQ(modul->ADSKasy->active(), kasyOtwarte);
        EXPECT_EQ(modul->ADSKasy->parameter(QStringLiteral("Status2")).toInt(), 2);
        if (kasyOtwarte) {
            EXPECT_EQ(modul->ADSKasy->recordCount(), 3);
        }
        EXPECT_EQ(pasek(), U(" Liczba zleceń: 1 | Bieżące zlecenie - aktywne"));
        delete okno.data();
    }
}

// The list, its details and the place of an order's register, a liquidated one's too, are shown
// without reading the registers or all taxpayers; the taxpayer filter reads these when entered.
TEST_F(ZlecKasTest, ListaISzczegolyBezCzytaniaKasIFirm) {
    delete okno.data();
    // Order 1004 is on register 3, the one this test's comment calls liquidated.
    inne().execute(QStringLiteral(
        "INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, PodatnikID, KasaID, DataPrzZlec) "
        "VALUES (4, 1004, 4, 2026, 0, 2, 3, 46091)"));
    modul->ADSKasy->close();
    modul->ADSFirmyAll->close();
    // Counting starts before the window is built, with registers and all taxpayers closed.
    test::StatementCount odczyty(modul->ADOConReparant.handle());
    okno = new TFormZlecKas;
    okno->show();
    db::DataSet& z = okno->dataSet();
    QStringList wiersze;
    for (int w = 0; w < z.recordCount(); ++w) {
        QStringList komorki;
        // The register type's name comes through the order set's own join.
        for (const char* pole : {"nr", "Kodfirmy", "NazwaFirmy", "DataPrzZlec", "kasy_typ.Nazwa"})
            komorki << z.rowDisplayText(w, z.fieldByName(QString::fromLatin1(pole)).index());
        wiersze << komorki.join(QLatin1Char('|'));
    }
    // nr shows as "nr/Rok" and the reception date as day.month.year.
    EXPECT_EQ(wiersze, (QStringList{U("1/2026|ŻAK|Żak Sp. z o.o.|09.03.2026|Bravo"),
                                    U("4/2026|ABC|ABC Handel|10.03.2026|Bravo")}));
    ASSERT_TRUE(z.locate(QStringLiteral("newID"), 1004));
    const struct {
        const char* kontrolka;
        const char* tekst;
    } szczegoly[] = {{"EditModelKasy", "Bravo"}, {"EditKodMInst", "ABC1"}, {"EditMiastoMInst", "Kraków"}};
    for (const auto& p : szczegoly)
        EXPECT_EQ(okno->findChild<QLineEdit*>(QString::fromLatin1(p.kontrolka))->text(), U(p.tekst))
            << p.kontrolka;
    EXPECT_EQ(odczyty.count(modul->ADSKasy->commandText()), 0);
    EXPECT_FALSE(modul->ADSKasy->active());
    EXPECT_EQ(odczyty.count(modul->ADSFirmyAll->commandText()), 0);
    QApplication::setActiveWindow(okno.data());
    // Entering the taxpayer filter reads all taxpayers once, two rows.
    filtrPodatnika()->setFocus();
    EXPECT_EQ(odczyty.count(modul->ADSFirmyAll->commandText()), 1);
    EXPECT_EQ(modul->ADSFirmyAll->recordCount(), 2);
}

namespace {

// The windows the list opens, as fakes that record their name and arguments.
class ZlecKasOknaTest : public ZlecKasTest {
protected:
    // Each name in kOkna gets a fake that records "name arguments" and returns true.
    ZlecKasOknaTest() {
        for (const char* n : kOkna) {
            const QString nazwa = QString::fromLatin1(n);
            WindowRegistry::global().registerModal(nazwa, [this, nazwa](QWidget*, const QVariantList& a) {
                wywolania << nazwa + QLatin1Char(' ') + argumenty(a);
                return QVariant(true);
            });
        }
    }
    ~ZlecKasOknaTest() override {
        for (const char* n : kOkna) WindowRegistry::global().unregister(QString::fromLatin1(n));
    }
    // Each argument is turned to text and joined with commas, as the expected strings are written.
    static QString argumenty(const QVariantList& a) {
        QStringList t;
        for (const QVariant& v : a) t << v.toString();
        return t.join(QLatin1Char(','));
    }
    static constexpr const char* kOkna[] = {
        "TFormZlecenie", "TFormZlecenieUrzadzen", "TFormPozycjeDZlecen", "TFormWydrZlecKas",
        "TFormHistoria", "TFormZmMInstal"};
    QStringList wywolania;
};

}  // namespace

// The expected window and arguments for each action, in register mode and in device mode.
TEST_F(ZlecKasOknaTest, AkcjeOtwierajaOknaZRejestru) {
    const struct {
        bool kasy;
        const char* akcja;
        const char* okno;
    } przypadki[] = {
        {true, "AcNoweZlecenie", "TFormZlecenie 0,true"},
        {true, "AcNoweZlecenieZDataRozp", "TFormZlecenie 2,true"},
        {true, "AcPoprawZlecenie", "TFormZlecenie 1,true"},
        {true, "AcPozycjeZlecenia", "TFormPozycjeDZlecen 1001"},
        {true, "AcWydruki", "TFormWydrZlecKas 1001,0"},
        {true, "AcHistoriaKas", "TFormHistoria 0,1,false"},
        {true, "MIWykonanePrzeglady", "TFormHistoria 1,1,false"},
        {true, "MIWymianaPF", "TFormHistoria 2,1,false"},
        {true, "AcZmianaMInstalacji", "TFormZmMInstal 1"},
        {false, "AcNoweZlecenie", "TFormZlecenieUrzadzen 0,true,true,0"},
        {false, "AcPoprawZlecenie", "TFormZlecenieUrzadzen 1003,false,true,1"},
        {false, "AcPozycjeZlecenia", "TFormPozycjeDZlecen 1003"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.akcja);
        okno->UstawTryb(p.kasy);
        okno->ChBoxWRealizacjiClick();
        wywolania.clear();
        // A taxpayer filter is set first, so clearing it by the new-order actions shows.
        filtrPodatnika()->setKeyValue(1);
        okno->action(QString::fromLatin1(p.akcja))->trigger();
        EXPECT_EQ(wywolania, QStringList{QString::fromLatin1(p.okno)});
        // A new order empties the taxpayer filter first.
        EXPECT_EQ(filtrPodatnika()->KeyValue().isNull(),
                  QByteArray(p.akcja).startsWith("AcNoweZlecenie"));
    }
}

// The history reads the registers the list left unread, once, standing on the order's register
// (a liquidated one too).
TEST_F(ZlecKasOknaTest, HistoriaKasCzytaKasyRazNaKasieZlecenia) {
    // Order 1004 is on register 3, so the history must reach that register.
    inne().execute(QStringLiteral(
        "INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, PodatnikID, KasaID, DataPrzZlec) "
        "VALUES (4, 1004, 4, 2026, 0, 2, 3, 46091)"));
    test::StatementCount odczyty(modul->ADOConReparant.handle());
    okno->ChBoxWRealizacjiClick();
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("newID"), 1004));
    // The list alone has not read the registers.
    EXPECT_FALSE(modul->ADSKasy->active());
    const struct {
        const char* akcja;
        const char* okno;
    } przypadki[] = {{"AcHistoriaKas", "TFormHistoria 0,3,false"},
                     {"MIWykonanePrzeglady", "TFormHistoria 1,3,false"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.akcja);
        wywolania.clear();
        okno->action(QString::fromLatin1(p.akcja))->trigger();
        EXPECT_EQ(wywolania, QStringList{QString::fromLatin1(p.okno)});
        // Still one read after the second action, so the registers are read once.
        EXPECT_EQ(odczyty.count(modul->ADSKasy->commandText()), 1);
        // The register set stands on the order's register, 3.
        EXPECT_EQ(modul->ADSKasy->fieldByName(QStringLiteral("Id")).asInteger(), 3);
    }
}

// The pending diagnosis is in the database before the items window opens, and only that one window
// opened.
TEST_F(ZlecKasOknaTest, KazdaAkcjaNajpierwZapisujeSzczegoly) {
    okno->dataSet().edit();
    okno->dataSet().fieldByName(QStringLiteral("Diagnoza")).setAsString(QStringLiteral("Zasilacz"));
    okno->action(QStringLiteral("AcPozycjeZlecenia"))->trigger();
    EXPECT_EQ(inne()
                  .scalar(QStringLiteral("SELECT Diagnoza FROM zlec_kasy WHERE newID = 1001"))
                  .toString(),
              QStringLiteral("Zasilacz"));
    EXPECT_EQ(wywolania.size(), 1);
}

// The start is posted into the cache; the order dialog cancelled discards it again.
TEST_F(ZlecKasOknaTest, RozpocznijPytaGdyRozpoczeteAAnulowanieCofa) {
    // Here the order dialog is real: it starts the order passed in and is then cancelled.
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormZlecenie"), [this](QWidget*, const QVariantList& a) {
            wywolania << QStringLiteral("TFormZlecenie ") + argumenty(a);
            TFormZlecenie dialog;
            dialog.Rozpocznij(a.value(0).toInt());
            dialog.Zakoncz(mrCancel);
            return QVariant(true);
        });
    const auto start = [this] {
        return inne()
            .scalar(QStringLiteral("SELECT coalesce(DataRozpZlec, 0) FROM zlec_kasy WHERE newID = 1001"))
            .toDouble();
    };
    // The order already has a start, so starting asks first.
    inne().execute(QStringLiteral("UPDATE zlec_kasy SET DataRozpZlec = 46000 WHERE newID = 1001"));
    okno->dataSet().requery();
    ui.odpowiedzi = {mrNo};
    // No means no dialog is opened.
    okno->AcRozpocznijZlecenieExecute();
    EXPECT_EQ(ui.okna().back().tytul, U("Rozpoczęcie"));
    EXPECT_TRUE(wywolania.isEmpty());
    ui.odpowiedzi = {mrYes};
    // Yes opens the order dialog in edit mode.
    okno->AcRozpocznijZlecenieExecute();
    EXPECT_EQ(wywolania, QStringList{QStringLiteral("TFormZlecenie 1,true")});
    // The cancelled dialog leaves the stored start and the set's value at 46000.
    EXPECT_EQ(start(), 46000.0);
    EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("DataRozpZlec")).asFloat(), 46000.0);
}

// No statement runs twice with the same values while a window opens: the order list, and the
// order dialog on the list's order (F2) or for a new order (Ins), each from its key to the window
// shown.
TEST_F(ZlecKasTest, NoStatementRunsTwiceWithTheSameValuesWhileAWindowOpens) {
    inne().execute(QStringLiteral(
        "INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, PodatnikID, KasaID, DataPrzZlec) "
        "VALUES (4, 1004, 4, 2026, 0, 2, 3, 46091)"));
    std::unique_ptr<test::StatementCount> odczyty;
    QStringList powtorzone;
    // The real dialog is shown, repeated statements since the key press are collected, and the
    // counter is dropped so the closing is not measured.
    WindowRegistry::global().registerModal(QStringLiteral("TFormZlecenie"), [&](QWidget*, const QVariantList& a) {
        TFormZlecenie dialog;
        dialog.Rozpocznij(a.value(0).toInt());
        dialog.show();
        powtorzone = odczyty->repeated();
        odczyty.reset();
        dialog.hide();
        dialog.Zakoncz(mrCancel);
        return QVariant(true);
    });
    delete okno.data();
    // All three sets closed, so the list's opening is measured from nothing read.
    modul->ADSZlecKas->close();
    modul->ADSKasy->close();
    modul->ADSFirmyAll->close();
    odczyty = std::make_unique<test::StatementCount>(modul->ADOConReparant.handle());
    okno = new TFormZlecKas;
    okno->UstawTryb(true);
    okno->show();
    EXPECT_EQ(odczyty->repeated(), QStringList()) << "the order list";
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("newID"), 1004));
    QApplication::setActiveWindow(okno.data());
    okno->grid()->setFocus();
    // F2 edits the list's order; Insert starts a new one.
    for (const auto klawisz : {Qt::Key_F2, Qt::Key_Insert}) {
        SCOPED_TRACE(klawisz);
        odczyty = std::make_unique<test::StatementCount>(modul->ADOConReparant.handle());
        // Stays in place only if the fake never ran.
        powtorzone = {QStringLiteral("the dialog did not open")};
        QTest::keyClick(QApplication::focusWidget(), klawisz);
        EXPECT_EQ(powtorzone, QStringList());
    }
    WindowRegistry::global().unregister(QStringLiteral("TFormZlecenie"));
}

// The details' "Zapisz" and "Anuluj" (the order's, the taxpayer's, the place's, the log's) are on
// only while their row is edited, whatever the rights enabled as the list was built.
TEST_F(ZlecKasTest, ZapiszIAnulujSzczegolowTylkoPrzyEdycji) {
    struct Przypadek {
        const char* zapisz;
        const char* anuluj;
        db::DataSet* zbior;
    };
    // Each pair of detail actions with the set whose edit state drives it.
    for (const Przypadek& p : {Przypadek{"AcZapiszZlec", "AcAnulujZlec", modul->ADSZlecKas},
                               Przypadek{"AcFirmaZapisz", "AcFirmaAnuluj", modul->ADSFirmZlKas},
                               Przypadek{"AcMInstalZapisz", "AcMInstalAnuluj", modul->ADSMInstaDZlec},
                               Przypadek{"AcLogZapisz", "AcLogAnuluj", modul->ADSLogZlKas}}) {
        SCOPED_TRACE(p.zapisz);
        QAction* zapisz = okno->action(QString::fromLatin1(p.zapisz));
        QAction* anuluj = okno->action(QString::fromLatin1(p.anuluj));
        ASSERT_TRUE(zapisz && anuluj);
        // The set must be open for the edit states to mean anything.
        ASSERT_TRUE(p.zbior->active());
        EXPECT_FALSE(zapisz->isEnabled()) << "browsing";
        EXPECT_FALSE(anuluj->isEnabled()) << "browsing";
        // An empty set cannot be edited, so a row is appended instead.
        if (p.zbior->isEmpty())
            p.zbior->append();
        else
            p.zbior->edit();
        EXPECT_TRUE(zapisz->isEnabled()) << "edited";
        EXPECT_TRUE(anuluj->isEnabled()) << "edited";
        // Anuluj drops the edit and turns both actions off again.
        anuluj->trigger();
        EXPECT_FALSE(p.zbior->editing());
        EXPECT_FALSE(zapisz->isEnabled()) << "dropped";
        EXPECT_FALSE(anuluj->isEnabled()) << "dropped";
    }
}

// After its first screen the list prepares the order dialog's first opening while the clerk looks:
// nothing is read, no window appears, the list stays on its order with the focus in its grid.
TEST_F(ZlecKasTest, DialogPreparedAfterTheFirstScreenReadsAndShowsNothing) {
    QApplication::setActiveWindow(okno.data());
    okno->grid()->setFocus();
    const QVariant zlecenie = okno->dataSet().fieldByName(QStringLiteral("newID")).value();
    // Windows left over from before may go meanwhile; none may come.
    const QWidgetList przed = QApplication::topLevelWidgets();
    const std::set<QWidget*> okna(przed.cbegin(), przed.cend());
    const auto noweOkna = [&okna] {
        QStringList nowe;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!okna.count(w)) nowe << w->objectName();
        return nowe;
    };
    test::StatementCount odczyty(modul->ADOConReparant.handle());
    // Painting the first screen and letting events run triggers the preparation.
    okno->grid()->viewport()->repaint();
    QApplication::processEvents();
    // The preparation runs no statement on the connection.
    EXPECT_EQ(odczyty.total(), 0);
    EXPECT_EQ(noweOkna(), QStringList());
    EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("newID")).value(), zlecenie);
    EXPECT_EQ(QApplication::focusWidget(), okno->grid());
    prepareOrderDialog();  // once a process: again, nothing
    EXPECT_EQ(noweOkna(), QStringList());
}

// An empty list leaves only the new-order actions: deleting the last order disables the rest
// until an order shows again.
TEST_F(ZlecKasTest, PustaListaWylaczaAkcjeZlecenia) {
    // Actions that work on the current order; the new-order action stays on without one.
    const char* naZleceniu[] = {"AcPoprawZlecenie",  "AcRozpocznijZlecenie", "AcZakonczenieEdit",
                                "AcDeleteZlecenie",  "AcPozycjeZlecenia",    "AcHistoriaKas",
                                "AcZmianaMInstalacji", "AcKsiazkaSerwisowa"};
    const auto sprawdz = [&](bool wlaczone) {
        for (const char* a : naZleceniu)
            EXPECT_EQ(okno->action(QString::fromLatin1(a))->isEnabled(), wlaczone) << a;
        EXPECT_TRUE(okno->action(QStringLiteral("AcNoweZlecenie"))->isEnabled());
    };
    sprawdz(true);
    // Yes to the delete question removes the only open order.
    ui.odpowiedzi = {mrYes};
    okno->action(QStringLiteral("AcDeleteZlecenie"))->trigger();
    ASSERT_EQ(okno->dataSet().recordCount(), 0);
    sprawdz(false);
    const std::size_t pytania = ui.okna().size();
    // With no order no further question is shown.
    okno->action(QStringLiteral("AcDeleteZlecenie"))->trigger();
    EXPECT_EQ(ui.okna().size(), pytania);
    // Ticking "zakończone" brings a row back, and with it the actions.
    okno->zakonczone()->click();  // the finished order shows
    ASSERT_EQ(okno->dataSet().recordCount(), 1);
    sprawdz(true);
}

TEST_F(ZlecKasTest, FiltryPodatnikaIReparanta) {
    // Orders 1004 and 1005, both for technician 2, make the four filter cases give 3, 2, 2 and 1
    // rows.
    inne().execute(QStringLiteral(
        "INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, PodatnikID, KasaID, ReparantID, "
        "DataPrzZlec) VALUES (4, 1004, 4, 2026, 0, 2, 3, 2, 46090), "
        "(5, 1005, 5, 2026, 0, 1, 1, 2, 46090)"));
    okno->ChBoxWRealizacjiClick();
    auto* podatnik = okno->findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboFiltrPodatnik"));
    auto* reparant = okno->findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboFiltrReparant"));
    const struct {
        int podatnik, reparant;
        QString filtr;
        int ile;
    } przypadki[] = {{0, 0, QString(), 3},
                     {1, 0, QStringLiteral("PodatnikID = 1"), 2},
                     {0, 2, QStringLiteral("ReparantID = 2"), 2},
                     {1, 2, QStringLiteral("PodatnikID = 1 AND ReparantID = 2"), 1}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.filtr.toStdString());
        // A null key clears that filter; set filters are joined with AND.
        podatnik->setKeyValue(p.podatnik ? QVariant(p.podatnik) : QVariant());
        reparant->setKeyValue(p.reparant ? QVariant(p.reparant) : QVariant());
        EXPECT_EQ(okno->dataSet().filter(), p.filtr);
        EXPECT_EQ(okno->dataSet().filtered(), !p.filtr.isEmpty());
        EXPECT_EQ(okno->dataSet().recordCount(), p.ile);
        // The bar shows the filtered count.
        EXPECT_EQ(pasek(), U(" Liczba zleceń: %1 | Bieżące zlecenie - aktywne").arg(p.ile));
    }
}

TEST_F(ZlecKasTest, NotatkiUsuwaniePytaIMaile) {
    db::DataSet& log = *modul->ADSLogZlKas;
    ASSERT_EQ(log.recordCount(), 1);
    // No keeps the note; Yes deletes it from the database.
    ui.odpowiedzi = {mrNo};
    okno->action(QStringLiteral("AcLogUsun"))->trigger();
    EXPECT_EQ(ui.okna().back().tytul, U("Usuwanie notatki"));
    EXPECT_EQ(log.recordCount(), 1);
    ui.odpowiedzi = {mrYes};
    okno->action(QStringLiteral("AcLogUsun"))->trigger();
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT COUNT(*) FROM LogZlecKas WHERE newIDZlecenia = 1001")).toInt(), 0);

    // The taxpayer gets an address and the set is reread so the label shows it.
    inne().execute(QStringLiteral("UPDATE TFirmy SET Email = 'biuro@zak.pl' WHERE Id = 1"));
    modul->ADSFirmZlKas->requery();
    auto* email = okno->findChild<QWidget*>(QStringLiteral("DBTextEmail"));
    // Clicking the address hands it to the mail service as the single recipient.
    QTest::mouseClick(email, Qt::LeftButton);
    ASSERT_EQ(ui.maile.size(), 1u);
    EXPECT_EQ(ui.maile[0].do_, QStringList{QStringLiteral("biuro@zak.pl")});
}

TEST_F(ZlecKasTest, SzerokosciFiltrowZapamietane) {
    auto* podatnik = okno->findChild<QWidget*>(QStringLiteral("JvDBLookupComboFiltrPodatnik"));
    // A width set on one window is remembered when it closes and given to the next one.
    podatnik->setMinimumWidth(333);
    podatnik->resize(333, podatnik->height());
    okno->close();
    okno = new TFormZlecKas;
    EXPECT_EQ(okno->findChild<QWidget*>(QStringLiteral("JvDBLookupComboFiltrPodatnik"))->minimumWidth(),
              333);
}

// In device mode the installation place is the order's device's.
TEST_F(ZlecKasTest, MiejsceUrzadzenia) {
    // The device set opened for device mode.
    modul->ADSUrzadzDZlec->open();
    okno->UstawTryb(false);
    okno->ChBoxWRealizacjiClick();
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("newID"), 1003));
    // In device mode the place comes from the device of order 1003.
    EXPECT_EQ(modul->ADSMInstaDZlec->fieldByName(QStringLiteral("Nazwa")).asString(),
              U("Magazyn Żak"));
    okno->UstawTryb(true);
    // Back in register mode the place follows the registers' source again.
    EXPECT_EQ(modul->ADSMInstaDZlec->masterSource(), modul->DSKasyDZlec);
}

// In device mode the details show the device's kind, model and serial number, and its name
// only when one is stored (no window writes it).
TEST_F(ZlecKasTest, UrzadzenieRodzajemIModelemNazwaGdyJest) {
    okno->UstawTryb(false);
    const auto tekst = [this](const char* n) {
        return okno->findChild<QLineEdit*>(QString::fromLatin1(n))->text();
    };
    // A name, NULL and an empty string; only the first shows the name's label and field.
    for (const char* nazwa : {"'Waga sklepowa'", "NULL", "''"}) {
        SCOPED_TRACE(nazwa);
        inne().execute(QStringLiteral("UPDATE TUrzadzenia SET Nazwa = %1 WHERE ID = 1")
                           .arg(QLatin1String(nazwa)));
        okno->ChBoxWRealizacjiClick();
        ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("newID"), 1003));
        // Kind, model and serial number show whatever the name holds.
        EXPECT_EQ(tekst("EditRodzajUrzadzenia"), QStringLiteral("Waga"));
        EXPECT_EQ(tekst("EditModelUrzadzenia"), QStringLiteral("W-100"));
        EXPECT_EQ(tekst("EditNrSeryjnyUrzadzenia"), QStringLiteral("W-1"));
        const bool jest = QLatin1String(nazwa) == QLatin1String("'Waga sklepowa'");
        for (const char* n : {"Label5", "EditNazwaUrzadzenia"})
            EXPECT_EQ(okno->findChild<QWidget*>(QString::fromLatin1(n))->isVisibleTo(okno), jest) << n;
        if (jest) EXPECT_EQ(tekst("EditNazwaUrzadzenia"), QStringLiteral("Waga sklepowa"));
    }
}

// Phones are edited on the taxpayer and place page; "Zapisz" writes, "Anuluj" drops.
TEST_F(ZlecKasTest, TelefonyFirmyIMiejsca) {
    const struct {
        // Each set with its action prefix and the table it writes.
        db::TqvADODataSet* zbior;
        const char* prefiks;
        const char* tabela;
    } przypadki[] = {{modul->ADSFirmZlKas, "AcFirma", "TFirmy"},
                     {modul->ADSMInstaDZlec, "AcMInstal", "TMInstal"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tabela);
        // coalesce makes a null phone read as empty.
        const auto telefon = [&] {
            return inne()
                .scalar(QStringLiteral("SELECT coalesce(Telefon1, '') FROM %1 WHERE Id = 1")
                            .arg(QString::fromLatin1(p.tabela)))
                .toString();
        };
        // Edits the phone in the set, then triggers the page's Zapisz or Anuluj.
        const auto wpisz = [&](const char* numer, const char* akcja) {
            p.zbior->edit();
            p.zbior->fieldByName(QStringLiteral("Telefon1")).setAsString(QString::fromLatin1(numer));
            okno->action(QString::fromLatin1(p.prefiks) + QString::fromLatin1(akcja))->trigger();
        };
        // Anuluj writes nothing, so the phone stays empty.
        wpisz("42 111", "Anuluj");
        EXPECT_EQ(telefon(), QString());
        wpisz("42 222", "Zapisz");
        EXPECT_EQ(telefon(), QStringLiteral("42 222"));
    }
}

// The list of register orders is "Zlecenia dla kas fiskalnych"; each mode names its orders beside
// the list.
TEST_F(ZlecKasTest, TytulyTrybow) {
    const struct {
        bool kasy;
        const char *tytul, *etykieta;
    } przypadki[] = {{true, "Zlecenia dla kas fiskalnych", "Zlecenia kas fiskalnych"},
                     {false, "Zlecenia innych urządzeń", "Zlecenia innych urządzeń"}};
    for (const auto& p : przypadki) {
        okno->UstawTryb(p.kasy);
        // Each mode sets the window title and the side label.
        EXPECT_EQ(okno->windowTitle(), U(p.tytul));
        auto* etykieta = okno->findChild<QLabel*>(QStringLiteral("LabelBoczny"));
        ASSERT_NE(etykieta, nullptr);
        EXPECT_EQ(etykieta->text(), U(p.etykieta));
    }
}

// A year of 300 orders chosen in the box: the list stands on its last order, shown in the grid,
// and the number column holds "6029/2010" whole, though the year's first orders are short.
TEST_F(ZlecKasTest, ZmianaRokuPrzewijaDoOstatniegoZlecenia) {
    // Adds 300 orders for 2010 numbered 1 to 299 with the last one 6029, so only the last number
    // is long.
    inne().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO zlec_kasy (newID, nr, Rok, Status, PodatnikID, KasaID, DataPrzZlec) "
        "SELECT 100000 + i, CASE WHEN i = 300 THEN 6029 ELSE i END, 2010, 0, 1, 1, 40200 FROM n"));
    delete okno.data();
    okno = new TFormZlecKas;
    okno->UstawTryb(true);
    // A fixed size, so the grid has to scroll to show the last row.
    okno->resize(1085, 600);
    okno->show();
    okno->rok()->setCurrentText(QStringLiteral("2010"));
    okno->ComboBoxRokChange(true);
    db::DataSet& z = okno->dataSet();
    ASSERT_EQ(z.recordCount(), 300);
    // After the year change the set stands on the last order, 6029.
    EXPECT_EQ(z.fieldByName(QStringLiteral("nr")).asInteger(), 6029);
    list::ListGrid* siatka = okno->grid();
    // Row 299 is the 300th, the last.
    EXPECT_EQ(siatka->currentIndex().row(), 299);
    EXPECT_TRUE(siatka->viewport()->rect().contains(
        siatka->visualRect(siatka->currentIndex()).center()));
    int kolumna = 0;
    while (siatka->fieldAt(kolumna) != QStringLiteral("nr")) ++kolumna;
    EXPECT_EQ(siatka->model()->index(299, kolumna).data().toString(), QStringLiteral("6029/2010"));
    // The column is at least as wide as "6029/2010", so the number is not cut.
    EXPECT_GE(siatka->columnWidth(kolumna),
              siatka->fontMetrics().horizontalAdvance(QStringLiteral("6029/2010")));
}
