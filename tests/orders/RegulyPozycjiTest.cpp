/*
 * Tests the save rules for order items against the fixture's order 1001 and its register 1. They
 * cover the pure helpers for event order, noun forms and totals, then full saves through `reguly`.
 * Each save test opens the items with `otworz`, types rows with `dodaj`, and answers boxes through
 * `ui.odpowiedzi`. It then checks the fake windows' calls in `wywolania`, the message texts, and
 * the tables through `inne()`. The failure tests snapshot `stanBazy()` and `pamiec()` before the
 * save and compare them after, to prove a refused or failed save leaves both the database and the
 * typed cache as they were.
 */
#include <gtest/gtest.h>

#include <memory>

#include "OknoTestowe.h"
#include "PozycjeFixture.h"
#include "core/UiServices.h"

using namespace rpr;
using test::U;

namespace {

// An empty subclass so the TEST_F cases below share the fixture under this suite name.
class RegulyPozycjiTest : public test::PozycjeFixture {};

// Joins the events into their short names by using each event's integer value as an index into the
// table. The expected strings below therefore also fix the order the events are listed in.
QString nazwy(const std::vector<Zdarzenie>& z) {
    static const char* const n[] = {"P+", "P-", "L+", "L-", "W+", "W-", "F+", "F-"};
    QStringList w;
    for (Zdarzenie e : z) w << QString::fromLatin1(n[int(e)]);
    return w.join(QLatin1Char(' '));
}

}  // namespace

// Each case pairs the flags at opening with the current flags and gives the expected events. Equal
// flags give nothing, as {5, 5} shows. From 0 to 15 all four events are added, and from 15 to 0
// all four are withdrawn, always in the order P, L, W, F.
TEST(ZdarzeniaZapisu, KolejnoscKrokow) {
    const struct {
        int otwarcie, biezace;
        const char* kroki;
    } przypadki[] = {
        {0, 0, ""},
        {5, 5, ""},
        {0, FlagaPrzegladu, "P+"},
        {FlagaFiskalizacji, FlagaPrzegladu, "P+ F-"},  // inspection first, then the withdrawal
        {FlagaPrzegladu, 0, "P-"},
        {0, 15, "P+ L+ W+ F+"},
        {15, 0, "P- L- W- F-"},
        {FlagaLikwidacji | FlagaWymiany, FlagaFiskalizacji | FlagaPrzegladu, "P+ L- W- F+"},
    };
    // The streamed flags name the failing case in the test output.
    for (const auto& p : przypadki)
        EXPECT_EQ(nazwy(ZdarzeniaZapisu(p.otwarcie, p.biezace)), QString::fromLatin1(p.kroki))
            << p.otwarcie << " -> " << p.biezace;
}

// 1 takes the singular. Counts ending in 2 to 4 take "pozycje", except 12 to 14 as 12 shows. 21,
// 31 and the other counts take "pozycji".
TEST(RzeczownikPozycji, Liczby) {
    const std::pair<int, const char*> przypadki[] = {
        {1, "pozycję"},  {2, "pozycje"},  {4, "pozycje"},  {5, "pozycji"},  {12, "pozycji"},
        {18, "pozycji"}, {21, "pozycji"}, {22, "pozycje"}, {31, "pozycji"}, {24, "pozycje"}};
    for (const auto& [n, rz] : przypadki) EXPECT_EQ(RzeczownikPozycji(n), U(rz)) << n;
}

