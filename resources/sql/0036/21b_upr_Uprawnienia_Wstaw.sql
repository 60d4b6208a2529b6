-- A row inserted into upr_Uprawnienia goes to Uprawnienia; columns left out take their defaults.
CREATE TRIGGER upr_Uprawnienia_Wstaw INSTEAD OF INSERT ON upr_Uprawnienia FOR EACH ROW BEGIN
    INSERT INTO Uprawnienia (ID, IDOsoby, IDKasy, IDLegitymacji)
    VALUES (NEW.ID, NEW.uprIDOsoby, NEW.uprIDKasy, NEW.uprIDLegitymacji);
END;
