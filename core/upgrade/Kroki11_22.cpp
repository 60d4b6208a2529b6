// Built-in upgrade steps from version 11 to version 23.

#include <utility>
#include <vector>

#include "core/upgrade/Aktualizacja.h"

namespace rpr {

namespace {

using A = TdmAktualizacje;

// Key column type for the tables created in this file, appended after the key name: "ID " +
// kLicznik gives "ID INTEGER PRIMARY KEY AUTOINCREMENT".
const QString kLicznik = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");

// Each template row is added once; a repeated step finds it by its name.
void DodajWzorzec(A& a, const QString& nazwa) {
    // The name is bound twice, first as the inserted NazwaDomyslnego and then in the NOT EXISTS
    // test; CzyWlasny is 0 for these built-in rows, while NazwaWlasnego and Tag stay unset.
    a.Wykonaj(
        QStringLiteral("INSERT INTO TWzorceWydruku (NazwaDomyslnego, CzyWlasny) SELECT ?, 0 "
                       "WHERE NOT EXISTS (SELECT 1 FROM TWzorceWydruku WHERE NazwaDomyslnego = ?)"),
        {nazwa, nazwa});
}

void Krok11(A& a) {
    a.ZmienKolumne("TFirmy", "Telefon1", "TEXT(35)");
    a.ZmienKolumne("TFirmy", "Telefon2", "TEXT(35)");
}

// Creates the print template table, fills it with the built-in names, then extends the reading
// protocol and builds its view; the inserts depend on the table being created first.
void Krok12(A& a) {
    // CzyWlasny defaults to 0 here, the same value DodajWzorzec writes for built-in rows.
    a.UtworzTabele("TWzorceWydruku", "ID " + kLicznik +
                                         ", NazwaDomyslnego TEXT(150), NazwaWlasnego TEXT, "
                                         "CzyWlasny BOOLEAN NOT NULL DEFAULT 0, Tag INTEGER");
    // Each listed file name becomes one template row; because DodajWzorzec skips names already
    // present, running the step again or listing a name twice adds no duplicate.
    for (const char* n : {"Karta_kasy.fr3",
                          "KopertaFirmy.fr3",
                          "KopertaKasy.fr3",
                          "KopertaMInstal.fr3",
                          "Likwidacja_Urzadzenia.fr3",
                          "pismo_kasy.fr3",
                          "ProtOdczytu.fr3",
                          "Przeglad_Urzadzenia.fr3",
                          "Pr_wdrozenia.fr3",
                          "TabelaFirm.fr3",
                          "TabelaFirmRoz.fr3",
                          "TabelaKasDPrzegl.fr3",
                          "TbKasDPrzR.fr3",
                          "TblKas.fr3",
                          "TblKasR.fr3",
                          "TblPrzegladow.fr3",
                          "TblPrzegladow33.fr3",
                          "TblUrzadzen.fr3",
                          "TblUrzadzenR.fr3",
                          "TblZlecen.fr3",
                          "TblZlecenR.fr3",
                          "TblZlecenU.fr3",
                          "TblZlecenUR.fr3",
                          "Zamowienie.fr3",
                          "Zg_kasy.fr3",
                          "Zg_kasy_land.fr3",
                          "Zg_kasy_land_1.fr3",
                          "Zg_odczytu.fr3",
                          "Zg_podatn.fr3",
                          "Zg_podatn_land.fr3",
                          "Zg_podatn_land_1.fr3",
                          "Zg_reparant.fr3",
                          "ZlecKas.fr3",
                          "ZlecKasP.fr3",
                          "ZlecKasProt.fr3",
                          "ZlecKasSZ.fr3",
                          "ZlecKasZP.fr3",
                          "ZlecKasZPD.fr3",
                          "ZlecUrzadzen.fr3",
                          "ZlecUrzadzenP.fr3",
                          "ZlecUrzadzenProt.fr3",
                          "ZlecUrzadzenSZ.fr3",
                          "ZlecUrzadzenZP.fr3",
                          "ZlecUrzadzenZPD.fr3",
                          "Zl_przegladu.fr3"})
        DodajWzorzec(a, QString::fromUtf8(n));

    // These four columns are added before the view is created, so TProtokolOdczytu.* in
    // QProtokolOdczytu already covers them.
    a.DodajKolumne("TProtokolOdczytu", "IDPwodu", "INTEGER");
    a.DodajKolumne("TProtokolOdczytu", "DataOdczytu", "DATETIME");
    a.DodajKolumne("TProtokolOdczytu", "AdresOdczytu", "TEXT");
    a.DodajKolumne("TProtokolOdczytu", "TelefonUstOczytu", "TEXT(35)");
    // Both joins are LEFT, so a protocol without a matching register or technician still appears,
    // with NULL ProducentID, Imie and Nazwisko.
    a.Wykonaj(
        "CREATE VIEW QProtokolOdczytu AS SELECT TProtokolOdczytu.*, kasy.ProducentID, "
        "Reparanci.Imie, "
        "Reparanci.Nazwisko "
        "FROM TProtokolOdczytu LEFT JOIN kasy ON kasy.Id = TProtokolOdczytu.KasaID "
        "LEFT JOIN Reparanci ON TProtokolOdczytu.ReparantID = Reparanci.ID");
}

// Adds the register selection mark, a view of registers with their place, taxpayer, type,
// technicians and notice mode, an update trigger on that view, and two more templates.
void Krok13(A& a) {
    // The column is added first and only then given FALSE as its default; kLogiczna is the boolean
    // column type used by several steps here.
    a.DodajKolumne("kasy", "Wybrana", kLogiczna);
    a.ZmienKolumne("kasy", "Wybrana", kLogiczna, "FALSE");
    // The view must exist before the trigger below refers to it. IReparant and IIReparant join
    // first and last name through coalesce, so a missing technician gives a single space instead
    // of NULL; the second technician comes from Reparanci through the alias Reparanci_1.
    a.Wykonaj(
        "CREATE VIEW QKasyDWyboru AS SELECT kasy.*, TMInstal.KodMInst, TFirmy.NazwaFirmy, "
        "TFirmy.Kodfirmy, "
        "TFirmy.Nip, TFirmy.UrzadSkarbowyID, kasy_typ.Nazwa, kasy_typ.IloscRaportow, "
        "Reparanci.Nazwisko AS \"Reparanci.Nazwisko\", Reparanci_1.Nazwisko AS "
        "\"Reparanci_1.Nazwisko\", "
        "coalesce(Reparanci.Imie, '') || ' ' || coalesce(Reparanci.Nazwisko, '') AS IReparant, "
        "coalesce(Reparanci_1.Imie, '') || ' ' || coalesce(Reparanci_1.Nazwisko, '') AS "
        "IIReparant, "
        "TrybyZawOPrz.Tryb AS TrybZawiadOPrz, TMInstal.Ulica, TMInstal.KodPocztowy, "
        "TMInstal.Miasto "
        "FROM kasy LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id "
        "LEFT JOIN Reparanci ON kasy.IReparantID = Reparanci.ID "
        "LEFT JOIN Reparanci AS Reparanci_1 ON kasy.IIReparantID = Reparanci_1.ID "
        "LEFT JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID "
        "LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id "
        "LEFT JOIN TrybyZawOPrz ON kasy.TrybZawiadOPrzID = TrybyZawOPrz.Id");
    // The selection marks are set through the view.
    a.Wykonaj(
        "CREATE TRIGGER QKasyDWyboru_Wybrana INSTEAD OF UPDATE OF Wybrana ON QKasyDWyboru FOR EACH "
        "ROW "
        "BEGIN UPDATE kasy SET Wybrana = NEW.Wybrana WHERE Id = OLD.Id; END");
    // The two new templates use the same duplicate check as the rows of step 12.
    DodajWzorzec(a, QStringLiteral("Zawiadomienie_serwisu.fr3"));
    DodajWzorzec(a, QStringLiteral("Zawiadomienie_podatnika.fr3"));
}

// Every reference column leaves a new row empty.
void Krok14(A& a) {
    // Each entry pairs a table with the columns to reset; every table appears once with all its
    // columns, so the loop below visits each table and column pair exactly once.
    const std::pair<const char*, std::vector<const char*>> kolumny[] = {
        {"CechyPrzeglUrzadz", {"RodzajID"}},
        {"Gminy", {"PowiatID"}},
        {"HistPrzegladow",
         {"KasaID", "newIDZlecenia", "ReparantID", "TrybNastID", "TrybWykonaniaID", "ZlecenieID"}},
        {"HistPrzeglUrzadzen",
         {"newIDZlecenia", "ReparantID", "TrybNastID", "TrybWykonaniaID", "UrzadzenieID",
          "ZlecenieID"}},
        {"kasy",
         {"IDSerwDoPrzegl", "IIReparantID", "IReparantID", "MInstalacjiID", "PodatnikID",
          "ProducentID", "RodzajKasyID", "TrybZawiadOKnsID", "TrybZawiadOPrzID", "UmowaID"}},
        {"kasy_typ", {"PapierID", "ProducentID"}},
        {"Kody", {"GminaID"}},
        {"Legitymacje", {"IDOsoby", "IDProducenta"}},
        {"LogZlecKas", {"newIDZlecenia"}},
        {"NIP", {"USID"}},
        {"Objawy", {"KasaID"}},
        {"Powiaty", {"WojewodztwoID"}},
        {"PozDZlec", {"IDTowaru", "IDZlecenia", "newIDZlecenia", "VATID"}},
        {"ProdKontakty", {"ProducentID"}},
        {"Reparanci", {"SamochodID"}},
        {"TDostElementy", {"newIDZlecenia", "ZlecenieID"}},
        {"TFirmy", {"GminaID", "MInstalID", "PowiatID", "UrzadSkarbowyID", "WojewodztwoID"}},
        {"TMInstal", {"FirmaID", "GminaID", "PowiatID", "ProfilID", "WojewodztwoID"}},
        {"TModelUrzadzenia", {"ProducentID", "RodzajID", "SerwisID"}},
        {"TProtOdSzczeg", {"IDProtokolu", "newIDProtokolu"}},
        {"TProtokolOdczytu", {"IDPwodu", "KasaID", "newID", "ReparantID"}},
        {"TSerwisy", {"GminaID", "PowiatID", "UrzadSkarbowyID", "WojewodztwoID"}},
        {"TTowary", {"ProducentID", "RodzajID", "RodzajKasyID", "VatID"}},
        {"TUrzadzenia",
         {"FirmaID", "IDSerwDoPrzegl", "ModelID", "OddzialID", "OpiekunID", "TrybZawiadOPrzID"}},
        {"Uprawnienia", {"IDKasy", "IDLegitymacji", "IDOsoby"}},
        {"us", {"NovitusID"}},
        {"WymModulow", {"IDZlecenia", "KasaID", "newIDZlecenia"}},
        {"zlec_kasy", {"KasaID", "PodatnikID", "ReparantID"}},
    };
    // Every listed column becomes INTEGER with default NULL; the pair {"Gminy", {"PowiatID"}}, for
    // example, gives the single call ZmienKolumne("Gminy", "PowiatID", "INTEGER", "NULL").
    for (const auto& [tabela, lista] : kolumny)
        for (const char* kolumna : lista) a.ZmienKolumne(tabela, kolumna, "INTEGER", "NULL");
}

void Krok15(A& a) {
    // Both tables receive the same two address columns with the same sizes.
    for (const char* t : {"TFirmy", "TMInstal"}) {
        a.DodajKolumne(t, "MIASTO", "TEXT(50)");
        a.DodajKolumne(t, "Ulica", "TEXT(60)");
    }
}

void Krok16(A& a) {
    a.DodajKolumne("HistPrzegladow", "NrFaktury", "TEXT(150)");
    a.DodajKolumne("HistPrzeglUrzadzen", "NrFaktury", "TEXT(150)");
    a.ZmienKolumne("kasy_typ", "NrDecyzji", "TEXT(130)");
    a.DodajKolumne("TFirmy", "tFirmyUwagi", "TEXT");
    a.DodajKolumne("TMInstal", "tMinstalUwagi", "TEXT");
}

// Adds two notification counters to registers, country, box and main-service columns to services,
// and resizes the house and flat numbers in five tables.
void Krok17(A& a) {
    // Both counters are created with default 0, yet the UPDATEs below set any row still NULL to 1,
    // not to the default.
    a.DodajKolumne("kasy", "tKasyLiczbaZgloszPod", "INTEGER", "0");
    a.DodajKolumne("kasy", "tKasyLiczbaZgloszSerw", "INTEGER", "0");
    a.Wykonaj("UPDATE kasy SET tKasyLiczbaZgloszPod = 1 WHERE tKasyLiczbaZgloszPod IS NULL");
    a.Wykonaj("UPDATE kasy SET tKasyLiczbaZgloszSerw = 1 WHERE tKasyLiczbaZgloszSerw IS NULL");
    a.DodajKolumne("TSerwisy", "tSerwisKraj", "TEXT(50)");
    // The country text is written into every service row, as there is no WHERE.
    a.Wykonaj("UPDATE TSerwisy SET tSerwisKraj = 'POLSKA'");
    a.DodajKolumne("TSerwisy", "tSerwisSkrytkaPoczt", "TEXT(50)");
    a.DodajKolumne("TSerwisy", "tSerwisSerwisGlowny", kLogiczna);
    // Every service row is marked as not main; this step chooses none.
    a.Wykonaj("UPDATE TSerwisy SET tSerwisSerwisGlowny = 0");
    for (const char* t : {"TFirmy", "tMInstal", "TSerwisy", "us", "Producent"}) {
        a.ZmienKolumne(t, "NrDomu", "TEXT(15)");
        a.ZmienKolumne(t, "NrLokalu", "TEXT(15)");
    }
}

// All columns of this step go to one table, named once in t.
void Krok18(A& a) {
    const QString t = QStringLiteral("TProtokolOdczytu");
    a.DodajKolumne(t, "tProtOdczytuDataKoncaModulu", "DATETIME");
    a.DodajKolumne(t, "tProtOdczytuKwotaZwrotu", "CURRENCY");
    a.DodajKolumne(t, "tProtOdczytuOliczono", kLogiczna);
    // One CURRENCY column per letter with suffix 1: litera 'A' gives SprzA1, and so on up to
    // SprzG1, seven columns in all.
    for (QChar litera : QStringLiteral("ABCDEFG"))
        a.DodajKolumne(t, QStringLiteral("Sprz") + litera + QLatin1Char('1'), "CURRENCY");
    // Only C to G get unsuffixed KwPodatku columns (KwPodatkuC to KwPodatkuG), while the suffixed
    // loop below covers A to G.
    for (QChar litera : QStringLiteral("CDEFG"))
        a.DodajKolumne(t, QStringLiteral("KwPodatku") + litera, "CURRENCY");
    for (QChar litera : QStringLiteral("ABCDEFG"))
        a.DodajKolumne(t, QStringLiteral("KwPodatku") + litera + QLatin1Char('1'), "CURRENCY");
    for (QChar litera : QStringLiteral("ABCDEFG")) {
        // Only StawPodA is created with default 22; the other six letters pass an empty QString.
        const QString d = litera == QLatin1Char('A') ? QStringLiteral("22") : QString();
        a.DodajKolumne(t, QStringLiteral("StawPod") + litera, "INTEGER", d);
    }
    for (QChar litera : QStringLiteral("ABCDEFG")) {
        // Same pattern for the suffixed rates: StawPodA1 gets 23, and StawPodB1 to StawPodG1 get
        // an empty QString.
        const QString d = litera == QLatin1Char('A') ? QStringLiteral("23") : QString();
        a.DodajKolumne(t, QStringLiteral("StawPod") + litera + QLatin1Char('1'), "INTEGER", d);
    }
    a.DodajKolumne(t, "tProtOdczLiczbaZerowanRAM", "INTEGER");
    a.DodajKolumne(t, "tProtOdczLiczbaAnulowParag", "INTEGER");
    a.DodajKolumne(t, "tProtOdczWartAnulowParag", "CURRENCY");
    // The defaults of StawPodA and StawPodA1 are set once more, and the two UPDATEs then put 22
    // and 23 into any row still NULL, so earlier rows carry the same rates as new ones.
    a.ZmienKolumne(t, "StawPodA", "INTEGER", "22");
    a.ZmienKolumne(t, "StawPodA1", "INTEGER", "23");
    a.Wykonaj("UPDATE TProtokolOdczytu SET StawPodA = 22 WHERE StawPodA IS NULL");
    a.Wykonaj("UPDATE TProtokolOdczytu SET StawPodA1 = 23 WHERE StawPodA1 IS NULL");
}

void Krok19(A& a) {
    // Both flags are created with default TRUE.
    a.DodajKolumne("tMInstal", "tMInstalPocztaZaKodem", kLogiczna, "TRUE");
    a.DodajKolumne("tFirmy", "tFirmyPocztaZaKodem", kLogiczna, "TRUE");
    // Only rows with no Poczta take the value of Miasto; rows that already name a post office keep
    // it.
    a.Wykonaj("UPDATE tMInstal SET Poczta = Miasto WHERE Poczta IS NULL");
    a.Wykonaj("UPDATE tFirmy SET Poczta = Miasto WHERE Poczta IS NULL");
}

void Krok20(A& a) {
    // Polacz is called before any other work in this step and in step 22, but not in steps 11 to
    // 19.
    a.Polacz();
    // tHistMIID is the generated key; the other columns are plain INTEGER, DATETIME and TEXT
    // fields with no defaults.
    a.UtworzTabele(
        "tHistMI",
        "tHistMIID " + kLicznik +
            ", tHistMIKasaID INTEGER, tHistMIIDPoprzMI INTEGER, tHistMIIDNastMI INTEGER, "
            "tHistMIDataZmiany DATETIME, tHistMIPrzyczyna TEXT(255), tHistUwagi TEXT");
    a.DodajKolumne("us", "StawPodA", "INTEGER");
    a.DodajKolumne("TProtokolOdczytu", "StawPodA", "INTEGER");
}

void Krok22(A& a) {
    a.Polacz();
    // Eight INTEGER columns with no default, paired as ...Start and ...End.
    for (const char* k :
         {"tZlecParagStart", "tZlecRapDobowyStart", "tZlecZerRamStart", "tZlecOgolnyStart",
          "tZlecParagEnd", "tZlecRapDobowyEnd", "tZlecZerRamEnd", "tZlecOgolnyEnd"})
        a.DodajKolumne("zlec_kasy", k, "INTEGER");
    // Six free-text columns of TEXT(255) each.
    for (const char* k :
         {"tZlecStanPlomb", "tZlecElemWymien", "tZlecDrukowDokumFisk", "tZlecPrzyczNiemNaprawy",
          "tZlecAdresSerwisu", "tZlecOsobaPotwierdzajaca"})
        a.DodajKolumne("zlec_kasy", k, "TEXT(255)");
    a.DodajKolumne("zlec_kasy", "tZlecOsobaWpr", "TEXT(150)");
    a.DodajKolumne("zlec_kasy", "tZlecDataWpr", "DATETIME");
    a.DodajKolumne("zlec_kasy", "tZlecOsobaPopr", "TEXT(150)");
    a.DodajKolumne("zlec_kasy", "tZlecDataPopr", "DATETIME");
    // Apart from the key, tZlecRepUsuniety is the only column with NOT NULL and a default (0);
    // every other column may stay NULL.
    a.UtworzTabele(
        "tZlecRep",
        "tZlecRepID " + kLicznik +
            ", tZlecRepITechnID INTEGER, tZlecRepDodano DATETIME, tZlecRepOpis TEXT(255), "
            "tZlecRepNazwaPliku TEXT(255), tZlecRepUsuniento DATETIME, "
            "tZlecRepUsuniety BOOLEAN NOT NULL DEFAULT 0, tZlecRepUsuwacz TEXT(150)");
}

}  // namespace

// The tax offices of version 21 come from the reference file; that step is added separately.
void DodajKroki11do22(std::map<int, TdmAktualizacje::Krok>& kroki) {
    // Each step is stored under its number; assigning to a key replaces any step already stored
    // there, and std::map keeps the keys in ascending order.
    kroki[11] = Krok11;
    kroki[12] = Krok12;
    kroki[13] = Krok13;
    kroki[14] = Krok14;
    kroki[15] = Krok15;
    kroki[16] = Krok16;
    kroki[17] = Krok17;
    kroki[18] = Krok18;
    kroki[19] = Krok19;
    kroki[20] = Krok20;
    kroki[22] = Krok22;
}

}  // namespace rpr
