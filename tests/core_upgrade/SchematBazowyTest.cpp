/*
 * Checks the version-1 database that UtworzBazeV1 creates. It looks at the rows the database
 * starts with, the single user Nikt and its stored password, the columns present or absent before
 * any upgrade, and whether keys are reused after a delete. Before each test, SetUp resets
 * KluczSzyfruTekst to DomyslnyKluczSzyfruTekst(), then creates the file and opens con on it.
 */
#include <gtest/gtest.h>

#include "BazaTestowa.h"
#include "core/Globalne.h"
#include "core/Hasla.h"
#include "core/Szyfr.h"
#include "support/QtGtest.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {
class SchematBazowy : public ::testing::Test {
protected:
    // The key is set before the file is built, so every test starts from the same global key,
    // whatever an earlier test left behind.
    void SetUp() override {
        KluczSzyfruTekst = DomyslnyKluczSzyfruTekst();
        plik = env.sciezka(QStringLiteral("reparant.mdb"));
        UtworzBazeV1(plik);
        con.open(plik);
    }
    TestEnv env;
    QString plik;
    db::Connection con;
};
}  // namespace

// Wersje must hold exactly one row, with version 1. The four modes of TrybyZawOPrz are read in Id
// order, so their order is part of what is checked.
TEST_F(SchematBazowy, PierwszeWiersze) {
    EXPECT_EQ(Wartosc(con, QStringLiteral("SELECT Wersja FROM Wersje")).toInt(), 1);
    EXPECT_EQ(Wartosc(con, QStringLiteral("SELECT count(*) FROM Wersje")).toInt(), 1);
    EXPECT_EQ(Wartosc(con, QStringLiteral(
                               "SELECT group_concat(Tryb, '|') FROM (SELECT Tryb FROM TrybyZawOPrz "
                               "ORDER BY Id)"))
                  .toString(),
              QStringLiteral("Na wezwanie|Bez wezwania|Po telefonie|Nie wykonywać"));
    EXPECT_EQ(
        Wartosc(con, QStringLiteral("SELECT count(DISTINCT Wojewodztwo) FROM Wojewodztwa")).toInt(),
        16);
    EXPECT_EQ(Wartosc(con, QStringLiteral("SELECT Wojewodztwo FROM Wojewodztwa WHERE ID = 13"))
                  .toString(),
              QStringLiteral("ŚWIĘTOKRZYSKIE"));
    EXPECT_EQ(Wartosc(con, QStringLiteral("SELECT count(*) FROM TSerwisy")).toInt(), 1);
}

// The login is stored in encrypted form and must decrypt back to "Nikt". The password hash accepts
// only the empty password, not the login itself, and Admin is 1.
TEST_F(SchematBazowy, UzytkownikNiktBezHaslaJestAdministratorem) {
    const auto w = con.rows(QStringLiteral("SELECT Login, Password, Admin FROM users"));
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0][0].toString(), Zaszyfruj(QStringLiteral("Nikt")));
    EXPECT_EQ(Odszyfruj(w[0][0].toString()), QStringLiteral("Nikt"));
    EXPECT_TRUE(SprawdzHaslo(QString(), w[0][1].toString()));
    EXPECT_FALSE(SprawdzHaslo(QStringLiteral("Nikt"), w[0][1].toString()));
    EXPECT_EQ(w[0][2].toInt(), 1);
}

// The version-1 layout leaves out what the upgrade adds, and has what the upgrade only alters.
TEST_F(SchematBazowy, UkladWersjiPierwszej) {
    // These are columns that later upgrade steps add. If any of them appears in version 1, the
    // upgrade would try to add it twice.
    const std::pair<const char*, const char*> brak[] = {{"kasy", "NrEwidencyjny"},
                                                        {"kasy", "Wybrana"},
                                                        {"kasy", "tKasyLiczbaZgloszPod"},
                                                        {"kasy", "kWersja"},
                                                        {"users", "CanInsert"},
                                                        {"users", "CanSQL"},
                                                        {"TFirmy", "MInstalID"},
                                                        {"TFirmy", "fWlasciciel"},
                                                        {"TMInstal", "tMInstalPocztaZaKodem"},
                                                        {"us", "NovitusID"},
                                                        {"us", "tUsKod_US"},
                                                        {"zlec_kasy", "newID"},
                                                        {"LogZlecKas", "newIDZlecenia"},
                                                        {"TSerwisy", "tSerwisKraj"},
                                                        {"Producent", "SzablEksportuID"}};
    for (const auto& [t, k] : brak) EXPECT_FALSE(con.columnExists(t, k)) << t << "." << k;
    // These are columns that the upgrade only alters, each with the type version 1 must declare
    // for the change to have something to act on.
    const std::tuple<const char*, const char*, const char*> sa[] = {
        {"TFirmy", "Telefon1", "TEXT(35)"},      {"kasy_typ", "NrDecyzji", "TEXT(130)"},
        {"us", "Telefon2", "TEXT(100)"},         {"TMInstal", "Poczta", "TEXT(50)"},
        {"kasy", "Konserwowana", "BOOLEAN"},     {"zlec_kasy", "DataPrzZlec", "DATETIME"},
        {"LogZlecKas", "idZlecenia", "INTEGER"}, {"WymModulow", "Uwagi", "TEXT(150)"}};
    for (const auto& [t, k, typ] : sa) {
        QString znaleziony;
        // A missing column leaves znaleziony empty, so the comparison fails and shows "" against
        // the expected type.
        for (const auto& i : con.tableInfo(t))
            if (i.name == QLatin1String(k)) znaleziony = i.type;
        EXPECT_EQ(znaleziony, QString::fromUtf8(typ)) << t << "." << k;
    }
}

// With AUTOINCREMENT the counter survives the emptied table. If the first key is 1, the second
// insert gets 2. A plain INTEGER PRIMARY KEY would hand out 1 again once the table is empty.
TEST_F(SchematBazowy, KluczeNieWracajaPoUsunieciu) {
    con.execute(QStringLiteral("INSERT INTO Reparanci (Imie) VALUES ('A')"));
    const qint64 id = con.lastInsertId();
    con.execute(QStringLiteral("DELETE FROM Reparanci"));
    con.execute(QStringLiteral("INSERT INTO Reparanci (Imie) VALUES ('B')"));
    EXPECT_GT(con.lastInsertId(), id);
}
