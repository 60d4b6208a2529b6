// The register history window on the module's test database, offscreen, without exec().
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "Nazwane.h"
#include "OknaKasy.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/db/DzienSerial.h"
#include "registers/EdytujDatyPrzegladow.h"
#include "registers/Historia.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/ModalRun.h"
#include "support/Klawisze.h"

namespace rpr::test {
namespace {

// Every right is granted. The printout, inspection and place-change windows are stubs that record
// their name and arguments in wywolania and return 0 without opening.
class Historia : public OknaKasy {
protected:
    void SetUp() override {
        OknaKasy::SetUp();
        PrawaUzytkownika = TPrawaUzytkownika{};
        PrawaUzytkownika.CanInsert = PrawaUzytkownika.CanEdit = PrawaUzytkownika.CanDelete = true;
        for (const char* n : {"TFormWydruki", "TFormWykPrzegladu", "TFormZmMInstal"}) {
            const QString nazwa = QString::fromLatin1(n);
            WindowRegistry::global().registerModal(nazwa,
                                                   [this, nazwa](QWidget*, const QVariantList& a) {
                                                       wywolania << (QVariantList{nazwa} + a);
                                                       return QVariant(0);
                                                   });
        }
        modul->ADSKasy->open();
    }
    void TearDown() override {
        delete okno.data();
        list::setModalRunner(nullptr);
        for (const char* n : {"TFormWydruki", "TFormZmMInstal", "TFormZlecKas"})
            WindowRegistry::global().unregister(QString::fromLatin1(n));
        PrawaUzytkownika = TPrawaUzytkownika{};
        OknaKasy::TearDown();
    }
    // By default the window opens for register 1, not from the inspections list, on page 0.
    void otworz(qint64 kasa = 1, bool zListy = false, int strona = 0) {
        okno = new TFormHistoria(nullptr, kasa, zListy);
        okno->PokazStrone(strona);
        okno->show();
    }
    template <class T = QWidget>
    T* w(const char* n) {
        return Nazwany<T>(okno, n);
    }
    // An action's enabled state is what each rights and status case checks.
    bool wl(const char* akcja) { return w<QAction>(akcja)->isEnabled(); }
    // This reads the register ADSKasy currently stands on, which the history window must keep on
    // its own register.
    qint64 biezaca() { return modul->ADSKasy->fieldByName(QStringLiteral("Id")).asLargeInt(); }
    void sql(const QString& s) { con().executeScript(s); }

