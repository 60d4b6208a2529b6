/*
 * Tests how list windows respond to dataset movement: status-bar record counts, the enabled state
 * and captions of actions on the register, order, order-item and device lists, and status texts,
 * all depending on user rights and edition. An OknoTestowe of a given OknoListy kind collects what
 * the module's rules set on it: panels, enabled flags (wlaczone), action names (akcje), texts,
 * text changes, shortcuts and grid columns. The fixture grants every right, selects the Zave
 * edition and builds the module. Cases usually clear a collected map before a move, so only what
 * that move sets is compared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BazaModulu.h"
#include "OknoTestowe.h"
#include "core/Edycja.h"
#include "core/Uprawnienia.h"
#include "core/Wyjatki.h"

using namespace rpr;
using rpr::db::DataSet;
using rpr::test::OknoTestowe;

namespace {

// Reads the UTF-8 literals used for Polish texts.
QString U(const char* tekst) {
    return QString::fromUtf8(tekst);
}

using Wlaczone = std::map<QString, bool>;

// Each test gets a fresh module over the fixture's database, built after rights and edition are
// set.
class RegulyOkienTest : public test::ModulBazyTest {
protected:
    RegulyOkienTest() {
        PrawaUzytkownika.CanInsert = PrawaUzytkownika.CanEdit = PrawaUzytkownika.CanPrint = true;
        UstawEdycje(Edycja::Zave());
        modul = utworzModul();
    }
    // Edition is set through a global call, so it is put back to Zave to keep a test that switches
    // to Standard from changing later ones.
    ~RegulyOkienTest() override { UstawEdycje(Edycja::Zave()); }

    // Runs one or more SQL statements on the module's connection.
    void sql(const QString& s) { modul->ADOConReparant.executeScript(s); }
    // Moves to the record with the id (the first field), or to the first when id is 0.
    void na(DataSet* ds, int id) {
        if (id)
            ASSERT_TRUE(ds->locate(ds->field(0).fieldName(), id));
        else
            ds->first();
    }

    std::unique_ptr<TModul_bazy> modul;
};

// --- Counts -------------------------------------------------------------------------------------

TEST_F(RegulyOkienTest, LiczbaRekordowTylkoNaWidocznejLiscie) {
    // A recursive query inserts firms F1 to F1000; with the fixture's two firms the list counts
    // 1002, shown with a space as thousands separator.
    sql(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "1000) INSERT INTO TFirmy (Kodfirmy) SELECT 'F' || i FROM n"));
    const struct {
        DataSet* zbior;
        OknoListy okno;
        const char* panel;
        const char* liczba;
    } przypadki[] = {
        {modul->ADSFirmyAll, OknoListy::FormListaFirm, "StatusBar1.1", "1 002"},
        {modul->ADSTypKasyAll, OknoListy::FormTypKasy, "AdvOfficeStatusBar1.1", "2"},
        {modul->ADSTowary, OknoListy::FormListaTowarow, "StatusBar1.1", "1"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.zbior->objectName().toStdString());
        // The window exists before the dataset opens, so opening already writes its count.
        OknoTestowe lista(p.okno);
        modul->OtworzBazy({p.zbior});
        EXPECT_EQ(lista.panele[QString::fromLatin1(p.panel)], U(p.liczba));
        // Hidden behind another embedded window: the status bar stays as it was.
        lista.panele.clear();
        // pokazane = false makes the window hidden, and a move in its dataset then writes nothing
        // to its panels.
        lista.pokazane = false;
        p.zbior->last();
        EXPECT_TRUE(lista.panele.empty());
    }
}

// --- Register list ------------------------------------------------------------------------------

TEST_F(RegulyOkienTest, AkcjeListyKasIdaZaBiezacaKasa) {
    // Register 2 loses its taxpayer and installation place, so only its two place and taxpayer
    // actions go off.
    sql(QStringLiteral("UPDATE kasy SET PodatnikID = NULL, MInstalacjiID = NULL WHERE Id = 2"));
    const struct {
        const char* opis;
        // The register record to move to; 0 also sets both status parameters to 9, which leaves
        // the list empty.
        int kasa;  // 0: no register
        // Values given to the CanEdit and CanPrint rights for the case.
        bool edycja, druk;
        // Name of the action the liquidation menu item gets: restoring for a liquidated register,
        // liquidation otherwise.
        const char* menu;
        Wlaczone wlaczone;
    } przypadki[] = {
        {"active register",
         1,
         true,
         true,
         "ActionLikwidacjaEdit",
         {{"btDodatki", true},
          {"btNarzedzia", true},
          {"ActionLikwidacjaEdit", true},
          {"AcWykPrzegladEdit", true},
          {"AcPrint", true},
          {"ndokpDanePodatnikaEdit", true},
          {"ndokpMiejsceInstalacjiEdit", true}}},
        {"liquidated register",
         3,
         true,
         true,
         "acPrzywrocEdit",
         {{"btDodatki", true},
          {"btNarzedzia", true},
          {"ActionLikwidacjaEdit", true},
          {"AcWykPrzegladEdit", false},
          {"AcPrint", true},
          {"ndokpDanePodatnikaEdit", true},
          {"ndokpMiejsceInstalacjiEdit", true}}},
        {"no edit or print right",
         1,
         false,
         false,
         "ActionLikwidacjaEdit",
         {{"btDodatki", true},
          {"btNarzedzia", true},
          {"ActionLikwidacjaEdit", false},
          {"AcWykPrzegladEdit", false},
          {"AcPrint", false},
          {"ndokpDanePodatnikaEdit", false},
          {"ndokpMiejsceInstalacjiEdit", false}}},
        {"no taxpayer, no place",
         2,
         true,
         true,
         "ActionLikwidacjaEdit",
         {{"btDodatki", true},
          {"btNarzedzia", true},
          {"ActionLikwidacjaEdit", true},
          {"AcWykPrzegladEdit", true},
          {"AcPrint", true},
          {"ndokpDanePodatnikaEdit", false},
          {"ndokpMiejsceInstalacjiEdit", false}}},
        {"empty list",
         0,
         true,
         true,
         "ActionLikwidacjaEdit",
         {{"btDodatki", false},
          {"btNarzedzia", false},
          {"ActionLikwidacjaEdit", false},
          {"AcWykPrzegladEdit", false},
          {"AcPrint", false},
          {"ndokpDanePodatnikaEdit", false},
          {"ndokpMiejsceInstalacjiEdit", false}}},
    };
    OknoTestowe lista(OknoListy::FrmListaKasTC);
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        PrawaUzytkownika.CanEdit = p.edycja;
        PrawaUzytkownika.CanPrint = p.druk;
        // The Status and Status2 parameters choose which register statuses the list holds: 1 and 2
        // here, 9 in the empty-list case.
        modul->ADSKasy->setParameter(QStringLiteral("Status"), p.kasa ? 1 : 9);
        modul->ADSKasy->setParameter(QStringLiteral("Status2"), p.kasa ? 2 : 9);
        // Cleared before the requery so the whole map compared below holds only flags set by this
        // requery and move.
        lista.wlaczone.clear();
        modul->ADSKasy->requery();
        na(modul->ADSKasy, p.kasa);
        EXPECT_EQ(lista.wlaczone, p.wlaczone);
        // akcje maps a menu item to the name of the action now attached to it.
        EXPECT_EQ(lista.akcje[QStringLiteral("Zlikwiduj1")], QString::fromLatin1(p.menu));
    }
    // A taxpayer's registers read for another window leave the list's actions as its own
    // register set them: a taxpayer without registers, then one with a liquidated register.
    PrawaUzytkownika.CanEdit = PrawaUzytkownika.CanPrint = true;
    modul->ADSKasy->setParameter(QStringLiteral("Status"), 1);
    modul->ADSKasy->setParameter(QStringLiteral("Status2"), 2);
    modul->ADSKasy->requery();
    ASSERT_FALSE(modul->ADSKasy->isEmpty());
    // Flags and menu action as the list's own current register set them, kept for comparison.
    const auto wlaczone = lista.wlaczone;
    const QString menu = lista.akcje[QStringLiteral("Zlikwiduj1")];
    sql(QStringLiteral("INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy) VALUES (90, 'BEZKAS', 'Bez kas')"));
    // ADSKasyF holds the current taxpayer's registers for another window; moving the taxpayer
    // refills it.
    modul->OtworzBazy({modul->ADSFirmyAll, modul->ADSKasyF});
    // Taxpayer 90 has no registers, taxpayer 2 has a liquidated one; neither may change the list's
    // actions.
    for (const int podatnik : {90, 2}) {
        ASSERT_TRUE(modul->ADSFirmyAll->locate(QStringLiteral("Id"), podatnik));
        EXPECT_EQ(lista.wlaczone, wlaczone) << podatnik;
        EXPECT_EQ(lista.akcje[QStringLiteral("Zlikwiduj1")], menu) << podatnik;
    }
}

// --- Order list ----------------------------------------------------------------------------------

TEST_F(RegulyOkienTest, ZakonczenieIWznowienieZleceniaNaLiscie) {
    // Order 2 loses its register, and order 4 of register 1 is added with status 3 for the
    // finished device-order case.
    sql(
        QStringLiteral("UPDATE zlec_kasy SET KasaID = NULL WHERE Id = 2;"
                       "INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, KasaID) VALUES "
                       "(4, 1004, 2, 2026, 3, 1)"));
    const struct {
        const char* opis;
        // Values for the Status and Status2 parameters that choose the listed orders, and the
        // order record to move to; 9 with 0 gives an empty list.
        int status1, status2, zlecenie;
        bool edycja;
        // Whether the order counts as finished, which switches captions between Zakończ and Wznów.
        bool zakonczone;
        Wlaczone wlaczone;
    } przypadki[] = {
        {"open order",
         0,
         1,
         1,
         true,
         false,
         {{"btDodatki", true},
          {"acKsiazkaSerwisowa", true},
          {"AcPozDZlec", true},
          {"AcHistoria", true},
          {"AcZakonczenieEdit", true}}},
        {"finished order without a register",
         0,
         1,
         2,
         true,
         true,
         {{"btDodatki", false},
          {"acKsiazkaSerwisowa", false},
          {"AcPozDZlec", true},
          {"AcHistoria", true},
          {"AcZakonczenieEdit", true}}},
        {"no edit right",
         0,
         1,
         1,
         false,
         false,
         {{"btDodatki", true},
          {"acKsiazkaSerwisowa", true},
          {"AcPozDZlec", true},
          {"AcHistoria", true},
          {"AcZakonczenieEdit", false}}},
        {"open device order",
         2,
         3,
         3,
         true,
         false,
         {{"btDodatki", true},
          {"acKsiazkaSerwisowa", true},
          {"AcPozDZlec", true},
          {"AcHistoria", true},
          {"AcZakonczenieEdit", true}}},
        {"finished device order",
         2,
         3,
         4,
         true,
         true,
         {{"btDodatki", true},
          {"acKsiazkaSerwisowa", true},
          {"AcPozDZlec", true},
          {"AcHistoria", true},
          {"AcZakonczenieEdit", true}}},
        {"no orders",
         9,
         9,
         0,
         true,
         false,
         {{"btDodatki", false},
          {"acKsiazkaSerwisowa", false},
          {"AcPozDZlec", false},
          {"AcHistoria", false},
          {"AcZakonczenieEdit", false}}},
    };
    OknoTestowe lista(OknoListy::FormZlecKas);
    modul->OtworzBazy({modul->ADSZlecKas});
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        PrawaUzytkownika.CanEdit = p.edycja;
        modul->ADSZlecKas->setParameter(QStringLiteral("Status"), p.status1);
        modul->ADSZlecKas->setParameter(QStringLiteral("Status2"), p.status2);
        modul->ADSZlecKas->requery();
        lista.wlaczone.clear();
        // Text changes are cleared too so the count below covers only this move.
        lista.zmianyTekstu.clear();
        na(modul->ADSZlecKas, p.zlecenie);
        EXPECT_EQ(lista.wlaczone, p.wlaczone);
        EXPECT_EQ(lista.teksty[QStringLiteral("AcZakonczenieEdit")],
                  p.zakonczone ? U("Wznów") : U("Zakończ"));
        EXPECT_EQ(lista.teksty[QStringLiteral("AdvGlowButton2")],
                  p.zakonczone ? U("Wznów\r\nzlecenie") : U("Zakończ\r\nzlecenie"));
        EXPECT_EQ(lista.teksty[QStringLiteral("Edit1")], p.zakonczone
                                                             ? U("Bieżące zlecenie - zakończone")
                                                             : U("Bieżące zlecenie - aktywne"));
        // The status edit is set (and its change handler runs) on every move.
        EXPECT_EQ(std::count(lista.zmianyTekstu.begin(), lista.zmianyTekstu.end(),
                             QStringLiteral("Edit1")),
                  1);
    }
}

// Order 2 points to register 99, which no row holds, so its register actions stay off even with
// the edit right.
TEST_F(RegulyOkienTest, KasaZleceniaWTrybieKas) {
    sql(QStringLiteral("UPDATE zlec_kasy SET KasaID = 99 WHERE Id = 2"));
    OknoTestowe lista(OknoListy::FormZlecKas);
    // KasyAktywne set to true puts the order list in register mode, where the register actions
    // follow the current order.
    lista.wartosci[QStringLiteral("KasyAktywne")] = true;
    // Status2 of 1 lists open and finished orders, so orders 1 and 2 are both present.
    modul->ADSZlecKas->setParameter(QStringLiteral("Status2"), 1);
    modul->OtworzBazy({modul->ADSZlecKas, modul->ADSKasyDZlec});
    const struct {
        int zlecenie;
        bool edycja;
        bool historia, zmiana;
    } przypadki[] = {
        {1, true, true, true},
        {1, false, true, false},
        {2, true, false, false},  // its register is gone
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.zlecenie);
        PrawaUzytkownika.CanEdit = p.edycja;
        lista.wlaczone.clear();
        // Going through order 2 first makes each case a real move; for order 2 itself that first
        // move sets the flags.
        na(modul->ADSZlecKas, 2);
        na(modul->ADSZlecKas, p.zlecenie);
        EXPECT_EQ(lista.wlaczone[QStringLiteral("AcHistKas")], p.historia);
        EXPECT_EQ(lista.wlaczone[QStringLiteral("ActionZmMInstEdit")], p.zmiana);
    }
    // In device mode the register's actions are left alone.
    lista.wartosci[QStringLiteral("KasyAktywne")] = false;
    lista.wlaczone.clear();
    na(modul->ADSZlecKas, 1);
    EXPECT_EQ(lista.wlaczone.count(QStringLiteral("AcHistKas")), 0u);
}

// --- Order items window
// ---------------------------------------------------------------------------

TEST_F(RegulyOkienTest, OknoPozycjiZlecenia) {
    // Checks the order-item window: the goods-correction action and where the Ins shortcut sits
    // follow the items' edit state.
    OknoTestowe okno(OknoListy::FormPozycjeDZlecen);
    modul->OtworzBazy({modul->ADSZlecKas, modul->ADSPozDZlec});
    DataSet* poz = modul->ADSPozDZlec;
    // at() throws when the flag was never set, so each check also proves the rule ran.
    auto poprawTowar = [&] { return okno.wlaczone.at(QStringLiteral("AcPoprawTowar")); };
    // Joins the insert-item shortcut and the insert-goods shortcut as "item|goods": Ins sits on
    // the item action while browsing and on the goods action while editing.
    auto ins = [&] {
        return okno.skroty[QStringLiteral("AcDataSetInsertPoz")] + QLatin1Char('|') +
               okno.skroty[QStringLiteral("AcInsertTowar")];
    };

    // Editing an item disables goods correction and moves Ins to the goods action; cancel restores
    // both.
    poz->edit();
    EXPECT_FALSE(poprawTowar());
    EXPECT_EQ(ins(), QStringLiteral("|Ins"));
    poz->cancel();
    EXPECT_TRUE(poprawTowar());
    EXPECT_EQ(ins(), QStringLiteral("Ins|"));

    poz->append();
    EXPECT_FALSE(poprawTowar());
    EXPECT_EQ(ins(), QStringLiteral("|Ins"));
    // Refused for its missing goods: the grid goes to the goods code column.
    EXPECT_THROW(poz->post(), Przerwanie);
    EXPECT_EQ(okno.kolumny[QStringLiteral("JvDBGridPozDZlecen")], QStringLiteral("KodTowaruL"));
    EXPECT_FALSE(poprawTowar());
    poz->fieldByName(QStringLiteral("IDTowaru")).setAsInteger(1);
    poz->post();
    EXPECT_TRUE(poprawTowar());
    EXPECT_EQ(ins(), QStringLiteral("Ins|"));

    // Cleared so the check after the delete proves the delete itself set the flag again.
    okno.wlaczone.clear();
    poz->deleteRecord();
    EXPECT_TRUE(poprawTowar());
}

// --- Device list
// ----------------------------------------------------------------------------------

TEST_F(RegulyOkienTest, AkcjeListyUrzadzen) {
    // Device 2 is added with status 2, which the table treats as liquidated.
    sql(
        QStringLiteral("INSERT INTO TUrzadzenia (ID, ModelID, Nazwa, Status) VALUES (2, 1, 'Stara "
                       "waga', 2)"));
    const struct {
        const char* opis;
        int urzadzenie;
        bool edycja;
        // Name of the action the liquidation button gets: restoring for a liquidated device,
        // liquidation otherwise.
        const char* przycisk;
        Wlaczone wlaczone;
    } przypadki[] = {
        {"active device",
         1,
         true,
         "AcLikwidacjaEdit",
         {{"btHistoria", true},
          {"btLikwidacjaEdit", true},
          {"acPrzywrocEdit", true},
          {"AcWykPrzegladEdit", true}}},
        {"liquidated device",
         2,
         true,
         "acPrzywrocEdit",
         {{"btHistoria", true},
          {"btLikwidacjaEdit", true},
          {"acPrzywrocEdit", true},
          {"AcWykPrzegladEdit", false}}},
        // Without the edit right no inspection either.
        {"no edit right",
         1,
         false,
         "AcLikwidacjaEdit",
         {{"btHistoria", true},
          {"btLikwidacjaEdit", false},
          {"acPrzywrocEdit", false},
          {"AcWykPrzegladEdit", false}}},
    };
    OknoTestowe lista(OknoListy::FormListaUrzadzen);
    // Status2 of 2 makes the list include liquidated devices.
    modul->ADSUrzadzenia->setParameter(QStringLiteral("Status2"), 2);
    modul->OtworzBazy({modul->ADSUrzadzenia});
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        PrawaUzytkownika.CanEdit = p.edycja;
        lista.wlaczone.clear();
        na(modul->ADSUrzadzenia, p.urzadzenie);
        EXPECT_EQ(lista.wlaczone, p.wlaczone);
        EXPECT_EQ(lista.akcje[QStringLiteral("btLikwidacjaEdit")], QString::fromLatin1(p.przycisk));
    }
    // Not in the Standard edition.
    UstawEdycje(Edycja::Standard());
    lista.wlaczone.clear();
    na(modul->ADSUrzadzenia, 1);
    // In Standard the move sets no flags at all.
    EXPECT_TRUE(lista.wlaczone.empty());
}

// --- Status texts
// ---------------------------------------------------------------------------------

TEST_F(RegulyOkienTest, TekstyStatusuKasIUrzadzen) {
    // Every device is made liquidated, and the register and device lists both include status 2.
    sql(QStringLiteral("UPDATE TUrzadzenia SET Status = 2"));
    modul->ADSKasy->setParameter(QStringLiteral("Status2"), 2);
    modul->ADSUrzadzenia->setParameter(QStringLiteral("Status2"), 2);
    modul->OtworzBazy({modul->ADSKasy, modul->ADSUrzadzenia});
    const struct {
        // Edition, and whether a register list and a device list window is open.
        bool zave, listaKas, listaUrzadzen;
        const char* kasy;  // registers 1 and 3
        const char* urzadzenie;
    } przypadki[] = {
        {true, true, true, "Kasa aktywna|Kasa zlikwidowana", "Urządzenie zlikwidowane"},
        {true, false, false, "A|Z", "Z"},
        {false, true, false, "Kasa aktywna|Kasa zlikwidowana", ""},
        {false, false, false, "|", ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kasy);
        UstawEdycje(p.zave ? Edycja::Zave() : Edycja::Standard());
        // The windows live only for one case and close at the end of its loop body.
        std::unique_ptr<OknoTestowe> kasy, urzadzenia;
        if (p.listaKas) kasy = std::make_unique<OknoTestowe>(OknoListy::FrmListaKasTC);
        if (p.listaUrzadzen)
            urzadzenia = std::make_unique<OknoTestowe>(OknoListy::FormListaUrzadzen);
        QStringList teksty;
        // Register 1 is active and register 3 liquidated, so one full or short text of each kind
        // is joined.
        for (int id : {1, 3}) {
            na(modul->ADSKasy, id);
            teksty << modul->ADSKasy->fieldByName(QStringLiteral("Status")).displayText();
        }
        EXPECT_EQ(teksty.join(QLatin1Char('|')), U(p.kasy));
        EXPECT_EQ(modul->ADSUrzadzenia->fieldByName(QStringLiteral("Status")).displayText(),
                  U(p.urzadzenie));
    }
}

}  // namespace
