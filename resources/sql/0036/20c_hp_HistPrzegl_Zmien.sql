-- A change made through hp_HistPrzegl changes the row of HistPrzegladow.
CREATE TRIGGER hp_HistPrzegl_Zmien INSTEAD OF UPDATE ON hp_HistPrzegl FOR EACH ROW BEGIN
    UPDATE HistPrzegladow SET
        IDHistPrzegladow = NEW.ID,
        KasaID = NEW.hpKasaID,
        ZlecenieID = NEW.hpZlecenieID,
        DataWykonania = NEW.hpDataWykonania,
        DataNastepnego = NEW.hpDataNastepnego,
        TrybWykonaniaID = NEW.hpTrybWykonaniaID,
        TrybNastID = NEW.hpTrybNastID,
        NaIleMiesiecy = NEW.hpNaIleMiesiecy,
        ReparantID = NEW.hpReparantID,
        Uwagi = NEW.hpUwagi,
        newIDZlecenia = NEW.hpnewIDZlecenia,
        NrFaktury = NEW.hpNrFaktury,
        tHistPrzeglRodzaj = NEW.hptHistPrzeglRodzaj,
        tHistPrzeglStanKasy = NEW.hptHistPrzeglStanKasy,
        hpRprLegitymacja = NEW.hpRprLegitymacja,
        hpReparant = NEW.hpReparant,
        hpNrUnikatowy = NEW.hpNrUnikatowy,
        hpNrSeryjny = NEW.hpNrSeryjny,
        hpNrEwidencyjny = NEW.hpNrEwidencyjny,
        hpDtSprzedazy = NEW.hpDtSprzedazy,
        hpDtFiskalizacji = NEW.hpDtFiskalizacji
    WHERE IDHistPrzegladow = OLD.ID;
END;
