-- A row deleted through lg_Legitymacje is deleted from Legitymacje.
CREATE TRIGGER lg_Legitymacje_Usun INSTEAD OF DELETE ON lg_Legitymacje FOR EACH ROW BEGIN
    DELETE FROM Legitymacje WHERE ID = OLD.ID;
END;
