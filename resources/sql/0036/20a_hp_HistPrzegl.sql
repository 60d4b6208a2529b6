-- hp_HistPrzegl: the rows of HistPrzegladow, every column with the prefix "hp".
CREATE VIEW hp_HistPrzegl AS SELECT
    IDHistPrzegladow AS ID,
    KasaID AS hpKasaID,
    ZlecenieID AS hpZlecenieID,
    DataWykonania AS hpDataWykonania,
    DataNastepnego AS hpDataNastepnego,
    TrybWykonaniaID AS hpTrybWykonaniaID,
    TrybNastID AS hpTrybNastID,
    NaIleMiesiecy AS hpNaIleMiesiecy,
    ReparantID AS hpReparantID,
    Uwagi AS hpUwagi,
    newIDZlecenia AS hpnewIDZlecenia,
    NrFaktury AS hpNrFaktury,
    tHistPrzeglRodzaj AS hptHistPrzeglRodzaj,
    tHistPrzeglStanKasy AS hptHistPrzeglStanKasy,
    hpRprLegitymacja,
    hpReparant,
    hpNrUnikatowy,
    hpNrSeryjny,
    hpNrEwidencyjny,
    hpDtSprzedazy,
    hpDtFiskalizacji
FROM HistPrzegladow;
