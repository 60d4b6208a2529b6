-- A row inserted into lgLegitymacje goes to Legitymacje; columns left out take their defaults.
CREATE TRIGGER lgLegitymacje_Wstaw INSTEAD OF INSERT ON lgLegitymacje FOR EACH ROW BEGIN
    INSERT INTO Legitymacje (ID, IDOsoby, IDProducenta, NrLegitymacji, DataOtrzym, DataWygasn)
    VALUES (NEW.ID, NEW.lgIDOsoby, NEW.lgIDProducenta, NEW.lgNrLegitymacji, NEW.lgDataOtrzym, NEW.lgDataWygasn);
END;
