/*
 * Seeds the database shared by the export tests. kWierszeEksportu sets the service company's own
 * details and fills manufacturers, models, a tax office, a firm, an installation site, technicians
 * with cards, registers, orders and inspections. BazaEksportu hands that script to BazaRejestrow,
 * so each derived test starts from these rows.
 */
#pragma once

#include <gtest/gtest.h>

#include "registries/BazaRejestrow.h"

namespace rpr::test {

// Two manufacturers ("ELZ/AB" with two models), registers sold, liquidated and out of range,
// technicians with two, one and no cards, orders and inspections (day serials 45350..45360 lie
// in the range 45300..45400).
inline const char* kWierszeEksportu = R"(
UPDATE TSerwisy SET NazwaFirmy = 'Serwis Łódź', Ulica = 'Długa', NrDomu = '1', Miasto = 'Łódź',
  Telefon1 = '42 123', Nip = '1234563218';
INSERT INTO Producent (Id, KodProducenta, Nazwa, Typ, SzablEksportuID) VALUES
  (1, 'ELZ/AB', 'Elzab SA', 'PRODUCENT/IMPORTER', 5), (2, 'INNY', 'Inny', 'PRODUCENT/IMPORTER', 1);
INSERT INTO kasy_typ (ID, Nazwa, ProducentID, NrDecyzji) VALUES (1, 'Jota', 1, 'D-1'), (2, 'Beta', 2, 'D-2');
DELETE FROM us;
INSERT INTO us (Id, Kod, Nazwa) VALUES (1, '1061', 'US Łódź-Bałuty');
INSERT INTO TFirmy (Id, NazwaFirmy, Ulica, NrDomu, NrLokalu, KodPocztowy, Miasto, Telefon1, Nip, UrzadSkarbowyID) VALUES
  (1, 'Żółta Sp. z o.o.', 'Piotrkowska', '5', '2', '90-001', 'Łódź', '42 1', '725-000-00-00', 1);
INSERT INTO TMInstal (Id, FirmaID, Nazwa, Ulica, NrDomu, NrLokalu, KodPocztowy, Miasto) VALUES
  (1, 1, 'Sklep', 'Zgierska', '7', NULL, '91-002', 'Łódź');
INSERT INTO Reparanci (ID, Imie, Nazwisko) VALUES (1, 'Jan', 'Nowak'), (2, 'Ewa', 'Lis');
INSERT INTO Legitymacje (ID, IDOsoby, IDProducenta, NrLegitymacji) VALUES
  (1, 1, 1, 'A-1'), (2, 1, 1, 'A-2'), (3, 2, 2, 'B-1');
INSERT INTO kasy (Id, NrUnikatowy, NrSeryjny, ProducentID, RodzajKasyID, PodatnikID, MInstalacjiID, Status,
  DataSprzedazy, DataFiskalizacji, DataLikwidacji, tKasyDataInstal, IReparantID) VALUES
  (1, 'ABC00000001', 'S-1', 1, 1, 1, 1, 1, 45350, 45351, NULL, 45350, 1),
  (2, 'ABC00000002', 'S-2', 1, 1, 1, 1, 1, 45000, 45000, NULL, NULL, NULL),
  (3, 'ABC00000003', 'S-3', 1, 1, 1, 1, 2, 45000, 45000, 45360, NULL, NULL),
  (4, 'ABC00000004', 'S-4', 2, 1, 1, 1, 1, 45350, NULL, NULL, NULL, NULL),
  (5, 'ABC00000005', 'S-5', 1, 2, 1, 1, 1, 45000, NULL, NULL, NULL, NULL);
INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, KasaID, ReparantID, DataRozPZlec, CzasRozpZlec, DatZakZlec,
  CzasZakZlec, Opis, tZlecParagStart) VALUES
  (1, 1, 1, 2024, 1, 1, 1, 45354, 0.5, 45355, NULL, 'Nie drukuje paragonów', 10),
  (2, 2, 2, 2024, 1, 1, 2, 45354, NULL, 45356, NULL, 'Bez legitymacji', NULL),
  (3, 3, 3, 2024, 2, 1, 1, 45354, NULL, 45356, NULL, 'Anulowane', NULL),
  (4, 4, 4, 2024, 1, 1, 1, 45000, NULL, 45001, NULL, 'Dawne', NULL);
INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, ReparantID, DataWykonania, tHistPrzeglRodzaj, tHistPrzeglStanKasy) VALUES
  (1, 4, 1, 45357, 0, 'Brak uwag'), (2, 1, 1, 45358, 1, 'Gwarancyjny'), (3, 5, 1, 45358, 0, 'Cudzy model'),
  (4, 1, 2, 45359, 0, 'Bez legitymacji');
)";

// A copy of the empty database with the rows above; the main and the second data module over it.
class BazaEksportu : public BazaRejestrow {
protected:
    // Against manufacturer 1 and days 45300..45400, the rows fall on both sides of the filters.
    // Registers 2 and 5 were sold at 45000. Register 4 is manufacturer 2's but of model 1, and
    // register 5 is manufacturer 1's but of model 2. Order 3 has status 2 and order 4 ends at
    // 45001. Technician 2's only card is for manufacturer 2, and inspection 2 is of kind 1.
    BazaEksportu() : BazaRejestrow(kWierszeEksportu) {}
};

}  // namespace rpr::test
