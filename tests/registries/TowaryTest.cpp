// The goods catalogue: price arithmetic, the item record with its numbering, the list's filter,
// and the workbook import.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include "OknaRejestrow.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TDMUtils.h"
#include "core/upgrade/BazaPusta.h"
#include "exchange/xls/XlsWriter.h"
#include "registries/ImpTowDM.h"
#include "registries/ImportTowarow.h"
#include "registries/ListaTowarow.h"
#include "registries/RegulyTowarow.h"
#include "registries/Towar.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/StatusPanels.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/Klawisze.h"
#include "support/StandInPreferences.h"

namespace rpr::test {
namespace {

using db::Currency;

// Dereferences the parse result unchecked, so every literal passed here is expected to parse.
Currency C(const char* t) {
    return *Currency::fromString(QString::fromLatin1(t));
}

// rabat true takes the percent off K for the purchase price; false adds it for the sale price. For
// example, 33.33 + 10 % = 36.663 → 36.66. Ties round to the even cent: 10.25 − 50 % = 5.125 →
// 5.12, while 10.35 − 50 % = 5.175 → 5.18.
TEST(CenyTowaru, FollowTheCatalogueAloneWithTiesToTheEvenCent) {
    const struct {
        const char* k;
        double procent;
        bool rabat;
        const char* cena;
    } przypadki[] = {{"10", 12.5, true, "8.75"},  {"33.33", 10, false, "36.66"},
                     {"19.99", 7, true, "18.59"}, {"12.34", -20, false, "9.87"},
                     {"10.25", 50, true, "5.12"}, {"10.35", 50, true, "5.18"},
                     {"0", 30, true, "0"}};
    for (const auto& p : przypadki) {
        const Currency w =
            p.rabat ? CenaZakupuTowaru(C(p.k), p.procent) : CenaSprzedazyTowaru(C(p.k), p.procent);
        EXPECT_EQ(w.toString(), QString::fromLatin1(p.cena)) << p.k << " " << p.procent;
    }
    // Back from a typed price: 0 when K or the price is 0, never 100.
    EXPECT_DOUBLE_EQ(RabatZCenyZakupu(C("10"), C("8.75")), 12.5);
    // A price of 12 against K of 10 is a margin of (12 − 10) / 10 = 20 %.
    EXPECT_DOUBLE_EQ(MarzaZCenySprzedazy(C("10"), C("12")), 20.0);
    EXPECT_EQ(RabatZCenyZakupu(C("0"), C("7")), 0);
    EXPECT_EQ(MarzaZCenySprzedazy(C("0"), C("7")), 0);
    EXPECT_EQ(RabatZCenyZakupu(C("10"), C("0")), 0);
    // The import keeps four decimals.
    EXPECT_EQ(CenaZakupuImportu(10.005, 10).toString(), "9.0045");
    EXPECT_EQ(CenaSprzedazyImportu(10.005, 10).toString(), "11.0055");
}

// A 21-character code is refused as too long; the message text states the limit of 20.
TEST(KodyTowarow, TooLongCodeIsRefusedBeforeAnyLookUp) {
    EXPECT_EQ(SprawdzTowar(QString(21, QLatin1Char('1')), QStringLiteral("x"), 8, true),
              OdmowaTowaru::KodZaDlugi);
    EXPECT_EQ(TekstOdmowyTowaru(OdmowaTowaru::KodZaDlugi),
              "Kod towaru może mieć najwyżej 20 znaków!");
}

// The number is zero-padded to the width but never cut: 57 at width 4 gives "0057", while 70000
// and 65536 keep all their digits.
TEST(KodyTowarow, PaddedButNeverCut) {
    EXPECT_EQ(KodAutomatycznyTowaru(57, 4), "0057");
    EXPECT_EQ(KodAutomatycznyTowaru(70000, 4), "70000");
    EXPECT_EQ(KodAutomatycznyTowaru(65536, 1), "65536");
}

// The preferences window as the data module sees it; a number it is given is kept.
class Preferencje : public StandInPreferences {
public:
    // Stores the text as an int, so the tests can read back the preferred code width as a number.
    void ustawTekst(const QString& n, const QString& t) override { values[n] = t.toInt(); }
};

// Eight items, A to K. Rows with Typ 1 are the services and Typ 0 the goods, as the filter tests
// show. A and A.1 feed the suffix conflict on import. The producer index "IDX-abc" and the bar
// code "5900ABC" let "ABC" match by something other than the code.
const char* kTowary = R"(
INSERT INTO TTowary (IDTowaru, KodTowaru, Nazwa, VatID, Typ, ProducentID, IndexProducenta,
  KodKreskowy, RodzajKasyID, CenaKatalogowa, CenaZakupu) VALUES
  (1, 'A', 'Papier', 8, 0, 1, '', '', NULL, 10, 9),
  (2, 'A.1', 'Papier drugi', 8, 0, 1, '', '', NULL, 10, 9),
  (3, 'S-ABC', 'Naprawa', 8, 1, 1, '', '', NULL, 50, 40),
  (4, 'S-2', 'Przegląd', 8, 1, 1, 'IDX-abc', '', NULL, 60, 50),
  (5, 'S-3', 'Serwis Bravo', 8, 1, 1, '', '', 12, 70, 60),
  (6, 'T-ABC', 'Rolka', 8, 0, 1, '', '', NULL, 5, 4),
  (7, 'E-ABC', 'Usługa Elzab', 8, 1, 2, '', '', NULL, 5, 4),
  (8, 'K', 'Kabel', 8, 1, 1, '', '5900ABC', NULL, 1, 1);
)";

// Loads the items, builds a numbering database at `numery`, attaches `utils` to it and publishes
// it through the global DMUtils. The preferences turn automatic codes on, with width 4 and default
// VAT 8.
class Towary : public OknaRejestrow {
protected:
    Towary() {
        con().executeScript(QString::fromUtf8(kTowary));
        ZbudujBazeNumerow(FolderProgramowTestu(), numery);
        // The numbering database must exist before utils attaches to it, and utils must be
        // attached before DMUtils exposes it.
        utils.PodlaczBaze(numery);
        DMUtils = &utils;
        prefs.values = {{QStringLiteral("ChBoxNumTowAutomEdit"), true},
                          {QStringLiteral("JvSpinEdSzerTowEdit"), 4},
                          {QStringLiteral("JvDBLookupComboVatEdit"), 8}};
    }
    ~Towary() override {
        delete lista.data();
        // DMUtils points at this fixture's member, so it is cleared before that member is
        // destroyed.
        DMUtils = nullptr;
    }
    TFormListaTowarow& otworzListe() {
        lista = new TFormListaTowarow;
        return *lista;
    }
    QStringList kody() {
        QStringList w;
        db::DataSet& ds = *modul->ADSTowary;
        for (int i = 0; i < ds.recordCount(); ++i)
            w << ds.rowValue(i, ds.fieldByName(QStringLiteral("KodTowaru")).index()).toString();
        // Sorted, so the expected lists do not depend on the list's row order.
        w.sort();
        return w;
    }
    QStringList balony() {
        QStringList w;
        // Keeps only non-empty balloon texts, in the order they were shown, so value(0) is the
        // first refusal.
        for (const Pokazane& p : ui.pokazane)
            if (p.rodzaj == QLatin1String("balloon") && !p.tekst.isEmpty()) w << p.tekst;
        return w;
    }
    // The counter's next value: after 56 is set and one item is saved as 0057, this reads 58.
    int nastepny() { return utils.CzytajNr(kNrTowary); }
    // A new item through the list: the dialog gets `wpisz` and its answer.
    void nowy(const std::function<int(QDialog&)>& wpisz) {
        modalnie = wpisz;
        lista->action(QStringLiteral("AcNowy"))->trigger();
    }
    // Only valid on the item dialogs that the list opens.
    static bool zapisz(QDialog& d) { return static_cast<TFormTowar&>(d).save(); }
    // The roll's record opened by "Popraw" with automatic codes off: `cialo` runs while it is
    // shown, then the edit is cancelled.
    void poprawRolke(const std::function<void(TFormTowar&, db::DataSet&)>& cialo) {
        // With automatic codes off, the record keeps its own code, T-ABC.
        prefs.values[QStringLiteral("ChBoxNumTowAutomEdit")] = false;
        otworzListe();
        // Row 6 is the roll, Rolka, with code T-ABC.
        ASSERT_TRUE(modul->ADSTowary->locate(QStringLiteral("IDTowaru"), 6));
        // The hook runs inside trigger() below, while `cialo` is still alive, so capturing it by
        // reference holds.
        modalnie = [&](QDialog& d) {
            auto& okno = static_cast<TFormTowar&>(d);
            cialo(okno, *modul->ADSTowary);
            okno.cancelRecord();
            return d.result();
        };
        lista->action(QStringLiteral("AcPopraw"))->trigger();
    }

