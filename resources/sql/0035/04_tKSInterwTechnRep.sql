-- Files attached to a technical intervention of the service book.
CREATE TABLE tKSInterwTechnRep (
    tKSInterwTechnRepID INTEGER PRIMARY KEY AUTOINCREMENT,
    tKSInterwTechnRepITechnID INTEGER,
    tKSInterwTechnRepDodano DATETIME,
    tKSInterwTechnRepOpis TEXT(255),
    tKSInterwTechnRepNazwaPliku TEXT(255),
    tKSInterwTechnRepUsuniento DATETIME,
    tKSInterwTechnRepUsuniety BOOLEAN NOT NULL DEFAULT 0,
    tKSInterwTechnRepUsuwacz TEXT(150)
);
