// The register models list and the model window.
#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "OknaRejestrow.h"
#include "core/UiServices.h"
#include "registers/RodzajKasy.h"
#include "registers/TypKasy.h"
#include "shell/WindowRegistry.h"
#include "shell/list/StatusPanels.h"

namespace rpr::test {
namespace {

class TypyKas : public OknaRejestrow {
protected:
    // The window is held by a QPointer, so after a test deletes it the pointer is null and the
    // destructor's delete does nothing.
    TypyKas() { okno = new TFormTypKasy; }
    ~TypyKas() override { delete okno.data(); }
    // Names of every row of the models dataset, in the dataset's own order.
    QStringList nazwy() {
        QStringList w;
        db::DataSet& ds = *modul->ADSTypKasyAll;
        for (int i = 0; i < ds.recordCount(); ++i)
            w << ds.rowValue(i, ds.fieldByName(QStringLiteral("Nazwa")).index()).toString();
        return w;
    }
    int ileModeli() { return ile(QStringLiteral("kasy_typ")); }
    QPointer<TFormTypKasy> okno;
};

// Model 12 is used by a register: deleting it shows only the error, and nothing is deleted even
// though a Yes answer is queued. The unused model 99999 gets the question, and only Yes deletes
// it. The single queued answer is consumed by whichever window appears.
TEST_F(TypyKas, UsuwanieUzywanegoOdmowioneNieuzywanegoPoPytaniu) {
    db::DataSet& ds = *modul->ADSTypKasyAll;
    const QString pytanie = QStringLiteral(
        "Zamierzasz skasować bieżący model kasy!\r\nKasowanie jest nieodwracalne!\r\nCzy na pewno "
        "skasować ten model kasy?");
    const struct {
        int model;
        int odpowiedz;
        QString tekst;
        QString tytul;
        bool usuniety;
    } przypadki[] = {
        {12, mrYes,
         QStringLiteral("Nie można usunąć modelu kasy, który funkcjonuje w kartotece kas!!!"),
         QStringLiteral("Błąd"), false},
        {99999, mrNo, pytanie, QStringLiteral("Kasowanie modelu kasy"), false},
        {99999, mrCancel, pytanie, QStringLiteral("Kasowanie modelu kasy"), false},
        {99999, mrYes, pytanie, QStringLiteral("Kasowanie modelu kasy"), true},
    };
    for (const auto& p : przypadki) {
        ui.wyczysc();
        ui.odpowiedzi = {p.odpowiedz};
        ASSERT_TRUE(ds.locate(QStringLiteral("ID"), p.model));
        const int przed = ileModeli();
        okno->action(QStringLiteral("DataSetDelete"))->trigger();
        ASSERT_EQ(ui.okna().size(), 1u) << p.model;
        EXPECT_EQ(ui.okna()[0].tekst, p.tekst);
        EXPECT_EQ(ui.okna()[0].tytul, p.tytul);
        EXPECT_EQ(ileModeli(), przed - (p.usuniety ? 1 : 0)) << p.model;
    }
}

// Picking by name moves to that model, "Mini" with ID 20. An unknown name leaves the cursor on the
// first row, "Alfa". Accepting returns the current row's ID, here 99999, while cancelling returns
// 0.
TEST_F(TypyKas, WyborPoNazwieAnulowanieDajeZero) {
    ZarejestrujTypyKas();
    const struct {
        QString nazwa;
        bool ok;
        QString biezacy;
        int wynik;
    } przypadki[] = {
        {QStringLiteral("Mini"), true, QStringLiteral("Mini"), 20},
        {QStringLiteral("Nieznany"), false, QStringLiteral("Alfa"), 0},
        {QStringLiteral("Nieznany"), true, QStringLiteral("Alfa"), 99999},
    };
    for (const auto& p : przypadki) {
        modalnie = [&](QDialog& d) {
            EXPECT_EQ(modul->ADSTypKasyAll->fieldByName(QStringLiteral("Nazwa")).asString(),
                      p.biezacy);
            d.findChild<QAction*>(p.ok ? QStringLiteral("AcWybierzEdit")
                                       : QStringLiteral("AcAnuluj"))
                ->trigger();
            return d.result();
        };
        EXPECT_EQ(WindowRegistry::global().pick(QStringLiteral("TFormTypKasy"),
                                                QStringLiteral("Execute"), nullptr, p.nazwa),
                  QVariant(p.wynik))
            << p.nazwa.toStdString();
    }
}

TEST_F(TypyKas, FiltrZApostrofemIProcentemBezBledu) {
    // Two models are added whose names carry an apostrophe and a percent sign; both would break a
    // filter that pasted the text into SQL unescaped.
    con().execute(QStringLiteral(
        "INSERT INTO kasy_typ (ID, Nazwa, Prefix, ProducentID) VALUES (30, 'O''Neil', 'ONE', 2), "
        "(31, '100% Mini', 'PRC', 2)"));
    modul->ADSTypKasyAll->requery();
    okno->setFilterMode(true);
    const struct {
        QString tekst;
        QStringList nazwy;
        QString stan;
    } przypadki[] = {
        {QStringLiteral("O'N"), {QStringLiteral("O'Neil")}, QString()},
        {QStringLiteral("0%"), {QStringLiteral("100% Mini")}, QString()},
        {QStringLiteral("ELZAB"),
         {QStringLiteral("100% Mini"), QStringLiteral("Mini"), QStringLiteral("O'Neil")},
         QString()},
        {QString(), {}, QStringLiteral("Filtrowanie wyłączone")},
    };
    auto* pasek = okno->findChild<list::StatusPanels*>(QStringLiteral("AdvOfficeStatusBar1"));
    ASSERT_NE(pasek, nullptr);
    // No case may raise a message window. "ELZAB" lists three models whose names lack it, so the
    // filter also matches beyond the name. Empty text turns filtering off, showing all six models
    // and the off text in panel 2.
    for (const auto& p : przypadki) {
        ui.wyczysc();
        okno->searchBox()->setText(p.tekst);
        okno->runFilter();
        EXPECT_TRUE(ui.okna().empty()) << p.tekst.toStdString();
        if (!p.tekst.isEmpty()) {
            EXPECT_EQ(nazwy(), p.nazwy) << p.tekst.toStdString();
            EXPECT_TRUE(pasek->panelText(2).startsWith(QStringLiteral("Wyfiltrowano w ")));
        } else {
            EXPECT_EQ(nazwy().size(), 6);
            EXPECT_EQ(pasek->panelText(2), p.stan);
        }
    }
}

TEST_F(TypyKas, PodpowiedzWPoluSzukania) {
    EXPECT_EQ(okno->searchBox()->placeholderText(), QString::fromUtf8("Wpisz szukaną kasę"));
}

TEST_F(TypyKas, WyszukiwanieKomunikatyILicznikWPasku) {
    auto* pasek = okno->findChild<list::StatusPanels*>(QStringLiteral("AdvOfficeStatusBar1"));
    ASSERT_NE(pasek, nullptr);
    // Panel 1 holds the row count; panel 2 holds the search result, or "Wyszukiwanie" while the
    // text is empty. On a miss, the cursor is not checked.
    EXPECT_EQ(pasek->panelText(1), QStringLiteral("4"));
    const struct {
        QString tekst;
        QString stan;
        QString biezacy;
    } przypadki[] = {
        {QStringLiteral("ME"), QStringLiteral("Znaleziono"), QStringLiteral("Mega")},
        {QStringLiteral("MX"), QStringLiteral("Nieznaleziono!!!"), QString()},
        {QString(), QStringLiteral("Wyszukiwanie"), QStringLiteral("Alfa")},
    };
    for (const auto& p : przypadki) {
        okno->searchBox()->setText(p.tekst);
        EXPECT_EQ(pasek->panelText(2), p.stan) << p.tekst.toStdString();
        if (!p.biezacy.isEmpty())
            EXPECT_EQ(modul->ADSTypKasyAll->fieldByName(QStringLiteral("Nazwa")).asString(),
                      p.biezacy);
    }
    // A model added elsewhere reaches the shown list's count through the data module's rule.
    okno->show();
    con().execute(QStringLiteral("INSERT INTO kasy_typ (ID, Nazwa) VALUES (40, 'Nowa')"));
    // Requery alone is not what the test relies on for the count; moving the cursor with last()
    // follows the requery before the shown count of 5 is checked.
    modul->ADSTypKasyAll->requery();
    modul->ADSTypKasyAll->last();
    EXPECT_EQ(pasek->panelText(1), QStringLiteral("5"));
}

TEST_F(TypyKas, ZapiszDwaRazyZapisujeRazOknoZostaje) {
    int zapisow = 0;
    modul->ADSTypKasyAll->afterPost = [&](db::DataSet&) { ++zapisow; };
    // The second save must not post again: afterPost counts exactly one post, and the dialog stays
    // open until it is closed.
    modalnie = [](QDialog& d) {
        tekst(&d, "DBEditNazwa", QStringLiteral("Nowa"));
        tekst(&d, "DBEditPrefix", QStringLiteral("nwa"));
        QAction* zapisz = d.findChild<QAction*>(QStringLiteral("ActionWybierzEdit"));
        zapisz->trigger();
        zapisz->trigger();
        EXPECT_TRUE(d.isVisible());
        d.findChild<QAction*>(QStringLiteral("ActionZamknij"))->trigger();
        return d.result();
    };
    okno->action(QStringLiteral("DataSetInsert"))->trigger();
    EXPECT_EQ(zapisow, 1);
    // The prefix typed as "nwa" is stored upper-cased, and IloscRaportow is stored as 1855
    // although the dialog never types it.
    EXPECT_EQ(wartosc(QStringLiteral("SELECT Prefix || '/' || IloscRaportow FROM kasy_typ WHERE "
                                     "Nazwa = 'Nowa'"))
                  .toString(),
              QStringLiteral("NWA/1855"));
    EXPECT_EQ(modul->ADSTypKasyAll->fieldByName(QStringLiteral("Nazwa")).asString(),
              QStringLiteral("Nowa"));
}

// The save keeps the model window open and the focus in the editor the user was typing in, so he
// goes on typing there (not on the save button, where Enter would save again).
TEST_F(TypyKas, ZapisZostawiaFokusWPoluWKtorymPisano) {
    // Typing goes through real key clicks into a focused editor; the focus must still be on that
    // editor after the save.
    modalnie = [](QDialog& d) {
        tekst(&d, "DBEditNazwa", QStringLiteral("Nowa"));
        QLineEdit* decyzja = dziecko<QLineEdit>(&d, "DBEditNrDecyzji");
        decyzja->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(decyzja, QStringLiteral("PT3-1/2024"));
        d.findChild<QAction*>(QStringLiteral("ActionWybierzEdit"))->trigger();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), decyzja);
        d.findChild<QAction*>(QStringLiteral("ActionZamknij"))->trigger();
        return d.result();
    };
    okno->action(QStringLiteral("DataSetInsert"))->trigger();
    EXPECT_EQ(
        wartosc(QStringLiteral("SELECT NrDecyzji FROM kasy_typ WHERE Nazwa = 'Nowa'")).toString(),
        QStringLiteral("PT3-1/2024"));
}

TEST_F(TypyKas, RejestrowanaJakoOknoListyModulu) {
    // The window counts as the module's open model list only while it exists; deleting it removes
    // the entry.
    EXPECT_NE(OtwarteOkno(OknoListy::FormTypKasy), nullptr);
    delete okno.data();
    EXPECT_EQ(OtwarteOkno(OknoListy::FormTypKasy), nullptr);
}

}  // namespace
}  // namespace rpr::test
