-- A row inserted into rprReparanci goes to Reparanci; columns left out take their defaults.
CREATE TRIGGER rprReparanci_Wstaw INSTEAD OF INSERT ON rprReparanci FOR EACH ROW BEGIN
    INSERT INTO Reparanci (ID, Imie, Nazwisko, SamochodID)
    VALUES (NEW.ID, NEW.rprImie, NEW.rprNazwisko, NEW.rprSamochodID);
END;
