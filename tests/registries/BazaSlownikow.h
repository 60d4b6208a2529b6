#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "core/Sciezki.h"
#include "core/Uprawnienia.h"
#include "core/moduly/TModul_bazy.h"
#include "shell_lookup/LookupFixture.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

namespace rpr::test {

// Offices with prefixes (office 4 has a taxpayer), districts, communes and postal codes, and VAT
// rates that goods (8) and order items (9) use.
inline const char* kWierszeSlownikow = R"(
INSERT INTO us (Id, Kod, Nazwa) VALUES (1, 'Łódź-Bałuty', 'US Łódź-Bałuty'), (2, 'Warszawa-Mokotów', 'US Mokotów'),
  (3, 'WARSZAWA-WOLA', 'US Wola'), (4, 'Kraków', 'US Kraków'), (5, 'ABC', 'US Abc');
INSERT INTO NIP (Id, Prefix, USID) VALUES (1, '526', 2), (2, '527', 2), (3, '725', 1);
INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, UrzadSkarbowyID) VALUES (1, 'F1', 'Firma', 4);
INSERT INTO Powiaty (ID, Powiat, WojewodztwoID) VALUES (1, 'WARSZAWA', 7), (2, 'ŁÓDŹ', 5);
INSERT INTO Gminy (ID, Gmina, PowiatID) VALUES (1, 'MOKOTÓW', 1), (2, 'BAŁUTY', 2);
INSERT INTO Kody (Id, KodPocztowy, Miasto, GminaID) VALUES (1, '00-950', 'WARSZAWA', 1), (2, '00-901', 'WARSZAWA', 1),
  (3, '91-001', 'ŁÓDŹ', 2), (4, '02-495', 'O''KONIOR', 1), (5, '05-800', 'ŁOMIANKI 00-9', 1);
INSERT INTO TTowary (IDTowaru, KodTowaru, Nazwa, VatID) VALUES (1, 'T1', 'Towar', 8);
INSERT INTO PozDZlec (IDPozDZlec, newIDZlecenia, VATID) VALUES (1, 1001, 9);
)";

class SciezkiSlownikow : public ZrodloSciezek {
public:
    QString plik;
    QString PlikBazDanych() const override { return plik; }
    QString PlikNumeracji() const override { return {}; }
    bool PokazModalnie() override { return false; }
};

// A copy of the empty database with the rows above and the main data module over it.
class BazaSlownikow : public ::testing::Test {
protected:
    BazaSlownikow() {
        sciezki.plik = env.sciezka(QStringLiteral("reparant.mdb"));
        EXPECT_TRUE(
            QFile::copy(QDir(FolderProgramowTestu()).filePath(QStringLiteral("Dane/reparant.mdb")),
                        sciezki.plik));
        QFile::setPermissions(sciezki.plik, QFile::ReadOwner | QFile::WriteOwner);
        {
            db::Connection c;
            c.open(sciezki.plik);
            c.executeScript(QString::fromUtf8(kWierszeSlownikow));
        }
        poprzednie = UstawSciezki(&sciezki);
        PrawaUzytkownika = {};
        PrawaUzytkownika.CanEdit = PrawaUzytkownika.CanInsert = PrawaUzytkownika.CanDelete = true;
        modul = std::make_unique<TModul_bazy>();
    }
    ~BazaSlownikow() override {
        modul.reset();
        UstawSciezki(poprzednie);
        PrawaUzytkownika = {};
    }
    int ile(const QString& sql) {
        return modul->ADOConReparant.scalar(QStringLiteral("SELECT count(*) FROM ") + sql).toInt();
    }
    int piski() const {
        int n = 0;
        for (const Pokazane& p : ui.pokazane) n += p.rodzaj == QLatin1String("beep");
        return n;
    }

    TestEnv env;
    ScriptedUi ui;
    ReczneZegary zegary;
    SciezkiSlownikow sciezki;
    ZrodloSciezek* poprzednie = nullptr;
    std::unique_ptr<TModul_bazy> modul;
};

}  // namespace rpr::test
