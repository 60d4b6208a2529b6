-- Reparant main database, schema version 1: the tables of the empty database and their
-- first rows. Later versions are built from it by the program's upgrade.
-- Types: keys INTEGER PRIMARY KEY AUTOINCREMENT, texts TEXT(n), long texts TEXT, whole numbers
-- INTEGER, fractions DOUBLE, money CURRENCY, dates DATETIME (day serials), yes/no BOOLEAN 0/1.

CREATE TABLE Wersje (
    Wersja INTEGER
);

CREATE TABLE kasy (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    NrUnikatowy TEXT(14),
    NrSeryjny TEXT(15),
    ProducentID INTEGER,
    RodzajKasyID INTEGER,
    PodatnikID INTEGER,
    MInstalacjiID INTEGER,
    DataSprzedazy DATETIME,
    DataFiskalizacji DATETIME,
    DataOstPrzegladu DATETIME,
    DataNastPrzegladu DATETIME,
    IReparantID INTEGER,
    IIReparantID INTEGER,
    TrybZawiadOPrzID INTEGER,
    CoIlePrzeglad INTEGER,
    DataKoncaGw DATETIME,
    NrGwar TEXT(15),
    Status INTEGER,
    DataObPodatkowego DATETIME,
    Konserwowana BOOLEAN NOT NULL DEFAULT 0,
    DataOstKonserw DATETIME,
    DataNastKons DATETIME,
    CoIleKoserw INTEGER,
    UmowaID INTEGER,
    TrybZawiadOKnsID INTEGER,
    Eprom TEXT(50),
    Uwagi TEXT
);

CREATE TABLE kasy_typ (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Nazwa TEXT(30),
    Prefix TEXT(3),
    ProducentID INTEGER,
    NrDecyzji TEXT(130),
    PapierID INTEGER
);

CREATE TABLE TFirmy (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Kodfirmy TEXT(20),
    NazwaFirmy TEXT(100),
    Ulica TEXT(60),
    NrDomu TEXT(15),
    NrLokalu TEXT(15),
    KodPocztowy TEXT(6),
    Miasto TEXT(50),
    Poczta TEXT(50),
    Telefon1 TEXT(35),
    Telefon2 TEXT(35),
    Fax TEXT(35),
    Teleks TEXT(25),
    SkrytkaPocztowa TEXT(10),
    Kraj TEXT(50),
    Email TEXT(80),
    WWW TEXT(150),
    WojewodztwoID INTEGER,
    PowiatID INTEGER,
    GminaID INTEGER,
    Nip TEXT(16),
    Regon TEXT(25),
    DataRozpDzial DATETIME,
    UrzadSkarbowyID INTEGER
);

CREATE TABLE TMInstal (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    KodMInst TEXT(20),
    FirmaID INTEGER,
    Nazwa TEXT(100),
    Ulica TEXT(60),
    NrDomu TEXT(15),
    NrLokalu TEXT(15),
    KodPocztowy TEXT(6),
    Miasto TEXT(50),
    Poczta TEXT(50),
    WojewodztwoID INTEGER,
    PowiatID INTEGER,
    GminaID INTEGER,
    Telefon1 TEXT(25),
    Telefon2 TEXT(25),
    Fax TEXT(25),
    Email TEXT(80)
);

CREATE TABLE us (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Kod TEXT(50),
    Nazwa TEXT(200),
    Ulica TEXT(100),
    NrDomu TEXT(15),
    NrLokalu TEXT(15),
    KodPocztowy TEXT(6),
    Miejscowosc TEXT(100),
    Telefon1 TEXT(100),
    Telefon2 TEXT(100),
    Fax TEXT(100),
    Osoba1 TEXT(50),
    Osoba2 TEXT(50)
);

CREATE TABLE NIP (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Prefix TEXT(3),
    USID INTEGER
);

CREATE TABLE Producent (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    KodProducenta TEXT(20),
    Nazwa TEXT(150),
    Typ TEXT(20),
    Ulica TEXT(50),
    NrDomu TEXT(15),
    NrLokalu TEXT(15),
    Kodpocztowy TEXT(6),
    Miasto TEXT(50),
    Nip TEXT(13),
    WWW TEXT(50),
    Uwagi TEXT,
    EmailDoTransferow TEXT(100),
    DataOstatniegoTransferu DATETIME
);

CREATE TABLE ProdKontakty (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    ProducentID INTEGER,
    Imie TEXT(50),
    Nazwisko TEXT(50),
    Typ TEXT(50),
    email TEXT(50),
    telefon TEXT(50),
    fax TEXT(50),
    Uwagi TEXT
);

CREATE TABLE Reparanci (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Imie TEXT(20),
    Nazwisko TEXT(20),
    SamochodID INTEGER
);