// Each case stores its row next to a fixed row with price 1, discount 0, quantity 1 and VAT 0.
// That fixed row adds 1 to both totals before the order discount.
TEST_F(RegulyPozycjiTest, Sumy) {
    const struct {
        const char* opis;
        const char* wiersz;  // CenaNetto, Upust, Ilosc, VAT
        double rabat;
        double netto, brutto;
    } przypadki[] = {
        {"zwykla", "100, 0, 2, 23", 0, 200.0, 246.0},
        {"upust pozycji", "100, 10, 1, 23", 0, 90.0, 110.7},
        {"pusty VAT", "100, 0, 1, NULL", 0, 100.0, 100.0},
        {"pusty upust", "100, NULL, 1, 23", 0, 0.0, 0.0},
        {"rabat na calosc", "100, 0, 1, NULL", 10, 90.0, 90.0},
        {"rabat i VAT", "100, 0, 1, 23", 10, 90.0, 110.7},
    };
    // Opens the items once and reuses them for every case; the rows change only through SQL and
    // requery.
    otworz();
    for (const auto& c : przypadki) {
        // The script replaces every item row, so each case sums just its own row and the fixed
        // one.
        modul->ADOConReparant.executeScript(
            QStringLiteral("DELETE FROM PozDZlec; INSERT INTO PozDZlec (newIDZlecenia, CenaNetto, "
                           "Upust, Ilosc, VAT) "
                           "VALUES (1001, %1), (1001, 1, 0, 1, 0)")
                .arg(QString::fromLatin1(c.wiersz)));
        // The dataset does not see the rows written by SQL until it is requeried.
        p().requery();
        const SumyZlecenia s = PodsumujPozycje(p(), c.rabat);
        // The fixed row's share after the whole-order discount. With rabat 10 that is 0.9, so
        // "rabat i VAT" expects 90 + 0.9 net and 110.7 + 0.9 gross. A NULL discount sets the row's
        // totals to 0, while a NULL VAT only makes gross equal net.
        const double jeden = 1.0 - c.rabat / 100.0;
        EXPECT_DOUBLE_EQ(s.netto.toDouble(), c.netto + jeden) << c.opis;
        EXPECT_DOUBLE_EQ(s.brutto.toDouble(), c.brutto + jeden) << c.opis;
    }
}

// The save writes the order's totals, its flags and the items, and runs the inspection once.
TEST_F(RegulyPozycjiTest, ZapisZPrzegladem) {
    // Order 1001 already has one stored item, so two added items make three rows after the save.
    otworz();
    // Day 5 is 2026-03-06, day 6 is 2026-03-07.
    dodaj(kPrzeglad, 5);
    dodaj(kPrzeglad, 6);  // a second inspection item: one flag, one window
    z().fieldByName(QStringLiteral("Rabat")).setAsFloat(10);
    // Two inspection items still give one inspection call and flag value 4.
    ASSERT_TRUE(reguly.Zapisz(true));
    EXPECT_EQ(wywolania.join(QLatin1Char(';')), QStringLiteral("przegląd 1"));
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT Specjalne FROM zlec_kasy WHERE Id = 1")).toInt(),
              4);
    // 80 + 80 net (the stored item has no discount: 0), 10 % off the whole.
    const double netto =
        inne()
            .scalar(QStringLiteral("SELECT WartoscZlecNetto FROM zlec_kasy WHERE Id = 1"))
            .toDouble();
    // (80 + 80) × 0.9 = 144. The stored item adds 0.
    EXPECT_DOUBLE_EQ(netto, 144.0);
    EXPECT_EQ(
        inne()
            .scalar(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE newIDZlecenia = 1001"))
            .toInt(),
        3);
    // The history row takes the date of the first inspection item, 2026-03-06, not the later one.
    EXPECT_EQ(inne()
                  .scalar(QStringLiteral(
                      "SELECT DataWykonania FROM HistPrzegladow WHERE newIDZlecenia = 1001"))
                  .toDouble(),
              db::DoSerialu(QDate(2026, 3, 6)));
    EXPECT_FALSE(p().hasPendingChanges());
    // After a save, the saved flags become the opening flags. That is why the second save below
    // sees no change.
    EXPECT_EQ(reguly.flagiOtwarcia(), 4);
    // A second save with the same flags runs no event again.
    ASSERT_TRUE(reguly.Zapisz(true));
    // Still one call: equal flags at opening and now produce no event.
    EXPECT_EQ(wywolania.size(), 1);
}

// A liquidated register refuses the inspection: both boxes, nothing written, nothing lost.
TEST_F(RegulyPozycjiTest, PrzegladZlikwidowanejKasy) {
    // Order 4 belongs to register 3, not to register 1.
    otworz(4);
    dodaj(kPrzeglad);
    // The database snapshot and the cache snapshot are compared after the refused save.
    const QString baza = stanBazy();
    const QString typowane = pamiec();
    ui.wyczysc();
    EXPECT_FALSE(reguly.Zapisz(true));
    EXPECT_EQ(ui.teksty(), (QStringList{U("Nie można wykonać przeglądu w zlikwidowanej kasie"),
                                        U("Operacja zapisu została wycofana!")}));
    EXPECT_TRUE(wywolania.isEmpty());
    EXPECT_EQ(stanBazy(), baza);
    EXPECT_EQ(pamiec(), typowane);
    // The order row stays in edit, so the user can correct it and save again.
    EXPECT_TRUE(z().editing());
}

