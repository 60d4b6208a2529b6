-- A change made through f_Firmy changes the row of TFirmy.
CREATE TRIGGER f_Firmy_Zmien INSTEAD OF UPDATE ON f_Firmy FOR EACH ROW BEGIN
    UPDATE TFirmy SET
        Id = NEW.Id,
        Kodfirmy = NEW.fKodfirmy,
        NazwaFirmy = NEW.fNazwaFirmy,
        Ulica = NEW.fUlica,
        NrDomu = NEW.fNrDomu,
        NrLokalu = NEW.fNrLokalu,
        KodPocztowy = NEW.fKodPocztowy,
        Miasto = NEW.fMiasto,
        Poczta = NEW.fPoczta,
        Telefon1 = NEW.fTelefon1,
        Telefon2 = NEW.fTelefon2,
        Fax = NEW.fFax,
        Teleks = NEW.fTeleks,
        SkrytkaPocztowa = NEW.fSkrytkaPocztowa,
        Kraj = NEW.fKraj,
        Email = NEW.fEmail,
        WWW = NEW.fWWW,
        WojewodztwoID = NEW.fWojewodztwoID,
        PowiatID = NEW.fPowiatID,
        GminaID = NEW.fGminaID,
        Nip = NEW.fNip,
        Regon = NEW.fRegon,
        DataRozpDzial = NEW.fDataRozpDzial,
        UrzadSkarbowyID = NEW.fUrzadSkarbowyID,
        MInstalID = NEW.fMInstalID,
        tFirmyUwagi = NEW.ftFirmyUwagi,
        tFirmyPocztaZaKodem = NEW.ftFirmyPocztaZaKodem,
        tFirmyKod_US = NEW.ftFirmyKod_US,
        fWlasciciel = NEW.fWlasciciel
    WHERE Id = OLD.Id;
END;
