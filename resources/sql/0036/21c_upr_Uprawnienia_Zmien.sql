-- A change made through upr_Uprawnienia changes the row of Uprawnienia.
CREATE TRIGGER upr_Uprawnienia_Zmien INSTEAD OF UPDATE ON upr_Uprawnienia FOR EACH ROW BEGIN
    UPDATE Uprawnienia SET
        ID = NEW.ID,
        IDOsoby = NEW.uprIDOsoby,
        IDKasy = NEW.uprIDKasy,
        IDLegitymacji = NEW.uprIDLegitymacji
    WHERE ID = OLD.ID;
END;