    QPointer<TFormHistoria> okno;
    QList<QVariantList> wywolania;
};

TEST_F(Historia, PrawaIStatusDlaWykonajWycofajEdytuj) {
    // Performing needs insert rights on an active register. Withdrawing and editing dates need
    // both edit and delete rights. An empty list or a liquidated register disables all three. The
    // invoice editor depends only on a non-empty list and edit rights.
    const struct {
        const char* nazwa;
        int status;  // of the register shown; 0: the register list is empty
        bool ins, edit, del;
        bool wykonaj, wycofaj, daty;
    } przypadki[] = {
        {"aktywna, wszystkie prawa", 1, true, true, true, true, true, true},
        {"bez wstawiania", 1, false, true, true, false, true, true},
        {"bez edycji", 1, true, false, true, false, false, false},
        {"bez usuwania", 1, true, true, false, true, false, false},
        {"zlikwidowana", 2, true, true, true, false, false, false},
        {"pusta lista", 0, true, true, true, false, false, false},
    };
    // Register 3 (liquidated) gets an inspection, so its case has a row the actions could work on.
    sql(
        QStringLiteral("INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, DataWykonania) "
                       "VALUES (8, 3, 45000)"));
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        PrawaUzytkownika.CanInsert = p.ins;
        PrawaUzytkownika.CanEdit = p.edit;
        PrawaUzytkownika.CanDelete = p.del;
        db::DataSet& k = *modul->ADSKasy;
        // The dataset is closed before its parameters change and reopened after. Status 9 in both
        // parameters is the "pusta lista" case.
        k.close();
        k.setParameter(QStringLiteral("Status"), p.status == 0 ? 9 : 1);
        k.setParameter(QStringLiteral("Status2"), p.status == 0 ? 9 : 2);
        k.open();
        // Each case gets a fresh window, so actions are enabled from the new rights and list
        // rather than kept from the last case.
        delete okno.data();
        // Register 3 is opened for the liquidated case, register 0 for the empty list, and
        // register 1 otherwise.
        otworz(p.status == 2 ? 3 : (p.status == 0 ? 0 : 1), false, TFormHistoria::Przeglady);
        EXPECT_EQ(wl("AcWykonPrzegladEditInsert"), p.wykonaj);
        EXPECT_EQ(wl("AcAnulujOstPrzegladEditDelete"), p.wycofaj);
        EXPECT_EQ(wl("acEditDatePrzegladu"), p.daty);
        if (p.status == 0) EXPECT_FALSE(wl("AcAnulujOstWymEditDelete"));
        EXPECT_EQ(w("DBEditNrFakturyEdit")->isEnabled(), p.status != 0 && p.edit);
    }
}

// Opened from the inspections list, the window disables performing but keeps withdrawing. A
// warning says the register may drop from that list.
TEST_F(Historia, ZListyDoPrzegladuWykonajWylaczone) {
    otworz(1, true, TFormHistoria::Przeglady);
    EXPECT_FALSE(wl("AcWykonPrzegladEditInsert"));
    EXPECT_TRUE(wl("AcAnulujOstPrzegladEditDelete"));
    EXPECT_TRUE(w<QLabel>("lbUwaga")->isVisible());
    EXPECT_TRUE(w<QLabel>("lbUwaga")->text().contains(QStringLiteral("zniknąć z listy!")));
}

// With the order list open, a statutory-inspection warning shows, and performing stays enabled.
TEST_F(Historia, ListaZlecenPokazujeUwage) {
    istniejeLista(QStringLiteral("TFormZlecKas"));
    otworz(1, false, TFormHistoria::Przeglady);
    EXPECT_TRUE(w<QLabel>("lbUwaga")->isVisible());
    EXPECT_TRUE(w<QLabel>("lbUwaga")->text().contains(QStringLiteral("Przegląd ustawowy")));
    EXPECT_TRUE(wl("AcWykonPrzegladEditInsert"));
}

// Without an installation place, the calculations tab is disabled and one balloon, titled as an
// error, gives the reason.
TEST_F(Historia, BezMiejscaStrona5WylaczonaZDymkiem) {
    sql(QStringLiteral("UPDATE kasy SET MInstalacjiID = NULL WHERE Id = 1"));
    modul->ADSKasy->requery();
    otworz(1, false, TFormHistoria::Wyliczenia);
    auto* strony = w<QTabWidget>("PageControl1");
    EXPECT_FALSE(strony->isTabEnabled(TFormHistoria::Wyliczenia));
    ASSERT_EQ(dymki().size(), 1u);
    EXPECT_EQ(dymki()[0].tekst,
              QStringLiteral("Kasa nie ma przydzielonego miejsca instalacji.\n\rPewne "
                             "elementy są nieaktywne"));
    EXPECT_EQ(dymki()[0].tytul, QStringLiteral("Błąd"));
}

// Opened for register 1 while the list stands on register 2 and the order list is open: every
// page and every action stays on register 1.
TEST_F(Historia, ZostajeNaSwojejKasiePoKazdejAkcji) {
    // Register 2 is current and gets its own inspection (row 9), so any slip to register 2 would
    // show in the data.
    istniejeLista(QStringLiteral("TFormZlecKas"));
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 2));
    sql(
        QStringLiteral("INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, DataWykonania) "
                       "VALUES (9, 2, 47000)"));
    otworz(1);
    EXPECT_EQ(biezaca(), 1);
    // On each of the seven pages, the list is moved to register 2 and FormShow must bring it back
    // to register 1.
    for (int s = 0; s < 7; ++s) {
        okno->PokazStrone(s);
        modul->ADSKasy->locate(QStringLiteral("Id"), 2);  // something else moves the list
        okno->FormShow();
        EXPECT_EQ(biezaca(), 1) << s;
    }
    ui.odpowiedzi = {mrOk};
    okno->PokazStrone(TFormHistoria::Przeglady);
    // With Ok answered, withdrawing deletes register 1's inspection only, leaving register 2's row
    // 9.
    okno->AcAnulujOstPrzegladExecute();
    EXPECT_EQ(biezaca(), 1);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT group_concat(IDHistPrzegladow) FROM HistPrzegladow")),
              QStringLiteral("9"));
    okno->AcWykonPrzegladExecute();
    ASSERT_EQ(wywolania.size(), 1);
    // Performing hands register 1, not the list's register, to the inspection window.
    EXPECT_EQ(wywolania[0], (QVariantList{QStringLiteral("TFormWykPrzegladu"), 1}));
    EXPECT_EQ(biezaca(), 1);
    okno->AcZmienMIExecute();
    EXPECT_EQ(wywolania.last(), (QVariantList{QStringLiteral("TFormZmMInstal"), 1}));
    EXPECT_EQ(biezaca(), 1);
}

