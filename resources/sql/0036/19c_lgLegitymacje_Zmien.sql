-- A change made through lgLegitymacje changes the row of Legitymacje.
CREATE TRIGGER lgLegitymacje_Zmien INSTEAD OF UPDATE ON lgLegitymacje FOR EACH ROW BEGIN
    UPDATE Legitymacje SET
        ID = NEW.ID,
        IDOsoby = NEW.lgIDOsoby,
        IDProducenta = NEW.lgIDProducenta,
        NrLegitymacji = NEW.lgNrLegitymacji,
        DataOtrzym = NEW.lgDataOtrzym,
        DataWygasn = NEW.lgDataWygasn
    WHERE ID = OLD.ID;
END;