// Each event window cancelled: the save is rolled back with one box and can run again.
TEST_F(RegulyPozycjiTest, AnulowaneOknoZdarzenia) {
    // Repeats for each event window, with the window answering 0 through `wynikOkna`.
    for (const int towar : {kPrzeglad, kWymiana, kFiskalizacja}) {
        otworz();
        dodaj(towar);
        const QString baza = stanBazy();
        const QString typowane = pamiec();
        ui.wyczysc();
        // The fake window returns this value, so every window in this loop is cancelled.
        wynikOkna = 0;
        EXPECT_FALSE(reguly.Zapisz(true)) << towar;
        EXPECT_EQ(ui.teksty(), QStringList{U("Operacja zapisu została wycofana!")}) << towar;
        EXPECT_EQ(stanBazy(), baza) << towar;
        EXPECT_EQ(pamiec(), typowane) << towar;
        // Restored before `Zakoncz`, so the next round and later tests get a window that confirms.
        wynikOkna = 1;
        reguly.Zakoncz(false);
    }
    // Each window was still called once, even though every save was rolled back.
    EXPECT_EQ(wywolania.size(), 3);
}

// A failure on each table the save writes: the database as before, the datasets fresh, the caches
// as typed, and the next save succeeds.
TEST_F(RegulyPozycjiTest, BladNaKazdejTabeli) {
    // Each round makes one table fail: the two triggers abort every insert and update on it.
    for (const char* tabela : {"PozDZlec", "HistPrzegladow", "WymModulow", "kasy", "zlec_kasy"}) {
        SCOPED_TRACE(tabela);
        otworz();
        dodaj(kPrzeglad, 3);
        dodaj(kWymiana, 4);
        // The inspection, the replacement and an ordinary item, so the save writes every table in
        // the list.
        dodaj(kZwykly, 5);
        const QString baza = stanBazy();
        const QString typowane = pamiec();
        // The triggers are made after the snapshots, so the snapshots come from the working
        // database.
        for (const char* zdarzenie : {"INSERT", "UPDATE"})
            modul->ADOConReparant.executeScript(
                QStringLiteral("CREATE TRIGGER blad_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                               "'awaria'); END")
                    .arg(QString::fromLatin1(zdarzenie), QString::fromLatin1(tabela)));
        ui.wyczysc();
        EXPECT_FALSE(reguly.Zapisz(true));
        // Checked first, because `last()` needs at least one text.
        ASSERT_FALSE(ui.teksty().isEmpty());
        EXPECT_EQ(ui.teksty().last(), U("Operacja zapisu została wycofana!"));
        EXPECT_EQ(stanBazy(), baza);
        // Every typed row keeps its values and status, and no row keeps a key from the rolled-back
        // inserts.
        EXPECT_EQ(pamiec(), typowane);  // new rows without the rolled-back keys
        EXPECT_TRUE(z().editing());
        // No stale row of the rolled-back events in the register datasets.
        kasa().locate(QStringLiteral("Id"), 1);
        // The register dataset must not show the number from the rolled-back replacement.
        EXPECT_NE(kasa().fieldByName(QStringLiteral("NrUnikatowy")).asString(),
                  QStringLiteral("NEW00000001"));
        // The history dataset must not show the rolled-back inspection row.
        EXPECT_FALSE(modul->ADSHPrzegl->locate(QStringLiteral("newIDZlecenia"), 1001));
        modul->ADOConReparant.executeScript(
            QStringLiteral("DROP TRIGGER blad_INSERT; DROP TRIGGER blad_UPDATE"));

        wywolania.clear();
        // With the triggers dropped, the same typed items save. Both windows run again, in the
        // order inspection, then replacement.
        ASSERT_TRUE(reguly.Zapisz(true));
        EXPECT_EQ(wywolania.join(QLatin1Char(';')), QStringLiteral("przegląd 1;wymiana 1"));
        EXPECT_EQ(
            inne()
                .scalar(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE newIDZlecenia = 1001"))
                .toInt(),
            4);
        EXPECT_EQ(inne()
                      .scalar(QStringLiteral(
                          "SELECT count(*) FROM HistPrzegladow WHERE newIDZlecenia = 1001"))
                      .toInt(),
                  1);
        // The statements below reset items, history, replacements, register and order totals, so
        // every table starts the same.
        reguly.Zakoncz(true);
        // Back to the fixture's state for the next table.
        modul->ADOConReparant.executeScript(QStringLiteral(
            "DELETE FROM PozDZlec WHERE newIDZlecenia = 1001 AND IDPozDZlec <> 1;"
            "DELETE FROM HistPrzegladow WHERE newIDZlecenia = 1001; DELETE FROM WymModulow WHERE "
            "newIDZlecenia = 1001;"
            "UPDATE kasy SET NrUnikatowy = 'BCA12345678', DataOstPrzegladu = 46000 WHERE Id = 1;"
            "UPDATE zlec_kasy SET Specjalne = NULL, WartoscZlecNetto = NULL, WartoscZlecBrutto = "
            "NULL WHERE Id = 1"));
        // Requeried so the datasets see the reset values before the next round's `otworz`.
        z().requery();
        kasa().requery();
    }
}

// A refused item keeps every item as typed.
TEST_F(RegulyPozycjiTest, PozycjaBezTowaru) {
    // Gives three rows: the stored item, the ordinary one, and a new row that has a quantity but
    // no goods.
    otworz();
    dodaj(kZwykly);
    p().append();
    p().fieldByName(QStringLiteral("Ilosc")).setAsFloat(3);
    const QString baza = stanBazy();
    ui.wyczysc();
    EXPECT_FALSE(reguly.Zapisz(true));
    EXPECT_EQ(ui.teksty(), (QStringList{U("Kod towaru nie może być pusty"),
                                        U("Operacja zapisu została wycofana!")}));
    // The refused row stays in insert with its typed quantity, and no row is lost or posted.
    EXPECT_EQ(p().state(), db::DataSetState::Insert);
    EXPECT_EQ(p().fieldByName(QStringLiteral("Ilosc")).asFloat(), 3.0);
    EXPECT_EQ(p().recordCount(), 3);
    EXPECT_EQ(stanBazy(), baza);
}

// Covers three cases in turn: answering No, answering Yes with the date chosen from the item, and
// withdrawing after Yes.
TEST_F(RegulyPozycjiTest, Likwidacja) {
    // No: nothing, and the save goes on.
    otworz();
    dodaj(kLikwidacja, 2);
    // No leaves the register's status at 1, and the save still succeeds.
    ui.odpowiedzi = {mrNo};
    ASSERT_TRUE(reguly.Zapisz(true));
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT Status FROM kasy WHERE Id = 1")).toInt(), 1);
    reguly.Zakoncz(true);

    // Yes: the liquidation date is the liquidation item's, not the last row's.
    modul->ADOConReparant.execute(
        QStringLiteral("UPDATE zlec_kasy SET Specjalne = 0 WHERE Id = 1"));
    z().requery();
    otworz();
    // Day 9 makes this the last row, but the liquidation date must still come from the day-2 item,
    // 2026-03-03.
    dodaj(kZwykly, 9);
    ui.odpowiedzi = {mrYes};
    ui.wyczysc();
    ASSERT_TRUE(reguly.Zapisz(true));
    EXPECT_TRUE(ui.teksty().contains(U("Kasa została zliwidowana")));
    // Status 2 is the value the save writes after Yes.
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT Status FROM kasy WHERE Id = 1")).toInt(), 2);
    EXPECT_EQ(
        inne().scalar(QStringLiteral("SELECT DataLikwidacji FROM kasy WHERE Id = 1")).toDouble(),
        db::DoSerialu(QDate(2026, 3, 3)));
    reguly.Zakoncz(true);

    // Removing the item restores the register after Yes.
    otworz();
    ASSERT_TRUE(p().locate(QStringLiteral("IDTowaru"), kLikwidacja));
    // Deleting the liquidation item turns the opening liquidation flag into a withdrawal.
    p().deleteRecord();
    ui.odpowiedzi = {mrYes};
    ui.wyczysc();
    ASSERT_TRUE(reguly.Zapisz(true));
    EXPECT_EQ(ui.teksty(), (QStringList{U("Usunięto usługę likwidacji! Czy przywrócić kasę?"),
                                        U("Przywrócono kasę")}));
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT Status FROM kasy WHERE Id = 1")).toInt(), 1);
    // Yes to restoring returns status 1 and empties the liquidation date.
    EXPECT_TRUE(
        inne().scalar(QStringLiteral("SELECT DataLikwidacji FROM kasy WHERE Id = 1")).isNull());
}

// The inspection withdrawn: the newest remaining inspection, or the fiscalisation date with the
// preferences' mode and period (the routine's own when no preferences are at hand).
TEST_F(RegulyPozycjiTest, WycofaniePrzegladu) {
    // Each case gives the expected period and mode written to the register after the inspection is
    // withdrawn.
    const struct {
        const char* nazwa;
        bool zostaje;
        QVariant okres, tryb;  // invalid: no preferences window
        int oczekOkres, oczekTryb;
    } przypadki[] = {{"zostaje starszy", true, {}, {}, 24, 2},
                     {"jedyny, bez preferencji", false, {}, {}, 24, 1},
                     {"jedyny, z preferencji", false, 12.7, 2, 12, 3}};
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        const bool zostaje = c.zostaje;
        // The window lives only for this round, so the later cases run without preferences.
        std::unique_ptr<test::OknoTestowe> pref;
        if (c.okres.isValid()) {
            pref = std::make_unique<test::OknoTestowe>(OknoListy::FormPreferencje);
            pref->wartosci[QStringLiteral("JvSpECoIlePrzegladEdit")] = c.okres;
            pref->wartosci[QStringLiteral("CBoxTrybPrzegladowEdit")] = c.tryb;
        }
        // Sets flag 4 at opening, and adds the inspection item and this order's history row dated
        // 46050.
        modul->ADOConReparant.executeScript(QStringLiteral(
            "DELETE FROM HistPrzegladow; UPDATE zlec_kasy SET Specjalne = 4 WHERE Id = 1;"
            "INSERT INTO PozDZlec (newIDZlecenia, IDTowaru) VALUES (1001, 13);"
            "INSERT INTO HistPrzegladow (KasaID, DataWykonania, TrybNastID, NaIleMiesiecy, "
            "newIDZlecenia) "
            "VALUES (1, 46050, 1, 12, 1001)"));
        // The older row, with no order, dated 45900 with mode 2 and 24 months, is the one the
        // register falls back to.
        if (zostaje)
            modul->ADOConReparant.execute(
                QStringLiteral("INSERT INTO HistPrzegladow (KasaID, DataWykonania, TrybNastID, "
                               "NaIleMiesiecy) VALUES (1, 45900, 2, 24)"));
        z().requery();
        kasa().requery();
        otworz();
        ASSERT_TRUE(p().locate(QStringLiteral("IDTowaru"), kPrzeglad));
        p().deleteRecord();
        ui.odpowiedzi = {mrYes};
        ui.wyczysc();
        ASSERT_TRUE(reguly.Zapisz(true));
        EXPECT_EQ(ui.teksty().last(), U("Przegląd został anulowany"));
        const auto k = inne().rows(QStringLiteral(
            "SELECT DataOstPrzegladu, TrybZawiadOPrzID, CoIlePrzeglad FROM kasy WHERE Id = 1"))[0];
        // Without a remaining row, the date falls back to 45000, the fiscalisation date set by the
        // fixture.
        EXPECT_EQ(k[0].toDouble(), zostaje ? 45900.0 : 45000.0);  // else the fiscalisation date
        EXPECT_EQ(k[1].toInt(), c.oczekTryb);
        EXPECT_EQ(k[2].toInt(), c.oczekOkres);
        // The withdrawn order's history row is deleted.
        EXPECT_EQ(inne()
                      .scalar(QStringLiteral(
                          "SELECT count(*) FROM HistPrzegladow WHERE newIDZlecenia = 1001"))
                      .toInt(),
                  0);
        reguly.Zakoncz(true);
    }
}

