-- A row deleted through pr_Producent is deleted from Producent.
CREATE TRIGGER pr_Producent_Usun INSTEAD OF DELETE ON pr_Producent FOR EACH ROW BEGIN
    DELETE FROM Producent WHERE Id = OLD.Id;
END;
