-- A row inserted into rpr_Reparanci goes to Reparanci; columns left out take their defaults.
CREATE TRIGGER rpr_Reparanci_Wstaw INSTEAD OF INSERT ON rpr_Reparanci FOR EACH ROW BEGIN
    INSERT INTO Reparanci (ID, Imie, Nazwisko, SamochodID)
    VALUES (NEW.ID, NEW.rprImie, NEW.rprNazwisko, NEW.rprSamochodID);
END;
