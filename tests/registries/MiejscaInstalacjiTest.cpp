/*
 * Tests the installation-place window and the change-of-place window. The seed has two taxpayers,
 * three places and registers with and without a taxpayer. miejsce(id) positions the taxpayer and
 * place datasets, edits or inserts a place, and prepares the window on it. Each test then drives
 * controls and checks the dataset, the database and the messages the ui recorder collected.
 * ZmianaMiejsca adds the registers dataset and registers a print window that only records its
 * arguments. With that window in place, moving a register can be checked together with its history
 * row and print request. Registries set up by a test are unregistered before it ends.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "OknaRejestrow.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core_moduly/OknoTestowe.h"
#include "registries/MInstalacji.h"
#include "registries/ZmMInstal.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/InneStanowisko.h"
#include "support/Klawisze.h"

using namespace rpr;
using namespace rpr::test;

namespace {

// Converts UTF-8 literals so the Polish names and messages compare correctly.
QString U(const char* t) {
    return QString::fromUtf8(t);
}

// Open days are a sum of one bit per day, Monday counted as 2 up to Sunday as 128. So 62 =
// 2+4+8+16+32 is Monday to Friday and 254 is all seven. Register 4 points at taxpayer 77, which
// does not exist, and register 5 has no taxpayer. Both serve BledyPrzedPokazaniem.
const char* kMiejsca = R"(
INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, Ulica, NrDomu, KodPocztowy, Miasto, Nip) VALUES
  (1, 'ŻAK', 'Żak Sp. z o.o.', 'Piotrkowska', '1', '90-001', 'Łódź', '5260250274'),
  (2, 'ABC', 'ABC Handel', 'Floriańska', '5', '31-019', 'Kraków', '1234563218');
INSERT INTO TMInstal (Id, KodMInst, FirmaID, Nazwa, Ulica, NrDomu, KodPocztowy, Miasto, Poczta,
  CzynneWTygodniu, DniWTygodniu) VALUES
  (1, 'ŻAK1', 1, 'Sklep Żak', 'Piotrkowska', '1', '90-001', 'Łódź', 'Łódź', NULL, NULL),
  (2, 'ŻAK2', 1, 'Magazyn Żak', 'Zgierska', '10', '91-001', 'Łódź', 'Łódź', 254, 7),
  (3, 'ABC1', 2, 'ABC sklep', 'Floriańska', '5', '31-019', 'Kraków', 'Kraków', 62, 5);
UPDATE kasy SET PodatnikID = 1, MInstalacjiID = 1 WHERE Id IN (1, 2);
UPDATE kasy SET PodatnikID = 77 WHERE Id = 4;
INSERT INTO kasy (Id, NrUnikatowy, Status) VALUES (5, 'BEZ00000001', 1);
)";

class Miejsca : public OknaRejestrow {
protected:
    // Tests set the values the windows read from the preferences form through
    // preferencje.wartosci, for example ChBAutoMIEdit.
    Miejsca() : preferencje(OknoListy::FormPreferencje) {
        con().executeScript(QString::fromUtf8(kMiejsca));
        modul->ADSFirmyAll->open();
        modul->ADSMInstalF->open();
    }
    ~Miejsca() override {
        delete FormMInstalacji.data();
        delete FormZmMInstal.data();
    }
    db::DataSet& mi() { return *modul->ADSMInstalF; }
    // The place window on place `id` of taxpayer 1 in edit (0: a new place).
    TFormMInstalacji& miejsce(int id) {
        EXPECT_TRUE(modul->ADSFirmyAll->locate(QStringLiteral("Id"), 1));
        if (id)
            EXPECT_TRUE(mi().locate(QStringLiteral("Id"), id)), mi().edit();
        else
            mi().insert();
        auto* okno = new TFormMInstalacji;
        FormMInstalacji = okno;
        okno->Przygotuj();
        return *okno;
    }
    // Reads the day boxes in Monday-to-Sunday order, the order the expected lists use.
    QList<bool> dni(QWidget* okno) {
        QList<bool> w;
        for (const char* n : {"chkPoniedzialek", "chkWtorek", "chkSroda", "chkCzwartek",
                              "chkPiatek", "chkSobota", "chkNiedziela"})
            w << dziecko<QCheckBox>(okno, n)->isChecked();
        return w;
    }
    int pole(const char* nazwa) { return mi().fieldByName(QString::fromLatin1(nazwa)).asInteger(); }
    OknoTestowe preferencje;
};

// Place 1 has a NULL sum, and the window shows Monday to Friday and writes 62 and 5 back. Place 2
// shows all seven days.
TEST_F(Miejsca, DniZSumyIOdznaczenieWszystkich) {
    const struct {
        int id;
        QList<bool> dni;
        int suma, ile;
    } przypadki[] = {
        {1, {true, true, true, true, true, false, false}, 62, 5},  // null sum
        {2, {true, true, true, true, true, true, true}, 254, 7},
    };
    for (const auto& p : przypadki) {
        TFormMInstalacji& okno = miejsce(p.id);
        EXPECT_EQ(dni(&okno), p.dni) << p.id;
        EXPECT_EQ(pole("CzynneWTygodniu"), p.suma);
        EXPECT_EQ(pole("DniWTygodniu"), p.ile);
        mi().cancel();
        delete &okno;
    }
    TFormMInstalacji& okno = miejsce(2);
    // Clicking every ticked day leaves Monday alone with a balloon, because one day must stay
    // open. That gives sum 2 and count 1, which the save then writes.
    for (QCheckBox* c : okno.findChildren<QCheckBox*>())
        if (c->objectName().startsWith(QLatin1String("chk")) && c->isChecked()) c->click();
    EXPECT_EQ(dni(&okno), (QList<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(pole("CzynneWTygodniu"), 2);
    EXPECT_EQ(pole("DniWTygodniu"), 1);
    ASSERT_FALSE(ui.pokazane.empty());
    EXPECT_EQ(ui.pokazane.back().rodzaj, QStringLiteral("balloon"));
    EXPECT_EQ(ui.pokazane.back().tekst, U("Jeden dzień w tygodniu musi być czynne!"));
    EXPECT_EQ(ui.pokazane.back().tytul, U("Błąd"));
    EXPECT_EQ(ui.pokazane.back().flagi % 100000, 3000);
    ASSERT_TRUE(okno.save());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT CzynneWTygodniu || '/' || DniWTygodniu FROM TMInstal "
                                     "WHERE Id = 2")),
              QStringLiteral("2/1"));
}

TEST_F(Miejsca, KodAutomatycznyIPusty) {
    // With the automatic-code preference the code box is disabled and the new record gets the code
    // "(auto)".
    preferencje.wartosci[QStringLiteral("ChBAutoMIEdit")] = true;
    TFormMInstalacji& a = miejsce(0);
    EXPECT_FALSE(dziecko<QLineEdit>(&a, "DBEditKodMInst")->isEnabled());
    EXPECT_EQ(mi().fieldByName(QStringLiteral("KodMInst")).asString(), QStringLiteral("(auto)"));
    mi().cancel();
    delete &a;

    preferencje.wartosci[QStringLiteral("ChBAutoMIEdit")] = false;
    TFormMInstalacji& r = miejsce(0);
    EXPECT_TRUE(dziecko<QLineEdit>(&r, "DBEditKodMInst")->isEnabled());
    // Without it an empty code refuses the save with a balloon. The record stays in insert so a
    // code can still be typed.
    EXPECT_FALSE(r.save());
    ASSERT_FALSE(ui.pokazane.empty());
    EXPECT_EQ(ui.pokazane.back().rodzaj, QStringLiteral("balloon"));
    EXPECT_EQ(ui.pokazane.back().tekst,
              U("KOD Miejsca instalacji kasy nie może być pusty\r\nwpisz nazwę kodu lub naciśnij "
                "ESC, aby anulować zmiany!!!"));
    EXPECT_EQ(ui.pokazane.back().flagi % 100000, 10000);
    EXPECT_EQ(mi().state(), db::DataSetState::Insert);
}

TEST_F(Miejsca, KodSprawdzanyGdyZmieniony) {
    const struct {
        const char* kod;
        bool przyjety;
    } przypadki[] = {{"ŻAK1", true},  // the code as opened
                     {"ŻAK2", false},
                     {"ABC1", true},  // another taxpayer's code
                     {"ŻAK9", true}};
    for (const auto& p : przypadki) {
        // Clears the recorded messages so each case counts only its own.
        ui.wyczysc();
        TFormMInstalacji& okno = miejsce(1);
        dziecko<QLineEdit>(&okno, "DBEditKodMInst")->setText(U(p.kod));
        EXPECT_EQ(okno.SprawdzKod(), p.przyjety) << p.kod;
        EXPECT_EQ(ui.okna().size(), p.przyjety ? 0u : 1u) << p.kod;
        if (!p.przyjety) {
            EXPECT_EQ(ui.okna()[0].tekst,
                      U("Taki KOD Miejsca instalacji już istnieje\r\npopraw nazwę kodu lub naciśnij "
                        "ESC, aby anulować zmiany!!!"));
            EXPECT_EQ(ui.okna()[0].tytul, U("Błąd"));
        }
        mi().cancel();
        delete &okno;
    }
}

// A new place given a code another place of the taxpayer holds: leaving the code for another
// control shows the box and takes the focus back; Esc or "Anuluj" closes the window without the
// box and adds no place.
TEST_F(Miejsca, EscZDuplikatemKoduZamykaBezKomunikatu) {
    // Tab leaves the code field and runs the duplicate check. Esc and "Anuluj" close the window
    // before any check. Every way ends in browse with the three seeded places only.
    const struct {
        const char* jak;
        std::function<void(TFormMInstalacji&)> zrob;
        bool komunikat;
    } sposoby[] = {
        {"Tab", [](TFormMInstalacji&) { nacisnij(Qt::Key_Tab); }, true},
        {"Esc", [](TFormMInstalacji& o) { QTest::keyClick(o.focusWidget(), Qt::Key_Escape); },
         false},
        {"Anuluj",
         [](TFormMInstalacji& o) {
             QTest::mouseClick(dziecko<QPushButton>(&o, "btnAnuluj"), Qt::LeftButton);
         },
         false},
    };
    for (const auto& s : sposoby) {
        ui.wyczysc();
        TFormMInstalacji& okno = miejsce(0);
        okno.show();
        QApplication::setActiveWindow(&okno);
        auto* kod = dziecko<QLineEdit>(&okno, "DBEditKodMInst");
        // Selecting the text makes the typed code replace the field's content.
        kod->setFocus(Qt::TabFocusReason);
        kod->selectAll();
        napisz(U("ŻAK2"));
        s.zrob(okno);
        ASSERT_EQ(ui.okna().size(), s.komunikat ? 1u : 0u) << s.jak;
        if (s.komunikat) {
            EXPECT_EQ(ui.okna()[0].tekst,
                      U("Taki KOD Miejsca instalacji już istnieje\r\npopraw nazwę kodu lub "
                        "naciśnij ESC, aby anulować zmiany!!!"));
            EXPECT_EQ(QApplication::focusWidget(), kod) << s.jak;
            EXPECT_TRUE(okno.isVisible());
            // After the message, the test cancels the record itself so the window closes like in
            // the other cases.
            okno.cancelRecord();
        }
        EXPECT_FALSE(okno.isVisible()) << s.jak;
        EXPECT_EQ(mi().state(), db::DataSetState::Browse) << s.jak;
        EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM TMInstal")), 3) << s.jak;
        delete &okno;
    }
}

TEST_F(Miejsca, KodPocztowyIMiastoWypelniajaPuste) {
    con().executeScript(QStringLiteral(
        "INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (90, 'testowe'); INSERT INTO Powiaty (ID, "
        "Powiat, WojewodztwoID) VALUES (90, 'p', 90); INSERT INTO Gminy (ID, Gmina, PowiatID) VALUES "
        "(90, 'g', 90); INSERT INTO Kody (Id, KodPocztowy, Miasto, GminaID) VALUES (900, '99-999', "
        "'Testowo', 90)"));
    TFormMInstalacji& okno = miejsce(0);
    okno.show();
    // Leaving a typed city fills the empty post-office field with it.
    tekst(&okno, "DBEditMiasto", QStringLiteral("Moje"));
    opusc(dziecko<QLineEdit>(&okno, "DBEditMiasto"));
    EXPECT_EQ(mi().fieldByName(QStringLiteral("Poczta")).asString(), QStringLiteral("Moje"));
    // The postal code found in Kody fills commune and province through its chain. Miasto already
    // holds "Moje" and is kept, since only empty fields are filled.
    tekst(&okno, "DBEditKodPocztowy", QStringLiteral("99-999"));
    opusc(dziecko<QLineEdit>(&okno, "DBEditKodPocztowy"));
    EXPECT_EQ(mi().fieldByName(QStringLiteral("Miasto")).asString(), QStringLiteral("Moje"));
    EXPECT_EQ(pole("GminaID"), 90);
    EXPECT_EQ(pole("WojewodztwoID"), 90);
}

// Province, district and commune have their combos besides the postal-code fill; the line of
// business is chosen from the list and stored by its name.
TEST_F(Miejsca, RegionyIBranzaWybierane) {
    con().executeScript(QStringLiteral(
        "INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (90, 'testowe'); INSERT INTO Powiaty (ID, "
        "Powiat, WojewodztwoID) VALUES (90, 'p', 90); INSERT INTO Gminy (ID, Gmina, PowiatID) VALUES "
        "(90, 'g', 90); INSERT INTO tBranza (tBranzaNazwa) VALUES ('Kwiaciarnia')"));
    // The list of business lines is closed first, so opening the window must open it again.
    modul->adsBranza->close();
    TFormMInstalacji& okno = miejsce(2);
    EXPECT_TRUE(modul->adsBranza->active());
    EXPECT_TRUE(modul->adsBranza->locate(QStringLiteral("tBranzaNazwa"), U("Kwiaciarnia")));
    for (const char* c : {"RxDBLookupComboWoj", "RxDBLookupComboPow", "RxDBLookupComboGmina"})
        dziecko<TQVDBLookupCombo>(&okno, c)->setKeyValue(90);
    // The line-of-business combo is keyed by the name itself, and the name is what the save stores
    // in tMInstBranza.
    dziecko<TQVDBLookupCombo>(&okno, "DBLookupComboBranza")->setKeyValue(U("Kwiaciarnia"));
    EXPECT_EQ(dziecko<TQVDBLookupCombo>(&okno, "DBLookupComboBranza")->DisplayValue(),
              U("Kwiaciarnia"));
    ASSERT_TRUE(okno.save());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT WojewodztwoID || ';' || PowiatID || ';' || GminaID || "
                                     "';' || tMInstBranza FROM TMInstal WHERE Id = 2")),
              U("90;90;90;Kwiaciarnia"));
}

TEST_F(Miejsca, NieudanyZapisZostawiaOkno) {
    // Every update of TMInstal aborts, so the save fails.
    con().execute(QStringLiteral("CREATE TRIGGER awaria BEFORE UPDATE ON TMInstal BEGIN "
                                 "SELECT RAISE(ABORT, 'awaria'); END"));
    TFormMInstalacji& okno = miejsce(2);
    tekst(&okno, "DBEditNazwa", QStringLiteral("Nowa nazwa"));
    EXPECT_FALSE(okno.save());
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Błąd Zapisu do bazy danych!!!"));
    // The record stays in edit with the typed name, and the dialog is not accepted.
    EXPECT_EQ(mi().state(), db::DataSetState::Edit);
    EXPECT_EQ(dziecko<QLineEdit>(&okno, "DBEditNazwa")->text(), QStringLiteral("Nowa nazwa"));
    EXPECT_NE(okno.result(), QDialog::Accepted);
}

TEST_F(Miejsca, ExecuteZwracaIdPoZapisie) {
    // Registering lets WindowRegistry open the window by name. The modal stub types a name and
    // saves, and pick returns the new place's id, above the three seeded ones.
    ZarejestrujMiejscaInstalacji();
    modul->ADSFirmyAll->locate(QStringLiteral("Id"), 1);
    mi().insert();
    mi().fieldByName(QStringLiteral("KodMInst")).setAsString(QStringLiteral("NOWE"));
    modalnie = [this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Miejsce instalacji"));
        tekst(&d, "DBEditNazwa", QStringLiteral("Kiosk"));
        return static_cast<TFormMInstalacji&>(d).save() ? int(QDialog::Accepted)
                                                        : int(QDialog::Rejected);
    };
    const QVariant id = WindowRegistry::global().pick(QStringLiteral("TFormMInstalacji"),
                                                      QStringLiteral("Execute"), nullptr, 0);
    EXPECT_GT(id.toInt(), 3);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT Nazwa FROM TMInstal WHERE KodMInst = 'NOWE'")),
              QStringLiteral("Kiosk"));
    WindowRegistry::global().unregister(QStringLiteral("TFormMInstalacji"));
}

// --- Change of place ----------------------------------------------------------------------------

class ZmianaMiejsca : public Miejsca {
protected:
    ZmianaMiejsca() {
        modul->ADSKasy->open();
        // The print window is replaced by a handler that keeps each argument list in wydruki and
        // shows nothing.
        WindowRegistry::global().registerModal(QStringLiteral("TFormWydruki"),
                                               [this](QWidget*, const QVariantList& a) {
                                                   wydruki.push_back(a);
                                                   return QVariant();
                                               });
    }
    ~ZmianaMiejsca() override { WindowRegistry::global().unregister(QStringLiteral("TFormWydruki")); }
    TFormZmMInstal& okno(int kasa) {
        auto* o = new TFormZmMInstal;
        FormZmMInstal = o;
        o->Przygotuj(kasa);
        return *o;
    }
    int miejsceKasy(int kasa) {
        return wartosc(QStringLiteral("SELECT MInstalacjiID FROM kasy WHERE Id = %1").arg(kasa)).toInt();
    }
    int historia() { return ile(QStringLiteral("tHistMI")); }
    std::vector<QVariantList> wydruki;
};

// Each of these registers makes run throw before any window is shown. Id 0 and 99 find no
// register, 5 has no taxpayer, and 4 points at a missing one.
TEST_F(ZmianaMiejsca, BledyPrzedPokazaniem) {
    const struct {
        int kasa;
        const char* blad;
    } przypadki[] = {{0, "Nie znaleziono kasy"},
                     {99, "Nie znaleziono kasy"},
                     {5, "Kasa nie posiada podatnika"},
                     {4, "Nie znaleziono firmy"}};
    ZarejestrujZmianeMiejsca();
    for (const auto& p : przypadki) {
        QString tekstBledu;
        try {
            WindowRegistry::global().run(QStringLiteral("TFormZmMInstal"), nullptr, {p.kasa});
        } catch (const Wyjatek& e) {
            tekstBledu = e.tekst();
        }
        EXPECT_EQ(tekstBledu, U(p.blad)) << p.kasa;
        EXPECT_EQ(pokazanych, 0);
    }
    WindowRegistry::global().unregister(QStringLiteral("TFormZmMInstal"));
}

TEST_F(ZmianaMiejsca, OdpowiedziNaPytanie) {
    // Answering Yes moves register 2 to place 2 and writes one history row. No moves it without
    // history, and Cancel leaves it at place 1. Register 1 is never moved.
    const struct {
        const char* nazwa;
        int odpowiedz;
        int miejsce;
        int wierszy;
        bool drukuj;
    } przypadki[] = {
        {"tak", mrYes, 2, 1, true},
        {"nie", mrNo, 2, 0, false},
        {"anuluj", mrCancel, 1, 0, false},
    };
    for (const auto& p : przypadki) {
        // Resets both registers to place 1 and empties the history so every case starts alike.
        con().executeScript(QStringLiteral("UPDATE kasy SET MInstalacjiID = 1 WHERE Id IN (1, 2); "
                                           "DELETE FROM tHistMI"));
        modul->ADSKasy->requery();
        modul->ADSKasy->locate(QStringLiteral("Id"), 1);
        ui.wyczysc();
        wydruki.clear();
        TFormZmMInstal& o = okno(2);
        dziecko<QCheckBox>(&o, "chkOknoWydruki")->setChecked(p.drukuj);
        QComboBox* c = dziecko<QComboBox>(&o, "cbMInstalacji");
        // Combo items read "code; name".
        c->setCurrentIndex(c->findText(U("ŻAK2; Magazyn Żak")));
        // The queued answer is what the recorder returns to the move question.
        ui.odpowiedzi = {p.odpowiedz};
        o.ZapiszClick();
        EXPECT_EQ(miejsceKasy(2), p.miejsce) << p.nazwa;
        EXPECT_EQ(miejsceKasy(1), 1) << p.nazwa;
        EXPECT_EQ(historia(), p.wierszy) << p.nazwa;
        ASSERT_EQ(ui.okna().size(), 1u) << p.nazwa;
        EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Uwaga, zmiana miejsca instalacji!"));
        EXPECT_EQ(wydruki.size(), p.drukuj ? 1u : 0u) << p.nazwa;
        if (p.drukuj)
            EXPECT_EQ(wydruki[0], (QVariantList{U("Zmiana miejsca instalacji kasy fiskalnej"), 2}));
        // A second "Zapisz" without a further change writes nothing and asks nothing.
        if (p.odpowiedz != mrCancel) {
            o.ZapiszClick();
            EXPECT_EQ(ui.okna().size(), 1u) << p.nazwa;
            EXPECT_EQ(historia(), p.wierszy) << p.nazwa;
        }
        o.reject();
        delete &o;
    }
}

TEST_F(ZmianaMiejsca, KasaUkrytaFiltremListy) {
    db::DataSet& kasy = *modul->ADSKasy;
    // The registers list is filtered to a single number. The move must still reach register 2 and
    // must leave the filter as it was.
    kasy.setFilter(QStringLiteral("NrUnikatowy = 'BCA12345678'"));
    kasy.setFiltered(true);
    TFormZmMInstal& o = okno(2);
    o.UstawMiejsce(2);
    ui.odpowiedzi = {mrNo};
    dziecko<QCheckBox>(&o, "chkOknoWydruki")->setChecked(false);
    o.ZapiszClick();
    EXPECT_EQ(miejsceKasy(2), 2);
    EXPECT_EQ(miejsceKasy(1), 1);
    o.reject();
    delete &o;
    EXPECT_TRUE(kasy.filtered());
    EXPECT_EQ(kasy.recordCount(), 1);
}

TEST_F(ZmianaMiejsca, AwariaHistoriiNiePrzenosiKasy) {
    // History inserts abort. The register stays at place 1, so the move and its history row fail
    // together.
    con().execute(QStringLiteral("CREATE TRIGGER awaria BEFORE INSERT ON tHistMI BEGIN "
                                 "SELECT RAISE(ABORT, 'awaria'); END"));
    TFormZmMInstal& o = okno(2);
    o.UstawMiejsce(2);
    ui.odpowiedzi = {mrYes};
    o.ZapiszClick();
    EXPECT_EQ(miejsceKasy(2), 1);
    EXPECT_EQ(historia(), 0);
    // Two messages are recorded, the question and the write error. The chosen place is kept and
    // nothing is printed.
    ASSERT_EQ(ui.okna().size(), 2u);
    EXPECT_EQ(ui.okna()[1].tekst, QStringLiteral("Błąd Zapisu do bazy danych!!!"));
    EXPECT_EQ(dziecko<QComboBox>(&o, "cbMInstalacji")->currentData().toInt(), 2);
    EXPECT_TRUE(wydruki.empty());
    // The choice is kept: a second try after the fault is gone moves the register.
    con().execute(QStringLiteral("DROP TRIGGER awaria"));
    ui.odpowiedzi = {mrYes};
    o.ZapiszClick();
    EXPECT_EQ(miejsceKasy(2), 2);
    EXPECT_EQ(historia(), 1);
}

// Another workstation holding the database past any wait: "Zapisz" asks "Czy ponowić zapis?",
// keeps the chosen place and the typed notes, and saves them after the release.
TEST_F(ZmianaMiejsca, ZajetaBazaPytaZachowujeWpisaneIZapisujePoZwolnieniu) {
    InneStanowisko::bezCzekania(con());
    TFormZmMInstal& o = okno(2);
    o.UstawMiejsce(2);
    dziecko<QCheckBox>(&o, "chkOknoWydruki")->setChecked(false);
    dziecko<QPlainTextEdit>(&o, "MemoUwagi")->setPlainText(U("Przeniesiona do magazynu"));
    // The first callback queues Yes and takes the database for the other workstation before
    // "Zapisz". The second checks that the window still holds the chosen place and the typed
    // notes. After both, the move and the notes are in the database.
    ZapisPrzyZajetejBazie(
        sciezki.plik,
        [&](InneStanowisko& inne) {
            inne.odpowiedzi = {mrYes};  // into the history of places
            inne.zajmij();
            o.ZapiszClick();
            EXPECT_EQ(inne.okna().size(), 2u) << "the place question and the busy one, no error";
        },
        [&] {
            EXPECT_EQ(dziecko<QComboBox>(&o, "cbMInstalacji")->currentData().toInt(), 2);
            EXPECT_EQ(dziecko<QPlainTextEdit>(&o, "MemoUwagi")->toPlainText(), U("Przeniesiona do magazynu"));
        });
    EXPECT_EQ(miejsceKasy(2), 2);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT tHistUwagi FROM tHistMI WHERE tHistMIKasaID = 2")).toString(),
              U("Przeniesiona do magazynu"));
    o.reject();
    delete &o;
}

TEST_F(ZmianaMiejsca, NotaZAdresuNowegoMiejsca) {
    TFormZmMInstal& o = okno(2);
    // The date is set before the place, and the note built when the book box is ticked uses both.
    // For example, 5 March 2026 and place 2 give "Od daty 05.03.2026" followed by "Name, Street
    // No, Postcode City.".
    dziecko<rpr::db::DateEdit>(&o, "DateEditDataZmiany")->setDate(QDate(2026, 3, 5));
    o.UstawMiejsce(2);
    QLineEdit* nota = dziecko<QLineEdit>(&o, "EditNotaKS");
    EXPECT_FALSE(nota->isEnabled());
    dziecko<QCheckBox>(&o, "chkDoKsiazki")->click();
    EXPECT_TRUE(nota->isEnabled());
    EXPECT_EQ(nota->text(), U("Zmiana miejsca użytkowania. Od daty 05.03.2026. Nowy adres: Magazyn "
                              "Żak, Zgierska 10, 91-001 Łódź."));
    // Apostrophes in the reason and the notes must be stored as typed.
    dziecko<QComboBox>(&o, "cbPrzyczyna")->setEditText(QStringLiteral("Powód z 'apostrofem'"));
    dziecko<QPlainTextEdit>(&o, "MemoUwagi")->setPlainText(QStringLiteral("O'Brien"));
    ui.odpowiedzi = {mrYes};
    o.ZapiszClick();
    const auto w = con().rows(QStringLiteral(
        "SELECT tHistMIPrzyczyna, tHistUwagi, tHistMIDoKS, tHistMINotaKS, tHistMIIDPoprzMI, "
        "tHistMIIDNastMI FROM tHistMI"));
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0][0].toString(), QStringLiteral("Powód z 'apostrofem'"));
    EXPECT_EQ(w[0][1].toString(), QStringLiteral("O'Brien"));
    EXPECT_NE(w[0][2].toInt(), 0);
    EXPECT_EQ(w[0][3].toString(), nota->text());
    // The history row records the previous place 1 and the next place 2.
    EXPECT_EQ(w[0][4].toInt(), 1);
    EXPECT_EQ(w[0][5].toInt(), 2);
}

}  // namespace
