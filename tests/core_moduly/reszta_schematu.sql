-- Objects of the later schema versions that the datasets of the data modules read, as far as
-- the upgrade of this build does not yet make them. Every statement leaves an existing object.

CREATE TABLE IF NOT EXISTS tBranza (
    tBranzaID INTEGER PRIMARY KEY AUTOINCREMENT,
    tBranzaNazwa TEXT(255)
);

CREATE TABLE IF NOT EXISTS us_new (
    SERW_ID INTEGER, KOD_US TEXT(5), NOVITUS_ID INTEGER, Kod TEXT(50), Kod_RPR TEXT(50),
    Nazwa TEXT(200), Ulica TEXT(100), NrDomu TEXT(15), KodPocztowy TEXT(6), Miejscowosc TEXT(100),
    Telefon1 TEXT(100), Fax TEXT(100), Email TEXT(100), NACZELNIK TEXT(100)
);

CREATE TABLE IF NOT EXISTS sks_SerwKas (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    sksKasaID INTEGER,
    sksReparantID INTEGER,
    sksImie TEXT(255),
    sksNazwisko TEXT(255),
    sksLegitymacja TEXT(255),
    sksDataPrzydzielenia DATETIME,
    sksDataSkreslenia DATETIME,
    sksKierID INTEGER,
    sksKierImieNazwisko TEXT(255)
);

CREATE VIEW IF NOT EXISTS k_Kasy AS SELECT Id, NrUnikatowy AS kNrUnikatowy, NrSeryjny AS kNrSeryjny,
    PodatnikID AS kPodatnikID, MInstalacjiID AS kMInstalacjiID, Status AS kStatus FROM kasy;
CREATE VIEW IF NOT EXISTS f_Firmy AS SELECT Id, Kodfirmy AS fKodfirmy, NazwaFirmy AS fNazwaFirmy,
    Nip AS fNip FROM TFirmy;
CREATE VIEW IF NOT EXISTS mi_MInstal AS SELECT Id, KodMInst AS miKodMInst, FirmaID AS miFirmaID,
    Nazwa AS miNazwa FROM TMInstal;
CREATE VIEW IF NOT EXISTS mk_ModeleKas AS SELECT ID, Nazwa AS mkNazwa, ProducentID AS mkProducentID
    FROM kasy_typ;
CREATE VIEW IF NOT EXISTS rpr_Reparanci AS SELECT ID, Imie AS rprImie, Nazwisko AS rprNazwisko
    FROM Reparanci;
CREATE VIEW IF NOT EXISTS hp_HistPrzegl AS SELECT IDHistPrzegladow AS ID, KasaID AS hpKasaID,
    DataWykonania AS hpDataWykonania FROM HistPrzegladow;
CREATE VIEW IF NOT EXISTS upr_Uprawnienia AS SELECT ID, IDOsoby AS uprIDOsoby, IDKasy AS uprIDKasy,
    IDLegitymacji AS uprIDLegitymacji FROM Uprawnienia;
