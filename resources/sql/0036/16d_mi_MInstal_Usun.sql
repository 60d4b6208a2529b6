-- A row deleted through mi_MInstal is deleted from TMInstal.
CREATE TRIGGER mi_MInstal_Usun INSTEAD OF DELETE ON mi_MInstal FOR EACH ROW BEGIN
    DELETE FROM TMInstal WHERE Id = OLD.Id;
END;
