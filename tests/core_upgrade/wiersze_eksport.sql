-- Rows of a small service company in a version-38 database, for the export views.
INSERT INTO Producent (Id, KodProducenta, Nazwa, SzablEksportuID) VALUES
    (1, 'NOVITUS', 'Novitus', 1), (2, 'ELZAB', 'Elzab', 5);
INSERT INTO kasy_typ (ID, Nazwa, ProducentID, NrDecyzji) VALUES (1, 'Bravo', 1, 'PT-1'), (2, 'Mini', 2, 'PT-2');
INSERT INTO Reparanci (ID, Imie, Nazwisko) VALUES (1, 'Jan', 'Kowalski'), (2, 'Anna', 'Nowak');
-- Jan holds a card of Novitus, Anna one of Elzab.
INSERT INTO Legitymacje (ID, IDOsoby, IDProducenta, NrLegitymacji) VALUES (1, 1, 1, 'NOV-1'), (2, 2, 2, 'ELZ-2');
DELETE FROM us;
INSERT INTO us (Id, Kod, Nazwa, tUsKod_US) VALUES (1, '1206', 'Pierwszy Urząd Skarbowy w Krakowie', '1206');
INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, Ulica, NrDomu, KodPocztowy, Miasto, Poczta, Nip,
    WojewodztwoID, UrzadSkarbowyID, Email, Telefon1) VALUES
    (1, 'SKLEP', 'Sklep Spożywczy', 'Długa', '5', '31-100', 'Kraków', 'Kraków', '1234563218', 6, 1,
     'sklep@example.pl', '12 000 00 00'),
    (2, 'APTEKA', 'Apteka', 'Krótka', '1', '90-001', 'Łódź', 'Łódź', '5260250274', 5, NULL, NULL, NULL);
INSERT INTO TMInstal (Id, FirmaID, Nazwa, Ulica, NrDomu, KodPocztowy, Miasto, Poczta) VALUES
    (1, 1, 'Sklep główny', 'Długa', '5', '31-100', 'Kraków', 'Kraków'),
    (2, 2, 'Apteka', 'Krótka', '1', '90-001', 'Łódź', 'Łódź');
-- Register 3 is an Elzab installed by Jan, who has no Elzab card.
INSERT INTO kasy (Id, NrUnikatowy, NrSeryjny, NrEwidencyjny, ProducentID, RodzajKasyID, PodatnikID,
    MInstalacjiID, DataSprzedazy, DataFiskalizacji, IReparantID, Status, tKasyDataInstal,
    tKasyGodzInstal, tKasyStanLicznInst, kSposobUzytkowania) VALUES
    (1, 'ABC12345678', 'S-1', 'E-1', 1, 1, 1, 1, 44000, 44010, 1, 1, 44005, 0.5, 10, 'sklep'),
    (2, 'BCD12345678', 'S-2', 'E-2', 2, 2, 2, 2, 44100, 44110, 2, 1, 44105, 0.25, 20, 'apteka'),
    (3, 'CDE12345678', 'S-3', 'E-3', 2, 2, 1, 1, 44200, 44210, 1, 1, NULL, NULL, NULL, NULL);
-- Inspections: statutory ones by a technician with and without a card of the manufacturer, and
-- a warranty inspection.
INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, DataWykonania, ReparantID, tHistPrzeglRodzaj,
    tHistPrzeglStanKasy, hpNrUnikatowy, hpNrSeryjny, hpNrEwidencyjny, hpDtFiskalizacji,
    hpRprLegitymacja) VALUES
    (1, 1, 45000, 1, 0, 'Urządzenie działa prawidłowo', 'ABC12345678', 'S-1', 'E-1', 44010, 'NOV-1'),
    (2, 1, 45100, 1, 1, 'Wymiana papieru', 'ABC12345678', 'S-1', 'E-1', 44010, 'NOV-1'),
    (3, 2, 45200, 1, 0, 'Urządzenie działa prawidłowo', 'BCD12345678', 'S-2', 'E-2', 44110, NULL),
    (4, 2, 45300, 2, 0, 'Urządzenie działa prawidłowo', 'OLD12345678', 'S-2', 'E-2', 44110, 'ELZ-2');
-- Orders: a finished and an open order of registers, and an order of a device whose id equals
-- register 1.
INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, KasaID, PodatnikID, ReparantID, DataPrzZlec,
    DataRozPZlec, DatZakZlec, Opis, zlNrUnikatowy, zlNrSeryjny, zlNrEwidencyjny, zlDtFiskalizacji,
    zlRprLegitymacja) VALUES
    (10, 5001, 1, 2023, 1, 1, 1, 1, 45010, 45011, 45012, 'Naprawa', 'ABC12345678', 'S-1', 'E-1', 44010, 'NOV-1'),
    (11, 5002, 2, 2023, 0, 2, 2, 2, 45020, 45021, NULL, 'Przegląd', 'BCD12345678', 'S-2', 'E-2', 44110, 'ELZ-2'),
    (12, 5003, 1, 2023, 3, 1, 1, 1, 45030, 45031, 45032, 'Drukarka', NULL, NULL, NULL, NULL, NULL);
