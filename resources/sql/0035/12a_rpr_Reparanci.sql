-- rpr_Reparanci: the rows of Reparanci, every column with the prefix "rpr".
CREATE VIEW rpr_Reparanci AS SELECT
    ID,
    Imie AS rprImie,
    Nazwisko AS rprNazwisko,
    SamochodID AS rprSamochodID
FROM Reparanci;
