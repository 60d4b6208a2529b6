-- mk_ModeleKas: the rows of kasy_typ, every column with the prefix "mk".
CREATE VIEW mk_ModeleKas AS SELECT
    ID,
    Nazwa AS mkNazwa,
    Prefix AS mkPrefix,
    ProducentID AS mkProducentID,
    NrDecyzji AS mkNrDecyzji,
    PapierID AS mkPapierID,
    IloscRaportow AS mkIloscRaportow,
    PrefixNrSer AS mkPrefixNrSer,
    SufixNrSer AS mkSufixNrSer,
    DataWydania AS mkDataWydania,
    DataWygasniecia AS mkDataWygasniecia
FROM kasy_typ;