    // The numbering database lives inside the test environment's folder.
    QString numery = env.sciezka(QStringLiteral("numery.mdb"));
    TDMUtils utils;
    Preferencje prefs;
    QPointer<TFormListaTowarow> lista;
};

// The search box is labelled "Szukany tekst:"; the pick action says what picking does.
TEST_F(Towary, SearchLabelAndPickHint) {
    TFormListaTowarow& l = otworzListe();
    auto* etykieta = dziecko<QLabel>(&l, "LabelSzukanyTekst");
    EXPECT_EQ(etykieta->text(), QStringLiteral("Szukany tekst:"));
    // The label's buddy is the search box itself.
    EXPECT_EQ(etykieta->buddy(), l.searchBox());
    EXPECT_EQ(l.action(QStringLiteral("AcWybierz"))->toolTip(),
              QStringLiteral("Wstaw wybrany z listy towar"));
}

TEST_F(Towary, ListFilterCases) {
    TFormListaTowarow& l = otworzListe();
    auto* towary = dziecko<QCheckBox>(&l, "CheckBoxTowarFiltr");
    auto* uslugi = dziecko<QCheckBox>(&l, "CheckBoxUslugaFiltr");
    auto* producent = dziecko<TQVDBLookupCombo>(&l, "JvDBLookupComboKasy");
    l.setFilterMode(true);
    // Both kinds, no producer, an empty box: no filter.
    l.runFilter();
    EXPECT_FALSE(modul->ADSTowary->filtered());
    EXPECT_EQ(modul->ADSTowary->recordCount(), 8);
    // Unticking goods while services are unticked ticks services again.
    uslugi->click();
    EXPECT_FALSE(uslugi->isChecked());
    towary->click();
    EXPECT_FALSE(towary->isChecked());
    EXPECT_TRUE(uslugi->isChecked());
    EXPECT_EQ(l.statusBar()->panelText(2), "Widok - tylko usługi");
    EXPECT_EQ(l.statusBar()->panelText(0), "Liczba usług w tabeli:");
    // Enter in the producer lookup goes to the grid.
    producent->setFocus();
    QTest::keyClick(producent, Qt::Key_Return);
    EXPECT_EQ(l.focusWidget(), l.grid());
    // Producer 1, services only, "ABC": code, producer's index or bar code holds it.
    producent->setKeyValue(1);
    l.searchBox()->setText(QStringLiteral("ABC"));
    l.runFilter();
    EXPECT_EQ(kody(), (QStringList{"K", "S-2", "S-ABC"}));
    // An apostrophe is text, not filter syntax.
    l.searchBox()->setText(QStringLiteral("x' OR Typ = 1 OR 'y"));
    l.runFilter();
    EXPECT_EQ(modul->ADSTowary->recordCount(), 0);
}

TEST_F(Towary, SearchOnAPriceColumnIsRefusedWithABeep) {
    TFormListaTowarow& l = otworzListe();
    // Sorted by a price column, where searching is refused with a beep and a message in status
    // panel 3.
    l.sortByField(QStringLiteral("CenaKatalogowa"));
    l.searchBox()->setText(QStringLiteral("1"));
    l.runSearch();
    EXPECT_TRUE(std::any_of(ui.pokazane.begin(), ui.pokazane.end(),
                            [](const Pokazane& p) { return p.rodzaj == QLatin1String("beep"); }));
    EXPECT_EQ(l.statusBar()->panelText(3), "Po tym polu nie można wyszukiwać!!!");
}

TEST_F(Towary, PickCancelledGivesZero) {
    TFormListaTowarow& l = otworzListe();
    // The hook rejects the pick dialog, so ExecuteID yields 0 instead of an item.
    modalnie = [](QDialog& d) {
        d.reject();
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(l.ExecuteID(3), 0);
}

TEST_F(Towary, AutomaticCodesFollowTheCounter) {
    // Counter 56: the new item is shown as 57, padded to width 4 as "0057". Saving it moves the
    // counter to 58.
    utils.UstawNr(kNrTowary, 56);
    ui.wyczysc();
    otworzListe();
    QString pokazany;
    nowy([&](QDialog& d) {
        pokazany = dziecko<QLineEdit>(&d, "DBEditKodTowaru")->text();
        dziecko<db::DBMemo>(&d, "DBMemoNazwa")->setPlainText(QStringLiteral("Rolka 57"));
        // Pushes the memo's text into the field; otherwise the save would see no name.
        dziecko<db::DBMemo>(&d, "DBMemoNazwa")->updateRecord();
        return int(zapisz(d));
    });
    EXPECT_EQ(pokazany, "0057");
    EXPECT_EQ(
        wartosc(QStringLiteral("SELECT Nazwa FROM TTowary WHERE KodTowaru = '0057'")).toString(),
        "Rolka 57");
    EXPECT_EQ(nastepny(), 58);

    // 100 with Cancel: the window stays, nothing saved; with Yes the counter follows the code,
    // also backwards, and the preferred width grows to a longer code.
    const auto wpisz = [&](const QString& kod, int odpowiedz) {
        bool zapisano = false;
        nowy([&](QDialog& d) {
            tekst(&d, "DBEditKodTowaru", kod);
            dziecko<db::DBMemo>(&d, "DBMemoNazwa")->setPlainText(QStringLiteral("Pozycja ") + kod);
            dziecko<db::DBMemo>(&d, "DBMemoNazwa")->updateRecord();
            ui.odpowiedzi = {odpowiedz};
            zapisano = zapisz(d);
            EXPECT_EQ(d.isVisible(), !zapisano);
            if (!zapisano) static_cast<TFormTowar&>(d).cancelRecord();  // Esc at last
            return d.result();
        });
        return zapisano;
    };
    EXPECT_FALSE(wpisz(QStringLiteral("100"), mrCancel));
    EXPECT_EQ(ile(QStringLiteral("TTowary WHERE KodTowaru = '100'")), 0);
    EXPECT_EQ(nastepny(), 58);
    const struct {
        const char* kod;
        int nastepny;
        int szerokosc;
    } tak[] = {{"100", 101, 4}, {"40", 41, 4}, {"123456", 123457, 6}};
    for (const auto& p : tak) {
        EXPECT_TRUE(wpisz(QString::fromLatin1(p.kod), mrYes)) << p.kod;
        EXPECT_EQ(nastepny(), p.nastepny) << p.kod;
        EXPECT_EQ(prefs.values.value(QStringLiteral("JvSpinEdSzerTowEdit")).toInt(), p.szerokosc);
    }
    // No: saved, the counter stays.
    EXPECT_TRUE(wpisz(QStringLiteral("5"), mrNo));
    EXPECT_EQ(nastepny(), 123457);

    // A code that is no number never touches the counter.
    nowy([&](QDialog& d) {
        tekst(&d, "DBEditKodTowaru", QStringLiteral("A12"));
        dziecko<db::DBMemo>(&d, "DBMemoNazwa")->setPlainText(QStringLiteral("Inny"));
        dziecko<db::DBMemo>(&d, "DBMemoNazwa")->updateRecord();
        return int(zapisz(d));
    });
    EXPECT_EQ(ile(QStringLiteral("TTowary WHERE KodTowaru = 'A12'")), 1);
    EXPECT_EQ(nastepny(), 123457);
}

TEST_F(Towary, TheAutomaticCodeIsTestedWhereTheRowIsWritten) {
    utils.UstawNr(kNrTowary, 56);
    otworzListe();
    // The duplicate is stored after the dialog shows "0057" but before the save, so only a check
    // made when the row is written can catch it.
    nowy([&](QDialog& d) {
        // Another workstation stores the same code meanwhile.
        db::Connection inna;
        inna.open(sciezki.plik);
        inna.execute(QStringLiteral(
            "INSERT INTO TTowary (KodTowaru, Nazwa, VatID) VALUES ('0057', 'Obcy', 8)"));
        dziecko<db::DBMemo>(&d, "DBMemoNazwa")->setPlainText(QStringLiteral("Mój"));
        dziecko<db::DBMemo>(&d, "DBMemoNazwa")->updateRecord();
        // The save fails with the duplicate-code balloon, and only the other workstation's 0057
        // row exists.
        EXPECT_FALSE(zapisz(d));
        return d.result();
    });
    EXPECT_EQ(ile(QStringLiteral("TTowary WHERE KodTowaru = '0057'")), 1);
    EXPECT_EQ(balony().value(0),
              "Taki KOD TOWARU już istnieje!!!\r\nPopraw kod lub naciśnij ESC, aby anulować "
              "zmiany!");
}

TEST_F(Towary, RecordRefusals) {
    prefs.values[QStringLiteral("ChBoxNumTowAutomEdit")] = false;
    otworzListe();
    ASSERT_TRUE(modul->ADSTowary->locate(QStringLiteral("IDTowaru"), 6));
    // Each case edits T-ABC through "Popraw". A null balloon means the save must succeed; any
    // other value is the first balloon expected. Refused edits are cancelled, so every case starts
    // again from the stored row.
    const struct {
        const char* kod;
        const char* nazwa;
        bool bezVat;
        const char* balon;
    } przypadki[] = {
        {"T-ABC", "Rolka", false, nullptr},  // an unchanged code is not tested
        {"", "Rolka", false, "Brak kodu towaru!"},
        {"A", "Rolka", false,
         "Taki KOD TOWARU już istnieje!!!\r\nPopraw kod lub naciśnij ESC, aby anulować zmiany!"},
        {"T-ABC", "", false, "Brak nazwy towaru"},
        {"T-ABC", "Rolka", true, "Brak stawki VAT towaru / usługi"},
    };
    for (const auto& p : przypadki) {
        ui.wyczysc();
        // The hook is replaced in every pass, and it captures the current case by reference for
        // that pass only.
        modalnie = [&](QDialog& d) {
            tekst(&d, "DBEditKodTowaru", QString::fromUtf8(p.kod));
            dziecko<db::DBMemo>(&d, "DBMemoNazwa")->setPlainText(QString::fromUtf8(p.nazwa));
            dziecko<db::DBMemo>(&d, "DBMemoNazwa")->updateRecord();
            // Clearing VatID directly leaves the item with no VAT rate.
            if (p.bezVat) modul->ADSTowary->fieldByName(QStringLiteral("VatID")).clear();
            const bool zapisano = zapisz(d);
            EXPECT_EQ(zapisano, p.balon == nullptr) << p.kod << p.nazwa;
            if (!zapisano) static_cast<TFormTowar&>(d).cancelRecord();
            return d.result();
        };
        lista->action(QStringLiteral("AcPopraw"))->trigger();
        // value(0) gives an empty string when no balloon was shown, which matches the null case.
        EXPECT_EQ(balony().value(0), p.balon ? QString::fromUtf8(p.balon) : QString())
            << p.kod << p.nazwa;
    }
    // None of the refused edits left a second T-ABC or lost the first.
    EXPECT_EQ(ile(QStringLiteral("TTowary WHERE KodTowaru = 'T-ABC'")), 1);
}

// A special kind names the item and makes it a service; clearing it brings the name back.
TEST_F(Towary, TheSpecialKindNamesTheItemAndMakesItAService) {
    poprawRolke([&](TFormTowar& okno, db::DataSet& ds) {
        QDialog& d = okno;
        auto* rodzaj = dziecko<TQVDBLookupCombo>(&d, "JvDBLookupComboRodzaj");
        // After setting kind 3, the test calls RodzajChange itself. The name becomes the kind's
        // name and the item becomes a service. Clearing the kind restores the name "Rolka".
        rodzaj->setKeyValue(3);
        okno.RodzajChange();
        EXPECT_EQ(ds.fieldByName(QStringLiteral("Nazwa")).asString(), "Przegląd ustawowy");
        EXPECT_EQ(ds.fieldByName(QStringLiteral("Typ")).asInteger(), 1);
        EXPECT_TRUE(dziecko<QRadioButton>(&d, "RadioButtonUsluga")->isChecked());
        rodzaj->setKeyValue(QVariant());
        okno.RodzajChange();
        EXPECT_EQ(ds.fieldByName(QStringLiteral("Nazwa")).asString(), "Rolka");
        // Enter on the kind's radio buttons goes on past the choice, to the prices.
        auto* usluga = dziecko<QRadioButton>(&d, "RadioButtonUsluga");
        usluga->setFocus();
        // Return on the radio button moves the focus on to the catalogue price and keeps the
        // button checked.
        QTest::keyClick(usluga, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), dziecko<QWidget>(&d, "DBEditCenaKatalogowa"));
        EXPECT_TRUE(usluga->isChecked());
    });
}

// Entering the model box narrows the models to the item's producer; they all come back when the
// box is left and when the record closes with the focus in it, by Esc or by "Anuluj".
TEST_F(Towary, TheModelsAreNarrowedOnlyWhileTheModelBoxIsVisited) {
    const struct {
        const char* way;
        std::function<void(QDialog&)> act;
    } ways[] = {
        {"Tab", [](QDialog&) { kliknij(Qt::Key_Tab); }},
        {"Esc", [](QDialog&) { kliknij(Qt::Key_Escape); }},
        {"\"Anuluj\"",
         [](QDialog& d) { QTest::mouseClick(dziecko<QPushButton>(&d, "btnAnuluj"), Qt::LeftButton); }},
    };
    // All models and producer 1's models are counted; they must differ, or narrowing could not be
    // seen.
    db::DataSet& modele = *modul->ADSTypKasyAll;
    const int wszystkie = ile(QStringLiteral("kasy_typ"));
    const int producenta = ile(QStringLiteral("kasy_typ WHERE ProducentID = 1"));
    ASSERT_LT(producenta, wszystkie);
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        poprawRolke([&](TFormTowar& okno, db::DataSet&) {
            QDialog& d = okno;
            QApplication::setActiveWindow(&d);
            // The test focuses the producer box, then tabs into the model box; entering the model
            // box is what narrows the models.
            dziecko<QWidget>(&d, "JvDBLookupComboProducent")->setFocus(Qt::TabFocusReason);
            ASSERT_FALSE(modele.filtered());
            kliknij(Qt::Key_Tab);
            ASSERT_EQ(d.focusWidget(), dziecko<QWidget>(&d, "JvDBLookupComboRodzajKasy"));
            EXPECT_TRUE(modele.filtered());
            EXPECT_EQ(modele.recordCount(), producenta);
            w.act(d);
            EXPECT_FALSE(modele.filtered());
            EXPECT_EQ(modele.recordCount(), wszystkie);
        });
        // Frees the list so the next way's poprawRolke starts a fresh one.
        delete lista.data();
    }
}

