-- Rows of a small service company in a version-1 database.
INSERT INTO Producent (Id, KodProducenta, Nazwa) VALUES (1, 'NOVITUS', 'Novitus S.A.');
INSERT INTO Producent (Id, KodProducenta, Nazwa) VALUES (2, 'ELZAB', 'Elzab S.A.');
INSERT INTO kasy_typ (ID, Nazwa, Prefix, ProducentID) VALUES (1, 'Bravo', 'ABC', 1);
INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, Nip, Miasto, Poczta, UrzadSkarbowyID)
    VALUES (1, 'SKLEP', 'Sklep Spożywczy', '123-456-32-18', 'Kraków', NULL, 7);
INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, Miasto, Poczta) VALUES (2, 'APTEKA', 'Apteka', 'Wieliczka', 'Kraków');
INSERT INTO TMInstal (Id, KodMInst, FirmaID, Nazwa, Ulica, KodPocztowy, Miasto, Poczta)
    VALUES (1, 'M1', 1, 'Sklep główny', 'Długa', '31-100', 'Kraków', NULL);
INSERT INTO TMInstal (Id, KodMInst, FirmaID, Nazwa, Miasto, Poczta) VALUES (2, 'M2', 2, 'Apteka', 'Wieliczka', 'Kraków');
INSERT INTO Reparanci (ID, Imie, Nazwisko) VALUES (1, 'Jan', 'Kowalski');
INSERT INTO Reparanci (ID, Imie, Nazwisko) VALUES (2, 'Anna', 'Nowak');
-- An active register with both technicians, a place and a taxpayer.
INSERT INTO kasy (Id, NrUnikatowy, NrSeryjny, ProducentID, RodzajKasyID, PodatnikID, MInstalacjiID,
    DataFiskalizacji, DataOstPrzegladu, DataNastPrzegladu, IReparantID, IIReparantID, TrybZawiadOPrzID,
    CoIlePrzeglad, Status)
    VALUES (1, 'ABC12345678', 'S1', 1, 1, 1, 1, 40000, 40100, 40830, 1, 2, 2, 24, 1);
-- A liquidated register that never had an inspection; its liquidation date is 40500.
INSERT INTO kasy (Id, NrUnikatowy, DataFiskalizacji, DataNastPrzegladu, CoIlePrzeglad, Status)
    VALUES (2, 'ABC00000002', 39000, 40500, 12, 2);
-- A liquidated register inspected on 2010-01-31 every month; liquidated on 40600.
INSERT INTO kasy (Id, NrUnikatowy, DataOstPrzegladu, DataNastPrzegladu, CoIlePrzeglad, Status)
    VALUES (3, 'ABC00000003', 40209, 40600, 1, 2);
INSERT INTO zlec_kasy (Id, nr, Rok, Status, KasaID, PodatnikID, ReparantID) VALUES (15, 1, 2010, 0, 1, 1, 1);
INSERT INTO LogZlecKas (id, idZlecenia, DataWyst, Opis) VALUES (1, 15, 40300, 'Przyjęto');
INSERT INTO WymModulow (id, KasaID, StaryNrUn, NowyNrUn) VALUES (1, 1, 'ABC12345678', 'ABC12345678');
INSERT INTO users (ID, Login, Password, Admin) VALUES (2, 'x', 'y', 0);