// Cancel keeps the inspection and Ok deletes it. With no inspection left, withdrawing and the
// invoice editor turn off.
TEST_F(Historia, WycofaniePrzegladuPytaOk) {
    otworz(1, false, TFormHistoria::Przeglady);
    ui.odpowiedzi = {mrCancel};
    w<QAction>("AcAnulujOstPrzegladEditDelete")->trigger();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM HistPrzegladow")).toInt(), 1);
    ui.odpowiedzi = {mrOk};
    w<QAction>("AcAnulujOstPrzegladEditDelete")->trigger();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM HistPrzegladow")).toInt(), 0);
    EXPECT_EQ(ui.okna().back().tytul, QStringLiteral("Usunięcie przeglądu"));
    EXPECT_FALSE(wl("AcAnulujOstPrzegladEditDelete"));
    EXPECT_FALSE(w("DBEditNrFakturyEdit")->isEnabled());
}

// Setting technician 2 and calling the change handler fills his card and full name from his
// record. Saving ends the edit and stores the name.
TEST_F(Historia, ZmianaReparantaWypelniaLegitymacjeINazwisko) {
    otworz(1, false, TFormHistoria::Przeglady);
    db::DataSet& h = *modul->ADSHPrzegl;
    h.edit();
    h.fieldByName(QStringLiteral("ReparantID")).setAsInteger(2);
    okno->ZmianaReparantaPrzegladu();
    EXPECT_EQ(h.fieldByName(QStringLiteral("hpRprLegitymacja")).asString(),
              QStringLiteral("N-200"));
    EXPECT_EQ(h.fieldByName(QStringLiteral("hpReparant")).asString(), QStringLiteral("Ewa Lis"));
    w<QToolButton>("BitBtnZapiszPrzegl")->click();
    EXPECT_FALSE(h.editing());
    EXPECT_EQ(
        wartosc(QStringLiteral("SELECT hpReparant FROM HistPrzegladow WHERE IDHistPrzegladow = 1")),
        QStringLiteral("Ewa Lis"));
}

TEST_F(Historia, WycofanieWymianyZKorektaWydruku) {
    // The previous-fiscalisation date on the replacement rows gives the withdrawal a date to go
    // back to.
    sql(QStringLiteral("UPDATE WymModulow SET DataPoprzFisk = 45100"));
    otworz(1, false, TFormHistoria::Wymiany);
    ui.odpowiedzi = {mrOk};
    // With Ok, the register's previous unique number comes back and a correction printout is
    // requested for register 1 with its fixed text.
    okno->AcAnulujOstWymExecute();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT NrUnikatowy FROM kasy WHERE Id = 1")),
              QStringLiteral("BCA12345670"));
    ASSERT_EQ(wywolania.size(), 1);
    EXPECT_EQ(wywolania[0],
              (QVariantList{
                  QStringLiteral("TFormWydruki"), 1,
                  QStringLiteral("KOREKTA - Wymiana pamięci fiskalnej nie dotyczyła tej kasy")}));
    ui.wyczysc();
    // The only replacement is gone, so a second withdrawal shows one error and requests nothing.
    okno->AcAnulujOstWymExecute();
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Brak pozycji - nie można wycofać"));
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd"));
}

