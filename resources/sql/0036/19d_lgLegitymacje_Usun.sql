-- A row deleted through lgLegitymacje is deleted from Legitymacje.
CREATE TRIGGER lgLegitymacje_Usun INSTEAD OF DELETE ON lgLegitymacje FOR EACH ROW BEGIN
    DELETE FROM Legitymacje WHERE ID = OLD.ID;
END;
