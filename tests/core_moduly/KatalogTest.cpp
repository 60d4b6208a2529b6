/*
 * Checks the main data module's datasets against the table kZbiory, then checks master-detail
 * links, joined columns and writes back to base tables. Each test gets its module from
 * utworzModul(). The expected counts and values rest on rows already in the database the module
 * opens. The first test ties kZbiory to the module both ways: a dataset added to or removed from
 * the module must be added to or removed from the table. Batch datasets keep their posts pending
 * until updateBatch(), and the last test reads the tables with inne() to see when a change
 * arrives.
 */
#include <gtest/gtest.h>

#include "BazaModulu.h"
#include "core/db/DataSource.h"

using namespace rpr;
using rpr::test::ModulBazyTest;

namespace {

// One row of the catalogue: a dataset's object name and what the first test expects of that
// dataset.
struct Zbior {
    // Object name of the dataset, looked up with zbior() and matched against objectName() of every
    // dataset in zbiory().
    const char* nazwa;
    // Expected Unique_Table(); an empty string means the dataset reports no unique table.
    const char* uniqueTable;
    // True when the dataset must use BatchOptimistic locking, which keeps posts pending until
    // updateBatch(); false means any other lock type.
    bool wBuforze;
    const char* pola;  // fields the windows, rules and printouts name, ";"-separated
};

// Each module dataset needs one row here. The first test fails for a module dataset missing from
// the table, and the size check also fails for a name listed twice. Field names with a dot, such
// as "Reparanci.Nazwisko", are looked up whole by findField.
const Zbior kZbiory[] = {
    {"ADSKasy", "k_Kasy", false,
     "Id;NrUnikatowy;NrSeryjny;Nazwa;Kodfirmy;KodMInst;DataOstPrzegladu;DataSprzedazy;"
     "DataFiskalizacji;Wybrana;"
     "Nip;NazwaFirmy;DataNastPrzegladu;Ulica;KodPocztowy;Miasto;IReparant;SerwDoPrzegl;"
     "CoIlePrzeglad;"
     "NrEwidencyjny;NrGwar;DataLikwidacji;IloscRap;PozostIloscRap;DataWyliczRap;IloscRapNaDobe;"
     "DataWpisuIlosciRap;TMInstalPoczta;tMInstalPocztaZaKodem;UrzadSkarbowyID;IloscRaportow;"
     "TrybZawiadOPrz;"
     "TrybZawiadOPrzID;Reparanci.Nazwisko;Reparanci_1.Nazwisko;tKasyLiczbaZgloszPod;"
     "tKasyLiczbaZgloszSerw;"
     "tKasyDataInstal;tKasyGodzInstal;tKasyStanLicznInst;kPotwCalosciPlomb;kWlascicielKasy;"
     "kSposobUzytkowania;"
     "kWersja;MInstalacjiID;PodatnikID;Status;Uwagi"},
    {"ADSKasyDZlec", "k_Kasy", false,
     "Id;NrUnikatowy;NrEwidencyjny;Nazwa;KodProducenta;MInstalacjiID;Status;RodzajKasyID"},
    {"ADSKasyF", "k_Kasy", false,
     "Id;NrUnikatowy;NrSeryjny;Nazwa;KodMInst;Ulica;Miasto;Kodfirmy;NazwaFirmy;KodProducenta;"
     "NrDomu;NrLokalu;"
     "KodPocztowy;Telefon1;Telefon2;tMInstalPoczta;tMInstalPocztaZaKodem;Reparanci.Nazwisko;"
     "Reparanci_1.Nazwisko;"
     "CoIlePrzeglad;DataOstPrzegladu;DataNastPrzegladu;Status"},
    {"ADSFirmy", "f_Firmy", false,
     "Id;NazwaFirmy;Ulica;NrDomu;NrLokalu;KodPocztowy;Poczta;Miasto;tFirmyPocztaZaKodem;Telefon1;"
     "Telefon2;Gmina;"
     "Powiat;Wojewodztwo"},
    {"ADSFirmyAll", "f_Firmy", false,
     "Id;Kodfirmy;NazwaFirmy;Nip;Regon;KodPocztowy;Miasto;Poczta;UrzadSkarbowy;UrzadSkarbowyID;"
     "Nazwa;Wojewodztwo;"
     "Powiat;Gmina;Kraj;tFirmyPocztaZaKodem;MInstalID;tFirmyUwagi;fWlasciciel;WWW;Email;tFirmyKod_"
     "US"},
    {"ADSFirmZlKas", "f_Firmy", false, "Id;Kodfirmy;NazwaFirmy;Poczta;tFirmyPocztaZaKodem"},
    {"ADSFirmyUrz", "f_Firmy", false,
     "Id;NazwaFirmy;Ulica;NrDomu;NrLokalu;KodPocztowy;Miasto;Telefon1;Telefon2;WWW;Email"},
    {"ADSTypKasy", "mk_ModeleKas", false, "ID;Nazwa;ProducentID;KodProducenta"},
    {"ADSTypKasyAll", "mk_ModeleKas", false,
     "ID;Nazwa;ProducentID;KodProducenta;IloscRaportow;PrefixNrSer;SufixNrSer;NrDecyzji;"
     "DataWydania;DataWygasniecia"},
    {"AQTypKasyAll", "mk_ModeleKas", false, "ID;Nazwa;ProducentID"},
    {"ADSProducent", "", false,
     "Id;KodProducenta;Nazwa;Typ;RabatNaCzesci;RabatNaUslugi;GwarNaCzesci;GwarNaUslugi;"
     "SzablEksportuID;"
     "EmailDoTransferow;RZSAPIKey;PartnerID"},
    {"ADSProdKon", "", false, "ProducentID;Imie;Nazwisko"},
    {"ADSMInstal", "mi_MInstal", false,
     "Id;KodMInst;FirmaID;Nazwa;Ulica;NrDomu;NrLokalu;KodPocztowy;Miasto;Poczta;"
     "tMInstalPocztaZaKodem;"
     "CzynneWTygodniu;DniWTygodniu;Telefon1;Telefon2;Gmina;Powiat;Wojewodztwo"},
    {"ADSMInstalAll", "mi_MInstal", false, "Id;KodMInst;Nazwa"},
    {"ADSMInstalF", "mi_MInstal", false,
     "Id;FirmaID;KodMInst;Nazwa;tMInstBranza;tMinstalUwagi;Email;ProfilID"},
    {"ADSMInstaDZlec", "mi_MInstal", false, "Id;Nazwa;Ulica"},
    {"ADSMInstUrz", "mi_MInstal", false, "Id;Nazwa;Email"},
    {"ADSZlecKas", "zlec_kasy", true,
     "Id;newID;nr;Rok;zlec_kasy.Status;kasy.status;TUrzadzenia.Status;DataPrzZlec;CzasPrzZlec;"
     "DatZakZlec;KasaID;"
     "PodatnikID;ReparantID;Opis;Diagnoza;Warunkowa;Gwarancyjne;WartoscZlecNetto;WartoscZlecBrutto;"
     "Rabat;Specjalne;"
     "Kodfirmy;NazwaFirmy;NrUnikatowy;NrSeryjny;RodzajKasyID;DataKoncaGw;IReparantID;IIReparantID;"
     "DataFiskalizacji;"
     "DataSprzedazy;DataNastPrzegladu;Uwagi;kasy_typ.Nazwa;ProducentID;zlRprLegitymacja;zlReparant;"
     "tZlecParagStart;"
     "tZlecOsobaPotwierdzajaca;tKSNrStrony;tLiczParag"},
    {"ADSListaZlecen", "zlec_kasy", false,
     "Id;newID;nr;Rok;Kodfirmy;Status;tZlecOsobaPotwierdzajaca"},
    {"ADSLogZlKas", "", false, "id;DataWyst;Opis;newIDZlecenia"},
    {"ADSLogZlec", "", false, "id;DataWyst;Opis"},
    {"ADSPozDZlec", "", true,
     "IDPozDZlec;newIDZlecenia;IDTowaru;KodTowaru;Towar;CenaNetto;Upust;Ilosc;VAT;VATID;"
     "DataWpisania;Jm"},
    {"ADSCoDostarczono", "", true, "ID;CoDostarczono;Opis;newIDZlecenia"},
    {"ADSObjawy", "", false, "ID;Nazwa"},
    {"ADSHPrzegl", "hp_HistPrzegl", false,
     "IDHistPrzegladow;KasaID;DataWykonania;DataNastepnego;NaIleMiesiecy;TrybNastID;"
     "tHistPrzeglRodzaj;"
     "tHistPrzeglStanKasy;hpNrUnikatowy;hpRprLegitymacja;hpReparant"},
    {"ADSWymMod", "WymModulow", false,
     "WymID;id;KasaID;DataOdczytu;StaryNrUn;NowyNrUn;tWymModuluDoKS;tWymModuluNotaKS"},
    {"ADSProtOdczytu", "TProtokolOdczytu", true,
     "ID;newID;KasaID;ProducentID;Imie;Nazwisko;NrLegitymacji;StawPodA;SprzA1;KwPodatkuG1;Miejsce;"
     "DataSporzadzenia;"
     "tProtOdczLiczbaZerowanRAM"},
    {"ADSProtOdSzczeg", "TProtOdSzczeg", true,
     "ID;newIDProtokolu;LiteraStawki;Stawka;Sprzedaz;Wartosc"},
    {"adsHistMI", "tHistMI", false,
     "tHistMIID;tHistMIKasaID;tHistMIDataZmiany;tHistMIPrzyczyna;tHistUwagi;tHistMIDoKS;"
     "tHistMINotaKS;"
     "KodMInstPoprz;NazwaPoprz;KodMInstNast;NazwaNast"},
    {"adsSerwisnKas", "sks_SerwKas", false,
     "ID;sksKasaID;sksReparantID;sksReparant;sksLegitymacja"},
    {"ADSSerw", "rpr_Reparanci", false, "ID;Imie;Nazwisko;Reparant"},
    {"ADSLegitym", "", false,
     "ID;IDOsoby;IDProducenta;NrLegitymacji;DataOtrzym;DataWygasn;Producent"},
    {"ADSUprawn", "", false, "ID;IDOsoby;IDKasy;IDLegitymacji;Kasa;Reparant"},
    {"ADSUprawnAll", "upr_Uprawnienia", false, "ID;IDOsoby;IDKasy;IDLegitymacji"},
    {"ADSIleKas1", "", false, "PoliczSerwI"},
    {"ADSIleKas2", "", false, "PoliczSerwII"},
    {"ADSSerwis", "TSerwisy", false,
     "Id;Nip;NazwaFirmy;Miasto;Gmina;Powiat;Wojewodztwo;tSerwisPartnerID;sKierSerwisuID;"
     "tSerwisKraj;"
     "tSerwisSerwisGlowny"},
    {"ADSUsers", "", false,
     "ID;Login;Password;Admin;CanInsert;CanEdit;CanDelete;CanPrint;CanEditPrn;CanSQL"},
    {"adsUser", "users", false,
     "ID;Login;Password;Admin;CanInsert;CanEdit;CanDelete;CanPrint;CanEditPrn;CanSQL"},
    {"adsWzorceWydruku", "", false, "ID;NazwaDomyslnego;NazwaWlasnego;CzyWlasny;Tag"},
    {"ADSUs", "", false, "Id;Kod;Nazwa;tUsKod_US;Miejscowosc;NovitusID"},
    {"ADSNip", "", false, "Prefix;USID"},
    {"ADSWoj", "", false, "ID;Wojewodztwo"},
    {"ADSPow", "", false, "ID;Powiat;WojewodztwoID;MiastoPowiatowe"},
    {"ADSGminy", "", false, "ID;Gmina;PowiatID"},
    {"ADSKody", "", false, "Id;KodPocztowy;Miasto;GminaID"},
    {"ADSTrybZaw", "", false, "Id;Tryb"},
    {"ADSTowary", "", false,
     "IDTowaru;KodTowaru;Nazwa;CenaKatalogowa;CenaZakupu;CenaSprzedazy;IndexProducenta;KodKreskowy;"
     "Producent;"
     "RodzajKasy;Procent;Symbol;RodzajTowaru;Typ;VatID;RodzajID"},
    {"ADSRTowaru", "", false, "IDRodzTowaru;Nazwa"},
    {"ADSVat", "", false, "IDVat;Nazwa;Symbol;Procent"},
    {"ADSTeksty", "", false, "ID;Nazwa;Tekst;Domyslny"},
    {"adsBranza", "", false, "tBranzaID;tBranzaNazwa"},
    {"ADSUrzadzenia", "TUrzadzenia", false,
     "ID;Kodfirmy;Firma;Oddzial;Ulica;KodPocztowy;Miasto;TMinstalPoczta;tMInstalPocztaZaKodem;"
     "Rodzaj;RodzajID;Model;"
     "MRodzajID;Imie;Opiekun;TrybZawiadOPrz;NrSeryjny;Status;DataNastPrzegl;CoIlePrzeglad;"
     "DataOstPrzeglad"},
    {"ADSUrzadzeniaF", "TUrzadzenia", false,
     "ID;Rodzaj;Model;NrSeryjny;Ulica;NrDomu;NrLokalu;KodPocztowy;Miasto;DataSprzedazy;"
     "DataNastPrzegl;Telefon1"},
    {"ADSUrzadzDZlec", "tUrzadzenia", false,
     "ID;NrSeryjny;Rodzaj;Model;DataSprzedazy;DataNastPrzegl;Status;DataKoncaGwarancji;"
     "MInstalacjiID;OddzialID"},
    {"ADSHPrzUrzadzen", "", false,
     "ID;UrzadzenieID;DataWykonania;DataNastepnego;NaIleMiesiecy;TrybNastID"},
    {"ADSRodzUrzadz", "", false, "ID;Nazwa"},
    {"ADSModUrzR", "", false, "ID;RodzajID;Nazwa;ProducentID;SerwisID"},
    {"ADSCechyUrz", "", false, "ID;RodzajID;Cecha;Opis"},
    {"ADSRoboczy", "", false, "jest"},
};

// Fixture with no members of its own; utworzModul() and inne() come from ModulBazyTest.
class KatalogTest : public ModulBazyTest {};

TEST_F(KatalogTest, KazdyZbiorOtwieraSieZPolamiIUstawieniami) {
    auto modul = utworzModul();
    // The module's connection must be open right after creation; the loop then opens each dataset
    // on it.
    ASSERT_TRUE(modul->ADOConReparant.isOpen());
    // Names of datasets that opened and were checked; compared with zbiory() after the loop.
    QStringList sprawdzone;
    for (const Zbior& z : kZbiory) {
        const QString nazwa = QString::fromLatin1(z.nazwa);
        // Tags every failure below with the dataset's name, since one loop checks all rows.
        SCOPED_TRACE(z.nazwa);
        db::TqvADODataSet* ds = modul->zbior(nazwa);
        ASSERT_NE(ds, nullptr);
        EXPECT_EQ(ds->Unique_Table(), QString::fromLatin1(z.uniqueTable));
        // Compares a bool with a bool, so a batch dataset listed false fails, and so does a plain
        // one listed true.
        EXPECT_EQ(ds->lockType == db::LockType::BatchOptimistic, z.wBuforze);
        // ADSRoboczy is the only dataset exempt from the key update criteria and the DataSource
        // check.
        if (nazwa != QLatin1String("ADSRoboczy")) {
            EXPECT_EQ(ds->Update_Criteria(), db::UpdateCriteria::Key);
            // The DataSource name is "DS" plus the dataset name without its first three
            // characters, so ADSKasy needs DSKasy and adsHistMI needs DSHistMI. Three names break
            // that rule and are mapped by hand: ADSFirmyAll to DSFirmyALL, ADSZlecKas to
            // DSZlecKasy, and AQTypKasyAll to DSAQTypKasyAll where the rule would give
            // DSTypKasyAll.
            ASSERT_NE(
                modul->findChild<db::DataSource*>(
                    nazwa == QLatin1String("ADSFirmyAll")    ? QStringLiteral("DSFirmyALL")
                    : nazwa == QLatin1String("ADSZlecKas")   ? QStringLiteral("DSZlecKasy")
                    : nazwa == QLatin1String("AQTypKasyAll") ? QStringLiteral("DSAQTypKasyAll")
                                                             : QStringLiteral("DS") + nazwa.mid(3)),
                nullptr);
        }
        try {
            // Opening runs the dataset's query; without the catch, an exception here would end the
            // whole test instead of one row.
            ds->open();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "cannot open: " << e.what();
            // Skipping the field checks also keeps the name out of sprawdzone, so the closing
            // checks fail for it as well.
            continue;
        }
        // The list is split on ";" without trimming, so a trailing separator or a stray space in
        // kZbiory becomes a name findField must find.
        for (const QString& pole : QString::fromLatin1(z.pola).split(QLatin1Char(';')))
            EXPECT_NE(ds->findField(pole), nullptr) << pole.toStdString();
        sprawdzone << nazwa;
    }
    // Every dataset of the module is in the table.
    for (db::TqvADODataSet* ds : modul->zbiory())
        EXPECT_TRUE(sprawdzone.contains(ds->objectName())) << ds->objectName().toStdString();
    // Catches a name listed twice in kZbiory, which the contains() loop above cannot see.
    EXPECT_EQ(sprawdzone.size(), modul->zbiory().size());
}

TEST_F(KatalogTest, SzczegolyIdaZaBiezacymRekordem) {
    auto modul = utworzModul();
    // Masters and details open in one call; the detail counts below change only because the master
    // moves, with no reopen in between.
    modul->OtworzBazy(
        {modul->ADSFirmyAll, modul->ADSKasyF, modul->ADSMInstalF, modul->ADSUrzadzeniaF});
    ASSERT_TRUE(modul->ADSFirmyAll->locate(QStringLiteral("Kodfirmy"), QStringLiteral("ŻAK")));
    // With taxpayer ŻAK current, the database holds 2 registers, 2 places and 1 device for it.
    EXPECT_EQ(modul->ADSKasyF->recordCount(), 2);
    EXPECT_EQ(modul->ADSMInstalF->recordCount(), 2);
    EXPECT_EQ(modul->ADSUrzadzeniaF->recordCount(), 1);
    // Moving the master to ABC must refresh every detail: one register, XYZ99999999, and no
    // device.
    ASSERT_TRUE(modul->ADSFirmyAll->locate(QStringLiteral("Kodfirmy"), QStringLiteral("ABC")));
    EXPECT_EQ(modul->ADSKasyF->recordCount(), 1);
    EXPECT_EQ(modul->ADSKasyF->fieldByName(QStringLiteral("NrUnikatowy")).asString(),
              QStringLiteral("XYZ99999999"));
    EXPECT_EQ(modul->ADSUrzadzeniaF->recordCount(), 0);

    // The order's register, taxpayer, place, log, items and delivered elements.
    modul->ADSZlecKas->setParameter(QStringLiteral("Rok"), 2026);
    modul->ADSZlecKas->setParameter(QStringLiteral("Status2"), 1);
    modul->OtworzBazy({modul->ADSZlecKas, modul->ADSKasyDZlec, modul->ADSFirmZlKas,
                       modul->ADSMInstaDZlec, modul->ADSLogZlKas, modul->ADSPozDZlec,
                       modul->ADSCoDostarczono});
    // With order 1001 current, each detail shows that order's register, taxpayer and place, plus
    // one row each of log, items and delivered elements.
    ASSERT_TRUE(modul->ADSZlecKas->locate(QStringLiteral("newID"), 1001));
    EXPECT_EQ(modul->ADSKasyDZlec->fieldByName(QStringLiteral("NrUnikatowy")).asString(),
              QStringLiteral("BCA12345678"));
    EXPECT_EQ(modul->ADSFirmZlKas->fieldByName(QStringLiteral("Kodfirmy")).asString(),
              QStringLiteral("ŻAK"));
    EXPECT_EQ(modul->ADSMInstaDZlec->fieldByName(QStringLiteral("KodMInst")).asString(),
              QStringLiteral("ŻAK1"));
    EXPECT_EQ(modul->ADSLogZlKas->recordCount(), 1);
    EXPECT_EQ(modul->ADSPozDZlec->recordCount(), 1);
    EXPECT_EQ(modul->ADSCoDostarczono->recordCount(), 1);
    // Order 1002 has two log rows and no items, which shows that the log and the items follow the
    // current order.
    ASSERT_TRUE(modul->ADSZlecKas->locate(QStringLiteral("newID"), 1002));
    EXPECT_EQ(modul->ADSLogZlKas->recordCount(), 2);
    EXPECT_EQ(modul->ADSPozDZlec->recordCount(), 0);

    // The device order's place follows the device once the place dataset hangs on it.
    modul->ADSZlecKas->setParameter(QStringLiteral("Status"), 2);
    modul->ADSZlecKas->setParameter(QStringLiteral("Status2"), 3);
    modul->ADSZlecKas->requery();
    // The place dataset is switched to the device source DSUrzadzDZlec before the device dataset
    // opens. Its current record is therefore device W-1's place ŻAK2, no longer the register's
    // place ŻAK1 seen above.
    modul->ADSMInstaDZlec->setMasterSource(modul->DSUrzadzDZlec);
    modul->OtworzBazy({modul->ADSUrzadzDZlec});
    ASSERT_EQ(modul->ADSZlecKas->recordCount(), 1);
    EXPECT_EQ(modul->ADSUrzadzDZlec->fieldByName(QStringLiteral("NrSeryjny")).asString(),
              QStringLiteral("W-1"));
    EXPECT_EQ(modul->ADSMInstaDZlec->fieldByName(QStringLiteral("KodMInst")).asString(),
              QStringLiteral("ŻAK2"));
}

TEST_F(KatalogTest, ZlaczoneKolumnyJakWJet) {
    auto modul = utworzModul();
    // Status2 is set before opening; with it the register list has three rows, checked further
    // down.
    modul->ADSKasy->setParameter(QStringLiteral("Status2"), 2);
    modul->OtworzBazy({modul->ADSKasy, modul->ADSFirmyAll, modul->adsSerwisnKas, modul->ADSIleKas1,
                       modul->ADSIleKas2, modul->ADSSerw, modul->ADSProtOdczytu, modul->adsHistMI,
                       modul->ADSTowary});
    // k is a reference, so locate() moves the module's own ADSKasy and every detail hanging on it.
    db::DataSet& k = *modul->ADSKasy;
    ASSERT_TRUE(k.locate(QStringLiteral("Id"), 1));
    // IReparant and SerwDoPrzegl join first name and surname with one blank. Reparanci.Nazwisko
    // and Reparanci_1.Nazwisko give the surnames of those same two technicians, Nowak and Lis,
    // under two aliases.
    EXPECT_EQ(k.fieldByName(QStringLiteral("IReparant")).asString(), QStringLiteral("Jan Nowak"));
    EXPECT_EQ(k.fieldByName(QStringLiteral("SerwDoPrzegl")).asString(), QStringLiteral("Ewa Lis"));
    EXPECT_EQ(k.fieldByName(QStringLiteral("Reparanci.Nazwisko")).asString(),
              QStringLiteral("Nowak"));
    EXPECT_EQ(k.fieldByName(QStringLiteral("Reparanci_1.Nazwisko")).asString(),
              QStringLiteral("Lis"));
    EXPECT_EQ(k.fieldByName(QStringLiteral("TrybZawiadOPrz")).asString(),
              QStringLiteral("Na wezwanie"));
    // Nazwa resolves to Bravo, the same name ADSTowary shows as RodzajKasy below.
    EXPECT_EQ(k.fieldByName(QStringLiteral("Nazwa")).asString(), QStringLiteral("Bravo"));
    // Jet's "&" gave a blank for two missing names.
    ASSERT_TRUE(k.locate(QStringLiteral("Id"), 2));
    EXPECT_EQ(k.fieldByName(QStringLiteral("IReparant")).asString(), QStringLiteral(" "));
    EXPECT_EQ(k.recordCount(), 3);

    // A code of the imported office list named twice does not repeat the taxpayer.
    EXPECT_EQ(modul->ADSFirmyAll->recordCount(), 2);
    ASSERT_TRUE(modul->ADSFirmyAll->locate(QStringLiteral("Kodfirmy"), QStringLiteral("ŻAK")));
    EXPECT_EQ(modul->ADSFirmyAll->fieldByName(QStringLiteral("UrzadSkarbowy")).asString(),
              QStringLiteral("Urząd Skarbowy Łódź-Bałuty"));
    // Nazwa is only required to be filled; its text is not checked.
    EXPECT_FALSE(modul->ADSFirmyAll->fieldByName(QStringLiteral("Nazwa")).asString().isEmpty());
    EXPECT_EQ(modul->ADSFirmyAll->fieldByName(QStringLiteral("Gmina")).asString(),
              QStringLiteral("Łódź"));

    // Technicians of register 1 not struck off; counts of the first technician.
    ASSERT_TRUE(k.locate(QStringLiteral("Id"), 1));
    EXPECT_EQ(modul->adsSerwisnKas->recordCount(), 1);
    EXPECT_EQ(modul->adsSerwisnKas->fieldByName(QStringLiteral("sksReparant")).asString(),
              QStringLiteral("Jan Nowak"));
    // Technician 1 is located before the counts are read, so PoliczSerwI and PoliczSerwII are that
    // technician's: 2 and 1.
    ASSERT_TRUE(modul->ADSSerw->locate(QStringLiteral("ID"), 1));
    EXPECT_EQ(modul->ADSSerw->fieldByName(QStringLiteral("Reparant")).asString(),
              QStringLiteral("Jan Nowak"));
    EXPECT_EQ(modul->ADSIleKas1->fieldByName(QStringLiteral("PoliczSerwI")).asInteger(), 2);
    EXPECT_EQ(modul->ADSIleKas2->fieldByName(QStringLiteral("PoliczSerwII")).asInteger(), 1);

    // The protocol carries the technician's card at the register's manufacturer.
    EXPECT_EQ(modul->ADSProtOdczytu->fieldByName(QStringLiteral("NrLegitymacji")).asString(),
              QStringLiteral("N-100"));
    // Both places of a change are named.
    EXPECT_EQ(modul->adsHistMI->fieldByName(QStringLiteral("KodMInstPoprz")).asString(),
              QStringLiteral("ŻAK2"));
    // The previous and next place codes differ, ŻAK2 and ŻAK1, so each field must resolve its own
    // place.
    EXPECT_EQ(modul->adsHistMI->fieldByName(QStringLiteral("KodMInstNast")).asString(),
              QStringLiteral("ŻAK1"));
    // Goods with their rate, model, producer and kind.
    EXPECT_EQ(modul->ADSTowary->fieldByName(QStringLiteral("RodzajKasy")).asString(),
              QStringLiteral("Bravo"));
    EXPECT_EQ(modul->ADSTowary->fieldByName(QStringLiteral("Producent")).asString(),
              QStringLiteral("NOVITUS"));
    EXPECT_EQ(modul->ADSTowary->fieldByName(QStringLiteral("RodzajTowaru")).asString(),
              QStringLiteral("Przegląd ustawowy"));
}

// Posts reach the base tables through the unique table, also of the datasets that read joins.
TEST_F(KatalogTest, ZapisyDochodzaDoTabel) {
    auto modul = utworzModul();
    // ADSKasy, ADSTowary and ADSLegitym are listed as non-batch in kZbiory, so each post() below
    // must reach the table at once.
    modul->OtworzBazy({modul->ADSKasy, modul->ADSTowary, modul->ADSLegitym, modul->ADSSerw});
    modul->ADSKasy->edit();
    modul->ADSKasy->fieldByName(QStringLiteral("NrGwar")).setAsString(QStringLiteral("G-77"));
    modul->ADSKasy->post();
    // The Id is read after post(), so the query reads back the same row.
    const int id = modul->ADSKasy->fieldByName(QStringLiteral("Id")).asInteger();
    // Read with inne() rather than through the dataset, so the value must be in the table and not
    // only in the dataset's buffer.
    EXPECT_EQ(inne()
                  .scalar(QStringLiteral("SELECT NrGwar FROM kasy WHERE Id = :id"),
                          db::Params{{QStringLiteral("id"), id}})
                  .toString(),
              QStringLiteral("G-77"));

    // ADSTowary has no unique table in kZbiory, yet its edit must land in TTowary.
    modul->ADSTowary->edit();
    modul->ADSTowary->fieldByName(QStringLiteral("Nazwa"))
        .setAsString(QStringLiteral("Rolka termiczna"));
    modul->ADSTowary->post();
    EXPECT_EQ(
        inne().scalar(QStringLiteral("SELECT Nazwa FROM TTowary WHERE IDTowaru = 1")).toString(),
        QStringLiteral("Rolka termiczna"));

    // IDOsoby is never set. Appending while technician 2 is current must fill it from ADSSerw,
    // which gives 2 in Legitymacje.
    ASSERT_TRUE(modul->ADSSerw->locate(QStringLiteral("ID"), 2));
    modul->ADSLegitym->append();
    modul->ADSLegitym->fieldByName(QStringLiteral("IDProducenta")).setAsInteger(2);
    modul->ADSLegitym->fieldByName(QStringLiteral("NrLegitymacji"))
        .setAsString(QStringLiteral("E-9"));
    modul->ADSLegitym->post();
    EXPECT_EQ(
        inne()
            .scalar(QStringLiteral("SELECT IDOsoby FROM Legitymacje WHERE NrLegitymacji = 'E-9'"))
            .toInt(),
        2);
    // Cached: the order's status under its qualified name, and a protocol read through a view.
    modul->ADSZlecKas->setParameter(QStringLiteral("Rok"), 2026);
    modul->OtworzBazy({modul->ADSZlecKas, modul->ADSProtOdczytu});
    ASSERT_TRUE(modul->ADSZlecKas->locate(QStringLiteral("newID"), 1001));
    modul->ADSZlecKas->edit();
    // The field is named with its table, as listed in kZbiory, because kasy.status is a separate
    // column of the same dataset.
    modul->ADSZlecKas->fieldByName(QStringLiteral("zlec_kasy.Status")).setAsInteger(1);
    modul->ADSZlecKas->post();
    // Register 1 is made current before the protocol edit; the edited protocol row is the one read
    // back as newID 5001.
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 1));
    modul->ADSProtOdczytu->edit();
    modul->ADSProtOdczytu->fieldByName(QStringLiteral("Miejsce"))
        .setAsString(QStringLiteral("Łódź"));
    modul->ADSProtOdczytu->post();
    // Still 0 after post(), because the batch has not been sent.
    EXPECT_EQ(
        inne().scalar(QStringLiteral("SELECT Status FROM zlec_kasy WHERE newID = 1001")).toInt(),
        0);
    // Each batch dataset sends only its own pending changes; both calls are needed for the three
    // checks below.
    modul->ADSZlecKas->updateBatch();
    modul->ADSProtOdczytu->updateBatch();
    EXPECT_EQ(
        inne().scalar(QStringLiteral("SELECT Status FROM zlec_kasy WHERE newID = 1001")).toInt(),
        1);
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT Status FROM kasy WHERE Id = 1")).toInt(), 1);
    EXPECT_EQ(inne()
                  .scalar(QStringLiteral("SELECT Miejsce FROM TProtokolOdczytu WHERE newID = 5001"))
                  .toString(),
              QStringLiteral("Łódź"));
}

}  // namespace