TEST_F(Historia, NotaKsiazkiWymiany) {
    // Row 46000 appears in the note as 09.12.2025, next to the new unique number.
    sql(QStringLiteral("UPDATE WymModulow SET NowyNrUn = 'NOW1', DataFiskalizacji = 46000"));
    otworz(1, false, TFormHistoria::Wymiany);
    db::DataSet& wym = *modul->ADSWymMod;
    wym.edit();
    wym.fieldByName(QStringLiteral("tWymModuluDoKS")).setAsBoolean(true);
    // Ticking the book flag and calling the handler writes the note and enables its memo editor.
    okno->DoKsiazkiWymianyClick();
    EXPECT_EQ(wym.fieldByName(QStringLiteral("tWymModuluNotaKS")).asString(),
              QStringLiteral("Wymiana pamięci fiskalnej kasy. Nowy nr unikatowy NOW1. Data "
                             "ufiskalnienia: 09.12.2025."));
    EXPECT_TRUE(w("DBMemoNotaKSWymEdit")->isEnabled());
}

TEST_F(Historia, EdycjaDatNaNajnowszymZapisujeDoKasy) {
    otworz(1, false, TFormHistoria::Przeglady);
    // The runner stands in for the dates dialog: it sets the date 46100 and 12 months, then
    // presses save.
    list::setModalRunner([](QDialog& d) {
        auto& okno = static_cast<TfrmEdytujDatyPrzegladow&>(d);
        Modul_bazy->ADSHPrzegl->fieldByName(QStringLiteral("DataWykonania")).setAsFloat(46100);
        Modul_bazy->ADSHPrzegl->fieldByName(QStringLiteral("NaIleMiesiecy")).setAsInteger(12);
        okno.BitBtnZapiszClick();
        return d.result();
    });
    // Editing the newest inspection copies its date and period to the register.
    okno->AcEdytujDatyExecute();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT DataOstPrzegladu FROM kasy WHERE Id = 1")).toDouble(),
              46100);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT CoIlePrzeglad FROM kasy WHERE Id = 1")).toInt(), 12);
    sql(QStringLiteral("DELETE FROM HistPrzegladow"));
    modul->ADSHPrzegl->requery();
    ui.wyczysc();
    // With no inspections, the action shows one message and opens no dialog.
    okno->AcEdytujDatyExecute();
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Brak historii przeglądów"));
}

// Months typed that the next date does not follow from: closing the dialog (Esc, "Anuluj") asks
// nothing, writes nothing and drops the typing; leaving them for another control asks whether to
// recount.
TEST_F(Historia, EdycjaDatPytaTylkoPrzyOpuszczeniuPola) {
    // 09.12.2025, every 12 months, next 09.12.2026.
    sql(
        QStringLiteral("UPDATE HistPrzegladow SET DataWykonania = 46000, NaIleMiesiecy = 12, "
                       "DataNastepnego = 46365 WHERE KasaID = 1"));
    otworz(1, false, TFormHistoria::Przeglady);
    db::DataSet& h = *modul->ADSHPrzegl;
    const QString wiersz = QStringLiteral(
                               "SELECT NaIleMiesiecy FROM HistPrzegladow WHERE "
                               "IDHistPrzegladow = %1")
                               .arg(h.fieldByName(QStringLiteral("IDHistPrzegladow")).asLargeInt());
    // The stored period (12 here) is what every case must leave in the table and in the row.
    const double miesiace = wartosc(wiersz).toDouble();
    const struct {
        const char* jak;
        std::function<void(QDialog&)> zrob;
        bool pyta;
    } sposoby[] = {
        {"Esc", [](QDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); }, false},
        {"Anuluj",
         [](QDialog& d) {
             QTest::mouseClick(Nazwany<QPushButton>(&d, "BitBtnAnuluj"), Qt::LeftButton);
         },
         false},
        {"Tab", [](QDialog&) { nacisnij(Qt::Key_Tab); }, true},
    };
    // inne is raised before each use, so the three ways type 18, 19 and 20 months over the stored
    // 12.
    int inne = 5;
    for (const auto& s : sposoby) {
        SCOPED_TRACE(s.jak);
        ui.wyczysc();
        // A No answer to the recount question keeps the typed period unrecounted.
        ui.odpowiedzi = {mrNo};
        list::setModalRunner([&](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            auto* okres = Nazwany<QAbstractSpinBox>(&d, "DBSpinEditNaIleMiesiecy");
            okres->setFocus(Qt::TabFocusReason);
            okres->selectAll();
            napisz(QString::number(miesiace + ++inne));
            s.zrob(d);
            // A way that left the dialog open (Tab) then cancels it, so every case ends without
            // saving.
            if (d.isVisible()) Nazwany<QPushButton>(&d, "BitBtnAnuluj")->click();
            return d.result();
        });
        okno->AcEdytujDatyExecute();
        ASSERT_EQ(ui.okna().size(), s.pyta ? 1u : 0u);
        if (s.pyta)
            EXPECT_EQ(ui.okna()[0].tekst,
                      QStringLiteral("Data nastastępnego przeglądu nie wynika z daty "
                                     "poprzedniego!\r\nPrzeliczyć?"));
        EXPECT_EQ(wartosc(wiersz).toDouble(), miesiace);
        // Closed without "Zapisz": the row is no longer edited and shows what is stored.
        EXPECT_FALSE(h.editing());
        EXPECT_EQ(h.fieldByName(QStringLiteral("NaIleMiesiecy")).asFloat(), miesiace);
    }
}

