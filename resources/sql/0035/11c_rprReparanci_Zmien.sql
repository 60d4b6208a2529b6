-- A change made through rprReparanci changes the row of Reparanci.
CREATE TRIGGER rprReparanci_Zmien INSTEAD OF UPDATE ON rprReparanci FOR EACH ROW BEGIN
    UPDATE Reparanci SET
        ID = NEW.ID,
        Imie = NEW.rprImie,
        Nazwisko = NEW.rprNazwisko,
        SamochodID = NEW.rprSamochodID
    WHERE ID = OLD.ID;
END;