// The replacement withdrawn with and without remaining rows.
TEST_F(RegulyPozycjiTest, WycofanieWymiany) {
    // The expected result is the same in both rounds. Without a remaining row the old number and
    // date can only come from the withdrawn row's StaryNrUn and DataPoprzFisk.
    for (const bool zostaje : {true, false}) {
        SCOPED_TRACE(zostaje);
        // The register holds the number and date from this order's replacement, with flag 8 at
        // opening.
        modul->ADOConReparant.executeScript(QStringLiteral(
            "DELETE FROM WymModulow; UPDATE zlec_kasy SET Specjalne = 8 WHERE Id = 1;"
            "UPDATE kasy SET NrUnikatowy = 'NOWY0000002', DataFiskalizacji = 46060 WHERE Id = 1;"
            "INSERT INTO PozDZlec (newIDZlecenia, IDTowaru) VALUES (1001, 14);"
            "INSERT INTO WymModulow (KasaID, DataOdczytu, StaryNrUn, NowyNrUn, DataFiskalizacji, "
            "DataPoprzFisk, newIDZlecenia) "
            "VALUES (1, 46060, 'NOWY0000001', 'NOWY0000002', 46060, 46000, 1001)"));
        if (zostaje)
            modul->ADOConReparant.execute(
                QStringLiteral("INSERT INTO WymModulow (KasaID, DataOdczytu, StaryNrUn, NowyNrUn, "
                               "DataFiskalizacji, DataPoprzFisk) "
                               "VALUES (1, 46000, 'STARY000001', 'NOWY0000001', 46000, 45000)"));
        z().requery();
        kasa().requery();
        otworz();
        ASSERT_TRUE(p().locate(QStringLiteral("IDTowaru"), kWymiana));
        p().deleteRecord();
        ui.wyczysc();
        // Withdrawing the replacement asks nothing and shows only the notice.
        ASSERT_TRUE(reguly.Zapisz(true));
        EXPECT_EQ(ui.teksty(), QStringList{U("Wymiana pamięci fiskalnej została anulowana")});
        const auto k = inne().rows(
            QStringLiteral("SELECT NrUnikatowy, DataFiskalizacji FROM kasy WHERE Id = 1"))[0];
        EXPECT_EQ(k[0].toString(), QStringLiteral("NOWY0000001"));
        EXPECT_EQ(k[1].toDouble(), 46000.0);
        reguly.Zakoncz(true);
    }
}