// The history row has no previous place. Withdrawing with Yes clears the register's place and
// deletes the row.
TEST_F(Historia, WycofanieZmianyMiejscaZPustymPoprzednim) {
    sql(QStringLiteral("UPDATE tHistMI SET tHistMIIDPoprzMI = NULL"));
    otworz(1, false, TFormHistoria::ZmianyMI);
    EXPECT_TRUE(modul->adsHistMI->active());
    ui.odpowiedzi = {mrYes};
    okno->AcWycofajZmianeMIExecute();
    EXPECT_TRUE(wartosc(QStringLiteral("SELECT MInstalacjiID FROM kasy WHERE Id = 1")).isNull());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM tHistMI")).toInt(), 0);
    // Switching to the orders page closes the place-history dataset.
    okno->PokazStrone(TFormHistoria::Zlecenia);
    EXPECT_FALSE(modul->adsHistMI->active());
}

// The register is on version 3 and the archive holds versions 1 and 2.
TEST_F(Historia, InstalacjeUsunWycofajWyczysc) {
    sql(
        QStringLiteral("UPDATE kasy SET kWersja = 3, DataFiskalizacji = 46000 WHERE Id = 1; "
                       "INSERT INTO hin_HistInst (ID, hinKasaID, hinWersja, hinDataFiskalizacji) "
                       "VALUES (1, 1, 1, 44000), (2, 1, 2, 45000)"));
    otworz(1, false, TFormHistoria::Instalacje);
    TdmHistoriaKas& dm = *okno->modul();
    EXPECT_EQ(dm.fqHistInstal->recordCount(), 2);
    EXPECT_TRUE(wl("acUsunZHistoriiDelete"));
    ASSERT_TRUE(dm.fqHistInstal->locate(QStringLiteral("ID"), 1));
    ui.odpowiedzi = {mrYes};
    // Yes deletes archive row 1, leaving row 2.
    okno->AcUsunZHistoriiExecute();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT group_concat(ID) FROM hin_HistInst")),
              QStringLiteral("2"));
    ui.odpowiedzi = {mrYes};
    // Withdrawing the installation sets the register back to version 2 and disables both archive
    // actions.
    okno->AcWycofajInstalacjeExecute();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT kWersja FROM kasy WHERE Id = 1")).toInt(), 2);
    EXPECT_FALSE(wl("acUsunZHistoriiDelete"));
    EXPECT_FALSE(wl("acWycofajInstalacjeEditDelete"));
    ui.odpowiedzi = {mrYes};
    // Clearing keeps version 2, empties the fiscalisation date and deletes the whole archive.
    okno->AcWyczyscZKasyExecute();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT kWersja FROM kasy WHERE Id = 1")).toInt(), 2);
    EXPECT_TRUE(wartosc(QStringLiteral("SELECT DataFiskalizacji FROM kasy WHERE Id = 1")).isNull());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")).toInt(), 0);
}

