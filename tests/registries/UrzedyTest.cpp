/*
 * Tests the tax-office list window TFormListaUS against the dictionary test database. They cover
 * deleting an office, type-ahead search over Kod, pick mode gated by the edit right, and the NIP
 * prefix dialog's checks on save. Each test drives the window through its actions or keys, then
 * checks the message boxes recorded by ui and row counts read back with ile. A second fixture
 * opens the empty shipped database to check that typed town names land on the expected office.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include "BazaSlownikow.h"
#include "core/UiServices.h"
#include "registries/ListaUS.h"
#include "registries/US.h"
#include "shell/list/ListGrid.h"

using namespace rpr;
using namespace rpr::test;

namespace {

// Each test gets a fresh list window; QPointer turns null if the window is destroyed elsewhere, so
// the destructor's delete then deletes nothing.
class Urzedy : public BazaSlownikow {
protected:
    Urzedy() { lista = new TFormListaUS; }
    ~Urzedy() override { delete lista.data(); }
    QString kod() { return modul->ADSUs->fieldByName(QStringLiteral("Kod")).asString(); }
    // ASSERT_TRUE inside a void helper returns only from the helper, so a failed locate is
    // reported but the calling test goes on.
    void naUrzad(int id) { ASSERT_TRUE(modul->ADSUs->locate(QStringLiteral("Id"), id)); }
    QPointer<TFormListaUS> lista;
};

}  // namespace

// Office 4 must be refused: exactly one error box, no confirmation asked, and its row is still in
// us.
TEST_F(Urzedy, UrzadFirmyNieJestUsuwany) {
    naUrzad(4);
    lista->AcDeleteUSExecute();
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst,
              QStringLiteral("Istnieje firma przypisana do tego urzędu skarbowego.\r\nUsuń firmę "
                             "szukając po nr NIP a będziesz mógł usunąć\r\nUrząd Skarbowy"));
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd"));
    EXPECT_EQ(ile(QStringLiteral("us WHERE Id = 4")), 1);
}

TEST_F(Urzedy, UrzadOdchodziZPrefiksami) {
    naUrzad(2);
    // The scripted mrYes answers the confirmation, so the delete goes ahead; office 2's prefixes
    // go with it while the one prefix of another office stays.
    ui.odpowiedzi = {mrYes};
    lista->AcDeleteUSExecute();
    EXPECT_EQ(ui.okna().at(0).tytul, QStringLiteral("Usunięcie"));
    EXPECT_EQ(ile(QStringLiteral("us WHERE Id = 2")), 0);
    EXPECT_EQ(ile(QStringLiteral("NIP WHERE USID = 2")), 0);
    EXPECT_EQ(ile(QStringLiteral("NIP")), 1);
}

TEST_F(Urzedy, BladWTrakcieZostawiaUrzadIPrefiksy) {
    // The trigger aborts every DELETE on us, so this checks all-or-nothing deletion: office 2
    // keeps both prefixes and the dataset still shows 5 offices.
    modul->ADOConReparant.execute(
        QStringLiteral("CREATE TRIGGER nieusuwaj BEFORE DELETE ON us BEGIN SELECT RAISE(ABORT, "
                       "'zablokowane'); END"));
    naUrzad(2);
    ui.odpowiedzi = {mrYes};
    lista->action(QStringLiteral("AcDeleteUS"))->trigger();
    EXPECT_EQ(ile(QStringLiteral("us WHERE Id = 2")), 1);
    EXPECT_EQ(ile(QStringLiteral("NIP WHERE USID = 2")), 2);
    EXPECT_EQ(modul->ADSUs->recordCount(), 5);
}

TEST_F(Urzedy, WpisywanieSzukaPoPoczatkuKodu) {
    QWidget* siatka = lista->grid();
    // "war" is shown upper-cased as "WAR" in the title and moves to the first Kod starting with
    // it; only that row's cell gets the match colour.
    wpisz(siatka, QStringLiteral("war"));
    EXPECT_EQ(lista->titleText(), QStringLiteral("WAR"));
    EXPECT_EQ(kod(), QStringLiteral("Warszawa-Mokotów"));
    // recNo counts from 1 while model rows count from 0.
    const int wiersz = modul->ADSUs->recNo() - 1;
    const QModelIndex pasuje = lista->grid()->model()->index(wiersz, 0);
    EXPECT_EQ(lista->grid()->coloursAt(pasuje, false).text, list::matchColour());
    const QModelIndex inny = lista->grid()->model()->index(0, 0);
    EXPECT_NE(lista->grid()->coloursAt(inny, false).text, list::matchColour());

    // "WARX" matches nothing: one beep, and the title and current office stay as they were.
    wpisz(siatka, QStringLiteral("x"));
    EXPECT_EQ(piski(), 1);
    EXPECT_EQ(lista->titleText(), QStringLiteral("WAR"));
    EXPECT_EQ(kod(), QStringLiteral("Warszawa-Mokotów"));

    // Three backspaces empty "WAR" so "łó" starts a new search; upper-casing works on Polish
    // letters too.
    for (int i = 0; i < 3; ++i) klawisz(siatka, Qt::Key_Backspace);
    wpisz(siatka, QStringLiteral("łó"));
    EXPECT_EQ(lista->titleText(), QStringLiteral("ŁÓ"));
    EXPECT_EQ(kod(), QStringLiteral("Łódź-Bałuty"));
}

TEST_F(Urzedy, WybieranieZwracaIdTylkoZPrawemEdycji) {
    // With the right, the pick action is enabled and returns office 4 for Kraków; without it,
    // cancelling leaves an id that converts to 0.
    for (const bool prawo : {true, false}) {
        SCOPED_TRACE(prawo);
        PrawaUzytkownika.CanEdit = prawo;
        TFormListaUS* l = new TFormListaUS;
        l->beginPick(QStringLiteral("Kod"), QStringLiteral("Kraków"));
        QAction* wybierz = l->action(QStringLiteral("AcWybierzEdit"));
        EXPECT_EQ(wybierz->isEnabled(), prawo);
        if (wybierz->isEnabled())
            wybierz->trigger();
        else
            l->action(QStringLiteral("AcAnuluj"))->trigger();
        EXPECT_EQ(l->pickedId().toInt(), prawo ? 4 : 0);
        delete l;
    }
}

TEST_F(Urzedy, PrefiksSprawdzanyPrzyZapisie) {
    struct Przypadek {
        const char* opis;
        int edytowany;  // 0: a new prefix of office 1
        QString tekst;
        bool ok;
        QString komunikat;
        QStringList prefiksy;  // office 1's prefixes afterwards
    };
    // "12" is too short and nothing is saved; " 528 " is trimmed and saved; "526" belongs to
    // another office; an apostrophe is stored as typed; re-saving prefix 3 with its own "725" is
    // no duplicate; rejecting "999" stores nothing.
    const QList<Przypadek> przypadki{
        {"za krótki",
         0,
         QStringLiteral("12"),
         true,
         QStringLiteral("Prefix NIP musi zawierać 3 znaki!!!"),
         {QStringLiteral("725")}},
        {"bez odstępów",
         0,
         QStringLiteral(" 528 "),
         true,
         {},
         {QStringLiteral("528"), QStringLiteral("725")}},
        {"innego urzędu",
         0,
         QStringLiteral("526"),
         true,
         QStringLiteral("Taki prefiks istnieje przy innym urzędzie skarbowym"),
         {QStringLiteral("725")}},
        {"apostrof",
         0,
         QStringLiteral("52'"),
         true,
         {},
         {QStringLiteral("52'"), QStringLiteral("725")}},
        {"bez zmiany", 3, QStringLiteral("725"), true, {}, {QStringLiteral("725")}},
        {"zamknięty inaczej", 0, QStringLiteral("999"), false, {}, {QStringLiteral("725")}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        ui.wyczysc();
        naUrzad(1);
        db::DataSet& nip = *modul->ADSNip;
        if (p.edytowany) {
            ASSERT_TRUE(nip.locate(QStringLiteral("Id"), p.edytowany));
            nip.edit();
        } else {
            nip.insert();
        }
        TFormPrefixNIP okno;
        okno.setAttribute(Qt::WA_DeleteOnClose, false);
        okno.findChild<QLineEdit*>(QStringLiteral("DBEditPrefix"))->setText(p.tekst);
        // Where a message is expected the dialog must stay open, so its result stays 0.
        p.ok ? okno.accept() : okno.reject();
        if (p.komunikat.isEmpty()) {
            EXPECT_TRUE(ui.okna().empty());
        } else {
            ASSERT_EQ(ui.okna().size(), 1u);
            EXPECT_EQ(ui.okna()[0].tekst, p.komunikat);
            EXPECT_EQ(okno.result(), 0) << "the dialog stays";
        }
        // Drops any pending insert or edit left by a rejected or failed save, so the next case
        // starts from a browsing dataset.
        if (nip.editing()) nip.cancel();
        QStringList prefiksy;
        for (const auto& w : modul->ADOConReparant.rows(
                 QStringLiteral("SELECT Prefix FROM NIP WHERE USID = 1 ORDER BY Prefix")))
            prefiksy << w[0].toString();
        EXPECT_EQ(prefiksy, p.prefiksy);
        // Removes every prefix of office 1 except 725, and requery reloads ADSNip, so each case
        // starts from the same single prefix.
        modul->ADOConReparant.execute(
            QStringLiteral("DELETE FROM NIP WHERE USID = 1 AND Prefix <> '725'"));
        modul->ADSNip->requery();
    }
}

namespace {

// The offices the empty database ships with.
class UrzedyPustejBazy : public BazaRejestrow {
protected:
    UrzedyPustejBazy() : BazaRejestrow("") { lista = new TFormListaUS; }
    ~UrzedyPustejBazy() override { delete lista.data(); }
    QPointer<TFormListaUS> lista;
    ReczneZegary zegary;
};

}  // namespace

// Typing the first letters of a town as people write it finds its office by the short name:
// "WAR" a Warsaw office, not the regional office of another town whose name only mentions a
// region; "Nowy Sącz", not nothing because the official name says "W NOWYM SĄCZU".
TEST_F(UrzedyPustejBazy, WpisanieMiastaZnajdujeJegoUrzad) {
    const struct {
        const char* wpisane;
        const char* kod;
        const char* nazwa;
    } przypadki[] = {
        {"war", "WARSZAWA (I MAZOWIECKI)", "PIERWSZY MAZOWIECKI URZĄD SKARBOWY W WARSZAWIE"},
        {"warszawa-b", "WARSZAWA-BEMOWO", "URZĄD SKARBOWY WARSZAWA-BEMOWO"},
        {"białystok ii", "BIAŁYSTOK II", "DRUGI URZĄD SKARBOWY W BIAŁYMSTOKU"},
        {"bole", "BOLESŁAWIEC", "URZĄD SKARBOWY W BOLESŁAWCU"},
        {"nowy sącz", "NOWY SĄCZ", "URZĄD SKARBOWY W NOWYM SĄCZU"},
        {"toruń ii", "TORUŃ II", "DRUGI URZĄD SKARBOWY W TORUNIU"},
        {"wieliczka", "WIELICZKA", "URZĄD SKARBOWY W WIELICZCE"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wpisane);
        QWidget* siatka = lista->grid();
        // Up to 20 backspaces clear the previous case's text, stopping once the title is empty.
        for (int i = 0; i < 20 && !lista->titleText().isEmpty(); ++i) klawisz(siatka, Qt::Key_Backspace);
        wpisz(siatka, QString::fromUtf8(p.wpisane));
        EXPECT_EQ(modul->ADSUs->fieldByName(QStringLiteral("Kod")).asString(), QString::fromUtf8(p.kod));
        EXPECT_EQ(modul->ADSUs->fieldByName(QStringLiteral("Nazwa")).asString(), QString::fromUtf8(p.nazwa));
    }
}
