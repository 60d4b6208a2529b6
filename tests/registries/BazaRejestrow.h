/*
 * Gives each registry test its own copy of the program's empty database, filled by a script of
 * rows, with the path source pointed at it and the main and second data modules built over it. The
 * constructor works in a fixed order: copy, make writable, insert the rows on a short-lived
 * connection, swap the path source, set the rights and the service tax number, and only then build
 * the modules. The destructor undoes this in reverse, and tests query through the main module's
 * connection with wartosc, ile and biezace.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "core/Globalne.h"
#include "core/Sciezki.h"
#include "core/Uprawnienia.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmGlBaza.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

namespace rpr::test {

// Firms, register models, registers, technicians with their cards and entitlements, and history
// rows that name a card number, on the empty database the program builds.
inline const char* kWierszeRejestrow = R"(
INSERT INTO Producent (Id, KodProducenta, Nazwa, Typ, Miasto, Nip, SzablEksportuID) VALUES
  (1, 'NOVITUS', 'Novitus SA', 'PRODUCENT/IMPORTER', 'Nowy Sącz', '7340009469', 1),
  (2, 'ELZAB', 'Elzab SA', 'PRODUCENT/IMPORTER', 'Zabrze', '', 5),
  (3, 'SERWPOL', 'Serwpol Kraków', 'SERWIS', 'Kraków', '', 0),
  (4, 'KASSERW', 'Serwis Kas Gdańsk', 'SERWIS', 'Gdańsk', '', 2),
  (5, 'POSNET', 'Posnet Polska', 'PRODUCENT/IMPORTER', 'Warszawa', '', 4),
  (6, 'WAGPROD', 'Wagi Producent', 'PRODUCENT/IMPORTER', 'Łódź', '', 0),
  (7, 'WAGSERW', 'Wagi Serwis', 'SERWIS', 'Łódź', '', 0),
  (8, 'LEGIT', 'Tylko legitymacje', 'PRODUCENT/IMPORTER', 'Opole', '', 0),
  (9, 'TYLKOKASY', 'Tylko kasy', 'PRODUCENT/IMPORTER', 'Radom', '', 0);
INSERT INTO ProdKontakty (id, ProducentID, Imie, Nazwisko, email) VALUES
  (1, 5, 'Anna', 'Zielińska', 'anna@posnet.pl'), (2, 5, 'Piotr', 'Kos', 'piotr@posnet.pl'),
  (3, 1, 'Jan', 'Kowalski', 'jan@novitus.pl');
INSERT INTO kasy_typ (ID, Nazwa, ProducentID) VALUES (12, 'Bravo', 1), (99999, 'Alfa', 1), (100000, 'Mega', 1),
  (20, 'Mini', 2);
INSERT INTO TRodzUrzadzen (ID, Nazwa) VALUES (1, 'Waga');
INSERT INTO TModelUrzadzenia (ID, RodzajID, ProducentID, SerwisID, Nazwa) VALUES (1, 1, 6, 7, 'W-100');
INSERT INTO Reparanci (ID, Imie, Nazwisko) VALUES (1, 'Jan', 'Nowak'), (2, 'Ewa', 'Lis'), (3, 'Adam', 'Wolny');
INSERT INTO Legitymacje (ID, IDOsoby, IDProducenta, NrLegitymacji, DataOtrzym, DataWygasn) VALUES
  (1, 1, 1, 'N-100', 45000, 47000), (2, 1, 2, 'E-7', 45000, 47000), (3, 2, 1, 'N-100', 45000, 47000),
  (4, 3, 8, 'L-1', 45000, 47000);
INSERT INTO Uprawnienia (ID, IDOsoby, IDKasy, IDLegitymacji) VALUES (1, 1, 12, 1), (2, 1, 20, 2), (3, 1, 100000, 1);
INSERT INTO kasy (Id, NrUnikatowy, NrSeryjny, ProducentID, RodzajKasyID, IReparantID, IIReparantID, Status) VALUES
  (1, 'BCA12345678', 'S-1', 1, 12, 1, NULL, 1),
  (2, 'ABA11111111', 'S-2', 2, 20, NULL, NULL, 1),
  (3, 'BCA99999999', 'S-3', 1, 12, NULL, 2, 2),
  (4, 'XXX00000001', 'S-4', 9, NULL, NULL, NULL, 1);
INSERT INTO sks_SerwKas (ID, sksKasaID, sksReparantID, sksImie, sksNazwisko, sksLegitymacja, sksDataPrzydzielenia,
  sksDataSkreslenia) VALUES
  (1, 1, 1, 'Jan', 'Nowak', 'N-100', 45000, NULL), (2, 1, 2, 'Ewa', 'Lis', 'N-100', 45000, 45900),
  (3, 2, 1, 'Jan', 'Nowak', 'N-100', 45000, NULL), (4, 2, 3, 'Adam', 'Wolny', '', 45000, 0),
  (5, 3, 3, 'Adam', 'Wolny', '', 45000, NULL);
INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, ReparantID, hpRprLegitymacja) VALUES
  (1, 1, 1, 'N-100'), (2, 1, 2, 'N-100'), (3, 2, 1, 'N-100'), (4, 3, 1, 'N-100');
INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, KasaID, ReparantID, zlRprLegitymacja) VALUES
  (1, 1001, 1, 2026, 0, 1, 1, 'N-100'), (2, 1002, 2, 2026, 2, 1, 1, 'N-100'), (3, 1003, 3, 2026, 1, 1, 2, 'N-100'),
  (4, 1004, 4, 2026, 1, 3, 1, 'N-100');
INSERT INTO hin_HistInst (ID, hinKasaID, hinReparantID, hinLegitymacja) VALUES
  (1, 1, 1, 'N-100'), (2, 2, 1, 'N-100'), (3, 1, 2, 'N-100');
UPDATE TSerwisy SET Nip = '1234563218', sKierSerwisuID = 2;
)";

// Paths of the test pointing at its database.
class SciezkiRejestrow : public ZrodloSciezek {
public:
    // Set by the fixture constructor to the copied file before this source is installed.
    QString plik;
    QString PlikBazDanych() const override { return plik; }
    // An empty path is returned for the numbering file.
    QString PlikNumeracji() const override { return {}; }
    bool PokazModalnie() override { return false; }
};

// A copy of the empty database with the rows above (or others'), the main and the second data
// module over it.
class BazaRejestrow : public ::testing::Test {
protected:
    // Derived fixtures may pass their own row script in place of the default rows.
    explicit BazaRejestrow(const char* wiersze = kWierszeRejestrow) {
        sciezki.plik = env.sciezka(QStringLiteral("reparant.mdb"));
        // QFile::copy fails if the target already exists. EXPECT reports a failure but lets
        // construction go on.
        EXPECT_TRUE(
            QFile::copy(QDir(FolderProgramowTestu()).filePath(QStringLiteral("Dane/reparant.mdb")),
                        sciezki.plik));
        // Set to owner read and write so the copy can be written even when the source file is
        // read-only.
        QFile::setPermissions(sciezki.plik, QFile::ReadOwner | QFile::WriteOwner);
        {
            // A separate connection in its own scope, closed before the modules open the same
            // file.
            db::Connection c;
            c.open(sciezki.plik);
            c.executeScript(QString::fromUtf8(wiersze));
        }
        // The path source in force before this test, restored by the destructor.
        poprzednie = UstawSciezki(&sciezki);
        PrawaUzytkownika = {};
        PrawaUzytkownika.CanEdit = PrawaUzytkownika.CanInsert = PrawaUzytkownika.CanDelete = true;
        // Matches the Nip the row script writes into TSerwisy.
        NipSerwisu = QStringLiteral("1234563218");
        // Built last, once the path source already points at the copy.
        modul = std::make_unique<TModul_bazy>();
        gl = std::make_unique<TdmGlBaza>();
    }
    ~BazaRejestrow() override {
        // The modules go first, in reverse order of creation, and only then are the old paths
        // restored.
        gl.reset();
        modul.reset();
        UstawSciezki(poprzednie);
        PrawaUzytkownika = {};
        NipSerwisu.clear();
    }
    db::Connection& con() { return modul->ADOConReparant; }
    QVariant wartosc(const QString& sql) { return con().scalar(sql); }
    // The technician's current assignments to the register.
    int biezace(qint64 kasa, qint64 rep) {
        return ile(QStringLiteral("sks_SerwKas WHERE sksKasaID = %1 AND sksReparantID = %2 AND "
                                  "(sksDataSkreslenia IS NULL OR sksDataSkreslenia = 0)")
                       .arg(kasa)
                       .arg(rep));
    }
    int ile(const QString& sql) {
        return con().scalar(QStringLiteral("SELECT count(*) FROM ") + sql).toInt();
    }

    // Declared first, so it exists before the constructor body uses it for the copy's path and is
    // destroyed after every member below.
    TestEnv env;
    ScriptedUi ui;
    SciezkiRejestrow sciezki;
    // Stays null until the constructor swaps in sciezki.
    ZrodloSciezek* poprzednie = nullptr;
    std::unique_ptr<TModul_bazy> modul;
    std::unique_ptr<TdmGlBaza> gl;
};

}  // namespace rpr::test
