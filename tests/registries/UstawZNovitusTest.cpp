#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "core/UiServices.h"
#include "core/db/Connection.h"
#include "registries/UstawZNovitus.h"
#include "shell/ToggleSwitch.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {

class UstawZNovitus : public ::testing::Test {
protected:
    void SetUp() override {
        plik = env.sciezka(QStringLiteral("reparant.mdb"));
        ASSERT_TRUE(QFile::copy(
            QDir(FolderProgramowTestu()).filePath(QStringLiteral("Dane/reparant.mdb")), plik));
        con.open(plik);
        // In place of the offices the database ships with: one linked, one not, two own.
        con.executeScript(QStringLiteral(
            "DELETE FROM us; DELETE FROM us_new;"
            "INSERT INTO us (Id, Kod, Nazwa, tUsKod_US) VALUES (7, 'KRK', 'Połączony', '1201');"
            "INSERT INTO us (Id, Kod, Nazwa, Ulica, NrDomu, KodPocztowy, Miejscowosc) VALUES "
            "(100, '1206', 'Wbudowany', NULL, NULL, NULL, NULL), "
            "(358, 'WRO-X', 'Mój US Wrocław', 'Inna', '2', '50-000', 'Wrocław'), "
            "(359, 'ABC', 'Mój US', 'Jakaś', '3', '99-999', 'Gdańsk');"
            "INSERT INTO us_new (SERW_ID, KOD_US, NOVITUS_ID, Kod, Nazwa, Ulica, NrDomu, "
            "KodPocztowy, Miejscowosc, Telefon1, Fax, Email, NACZELNIK) VALUES "
            "(100, '1206', 1, '1206', 'US Kraków', 'Wrocławska', '20', '30-006', 'Kraków', NULL, "
            "NULL, NULL, NULL), "
            "(401, '0207', 301, 'XXX', 'US Wrocław-Fabryczna', 'Legnicka', '5', '50-000', "
            "'Wrocław', '71 1', '71 2', 'wro@example.pl', 'Piotr'), "
            "(402, '1471', 402, 'ABC', 'US Warszawa', 'Lindleya', '14', '02-013', 'Warszawa', '22 "
            "1', NULL, 'waw@example.pl', 'Ewa'), "
            "(403, '0208', 302, 'YYY', 'US Wrocław-Krzyki', 'Powstańców', '1', '53-000', "
            "'Wrocław', NULL, NULL, NULL, NULL);"));
    }
    QString us(int id) {
        return con
            .scalar(
                QStringLiteral(
                    "SELECT coalesce(tUsKod_US, '-') || '|' || coalesce(NovitusID, '-') || '|' || "
                    "coalesce(tUsEmail, '-') || '|' || coalesce(tUsNaczelnik, '-') || '|' || "
                    "Nazwa || '|' || Kod FROM us WHERE Id = :id"),
                {{QStringLiteral("id"), id}})
            .toString();
    }

    TestEnv env;
    ScriptedUi ui;
    QString plik;
    db::Connection con;
};

}  // namespace

