-- A row deleted through hp_HistPrzegl is deleted from HistPrzegladow.
CREATE TRIGGER hp_HistPrzegl_Usun INSTEAD OF DELETE ON hp_HistPrzegl FOR EACH ROW BEGIN
    DELETE FROM HistPrzegladow WHERE IDHistPrzegladow = OLD.ID;
END;