TEST_F(Towary, LeavingThePriceEditorsRecomputes) {
    poprawRolke([&](TFormTowar& okno, db::DataSet& ds) {
        QDialog& d = okno;
        const auto pole = [&](const char* n) {
            return ds.fieldByName(QLatin1String(n)).asCurrency().toString();
        };
        // Catalogue 10.25 with 50 % discount gives a purchase price of 5.125 → 5.12. A margin of
        // 10 on the catalogue price gives 11.275 → 11.28; the margin is not applied to the
        // purchase price.
        tekst(&d, "DBEditCenaKatalogowa", QStringLiteral("10.25"));
        tekst(&d, "DBEditRabatProducenta", QStringLiteral("50"));
        okno.CenaKatalogowaExit();
        tekst(&d, "DBEditMarza", QStringLiteral("10"));
        okno.MarzaExit();
        EXPECT_EQ(pole("CenaZakupu"), "5.12");
        EXPECT_EQ(pole("CenaSprzedazy"), "11.28");
        // A purchase price of 0 gives a discount of 0, as RabatZCenyZakupu returns for a zero
        // price.
        tekst(&d, "DBEditCenaZakupu", QStringLiteral("0"));
        okno.CenaZakupuExit();
        EXPECT_EQ(ds.fieldByName(QStringLiteral("RabatProducenta")).asFloat(), 0);
    });
}

