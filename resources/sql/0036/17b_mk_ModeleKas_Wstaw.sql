-- A row inserted into mk_ModeleKas goes to kasy_typ; columns left out take their defaults.
CREATE TRIGGER mk_ModeleKas_Wstaw INSTEAD OF INSERT ON mk_ModeleKas FOR EACH ROW BEGIN
    INSERT INTO kasy_typ (ID, Nazwa, Prefix, ProducentID, NrDecyzji, PapierID, IloscRaportow, PrefixNrSer, SufixNrSer, DataWydania, DataWygasniecia)
    VALUES (NEW.ID, NEW.mkNazwa, NEW.mkPrefix, NEW.mkProducentID, NEW.mkNrDecyzji, NEW.mkPapierID, NEW.mkIloscRaportow, NEW.mkPrefixNrSer, NEW.mkSufixNrSer, NEW.mkDataWydania, NEW.mkDataWygasniecia);
END;
