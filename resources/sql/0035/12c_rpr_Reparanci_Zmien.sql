-- A change made through rpr_Reparanci changes the row of Reparanci.
CREATE TRIGGER rpr_Reparanci_Zmien INSTEAD OF UPDATE ON rpr_Reparanci FOR EACH ROW BEGIN
    UPDATE Reparanci SET
        ID = NEW.ID,
        Imie = NEW.rprImie,
        Nazwisko = NEW.rprNazwisko,
        SamochodID = NEW.rprSamochodID
    WHERE ID = OLD.ID;
END;
