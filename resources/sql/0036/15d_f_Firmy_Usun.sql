-- A row deleted through f_Firmy is deleted from TFirmy.
CREATE TRIGGER f_Firmy_Usun INSTEAD OF DELETE ON f_Firmy FOR EACH ROW BEGIN
    DELETE FROM TFirmy WHERE Id = OLD.Id;
END;
