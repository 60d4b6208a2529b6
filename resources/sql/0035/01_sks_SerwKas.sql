-- Technicians of a register: who was assigned, on which date, by which service manager, and
-- when he was struck off (the rows stay as history).
CREATE TABLE sks_SerwKas (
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