// Each own office is proposed an office of the list (by code, else by postal code), linked and
// left behind; when none is left the window can be closed with OK.
TEST_F(UstawZNovitus, PowiazanieKolejnychUrzedow) {
    TFormUstawZNovitus okno(con);
    okno.OtworzZbiory();
    okno.AdvSmoothSlider1->setChecked(false);
    EXPECT_EQ(okno.AdvSmoothSlider1->text(), QStringLiteral("Dodaj tylko niezbędne informacje"));
    okno.Przygotuj();
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Urzędy Skarbowe"));
    EXPECT_TRUE(ui.okna()[0].tekst.startsWith(
        QStringLiteral("Program Reparant odnalazł i zaktualizował 1 Urzędów Skarbowych.\r\n"
                       "Pozostało jeszcze 2 Urzędów które trzeba przypisać ręcznie.")));
    EXPECT_EQ(okno.lbWszystkie->text(), QStringLiteral("Wyświetl wszystkie 4 urzędy skarbowe"));
    EXPECT_NE(okno.lbPozostalo->text().indexOf(QStringLiteral(">2<")), -1);
    EXPECT_EQ(okno.lbNazwa->text(), QStringLiteral("Mój US Wrocław"));
    EXPECT_EQ(okno.lbAdres->text(), QStringLiteral("Inna 2"));
    // The list hides the offices up to 357; Wrocław is found by its postal code.
    EXPECT_EQ(okno.adsUS_new.recordCount(), 3);
    EXPECT_FALSE(okno.lbBrakPropozycji->isVisibleTo(&okno));
    EXPECT_EQ(okno.adsUS_new.fieldValue(QStringLiteral("KOD_US")).toString(),
              QStringLiteral("0207"));
    EXPECT_EQ(okno.chkMiejscowosc->text(), QStringLiteral("Ogranicz do miejscowości WROCŁAW"));

    okno.btnZatwierdz->click();
    // Slider off: the link, e-mail, phone, fax and head of office only.
    EXPECT_EQ(us(358), QStringLiteral("0207|301|wro@example.pl|Piotr|Mój US Wrocław|WRO-X"));
    EXPECT_FALSE(okno.btnZamknij->isVisibleTo(&okno));
    EXPECT_EQ(okno.lbNazwa->text(), QStringLiteral("Mój US"));
    // The next office has a code of the list.
    EXPECT_EQ(okno.adsUS_new.fieldValue(QStringLiteral("KOD_US")).toString(),
              QStringLiteral("1471"));

    okno.AdvSmoothSlider1->setChecked(true);
    okno.btnZatwierdz->click();
    EXPECT_EQ(us(359), QStringLiteral("1471|402|waw@example.pl|Ewa|US Warszawa|ABC"));
    EXPECT_EQ(con.scalar(QStringLiteral("SELECT Miejscowosc FROM us WHERE Id = 359")).toString(),
              QStringLiteral("Warszawa"));
    EXPECT_TRUE(okno.btnZamknij->isVisibleTo(&okno));
    EXPECT_EQ(ui.okna().back().tekst,
              QStringLiteral("Wszystkie Urzędy Skarbowe już zostały zaktualizowane\r\nZamknij okno "
                             "by kontynuować aktualizację baz danych Reparanta"));
    okno.btnZamknij->click();
    EXPECT_EQ(okno.result(), QDialog::Accepted);
    EXPECT_EQ(us(100), QStringLiteral("-|-|-|-|Wbudowany|1206"));
}

// The list can be restricted to the town of the current office and widened to every office.
TEST_F(UstawZNovitus, OgraniczenieIWszystkieUrzedy) {
    TFormUstawZNovitus okno(con);
    okno.OtworzZbiory();
    okno.Przygotuj();
    okno.chkMiejscowosc->setChecked(true);
    EXPECT_EQ(okno.adsUS_new.recordCount(), 2);
    okno.chkMiejscowosc->setChecked(false);
    EXPECT_EQ(okno.adsUS_new.recordCount(), 3);
    okno.chkWszystkie->setChecked(true);
    EXPECT_EQ(ui.okna().back().tytul, QStringLiteral("Możliwy dubel!"));
    EXPECT_EQ(okno.adsUS_new.recordCount(), 4);
    okno.chkWszystkie->setChecked(false);
    EXPECT_EQ(okno.adsUS_new.recordCount(), 3);
    // Closed before every office is linked: not OK.
    okno.reject();
    EXPECT_EQ(okno.result(), QDialog::Rejected);
}

// Past the last office nothing is left to link: the button is off and a call changes nothing;
// an office the user went back to can be linked again.
TEST_F(UstawZNovitus, PoOstatnimUrzedzieNicNieZatwierdza) {
    TFormUstawZNovitus okno(con);
    okno.OtworzZbiory();
    okno.Przygotuj();
    EXPECT_TRUE(okno.btnZatwierdz->isEnabled());
    okno.btnZatwierdz->click();
    okno.btnZatwierdz->click();
    const QString ile = QStringLiteral("SELECT count(*) FROM us");
    const int wierszy = con.scalar(ile).toInt();
    const QString byl358 = us(358);
    const QString byl359 = us(359);
    EXPECT_FALSE(okno.btnZatwierdz->isEnabled());
    okno.ZatwierdzINastepny();
    EXPECT_EQ(con.scalar(ile).toInt(), wierszy);
    EXPECT_EQ(us(358), byl358);
    EXPECT_EQ(us(359), byl359);

    // Back one office from past the end is the office before the last, as the window always did.
    okno.btnPoprzedni->click();
    EXPECT_TRUE(okno.btnZatwierdz->isEnabled());
    EXPECT_EQ(okno.adsUS.fieldValue(QStringLiteral("ID")).toInt(), 358);
    ASSERT_TRUE(okno.adsUS_new.locate(QStringLiteral("KOD_US"), QStringLiteral("0208")));
    okno.btnZatwierdz->click();
    EXPECT_TRUE(us(358).startsWith(QStringLiteral("0208|302|"))) << us(358).toStdString();
    EXPECT_EQ(us(359), byl359);
    EXPECT_EQ(con.scalar(ile).toInt(), wierszy);
    EXPECT_TRUE(okno.btnZatwierdz->isEnabled());  // on the last office again
}

