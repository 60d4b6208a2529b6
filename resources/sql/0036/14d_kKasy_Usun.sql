-- A row deleted through kKasy is deleted from kasy.
CREATE TRIGGER kKasy_Usun INSTEAD OF DELETE ON kKasy FOR EACH ROW BEGIN
    DELETE FROM kasy WHERE Id = OLD.Id;
END;
