// Every save of the register windows that meets another workstation holding the database past
// any wait asks "Czy ponowić zapis?", keeps what was typed, and saves it after the release.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>

#include "Nazwane.h"
#include "OknaKasy.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TdmKasaData.h"
#include "registers/EdytujDatyPrzegladow.h"
#include "registers/Fiskalizacja.h"
#include "registers/Historia.h"
#include "registers/InicjKasy.h"
#include "registers/ProtOdczytu.h"
#include "registers/WykPrzegladu.h"
#include "registers/WymianaModulu.h"
#include "registers/ZamianySeryjne.h"
#include "registers/Zlikwiduj.h"
#include "shell/db/DateEdit.h"
#include "shell/list/ModalRun.h"
#include "support/InneStanowisko.h"

namespace rpr::test {
namespace {

// Fixture for the busy-database paths. On top of OknaKasy it grants insert, edit and delete
// rights, registers the liquidation and read-out protocol windows, stubs the windows a save opens
// next, and replaces modal execution with a runner that hands each dialog to the path's own
// script.
class ZajetaBaza : public OknaKasy {
protected:
    void SetUp() override {
        OknaKasy::SetUp();
        // Called on the fixture's connection before any window is built, so every path below meets
        // the other workstation under the same setting.
        InneStanowisko::bezCzekania(con());
        // Rights are reset to defaults before three are granted, so nothing left over from an
        // earlier test leaks in. TearDown resets them again.
        PrawaUzytkownika = TPrawaUzytkownika{};
        PrawaUzytkownika.CanInsert = PrawaUzytkownika.CanEdit = PrawaUzytkownika.CanDelete = true;
        // Registered so that WindowRegistry::global().run finds these windows in the read-out and
        // liquidation paths. TearDown unregisters both, together with the three stubs.
        ZarejestrujZlikwiduj();
        ZarejestrujProtOdczytu();
        // The windows a save opens next: none comes up.
        for (const char* n : {"TFormWydruki", "TFormWykPrzegladu", "TFormZmMInstal"})
            WindowRegistry::global().registerModal(QString::fromLatin1(n),
                                                   [](QWidget*, const QVariantList&) { return QVariant(0); });
        // Stands in for exec. Without a script in wDialogu the dialog counts as Rejected, so an
        // unscripted modal window ends at once. The runner it replaces is kept in poprzedni and
        // restored in TearDown.
        poprzedni = list::setModalRunner([this](QDialog& d) {
            // The dialog must be visible, because the read-out path's check expects isVisible on
            // this very dialog while the question is up.
            d.show();  // as exec shows it
            return wDialogu ? wDialogu(d) : int(QDialog::Rejected);
        });
        // The update runs before the register dataset opens, so the opened dataset reads the
        // changed row.
        con().executeScript(QStringLiteral("UPDATE kasy SET DataFiskalizacji = 46000 WHERE Id = 1"));
        modul->ADSKasy->open();
    }
    void TearDown() override {
        // The QPointer is null once the window has been destroyed, and deleting null does nothing.
        // So this is harmless after the loop has already deleted each path's window.
        delete okno.data();
        // The runner is restored before the registrations go, so later tests get the previous
        // modal behaviour back.
        list::setModalRunner(poprzedni);
        for (const char* n : {"TFormWydruki", "TFormWykPrzegladu", "TFormZmMInstal", "TFormZlikwiduj",
                              "TFormProtOdczytu"})
            WindowRegistry::global().unregister(QString::fromLatin1(n));
        PrawaUzytkownika = TPrawaUzytkownika{};
        OknaKasy::TearDown();
    }
    // Moves the register dataset's cursor to the row with this Id. ASSERT inside a void helper
    // returns only from the helper, so the caller keeps running after a failed locate.
    void naKasie(qint64 id) { ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), id)); }
    // Types into an edit as the user would.
    void wpisz(QWidget* okno, const char* nazwa, const QString& tekst) {
        // Nazwany finds the named child of that type under the window.
        auto* e = Nazwany<QLineEdit>(okno, nazwa);
        // setText alone does not emit textEdited, which Qt sends only for user edits. The signal
        // is emitted by hand so that handlers listening for typing see the change as well.
        e->setText(tekst);
        Q_EMIT e->textEdited(tekst);
    }
    // Used while the question is up, to prove the typed text is still in the edit.
    QString tekstW(QWidget* okno, const char* nazwa) { return Nazwany<QLineEdit>(okno, nazwa)->text(); }
    // sql is a table name plus an optional WHERE clause. For example, "HistPrzegladow WHERE KasaID
    // = 1" becomes "SELECT count(*) FROM HistPrzegladow WHERE KasaID = 1".
    int ile(const QString& sql) { return wartosc(QStringLiteral("SELECT count(*) FROM ") + sql).toInt(); }

    // Holds whichever window or dialog the current path works on. It becomes null when that object
    // is destroyed, so repeated deletes cannot free it twice.
    QPointer<QWidget> okno;
    // The current path's script for the next modal dialog. It is cleared after each path, so a
    // later path's dialogs are rejected unless it sets its own.
    std::function<int(QDialog&)> wDialogu;
    // The modal runner that was in place before SetUp, put back in TearDown.
    list::ModalRunner poprzedni;
};