TEST_F(RegulyPozycjiTest, Fiskalizacja) {
    otworz();
    // Day 4 is 2026-03-05. The window gets the register Id and this date as a serial.
    dodaj(kFiskalizacja, 4);
    ASSERT_TRUE(reguly.Zapisz(true));
    EXPECT_EQ(
        wywolania,
        QStringList{QStringLiteral("fiskalizacja 1 %1").arg(db::DoSerialu(QDate(2026, 3, 5)))});
    reguly.Zakoncz(true);
    // Withdrawn: Cancel keeps the date, OK empties it.
    for (const int odp : {mrCancel, mrOk}) {
        otworz();
        // The item is gone after the first round, so the second round adds an ordinary item
        // instead. The withdrawal then comes from the Specjalne reset below.
        if (p().locate(QStringLiteral("IDTowaru"), kFiskalizacja))
            p().deleteRecord();
        else
            dodaj(kZwykly);
        ui.odpowiedzi = {odp};
        ASSERT_TRUE(reguly.Zapisz(true));
        EXPECT_EQ(inne()
                      .scalar(QStringLiteral("SELECT DataFiskalizacji FROM kasy WHERE Id = 1"))
                      .isNull(),
                  odp == mrOk);
        reguly.Zakoncz(true);
        // Restores flag 1 at opening, so the next round sees a fiscalisation being withdrawn.
        modul->ADOConReparant.execute(
            QStringLiteral("UPDATE zlec_kasy SET Specjalne = 1 WHERE Id = 1"));
        z().requery();
    }
}

