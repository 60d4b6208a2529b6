// The device printouts and device-order printouts on fixture templates.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <optional>

#include "OknoTestowe.h"
#include "Wydruki.h"
#include "core/Edycja.h"
#include "core/Uprawnienia.h"
#include "core/db/DzienSerial.h"
#include "devices/FunkcjaUrzadzenZave.h"
#include "devices/TFormLikwidacjaUrzadzenia.h"
#include "devices/TFormListaUrzadzen.h"
#include "devices/TFormWydrZlecUrzadzen.h"
#include "devices/TFormWydrukiUrzadzen.h"
#include "orders/PozycjeDZlecen.h"
#include "printouts/DMRaporty.h"
#include "printouts/WydrZlecDlaKas.h"
#include "shell/FormaBazowa.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/Klawisze.h"

namespace rpr::test {
namespace {

// Fixture for both printout windows on the Zave edition. It grants CanEditPrn, installs a plain
// widget as main window, adds order rows and writes three list templates into the template folder.
// Some tests overwrite templates with the program's own copies.
class WydrukiUrzadzenTest : public WydrukiTest {
protected:
    WydrukiUrzadzenTest() {
        UstawEdycje(Edycja::Zave());
        PrawaUzytkownika.CanEditPrn = true;
        UstawGlowneOkno(&glowne);
        // Device orders 1004 and 1005 join 1003 with Status 3 and KasaID 1, so status conditions
        // have finished rows to count. Device 1 gets stored inspection technician 1, which
        // ZmienionyReparantWProtokoleIZapisPoWydruku reads back before printing.
        modul->ADOConReparant.executeScript(
            QStringLiteral("INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, KasaID) VALUES "
                           "(4, 1004, 2, 2026, 3, 1), (5, 1005, 3, 2026, 3, 1);"
                           "UPDATE TUrzadzenia SET IDSerwDoPrzegl = 1 WHERE ID = 1;"));
        // Each of the three templates lists frDSProducent.KodProducenta. Preparing the inspection
        // order, the service report or the order table therefore finds a loadable template without
        // the program's own copies.
        for (const char* n : {"Przeglad_Urzadzenia.fr3", "ZlecUrzadzenSZ.fr3", "TblZlecenU.fr3"})
            ZapiszWzorzec(folderWzorcow() + QLatin1Char('/') + QLatin1String(n),
                          WzorzecListy(QStringLiteral("frDSProducent"),
                                       QStringLiteral("[frDSProducent.KodProducenta]")));
    }
    // Clears the main-window pointer before glowne is destroyed and resets the whole rights
    // struct, so rights granted inside a test do not reach the next one.
    ~WydrukiUrzadzenTest() override {
        UstawGlowneOkno(nullptr);
        PrawaUzytkownika = {};
    }
    QWidget glowne;
    // Preferences window whose wartosci map tests fill before a form reads it. For example,
    // CzyPokwitNaDoleEdit switches the default order template to its ZPD variant.
    OknoTestowe preferencje{OknoListy::FormPreferencje};
};

// Takes back what ZarejestrujOknaUrzadzen registered.
void WyrejestrujOknaUrzadzen() {
    // The names must stay in step with the registration, or a left-out name keeps its window
    // registered for later tests. PozycjeZleceniaUrzadzeniaDrukujaProtokolUrzadzenia unregisters
    // this list plus two more windows itself.
    for (const char* n :
         {"TFormRodzUrzadzen", "TFormUrzadzenie", "TFormListaUrzadzen", "TFormZlecenieUrzadzen",
          "TFormWykPrzegladUrzadzenia", "TFormHistUrzadzen", "TFormLikwidacjaUrzadzenia",
          "TFormWydrukiUrzadzen", "TFormWydrZlecUrzadzen"})
        WindowRegistry::global().unregister(QString::fromLatin1(n));
}

// Page 1 holds the order tables, and the status combo's index 0, 1, 2 maps to Status = 2, = 3 and
// > 1. The counts 1, 2, 3 include no register order, although register rows live in the same
// zlec_kasy table.
TEST_F(WydrukiUrzadzenTest, TabeleZlecenUrzadzenBezZlecenKas) {
    TFormWydrZlecUrzadzen okno(1003);
    okno.PokazStrone(1);
    auto* status = okno.findChild<QComboBox*>(QStringLiteral("ComboBoxRodzajZlecenia"));
    // order 1003 open; 1004 and 1005 finished; registers never
    const struct {
        int wiersze;
        const char* warunek;
    } przypadki[] = {
        {1, " zlec_kasy.Status = 2"}, {2, " zlec_kasy.Status = 3"}, {3, " zlec_kasy.Status > 1"}};
    for (int i = 0; i < 3; ++i) {
        // UstawWarunkiZlecen rebuilds ADSZleceniaU from the combo, so the count and SQL tail
        // checked below belong to the index just set.
        status->setCurrentIndex(i);
        okno.UstawWarunkiZlecen();
        EXPECT_EQ(DMRaporty->ADSZleceniaU->recordCount(), przypadki[i].wiersze) << i;
        EXPECT_TRUE(DMRaporty->ADSZleceniaU->commandText().endsWith(
            QString::fromLatin1(przypadki[i].warunek)))
            << i;
    }
    // With the table page shown, the window names TblZlecenU.fr3, which the fixture wrote, so
    // CoDrukowac finds a template to prepare.
    EXPECT_EQ(okno.NazwaWzorca(), QStringLiteral("TblZlecenU.fr3"));
    EXPECT_TRUE(DMRaporty->CoDrukowac(&okno));
}

// The register-order conditions on device orders, bound as parameters, never register orders.
TEST_F(WydrukiUrzadzenTest, WarunkiTabelZlecenUrzadzen) {
    // device orders: 1003 open; 1004, 1005 finished; register orders 1001, 1002 match the rest
    modul->ADOConReparant.executeScript(QStringLiteral(
        "UPDATE zlec_kasy SET Warunkowa = 1, ReparantID = 1, PodatnikID = 1 WHERE newID = 1003;"
        "UPDATE zlec_kasy SET Warunkowa = 0, ReparantID = 2, PodatnikID = 2, DataPrzZlec = 46070 "
        "WHERE newID = 1004;"
        "UPDATE zlec_kasy SET Warunkowa = 1, ReparantID = 2, PodatnikID = 1, DataPrzZlec = 46100 "
        "WHERE newID = 1005;"
        "UPDATE zlec_kasy SET Warunkowa = 1, ReparantID = 2 WHERE newID IN (1001, 1002);"));
    // Dates in the cases are day serials turned into QDate, the same serials stored in DataPrzZlec
    // above.
    const auto dzien = [](int serial) { return db::DataZSerialu(serial); };
    // An empty optional means no date condition at all. doPoczatku differs: its null start leaves
    // only the lower bound open.
    const std::optional<wydruki::ZakresDat> bezDat;
    // 1004 at 46070 and 1005 at 46100 fall outside 46080 to 46090, so a case using marzec keeps
    // only 1003.
    const wydruki::ZakresDat marzec{dzien(46080), dzien(46090)};
    const wydruki::ZakresDat doPoczatku{QDate(), dzien(46075)};
    // rodzaj is the status combo index: 0 keeps the open 1003, 1 the finished 1004 and 1005, and 2
    // all three. gwarancyjne keeps rows with Warunkowa = 1, and a null QVariant means no taxpayer
    // or technician condition. For example, {2, true, 2, {}} finds nothing, because the only
    // taxpayer-2 order, 1004, has Warunkowa = 0.
    const struct {
        int rodzaj;
        bool gwarancyjne;
        QVariant podatnik, reparant;
        std::optional<wydruki::ZakresDat> daty;
        QList<int> zlecenia;
    } przypadki[] = {
        {2, false, {}, {}, bezDat, {1003, 1004, 1005}},
        {2, true, {}, {}, bezDat, {1003, 1005}},
        {2, false, 1, {}, bezDat, {1003, 1005}},
        {2, false, {}, 2, bezDat, {1004, 1005}},
        {2, true, 1, 2, bezDat, {1005}},
        {2, false, {}, {}, marzec, {1003}},
        {2, false, {}, {}, doPoczatku, {1004}},
        {2, true, 1, 1, marzec, {1003}},
        {2, true, 2, {}, bezDat, {}},
        {1, false, {}, 2, bezDat, {1004, 1005}},
        {0, true, {}, {}, bezDat, {1003}},
        {1, true, 1, 2, wydruki::ZakresDat{dzien(46100), dzien(46100)}, {1005}},
    };
    TFormWydrZlecUrzadzen okno(1003);
    okno.PokazStrone(1);
    EXPECT_EQ(okno.NazwaWzorca(), QStringLiteral("TblZlecenU.fr3"));
    for (const auto& p : przypadki) {
        wydruki::WarunkiZlecen w;
        w.rodzaj = p.rodzaj;
        w.gwarancyjne = p.gwarancyjne;
        w.podatnik = p.podatnik;
        w.reparant = p.reparant;
        w.daty = p.daty;
        okno.UstawWarunki(w);
        // CoDrukowac must succeed before ADSZleceniaU is read, and the rows and SQL checked below
        // are those it left open.
        ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
        db::DataSet& z = *DMRaporty->ADSZleceniaU;
        QList<int> wiersze;
        for (z.first(); !z.eof(); z.next())
            wiersze << z.fieldByName(QStringLiteral("newID")).asInteger();
        // Rows are sorted so the check does not depend on the query's order.
        std::sort(wiersze.begin(), wiersze.end());
        const QString sql = z.commandText();
        const std::string opis = sql.toStdString();
        EXPECT_EQ(wiersze, p.zlecenia) << opis;
        // keys and dates are parameters, never text of the query
        EXPECT_EQ(sql.contains(QStringLiteral(":PodatnikID")), !p.podatnik.isNull()) << opis;
        if (!p.podatnik.isNull()) {
            EXPECT_EQ(z.parameter(QStringLiteral("PodatnikID")), p.podatnik);
        }
        EXPECT_EQ(sql.contains(QStringLiteral(":ReparantID")), !p.reparant.isNull()) << opis;
        if (!p.reparant.isNull()) {
            EXPECT_EQ(z.parameter(QStringLiteral("ReparantID")), p.reparant);
        }
        // A date range appears as the pair :DataOd AND :DataDo, even one with a null start.
        EXPECT_EQ(sql.contains(QStringLiteral(":DataOd AND :DataDo")), p.daty.has_value()) << opis;
        // the own-template page shows the same conditions
        EXPECT_EQ(okno.findChild<QComboBox*>(QStringLiteral("cboxZakonczone"))->currentIndex(),
                  p.rodzaj);
        EXPECT_EQ(okno.findChild<QCheckBox*>(QStringLiteral("chboxGwaranc"))->isChecked(),
                  p.gwarancyjne);
    }
}

// The registry entry: the order, and the printout by its index or its radio button's name.
TEST_F(WydrukiUrzadzenTest, OknoZlecenUrzadzenWRejestrze) {
    // Registers the device windows so run can build TFormWydrZlecUrzadzen by name. Its arguments
    // are the order's newID, optionally followed by a printout index or a radio button's object
    // name.
    ZarejestrujOknaUrzadzen();
    QStringList wzorce;
    // Each run shows the window modally. This answer records the chosen template and rejects the
    // window, so nothing is prepared or printed.
    odpowiedzOkna = [&](QDialog& d) {
        if (auto* w = qobject_cast<TFormWydrZlecUrzadzen*>(&d)) wzorce << w->NazwaWzorca();
        return int(QDialog::Rejected);
    };
    WindowRegistry& r = WindowRegistry::global();
    // Without a choice, the window starts on ZlecUrzadzenZP.fr3. Indices 1 to 4 give ZlecUrzadzen,
    // ZlecUrzadzenP, ZlecUrzadzenSZ and ZlecUrzadzenProt. RadioPokwZaKase shares index 2's
    // template, and the out-of-range 7 falls back to the starting ZP template.
    r.run(QStringLiteral("TFormWydrZlecUrzadzen"), nullptr, {1003});
    for (int wybor = 1; wybor <= 4; ++wybor)
        r.run(QStringLiteral("TFormWydrZlecUrzadzen"), nullptr, {1003, wybor});
    r.run(QStringLiteral("TFormWydrZlecUrzadzen"), nullptr,
          {1003, QStringLiteral("RadioPokwZaKase")});
    r.run(QStringLiteral("TFormWydrZlecUrzadzen"), nullptr, {1003, 7});
    EXPECT_EQ(wzorce, QStringList({QStringLiteral("ZlecUrzadzenZP.fr3"),
                                   QStringLiteral("ZlecUrzadzen.fr3"),
                                   QStringLiteral("ZlecUrzadzenP.fr3"),
                                   QStringLiteral("ZlecUrzadzenSZ.fr3"),
                                   QStringLiteral("ZlecUrzadzenProt.fr3"),
                                   QStringLiteral("ZlecUrzadzenP.fr3"),
                                   QStringLiteral("ZlecUrzadzenZP.fr3")}));
    WyrejestrujOknaUrzadzen();
}

// A device order's items saved with printing open the device-order printouts on "Protokół
// zlecenia z wyceną", which prints the order's device (device 1, "W-1"), not the register that
// has the device's id (register 1, "BCA12345678").
TEST_F(WydrukiUrzadzenTest, PozycjeZleceniaUrzadzeniaDrukujaProtokolUrzadzenia) {
    // The program's own templates replace the fixture's, so the prepared protocol prints real
    // device fields such as the serial number and kind.
    const QDir fabryczne(QCoreApplication::applicationDirPath() + QStringLiteral("/DefaultReport"));
    for (const char* n : {"ZlecUrzadzenProt.fr3", "ZlecKasProt.fr3"}) {
        const QString cel = folderWzorcow() + QLatin1Char('/') + QLatin1String(n);
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        // The ASSERT stops the test if the source is absent.
        QFile::remove(cel);
        ASSERT_TRUE(QFile::copy(fabryczne.filePath(QLatin1String(n)), cel)) << n;
    }
    ZarejestrujOknaUrzadzen();
    ZarejestrujOknoWydrukowZlecen();
    ZarejestrujPozycjeZlecen();
    PrawaUzytkownika.CanPrint = true;
    PrawaUzytkownika.CanEdit = true;
    // The orders dataset is opened on Status 2 and 3 of 2026 before the items window runs on order
    // 1003.
    db::DataSet& z = *modul->ADSZlecKas;
    z.setParameter(QStringLiteral("Status"), 2);
    z.setParameter(QStringLiteral("Status2"), 3);
    z.setParameter(QStringLiteral("Rok"), 2026);
    z.open();
    QString okno, wzorzec, tekst;
    // Records the class of every dialog shown. Only a dialog that casts to TFormWydrZlecKas is
    // prepared, and the device printouts window must cast for wzorzec to be filled. Its page items
    // are collected one per line, and every dialog is then rejected.
    odpowiedzOkna = [&](QDialog& d) {
        okno = QString::fromLatin1(d.metaObject()->className());
        auto* w = qobject_cast<TFormWydrZlecKas*>(&d);
        if (!w) return int(QDialog::Rejected);
        wzorzec = w->NazwaWzorca();
        if (DMRaporty->CoDrukowac(w)) {
            const report::PrepareResult r = DMRaporty->frxReport1.prepare();
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            for (const report::PreparedPage& s : r.report.pages)
                for (const report::PageItem& i : s.items) tekst += i.text + QLatin1Char('\n');
        }
        return int(QDialog::Rejected);
    };
    // Swaps the modal runner so the items window clicks its own BtnZapisz, and each dialog returns
    // its own result. The previous runner is kept and restored before any check, so a failed check
    // cannot leave this one installed.
    const auto poprzedni = list::setModalRunner([](QDialog& d) {
        if (auto* p = qobject_cast<TFormPozycjeDZlecen*>(&d))
            p->findChild<QPushButton*>(QStringLiteral("BtnZapisz"))->click();
        return d.result();
    });
    // run returns the items window's result, true here only when saving succeeded.
    const bool zapisano =
        WindowRegistry::global().run(QStringLiteral("TFormPozycjeDZlecen"), nullptr, {1003}).toBool();
    list::setModalRunner(poprzedni);
    EXPECT_TRUE(zapisano);
    EXPECT_EQ(okno, QStringLiteral("rpr::TFormWydrZlecUrzadzen"));
    EXPECT_EQ(wzorzec, QStringLiteral("ZlecUrzadzenProt.fr3"));
    // W-1 and its kind name come from device 1. BCA12345678 would mean the register with id 1 had
    // been read instead.
    EXPECT_TRUE(tekst.contains(QStringLiteral("W-1"))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Waga sklepowa"))) << tekst.toStdString();
    EXPECT_FALSE(tekst.contains(QStringLiteral("BCA12345678"))) << tekst.toStdString();
    // Besides the device windows, the printouts and items windows registered above are removed
    // too.
    for (const char* n : {"TFormRodzUrzadzen", "TFormUrzadzenie", "TFormListaUrzadzen",
                          "TFormZlecenieUrzadzen", "TFormWykPrzegladUrzadzenia",
                          "TFormHistUrzadzen", "TFormLikwidacjaUrzadzenia",
                          "TFormWydrukiUrzadzen", "TFormWydrZlecUrzadzen", "TFormPozycjeDZlecen",
                          "TFormWydrZlecKas"})
        WindowRegistry::global().unregister(QString::fromLatin1(n));
}

// "Zlikwiduj" on a device that is not the list's first row, chosen by keys: the liquidation
// reads the list again (the liquidated device leaves the list of active devices), and the
// printouts open for the liquidated device, with its own inspection technician in "Reparant:".
TEST_F(WydrukiUrzadzenTest, LikwidacjaDrukujeProtokolZlikwidowanegoUrzadzenia) {
    // Likwidacja_Urzadzenia.fr3 is replaced by the program's own template, so the preparation
    // prints the real serial numbers checked at the end.
    const QString wzorzec = QStringLiteral("Likwidacja_Urzadzenia.fr3");
    QFile::remove(folderWzorcow() + QLatin1Char('/') + wzorzec);
    ASSERT_TRUE(QFile::copy(
        QCoreApplication::applicationDirPath() + QStringLiteral("/DefaultReport/") + wzorzec,
        folderWzorcow() + QLatin1Char('/') + wzorzec));
    // W-1 (technician 1) comes first, W-2 (technician 2) second.
    modul->ADOConReparant.executeScript(QStringLiteral(
        "INSERT INTO TUrzadzenia (ID, ModelID, NrSeryjny, FirmaID, OddzialID, OpiekunID, Status, "
        "IDSerwDoPrzegl, TrybZawiadOPrzID) VALUES (2, 1, 'W-2', 1, 2, 1, 1, 2, 2);"));
    preferencje.wartosci[QStringLiteral("ChBNrSeryjnyEdit")] = true;
    PrawaUzytkownika.CanEdit = true;
    PrawaUzytkownika.CanPrint = true;
    ZarejestrujOknaUrzadzen();
    // The destructor restores the previous modal runner and unregisters the windows. A failed
    // ASSERT that returns early still undoes both for later tests.
    struct Sprzatanie {
        list::ModalRunner runner;
        ~Sprzatanie() {
            list::setModalRunner(runner);
            WyrejestrujOknaUrzadzen();
        }
    } sprzatanie;
    QString drukowane, reparant, protokol;
    // setModalRunner returns the runner it replaces, and that runner is stored at once for the
    // destructor.
    sprzatanie.runner = list::setModalRunner([&](QDialog& d) {
        if (qobject_cast<TFormLikwidacjaUrzadzenia*>(&d)) {
            // The date stays today's; Tab along to "Tak", Space presses it.
            d.show();
            QApplication::setActiveWindow(&d);
            d.findChild<QWidget*>(QStringLiteral("DateEditLikwidacja"))->setFocus();
            // At most ten Tabs are sent, so the loop ends even if btTak is never reached or focus
            // is lost. Space then presses whichever control has focus.
            for (int i = 0; i < 10 && QApplication::focusWidget() &&
                            QApplication::focusWidget()->objectName() != QLatin1String("btTak");
                 ++i)
                kliknij(Qt::Key_Tab);
            kliknij(Qt::Key_Space);
            return d.result();
        }
        // For the liquidated device, the template, the technician key in the lookup combo and,
        // when CoDrukowac succeeds, every prepared item are captured. Items are joined with '|' so
        // a whole item like |W-2| can be matched apart from longer text.
        if (auto* w = qobject_cast<TFormWydrukiUrzadzen*>(&d)) {
            protokol = w->NazwaWzorca();
            reparant = w->findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboReparant"))
                           ->KeyValue()
                           .toString();
            if (DMRaporty->CoDrukowac(w)) {
                const report::PrepareResult r = DMRaporty->frxReport1.prepare();
                EXPECT_TRUE(r.ok) << r.error.toStdString();
                for (const report::PreparedPage& s : r.report.pages)
                    for (const report::PageItem& i : s.items)
                        drukowane += i.text + QLatin1Char('|');
            }
        }
        return int(QDialog::Rejected);
    });
    {
        // The list is owned by a unique_ptr inside this block, so it is destroyed once the keys
        // are sent and before the database is checked.
        std::unique_ptr<QWidget> lista(
            WindowRegistry::global().open(QStringLiteral("TFormListaUrzadzen"), nullptr));
        ASSERT_NE(lista, nullptr);
        lista->show();
        QApplication::setActiveWindow(lista.get());
        auto* okno = static_cast<TFormListaUrzadzen*>(lista.get());
        // Keys go to the focused grid. The first row must be W-1 and Down must land on W-2, which
        // shows the liquidation acts on the current row.
        okno->grid()->setFocus();
        ASSERT_EQ(okno->dataSet().fieldByName(QStringLiteral("NrSeryjny")).asString(),
                  QStringLiteral("W-1"));
        kliknij(Qt::Key_Down);
        ASSERT_EQ(okno->dataSet().fieldByName(QStringLiteral("NrSeryjny")).asString(),
                  QStringLiteral("W-2"));
        // Key_Menu opens the context menu as a popup, and Down steps through it at most twenty
        // times. '&' is stripped because mnemonic marks sit in the action text.
        kliknij(Qt::Key_Menu);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const auto naZlikwiduj = [menu] {
            return menu->activeAction() && menu->activeAction()->text().remove(QLatin1Char('&')) ==
                                               QLatin1String("Zlikwiduj");
        };
        for (int i = 0; i < 20 && !naZlikwiduj(); ++i) kliknij(Qt::Key_Down);
        ASSERT_TRUE(naZlikwiduj());
        // Return triggers Zlikwiduj, whose dialogs go through the replaced modal runner.
        kliknij(Qt::Key_Return);
    }
    const auto status = [this](int id) {
        return modul->ADOConReparant
            .scalar(QStringLiteral("SELECT Status FROM TUrzadzenia WHERE ID = :id"), {{"id", id}})
            .toInt();
    };
    // Status 2 marks device 2 as liquidated, while device 1 keeps 1. The technician key "2" is
    // device 2's IDSerwDoPrzegl, not device 1's.
    EXPECT_EQ(status(2), 2);
    EXPECT_EQ(status(1), 1);
    EXPECT_EQ(protokol, wzorzec);
    EXPECT_EQ(reparant, QStringLiteral("2"));
    EXPECT_TRUE(drukowane.contains(QStringLiteral("|W-2|"))) << drukowane.toStdString();
    EXPECT_FALSE(drukowane.contains(QStringLiteral("|W-1|"))) << drukowane.toStdString();
}

// Each radio button of the device-order printouts bears its own caption.
TEST_F(WydrukiUrzadzenTest, PodpisyFormularzyZlecenUrzadzen) {
    TFormWydrZlecUrzadzen okno(1003);
    const std::pair<const char*, const char*> podpisy[] = {
        {"RadioZlecZPokw", "Zlecenie dla urządzenia z pokwitowaniem"},
        {"RadioZlecBezPokw", "Zlecenie dla urządzenia bez pokwitowania"},
        {"RadioPokwZaKase", "Powkitowanie za urządzenie"},
        {"RadioRapDlaSerw", "Raport dla serwisu zewnętrznego"},
        {"RadioProtZWycena", "Protokół zlecenia z wyceną"},
    };
    // Captions hold Polish letters, so the expected text is decoded from UTF-8 before comparison.
    for (const auto& [radio, podpis] : podpisy)
        EXPECT_EQ(okno.findChild<QRadioButton*>(QString::fromLatin1(radio))->text(), QString::fromUtf8(podpis))
            << radio;
}

// The default order template depends on a preference read at call time: CzyPokwitNaDoleEdit turns
// ZlecUrzadzenZP.fr3 into ZlecUrzadzenZPD.fr3 on the same window.
TEST_F(WydrukiUrzadzenTest, RaportSerwisuBezSerwisuNicNieRobi) {
    TFormWydrZlecUrzadzen okno(1003);
    EXPECT_EQ(okno.NazwaWzorca(), QStringLiteral("ZlecUrzadzenZP.fr3"));
    preferencje.wartosci[QStringLiteral("CzyPokwitNaDoleEdit")] = true;
    EXPECT_EQ(okno.NazwaWzorca(), QStringLiteral("ZlecUrzadzenZPD.fr3"));
    // The service report enables the service combo. With no service chosen, the preview and the
    // restore-defaults action each show the same error once, and neither loads a template or opens
    // a preview.
    okno.wybierz(QStringLiteral("RadioRapDlaSerw"));
    auto* serwis = okno.findChild<QComboBox*>(QStringLiteral("JvDBLookupCombo1"));
    EXPECT_TRUE(serwis->isEnabled());
    EXPECT_TRUE(okno.Serwis().isNull());  // the model has no service firm
    EXPECT_FALSE(okno.ActionPodgladExecute());
    okno.findChild<QAction*>(QStringLiteral("acPrzywrocDomyslne_EdtPrn"))->trigger();
    ASSERT_EQ(ui.pokazane.size(), 2u);
    for (const Pokazane& p : ui.pokazane) {
        EXPECT_EQ(p.tekst, QStringLiteral("Wybierz serwis dla którego wystawiasz zlecenie!"));
        EXPECT_EQ(p.tytul, QStringLiteral("Błąd!"));
    }
    EXPECT_EQ(podgladow, 0);
    EXPECT_TRUE(DMRaporty->WczytanyWzorzec().isEmpty());
    // With service 1 set, the preview succeeds and ADSZleceniaU holds the single order 1003.
    okno.UstawSerwis(1);
    EXPECT_TRUE(okno.ActionPodgladExecute());
    EXPECT_EQ(DMRaporty->ADSZleceniaU->recordCount(), 1);
}

TEST_F(WydrukiUrzadzenTest, ZmienionyReparantWProtokoleIZapisPoWydruku) {
    modul->OtworzBazy({modul->ADSUrzadzenia});
    TFormWydrukiUrzadzen okno(1);
    okno.wybierz(QStringLiteral("RadioButtonZlecPrzeglad"));
    EXPECT_EQ(okno.NazwaWzorca(), QStringLiteral("Przeglad_Urzadzenia.fr3"));
    // Choosing technician 2 in the lookup changes the prepared data, so OpiekunP takes technician
    // 2's name. The stored IDSerwDoPrzegl stays 1 until a real print.
    okno.findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboReparant"))->setKeyValue(2);
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    EXPECT_EQ(DMRaporty->ADSUrzadzenie->fieldByName(QStringLiteral("OpiekunP")).asString(),
              QStringLiteral("Lis"));
    auto zapisany = [&] {
        return modul->ADOConReparant
            .scalar(QStringLiteral("SELECT IDSerwDoPrzegl FROM TUrzadzenia WHERE ID = 1"))
            .toInt();
    };
    EXPECT_EQ(zapisany(), 1);  // prepared, not printed
    // Closing asks; Cancel keeps the window and the choice.
    ui.odpowiedzi = {mrCancel};
    EXPECT_FALSE(okno.mayClose());
    EXPECT_EQ(ui.pokazane.back().tekst,
              QStringLiteral("Przypisano lub zmieniono reparanta do przeglądu!\r\nCzy zapisać?"));
    EXPECT_TRUE(okno.zmienionyReparant());
    // Printing goes to a PDF in the test directory with the print dialog off, so Drukuj runs
    // without interaction. Afterwards the new technician is stored, and closing no longer asks.
    DMRaporty->frxReport1.printOptions().outputFileName = dir.filePath(QStringLiteral("p.pdf"));
    okno.findChild<QCheckBox*>(QStringLiteral("CheckBoxPRNDialog"))->setChecked(false);
    ASSERT_TRUE(okno.Drukuj());
    EXPECT_EQ(zapisany(), 2);
    EXPECT_TRUE(okno.mayClose());
}

// Every choice of both windows prepares the program's default template on the test company.
TEST_F(WydrukiUrzadzenTest, DomyslneWzorcePrzygotowane) {
    const QDir fabryczne(QCoreApplication::applicationDirPath() + QStringLiteral("/DefaultReport"));
    // This makes sure the copy loop below has files, so the test cannot pass on the fixture's
    // three templates alone.
    ASSERT_TRUE(fabryczne.exists(QStringLiteral("TblUrzadzen.fr3")));
    // Each matching template of the program replaces the one in the template folder, which is
    // removed first because QFile::copy does not overwrite.
    for (const QString& n :
         fabryczne.entryList({QStringLiteral("*Urzadz*.fr3"), QStringLiteral("TblZlecenU*.fr3")})) {
        QFile::remove(folderWzorcow() + QLatin1Char('/') + n);
        ASSERT_TRUE(QFile::copy(fabryczne.filePath(n), folderWzorcow() + QLatin1Char('/') + n))
            << n.toStdString();
    }
    modul->OtworzBazy({modul->ADSUrzadzenia});
    {
        TFormWydrukiUrzadzen okno(1);
        for (const char* r : {"RadioButtonTabProsta", "RadioButtonTabRozbudowana",
                              "RadioButtonProtLikwidacji", "RadioButtonZlecPrzeglad"}) {
            okno.wybierz(QString::fromLatin1(r));
            // The devices are copied again before each preview. The preview counter must rise by
            // exactly one per choice, so a refused preview fails that choice.
            okno.KopiujUrzadzenia();
            const int przed = podgladow;
            EXPECT_TRUE(okno.ActionPodgladExecute()) << r;
            EXPECT_EQ(podgladow, przed + 1) << r;
        }
    }
    TFormWydrZlecUrzadzen okno(1003);
    // Service 1 is set first, so the service report does not stop on a missing service.
    okno.UstawSerwis(1);
    for (const char* r : {"RadioZlecZPokw", "RadioZlecBezPokw", "RadioRapDlaSerw",
                          "RadioProtZWycena", "RadioPokwZaKase"}) {
        okno.wybierz(QString::fromLatin1(r));
        EXPECT_TRUE(okno.ActionPodgladExecute()) << r;
    }
    // Page 1 adds the two order-table layouts.
    okno.PokazStrone(1);
    for (const char* r : {"RButtonProsta", "RButtonRozbudowana"}) {
        okno.wybierz(QString::fromLatin1(r));
        EXPECT_TRUE(okno.ActionPodgladExecute()) << r;
    }
}

}  // namespace
}  // namespace rpr::test