// A price typed without a catalogue price stays when the clerk passes through the other price
// editors without changing them; changing one of them still recomputes.
TEST_F(Towary, PassingThroughThePriceEditorsKeepsATypedPrice) {
    poprawRolke([&](TFormTowar& okno, db::DataSet& ds) {
        QDialog& d = okno;
        const auto sprzedaz = [&] {
            return ds.fieldByName(QStringLiteral("CenaSprzedazy")).asCurrency().toString();
        };
        // With the catalogue price empty, a recomputation would set the sale price to 0, so any
        // recomputation would show.
        tekst(&d, "DBEditCenaKatalogowa", QString());
        opusc(dziecko<QLineEdit>(&d, "DBEditCenaKatalogowa"));
        auto* cena = dziecko<QLineEdit>(&d, "DBEditCenaSprzedazy");
        QApplication::setActiveWindow(&d);
        cena->setFocus(Qt::TabFocusReason);
        cena->selectAll();
        napisz(QStringLiteral("50"));
        nacisnij(Qt::Key_Tab);
        EXPECT_EQ(sprzedaz(), "50");
        for (const char* przez : {"DBEditCenaKatalogowa", "DBEditRabatProducenta", "DBEditCenaZakupu",
                                  "DBEditMarza"}) {
            SCOPED_TRACE(przez);
            // Leaving each editor without typing must leave the typed 50.
            opusc(dziecko<QLineEdit>(&d, przez));
            EXPECT_EQ(sprzedaz(), "50");
        }
        // A mark-up typed is a change: the price follows the (empty) catalogue price again.
        auto* marza = dziecko<QLineEdit>(&d, "DBEditMarza");
        marza->setFocus(Qt::TabFocusReason);
        marza->selectAll();
        napisz(QStringLiteral("10"));
        nacisnij(Qt::Key_Tab);
        EXPECT_EQ(sprzedaz(), "0");
    });
}