// An inspection item of an order whose inspection is not the register's newest stays.
TEST_F(RegulyPozycjiTest, UsuwaniePozycjiSpecjalnej) {
    // The inspection row of 1001 is dated 45990. The replacement row of 1001 at 45000 is older
    // than another register row at 46000 with no order.
    modul->ADOConReparant.executeScript(QStringLiteral(
        "INSERT INTO PozDZlec (newIDZlecenia, IDTowaru) VALUES (1001, 13), (1001, 14);"
        "INSERT INTO HistPrzegladow (KasaID, DataWykonania, newIDZlecenia) VALUES (1, 45990, 1001);"
        "INSERT INTO WymModulow (KasaID, DataOdczytu, newIDZlecenia) VALUES (1, 45000, 1001), (1, "
        "46000, NULL)"));
    otworz();
    ASSERT_TRUE(p().locate(QStringLiteral("IDTowaru"), kPrzeglad));
    ui.wyczysc();
    // Refused with a message that starts with the not-the-last-inspection text.
    EXPECT_FALSE(reguly.UsunBiezaca());
    EXPECT_TRUE(ui.teksty().value(0).startsWith(U("To nie jest ostatnia usługa przeglądu")));
    ASSERT_TRUE(p().locate(QStringLiteral("IDTowaru"), kWymiana));
    // The replacement item is refused too, because its row is not the register's newest.
    EXPECT_FALSE(reguly.UsunBiezaca());
    // The row no longer exists (J = 0): allowed.
    modul->ADOConReparant.execute(
        QStringLiteral("DELETE FROM HistPrzegladow WHERE newIDZlecenia = 1001"));
    ASSERT_TRUE(p().locate(QStringLiteral("IDTowaru"), kPrzeglad));
    ui.wyczysc();
    // With no history row for the order, the delete is allowed. It shows one notice and removes
    // the row from the dataset.
    EXPECT_TRUE(reguly.UsunBiezaca());
    EXPECT_EQ(ui.teksty(), QStringList{U("Skasowano usługę specjalną - Przegląd ustawowy!!!")});
    EXPECT_FALSE(p().locate(QStringLiteral("IDTowaru"), kPrzeglad));
}

