-- A row deleted through mk_ModeleKas is deleted from kasy_typ.
CREATE TRIGGER mk_ModeleKas_Usun INSTEAD OF DELETE ON mk_ModeleKas FOR EACH ROW BEGIN
    DELETE FROM kasy_typ WHERE ID = OLD.ID;
END;
