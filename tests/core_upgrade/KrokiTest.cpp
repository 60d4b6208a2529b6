/*
 * Tests upgrade steps 1 to 22 on a database built from the version-1 fixture, and the three views
 * they create. Each test brings the fixture up with DoWersji and checks tables, seeded rows,
 * columns and defaults through the shared TdmAktualizacje's connection; ile() reads one integer.
 * One test re-runs steps after rewinding the stored version to show they add no rows twice.
 * BledyWidokowBezFunkcji reads the file through the raw SQLite API to prove the views run without
 * the program's own functions.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <vector>

#include "BazaTestowa.h"
#include "core/db/DzienSerial.h"
#include "support/QtGtest.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {

class Kroki : public ::testing::Test {
protected:
    void SetUp() override {
        plik = env.sciezka(QStringLiteral("reparant.mdb"));
        UtworzBazeV1(plik, true);
        Otworz(a, plik);
    }
    db::Connection& con() { return a.Con(); }
    QVariant w(const QString& sql) { return con().scalar(sql); }
    int ile(const QString& sql) { return w(sql).toInt(); }

    TestEnv env;
    QString plik;
    TdmAktualizacje a;
};

}  // namespace

// Every statement of steps 1 to 22 works on SQLite: none is skipped on a fresh database.
TEST_F(Kroki, OdWersjiPierwszejDo23BezPominietychPolecen) {
    // Version 23 is the state after step 22; pominiete lists any statement skipped on the way.
    DoWersji(a, 23);
    EXPECT_EQ(ile(QStringLiteral("SELECT Wersja FROM Wersje")), 23);
    EXPECT_TRUE(a.pominiete().isEmpty()) << a.pominiete().join(QStringLiteral("\n")).toStdString();
    for (const char* t : {"TTowary",
                          "VAT",
                          "HistPrzegladow",
                          "RodzTowaru",
                          "Objawy",
                          "PozDZlec",
                          "UrNrSeryjne",
                          "TModelUrzadzenia",
                          "TRodzUrzadzen",
                          "TUrzadzenia",
                          "TProtokolOdczytu",
                          "CechyPrzeglUrzadz",
                          "HistPrzeglUrzadzen",
                          "TProfilSklepNovitus",
                          "TDostElementy",
                          "TTeksty",
                          "TProtOdSzczeg",
                          "TWzorceWydruku",
                          "tHistMI",
                          "tZlecRep"})
        EXPECT_TRUE(con().tableExists(t)) << t;
    // Seed row counts: 11 in VAT, 4 in RodzTowaru, 6 in TProfilSklepNovitus and 47 in
    // TWzorceWydruku.
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM VAT")), 11);
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM RodzTowaru")), 4);
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM TProfilSklepNovitus")), 6);
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM TWzorceWydruku")), 47);
    EXPECT_EQ(w(QStringLiteral("SELECT NazwaDomyslnego FROM TWzorceWydruku ORDER BY ID LIMIT 1"))
                  .toString(),
              QStringLiteral("Karta_kasy.fr3"));
    // Text 1 must hold exactly one CRLF line break.
    EXPECT_EQ(w(QStringLiteral("SELECT Tekst FROM TTeksty WHERE ID = 1"))
                  .toString()
                  .count(QStringLiteral("\r\n")),
              1);
    // User 1's five permission columns must add up to 5.
    EXPECT_EQ(ile(QStringLiteral(
                  "SELECT CanInsert + CanEdit + CanDelete + CanPrint + CanEditPrn FROM users "
                  "WHERE ID = 1")),
              5);
}

// The reference columns of the whole schema (the fullest list of columns) exist after step 22.
TEST_F(Kroki, KolumnyKluczyObcychIstnieja) {
    DoWersji(a, 23);
    const std::pair<const char*, std::vector<const char*>> lista[] = {
        {"kasy",
         {"IDSerwDoPrzegl", "IIReparantID", "IReparantID", "MInstalacjiID", "PodatnikID",
          "ProducentID", "RodzajKasyID", "TrybZawiadOKnsID", "TrybZawiadOPrzID", "UmowaID"}},
        {"kasy_typ", {"PapierID", "ProducentID"}},
        {"TFirmy", {"GminaID", "MInstalID", "PowiatID", "UrzadSkarbowyID", "WojewodztwoID"}},
        {"TMInstal", {"FirmaID", "GminaID", "PowiatID", "ProfilID", "WojewodztwoID"}},
        {"TSerwisy", {"GminaID", "PowiatID", "UrzadSkarbowyID", "WojewodztwoID"}},
        {"Reparanci", {"SamochodID"}},
        {"Legitymacje", {"IDOsoby", "IDProducenta"}},
        {"Uprawnienia", {"IDKasy", "IDLegitymacji", "IDOsoby"}},
        {"NIP", {"USID"}},
        {"ProdKontakty", {"ProducentID"}},
        {"Gminy", {"PowiatID"}},
        {"Kody", {"GminaID"}},
        {"Powiaty", {"WojewodztwoID"}},
        {"us", {"NovitusID"}},
        {"zlec_kasy", {"KasaID", "PodatnikID", "ReparantID"}},
        {"WymModulow", {"IDZlecenia", "KasaID", "newIDZlecenia"}},
        {"LogZlecKas", {"newIDZlecenia"}},
    };
    for (const auto& [t, kolumny] : lista)
        for (const char* k : kolumny) EXPECT_TRUE(con().columnExists(t, k)) << t << "." << k;
    // A new register gets Null in PodatnikID, so the reference column carries no default value.
    con().execute(QStringLiteral("INSERT INTO kasy (NrUnikatowy) VALUES ('NOWA')"));
    EXPECT_TRUE(
        w(QStringLiteral("SELECT PodatnikID FROM kasy WHERE NrUnikatowy = 'NOWA'")).isNull());
}

TEST_F(Kroki, Krok6PrzenosiKluczeZlecenIProtokolow) {
    DoWersji(a, 6);
    // Rows referring to order 15 and protocol 7 are added before step 6. Here the new keys are
    // 100000000 plus the old one: 15 becomes 100000015 and 7 becomes 100000007.
    con().executeScript(
        QStringLiteral("INSERT INTO TDostElementy (ZlecenieID) VALUES (15);"
                       "INSERT INTO HistPrzegladow (KasaID, ZlecenieID) VALUES (1, 15);"
                       "INSERT INTO HistPrzeglUrzadzen (UrzadzenieID, ZlecenieID) VALUES (1, 15);"
                       "INSERT INTO PozDZlec (IDZlecenia) VALUES (15);"
                       "UPDATE WymModulow SET IDZlecenia = 15;"
                       "INSERT INTO TProtokolOdczytu (ID, KasaID) VALUES (7, 1);"
                       "INSERT INTO TProtOdSzczeg (IDProtokolu) VALUES (7);"));
    a.WykonajKrok(6);
    const int zlecenie = 100000015, protokol = 100000007;
    EXPECT_EQ(ile(QStringLiteral("SELECT newID FROM zlec_kasy WHERE Id = 15")), zlecenie);
    // Every referring table must carry the new order key in newIDZlecenia; each query reads that
    // table's first row.
    for (const char* t : {"TDostElementy", "HistPrzegladow", "HistPrzeglUrzadzen", "LogZlecKas",
                          "PozDZlec", "WymModulow"})
        EXPECT_EQ(ile(QStringLiteral("SELECT newIDZlecenia FROM %1").arg(QString::fromUtf8(t))),
                  zlecenie)
            << t;
    EXPECT_EQ(ile(QStringLiteral("SELECT newID FROM TProtokolOdczytu")), protokol);
    EXPECT_EQ(ile(QStringLiteral("SELECT newIDProtokolu FROM TProtOdSzczeg")), protokol);
}

TEST_F(Kroki, Krok7RaportyIDatyZlikwidowanych) {
    // Version 8 is the result of step 7.
    DoWersji(a, 8);
    // The liquidation date moves from the next inspection column.
    EXPECT_EQ(ile(QStringLiteral("SELECT DataLikwidacji FROM kasy WHERE Id = 2")), 40500);
    EXPECT_EQ(ile(QStringLiteral("SELECT DataLikwidacji FROM kasy WHERE Id = 3")), 40600);
    EXPECT_TRUE(w(QStringLiteral("SELECT DataLikwidacji FROM kasy WHERE Id = 1")).isNull());
    // Without a last inspection the register keeps "no date".
    EXPECT_TRUE(w(QStringLiteral("SELECT DataNastPrzegladu FROM kasy WHERE Id = 2")).isNull());
    // An active register keeps its next inspection.
    EXPECT_EQ(ile(QStringLiteral("SELECT DataNastPrzegladu FROM kasy WHERE Id = 1")), 40830);
    // All three registers get one report a day and a report count of 0. Register 1 records 40000
    // as the date the count was entered, and the register type gets 1830 reports.
    EXPECT_EQ(
        ile(QStringLiteral("SELECT count(*) FROM kasy WHERE IloscRapNaDobe = 1 AND IloscRap = 0")),
        3);
    EXPECT_EQ(ile(QStringLiteral("SELECT DataWpisuIlosciRap FROM kasy WHERE Id = 1")), 40000);
    EXPECT_EQ(ile(QStringLiteral("SELECT IloscRaportow FROM kasy_typ")), 1830);
    EXPECT_EQ(ile(QStringLiteral(
                  "SELECT count(*) FROM TMInstal WHERE CzynneWTygodniu = 62 AND DniWTygodniu = 5")),
              2);
    // Rows added after the step take the new defaults: 62*10+5 = 625 means CzynneWTygodniu 62 and
    // DniWTygodniu 5, and a new register gets IloscRapNaDobe 1.
    con().execute(QStringLiteral("INSERT INTO TMInstal (KodMInst) VALUES ('M3')"));
    con().execute(QStringLiteral("INSERT INTO kasy (NrUnikatowy) VALUES ('NOWA')"));
    EXPECT_EQ(
        ile(QStringLiteral(
            "SELECT CzynneWTygodniu * 10 + DniWTygodniu FROM TMInstal WHERE KodMInst = 'M3'")),
        625);
    EXPECT_EQ(ile(QStringLiteral("SELECT IloscRapNaDobe FROM kasy WHERE NrUnikatowy = 'NOWA'")), 1);
}

TEST_F(Kroki, Krok7DodajeOkresDoOstatniegoPrzegladuZKoncemMiesiaca) {
    // Register 3's next inspection must equal the serial of 28 February 2010, the last day of that
    // month, compared as a double through db::DoSerialu.
    DoWersji(a, 8);
    EXPECT_EQ(w(QStringLiteral("SELECT DataNastPrzegladu FROM kasy WHERE Id = 3")).toDouble(),
              db::DoSerialu(QDate(2010, 2, 28)));
}

// Rows that exist get 1, rows added later the default 0.
TEST_F(Kroki, Krok17StareKasyMajaJedenWydrukZgloszenia) {
    DoWersji(a, 18);
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM kasy WHERE tKasyLiczbaZgloszPod = 1 AND "
                                 "tKasyLiczbaZgloszSerw = 1")),
              3);
    con().execute(QStringLiteral("INSERT INTO kasy (NrUnikatowy) VALUES ('NOWA')"));
    EXPECT_EQ(ile(QStringLiteral("SELECT tKasyLiczbaZgloszPod + tKasyLiczbaZgloszSerw FROM kasy "
                                 "WHERE NrUnikatowy = 'NOWA'")),
              0);
    // By version 18 TSerwisy also has country POLSKA and tSerwisSerwisGlowny 0.
    EXPECT_EQ(w(QStringLiteral("SELECT tSerwisKraj FROM TSerwisy")).toString(),
              QStringLiteral("POLSKA"));
    EXPECT_EQ(ile(QStringLiteral("SELECT tSerwisSerwisGlowny FROM TSerwisy")), 0);
}

TEST_F(Kroki, Krok18StawkiAiA1) {
    // A protocol inserted at version 5 already exists when the rates are added.
    DoWersji(a, 5);
    con().execute(QStringLiteral("INSERT INTO TProtokolOdczytu (KasaID) VALUES (1)"));
    DoWersji(a, 19);
    // StawPodA*100+StawPodA1 = 2223 means StawPodA is 22 and StawPodA1 is 23; StawPodB stays Null,
    // and a protocol added afterwards gets the same 22 and 23.
    EXPECT_EQ(ile(QStringLiteral("SELECT StawPodA * 100 + StawPodA1 FROM TProtokolOdczytu")), 2223);
    EXPECT_TRUE(w(QStringLiteral("SELECT StawPodB FROM TProtokolOdczytu")).isNull());
    con().execute(QStringLiteral("INSERT INTO TProtokolOdczytu (KasaID) VALUES (2)"));
    EXPECT_EQ(ile(QStringLiteral(
                  "SELECT StawPodA * 100 + StawPodA1 FROM TProtokolOdczytu WHERE KasaID = 2")),
              2223);
}

// Existing places keep printing the town (a yes/no column added to existing rows holds No);
// new places print the post office.
TEST_F(Kroki, Krok19PocztaZaKodem) {
    DoWersji(a, 20);
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM TMInstal WHERE tMInstalPocztaZaKodem = 0")),
              2);
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM TFirmy WHERE tFirmyPocztaZaKodem = 0")), 2);
    EXPECT_EQ(w(QStringLiteral("SELECT Poczta FROM TMInstal WHERE Id = 1")).toString(),
              QStringLiteral("Kraków"));
    EXPECT_EQ(w(QStringLiteral("SELECT Poczta FROM TMInstal WHERE Id = 2")).toString(),
              QStringLiteral("Kraków"));
    EXPECT_EQ(w(QStringLiteral("SELECT Poczta FROM TFirmy WHERE Id = 1")).toString(),
              QStringLiteral("Kraków"));
    // Rows added after the step get 1 in both yes/no columns.
    con().execute(QStringLiteral("INSERT INTO TMInstal (KodMInst) VALUES ('M3')"));
    con().execute(QStringLiteral("INSERT INTO TFirmy (Kodfirmy) VALUES ('NOWA')"));
    EXPECT_EQ(
        ile(QStringLiteral("SELECT tMInstalPocztaZaKodem FROM TMInstal WHERE KodMInst = 'M3'")), 1);
    EXPECT_EQ(ile(QStringLiteral("SELECT tFirmyPocztaZaKodem FROM TFirmy WHERE Kodfirmy = 'NOWA'")),
              1);
}

TEST_F(Kroki, PowtorzoneKrokiNieDodajaWierszyDrugiRaz) {
    DoWersji(a, 14);
    // Seed counts at version 14 are the baseline for the re-runs.
    const int vat = ile(QStringLiteral("SELECT count(*) FROM VAT"));
    const int wzorce = ile(QStringLiteral("SELECT count(*) FROM TWzorceWydruku"));
    ASSERT_EQ(vat, 11);
    ASSERT_EQ(wzorce, 47);
    // Each step is re-run after ZapiszWersje rewinds the stored version to it. The version then
    // reads that step plus one, ending at 14 after step 13, and the counts afterwards show no seed
    // row was inserted again.
    for (int krok : {1, 8, 12, 13}) {
        a.ZapiszWersje(krok);
        a.WykonajKrok(krok);
        EXPECT_EQ(ile(QStringLiteral("SELECT Wersja FROM Wersje")), krok + 1);
    }
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM VAT")), vat);
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM TWzorceWydruku")), wzorce);
    EXPECT_EQ(ile(QStringLiteral("SELECT count(*) FROM RodzTowaru")), 4);
}

// --- Views ----------------------------------------------------------------------------------

namespace {
// Runs every view on a bare SQLite connection that has none of the program's functions.
QStringList BledyWidokowBezFunkcji(const QString& plik) {
    sqlite3* db = nullptr;
    QStringList bledy;
    // A read-only raw connection registers none of the program's SQL functions, so a view that
    // calls one yields an error instead of rows.
    sqlite3_open_v2(plik.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* lista = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'view'", -1, &lista,
                       nullptr);
    while (sqlite3_step(lista) == SQLITE_ROW) {
        const QString nazwa =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(lista, 0)));
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\"").arg(nazwa).toUtf8();
        // Each view is read to the end. Any result other than SQLITE_DONE, whether prepare failed
        // or a step errored, records the view name with SQLite's message. st stays nullptr when
        // prepare fails, and sqlite3_finalize accepts that.
        int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
        if (rc != SQLITE_DONE)
            bledy << nazwa + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }
    sqlite3_finalize(lista);
    sqlite3_close(db);
    return bledy;
}
}  // namespace

TEST_F(Kroki, WidokiDzialajaWZwyklymSQLite) {
    // Exactly three views exist, listed by name; the test's connection is closed before the raw
    // one opens the file.
    DoWersji(a, 23);
    EXPECT_EQ(
        w(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                         "WHERE type = 'view' ORDER BY name)"))
            .toString(),
        QStringLiteral("QKasyDWyboru,QProtokolOdczytu,vKasy"));
    con().close();
    EXPECT_EQ(BledyWidokowBezFunkcji(plik), QStringList());
}

TEST_F(Kroki, WidokKasZNazwiskamiObuReparantow) {
    DoWersji(a, 23);
    // Surnames of both technicians come out under quoted dotted names, one per joined copy of
    // Reparanci. Register 1 shows both, and register 2 has no place and no first technician.
    const auto r = con().rows(
        QStringLiteral("SELECT Id, KodMInst, NazwaFirmy, Kodfirmy, Nip, Nazwa, "
                       "\"Reparanci.Nazwisko\", \"Reparanci_1.Nazwisko\", Miasto, Wybrana "
                       "FROM vKasy ORDER BY Id"));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0][1].toString(), QStringLiteral("M1"));
    EXPECT_EQ(r[0][2].toString(), QStringLiteral("Sklep Spożywczy"));
    EXPECT_EQ(r[0][5].toString(), QStringLiteral("Bravo"));
    EXPECT_EQ(r[0][6].toString(), QStringLiteral("Kowalski"));
    EXPECT_EQ(r[0][7].toString(), QStringLiteral("Nowak"));
    EXPECT_EQ(r[0][8].toString(), QStringLiteral("Kraków"));
    EXPECT_TRUE(r[1][1].isNull());
    EXPECT_TRUE(r[1][6].isNull());
    // Columns added to kasy later show through the view.
    EXPECT_EQ(r[2][9].toInt(), 0);
}

TEST_F(Kroki, WidokKasDoWyboruIZaznaczanie) {
    DoWersji(a, 23);
    const auto r =
        con().rows(QStringLiteral("SELECT Id, IReparant, IIReparant, TrybZawiadOPrz, "
                                  "\"Reparanci_1.Nazwisko\" FROM QKasyDWyboru ORDER BY Id"));
    ASSERT_EQ(r.size(), 3u);
    // Both technicians' full names read first name, space, surname.
    EXPECT_EQ(r[0][1].toString(), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(r[0][2].toString(), QStringLiteral("Anna Nowak"));
    EXPECT_EQ(r[0][3].toString(), QStringLiteral("Bez wezwania"));
    // Missing names join like the old text operator: empty, not Null.
    EXPECT_EQ(r[1][1].toString(), QStringLiteral(" "));
    EXPECT_TRUE(r[1][3].isNull());

    // Updates through the view reach kasy: both parameters are 2, so registers 2 and 3 with Status
    // 2 are marked; NOT then flips every row, leaving only register 1 marked.
    con().execute(
        QStringLiteral("UPDATE QKasyDWyboru SET Wybrana = 1 WHERE (Status = :s OR Status = :s2)"),
        db::Params{{QStringLiteral("s"), 2}, {QStringLiteral("s2"), 2}});
    EXPECT_EQ(w(QStringLiteral("SELECT group_concat(Id) FROM kasy WHERE Wybrana <> 0")).toString(),
              QStringLiteral("2,3"));
    con().execute(QStringLiteral("UPDATE QKasyDWyboru SET Wybrana = NOT(Wybrana)"));
    EXPECT_EQ(w(QStringLiteral("SELECT group_concat(Id) FROM kasy WHERE Wybrana <> 0")).toString(),
              QStringLiteral("1"));
}

TEST_F(Kroki, WidokProtokolowZProducentemIReparantem) {
    // Protocol 1 belongs to register 1 and technician 2; protocol 2 points to register 99, which
    // does not exist.
    DoWersji(a, 13);
    con().execute(
        QStringLiteral("INSERT INTO TProtokolOdczytu (ID, KasaID, ReparantID) VALUES (1, 1, 2)"));
    con().execute(QStringLiteral("INSERT INTO TProtokolOdczytu (ID, KasaID) VALUES (2, 99)"));
    const auto r =
        con().rows(QStringLiteral("SELECT ID, ProducentID, Imie, Nazwisko FROM QProtokolOdczytu "
                                  "ORDER BY ID"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][1].toInt(), 1);
    EXPECT_EQ(r[0][2].toString(), QStringLiteral("Anna"));
    EXPECT_EQ(r[0][3].toString(), QStringLiteral("Nowak"));
    // A protocol of a register that is gone is still listed.
    EXPECT_TRUE(r[1][1].isNull());
    // After step 18 the view shows the new StawPodA column, 22 for the protocol that existed
    // before.
    DoWersji(a, 19);
    EXPECT_EQ(ile(QStringLiteral("SELECT StawPodA FROM QProtokolOdczytu WHERE ID = 1")), 22);
}
