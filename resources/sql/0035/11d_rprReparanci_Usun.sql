-- A row deleted through rprReparanci is deleted from Reparanci.
CREATE TRIGGER rprReparanci_Usun INSTEAD OF DELETE ON rprReparanci FOR EACH ROW BEGIN
    DELETE FROM Reparanci WHERE ID = OLD.ID;
END;
