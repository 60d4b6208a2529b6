/*
 * Drives the single-device record window TFormUrzadzenie over the fixture's device 1, whose
 * inspection interval and dates the constructor sets. otworz opens and locates the devices
 * dataset, then builds the window, calls Przygotuj and shows it, as the modal run would. Questions
 * and errors reach the fake ui: tests queue answers in ui.odpowiedzi before the call that asks,
 * then read ui.pokazane. Pickers and lists of other windows are faked through the global
 * WindowRegistry, and each test unregisters what it registered. ListaTestowa records what the
 * window asks of the device list when the record finishes.
 */
#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>

#include "OknoTestowe.h"
#include "UrzadzeniaFixture.h"
#include "devices/FunkcjaUrzadzenZave.h"
#include "devices/ListaUrzadzen.h"
#include "devices/TFormUrzadzenie.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell_lookup/LookupFixture.h"
#include "support/TestEnv.h"

namespace rpr::test {
namespace {

// The exact question shown when the last inspection date of a device changes; it is compared
// verbatim.
const QString kPytanieOPrzeglad = QStringLiteral(
    "Data ostatniego przeglądu zmieniła się!\r\nNaciśnij TAK, aby dodać nową pozycję w historii "
    "przeglądów kasy.\r\nNaciśnij NIE, aby poprawić ostatnią pozycję w historii przeglądów "
    "kasy.\r\nNaciśnij ANULUJ, jeżeli nie chcesz dokonywać poprawek i powrócić do edycji.");

// A device list as the record sees it.
class ListaTestowa : public ListaUrzadzen {
public:
    // Starts on, so a test can see the record turn the filter off and back on.
    bool filtr = true;
    bool terminy = true;
    // Counts pokazKartoteke calls; each call also leaves the deadlines page.
    int kartoteka = 0;
    bool filtrWlaczony() const override { return filtr; }
    void ustawFiltr(bool w) override { filtr = w; }
    bool stronaTerminow() const override { return terminy; }
    void pokazKartoteke() override {
        ++kartoteka;
        terminy = false;
    }
};

class UrzadzenieTest : public UrzadzeniaTest {
protected:
    TestEnv env;
    ReczneZegary zegary;
    QPointer<TFormUrzadzenie> okno;

    // Gives device 1 a 12-month interval and last and next inspection dates, stored as day serials
    // through d().
    UrzadzenieTest() {
        sql(QStringLiteral("UPDATE TUrzadzenia SET CoIlePrzeglad = 12, DataOstPrzeglad = %1, "
                           "DataNastPrzegl = %2 WHERE ID = 1")
                .arg(d(2025, 3, 31))
                .arg(d(2026, 3, 31)));
        m().ADSUrzadzenia->setParameter(QStringLiteral("Status2"), 2);
    }
    ~UrzadzenieTest() override { delete okno.data(); }

