// The register record window on the module's test database.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "OknaKasy.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TdmKasaData.h"
#include "registers/Kasy.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr::test {
namespace {

// Fixture for the register window TFormKasy. It works on modul->ADSKasy, whose current row is put
// in edit before the window is built, and it uses field names without the 'k' prefix.
class OknoKasy : public OknaKasy {
protected:
    void SetUp() override {
        OknaKasy::SetUp();
        // Model 1 gets the prefix 'BCA' that the number editor writes into an empty number.
        con().execute(QStringLiteral("UPDATE kasy_typ SET Prefix = 'BCA' WHERE ID = 1"));
    }
    void TearDown() override {
        delete okno.data();
        OknaKasy::TearDown();
    }
    db::DataSet& kasy() { return *modul->ADSKasy; }
    db::Field& pole(const char* n) { return kasy().fieldByName(QString::fromLatin1(n)); }
    // The window on register `id`, shown.
    void otworz(qint64 id) {
        // Requery picks up rows changed by SQL in the test. A failed ASSERT here only returns from
        // otworz, and the test goes on with no window.
        kasy().requery();
        ASSERT_TRUE(kasy().locate(QStringLiteral("Id"), id));
        kasy().edit();
        okno = new TFormKasy;
        // FormShow runs the window's show-time setup. Tests that need focus or visibility also
        // call show().
        okno->FormShow();
    }
    template <class T>
    T* dziecko(const char* n) {
        // EXPECT rather than ASSERT, so a missing child is reported and null is returned to the
        // test.
        T* t = okno->findChild<T*>(QString::fromUtf8(n));
        EXPECT_NE(t, nullptr) << n;
        return t;
    }
    QPointer<TFormKasy> okno;
};

TEST_F(OknoKasy, WymaganeWKolejnosciZDymkiemIFokusem) {
    const struct {
        const char* czysc;
        const char* tekst;
        const char* kontrolka;
    } przypadki[] = {{"RodzajKasyID", "Brak modelu kasy", "cbModelKasyEdit"},
                     {"NrUnikatowy", "Brak numeru unikatowego", "DBEditNrUnikatowy"},
                     {"NrSeryjny", "Brak numeru seryjnego", "DBEditNrSeryjny"}};
    otworz(1);
    okno->show();
    // Each case refills all three required values and clears one. Save must be refused with a
    // single "Błąd" balloon anchored at that control, while the record stays in edit.
    for (const auto& p : przypadki) {
        ui.wyczysc();
        pole("RodzajKasyID").setAsInteger(1);
        pole("NrUnikatowy").setAsString(QStringLiteral("BCA12345678"));
        pole("NrSeryjny").setAsString(QStringLiteral("S-1"));
        pole(p.czysc).clear();
        EXPECT_FALSE(okno->save()) << p.tekst;
        ASSERT_EQ(dymki().size(), 1u) << p.tekst;
        EXPECT_EQ(dymki()[0].tekst, QString::fromUtf8(p.tekst));
        EXPECT_EQ(dymki()[0].tytul, QStringLiteral("Błąd"));
        EXPECT_EQ(dymki()[0].kotwica->objectName(), QString::fromLatin1(p.kontrolka));
        EXPECT_TRUE(kasy().editing());
    }
    // No attempt reached the table: register 1 keeps its stored serial.
    EXPECT_EQ(wartosc(QStringLiteral("SELECT NrSeryjny FROM kasy WHERE Id = 1")).toString(),
              QStringLiteral("S-1"));
}

TEST_F(OknoKasy, PrefiksModeluWPustyNumerIKlawiszEnd) {
    otworz(1);
    pole("NrUnikatowy").clear();
    // Entering an empty number writes the model's prefix and records exactly one simulated key
    // press.
    okno->DBEditNrUnikatowyEnter();
    EXPECT_EQ(pole("NrUnikatowy").asString(), QStringLiteral("BCA"));
    EXPECT_EQ(ui.klawisze, std::vector<int>{35});
    // A typed number stays.
    okno->DBEditNrUnikatowyEnter();
    // Once the number is no longer empty, entering writes nothing and sends no key.
    EXPECT_EQ(ui.klawisze.size(), 1u);
}

TEST_F(OknoKasy, NumerUnikatowyPrzyWyjsciu) {
    const struct {
        const char* nr;
        std::vector<const char*> tytuly;
    } przypadki[] = {
        {"BCA12345678", {}},                                      // as opened
        {"ABA11111111", {"Nr unikatowy istnieje"}},               // another register's
        {"BCA1234567", {"Nieprawidłowy nr"}},                     // free, wrong format
    };
    otworz(1);
    QLineEdit* e = dziecko<QLineEdit>("DBEditNrUnikatowy");
    for (const auto& p : przypadki) {
        ui.wyczysc();
        e->setText(QString::fromUtf8(p.nr));
        // The exit handler checks the text now in the editor. Only the titles of the balloons it
        // shows are compared.
        okno->DBEditNrUnikatowyExit();
        std::vector<std::string> t;
        for (const Pokazane& d : dymki()) t.push_back(d.tytul.toStdString());
        EXPECT_EQ(t, std::vector<std::string>(p.tytuly.begin(), p.tytuly.end())) << p.nr;
    }
}

TEST_F(OknoKasy, DuplikatNumeruOdmawiaZapisu) {
    otworz(1);
    pole("NrUnikatowy").setAsString(QStringLiteral("ABA11111111"));
    // A duplicate number refuses the save. The record stays in edit with the duplicate still in
    // it, so it can be corrected or cancelled.
    EXPECT_FALSE(okno->save());
    ASSERT_EQ(dymki().size(), 1u);
    EXPECT_EQ(dymki()[0].tekst, QStringLiteral("Taki NR UNIKATOWY już istnieje popraw go\n\rlub "
                                               "naciśnij ESC, aby anulować zmiany!!!"));
    EXPECT_TRUE(kasy().editing());
    EXPECT_EQ(pole("NrUnikatowy").asString(), QStringLiteral("ABA11111111"));
}

TEST_F(OknoKasy, ProducentIModel) {
    otworz(1);  // Bravo of NOVITUS
    auto* model = dziecko<TQVDBLookupCombo>("cbModelKasyEdit");
    // With a producer set, the model box lists DSTypKasy; with no producer, it lists DSTypKasyAll.
    okno->cbModelKasyEditEnter();
    EXPECT_EQ(model->LookupSource(), modul->DSTypKasy);
    pole("ProducentID").clear();
    okno->cbModelKasyEditEnter();
    EXPECT_EQ(model->LookupSource(), modul->DSTypKasyAll);
    // Another producer's model sets the producer.
    pole("RodzajKasyID").setAsInteger(2);
    okno->cbModelKasyEditExit();
    EXPECT_EQ(pole("ProducentID").asInteger(), 2);
    // A changed producer clears the model.
    pole("ProducentID").setAsInteger(1);
    // Changing the producer clears the model chosen under the previous one.
    okno->cbProducentKasEditChange();
    EXPECT_TRUE(pole("RodzajKasyID").isNull());
}

TEST_F(OknoKasy, ModeleProducentaPoJegoKluczu) {
    // The producer's code holds an apostrophe: the models are filtered by its key.
    con().execute(QStringLiteral("UPDATE Producent SET KodProducenta = 'O''NEIL' WHERE Id = 2"));
    otworz(2);  // Alfa of producer 2
    QStringList widziane;
    WindowRegistry::global().registerPick(
        QStringLiteral("TFormTypKasy"), QStringLiteral("Execute"),
        [&](QWidget*, const QVariant&) {
            db::DataSet& m = *modul->ADSTypKasyAll;
            for (int i = 0; i < m.recordCount(); ++i)
                widziane << m.rowValue(i, m.fieldByName(QStringLiteral("Nazwa")).index()).toString();
            return QVariant(2);
        });
    dziecko<QAction>("ActionTypyKas")->trigger();
    EXPECT_EQ(widziane, QStringList{QStringLiteral("Alfa")});
    EXPECT_FALSE(modul->ADSTypKasyAll->filtered());
    EXPECT_EQ(pole("RodzajKasyID").asInteger(), 2);
}

TEST_F(OknoKasy, ZmianaPodatnikaPytaIMiejsce) {
    const struct {
        int odpowiedz;
        int podatnik;
        int miejsce;
    } przypadki[] = {{mrYes, 2, 0}, {mrNo, 1, 1}, {mrCancel, 1, 1}};
    for (const auto& p : przypadki) {
        otworz(1);  // taxpayer 1, place 1
        ui.wyczysc();
        ui.odpowiedzi = {p.odpowiedz};
        pole("PodatnikID").setAsInteger(2);
        okno->cbPodatnikEditChange();
        okno->cbPodatnikEditExit();
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Zmiana firmy"));
        EXPECT_EQ(pole("PodatnikID").asInteger(), p.podatnik) << p.odpowiedz;
        EXPECT_EQ(pole("MInstalacjiID").asInteger(), p.miejsce) << p.odpowiedz;
        // Cancelling lets the next iteration's otworz start again from the stored row.
        kasy().cancel();
        delete okno.data();
    }
}

TEST_F(OknoKasy, OdListyPodatnikowPodatnikZablokowany) {
    // Register 2 loses its taxpayer. With the company list window present and company 2 current,
    // the window takes company 2 and locks both the box and its action.
    con().execute(QStringLiteral("UPDATE kasy SET PodatnikID = NULL, MInstalacjiID = NULL WHERE Id = 2"));
    modul->OtworzBazy({modul->ADSFirmyAll});
    ASSERT_TRUE(modul->ADSFirmyAll->locate(QStringLiteral("Id"), 2));
    istniejeLista(QStringLiteral("TFormListaFirm"));
    otworz(2);
    EXPECT_FALSE(dziecko<QWidget>("cbPodatnikEdit")->isEnabled());
    EXPECT_FALSE(dziecko<QAction>("ActionFirmyEdit")->isEnabled());
    EXPECT_EQ(pole("PodatnikID").asInteger(), 2);
}

// F3 in the model and taxpayer combos, Ins and F2 in the place combo run their actions, and
// only while the action is enabled; each key in its combo only.
TEST_F(OknoKasy, KlawiszeWListachUruchamiajaAkcje) {
    list::setModalRunner([](QDialog&) { return int(QDialog::Rejected); });
    otworz(1);  // taxpayer 1, place 1
    // Focus and key clicks need a shown, active window.
    okno->show();
    QApplication::setActiveWindow(okno);
    const struct {
        const char* lista;
        Qt::Key klawisz;
        const char* akcja;
    } przypadki[] = {{"cbModelKasyEdit", Qt::Key_F3, "ActionTypyKas"},
                     {"cbPodatnikEdit", Qt::Key_F3, "ActionFirmyEdit"},
                     {"cbMInstEdit", Qt::Key_Insert, "ActionInsertMinst"},
                     {"cbMInstEdit", Qt::Key_F2, "ActionPoprawMInstalacji"}};
    // Each key must trigger its action once in its own combo. It must do nothing while the action
    // is disabled, and nothing from another control.
    for (const auto& p : przypadki) {
        QAction* a = dziecko<QAction>(p.akcja);
        ASSERT_TRUE(a->isEnabled()) << p.akcja;
        int ile = 0;
        const auto polaczenie = QObject::connect(a, &QAction::triggered, [&] { ++ile; });
        auto* lista = dziecko<QWidget>(p.lista);
        lista->setFocus();
        QTest::keyClick(lista, p.klawisz);
        EXPECT_EQ(ile, 1) << p.akcja;
        a->setEnabled(false);
        lista->setFocus();
        QTest::keyClick(lista, p.klawisz);
        EXPECT_EQ(ile, 1) << p.akcja;
        a->setEnabled(true);
        auto* inna = dziecko<QWidget>("DBEditNrSeryjny");
        inna->setFocus();
        QTest::keyClick(inna, p.klawisz);
        EXPECT_EQ(ile, 1) << p.akcja << " outside its combo";
        a->setEnabled(true);
        QObject::disconnect(polaczenie);
    }
    list::setModalRunner(nullptr);
}

TEST_F(OknoKasy, PolePokazuWydrukowZapamietane) {
    otworz(1);
    auto* chk = dziecko<QAbstractButton>("chkOknoWydruki");
    EXPECT_TRUE(chk->isChecked());  // ticked by default
    chk->setChecked(false);
    // Closing stores the unchecked box in the test's settings folder, and the reopened window
    // reads it back.
    okno->close();
    delete okno.data();
    otworz(1);
    EXPECT_FALSE(dziecko<QAbstractButton>("chkOknoWydruki")->isChecked());
}

TEST_F(OknoKasy, GwarancjaZ29Lutego) {
    otworz(1);
    pole("DataKoncaGw").clear();
    pole("DataSprzedazy").setAsFloat(db::DoSerialu(QDate(2028, 2, 29)));
    // A sale on 29 February 2028 gives a warranty end of 28 February 2029, since the later year
    // has no 29 February.
    okno->DBDateEditDataSprzedazyExit();
    EXPECT_EQ(db::DataZSerialu(pole("DataKoncaGw").asFloat()), QDate(2029, 2, 28));
}

TEST_F(OknoKasy, UsuniecieInstalacjiPoPytaniu) {
    con().execute(QStringLiteral("UPDATE kasy SET tKasyDataInstal = 46000, kWlascicielKasy = 'Jan', "
                                 "DataFiskalizacji = 46000 WHERE Id = 1"));
    otworz(1);
    // No keeps the installation data. Yes clears all four fields, and the last window holds the
    // question.
    ui.odpowiedzi = {mrNo};
    dziecko<QAction>("acDelInstKasy")->trigger();
    EXPECT_EQ(pole("kWlascicielKasy").asString(), QStringLiteral("Jan"));
    ui.odpowiedzi = {mrYes};
    dziecko<QAction>("acDelInstKasy")->trigger();
    EXPECT_EQ(ui.okna().back().tekst, QStringLiteral("Wyzerować dane instalacyjne?"));
    for (const char* n : {"tKasyDataInstal", "kWlascicielKasy", "IReparantID", "DataFiskalizacji"})
        EXPECT_TRUE(pole(n).isNull()) << n;
}

TEST_F(OknoKasy, ZapisZHistoriaIPrzegladem) {
    otworz(1);
    pole("NrSeryjny").setAsString(QStringLiteral("S-9"));
    pole("CoIlePrzeglad").setAsInteger(12);
    ui.odpowiedzi = {mrYes};
    // History row 1 is first given the old serial 'S-1'. After the save, answered Yes, it holds
    // "S-9/12": the new serial and the 12-month interval.
    con().execute(QStringLiteral("UPDATE HistPrzegladow SET hpNrSeryjny = 'S-1'"));
    EXPECT_TRUE(okno->save());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT hpNrSeryjny || '/' || NaIleMiesiecy FROM "
                                     "HistPrzegladow WHERE IDHistPrzegladow = 1"))
                  .toString(),
              QStringLiteral("S-9/12"));
}

