-- A change made through mk_ModeleKas changes the row of kasy_typ.
CREATE TRIGGER mk_ModeleKas_Zmien INSTEAD OF UPDATE ON mk_ModeleKas FOR EACH ROW BEGIN
    UPDATE kasy_typ SET
        ID = NEW.ID,
        Nazwa = NEW.mkNazwa,
        Prefix = NEW.mkPrefix,
        ProducentID = NEW.mkProducentID,
        NrDecyzji = NEW.mkNrDecyzji,
        PapierID = NEW.mkPapierID,
        IloscRaportow = NEW.mkIloscRaportow,
        PrefixNrSer = NEW.mkPrefixNrSer,
        SufixNrSer = NEW.mkSufixNrSer,
        DataWydania = NEW.mkDataWydania,
        DataWygasniecia = NEW.mkDataWygasniecia
    WHERE ID = OLD.ID;
END;