    // Opens the record as ExecuteForm does, up to the modal run.
    TFormUrzadzenie& otworz(int cmdType, int id = 1) {
        m().OtworzBazy({m().ADSUrzadzenia});
        EXPECT_TRUE(m().ADSUrzadzenia->locate(QStringLiteral("ID"), id));
        okno = new TFormUrzadzenie;
        okno->Przygotuj(cmdType);
        okno->show();
        return *okno;
    }
    db::Field& u(const char* nazwa) { return pole(m().ADSUrzadzenia, nazwa); }
    QWidget* w(const char* nazwa) { return okno->findChild<QWidget*>(QString::fromLatin1(nazwa)); }
    TQVDBLookupCombo* c(const char* nazwa) {
        return okno->findChild<TQVDBLookupCombo*>(QString::fromLatin1(nazwa));
    }
    QAction* a(const char* nazwa) { return okno->findChild<QAction*>(QString::fromLatin1(nazwa)); }
    // Keeps only message boxes, leaving out balloon hints.
    std::vector<Pokazane> pytania() {
        std::vector<Pokazane> p;
        for (const Pokazane& x : ui.pokazane)
            if (x.rodzaj == QLatin1String("box")) p.push_back(x);
        return p;
    }
    // Counts device 1's inspection history rows; the fixture gives it one.
    int historia() { return ile(QStringLiteral("HistPrzeglUrzadzen WHERE UrzadzenieID = 1")); }
};

// The faked preferences hold 2 for the inspection-mode preference, and the new active device gets
// mode ID 3. The date controls and the mode combo stay disabled until an interval is entered.
TEST_F(UrzadzenieTest, NoweUrzadzenieAktywneZDomyslnymTrybem) {
    OknoTestowe preferencje(OknoListy::FormPreferencje);
    preferencje.wartosci[QStringLiteral("CBoxTrybPrzegladowEdit")] = 2;
    otworz(0);
    EXPECT_EQ(m().ADSUrzadzenia->state(), db::DataSetState::Insert);
    EXPECT_EQ(u("Status").asInteger(), 1);
    EXPECT_EQ(u("TrybZawiadOPrzID").asInteger(), 3);
    for (const char* n : {"DBDateEditDataOstPrzegladu", "DBDateEditDataNastPrzegladu",
                          "JvDBLookupComboTrybPrzegladowEdit"})
        EXPECT_FALSE(w(n)->isEnabled()) << n;
    okno->findChild<QDoubleSpinBox*>(QStringLiteral("JvDBSpinEditCoIlePrzeglad"))->setValue(6);
    for (const char* n : {"DBDateEditDataOstPrzegladu", "DBDateEditDataNastPrzegladu",
                          "JvDBLookupComboTrybPrzegladowEdit"})
        EXPECT_TRUE(w(n)->isEnabled()) << n;
    // Without a model and a serial number the window stays, with a balloon at the control.
    struct P {
        const char* kontrolka;
        QString tekst;
    };
    // The first save is refused for the missing model. Setting ModelID then moves the refusal to
    // the serial number. Each refusal shows one "Błąd" balloon anchored at its control.
    for (const P& p :
         {P{"RxDBLookupComboModelUrzadzEdit", QStringLiteral("Brak modelu urządzenia")},
          P{"DBEditNrSeryjny", QStringLiteral("Brak numeru seryjnego")}}) {
        ui.wyczysc();
        EXPECT_FALSE(okno->save());
        ASSERT_EQ(ui.pokazane.size(), 1u);
        EXPECT_EQ(ui.pokazane[0].tekst, p.tekst);
        EXPECT_EQ(ui.pokazane[0].tytul, QStringLiteral("Błąd"));
        EXPECT_EQ(ui.pokazane[0].kotwica, w(p.kontrolka));
        // Runs in both passes; on the second pass ModelID is already set and setting it again
        // changes nothing.
        u("ModelID").setAsInteger(1);
    }
    u("NrSeryjny").setAsString(QStringLiteral("N-1"));
    EXPECT_TRUE(okno->save());
    EXPECT_EQ(ile(QStringLiteral("TUrzadzenia WHERE NrSeryjny = 'N-1' AND Status = 1")), 1);
}

// The record opened first shows the device's model though the kinds stood on another kind.
TEST_F(UrzadzenieTest, ModelWidocznyPrzyPierwszymOtwarciu) {
    sql(QStringLiteral("INSERT INTO TRodzUrzadzen (ID, Nazwa) VALUES (2, 'Drukarka');"
                       "INSERT INTO TModelUrzadzenia (ID, RodzajID, ProducentID, Nazwa) VALUES (2, 2, 1, 'D-200');"
                       "UPDATE TUrzadzenia SET ModelID = 2 WHERE ID = 1;"));
    // The first opening has the kinds dataset positioned on kind 1 beforehand, and the second
    // reopens without repositioning it. Both times the combos must show kind 2 and model D-200
    // without marking the record modified.
    for (int otwarcie = 1; otwarcie <= 2; ++otwarcie) {
        SCOPED_TRACE(otwarcie);
        if (otwarcie == 1) {
            m().OtworzBazy({m().ADSRodzUrzadz});
            m().ADSRodzUrzadz->first();
            ASSERT_EQ(pole(m().ADSRodzUrzadz, "ID").asInteger(), 1);
        }
        otworz(1);
        // Lets queued updates of the combos run before they are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(c("RxDBLookupComboRodzajUrzadzeniaEdit")->KeyValue().toInt(), 2);
        EXPECT_EQ(c("RxDBLookupComboModelUrzadzEdit")->KeyValue().toInt(), 2);
        EXPECT_EQ(c("RxDBLookupComboModelUrzadzEdit")->Text(), QStringLiteral("D-200"));
        EXPECT_FALSE(m().ADSUrzadzenia->modified());
        m().ADSUrzadzenia->cancel();
        delete okno.data();
    }
}

// The warranty end is the sale date plus the warranty months, clamped to the month's end: 31
// January plus one month gives 29 February in a leap year. Clearing the sale date clears it.
TEST_F(UrzadzenieTest, DatyPochodne) {
    otworz(1);
    auto* okres = okno->findChild<QDoubleSpinBox*>(QStringLiteral("JvDBSpinEditOkresGwarancji"));
    okres->setValue(1);
    u("DataSprzedazy").setAsDate(QDate(2024, 1, 31));
    okno->DataSprzedazyExit();
    EXPECT_EQ(u("DataKoncaGwarancji").asDate(), QDate(2024, 2, 29));
    u("DataSprzedazy").clear();
    okno->DataSprzedazyExit();
    EXPECT_TRUE(u("DataKoncaGwarancji").isNull());

    // The next inspection is the last one plus the interval, clamped the same way: 31 August plus
    // 6 months gives 28 February.
    u("DataOstPrzeglad").setAsDate(QDate(2025, 8, 31));
    okno->findChild<QDoubleSpinBox*>(QStringLiteral("JvDBSpinEditCoIlePrzeglad"))->setValue(6);
    okno->PrzegladExit();
    EXPECT_EQ(u("DataNastPrzegl").asDate(), QDate(2026, 2, 28));
}

// A device without a previous inspection date takes its first date with no question, and the
// history keeps its single row.
TEST_F(UrzadzenieTest, PierwszaDataPrzegladuBezPytania) {
    sql(QStringLiteral("UPDATE TUrzadzenia SET DataOstPrzeglad = NULL WHERE ID = 1"));
    otworz(1);
    u("DataOstPrzeglad").setAsDate(QDate(2026, 1, 10));
    EXPECT_TRUE(okno->save());
    EXPECT_TRUE(pytania().empty());
    EXPECT_EQ(historia(), 1);
}

// A later or earlier date answered Yes adds a second history row with the new date. No rewrites
// the date of the one existing row. Cancel refuses the save and leaves the row's date as it was.
TEST_F(UrzadzenieTest, ZmienionaDataPytaOHistorie) {
    struct P {
        const char* opis;
        QDate data;
        int odpowiedz;
        bool zapisano;
        int wiersze;
        QDate ostatnia;  // the last row's date
    };
    const QDate stara = db::DataZSerialu(46000);
    for (const P& p : {P{"later, Yes", QDate(2026, 1, 10), mrYes, true, 2, QDate(2026, 1, 10)},
                       P{"earlier, Yes", QDate(2024, 1, 10), mrYes, true, 2, QDate(2024, 1, 10)},
                       P{"later, No", QDate(2026, 1, 10), mrNo, true, 1, QDate(2026, 1, 10)},
                       P{"later, Cancel", QDate(2026, 1, 10), mrCancel, false, 1, stara}}) {
        SCOPED_TRACE(p.opis);
        // Each case starts from one history row with serial 46000 and the device's original date.
        // Closing the dataset makes otworz read that state afresh.
        sql(QStringLiteral("DELETE FROM HistPrzeglUrzadzen WHERE ID > 1;"
                           "UPDATE HistPrzeglUrzadzen SET DataWykonania = 46000;"
                           "UPDATE TUrzadzenia SET DataOstPrzeglad = %1 WHERE ID = 1")
                .arg(d(2025, 3, 31)));
        m().ADSUrzadzenia->close();
        ui.wyczysc();
        otworz(1);
        u("DataOstPrzeglad").setAsDate(p.data);
        ui.odpowiedzi = {p.odpowiedz};
        EXPECT_EQ(okno->save(), p.zapisano);
        ASSERT_EQ(pytania().size(), 1u);
        EXPECT_EQ(pytania()[0].tekst, kPytanieOPrzeglad);
        EXPECT_EQ(pytania()[0].tytul, QStringLiteral("Zmiana daty przeglądu"));
        EXPECT_EQ(historia(), p.wiersze);
        // Reads the date of the history row with the highest ID, which is the row added or
        // corrected last.
        EXPECT_EQ(db::DataZSerialu(
                      wartosc(QStringLiteral("SELECT DataWykonania FROM HistPrzeglUrzadzen WHERE "
                                             "ID = (SELECT max(ID) FROM HistPrzeglUrzadzen)"))
                          .toDouble()),
                  p.ostatnia);
        // After Cancel the typed date stays in the record, so the user can go on editing.
        if (!p.zapisano) EXPECT_EQ(u("DataOstPrzeglad").asDate(), p.data);  // the input stays
        delete okno.data();
    }
}

// A picker's modal run activates the record again; the date noted at the first showing stays.
TEST_F(UrzadzenieTest, PytanieTakzePoUzyciuWybieraka) {
    otworz(1);
    u("DataOstPrzeglad").setAsDate(QDate(2026, 1, 10));
    // Hiding and showing the window again mimics a picker's modal run. The question still comes,
    // so the date noted when the window was first shown is kept.
    okno->hide();
    okno->show();
    ui.odpowiedzi = {mrYes};
    EXPECT_TRUE(okno->save());
    EXPECT_EQ(pytania().size(), 1u);
    EXPECT_EQ(historia(), 2);
}

// Yes takes taxpayer 2's NIP and address, sets FirmaID to 2, clears the place (OddzialID) and
// empties the place address. No keeps taxpayer 1 and place 2 with its address.
TEST_F(UrzadzenieTest, ZmianaWlascicielaPyta) {
    for (int odp : {mrYes, mrNo}) {
        SCOPED_TRACE(odp);
        m().ADSUrzadzenia->close();
        ui.wyczysc();
        otworz(1);
        c("cbPodatnikEdit")->setKeyValue(2);
        ui.odpowiedzi = {odp};
        okno->PodatnikExit();
        ASSERT_EQ(pytania().size(), 1u);
        EXPECT_EQ(pytania()[0].tytul, QStringLiteral("Zmiana firmy"));
        if (odp == mrYes) {
            EXPECT_EQ(okno->findChild<QLabel*>(QStringLiteral("LabelNipFirmy"))->text(),
                      QStringLiteral("1234563218"));
            EXPECT_EQ(okno->findChild<QLabel*>(QStringLiteral("LabelAdresFirmy"))->text(),
                      QStringLiteral("Floriańska 5, 31-019 Kraków"));
            EXPECT_EQ(u("FirmaID").asInteger(), 2);
            EXPECT_TRUE(u("OddzialID").isNull());
        } else {
            EXPECT_EQ(u("FirmaID").asInteger(), 1);
            EXPECT_EQ(u("OddzialID").asInteger(), 2);
        }
        EXPECT_EQ(okno->findChild<QLabel*>(QStringLiteral("LabelAdresMInst"))->text(),
                  odp == mrYes ? QString() : QStringLiteral("Zgierska 10, 91-001 Łódź"));
        m().ADSUrzadzenia->cancel();
        delete okno.data();
    }
}

// Without registered pickers, the actions that open other windows are disabled.
TEST_F(UrzadzenieTest, WybierakiInnychCzesciWylaczoneBezRejestracji) {
    otworz(1);
    for (const char* n : {"ActionUprawnienia", "ActionFirmyEdit", "ActionInsertMinst",
                          "ActionPoprawMInstalacjiedit"})
        EXPECT_FALSE(a(n)->isEnabled()) << n;
    delete okno.data();
    m().ADSUrzadzenia->cancel();

    // Registered fakes: the technicians' picker puts its choice into the caretaker combo.
    WindowRegistry& r = WindowRegistry::global();
    QVariant pytany;
    // The technicians' picker records the argument it is called with and returns 1, which ends up
    // in OpiekunID.
    r.registerPick(QStringLiteral("TFormReparanci"), QStringLiteral("Execute"),
                   [&pytany](QWidget*, const QVariant& arg) {
                       pytany = arg;
                       return QVariant(1);
                   });
    r.registerPick(QStringLiteral("TFormMInstalacji"), QStringLiteral("Execute"),
                   [](QWidget*, const QVariant&) { return QVariant(0); });
    otworz(1);
    EXPECT_TRUE(a("ActionUprawnienia")->isEnabled());
    EXPECT_TRUE(a("ActionInsertMinst")->isEnabled());
    EXPECT_TRUE(a("ActionPoprawMInstalacjiedit")->isEnabled());
    a("ActionUprawnienia")->trigger();
    EXPECT_EQ(pytany.toInt(), 2);
    EXPECT_EQ(u("OpiekunID").asInteger(), 1);
    r.unregister(QStringLiteral("TFormReparanci"));
    r.unregister(QStringLiteral("TFormMInstalacji"));
}

// The fake place picker checks that a new place row is being inserted, cancels it and returns 1,
// which becomes the device's OddzialID.
TEST_F(UrzadzenieTest, NoweMiejsceUPodatnika) {
    WindowRegistry& r = WindowRegistry::global();
    int wywolan = 0;
    r.registerPick(QStringLiteral("TFormMInstalacji"), QStringLiteral("Execute"),
                   [this, &wywolan](QWidget*, const QVariant&) {
                       ++wywolan;
                       EXPECT_EQ(m().ADSMInstalF->state(), db::DataSetState::Insert);
                       m().ADSMInstalF->cancel();
                       return QVariant(1);
                   });
    otworz(1);
    okno->ActionInsertMinstExecute();
    EXPECT_EQ(wywolan, 1);
    EXPECT_EQ(u("OddzialID").asInteger(), 1);

    // With an unknown taxpayer the picker is not called at all; a "Brak firmy" message box is
    // shown instead.
    u("FirmaID").setAsInteger(99);  // no such taxpayer
    okno->ActionInsertMinstExecute();
    EXPECT_EQ(wywolan, 1);
    ASSERT_EQ(pytania().size(), 1u);
    EXPECT_EQ(pytania()[0].tekst, QStringLiteral("Brak firmy o tym kodzie"));
    EXPECT_EQ(pytania()[0].tytul, QStringLiteral("Brak firmy"));
    m().ADSUrzadzenia->cancel();
    delete okno.data();
    r.unregister(QStringLiteral("TFormMInstalacji"));
}

TEST_F(UrzadzenieTest, ListaPodatnikowOtwartaBlokujePodatnika) {
    WindowRegistry& r = WindowRegistry::global();
    r.registerList(QStringLiteral("TFormListaFirm"), [](QWidget* p) { return new QWidget(p); });
    r.registerPick(QStringLiteral("TFormListaFirm"), QStringLiteral("Execute"),
                   [](QWidget*, const QVariant&) { return QVariant(2); });
    QWidget rodzic;
    // An open instance of the taxpayer list disables the taxpayer combo and its action in the
    // record.
    r.open(QStringLiteral("TFormListaFirm"), &rodzic);
    otworz(1);
    EXPECT_FALSE(w("cbPodatnikEdit")->isEnabled());
    EXPECT_FALSE(a("ActionFirmyEdit")->isEnabled());
    delete okno.data();
    m().ADSUrzadzenia->cancel();
    r.unregister(QStringLiteral("TFormListaFirm"));
}

// A new device of an order belongs to the order's taxpayer, which cannot be changed there, also
// while the taxpayer list is open; the same window opened again without a taxpayer is free.
TEST_F(UrzadzenieTest, WlascicielZlecenia) {
    WindowRegistry& r = WindowRegistry::global();
    r.registerList(QStringLiteral("TFormListaFirm"), [](QWidget* p) { return new QWidget(p); });
    r.registerPick(QStringLiteral("TFormListaFirm"), QStringLiteral("Execute"),
                   [](QWidget*, const QVariant&) { return QVariant(2); });
    // Owner 2 sets and locks taxpayer 2 whether the list is open or not. An open list also locks
    // the taxpayer when there is no owner. With neither, the taxpayer is 0 and free.
    const struct {
        bool listaOtwarta;
        QVariant wlasciciel;
        int firma;  // 0: none
        bool zablokowany;
    } przypadki[] = {{false, 2, 2, true}, {true, 2, 2, true}, {true, {}, 0, true},
                     {false, {}, 0, false}};
    QWidget rodzic;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.firma);
        if (p.listaOtwarta) r.open(QStringLiteral("TFormListaFirm"), &rodzic);
        m().OtworzBazy({m().ADSUrzadzenia});
        // The window is built once and prepared again on every pass, so a locked taxpayer must not
        // carry over into the last, free case.
        if (!okno) okno = new TFormUrzadzenie;  // one window for every call, as the global
        okno->Przygotuj(0, p.wlasciciel);
        okno->show();
        EXPECT_EQ(u("FirmaID").asInteger(), p.firma);
        EXPECT_EQ(c("cbPodatnikEdit")->KeyValue().toInt(), p.firma);
        EXPECT_EQ(w("cbPodatnikEdit")->isEnabled(), !p.zablokowany);
        EXPECT_EQ(a("ActionFirmyEdit")->isEnabled(), !p.zablokowany);
        m().ADSUrzadzenia->cancel();
        // Deleting the list's widget on every pass lets the last case run with the list closed.
        delete r.instance(QStringLiteral("TFormListaFirm"));
    }
    r.unregister(QStringLiteral("TFormListaFirm"));
}

