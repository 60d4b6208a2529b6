-- A row inserted into f_Firmy goes to TFirmy; columns left out take their defaults.
CREATE TRIGGER f_Firmy_Wstaw INSTEAD OF INSERT ON f_Firmy FOR EACH ROW BEGIN
    INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, Ulica, NrDomu, NrLokalu, KodPocztowy, Miasto, Poczta, Telefon1, Telefon2, Fax, Teleks, SkrytkaPocztowa, Kraj, Email, WWW, WojewodztwoID, PowiatID, GminaID, Nip, Regon, DataRozpDzial, UrzadSkarbowyID, MInstalID, tFirmyUwagi, tFirmyPocztaZaKodem, tFirmyKod_US, fWlasciciel)
    VALUES (NEW.Id, NEW.fKodfirmy, NEW.fNazwaFirmy, NEW.fUlica, NEW.fNrDomu, NEW.fNrLokalu, NEW.fKodPocztowy, NEW.fMiasto, NEW.fPoczta, NEW.fTelefon1, NEW.fTelefon2, NEW.fFax, NEW.fTeleks, NEW.fSkrytkaPocztowa, NEW.fKraj, NEW.fEmail, NEW.fWWW, NEW.fWojewodztwoID, NEW.fPowiatID, NEW.fGminaID, NEW.fNip, NEW.fRegon, NEW.fDataRozpDzial, NEW.fUrzadSkarbowyID, NEW.fMInstalID, NEW.ftFirmyUwagi, coalesce(NEW.ftFirmyPocztaZaKodem, 1), NEW.ftFirmyKod_US, NEW.fWlasciciel);
END;