TEST_F(OknoKasy, PrzegladZabieraKaseZListyDoPrzegladu) {
    const struct {
        bool stronaDoPrzegladu;
        bool znika;
        bool zamkniete;
    } przypadki[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& p : przypadki) {
        con().execute(QStringLiteral("UPDATE kasy SET Status = 1 WHERE Id = 1"));
        otworz(1);
        okno->show();
        ui.wyczysc();
        istniejeLista(QStringLiteral("TFrmListaKasTC"));
        WindowRegistry::global().registerOperation(
            QStringLiteral("TFrmListaKasTC"), QStringLiteral("StronaDoPrzegladu"),
            [&p](QWidget*, const QVariantList&) { return QVariant(p.stronaDoPrzegladu); });
        WindowRegistry::global().registerModal(
            QStringLiteral("TFormWykPrzegladu"), [this, &p](QWidget*, const QVariantList&) {
                kasy().post();
                if (p.znika) con().execute(QStringLiteral("UPDATE kasy SET Status = 0 WHERE Id = 1"));
                return QVariant(1);
            });
        dziecko<QAction>("acWykonajPrzegląd")->trigger();
        ASSERT_FALSE(dymki().empty());
        EXPECT_EQ(dymki()[0].tytul, QStringLiteral("Kasa"));
        EXPECT_EQ(ui.okna().size(), p.zamkniete ? 1u : 0u);
        if (p.zamkniete) {
            EXPECT_EQ(ui.okna()[0].tekst,
                      QStringLiteral("Po wykonanym przeglądzie kasa o nr unikatowym BCA12345678 "
                                     "zniknęła z listy kas do przeglądu\r\nOkno zostanie zamknięte"));
        }
        EXPECT_EQ(okno->isVisible(), !p.zamkniete);
        // Cancels only if the record is still in edit, so the next round's otworz can edit it
        // again.
        if (kasy().editing()) kasy().cancel();
        delete okno.data();
    }
}

}  // namespace
}  // namespace rpr::test
