-- A row deleted through rpr_Reparanci is deleted from Reparanci.
CREATE TRIGGER rpr_Reparanci_Usun INSTEAD OF DELETE ON rpr_Reparanci FOR EACH ROW BEGIN
    DELETE FROM Reparanci WHERE ID = OLD.ID;
END;
