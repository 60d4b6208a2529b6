-- A row inserted into mi_MInstal goes to TMInstal; columns left out take their defaults.
CREATE TRIGGER mi_MInstal_Wstaw INSTEAD OF INSERT ON mi_MInstal FOR EACH ROW BEGIN
    INSERT INTO TMInstal (Id, KodMInst, FirmaID, Nazwa, Ulica, NrDomu, NrLokalu, KodPocztowy, Miasto, Poczta, WojewodztwoID, PowiatID, GminaID, Telefon1, Telefon2, Fax, Email, ProfilID, CzynneWTygodniu, DniWTygodniu, tMinstalUwagi, tMInstalPocztaZaKodem, tMInstBranza)
    VALUES (NEW.Id, NEW.miKodMInst, NEW.miFirmaID, NEW.miNazwa, NEW.miUlica, NEW.miNrDomu, NEW.miNrLokalu, NEW.miKodPocztowy, NEW.miMiasto, NEW.miPoczta, NEW.miWojewodztwoID, NEW.miPowiatID, NEW.miGminaID, NEW.miTelefon1, NEW.miTelefon2, NEW.miFax, NEW.miEmail, NEW.miProfilID, coalesce(NEW.miCzynneWTygodniu, 62), coalesce(NEW.miDniWTygodniu, 5), NEW.mitMinstalUwagi, coalesce(NEW.mitMInstalPocztaZaKodem, 1), NEW.mitMInstBranza);
END;
