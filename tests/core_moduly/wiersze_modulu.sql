-- A small service company: two taxpayers with places, registers, orders, events and a device.

UPDATE TSerwisy SET Kodfirmy = 'SERWIS', NazwaFirmy = 'Serwis Kas Sp. z o.o.', Ulica = 'Długa',
    NrDomu = '5', NrLokalu = NULL, KodPocztowy = '00-950', Miasto = 'Warszawa', Nip = '1234563218',
    WojewodztwoID = 7 WHERE Id = 1;

-- The company's own offices and list in place of those the database ships with.
DELETE FROM us;
DELETE FROM us_new;
INSERT INTO us (Id, Kod, Nazwa, tUsKod_US) VALUES (1, '1008', 'Urząd Skarbowy Łódź-Bałuty', '1008'),
    (2, '1206', 'Pierwszy Urząd Skarbowy w Krakowie', '1206');
INSERT INTO us_new (SERW_ID, KOD_US, Nazwa) VALUES (1, '1008', 'US Łódź-Bałuty'),
    (NULL, '1008', 'US Łódź-Bałuty (drugi wpis)');
INSERT INTO NIP (Id, Prefix, USID) VALUES (1, '526', 1), (2, '123', 2), (3, '727', 1);
INSERT INTO Powiaty (ID, Powiat, WojewodztwoID) VALUES (1, 'łódzki', 5);
INSERT INTO Gminy (ID, Gmina, PowiatID) VALUES (1, 'Łódź', 1);
INSERT INTO Kody (Id, KodPocztowy, Miasto, GminaID) VALUES (1, '90-001', 'Łódź', 1);

INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, Ulica, NrDomu, NrLokalu, KodPocztowy, Miasto, Poczta, Nip,
    UrzadSkarbowyID, WojewodztwoID, PowiatID, GminaID, tFirmyKod_US) VALUES
    (1, 'ŻAK', 'Żak Sp. z o.o.', 'Piotrkowska', '1', '2', '90-001', 'Łódź', 'Łódź', '5260250274', 1, 5, 1, 1, '1008'),
    (2, 'ABC', 'ABC Handel', 'Floriańska', '5', NULL, '31-019', 'Kraków', 'Kraków', '1234563218', 2, 6, NULL, NULL, NULL);
INSERT INTO TMInstal (Id, KodMInst, FirmaID, Nazwa, Ulica, NrDomu, KodPocztowy, Miasto, Poczta, WojewodztwoID,
    PowiatID, GminaID) VALUES
    (1, 'ŻAK1', 1, 'Sklep Żak', 'Piotrkowska', '1', '90-001', 'Łódź', 'Łódź', 5, 1, 1),
    (2, 'ŻAK2', 1, 'Magazyn Żak', 'Zgierska', '10', '91-001', 'Łódź', 'Łódź', 5, NULL, NULL),
    (3, 'ABC1', 2, 'ABC sklep', 'Floriańska', '5', '31-019', 'Kraków', 'Kraków', 6, NULL, NULL);

INSERT INTO Producent (Id, KodProducenta, Nazwa, Typ) VALUES (1, 'NOVITUS', 'Novitus SA', 'PRODUCENT/IMPORTER'),
    (2, 'ELZAB', 'Elzab SA', 'PRODUCENT/IMPORTER');
INSERT INTO ProdKontakty (id, ProducentID, Imie, Nazwisko) VALUES (1, 1, 'Jan', 'Kowalski');
INSERT INTO kasy_typ (ID, Nazwa, ProducentID, IloscRaportow) VALUES (1, 'Bravo', 1, 1830), (2, 'Alfa', 2, 2000);
INSERT INTO Reparanci (ID, Imie, Nazwisko) VALUES (1, 'Jan', 'Nowak'), (2, 'Ewa', 'Lis');
INSERT INTO Legitymacje (ID, IDOsoby, IDProducenta, NrLegitymacji) VALUES (1, 1, 1, 'N-100'), (2, 1, 2, 'E-7'),
    (3, 2, 1, 'N-200');
INSERT INTO Uprawnienia (ID, IDOsoby, IDKasy, IDLegitymacji) VALUES (1, 1, 1, 1), (2, 1, 2, 2);

