// Built-in upgrade steps from version 1 to version 11.

#include "core/db/DzienSerial.h"
#include "core/upgrade/Aktualizacja.h"

namespace rpr {

namespace {

using A = TdmAktualizacje;

// Orders and protocols get program-wide keys; the old rows move above this offset.
constexpr int kPrzesuniecieKluczy = 100000000;

// Column definition appended to each new table's key name, giving every table created below an
// auto-incrementing integer key.
const QString kLicznik = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");

// Adds pricing and warranty columns, creates the goods, VAT, inspection history, goods kinds,
// symptoms and order items tables, and seeds VAT rates 1 to 7 and goods kinds 1 to 4 with fixed
// keys.
void Krok1(A& a) {
    a.DodajKolumne("Producent", "RabatNaCzesci", "DOUBLE");
    a.DodajKolumne("Producent", "RabatNaUslugi", "DOUBLE");
    a.DodajKolumne("Producent", "EmailDoZamCzesci", "TEXT(255)");
    a.DodajKolumne("Producent", "GwarNaCzesci", "INTEGER");
    a.DodajKolumne("Producent", "GwarNaUslugi", "INTEGER");
    a.DodajKolumne("kasy", "NrEwidencyjny", "TEXT(30)");
    a.DodajKolumne("kasy", "IDSerwDoPrzegl", "INTEGER");
    a.DodajKolumne("WymModulow", "IDZlecenia", "INTEGER");
    a.DodajKolumne("WymModulow", "DataPoprzFisk", "DATETIME");
    a.DodajKolumne("zlec_kasy", "WartoscZlecNetto", "CURRENCY");
    a.DodajKolumne("zlec_kasy", "WartoscZlecBrutto", "CURRENCY");
    a.DodajKolumne("zlec_kasy", "Rabat", "DOUBLE");
    a.DodajKolumne("zlec_kasy", "Specjalne", "INTEGER");

    // Prices are CURRENCY and percentages DOUBLE; KodTowaru is TEXT(20), the same declaration as
    // the column of that name in PozDZlec.
    a.UtworzTabele(
        "TTowary",
        "IDTowaru " + kLicznik +
            ", Typ INTEGER, RodzajID INTEGER, ProducentID INTEGER, RodzajKasyID INTEGER, "
            "Grupa1 INTEGER, Grupa2 INTEGER, KodTowaru TEXT(20), KodKreskowy TEXT(50), "
            "Nazwa TEXT(150), Jednostka TEXT(8), IndexProducenta TEXT(50), PKWiU TEXT(50), "
            "CenaKatalogowa CURRENCY, CenaZakupu CURRENCY, CenaSprzedazy CURRENCY, "
            "RabatProducenta DOUBLE, Marza DOUBLE, StanMinimalny DOUBLE, VatID INTEGER, "
            "GwProducenta INTEGER, GwSerwisu INTEGER, CzasDostawy INTEGER, Uwagi TEXT");
    a.UtworzTabele("VAT", "IDVat " + kLicznik + ", Nazwa TEXT(50), Symbol TEXT(4), Procent DOUBLE");
    a.UtworzTabele("HistPrzegladow",
                   "IDHistPrzegladow " + kLicznik +
                       ", KasaID INTEGER, ZlecenieID INTEGER, DataWykonania DATETIME, "
                       "DataNastepnego DATETIME, TrybWykonaniaID INTEGER, TrybNastID INTEGER, "
                       "NaIleMiesiecy INTEGER, ReparantID INTEGER, Uwagi TEXT");
    a.UtworzTabele("RodzTowaru", "IDRodzTowaru " + kLicznik + ", Nazwa TEXT(50)");
    a.UtworzTabele("Objawy",
                   "ID " + kLicznik + ", Nazwa TEXT(255), KasaID INTEGER, Diagnoza TEXT(255)");
    a.UtworzTabele(
        "PozDZlec",
        "IDPozDZlec " + kLicznik +
            ", IDZlecenia INTEGER, IDTowaru INTEGER, KodTowaru TEXT(20), Towar TEXT(150), "
            "CenaNetto CURRENCY, Upust DOUBLE, Ilosc DOUBLE, Jm TEXT(7), VAT DOUBLE, "
            "VATID INTEGER, DataWpisania DATETIME");
    // UrNrSeryjne has a single column and no key of its own.
    a.UtworzTabele("UrNrSeryjne", "NrSeryjny INTEGER");

    // Existing keys make these fail and be skipped.
    const char* vat = "INSERT INTO VAT (IDVat, Nazwa, Symbol, Procent) VALUES (%1, '%2', '%3', %4)";
    // arg(1) fills %1, the two-string arg fills %2 and %3 in one pass, and arg(22) fills %4,
    // giving VALUES (1, 'Stawka podstawowa 22%', '22%', 22); each inserted % is followed by a
    // quote, so the later arg does not take it for a placeholder.
    a.Wykonaj(QString::fromUtf8(vat).arg(1).arg("Stawka podstawowa 22%", "22%").arg(22));
    a.Wykonaj(QString::fromUtf8(vat).arg(2).arg("Stawka obniżona 7%", "7%").arg(7));
    a.Wykonaj(QString::fromUtf8(vat).arg(3).arg("Stawka zerowa 0%", "0%").arg(0));
    // The exempt and not-taxed rates (keys 4 and 7) carry Procent 0 like the zero rate and differ
    // from it only by symbol.
    a.Wykonaj(QString::fromUtf8(vat).arg(4).arg("Zwolnione z VAT", "zw").arg(0));
    a.Wykonaj(QString::fromUtf8(vat).arg(5).arg("Stawka dodatkowa 3%", "3%").arg(3));
    a.Wykonaj(QString::fromUtf8(vat).arg(6).arg("Stawka dodatkowa 2%", "2%").arg(2));
    a.Wykonaj(QString::fromUtf8(vat).arg(7).arg("Nie podlega opodatkowaniu", "np").arg(0));
    // Goods kinds are inserted with fixed keys 1 to 4, in the same way as the VAT rates.
    a.Wykonaj("INSERT INTO RodzTowaru (IDRodzTowaru, Nazwa) VALUES (1, 'Ufiskalnienie kasy')");
    a.Wykonaj(
        "INSERT INTO RodzTowaru (IDRodzTowaru, Nazwa) VALUES (2, 'Odczyt pamięci fiskalnej i "
        "likwidacja kasy')");
    a.Wykonaj("INSERT INTO RodzTowaru (IDRodzTowaru, Nazwa) VALUES (3, 'Przegląd ustawowy')");
    a.Wykonaj(
        "INSERT INTO RodzTowaru (IDRodzTowaru, Nazwa) VALUES (4, 'Wymiana pamięci fiskalnej')");
}

void Krok2(A& a) {
    a.DodajKolumne("TFirmy", "MInstalID", "INTEGER");
}

// Adds three kLogiczna columns and RabatNaUslugi1 to Producent, then creates TModelUrzadzenia,
// TRodzUrzadzen, TUrzadzenia, TProtokolOdczytu, CechyPrzeglUrzadz and HistPrzeglUrzadzen.
void Krok3(A& a) {
    a.DodajKolumne("Producent", "Producent", kLogiczna);
    a.DodajKolumne("Producent", "Dystrybutor", kLogiczna);
    a.DodajKolumne("Producent", "Serwis", kLogiczna);
    a.DodajKolumne("Producent", "RabatNaUslugi1", "DOUBLE");

    a.UtworzTabele(
        "TModelUrzadzenia",
        "ID " + kLicznik +
            ", RodzajID INTEGER, ProducentID INTEGER, SerwisID INTEGER, Nazwa TEXT(150)");
    // Boolean columns are NOT NULL with default 0, so a row inserted without them reads as false
    // rather than null.
    a.UtworzTabele("TRodzUrzadzen",
                   "ID " + kLicznik + ", Nazwa TEXT(150), Przegladane BOOLEAN NOT NULL DEFAULT 0");
    a.UtworzTabele(
        "TUrzadzenia",
        "ID " + kLicznik +
            ", ModelID INTEGER, Nazwa TEXT(150), NrSeryjny TEXT(50), FirmaID INTEGER, "
            "OddzialID INTEGER, DataSprzedazy DATETIME, OkresGwarancji INTEGER, "
            "DataKoncaGwarancji DATETIME, OpiekunID INTEGER, "
            "Porzeglady BOOLEAN NOT NULL DEFAULT 0, CoIlePrzeglad INTEGER, "
            "DataOstPrzeglad DATETIME, DataNastPrzegl DATETIME, NrGwar TEXT(50), "
            "IDSerwDoPrzegl INTEGER, TrybZawiadOPrzID INTEGER, Uwagi TEXT, Status INTEGER, "
            "PrzLikwidacji TEXT, StanUrzadz TEXT(250)");
    a.UtworzTabele(
        "TProtokolOdczytu",
        "ID " + kLicznik +
            ", KasaID INTEGER, DataZakDzialnosci DATETIME, Powod TEXT(150), "
            "PracownikUrzedu TEXT(50), odDaty DATETIME, doDaty DATETIME, "
            "odNumeru INTEGER, doNumeru INTEGER, SprzA CURRENCY, SprzB CURRENCY, "
            "SprzC CURRENCY, SprzD CURRENCY, SprzE CURRENCY, SprzF CURRENCY, "
            "SprzG CURRENCY, SprzZw CURRENCY, KwPodatkuA CURRENCY, KwPodatkuB CURRENCY, "
            "KwPodatku CURRENCY, Naleznosc CURRENCY, LiczbaParagonow INTEGER, Uwagi TEXT, "
            "DataSporzadzenia DATETIME, Miejsce TEXT(50), ReparantID INTEGER");
    a.UtworzTabele("CechyPrzeglUrzadz",
                   "ID " + kLicznik + ", RodzajID INTEGER, Cecha TEXT(50), Opis TEXT(50)");
    // HistPrzeglUrzadzen has the columns of HistPrzegladow from step 1, with UrzadzenieID in place
    // of KasaID.
    a.UtworzTabele("HistPrzeglUrzadzen",
                   "ID " + kLicznik +
                       ", UrzadzenieID INTEGER, ZlecenieID INTEGER, DataWykonania DATETIME, "
                       "DataNastepnego DATETIME, TrybWykonaniaID INTEGER, TrybNastID INTEGER, "
                       "NaIleMiesiecy INTEGER, ReparantID INTEGER, Uwagi TEXT");
}

// The statement of this step was refused by the old engine; the column keeps its type.
void Krok4(A& a) {
    a.ZmienKolumne("kasy", "NrEwidencyjny", "TEXT(30)");
}

void Krok5(A& a) {
    a.DodajKolumne("us", "NovitusID", "INTEGER");
    // The UPDATE after the add and the change sets liczEksp to 0 in every existing row, whatever
    // the column held before.
    a.DodajKolumne("kasy", "liczEksp", "INTEGER", "0");
    a.ZmienKolumne("kasy", "liczEksp", "INTEGER", "0");
    a.Wykonaj("UPDATE kasy SET liczEksp = 0");
    a.DodajKolumne("kasy", "czyEksp", kLogiczna);
    a.DodajKolumne("TMInstal", "ProfilID", "INTEGER");
    a.DodajKolumne("TProtokolOdczytu", "Rodzaj", "TEXT(15)");
    // The four rights columns are added and then switched on for every existing user by the two
    // updates below.
    a.DodajKolumne("users", "CanInsert", kLogiczna);
    a.DodajKolumne("users", "CanEdit", kLogiczna);
    a.DodajKolumne("users", "CanDelete", kLogiczna);
    a.DodajKolumne("users", "CanPrint", kLogiczna);
    a.Wykonaj("UPDATE users SET CanInsert = 1, CanEdit = 1");
    a.Wykonaj("UPDATE users SET CanDelete = 1, CanPrint = 1");

    a.UtworzTabele("TProfilSklepNovitus",
                   "ID " + kLicznik +
                       ", NazwaProfilu TEXT(40), RodzajPlacowki TEXT(20), CharPlacowki TEXT(20), "
                       "RodzajObslugi TEXT(20), IloscStanowisk TEXT(20), "
                       "Waga BOOLEAN NOT NULL DEFAULT 0, Czytnik BOOLEAN NOT NULL DEFAULT 0, "
                       "Komputer BOOLEAN NOT NULL DEFAULT 0, Terminal BOOLEAN NOT NULL DEFAULT 0, "
                       "Program TEXT(60)");
    // Shared head of the six profile inserts; each row gives its ID explicitly, and its four 1/0
    // values are Waga, Czytnik, Komputer and Terminal in that order, so profile 2 has Waga,
    // Czytnik and Komputer on and Terminal off.
    const QString profil = QStringLiteral(
        "INSERT INTO TProfilSklepNovitus (ID, NazwaProfilu, RodzajPlacowki, CharPlacowki, "
        "RodzajObslugi, "
        "IloscStanowisk, Waga, Czytnik, Komputer, Terminal, Program) VALUES ");
    a.Wykonaj(profil +
              "(1, 'Mały sklep spożywczy', 'Handlowy', 'Spożywczy', 'Tradycyjny', '1 - 2', 1, 0, "
              "0, 0, '')");
    a.Wykonaj(
        profil +
        "(2, 'Średni sklep spożywczy', 'Handlowy', 'Spożywczy', 'Tradycyjny', '3 - 5', 1, 1, 1, 0, "
        "'Symplex - Small Business')");
    a.Wykonaj(profil +
              "(3, 'Większy sklep spożywczy', 'Handlowy', 'Spożywczy', 'Samoobsługowy', 'Powyżej "
              "5', 1, 1, 1, 1, "
              "'Insert - Subiekt GT')");
    a.Wykonaj(profil +
              "(4, 'Mała gastronomia', 'Handlowy', 'Gastronomiczny', 'Tradycyjny', '1 - 2', 1, 0, "
              "0, 0, '')");
    a.Wykonaj(profil +
              "(5, 'Mały sklep przemysłowy', 'Handlowy', 'Przemysłowy', 'Tradycyjny', '1 - 2', 1, "
              "0, 0, 0, '')");
    a.Wykonaj(profil +
              "(6, 'Mały zakład usługowy', 'Usługowy', 'Przemysłowy', 'Tradycyjny', '1 - 2', 0, 0, "
              "0, 0, '')");

    a.UtworzTabele(
        "TDostElementy",
        "ID " + kLicznik + ", ZlecenieID INTEGER, CoDostarczono TEXT(20), Opis TEXT(150)");
    a.UtworzTabele("TTeksty", "ID " + kLicznik + ", Nazwa TEXT(30), Tekst TEXT, Domyslny TEXT(30)");
    // The text rows go through ? placeholders bound by position from the list, so their quotes and
    // line breaks need no escaping.
    const QString tekst =
        QStringLiteral("INSERT INTO TTeksty (ID, Nazwa, Tekst, Domyslny) VALUES (?, ?, ?, ?)");
    // Shared opening of both texts: row 2 stores only this, while row 1 appends a further
    // paragraph after a space and CRLF.
    const QString przechowywanie = QStringLiteral(
        "W przypadkach nieodebrania urządzenia zgłoszonego do odbioru po upływie 21 dni naliczana "
        "będzie opłata "
        "za przechowywanie w wysokości xx,xx zł +22% VAT za każdy rozpoczęty tydzień "
        "przechowywania urządzenia.");
    a.Wykonaj(
        tekst,
        {1, QStringLiteral("Nieodebranie urządzenia"),
         przechowywanie +
             QStringLiteral(
                 " \r\nPo 3 (trzech) miesiącach naliczania opłat za przechowywanie uznaje się, że "
                 "Klient "
                 "z własnej woli wyzbył się własności sprzętu jako rzeczy ruchomej, poprzez jej "
                 "odrzucenie "
                 "w rozumieniu art. 180 Kodeksu Cywilnego. Własność porzuconego sprzętu (niczyjej "
                 "rzeczy "
                 "ruchomej), na podstawie art. 181 Kodeksu Cywilnego, nabywa przez jego objęcie w "
                 "posiadanie samoistne NAZWA FIRMY. Warunkiem przejęcia jest dokonanie "
                 "Powiadomienia o "
                 "wyznaczeniu ostatecznego 2-tygodniowego terminu na odbiór urządzenia lub "
                 "stwierdzenie "
                 "niemożliwości dokonania Powiadomienia z przyczyn leżących po stronie Klienta."),
         QStringLiteral("Pokwitowania zlecenia urządzeń")});
    a.Wykonaj(tekst, {2, QStringLiteral("Nieodebranie kasy"), przechowywanie,
                      QStringLiteral("Pokwitowania zlecenia kasy")});
    // IDProtokolu is shifted together with TProtokolOdczytu.ID in step 6.
    a.UtworzTabele("TProtOdSzczeg",
                   "ID " + kLicznik +
                       ", IDProtokolu INTEGER, LiteraStawki TEXT(1), Stawka INTEGER, "
                       "Sprzedaz CURRENCY, Wartosc CURRENCY");
}

// Gives orders and protocols new keys equal to kPrzesuniecieKluczy plus the old key (order 42
// becomes 100000042) and shifts every column that refers to them by the same amount, so the links
// still match.
void Krok6(A& a) {
    a.DodajKolumne("zlec_kasy", "newID", "INTEGER");
    a.DodajKolumne("TProtokolOdczytu", "newID", "INTEGER");
    // Each of these tables gets newIDZlecenia, filled below from its own order column (ZlecenieID,
    // idZlecenia or IDZlecenia).
    for (const char* t : {"TDostElementy", "HistPrzegladow", "HistPrzeglUrzadzen", "LogZlecKas",
                          "PozDZlec", "WymModulow"})
        a.DodajKolumne(t, "newIDZlecenia", "INTEGER");
    a.DodajKolumne("TProtOdSzczeg", "newIDProtokolu", "INTEGER");

    const QString d = QString::number(kPrzesuniecieKluczy);
    // Only rows whose new key is still null are filled, so values already set are kept when the
    // step runs again.
    a.Wykonaj("UPDATE zlec_kasy SET newID = " + d + " + Id WHERE newID IS NULL");
    a.Wykonaj("UPDATE TDostElementy SET newIDZlecenia = " + d +
              " + ZlecenieID WHERE newIDZlecenia IS NULL");
    a.Wykonaj("UPDATE HistPrzegladow SET newIDZlecenia = " + d +
              " + ZlecenieID WHERE newIDZlecenia IS NULL");
    a.Wykonaj("UPDATE HistPrzeglUrzadzen SET newIDZlecenia = " + d +
              " + ZlecenieID WHERE newIDZlecenia IS NULL");
    a.Wykonaj("UPDATE LogZlecKas SET newIDZlecenia = " + d +
              " + idZlecenia WHERE newIDZlecenia IS NULL");
    a.Wykonaj("UPDATE PozDZlec SET newIDZlecenia = " + d +
              " + IDZlecenia WHERE newIDZlecenia IS NULL");
    a.Wykonaj("UPDATE WymModulow SET newIDZlecenia = " + d +
              " + IDZlecenia WHERE newIDZlecenia IS NULL");
    // Protocol keys and the IDProtokolu of their detail rows use the same offset as the orders.
    a.Wykonaj("UPDATE TProtokolOdczytu SET newID = " + d + " + ID WHERE newID IS NULL");
    a.Wykonaj("UPDATE TProtOdSzczeg SET newIDProtokolu = " + d +
              " + IDProtokolu WHERE newIDProtokolu IS NULL");
}

// A liquidated register kept its liquidation date as the next inspection; the next inspection
// becomes the last one plus the period. Without a last inspection (or period) it has no date.
void NastepnePrzegladyZlikwidowanych(A& a) {
    auto& con = a.Con();
    // Reads every register with Status 2; k[0] is Id, k[1] CoIlePrzeglad and k[2]
    // DataOstPrzegladu.
    const auto kasy = con.rows(
        QStringLiteral("SELECT Id, CoIlePrzeglad, DataOstPrzegladu FROM kasy WHERE Status = 2"));
    for (const auto& k : kasy) {
        QVariant nastepny;
        // Needs both a period and a value that JestData accepts; DodajDoDaty adds the period in
        // months to the date held as a number, so a last inspection plus 12 gives the date twelve
        // months later.
        if (!k[1].isNull() && db::JestData(k[2])) {
            try {
                nastepny = db::DodajDoDaty(QStringLiteral("m"), k[1].toDouble(), k[2].toDouble());
            } catch (const Wyjatek&) {
            }
        }
        // Every selected row is written: a register with no computable date, or whose addition
        // threw Wyjatek, gets a null next inspection.
        con.execute(QStringLiteral("UPDATE kasy SET DataNastPrzegladu = :d WHERE Id = :id"),
                    {{QStringLiteral("d"), nastepny}, {QStringLiteral("id"), k[0]}});
    }
}

// Adds report columns, moves the next-inspection date of registers with Status 2 into
// DataLikwidacji before recomputing it, and gives TMInstal two INTEGER columns with defaults.
void Krok7(A& a) {
    a.DodajKolumne("kasy_typ", "IloscRaportow", "INTEGER");
    // Every register type starts with the same IloscRaportow of 1830.
    a.Wykonaj("UPDATE kasy_typ SET IloscRaportow = 1830");
    a.DodajKolumne("kasy", "IloscRap", "INTEGER");
    a.DodajKolumne("kasy", "DataWpisuIlosciRap", "DATETIME");
    a.DodajKolumne("kasy", "DataWyliczRap", "DATETIME");
    a.DodajKolumne("kasy", "DataLikwidacji", "DATETIME");
    a.DodajKolumne("kasy", "PozostIloscRap", "INTEGER");
    a.DodajKolumne("kasy", "IloscRapNaDobe", "INTEGER", "1");
    a.ZmienKolumne("kasy", "IloscRapNaDobe", "INTEGER", "1");
    a.Wykonaj("UPDATE kasy SET IloscRapNaDobe = 1");
    a.Wykonaj("UPDATE kasy SET IloscRap = 0");
    // Must run before the recomputation below, which overwrites DataNastPrzegladu; in the other
    // order the liquidation date would be lost.
    a.Wykonaj("UPDATE kasy SET DataLikwidacji = DataNastPrzegladu WHERE Status = 2");
    // The SQL adds months with DATEADD; NastepnePrzegladyZlikwidowanych, passed along, computes
    // the same dates row by row in code.
    a.WykonajBezBledow(
        QStringLiteral("UPDATE kasy SET DataNastPrzegladu = DATEADD('m', CoIlePrzeglad, "
                       "DataOstPrzegladu) WHERE Status = 2"),
        [&] { NastepnePrzegladyZlikwidowanych(a); });
    // DataWpisuIlosciRap starts as the fiscalisation date of each register.
    a.Wykonaj("UPDATE kasy SET DataWpisuIlosciRap = DataFiskalizacji");

    // Each of the two columns is added with a default, given that default again by the change, and
    // then set in every existing row, so old and new rows both hold 62 and 5.
    a.DodajKolumne("TMInstal", "CzynneWTygodniu", "INTEGER", "62");
    a.DodajKolumne("TMInstal", "DniWTygodniu", "INTEGER", "5");
    a.ZmienKolumne("TMInstal", "CzynneWTygodniu", "INTEGER", "62");
    a.ZmienKolumne("TMInstal", "DniWTygodniu", "INTEGER", "5");
    a.Wykonaj("UPDATE TMInstal SET CzynneWTygodniu = 62, DniWTygodniu = 5");
}

// The rates are added once; a repeated step finds them by their symbol.
void Krok8(A& a) {
    // The two-string arg fills both %2 markers, so for 23% the row is inserted only WHERE NOT
    // EXISTS a row with Symbol = '23%'; its key comes from the table's counter.
    const char* vat =
        "INSERT INTO VAT (Nazwa, Symbol, Procent) SELECT '%1', '%2', %3 "
        "WHERE NOT EXISTS (SELECT 1 FROM VAT WHERE Symbol = '%2')";
    a.Wykonaj(QString::fromUtf8(vat).arg("Stawka podstawowa 23%", "23%").arg(23));
    a.Wykonaj(QString::fromUtf8(vat).arg("Stawka obniżona 8%", "8%").arg(8));
    a.Wykonaj(QString::fromUtf8(vat).arg("Stawka obniżona 5%", "5%").arg(5));
    a.Wykonaj(QString::fromUtf8(vat).arg("Ryczałt dla taksówkarzy 4%", "4%").arg(4));
}

// The two joins of Reparanci get quoted aliases so their Nazwisko columns stay apart in the view;
// every join is LEFT, so a register lacking a place, person, type or taxpayer still has its row.
void Krok9(A& a) {
    a.Wykonaj(
        "CREATE VIEW vKasy AS SELECT kasy.*, TMInstal.KodMInst, TFirmy.NazwaFirmy, "
        "TFirmy.Kodfirmy, TFirmy.Nip, "
        "TFirmy.UrzadSkarbowyID, kasy_typ.Nazwa, kasy_typ.IloscRaportow, "
        "Reparanci.Nazwisko AS \"Reparanci.Nazwisko\", Reparanci_1.Nazwisko AS "
        "\"Reparanci_1.Nazwisko\", "
        "TMInstal.Ulica, TMInstal.KodPocztowy, TMInstal.Miasto "
        "FROM kasy LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id "
        "LEFT JOIN Reparanci ON kasy.IReparantID = Reparanci.ID "
        "LEFT JOIN Reparanci AS Reparanci_1 ON kasy.IIReparantID = Reparanci_1.ID "
        "LEFT JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID "
        "LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id");
}

// CanEditPrn is set to 1 only for users whose CanEdit and CanPrint are both non-zero; other rows
// are not touched here.
void Krok10(A& a) {
    a.DodajKolumne("users", "CanEditPrn", kLogiczna);
    a.Wykonaj("UPDATE users SET CanEditPrn = 1 WHERE (CanEdit <> 0 AND CanPrint <> 0)");
    // IloscRapNaDobe is given its default of 1 again, as in step 7.
    a.ZmienKolumne("kasy", "IloscRapNaDobe", "INTEGER", "1");
}

}  // namespace

// Registers steps 1 to 10 under their version numbers; an entry already at any of these keys is
// replaced.
void DodajKroki1do10(std::map<int, TdmAktualizacje::Krok>& kroki) {
    kroki[1] = Krok1;
    kroki[2] = Krok2;
    kroki[3] = Krok3;
    kroki[4] = Krok4;
    kroki[5] = Krok5;
    kroki[6] = Krok6;
    kroki[7] = Krok7;
    kroki[8] = Krok8;
    kroki[9] = Krok9;
    kroki[10] = Krok10;
}

}  // namespace rpr
