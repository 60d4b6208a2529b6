-- A row deleted through upr_Uprawnienia is deleted from Uprawnienia.
CREATE TRIGGER upr_Uprawnienia_Usun INSTEAD OF DELETE ON upr_Uprawnienia FOR EACH ROW BEGIN
    DELETE FROM Uprawnienia WHERE ID = OLD.ID;
END;