CREATE TABLE Legitymacje (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    IDOsoby INTEGER,
    IDProducenta INTEGER,
    NrLegitymacji TEXT(20),
    DataOtrzym DATETIME,
    DataWygasn DATETIME
);

CREATE TABLE Uprawnienia (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    IDOsoby INTEGER,
    IDKasy INTEGER,
    IDLegitymacji INTEGER
);

CREATE TABLE Wojewodztwa (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Wojewodztwo TEXT(23)
);

CREATE TABLE Powiaty (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Powiat TEXT(50),
    WojewodztwoID INTEGER,
    MiastoPowiatowe TEXT(50)
);

CREATE TABLE Gminy (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Gmina TEXT(50),
    PowiatID INTEGER
);

CREATE TABLE Kody (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    KodPocztowy TEXT(6),
    Miasto TEXT(50),
    GminaID INTEGER
);

CREATE TABLE zlec_kasy (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    nr INTEGER,
    Rok INTEGER,
    Status INTEGER,
    DataPrzZlec DATETIME,
    CzasPrzZlec DATETIME,
    DataRozPZlec DATETIME,
    CzasRozpZlec DATETIME,
    DatZakZlec DATETIME,
    CzasZakZlec DATETIME,
    PodatnikID INTEGER,
    KasaID INTEGER,
    ReparantID INTEGER,
    Opis TEXT,
    Diagnoza TEXT,
    Warunkowa BOOLEAN NOT NULL DEFAULT 0,
    Gwarancyjne BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE LogZlecKas (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    idZlecenia INTEGER,
    DataWyst DATETIME,
    Opis TEXT
);

CREATE TABLE WymModulow (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    KasaID INTEGER,
    DataOdczytu DATETIME,
    StaryNrUn TEXT(15),
    NowyNrUn TEXT(15),
    DataFiskalizacji DATETIME,
    Uwagi TEXT(150)
);

CREATE TABLE TrybyZawOPrz (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Tryb TEXT(50)
);

CREATE TABLE TSerwisy (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Kodfirmy TEXT(20),
    NazwaFirmy TEXT(100),
    Ulica TEXT(40),
    NrDomu TEXT(15),
    NrLokalu TEXT(15),
    KodPocztowy TEXT(6),
    Miasto TEXT(30),
    Poczta TEXT(30),
    WojewodztwoID INTEGER,
    PowiatID INTEGER,
    GminaID INTEGER,
    Telefon1 TEXT(25),
    Telefon2 TEXT(25),
    Fax TEXT(25),
    Email TEXT(80),
    WWW TEXT(150),
    Nip TEXT(16),
    Regon TEXT(25),
    UrzadSkarbowyID INTEGER,
    DataRozpDzial DATETIME,
    c TEXT(50)
);

-- Login: the string cipher of the name; Password: a salted hash (pbkdf2-sha256$...).
CREATE TABLE users (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Login TEXT(50),
    Password TEXT(255),
    Admin BOOLEAN NOT NULL DEFAULT 0
);

-- First rows.

INSERT INTO Wersje (Wersja) VALUES (1);

INSERT INTO TrybyZawOPrz (Id, Tryb) VALUES (1, 'Na wezwanie');
INSERT INTO TrybyZawOPrz (Id, Tryb) VALUES (2, 'Bez wezwania');
INSERT INTO TrybyZawOPrz (Id, Tryb) VALUES (3, 'Po telefonie');
INSERT INTO TrybyZawOPrz (Id, Tryb) VALUES (4, 'Nie wykonywać');

INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (1, 'DOLNOŚLĄSKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (2, 'KUJAWSKO-POMORSKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (3, 'LUBELSKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (4, 'LUBUSKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (5, 'ŁÓDZKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (6, 'MAŁOPOLSKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (7, 'MAZOWIECKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (8, 'OPOLSKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (9, 'PODKARPACKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (10, 'PODLASKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (11, 'POMORSKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (12, 'ŚLĄSKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (13, 'ŚWIĘTOKRZYSKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (14, 'WARMIŃSKO-MAZURSKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (15, 'WIELKOPOLSKIE');
INSERT INTO Wojewodztwa (ID, Wojewodztwo) VALUES (16, 'ZACHODNIOPOMORSKIE');

INSERT INTO TSerwisy (Id) VALUES (1);

-- "Nikt": administrator with an empty password.
INSERT INTO users (ID, Login, Password, Admin) VALUES (1, 'Avo8PgjLeGw=',
    'pbkdf2-sha256$600000$iUOjSptaXZeRDeQLfrWsKQ==$RtBCpUyNzEJTFUrwRt5steeH9uLgBYA7r1NsoopTYAE=', 1);