// Opening the record turns the list filter off. Finishing an accepted record turns it back on,
// shows the card once and leaves the devices dataset on the new device.
TEST_F(UrzadzenieTest, ZakonczenieOdswiezaListeIWracaNaUrzadzenie) {
    ListaTestowa lista;
    UstawListeUrzadzen(&lista);
    otworz(0);
    EXPECT_FALSE(lista.filtr);
    u("ModelID").setAsInteger(1);
    u("NrSeryjny").setAsString(QStringLiteral("N-2"));
    ASSERT_TRUE(okno->save());
    okno->Zakoncz(QDialog::Accepted, false);
    // Detaches the list before the local ListaTestowa goes out of scope.
    UstawListeUrzadzen(nullptr);
    EXPECT_TRUE(lista.filtr);
    EXPECT_EQ(lista.kartoteka, 1);
    EXPECT_EQ(u("NrSeryjny").asString(), QStringLiteral("N-2"));
}

// Unregistering first ensures that the registrations checked here come from constructing
// FunkcjaUrzadzenZave.
TEST(Rejestracja, FunkcjaZaveRejestrujeOkna) {
    WindowRegistry& r = WindowRegistry::global();
    r.unregister(QStringLiteral("TFormRodzUrzadzen"));
    r.unregister(QStringLiteral("TFormUrzadzenie"));
    FunkcjaUrzadzenZave zave;
    EXPECT_TRUE(zave.dostepna());
    EXPECT_TRUE(r.hasList(QStringLiteral("TFormRodzUrzadzen")));
    EXPECT_TRUE(r.hasPick(QStringLiteral("TFormRodzUrzadzen"), QStringLiteral("Execute")));
    EXPECT_TRUE(r.hasModal(QStringLiteral("TFormUrzadzenie")));
    EXPECT_TRUE(r.hasList(QStringLiteral("TFormListaUrzadzen")));
    EXPECT_TRUE(r.hasOperation(QStringLiteral("TFormListaUrzadzen"),
                               QStringLiteral("pgUrzDoPrzegladu")));
    for (const char* n : {"TFormZlecenieUrzadzen", "TFormWykPrzegladUrzadzenia",
                          "TFormHistUrzadzen", "TFormLikwidacjaUrzadzenia", "TFormWydrukiUrzadzen",
                          "TFormWydrZlecUrzadzen"}) {
        // Each modal window is unregistered once checked, together with the device list after the
        // loop.
        EXPECT_TRUE(r.hasModal(QString::fromLatin1(n))) << n;
        r.unregister(QString::fromLatin1(n));
    }
    r.unregister(QStringLiteral("TFormListaUrzadzen"));
}

}  // namespace
}  // namespace rpr::test
