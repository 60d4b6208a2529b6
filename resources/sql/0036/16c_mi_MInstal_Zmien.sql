-- A change made through mi_MInstal changes the row of TMInstal.
CREATE TRIGGER mi_MInstal_Zmien INSTEAD OF UPDATE ON mi_MInstal FOR EACH ROW BEGIN
    UPDATE TMInstal SET
        Id = NEW.Id,
        KodMInst = NEW.miKodMInst,
        FirmaID = NEW.miFirmaID,
        Nazwa = NEW.miNazwa,
        Ulica = NEW.miUlica,
        NrDomu = NEW.miNrDomu,
        NrLokalu = NEW.miNrLokalu,
        KodPocztowy = NEW.miKodPocztowy,
        Miasto = NEW.miMiasto,
        Poczta = NEW.miPoczta,
        WojewodztwoID = NEW.miWojewodztwoID,
        PowiatID = NEW.miPowiatID,
        GminaID = NEW.miGminaID,
        Telefon1 = NEW.miTelefon1,
        Telefon2 = NEW.miTelefon2,
        Fax = NEW.miFax,
        Email = NEW.miEmail,
        ProfilID = NEW.miProfilID,
        CzynneWTygodniu = NEW.miCzynneWTygodniu,
        DniWTygodniu = NEW.miDniWTygodniu,
        tMinstalUwagi = NEW.mitMinstalUwagi,
        tMInstalPocztaZaKodem = NEW.mitMInstalPocztaZaKodem,
        tMInstBranza = NEW.mitMInstBranza
    WHERE Id = OLD.Id;
END;
