/*
 * Tests TfrmSzefSerwisu, the dialog that picks the service manager from the Reparanci table. Each
 * test copies the tests' reparant.mdb, adds two technicians and two sks_SerwKas rows, the second
 * one struck off, and reads back the manager stored on each row through kierownicy. Saving writes
 * the chosen ID to TSerwisy and the ID and name to every sks_SerwKas row. Cancelling leaves both
 * empty and shows one message box.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>

#include "core/UiServices.h"
#include "core/db/Connection.h"
#include "shell/SzefSerwisu.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {

class SzefSerwisu : public ::testing::Test {
protected:
    void SetUp() override {
        plik = env.sciezka(QStringLiteral("reparant.mdb"));
        ASSERT_TRUE(QFile::copy(
            QDir(FolderProgramowTestu()).filePath(QStringLiteral("Dane/reparant.mdb")), plik));
        con.open(plik);
        con.executeScript(QStringLiteral(
            "INSERT INTO Reparanci (ID, Imie, Nazwisko) VALUES (1, 'Jan', 'Kowalski'), "
            "(2, 'Anna', 'Nowak');"
            "INSERT INTO sks_SerwKas (sksKasaID, sksReparantID, sksDataSkreslenia) VALUES "
            "(1, 1, NULL), (2, 2, 45000);"));
    }
    // Joins each row as ID:name, with '-' for NULL and ';' between rows, so the two rows read, for
    // example, as 2:Anna Nowak;2:Anna Nowak.
    QString kierownicy() {
        return con
            .scalar(QStringLiteral("SELECT group_concat(coalesce(sksKierID, '-') || ':' || "
                                   "coalesce(sksKierImieNazwisko, '-'), ';') FROM sks_SerwKas"))
            .toString();
    }

    static TQVDBLookupCombo* combo(TfrmSzefSerwisu& okno) {
        return okno.findChild<TQVDBLookupCombo*>(QStringLiteral("cbKierSerwisu"));
    }
    static QPushButton* przycisk(TfrmSzefSerwisu& okno, const char* nazwa) {
        return okno.findChild<QPushButton*>(QString::fromLatin1(nazwa));
    }

    TestEnv env;
    ScriptedUi ui;
    QString plik;
    db::Connection con;
};

}  // namespace

// The chosen manager goes to the company and to every row of the technicians of registers,
// struck-off ones included.
TEST_F(SzefSerwisu, WyborKierownika) {
    TfrmSzefSerwisu okno(con);
    okno.Przygotuj();
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Wybierz szefa serwisu"));
    ASSERT_EQ(okno.adsReparanci.recordCount(), 2);
    // With no manager saved in TSerwisy the combo starts with a null key; key 2 then shows the
    // first and last name joined.
    EXPECT_TRUE(combo(okno)->KeyValue().isNull());
    combo(okno)->setKeyValue(2);
    EXPECT_EQ(combo(okno)->DisplayValue(), QStringLiteral("Anna Nowak"));
    przycisk(okno, "btnZapisz")->click();
    EXPECT_EQ(okno.result(), QDialog::Accepted);
    EXPECT_TRUE(ui.okna().empty());
    EXPECT_EQ(con.scalar(QStringLiteral("SELECT sKierSerwisuID FROM TSerwisy")).toInt(), 2);
    EXPECT_EQ(kierownicy(), QStringLiteral("2:Anna Nowak;2:Anna Nowak"));
}

// "Anuluj" leaves the manager empty, says so, and changes no row.
TEST_F(SzefSerwisu, AnulujBezKierownika) {
    TfrmSzefSerwisu okno(con);
    okno.Przygotuj();
    // A manager chosen and then cancelled is still not saved anywhere.
    combo(okno)->setKeyValue(1);
    przycisk(okno, "btnAnuluj")->click();
    EXPECT_EQ(okno.result(), QDialog::Rejected);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Brak kierownika"));
    EXPECT_TRUE(ui.okna()[0].tekst.startsWith(QStringLiteral(
        "Brak kierownika serwisu, informacje o przypisanych reparantach nie mają kompletu "
        "informacji\r\nMożesz później")));
    EXPECT_TRUE(con.scalar(QStringLiteral("SELECT sKierSerwisuID FROM TSerwisy")).isNull());
    EXPECT_EQ(kierownicy(), QStringLiteral("-:-;-:-"));
}

// A manager chosen before is shown; saving without a change keeps him and sets the rows.
TEST_F(SzefSerwisu, ZapisanyKierownikWidoczny) {
    // A manager ID saved in TSerwisy preselects that technician once the dialog is prepared.
    con.execute(QStringLiteral("UPDATE TSerwisy SET sKierSerwisuID = 1"));
    TfrmSzefSerwisu okno(con);
    okno.Przygotuj();
    EXPECT_EQ(combo(okno)->DisplayValue(), QStringLiteral("Jan Kowalski"));
    przycisk(okno, "btnZapisz")->click();
    EXPECT_TRUE(ui.okna().empty());
    EXPECT_EQ(kierownicy(), QStringLiteral("1:Jan Kowalski;1:Jan Kowalski"));
}