// The archive of installations titles its columns as the register record names the fields.
TEST_F(Historia, ArchiwumInstalacjiZPolskimiTytulami) {
    otworz(1, false, TFormHistoria::Instalacje);
    QAbstractItemModel* m = w<db::DBGrid>("DBGridHistInstal")->model();
    QStringList tytuly;
    for (int c = 0; c < m->columnCount(); ++c) tytuly << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(tytuly,
              (QStringList{"Książka serwisowa nr", "Imię reparanta", "Nazwisko reparanta", "Nr legitymacji",
                           "Data instalacji", "Godzina instalacji", "Stan licznika niefiskalnego",
                           "Sposób użytkowania", "Potwierdzenie całości plomb",
                           "Przedstawiciel właściciela kasy", "Nr fabryczny", "Nr unikatowy",
                           "Nr ewidencyjny", "Data archiwizacji", "Data sprzedaży", "Data fiskalizacji",
                           "Ostatni przegląd", "Następny przegląd", "Data likwidacji"}));
}

// Unchecking all seven days, then encoding, rechecks day 0 and warns once. The encoded days become
// 2 and the day count 1.
TEST_F(Historia, DniOtwarciaIZapisKoncaKasy) {
    otworz(1, false, TFormHistoria::Wyliczenia);
    EXPECT_EQ(okno->wyliczenia().MaxIloscRap, 1830);
    for (int i = 0; i < 7; ++i)
        w<QCheckBox>(QStringLiteral("cbDzien%1").arg(i).toLatin1().constData())->setChecked(false);
    okno->KodujDniOtwarcia();
    EXPECT_TRUE(w<QCheckBox>("cbDzien0")->isChecked());
    EXPECT_EQ(okno->wyliczenia().DniOtwarcia, 2);
    EXPECT_EQ(okno->wyliczenia().IleDni, 1);
    ASSERT_EQ(dymki().size(), 1u);
    EXPECT_EQ(dymki()[0].tekst, QStringLiteral("Jeden dzień w tygodniu musi być czynne!"));
    // Setting 30 reports leaves 1830 − 30 = 1800 remaining.
    w<QSpinBox>("JvSpinEditIloscRapEdit")->setValue(30);
    EXPECT_EQ(w<QSpinBox>("JvSpinEditPozostEdit")->value(), 1800);
    // Saving writes "2/1" to the place and 1800 to the register.
    okno->ZapiszWyliczenia();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT CzynneWTygodniu || '/' || DniWTygodniu FROM TMInstal "
                                     "WHERE Id = 1")),
              QStringLiteral("2/1"));
    EXPECT_EQ(wartosc(QStringLiteral("SELECT PozostIloscRap FROM kasy WHERE Id = 1")).toInt(),
              1800);
}

// The date of the count is typed in its editor: the estimate starts from it and "Zapisz" stores it.
TEST_F(Historia, DataWpisuWpisanaLiczyIZapisuje) {
    otworz(1, false, TFormHistoria::Wyliczenia);
    QApplication::setActiveWindow(okno);
    auto* data = w<QLineEdit>("DateEditDataWpisuEdit");
    data->setFocus();
    data->selectAll();
    // The typed date shows in the editor as typed.
    napisz(QStringLiteral("01.03.2026"));
    EXPECT_EQ(data->text(), QStringLiteral("01.03.2026"));
    // Tab leaves the editor, which makes the estimate start from the typed date before saving.
    nacisnij(Qt::Key_Tab);
    EXPECT_EQ(okno->wyliczenia().DataWpisuIlosciRap, db::DoSerialu(QDate(2026, 3, 1)));
    okno->ZapiszWyliczenia();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT DataWpisuIlosciRap FROM kasy WHERE Id = 1")).toDouble(),
              db::DoSerialu(QDate(2026, 3, 1)));
}

TEST_F(Historia, ZleceniaIPrzebieg) {
    otworz(1, false, TFormHistoria::Zlecenia);
    db::DataSet& z = *modul->ADSListaZlecen;
    // Two orders are listed for register 1. Order 1002 has two log rows, and the current one is
    // "Przyjęto".
    EXPECT_EQ(z.recordCount(), 2);  // register orders only
    ASSERT_TRUE(z.locate(QStringLiteral("newID"), 1002));
    EXPECT_EQ(modul->ADSLogZlec->recordCount(), 2);
    EXPECT_EQ(modul->ADSLogZlec->fieldByName(QStringLiteral("Opis")).asString(),
              QStringLiteral("Przyjęto"));
    // The description memo is accepted as read-only either by its own flag or by its link refusing
    // edits.
    EXPECT_TRUE(w<db::DBMemo>("DBMemoOpis")->isReadOnly() ||
                !w<db::DBMemo>("DBMemoOpis")->link().canEdit());
}

