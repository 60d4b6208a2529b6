-- A row deleted through k_Kasy is deleted from kasy.
CREATE TRIGGER k_Kasy_Usun INSTEAD OF DELETE ON k_Kasy FOR EACH ROW BEGIN
    DELETE FROM kasy WHERE Id = OLD.Id;
END;