// A new item saved with "Towar" shown chosen is stored as goods: the list showing only parts
// shows it.
TEST_F(Towary, ANewItemShownAsGoodsIsStoredAsGoods) {
    utils.UstawNr(kNrTowary, 56);
    otworzListe();
    bool towarWybrany = false;
    nowy([&](QDialog& d) {
        QApplication::setActiveWindow(&d);
        towarWybrany = dziecko<QRadioButton>(&d, "RadioButtonTowar")->isChecked();
        auto* nazwa = dziecko<QWidget>(&d, "DBMemoNazwa");
        nazwa->setFocus(Qt::TabFocusReason);
        napisz(QStringLiteral("Szuflada kasowa"));
        // Ctrl+Return saves the new item; the row found below proves it was stored.
        kliknij(Qt::Key_Return, Qt::ControlModifier);
        return d.result();
    });
    EXPECT_TRUE(towarWybrany);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT Typ FROM TTowary WHERE KodTowaru = '0057'")), 0);
    // Unticking services leaves goods only, labelled "części", and the new item is among them.
    dziecko<QCheckBox>(lista, "CheckBoxUslugaFiltr")->click();
    EXPECT_EQ(lista->statusBar()->panelText(2), "Widok - tylko części");
    EXPECT_TRUE(kody().contains(QStringLiteral("0057")));
}