// One save: `zapisz` opens the window, types, lets the other workstation take the database and
// saves; `wpisane` looks at the window while the question is up; `zapisane` at the database after.
struct Sciezka {
    // Shown by SCOPED_TRACE, so a failed expectation names the path it came from.
    const char* opis;
    std::function<void(InneStanowisko&)> zapisz;
    // Left null by paths that have no window state worth checking while asked.
    std::function<void()> wpisane;
    // Called directly by the loop, so every path has to set it.
    std::function<void()> zapisane;
};

// The paths run in array order against one shared database, and later ones depend on earlier ones.
// The "undo of the last inspection" path expects the FV/7 row written by the first path to be the
// newest.
TEST_F(ZajetaBaza, PytaZachowujeWpisaneIZapisujePoZwolnieniu) {
    // The serial value of the date the fiscalisation and liquidation paths enter; their stored
    // columns are compared with it.
    const double dzien = db::DoSerialu(QDate(2026, 3, 2));
    // Counted before any path runs. The first path adds one row and the undo path removes it, so
    // the final check expects this same count.
    const int przegladow = ile(QStringLiteral("HistPrzegladow WHERE KasaID = 1"));
    const Sciezka sciezki[] = {
        {"inspection, Wykonaj",
         [&](InneStanowisko& inne) {
             naKasie(1);
             // Built without a parent and reachable only through okno. The loop deletes it after
             // the path.
             auto* o = new TFormWykPrzegladu;
             okno = o;
             o->show();
             wpisz(o, "DBEditNrFaktury", QStringLiteral("FV/7"));
             // The database is taken after the typing and before the click, so only the save
             // itself meets the other workstation.
             inne.zajmij();
             o->WykonajClick();
         },
         [&] {
             // While the retry question is up the window stays open and keeps the invoice number
             // that was typed.
             EXPECT_TRUE(okno->isVisible());
             EXPECT_EQ(tekstW(okno, "DBEditNrFaktury"), QStringLiteral("FV/7"));
         },
         [&] {
             // Exactly one history row carries the invoice, so the retried save wrote once and not
             // twice.
             EXPECT_EQ(ile(QStringLiteral("HistPrzegladow WHERE KasaID = 1 AND NrFaktury = 'FV/7'")), 1);
             EXPECT_EQ(static_cast<QDialog*>(okno.data())->result(), QDialog::Accepted);
         }},
        {"fiscalisation",
         [&](InneStanowisko& inne) {
             naKasie(2);
             // The second argument and naKasie(2) both name register 2, the row the stored-date
             // check reads.
             auto* o = new TFormFiskalizacja(nullptr, 2);
             okno = o;
             o->show();
             // The date is set on the date edit directly, not typed.
             Nazwany<rpr::db::DateEdit>(o, "DateEditDataFiskalizacji")->setDate(QDate(2026, 3, 2));
             inne.zajmij();
             o->ButtonUfiskalnijClick();
         },
         [&] {
             EXPECT_TRUE(okno->isVisible());
             EXPECT_EQ(Nazwany<rpr::db::DateEdit>(okno, "DateEditDataFiskalizacji")->date(), QDate(2026, 3, 2));
         },
         [&] { EXPECT_EQ(wartosc(QStringLiteral("SELECT DataFiskalizacji FROM kasy WHERE Id = 2")).toDouble(), dzien); }},
        {"fiscal memory replacement",
         [&](InneStanowisko& inne) {
             naKasie(1);
             auto* o = new TFormWymianaModulu;
             okno = o;
             o->show();
             wpisz(o, "DBEditNowyNrUn", QStringLiteral("NOW12345678"));
             // Queued before zajmij, so the answer is ready for the window's own confirmation and
             // the save then goes on to meet the held database.
             inne.odpowiedzi = {mrOk};  // "Czy napewno chcesz dokonać wymiany"
             inne.zajmij();
             o->ButtonWymienClick();
         },
         [&] {
             EXPECT_TRUE(okno->isVisible());
             EXPECT_EQ(tekstW(okno, "DBEditNowyNrUn"), QStringLiteral("NOW12345678"));
         },
         [&] {
             EXPECT_EQ(wartosc(QStringLiteral("SELECT NrUnikatowy FROM kasy WHERE Id = 1")).toString(),
                       QStringLiteral("NOW12345678"));
             // One replacement record exists for the new number, alongside the changed
             // NrUnikatowy.
             EXPECT_EQ(ile(QStringLiteral("WymModulow WHERE NowyNrUn = 'NOW12345678'")), 1);
         }},
        {"read-out protocol",
         [&](InneStanowisko& inne) {
             // run blocks until the runner returns, so typing, taking the database and clicking
             // Zapisz all happen inside the script. okno points at the dialog so the while-asked
             // check and the loop's delete reach it.
             wDialogu = [&](QDialog& d) {
                 okno = &d;
                 wpisz(&d, "DBEditPracownikUrzedu", QStringLiteral("Kowalska"));
                 inne.zajmij();
                 Nazwany<QAbstractButton>(&d, "ButtonZapisz")->click();
                 return d.result();
             };
             // The argument list carries register Id 2, the KasaID the saved protocol is checked
             // for.
             WindowRegistry::global().run(QStringLiteral("TFormProtOdczytu"), nullptr, {2});
         },
         [&] {
             EXPECT_TRUE(okno->isVisible());
             EXPECT_EQ(tekstW(okno, "DBEditPracownikUrzedu"), QStringLiteral("Kowalska"));
         },
         [&] {
             EXPECT_EQ(ile(QStringLiteral("TProtokolOdczytu WHERE KasaID = 2 AND PracownikUrzedu = 'Kowalska'")), 1);
         }},
        {"liquidation",
         [&](InneStanowisko& inne) {
             // okno is not set here, so the loop's delete finds it already null after the previous
             // path's window went.
             wDialogu = [&](QDialog& d) {
                 Nazwany<rpr::db::DateEdit>(&d, "DateEditDataLikwidacji")->setDate(QDate(2026, 3, 2));
                 inne.zajmij();
                 Nazwany<QAbstractButton>(&d, "ButtonTak")->click();
                 return d.result();
             };
             // run's result is the runner's return value, which is the dialog's result after the
             // button click.
             EXPECT_TRUE(WindowRegistry::global().run(QStringLiteral("TFormZlikwiduj"), nullptr, {2}).toBool());
         },
         nullptr,
         [&] {
             // Status and date are joined so that one query checks both. The expected value is
             // status 2 and dzien.
             EXPECT_EQ(wartosc(QStringLiteral("SELECT Status || '|' || DataLikwidacji FROM kasy WHERE Id = 2")).toString(),
                       QStringLiteral("2|%1").arg(dzien));
         }},
        {"history, undo of the last inspection",
         [&](InneStanowisko& inne) {
             auto* o = new TFormHistoria(nullptr, 1, false);
             okno = o;
             // The page is chosen before the window is shown.
             o->PokazStrone(TFormHistoria::Przeglady);
             o->show();
             inne.odpowiedzi = {mrOk};  // "Czy na pewno usunąć ostatni przegląd?"
             inne.zajmij();
             // The delete is started through the named action, the same way a menu or shortcut
             // would start it.
             Nazwany<QAction>(o, "AcAnulujOstPrzegladEditDelete")->trigger();
         },
         nullptr,
         [&] {
             // The inspection recorded above was the newest.
             EXPECT_EQ(ile(QStringLiteral("HistPrzegladow WHERE KasaID = 1")), przegladow);
             // Checked across every register, so the FV/7 row is gone wherever it was stored.
             EXPECT_EQ(ile(QStringLiteral("HistPrzegladow WHERE NrFaktury = 'FV/7'")), 0);
         }},
        {"history, undo of the change of place",
         [&](InneStanowisko& inne) {
             auto* o = new TFormHistoria(nullptr, 1, false);
             okno = o;
             o->PokazStrone(TFormHistoria::ZmianyMI);
             o->show();
             // The queued answer to the question the undo action asks before it writes.
             inne.odpowiedzi = {mrYes};
             inne.zajmij();
             o->AcWycofajZmianeMIExecute();
         },
         nullptr,
         [&] {
             // The undo leaves no place-change history and register 1's place back at 2.
             EXPECT_EQ(ile(QStringLiteral("tHistMI")), 0);
             EXPECT_EQ(wartosc(QStringLiteral("SELECT MInstalacjiID FROM kasy WHERE Id = 1")).toInt(), 2);
         }},
        {"history, dates of the newest inspection",
         [&](InneStanowisko& inne) {
             auto* o = new TFormHistoria(nullptr, 1, false);
             okno = o;
             o->PokazStrone(TFormHistoria::Przeglady);
             o->show();
             // AcEdytujDatyExecute opens the date editor as a modal dialog. The script writes 13
             // into the history dataset's field, takes the database, and calls the dialog's save
             // handler directly.
             wDialogu = [&](QDialog& d) {
                 Modul_bazy->ADSHPrzegl->fieldByName(QStringLiteral("NaIleMiesiecy")).setAsInteger(13);
                 inne.zajmij();
                 static_cast<TfrmEdytujDatyPrzegladow&>(d).BitBtnZapiszClick();
                 return d.result();
             };
             o->AcEdytujDatyExecute();
         },
         [&] { EXPECT_EQ(Modul_bazy->ADSHPrzegl->fieldByName(QStringLiteral("NaIleMiesiecy")).asInteger(), 13); },
         [&] { EXPECT_EQ(wartosc(QStringLiteral("SELECT CoIlePrzeglad FROM kasy WHERE Id = 1")).toInt(), 13); }},
        {"installation",
         [&](InneStanowisko& inne) {
             naKasie(1);
             auto* o = new TfrmInicjKasy;
             okno = o;
             // The flag is set before show, so the window opens in its new-installation mode.
             o->bInitNew = true;
             o->show();
             // The values go straight into the data module's query fields rather than into
             // widgets, and the same fields are read back below.
             dmKasaData->fqKasy->fieldByName(QStringLiteral("kStanLicznInst")).setAsFloat(77);
             dmKasaData->fqKasy->fieldByName(QStringLiteral("kDataInstal")).setAsFloat(45992);
             inne.zajmij();
             Nazwany<QAbstractButton>(o, "btnOK")->click();
         },
         [&] {
             EXPECT_TRUE(okno->isVisible());
             // The meter reading entered is still in the query while the question is up.
             EXPECT_EQ(dmKasaData->fqKasy->fieldByName(QStringLiteral("kStanLicznInst")).asFloat(), 77);
         },
         [&] { EXPECT_EQ(wartosc(QStringLiteral("SELECT tKasyStanLicznInst FROM kasy WHERE Id = 1")).toDouble(), 77); }},
        {"serial changes, inspection interval",
         [&](InneStanowisko& inne) {
             auto* o = new TfrmZamianySeryjne;
             okno = o;
             o->PokazStrone(TfrmZamianySeryjne::Czestotliwosc);
             o->show();
             Nazwany<QSpinBox>(o, "JvSpinEditCoIle")->setValue(18);
             // The start date for the change is set before the click; the check afterwards only
             // asks that at least one register now has interval 18.
             Nazwany<rpr::db::DateEdit>(o, "DateEditOdDaty")->setDate(QDate(2000, 1, 1));
             // The queued answer to the window's "are you sure" question, so the save reaches the
             // held database.
             inne.odpowiedzi = {mrYes};  // "Na pewno przeprowadzić zmiany?"
             inne.zajmij();
             o->BtZmienClick();
         },
         [&] { EXPECT_EQ(Nazwany<QSpinBox>(okno, "JvSpinEditCoIle")->value(), 18); },
         [&] { EXPECT_GT(ile(QStringLiteral("kasy WHERE CoIlePrzeglad = 18")), 0); }},
    };
    // For each path, its save and its while-asked check go to ZapisPrzyZajetejBazie together with
    // plik. The database check runs once that call returns.
    for (const Sciezka& s : sciezki) {
        SCOPED_TRACE(s.opis);
        ZapisPrzyZajetejBazie(plik, s.zapisz, s.wpisane);
        s.zapisane();
        // Cleared so a dialog in the next path is not driven by this path's script.
        wDialogu = nullptr;
        // The window is deleted here rather than in TearDown, so each path starts with no window
        // left over. The QPointer then reads null.
        delete okno.data();
    }
}

}  // namespace
}  // namespace rpr::test
