-- Installations of registers for the service book: the register with its place, taxpayer,
-- model and installing technician, under the prefixed names.
CREATE VIEW v_Install_Kasy_KS AS SELECT
    kasy.Id,
    kasy.NrUnikatowy AS kNrUnikatowy,
    kasy.NrSeryjny AS kNrSeryjny,
    kasy.ProducentID AS kProducentID,
    TMInstal.Nazwa AS miNazwa,
    TMInstal.Ulica AS miUlica,
    TMInstal.NrDomu AS miNrDomu,
    TMInstal.NrLokalu AS miNrLokalu,
    TMInstal.KodPocztowy AS miKodPocztowy,
    TMInstal.Poczta AS miPoczta,
    TMInstal.Miasto AS miMIASTO,
    kasy.NrEwidencyjny AS kNrEwidencyjny,
    TFirmy.NazwaFirmy AS fNazwaFirmy,
    TFirmy.Ulica AS fUlica,
    TFirmy.NrDomu AS fNrDomu,
    TFirmy.NrLokalu AS fNrLokalu,
    TFirmy.KodPocztowy AS fKodPocztowy,
    TFirmy.Miasto AS fMIASTO,
    TFirmy.Poczta AS fPoczta,
    TFirmy.Nip AS fNip,
    kasy.tKasyDataInstal AS kDataInstal,
    kasy.tKasyGodzInstal AS kGodzInstal,
    kasy.tKasyStanLicznInst AS kStanLicznInst,
    kasy.kSposobUzytkowania,
    kasy_typ.Nazwa AS mkNazwa,
    kasy_typ.NrDecyzji AS mkNrDecyzji,
    kasy.kPotwCalosciPlomb,
    Reparanci.Imie || ' ' || Reparanci.Nazwisko AS rprReparant,
    kasy.IReparantID AS kIReparantID,
    kasy.kWlascicielKasy
FROM kasy
    LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id
    LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id
    LEFT JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID
    LEFT JOIN Reparanci ON kasy.IReparantID = Reparanci.ID;