INSERT INTO kasy (Id, NrUnikatowy, NrSeryjny, ProducentID, RodzajKasyID, PodatnikID, MInstalacjiID, IReparantID,
    IIReparantID, IDSerwDoPrzegl, TrybZawiadOPrzID, CoIlePrzeglad, Status, DataOstPrzegladu) VALUES
    (1, 'BCA12345678', 'S-1', 1, 1, 1, 1, 1, 2, 2, 1, 24, 1, 46000),
    (2, 'ABA11111111', 'S-2', 2, 2, 1, 2, NULL, NULL, NULL, 2, 24, 1, NULL),
    (3, 'XYZ99999999', 'S-3', 1, 1, 2, 3, 2, NULL, 1, 1, 24, 2, 45000);
INSERT INTO sks_SerwKas (ID, sksKasaID, sksReparantID, sksImie, sksNazwisko, sksDataSkreslenia) VALUES
    (1, 1, 1, 'Jan', 'Nowak', NULL), (2, 1, 2, 'Ewa', 'Lis', 45900), (3, 3, 1, 'Jan', 'Nowak', 0);

INSERT INTO TRodzUrzadzen (ID, Nazwa) VALUES (1, 'Waga');
INSERT INTO TModelUrzadzenia (ID, RodzajID, ProducentID, Nazwa) VALUES (1, 1, 1, 'W-100');
INSERT INTO CechyPrzeglUrzadz (ID, RodzajID, Cecha) VALUES (1, 1, 'Legalizacja');
INSERT INTO TUrzadzenia (ID, ModelID, Nazwa, NrSeryjny, FirmaID, OddzialID, OpiekunID, Status, TrybZawiadOPrzID)
    VALUES (1, 1, 'Waga sklepowa', 'W-1', 1, 2, 2, 1, 2);
INSERT INTO HistPrzeglUrzadzen (ID, UrzadzenieID, DataWykonania) VALUES (1, 1, 46000);

INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, PodatnikID, KasaID, DataPrzZlec, Opis) VALUES
    (1, 1001, 1, 2026, 0, 1, 1, 46090, 'Nie drukuje'),
    (2, 1002, 2, 2026, 1, 1, 1, 46080, 'Przegląd'),
    (3, 1003, 1, 2026, 2, 1, 1, 46085, 'Waga nie waży');
INSERT INTO LogZlecKas (id, newIDZlecenia, DataWyst, Opis) VALUES (1, 1001, 46090, 'Przyjęto'),
    (2, 1002, 46081, 'Wydano'), (3, 1002, 46080, 'Przyjęto');
INSERT INTO PozDZlec (IDPozDZlec, newIDZlecenia, KodTowaru, Towar, CenaNetto, Ilosc) VALUES
    (1, 1001, 'P1', 'Przegląd techniczny', 100, 1);
INSERT INTO TDostElementy (ID, newIDZlecenia, CoDostarczono) VALUES (1, 1001, 'Zasilacz');
INSERT INTO Objawy (ID, Nazwa) VALUES (1, 'Nie drukuje'), (2, 'Awaria wyświetlacza');
INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, DataWykonania) VALUES (1, 1, 46000);
INSERT INTO WymModulow (id, KasaID, StaryNrUn) VALUES (1, 1, 'BCA12345670');
INSERT INTO TProtokolOdczytu (ID, newID, KasaID, ReparantID) VALUES (1, 5001, 1, 1);
INSERT INTO TProtOdSzczeg (ID, newIDProtokolu, LiteraStawki) VALUES (1, 5001, 'B'), (2, 5001, 'A');
INSERT INTO tHistMI (tHistMIID, tHistMIKasaID, tHistMIIDPoprzMI, tHistMIIDNastMI, tHistMIDataZmiany)
    VALUES (1, 1, 2, 1, 45500);
INSERT INTO TTowary (IDTowaru, KodTowaru, Nazwa, VatID, RodzajKasyID, ProducentID, RodzajID, CenaSprzedazy)
    VALUES (1, 'T1', 'Rolka papieru', 1, 1, 1, 3, 2.5);
