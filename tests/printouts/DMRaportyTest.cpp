/*
 * Tests, in two groups, what report printing relies on. The first three tests call the pure field
 * helpers directly: prices after discount with net and gross values, street/number and phone
 * strings, town choice and address blocks. The fixture tests run the report module on the test
 * database and check the following: each dataset opens and details follow their master, variables
 * are read through the callback, and the shared module is counted per print window. They also
 * check template loading per window, how counters are updated after printing, item controls during
 * a priced protocol, and paper change. Each fixture test ends by releasing the module or by
 * letting its windows go out of scope.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "OknoTestowe.h"
#include "Wydruki.h"
#include "core/Uprawnienia.h"
#include "core/moduly/OknaListy.h"
#include "printouts/PolaRaportow.h"

namespace rpr::test {

namespace {

using db::DataSet;
using raporty::LiczCeny;

// --- Calculated fields -------------------------------------------------------------------------

struct Ceny {
    // Label passed to SCOPED_TRACE so a failing row names its case.
    const char* opis;
    // Inputs to LiczCeny; an invalid QVariant stands for a missing value.
    QVariant cena, upust, ilosc, vat;
    QVariant ost, wartosc, brutto;  // invalid: empty
};

TEST(PolaRaportow, CenyPozycji) {
    // Worked row: a price of 100 with a discount of 10 gives 90, times a quantity of 2 gives 180,
    // and with 23 VAT gives 221.4. A missing price or discount empties all three results; a
    // missing quantity still yields the 90 but no values; a missing VAT drops only the gross
    // value.
    const Ceny przypadki[] = {
        {"upust 10", 100.0, 10.0, 2.0, 23.0, 90.0, 180.0, 221.4},
        {"bez upustu", 50.0, 0.0, 3.0, 8.0, 50.0, 150.0, 162.0},
        {"brak ceny", QVariant(), 10.0, 2.0, 23.0, QVariant(), QVariant(), QVariant()},
        {"brak ilości", 100.0, 10.0, QVariant(), 23.0, 90.0, QVariant(), QVariant()},
        {"brak VAT", 100.0, 10.0, 2.0, QVariant(), 90.0, 180.0, QVariant()},
        {"brak upustu", 100.0, QVariant(), 2.0, 23.0, QVariant(), QVariant(), QVariant()},
    };
    for (const Ceny& p : przypadki) {
        SCOPED_TRACE(p.opis);
        const auto c = LiczCeny(p.cena, p.upust, p.ilosc, p.vat);
        // The ASSERT inside the lambda only leaves the lambda. A presence mismatch therefore skips
        // the double comparison for that field, and the remaining fields are still checked.
        auto sprawdz = [](const std::optional<db::Currency>& v, const QVariant& oczekiwane) {
            ASSERT_EQ(v.has_value(), oczekiwane.isValid());
            if (v) {
                EXPECT_DOUBLE_EQ(v->toDouble(), oczekiwane.toDouble());
            }
        };
        // Each result is an optional Currency; it must be empty exactly where the expected
        // QVariant is invalid.
        sprawdz(c.ostCenaNetto, p.ost);
        sprawdz(c.wartosc, p.wartosc);
        sprawdz(c.wartoscBrutto, p.brutto);
    }
}

TEST(PolaRaportow, UlicaITelefony) {
    // The flat number is joined to the house number with a slash, and only when it is non-empty.
    EXPECT_EQ(raporty::UlicaNr("Długa", "5", ""), "Długa 5");
    EXPECT_EQ(raporty::UlicaNr("Długa", "5", "3"), "Długa 5/3");
    // The phone part starts with CRLF and "tel: " only when at least one number exists. Two
    // numbers are joined with ", ", and a lone second number stands alone.
    const struct {
        const char *t1, *t2, *wynik;
    } telefony[] = {
        {"", "", ""},
        {"111", "", "\r\ntel: 111"},
        {"111", "222", "\r\ntel: 111, 222"},
        {"", "222", "\r\ntel: 222"},
    };
    for (const auto& t : telefony)
        EXPECT_EQ(raporty::Telefony(QString::fromUtf8(t.t1), QString::fromUtf8(t.t2)),
                  QString::fromUtf8(t.wynik));
    // A true flag picks the first name (the post town), false the second.
    EXPECT_EQ(raporty::Miejscowosc(true, "Poczta", "Miasto"), "Poczta");
    EXPECT_EQ(raporty::Miejscowosc(false, "Poczta", "Miasto"), "Miasto");
}

// An address block holds every part there is, and no line or separator of a missing one.
TEST(PolaRaportow, BlokAdresuBezPustychCzesci) {
    // A set comma flag joins the postcode line to the street line with ", " instead of CRLF. A
    // missing street still keeps the house number, as in "7, Zalesie".
    const struct {
        report::AddressParts adres;
        bool przecinek;
        const char* wynik;
    } przypadki[] = {
        {{"Kiosk", "Wrocławska", "101", "19", "50-001", "Wrocław"},
         false,
         "Kiosk\r\nWrocławska 101/19\r\n50-001 Wrocław"},
        {{"Kiosk", "Wrocławska", "101", "19", "50-001", "Wrocław"},
         true,
         "Kiosk\r\nWrocławska 101/19, 50-001 Wrocław"},
        {{"Kiosk", "", "", "", "50-001", "Wrocław"}, false, "Kiosk\r\n50-001 Wrocław"},
        {{"Kiosk", "", "", "", "", ""}, true, "Kiosk"},
        {{"Kiosk", "", "7", "", "", "Zalesie"}, true, "Kiosk\r\n7, Zalesie"},
    };
    // The expected text is streamed into the failure message so the failing row is visible.
    for (const auto& p : przypadki)
        EXPECT_EQ(raporty::BlokAdresu(p.adres, p.przecinek), QString::fromUtf8(p.wynik)) << p.wynik;
    // Without a street the number stands alone, and without a number the street does.
    EXPECT_EQ(raporty::UlicaNr("", "5", ""), "5");
    EXPECT_EQ(raporty::UlicaNr("Długa", "", ""), "Długa");
}

// --- The module on the test database -------------------------------------------------------------

class DMRaportyTest : public WydrukiTest {};

// Only datasets with no master source get every parameter set to 1; the parameters of a detail set
// come from its master. Each set must open without throwing.
TEST_F(DMRaportyTest, KazdyZbiorOtwieraSieZPolamiISledziMastera) {
    TDMRaporty* m = UzyjDMRaporty();
    ASSERT_EQ(m, DMRaporty);
    for (db::TqvADODataSet* ds : m->zbiory()) {
        SCOPED_TRACE(ds->objectName().toStdString());
        for (const QString& p : ds->parameterNames())
            if (!ds->masterSource()) ds->setParameter(p, 1);
        ASSERT_NO_THROW(ds->open());
    }
    // Qualified names of columns delivered twice, plain names of the rest.
    m->ADSZloszenieKas->setParameter("id", 1);
    // Requery runs the query again with the id parameter that was just set, and one row is
    // expected.
    m->ADSZloszenieKas->requery();
    DataSet& zk = *m->ADSZloszenieKas;
    ASSERT_EQ(zk.recordCount(), 1);
    // Both joins to Reparanci are delivered, so the second copy's columns come under the "_2"
    // qualified name.
    EXPECT_EQ(zk.fieldByName("Reparanci.Nazwisko").asString(), "Nowak");
    EXPECT_EQ(zk.fieldByName("Reparanci_2.Nazwisko").asString(), "Lis");
    EXPECT_EQ(zk.fieldByName("Legitymacje.NrLegitymacji").asString(), "N-100");
    EXPECT_EQ(zk.fieldByName("us.Nazwa").asString(), "Urząd Skarbowy Łódź-Bałuty");
    EXPECT_EQ(zk.fieldByName("kasy_typ.Nazwa").asString(), "Bravo");
    EXPECT_EQ(zk.fieldByName("NrUnikatowy").asString(), "BCA12345678");
    EXPECT_EQ(zk.fieldByName("TMInstal.UlicaNr").asString(), "Piotrkowska 1");
    EXPECT_EQ(zk.fieldByName("TFirmy.UlicaNr").asString(), "Piotrkowska 1/2");
    // The company address block uses CRLF between the name, the street line and the postcode line.
    EXPECT_EQ(zk.fieldByName("TFirmy.Adres").asString(),
              "Żak Sp. z o.o.\r\nPiotrkowska 1/2\r\n90-001 Łódź");
    EXPECT_EQ(zk.fieldByName("tMInstalPoczta").asString(), "Łódź");

    // Details follow their master.
    m->ADSZlecenia->requery();
    // Moving the master to order 1002 refreshes the log detail to its 2 rows; moving back to 1001
    // leaves 1 row.
    ASSERT_TRUE(m->ADSZlecenia->locate("newID", 1002));
    EXPECT_EQ(m->ADSLogZlecen->recordCount(), 2);
    ASSERT_TRUE(m->ADSZlecenia->locate("newID", 1001));
    EXPECT_EQ(m->ADSLogZlecen->recordCount(), 1);
    ASSERT_EQ(m->ADSPozDZlec->recordCount(), 1);
    EXPECT_EQ(m->ADSPozDZlec->fieldByName("Lp").asInteger(), 1);
    EXPECT_EQ(m->ADSZlecenia->fieldByName("zlec_kasy.Status").asInteger(), 0);

    m->ADSFirmyAll->requery();
    // The first row after requery is expected to be code ABC.
    EXPECT_EQ(m->ADSFirmyAll->fieldByName("Kodfirmy").asString(), "ABC");  // in code order
    ASSERT_TRUE(m->ADSFirmyAll->locate("Kodfirmy", "ABC"));
    EXPECT_EQ(m->ADSMInstalF->recordCount(), 1);
    EXPECT_EQ(m->ADSFirmyAll->fieldByName("Adres").asString(),
              "ABC Handel\r\nFloriańska 5\r\n31-019 Kraków");
    EXPECT_EQ(m->ADSFirmyAll->fieldByName("UrzadSkarbowy").asString(),
              "Pierwszy Urząd Skarbowy w Krakowie");

    // The ticked registers' notification: columns under their table's name run together.
    modul->ADOConReparant.execute("UPDATE kasy SET Wybrana = 1 WHERE Id = 2");
    // The UPDATE ticks register 2, so both notification sets are requeried to see it, and exactly
    // that register comes back.
    m->adsFirmDoZglPod->requery();
    m->adsKasyDoZglPod->requery();
    ASSERT_EQ(m->adsKasyDoZglPod->recordCount(), 1);
    DataSet& zp = *m->adsKasyDoZglPod;
    EXPECT_EQ(zp.fieldByName("TFirmyNazwaFirmy").asString(), "Żak Sp. z o.o.");
    EXPECT_EQ(zp.fieldByName("kasyNrUnikatowy").asString(), "ABA11111111");
    EXPECT_TRUE(zp.fieldByName("kasyWybrana").asBoolean());
    // This block uses the comma form, so the postcode follows the street on the same line.
    EXPECT_EQ(zp.fieldByName("TMInstalAdres").asString(),
              "Magazyn Żak\r\nZgierska 10, 91-001 Łódź");
    EXPECT_EQ(zp.fieldByName("TFirmyUlicaNr").asString(), "Piotrkowska 1/2");
    // Releasing the last use clears the global module pointer.
    ZwolnijDMRaporty();
    EXPECT_EQ(DMRaporty, nullptr);
}

// The same numbers as the first price row, here read through the item dataset's calculated fields,
// so the dataset and LiczCeny must agree.
TEST_F(DMRaportyTest, UpustDziesiecProcentNaPozycjiZlecenia) {
    modul->ADOConReparant.execute(
        "UPDATE PozDZlec SET CenaNetto = 100, Upust = 10, Ilosc = 2, VAT = 23");
    TDMRaporty* m = UzyjDMRaporty();
    m->ADSZlecenia->open();
    ASSERT_TRUE(m->ADSZlecenia->locate("newID", 1001));
    m->ADSPozDZlec->open();
    DataSet& p = *m->ADSPozDZlec;
    ASSERT_EQ(p.recordCount(), 1);
    EXPECT_DOUBLE_EQ(p.fieldByName("OstCenaNetto").asFloat(), 90);
    EXPECT_DOUBLE_EQ(p.fieldByName("Wartosc").asFloat(), 180);
    EXPECT_DOUBLE_EQ(p.fieldByName("WartoscBrutto").asFloat(), 221.4);
    ZwolnijDMRaporty();
}

// The variable is false before a preferences window exists. With one, its checkbox value is
// returned under any letter case of the name. An unknown name gives an invalid QVariant.
TEST_F(DMRaportyTest, ZmienneZCallbacku) {
    TDMRaporty* m = UzyjDMRaporty();
    EXPECT_FALSE(m->WartoscZmiennej("czydrtyp").toBool());
    OknoTestowe preferencje(OknoListy::FormPreferencje);
    preferencje.wartosci["CzyDrukowacTypKasyEdit"] = true;
    EXPECT_TRUE(m->WartoscZmiennej("czydrtyp").toBool());
    EXPECT_TRUE(m->WartoscZmiennej("CzyDrTyp").toBool());
    EXPECT_EQ(m->WartoscZmiennej("STSTOPKAWYDRUKU").toString(), StopkaWydruku());
    EXPECT_FALSE(m->WartoscZmiennej("Inna").isValid());
    ZwolnijDMRaporty();
}

// Each print window counts one use of the shared module. The module must outlive whichever window
// closes first and disappear with the second, in either order.
TEST_F(DMRaportyTest, LicznikUzycDwaOknaZamykaneWDowolnejKolejnosci) {
    for (bool pierwszeNajpierw : {true, false}) {
        auto a = std::make_unique<OknoWydrukuTestowe>(RodzajOknaWydruku::TFormWydruki, "A.fr3");
        auto b = std::make_unique<OknoWydrukuTestowe>(RodzajOknaWydruku::TFormWydrZlecKas, "B.fr3");
        TDMRaporty* m = DMRaporty;
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(UzyciaDMRaporty(), 2);
        (pierwszeNajpierw ? a : b).reset();
        EXPECT_EQ(DMRaporty, m);
        (pierwszeNajpierw ? b : a).reset();
        EXPECT_EQ(DMRaporty, nullptr);
    }
}

// CoDrukowac loads only the template of the window it is given and prepares only that window; the
// other window's przygotowan count stays unchanged.
TEST_F(DMRaportyTest, DyspozycjaUruchamiaTylkoPytajaceOkno) {
    ZapiszWzorzec(folderWzorcow() + "/A.fr3",
                  WzorzecListy("frDSProducent", "A [frDSProducent.KodProducenta]"));
    ZapiszWzorzec(folderWzorcow() + "/B.fr3", WzorzecListy("frDSProducent", "B"));
    OknoWydrukuTestowe zlecenia(RodzajOknaWydruku::TFormWydrZlecKas, "B.fr3");
    OknoWydrukuTestowe kasy(RodzajOknaWydruku::TFormWydruki, "A.fr3");
    ASSERT_TRUE(DMRaporty->CoDrukowac(&zlecenia));
    EXPECT_EQ(DMRaporty->WczytanyWzorzec(), folderWzorcow() + "/B.fr3");
    EXPECT_EQ(zlecenia.przygotowan, 1);
    EXPECT_EQ(kasy.przygotowan, 0);
    ASSERT_TRUE(DMRaporty->CoDrukowac(&kasy));
    EXPECT_EQ(DMRaporty->WczytanyWzorzec(), folderWzorcow() + "/A.fr3");
    EXPECT_EQ(zlecenia.przygotowan, 1);
    // The template file is expected to be opened read-only.
    EXPECT_EQ(DMRaporty->OstatniTrybOtwarcia(), QIODevice::ReadOnly);

    // A failure empties the engine: never the previous template printed.
    kasy.odmow = true;
    EXPECT_FALSE(DMRaporty->CoDrukowac(&kasy));
    EXPECT_TRUE(DMRaporty->frxReport1.tmpl().pages.empty());
    EXPECT_TRUE(DMRaporty->WczytanyWzorzec().isEmpty());
    kasy.odmow = false;
    // A window that throws is expected to show exactly one message mentioning the missing table.
    // The message list is cleared first so only that message is counted.
    kasy.rzuc = true;
    ui.wyczysc();
    EXPECT_FALSE(DMRaporty->CoDrukowac(&kasy));
    EXPECT_TRUE(DMRaporty->frxReport1.tmpl().pages.empty());
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.contains("Nie ma takiej tabeli"));
}

// When the template file does not exist, preview returns false, no preview is shown, the window is
// never prepared, and one message names the missing template.
TEST_F(DMRaportyTest, WzorzecKtoregoNieMaNieDajePodgladu) {
    OknoWydrukuTestowe okno(RodzajOknaWydruku::TFormWydruki, "Zg_kasy.fr3");
    EXPECT_FALSE(okno.ActionPodgladExecute());
    EXPECT_EQ(podgladow, 0);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, "Brak pliku wzoru wydruku");
    EXPECT_EQ(okno.przygotowan, 0);
}

TEST_F(DMRaportyTest, TekstPokwitowaniaFiltrowanyNaCzasRaportu) {
    // Two texts with different defaults are inserted; only the text for register orders must
    // appear in the printed report.
    modul->ADOConReparant.execute("DELETE FROM TTeksty");
    modul->ADOConReparant.execute(
        "INSERT INTO TTeksty (Nazwa, Tekst, Domyslny) VALUES ('a', 'Kasa przyjęta', "
        "'Pokwitowania zlecenia kasy'), ('b', 'Urządzenie przyjęte', 'Pokwitowania zlecenia "
        "urządzeń')");
    ZapiszWzorzec(folderWzorcow() + "/T.fr3",
                  WzorzecListy("frxDSTekstKas", "[frxDSTekstKas.Tekst]"));
    OknoWydrukuTestowe okno(RodzajOknaWydruku::TFormWydrZlecKas, "T.fr3");
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    const auto r = DMRaporty->frxReport1.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.report.textsOf("Tekst"), QStringList{"Kasa przyjęta"});
    // After preparing, the texts dataset must be left unfiltered with an empty filter.
    EXPECT_FALSE(modul->ADSTeksty->filtered());
    EXPECT_TRUE(modul->ADSTeksty->filter().isEmpty());
}

TEST_F(DMRaportyTest, ReparantDoZgloszeniaZOknaLubZero) {
    modul->ADOConReparant.execute("UPDATE kasy SET Wybrana = 1 WHERE Id = 1");
    ZapiszWzorzec(folderWzorcow() + "/R.fr3",
                  WzorzecListy("frDBRprDoZglRpr", "[frDBRprDoZglRpr.Reparant]"));
    // With reparant 1 the name "Jan Nowak" is printed, while 0 yields no rows at all.
    for (qint64 reparant : {qint64(1), qint64(0)}) {
        SCOPED_TRACE(reparant);
        OknoWydrukuTestowe okno(RodzajOknaWydruku::TFormWydruki, "R.fr3");
        okno.reparant = reparant;
        ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
        // The detail sets are opened explicitly before prepare for each pass.
        DMRaporty->adsUsDoZglRpr->open();
        DMRaporty->adsRoKasDoZglRpr->open();
        const auto r = DMRaporty->frxReport1.prepare();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.report.textsOf("Tekst"), reparant ? QStringList{"Jan Nowak"} : QStringList{});
    }
}

// Registers 2 and 3 are ticked, so a print with wydrukDoLicznikow 0 in ticked mode adds one to the
// service counter of those two only.
TEST_F(DMRaportyTest, LicznikiPoWydrukuZawiadomien) {
    modul->ADOConReparant.execute("UPDATE kasy SET Wybrana = 1 WHERE Id IN (2, 3)");
    modul->ADSKasy->open();
    OknoWydrukuTestowe okno(RodzajOknaWydruku::TFormWydruki, "A.fr3");
    // coalesce makes a NULL counter read as 0.
    auto licznik = [&](int id, const char* kolumna) {
        return modul->ADOConReparant
            .scalar(QStringLiteral("SELECT coalesce(%1, 0) FROM kasy WHERE Id = %2")
                        .arg(kolumna)
                        .arg(id))
            .toInt();
    };
    okno.wydrukDoLicznikow = 0;
    okno.zaznaczone = true;
    DMRaporty->frxReport1.notifyPrinted();
    EXPECT_EQ(licznik(1, "tKasyLiczbaZgloszSerw"), 0);
    EXPECT_EQ(licznik(2, "tKasyLiczbaZgloszSerw"), 1);
    EXPECT_EQ(licznik(3, "tKasyLiczbaZgloszSerw"), 1);
    // Mode 1 without ticking adds one to the other counter of the current register row, located as
    // Id 1, and leaves register 2 unchanged.
    okno.wydrukDoLicznikow = 1;
    okno.zaznaczone = false;
    ASSERT_TRUE(modul->ADSKasy->locate("Id", 1));
    DMRaporty->frxReport1.notifyPrinted();
    EXPECT_EQ(licznik(1, "tKasyLiczbaZgloszPod"), 1);
    EXPECT_EQ(licznik(2, "tKasyLiczbaZgloszPod"), 0);
    // With no mode set, a further print notification must leave the counters as they were.
    okno.wydrukDoLicznikow = std::nullopt;  // another page or item
    DMRaporty->frxReport1.notifyPrinted();
    EXPECT_EQ(licznik(1, "tKasyLiczbaZgloszPod"), 1);
}

// The value callback reports, during prepare, whether the item dataset's controls are disabled. A
// priced protocol must see them disabled, and in both passes they must be enabled again
// afterwards.
TEST_F(DMRaportyTest, ProtokolZWycenaWylaczaKontrolkiPozycjiNaCzasDokumentu) {
    ZapiszWzorzec(folderWzorcow() + "/P.fr3", WzorzecListy("frDSProducent", "[Stan]"));
    for (bool zWycena : {true, false}) {
        SCOPED_TRACE(zWycena);
        OknoWydrukuTestowe okno(RodzajOknaWydruku::TFormWydrZlecKas, "P.fr3");
        okno.zWycena = zWycena;
        DMRaporty->frxReport1.setValueCallback([&](const QString&) {
            return QVariant(modul->ADSPozDZlec->controlsDisabled() ? "wyłączone" : "włączone");
        });
        ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
        const auto r = DMRaporty->frxReport1.prepare();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.report.textsOf("Tekst").value(0), zWycena ? "wyłączone" : "włączone");
        EXPECT_FALSE(modul->ADSPozDZlec->controlsDisabled());
    }
}

TEST_F(DMRaportyTest, ZmienStroneUstawiaPapierKazdejStrony) {
    TDMRaporty* m = UzyjDMRaporty();
    report::Template t = WzorzecListy("frDSProducent", "x");
    // The page is duplicated so the test shows that every page, not just the first, gets the new
    // paper.
    t.pages.push_back(t.pages.front());
    m->frxReport1.setTemplate(t);
    // The test expects the call to give each page paper "DL" with width 220, height 110 and
    // portrait orientation.
    m->ZmienStrone("DL", 110, 220, 1);
    for (const auto& p : m->frxReport1.tmpl().pages) {
        EXPECT_EQ(p.paper, "DL");
        EXPECT_EQ(p.width, 220);
        EXPECT_EQ(p.height, 110);
        EXPECT_EQ(p.orientation, report::Orientation::Portrait);
    }
    ZwolnijDMRaporty();
}

}  // namespace

}  // namespace rpr::test
