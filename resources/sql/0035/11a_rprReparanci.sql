-- rprReparanci: the rows of Reparanci, every column with the prefix "rpr".
CREATE VIEW rprReparanci AS SELECT
    ID,
    Imie AS rprImie,
    Nazwisko AS rprNazwisko,
    SamochodID AS rprSamochodID
FROM Reparanci;