// The columns of the list are as wide as their texts, so offices of one town can be told apart.
TEST_F(UstawZNovitus, KolumnyListySzerokieJakTekst) {
    TFormUstawZNovitus okno(con);
    okno.OtworzZbiory();
    okno.show();
    QCoreApplication::processEvents();
    const QFontMetrics fm = okno.grdUS_new->fontMetrics();
    EXPECT_GE(okno.grdUS_new->columnWidth(1),
              fm.horizontalAdvance(QStringLiteral("US Wrocław-Fabryczna")));
    EXPECT_GE(okno.grdUS_new->columnWidth(2), fm.horizontalAdvance(QStringLiteral("Powstańców 1")));
}

// The mode switch names both modes, so an "off" state never reads as the opposite mode.
TEST_F(UstawZNovitus, PrzelacznikTrybuMowiToSamoCoStan) {
    TFormUstawZNovitus okno(con);
    auto* suwak = okno.findChild<QAbstractButton*>(QStringLiteral("AdvSmoothSlider1"));
    ASSERT_NE(suwak, nullptr);
    EXPECT_EQ(qobject_cast<QCheckBox*>(suwak), nullptr);  // not a tick box with one label
    for (bool wlaczony : {false, true}) {
        suwak->setChecked(wlaczony);
        EXPECT_EQ(suwak->text(), wlaczony ? QStringLiteral("Aktualizuj wszystkie dane US")
                                          : QStringLiteral("Dodaj tylko niezbędne informacje"));
    }
    EXPECT_EQ(okno.AdvSmoothSlider1->offChoice(),
              QStringLiteral("Dodaj tylko niezbędne informacje"));
    EXPECT_EQ(okno.AdvSmoothSlider1->onChoice(), QStringLiteral("Aktualizuj wszystkie dane US"));
}

// An own office whose code and postal code match nothing is proposed the list's office of the
// same name, whatever the letter case; an office without a postal code is not proposed the
// first office of a list without postal codes.
TEST_F(UstawZNovitus, PropozycjaPoNazwie) {
    con.executeScript(QStringLiteral(
        "DELETE FROM us WHERE Id > 7; DELETE FROM us_new;"
        "INSERT INTO us (Id, Kod, Nazwa) VALUES (358, 'GDY', 'Drugi Urząd Skarbowy w Gdyni'), "
        "(359, 'USTKA', 'Urząd w Ustce');"
        "INSERT INTO us_new (SERW_ID, KOD_US, Kod, Kod_RPR, Nazwa) VALUES "
        "(358, '2208', 'PIERWSZY URZĄD SKARBOWY W GDYNI', '2208', 'PIERWSZY URZĄD SKARBOWY W GDYNI'), "
        "(359, '2209', 'DRUGI URZĄD SKARBOWY W GDYNI', '2209', 'DRUGI URZĄD SKARBOWY W GDYNI');"));
    TFormUstawZNovitus okno(con);
    okno.OtworzZbiory();
    okno.Przygotuj();
    EXPECT_FALSE(okno.lbBrakPropozycji->isVisibleTo(&okno));
    EXPECT_EQ(okno.adsUS_new.fieldValue(QStringLiteral("KOD_US")).toString(), QStringLiteral("2209"));
    okno.btnZatwierdz->click();
    EXPECT_EQ(us(358).left(5), QStringLiteral("2209|"));
    EXPECT_EQ(okno.lbNazwa->text(), QStringLiteral("Urząd w Ustce"));
    EXPECT_TRUE(okno.lbBrakPropozycji->isVisibleTo(&okno));
}

// The database shipped with the programs needs no linking: every office has its code, and the
// texts give the list's own numbers.
TEST(UstawZNovitusDostarczona, UrzedyDostarczonejBazyPowiazane) {
    TestEnv env;
    ScriptedUi ui;
    const QString plik = env.sciezka(QStringLiteral("reparant.mdb"));
    ASSERT_TRUE(QFile::copy(
        QDir(FolderProgramowTestu()).filePath(QStringLiteral("Dane/reparant.mdb")), plik));
    db::Connection con;
    con.open(plik);
    TFormUstawZNovitus okno(con);
    okno.OtworzZbiory();
    EXPECT_EQ(okno.adsIleRec.fieldByName(QStringLiteral("ile")).asInteger(), 0);
    EXPECT_EQ(okno.lbWszystkie->text(), QStringLiteral("Wyświetl wszystkie 400 urzędów skarbowych"));
    okno.Przygotuj();
    ASSERT_FALSE(ui.okna().empty());
    EXPECT_TRUE(ui.okna()[0].tekst.startsWith(QStringLiteral(
        "Program Reparant odnalazł i zaktualizował 400 Urzędów Skarbowych.\r\nPozostało jeszcze 0 ")));
}