// The inspections show the mode each was made under and the mode set for the next one.
TEST_F(Historia, PrzegladyZTrybemWykonaniaINastepnego) {
    // One inspection with execution mode 2 and next mode 3 replaces register 1's history.
    sql(QStringLiteral(
        "DELETE FROM HistPrzegladow WHERE KasaID = 1; INSERT INTO HistPrzegladow "
        "(IDHistPrzegladow, KasaID, DataWykonania, TrybWykonaniaID, TrybNastID) "
        "VALUES (90, 1, 45000, 2, 3)"));
    otworz(1, false, TFormHistoria::Przeglady);
    QAbstractItemModel* m = w<db::DBGrid>("DBGridPrzeglady")->model();
    QStringList tytuly;
    for (int c = 0; c < m->columnCount(); ++c)
        tytuly << m->headerData(c, Qt::Horizontal).toString();
    const int wykonany = tytuly.indexOf(QStringLiteral("Wykonany w trybie"));
    const int nastepny = tytuly.indexOf(QStringLiteral("Tryb następnego"));
    // The titles are joined into the failure message, so a moved column shows where it went.
    ASSERT_EQ(wykonany, 1) << tytuly.join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(nastepny, 4) << tytuly.join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(m->rowCount(), 1);
    // The grid shows mode names, not their IDs 2 and 3.
    EXPECT_EQ(m->data(m->index(0, wykonany)).toString(), QStringLiteral("Bez wezwania"));
    EXPECT_EQ(m->data(m->index(0, nastepny)).toString(), QStringLiteral("Po telefonie"));
}

// "Wymień" runs the replacement only while the main window's history action is enabled.
TEST_F(Historia, WymienTylkoGdyHistoriaGlownegoOknaWlaczona) {
    int wymian = 0;
    WindowRegistry::global().registerModal(QStringLiteral("TFormWymianaModulu"),
                                           [&](QWidget*, const QVariantList&) {
                                               ++wymian;
                                               return QVariant();
                                           });
    // The history window is a child of glowne, which carries the enabled state of the main
    // window's replacement action.
    QWidget glowne;
    auto* historia = new QAction(&glowne);
    historia->setObjectName(QStringLiteral("AcWymianyPF"));
    for (const bool wlaczona : {false, true}) {
        SCOPED_TRACE(wlaczona);
        historia->setEnabled(wlaczona);
        wymian = 0;
        delete okno.data();
        okno = new TFormHistoria(&glowne, 1, false);
        okno->PokazStrone(TFormHistoria::Wymiany);
        // The history's own action is enabled in both rounds; only the main window's action
        // decides whether the stub runs.
        ASSERT_TRUE(wl("AcWymienEditInsert"));
        w<QAction>("AcWymienEditInsert")->trigger();
        EXPECT_EQ(wymian, wlaczona ? 1 : 0);
    }
    delete okno.data();
    WindowRegistry::global().unregister(QStringLiteral("TFormWymianaModulu"));
}

// The inspection page names a missing ID card.
TEST_F(Historia, BrakLegitymacjiNazwany) {
    sql(QStringLiteral("UPDATE HistPrzegladow SET hpRprLegitymacja = NULL WHERE KasaID = 1"));
    otworz(1, false, TFormHistoria::Przeglady);
    auto* legitymacja = w<QLineEdit>("DBEditLegitymacjaEdit");
    ASSERT_FALSE(modul->ADSHPrzegl->isEmpty());
    EXPECT_TRUE(legitymacja->text().isEmpty());
    EXPECT_EQ(legitymacja->placeholderText(), QString::fromUtf8("(brak uprawnień)"));
}