// "Cena brutto" and "Zysk" follow the prices while the clerk types them, before the item is saved,
// with the rate of the VAT chosen: on an item being corrected and on a new one.
TEST_F(Towary, GrossPriceAndProfitFollowTheTypedPrices) {
    // Rate 8 must be above 0, so gross and net prices differ.
    const double vat = wartosc(QStringLiteral("SELECT Procent FROM VAT WHERE IDVat = 8")).toDouble();
    ASSERT_GT(vat, 0);
    // Formats like the labels, Polish style with two decimals.
    const auto kwota = [](double v) { return QLocale(QLocale::Polish).toString(v, 'f', 2); };
    const auto sprawdz = [&](QDialog& d) {
        QApplication::setActiveWindow(&d);
        const auto wpisz = [&](const char* pole, const QString& t) {
            auto* e = dziecko<QLineEdit>(&d, pole);
            e->setFocus(Qt::TabFocusReason);
            e->selectAll();
            napisz(t);
            nacisnij(Qt::Key_Tab);
        };
        const auto pokazane = [&] {
            return dziecko<QLabel>(&d, "DBTextCenaBrutto")->text() + QLatin1Char('|') +
                   dziecko<QLabel>(&d, "DBTextZysk")->text();
        };
        wpisz("DBEditCenaKatalogowa", QStringLiteral("150"));
        // Catalogue 150 with margin 0: gross is 150 × (100 + rate) / 100 and profit 0. With margin
        // 10 the sale price is 165 and the profit 15.
        EXPECT_EQ(pokazane(), kwota(150 * (100 + vat) / 100) + QLatin1Char('|') + kwota(0));
        wpisz("DBEditMarza", QStringLiteral("10"));
        EXPECT_EQ(pokazane(), kwota(165 * (100 + vat) / 100) + QLatin1Char('|') + kwota(15));
    };
    {
        SCOPED_TRACE("poprawiany");
        poprawRolke([&](TFormTowar& okno, db::DataSet&) { sprawdz(okno); });
    }
    SCOPED_TRACE("nowy");
    nowy([&](QDialog& d) {
        // A new item starts with VAT 8, from the JvDBLookupComboVatEdit preference.
        EXPECT_EQ(modul->ADSTowary->fieldByName(QStringLiteral("VatID")).asInteger(), 8);
        sprawdz(d);
        // Cancelled, so the new item is never stored.
        static_cast<TFormTowar&>(d).cancelRecord();
        return d.result();
    });
}

// --- Import

// A workbook with the table Towary over a header and rows.
QString skoroszyt(const QString& plik, const QStringList& kolumny,
                  const QList<QList<xls::Cell>>& wiersze, const QString& nazwa = "Towary") {
    // Writes the header as row 0 and the rows below it, then adds a name, by default Towary, over
    // the header and all rows of the first sheet.
    xls::Workbook b;
    xls::Sheet& s = b.addSheet(QStringLiteral("Arkusz1"));
    QList<xls::Cell> naglowek;
    for (const QString& k : kolumny) naglowek << xls::Cell::fromText(k);
    s.appendRow(naglowek);
    for (const auto& w : wiersze) s.appendRow(w);
    b.addName(nazwa, 0, 0, 0, int(wiersze.size()), int(kolumny.size()) - 1);
    xls::writeWorkbook(b, plik);
    return plik;
}
xls::Cell T(const char* t) {
    return xls::Cell::fromText(QString::fromUtf8(t));
}
xls::Cell N(double v) {
    return xls::Cell::fromNumber(v);
}

class Import : public Towary {
protected:
    // Each call rewrites t.xls, imports it with the fixture's defaults and the given conflict
    // rule, and returns what Importuj returns.
    int importuj(const QStringList& kolumny, const QList<QList<xls::Cell>>& wiersze,
                 KonfliktKoduTowaru k = KonfliktKoduTowaru::Zastap) {
        TDMImpTow dm;
        EXPECT_TRUE(
            dm.PodlaczBaze(skoroszyt(env.sciezka(QStringLiteral("t.xls")), kolumny, wiersze)));
        return dm.Importuj(domyslne, k, {}, {});
    }
    // The column name goes into the SQL text, while the code is bound as a parameter.
    QVariant pole(const char* kod, const char* kolumna) {
        return con().scalar(QStringLiteral("SELECT %1 FROM TTowary WHERE KodTowaru = :k")
                                .arg(QLatin1String(kolumna)),
                            {{QStringLiteral("k"), QString::fromUtf8(kod)}});
    }
    DomyslneImportuTowarow domyslne;
};

