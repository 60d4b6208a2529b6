-- A change made through lg_Legitymacje changes the row of Legitymacje.
CREATE TRIGGER lg_Legitymacje_Zmien INSTEAD OF UPDATE ON lg_Legitymacje FOR EACH ROW BEGIN
    UPDATE Legitymacje SET
        ID = NEW.ID,
        IDOsoby = NEW.lgIDOsoby,
        IDProducenta = NEW.lgIDProducenta,
        NrLegitymacji = NEW.lgNrLegitymacji,
        DataOtrzym = NEW.lgDataOtrzym,
        DataWygasn = NEW.lgDataWygasn
    WHERE ID = OLD.ID;
END;
