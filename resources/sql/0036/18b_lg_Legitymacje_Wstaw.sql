-- A row inserted into lg_Legitymacje goes to Legitymacje; columns left out take their defaults.
CREATE TRIGGER lg_Legitymacje_Wstaw INSTEAD OF INSERT ON lg_Legitymacje FOR EACH ROW BEGIN
    INSERT INTO Legitymacje (ID, IDOsoby, IDProducenta, NrLegitymacji, DataOtrzym, DataWygasn)
    VALUES (NEW.ID, NEW.lgIDOsoby, NEW.lgIDProducenta, NEW.lgNrLegitymacji, NEW.lgDataOtrzym, NEW.lgDataWygasn);
END;