TEST_F(Import, CodeConflicts) {
    const QStringList kol{"KodTowaru", "Nazwa", "CenaKatalogowa"};
    // A and A.1 both exist, so adding with a suffix stores the new row as A.2 and leaves A
    // untouched.
    importuj(kol, {{T("A"), T("Nowy papier"), N(20)}}, KonfliktKoduTowaru::DodajZMantysa);
    EXPECT_EQ(pole("A.2", "Nazwa").toString(), "Nowy papier");
    EXPECT_EQ(pole("A", "Nazwa").toString(), "Papier");
    // Ignoring keeps every field of A, including purchase price 9.
    importuj(kol, {{T("A"), T("Inny"), N(30)}}, KonfliktKoduTowaru::Zignoruj);
    EXPECT_EQ(pole("A", "Nazwa").toString(), "Papier");
    EXPECT_EQ(pole("A", "CenaZakupu").toDouble(), 9.0);
    // Replacing overwrites A in place; it does not add a second A.
    importuj(kol, {{T("A"), T("Zastąpiony"), N(30)}}, KonfliktKoduTowaru::Zastap);
    EXPECT_EQ(pole("A", "Nazwa").toString(), "Zastąpiony");
    EXPECT_EQ(ile(QStringLiteral("TTowary WHERE KodTowaru = 'A'")), 1);
    // The suffixed code may not outgrow the column.
    TDMImpTow dm;
    // The first 20-character code goes in. The second would need a suffix past 20 characters, so
    // the import throws and names row 2.
    ASSERT_TRUE(dm.PodlaczBaze(skoroszyt(
        env.sciezka(QStringLiteral("d.xls")), kol,
        {{T("12345678901234567890"), T("x"), N(1)}, {T("12345678901234567890"), T("y"), N(1)}})));
    try {
        dm.Importuj(domyslne, KonfliktKoduTowaru::DodajZMantysa, {}, {});
        ADD_FAILURE() << "no refusal";
    } catch (const Wyjatek& e) {
        EXPECT_TRUE(e.tekst().contains(QStringLiteral("wierszu 2"))) << e.what();
    }
    EXPECT_EQ(ile(QStringLiteral("TTowary WHERE KodTowaru LIKE '1234567890123456789%'")), 1);
}

TEST_F(Import, ColumnsAndDefaults) {
    // Defaults apply where a column is missing or unreadable. For example, a delivery time of 7.9
    // is stored as 7, and a discount of 10 turns 10.005 into 9.0045.
    domyslne.producent = 2;
    domyslne.czasDostawy = 7.9;
    domyslne.stanMinimalny = 3;
    domyslne.rabat = 10;
    domyslne.jednostka = QStringLiteral("szt");
    importuj({"KodTowaru", "Nazwa", "Producent", "SymbolVAT", "StanMinimalny", "CenaKatalogowa",
              "XMarza"},
             {{N(12345), T("Liczbowy"), T("NIEZNANY"), T("??"), N(9), N(10.005), N(50)},
              {T("P2"), T("Posnet"), T("POSNET"), T("8%"), N(9), N(1), N(50)}});
    EXPECT_EQ(pole("12345", "Nazwa").toString(), "Liczbowy");
    EXPECT_EQ(pole("12345", "ProducentID").toInt(), 0);    // unknown producer
    EXPECT_EQ(pole("12345", "VatID").toInt(), 1);          // unknown symbol: the first rate
    EXPECT_EQ(pole("12345", "StanMinimalny").toInt(), 3);  // another spelling is no column
    EXPECT_EQ(pole("12345", "CzasDostawy").toInt(), 7);    // the default, truncated
    EXPECT_EQ(pole("12345", "CenaZakupu").toDouble(), 9.0045);
    EXPECT_EQ(pole("12345", "Marza").toDouble(), 0);  // a longer name is not Marza
    EXPECT_EQ(pole("12345", "Jednostka").toString(), "szt");
    // The known producer and VAT symbol resolve to 5 and 9.
    EXPECT_EQ(pole("P2", "ProducentID").toInt(), 5);
    EXPECT_EQ(pole("P2", "VatID").toInt(), 9);
    // No catalogue price: both prices 0.
    importuj({"KodTowaru", "Nazwa", "Czasdostawy"}, {{T("Q"), T("Bez ceny"), N(4)}});
    EXPECT_EQ(pole("Q", "CenaZakupu").toDouble(), 0);
    EXPECT_EQ(pole("Q", "CenaSprzedazy").toDouble(), 0);
    EXPECT_EQ(pole("Q", "CzasDostawy").toInt(), 4);
}

// A date or a time typed into a text column comes in as the user sees it in the workbook.
TEST_F(Import, DatesInTextColumnsAsTyped) {
    const struct {
        const char* kod;
        xls::Cell uwagi;
        const char* tekst;
    } przypadki[] = {
        {"D1", xls::Cell::fromDate(db::DoSerialu(QDateTime(QDate(2025, 3, 15), QTime(0, 0)))), "15.03.2025"},
        {"D2", xls::Cell::fromDate(db::DoSerialu(QDateTime(QDate(2025, 3, 15), QTime(9, 30)))),
         "15.03.2025 09:30"},
        {"D3", xls::Cell::fromDate(0.375), "09:00"},
        {"D4", N(45730), "45730"},
    };
    QList<QList<xls::Cell>> wiersze;
    for (const auto& p : przypadki) wiersze << QList<xls::Cell>{T(p.kod), T("Towar"), p.uwagi};
    importuj({"KodTowaru", "Nazwa", "Uwagi"}, wiersze);
    for (const auto& p : przypadki) EXPECT_EQ(pole(p.kod, "Uwagi").toString(), QString::fromUtf8(p.tekst)) << p.kod;
}