// On the page "Wymiany pamięci fiskalnych" Ctrl+Enter presses "Wymień" from the first key,
// whatever control has the focus (the pager's tabs too), and the keypad's Ctrl+Enter does the
// same: it never closes the window.
TEST_F(Historia, CtrlEnterWymieniaZKazdegoMiejscaIZKlawiaturyNumerycznej) {
    int wymian = 0;
    WindowRegistry::global().registerModal(QStringLiteral("TFormWymianaModulu"),
                                           [&](QWidget*, const QVariantList&) {
                                               ++wymian;
                                               return QVariant();
                                           });
    // Every key below must run the replacement once and leave the window open, so the count rises
    // by one per case.
    otworz(1, false, TFormHistoria::Wymiany);
    QApplication::setActiveWindow(okno);
    const struct {
        const char* gdzie;  // none: where the showing put the focus
        Qt::KeyboardModifiers mods;
        Qt::Key key;
    } przypadki[] = {
        {nullptr, Qt::ControlModifier, Qt::Key_Return},
        {nullptr, Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter},
        {"qt_tabwidget_tabbar", Qt::ControlModifier, Qt::Key_Return},
        {"qt_tabwidget_tabbar", Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter},
        {"DBGridWymiany", Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter},
    };
    int oczekiwane = 0;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.gdzie ? p.gdzie : "as shown");
        // The focus is moved to the pager's tab bar or the grid. The first two cases keep the
        // focus the showing set.
        if (p.gdzie) okno->findChild<QWidget*>(QString::fromLatin1(p.gdzie))->setFocus();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), p.key, p.mods);
        EXPECT_EQ(wymian, ++oczekiwane);
        EXPECT_TRUE(okno->isVisible());
    }
    WindowRegistry::global().unregister(QStringLiteral("TFormWymianaModulu"));
}

// At the size it opens with, the inspections grid shows each of its columns whole beside the
// inspection's editors: none cut at the grid's edge, none behind its scroll bar.
TEST_F(Historia, PrzegladyCaleWRozmiarzeOtwarcia) {
    otworz(1, false, TFormHistoria::Przeglady);
    // Pending events are processed so the layout has sized the grid before its width is measured.
    QCoreApplication::processEvents();
    ASSERT_FALSE(modul->ADSHPrzegl->isEmpty());
    auto* siatka = w<QTableView>("DBGridPrzeglady");
    // The header's total length fits the viewport, so no column is cut and no horizontal scroll
    // bar shows.
    EXPECT_LE(siatka->horizontalHeader()->length(), siatka->viewport()->width());
    EXPECT_FALSE(siatka->horizontalScrollBar()->isVisible());
}

TEST_F(Historia, LiczbyWydrukowZgloszen) {
    otworz(1, false, TFormHistoria::Wydruki);
    auto* pod = w<db::DBSpinEdit>("DBSpinEditLiczbaZgloszPodEdit");
    auto* serw = w<db::DBSpinEdit>("DBSpinEditLiczbaZgloszSerwEdit");
    // updateRecord pushes each spin value into its field before save, which writes "3/5" and ends
    // the edit.
    pod->setValue(3);
    pod->updateRecord();
    serw->setValue(5);
    serw->updateRecord();
    w<QToolButton>("BitBtnZapiszWydr")->click();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT tKasyLiczbaZgloszPod || '/' || tKasyLiczbaZgloszSerw "
                                     "FROM kasy WHERE Id = 1")),
              QStringLiteral("3/5"));
    EXPECT_FALSE(modul->ADSKasy->editing());
}

TEST_F(Historia, RejestrOtwieraNaStronieIKasie) {
    ZarejestrujHistorie();
    int strona = -1;
    qint64 kasa = 0;
    // The runner reads the page and register instead of running exec() and returns 0.
    list::setModalRunner([&](QDialog& d) {
        strona = d.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex();
        kasa = static_cast<TFormHistoria&>(d).kasaId();
        return 0;
    });
    // With only a page argument, the window takes the list's current register, 2. Adding register
    // 1 and false opens on register 1.
    modul->ADSKasy->locate(QStringLiteral("Id"), 2);
    WindowRegistry::global().run(QStringLiteral("TFormHistoria"), nullptr,
                                 {TFormHistoria::Instalacje});
    EXPECT_EQ(strona, TFormHistoria::Instalacje);
    EXPECT_EQ(kasa, 2);
    WindowRegistry::global().run(QStringLiteral("TFormHistoria"), nullptr,
                                 {TFormHistoria::Wymiany, 1, false});
    EXPECT_EQ(strona, TFormHistoria::Wymiany);
    EXPECT_EQ(kasa, 1);
    // No window is left in the FormHistoria global after either run.
    EXPECT_FALSE(FormHistoria);
    WindowRegistry::global().unregister(QStringLiteral("TFormHistoria"));
}

}  // namespace
}  // namespace rpr::test