TEST_F(RegulyPozycjiTest, UsuwanieZaznaczonych) {
    otworz();
    // Five rows: the stored item plus four ordinary ones.
    for (int i = 0; i < 4; ++i) dodaj(kZwykly);
    QList<db::Bookmark> zazn;
    p().first();
    zazn << p().bookmark();
    p().next();
    zazn << p().bookmark();
    ui.odpowiedzi = {mrYes};
    ui.wyczysc();
    // Yes removes the two bookmarked rows and returns the count; the question uses the plural form
    // for 2.
    EXPECT_EQ(reguly.UsunPozycje(zazn), 2);
    EXPECT_EQ(ui.teksty(), QStringList{U("Czy na pewno chcesz skasować 2 pozycje?")});
    EXPECT_EQ(p().recordCount(), 3);
    ui.odpowiedzi = {mrNo};
    p().first();
    // No returns 0 and removes nothing.
    EXPECT_EQ(reguly.UsunPozycje({p().bookmark()}), 0);
    EXPECT_EQ(p().recordCount(), 3);
}

// The register list filters the registers and shows active ones only: the order's register is
// still found for the event, and the list's filter and statuses come back.
TEST_F(RegulyPozycjiTest, KasaSpozaFiltraListy) {
    // The filter hides register 1, which order 1001 uses.
    kasa().setFilter(QStringLiteral("Id = 2"));
    kasa().setFiltered(true);
    kasa().open();
    ASSERT_EQ(kasa().recordCount(), 1);
    otworz();
    dodaj(kPrzeglad);
    // The save still finds register 1 and writes the history row for it.
    ASSERT_TRUE(reguly.Zapisz(true));
    EXPECT_EQ(wywolania, QStringList{QStringLiteral("przegląd 1")});
    EXPECT_EQ(
        inne()
            .scalar(QStringLiteral(
                "SELECT count(*) FROM HistPrzegladow WHERE newIDZlecenia = 1001 AND KasaID = 1"))
            .toInt(),
        1);
    // Afterwards the list has its filter, its Status2 parameter and its single row again.
    EXPECT_TRUE(kasa().filtered());
    EXPECT_EQ(kasa().filter(), QStringLiteral("Id = 2"));
    EXPECT_EQ(kasa().parameter(QStringLiteral("Status2")).toInt(), 1);
    EXPECT_EQ(kasa().recordCount(), 1);
}