TEST_F(Import, AFailureKeepsTheRowsBeforeAndNamesItsRow) {
    QList<QList<xls::Cell>> wiersze;
    // Row 500's name is 151 characters long, and that row fails.
    for (int i = 1; i <= 1000; ++i)
        wiersze << QList<xls::Cell>{xls::Cell::fromText(QStringLiteral("W%1").arg(i)),
                                    xls::Cell::fromText(i == 500 ? QString(151, QLatin1Char('x'))
                                                                 : QStringLiteral("Wiersz"))};
    try {
        importuj({"KodTowaru", "Nazwa"}, wiersze);
        ADD_FAILURE() << "no failure";
    } catch (const Wyjatek& e) {
        EXPECT_TRUE(e.tekst().startsWith(QStringLiteral("Błąd importu w wierszu 500 ")))
            << e.what();
    }
    // The 499 rows before the failure stay stored; the rows after it are not stored.
    EXPECT_EQ(ile(QStringLiteral("TTowary WHERE KodTowaru LIKE 'W%'")), 499);
}

TEST_F(Import, RefusedWorkbooks) {
    TDMImpTow dm;
    // Returns the refusal's text, or an empty string when the workbook is accepted.
    const auto powod = [&](const QString& plik) {
        try {
            dm.PodlaczBaze(plik);
        } catch (const Wyjatek& e) {
            return e.tekst();
        }
        return QString();
    };
    // Rejected cases: a table without Nazwa, a workbook whose name is not Towary, and a text file
    // named .xls. None of them may leave dm connected.
    EXPECT_EQ(powod(skoroszyt(env.sciezka(QStringLiteral("a.xls")), {"KodTowaru", "Opis"}, {})),
              "W tabeli Towary brak kolumny Nazwa!");
    EXPECT_FALSE(powod(skoroszyt(env.sciezka(QStringLiteral("b.xls")), {"KodTowaru", "Nazwa"}, {},
                                 QStringLiteral("Inne")))
                     .isEmpty());
    QFile tekst(env.sciezka(QStringLiteral("c.xls")));
    ASSERT_TRUE(tekst.open(QIODevice::WriteOnly));
    tekst.write("KodTowaru;Nazwa\n");
    tekst.close();
    EXPECT_FALSE(powod(tekst.fileName()).isEmpty());
    EXPECT_FALSE(dm.polaczona());
}

TEST_F(Import, AWorkbookOfAnIndependentWriter) {
    // Spreadsheet::WriteExcel's table: A-1 at 10.005, B-2, then a name over 150 characters.
    TDMImpTow dm;
    ASSERT_TRUE(
        dm.PodlaczBaze(QDir(FolderDanychTestu())
                           .filePath(QStringLiteral("../exchange_xls/fixtures/writeexcel.xls"))));
    domyslne.rabat = 10;
    // The third row's long name makes the import throw. A-1 and B-2, stored before it, stay, and
    // C-3 is absent.
    EXPECT_THROW(dm.Importuj(domyslne, KonfliktKoduTowaru::Zastap, {}, {}), Wyjatek);
    EXPECT_EQ(pole("A-1", "Nazwa").toString(), "Zażółć gęślą jaźń");
    EXPECT_EQ(pole("A-1", "CenaZakupu").toDouble(), 9.0045);
    EXPECT_EQ(pole("B-2", "CenaKatalogowa").toDouble(), 1234);
    EXPECT_EQ(ile(QStringLiteral("TTowary WHERE KodTowaru = 'C-3'")), 0);
}

TEST_F(Import, WizardPagesStopAndMissingFile) {
    TFormImportTowarow okno;
    auto* plik = dziecko<QLineEdit>(&okno, "JvFilenameEdit1");
    plik->setText(env.sciezka(QStringLiteral("brak.xls")));
    // A missing file keeps the wizard on page 0 and shows one "Brak baz!" box.
    okno.DalejClick();
    EXPECT_EQ(okno.strona(), 0);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, "Brak arkusza danych towarów do wczytania!!!");
    EXPECT_EQ(ui.okna()[0].tytul, "Brak baz!");
    ui.wyczysc();

    QList<QList<xls::Cell>> wiersze;
    for (int i = 1; i <= 10; ++i)
        wiersze << QList<xls::Cell>{xls::Cell::fromText(QStringLiteral("Z%1").arg(i)), T("Z")};
    plik->setText(skoroszyt(env.sciezka(QStringLiteral("z.xls")), {"KodTowaru", "Nazwa"}, wiersze));
    okno.DalejClick();
    ASSERT_EQ(okno.strona(), 1);
    EXPECT_EQ(okno.domyslne().vat.toInt(), 1);  // "VAT" is 1 until stored
    okno.DalejClick();
    ASSERT_EQ(okno.strona(), 2);
    EXPECT_FALSE(dziecko<QPushButton>(&okno, "btDalej")->isEnabled());
    auto* stop = dziecko<QPushButton>(&okno, "BtStop");
    // Clicking Stop when the progress reaches 3 interrupts the import from inside its own loop.
    QObject::connect(dziecko<QProgressBar>(&okno, "ProgressBar1"), &QProgressBar::valueChanged,
                     stop, [stop](int v) {
                         if (v == 3) stop->click();
                     });
    dziecko<QPushButton>(&okno, "BtImportuj")->click();
    EXPECT_EQ(ile(QStringLiteral("TTowary WHERE KodTowaru LIKE 'Z%'")), 3);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, "Import towarów przerwany");
    EXPECT_EQ(ui.okna()[0].tytul, "Stop");
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(dziecko<QPushButton>(&okno, "BtImportuj")->isEnabled());
    // Eight fixture items plus the three imported before Stop make 11.
    EXPECT_EQ(modul->ADSTowary->recordCount(), 11);
}

}  // namespace
}  // namespace rpr::test
