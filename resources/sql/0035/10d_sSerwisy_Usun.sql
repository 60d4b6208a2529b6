-- A row deleted through sSerwisy is deleted from TSerwisy.
CREATE TRIGGER sSerwisy_Usun INSTEAD OF DELETE ON sSerwisy FOR EACH ROW BEGIN
    DELETE FROM TSerwisy WHERE Id = OLD.Id;
END;
