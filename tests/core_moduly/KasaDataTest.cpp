/*
 * Tests TdmKasaData, the register data module, over the fixture's database. It covers the
 * k-prefixed register dataset fqKasy with its defaults, saving and duplicate-number check, and the
 * technician lists that follow the current register. It also covers raising an installation
 * version with its archive row, clearing installation fields, and renaming numbers in history
 * tables. The estimate of when a register's report memory fills up is run three ways on matching
 * inputs: the pure SzacujZapelnienie and SzacujDlaKasy, the module's SzacujZapelnienieKasy on
 * fqKasy, and the serial PrzeliczZapelnienieSeryjnie over the kasy table. Stored state is checked
 * by SQL on the tables.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "BazaModulu.h"
#include "KasaDataFixture.h"
#include "OknoTestowe.h"
#include "core/FunkcjeBazy.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TdmKasaData.h"

using namespace rpr;
using rpr::test::ModulBazyTest;

namespace {

class KasaDataTest : public rpr::test::KasaDataFixture {
protected:
    // Opens fqKasy on demand and moves it to the register; a failed ASSERT returns only from this
    // helper, so the calling test keeps running.
    void naKasie(qint64 id) {
        if (!kd->fqKasy->active()) kd->fqKasy->open();
        ASSERT_TRUE(kd->fqKasy->locate(QStringLiteral("Id"), id));
    }
    db::Field& pole(const char* n) { return kd->fqKasy->fieldByName(QString::fromLatin1(n)); }
};

// Besides the column list, checks that the global dmKasaData points to the live module and is
// reset to null when the module is destroyed.
TEST_F(KasaDataTest, fqKasyMaKazdaKolumneZPrefiksem) {
    EXPECT_EQ(dmKasaData, kd.get());
    kd->fqKasy->open();
    // The fixture database holds three registers.
    EXPECT_EQ(kd->fqKasy->recordCount(), 3);
    // Every column appears with a k prefix except Id, which keeps its name.
    for (const char* n : {"Id",
                          "kNrUnikatowy",
                          "kNrSeryjny",
                          "kProducentID",
                          "kRodzajKasyID",
                          "kPodatnikID",
                          "kMInstalacjiID",
                          "kDataSprzedazy",
                          "kDataFiskalizacji",
                          "kDataOstPrzegladu",
                          "kDataNastPrzegladu",
                          "kIReparantID",
                          "kIIReparantID",
                          "kTrybZawiadOPrzID",
                          "kCoIlePrzeglad",
                          "kDataKoncaGw",
                          "kNrGwar",
                          "kStatus",
                          "kDataObPodatkowego",
                          "kKonserwowana",
                          "kDataOstKonserw",
                          "kDataNastKons",
                          "kCoIleKoserw",
                          "kUmowaID",
                          "kTrybZawiadOKnsID",
                          "kEprom",
                          "kUwagi",
                          "kNrEwidencyjny",
                          "kIDSerwDoPrzegl",
                          "kliczEksp",
                          "kczyEksp",
                          "kIloscRap",
                          "kDataWpisuIlosciRap",
                          "kDataWyliczRap",
                          "kPozostIloscRap",
                          "kIloscRapNaDobe",
                          "kDataLikwidacji",
                          "kWybrana",
                          "kLiczbaZgloszPod",
                          "kLiczbaZgloszSerw",
                          "kDataInstal",
                          "kGodzInstal",
                          "kDataWpisu2RprGl",
                          "kStanLicznInst",
                          "kSposobUzytkowania",
                          "kWersja",
                          "kPotwCalosciPlomb",
                          "kWlascicielKasy"})
        EXPECT_NE(kd->fqKasy->findField(QString::fromLatin1(n)), nullptr) << n;
    naKasie(2);
    // KasaID and ProducentID read fqKasy's current row; register 2 belongs to manufacturer 2.
    EXPECT_EQ(kd->KasaID(), 2);
    EXPECT_EQ(kd->ProducentID(), 2);
    kd.reset();
    EXPECT_EQ(dmKasaData, nullptr);
}

// Without a preferences window the interval is 24 and the notice mode 1. With a window, the
// interval comes from its edit and the mode is the combo index plus one, so index 2 gives 3 and no
// selection (-1) gives 0.
TEST_F(KasaDataTest, DomyslneNowejKasyZPreferencjamiIBez) {
    struct Przypadek {
        const char* nazwa;
        bool preferencje;
        QVariant coIle, tryb;
        int oczekCoIle, oczekTryb;
    };
    const Przypadek przypadki[] = {
        {"bez okna preferencji", false, {}, {}, 24, 1},
        {"okno preferencji", true, 12.0, 2, 12, 3},
        {"nie wybrano trybu", true, 36.0, -1, 36, 0},
    };
    for (const auto& p : przypadki) {
        // The fake preferences window lives for one case only, so later cases do not see it.
        std::unique_ptr<test::OknoTestowe> okno;
        if (p.preferencje) {
            okno = std::make_unique<test::OknoTestowe>(OknoListy::FormPreferencje);
            okno->wartosci = {{QStringLiteral("JvSpECoIlePrzegladEdit"), p.coIle},
                              {QStringLiteral("CBoxTrybPrzegladowEdit"), p.tryb}};
        }
        // Reopening lets append take the defaults anew in each case.
        kd->fqKasy->close();
        kd->fqKasy->open();
        kd->fqKasy->append();
        EXPECT_EQ(pole("kCoIlePrzeglad").asInteger(), p.oczekCoIle) << p.nazwa;
        EXPECT_EQ(pole("kTrybZawiadOPrzID").asInteger(), p.oczekTryb) << p.nazwa;
        EXPECT_EQ(pole("kStatus").asInteger(), 1);
        EXPECT_EQ(pole("kWersja").asInteger(), 0);
        EXPECT_EQ(pole("kIloscRapNaDobe").asInteger(), 1);
        EXPECT_EQ(pole("kIloscRap").asInteger(), 1);
        // The installation meter starts at 0, not null.
        EXPECT_EQ(pole("kStanLicznInst").asInteger(), 0);
        EXPECT_FALSE(pole("kStanLicznInst").isNull());
        kd->fqKasy->cancel();
    }
}

// Posting a new row inserts into kasy under the unprefixed column names; Id is new and above the
// three existing ones, and the default interval 24 is stored with the serial number.
TEST_F(KasaDataTest, NowaKasaZapisujeSieWTabeliKas) {
    kd->fqKasy->open();
    kd->fqKasy->append();
    pole("kNrUnikatowy").setAsString(QStringLiteral("BCA00000001"));
    pole("kNrSeryjny").setAsString(QStringLiteral("S-NEW"));
    kd->fqKasy->post();
    const qint64 id = pole("Id").asLargeInt();
    EXPECT_GT(id, 3);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT NrSeryjny || '/' || CoIlePrzeglad FROM kasy WHERE "
                                     "Id = %1")
                          .arg(id))
                  .toString(),
              QStringLiteral("S-NEW/24"));
}

TEST_F(KasaDataTest, SerwisanciIdaZaKasa) {
    naKasie(1);
    // After this one call, fqReparanciKasy follows the current register with no further call.
    kd->PokazReparantow();
    db::DataSet& biezacy = *kd->Serwisanci->fqReparanciKasy;
    EXPECT_EQ(biezacy.recordCount(), 1);
    naKasie(3);
    ASSERT_EQ(biezacy.recordCount(), 1);
    EXPECT_EQ(biezacy.fieldByName(QStringLiteral("sksKasaID")).asLargeInt(), 3);
    // "Przypisany" and "Brak uprawnień!" of the technicians of the register's manufacturer.
    db::DataSet& rep = *kd->Serwisanci->fqReparanci;
    // On register 3, technician 1 is assigned and shows card N-100.
    ASSERT_TRUE(rep.locate(QStringLiteral("ID"), 1));
    EXPECT_TRUE(rep.fieldByName(QStringLiteral("sksSerwKasy")).asBoolean());
    EXPECT_EQ(rep.fieldByName(QStringLiteral("lgNrLegitymacji")).displayText(),
              QStringLiteral("N-100"));
    naKasie(2);
    // On register 2, technician 2 is not assigned and has no card, so the refusal text shows in
    // place of a number.
    ASSERT_TRUE(rep.locate(QStringLiteral("ID"), 2));
    EXPECT_FALSE(rep.fieldByName(QStringLiteral("sksSerwKasy")).asBoolean());
    EXPECT_EQ(rep.fieldByName(QStringLiteral("lgNrLegitymacji")).displayText(),
              QStringLiteral("Brak uprawnień!"));
}

// --- Installation version ---------------------------------------------------------------------

TEST_F(KasaDataTest, PodniesienieWersjiArchiwizujeZapisanaInstalacje) {
    // The update has no WHERE, so every register gets the same installation data; register 2 then
    // gets technician 2.
    con().execute(QStringLiteral(
        "UPDATE kasy SET tKasyDataInstal = 46010, tKasyGodzInstal = 0.5, tKasyStanLicznInst = 7, "
        "kSposobUzytkowania = 'sklep', kPotwCalosciPlomb = 'tak', kWlascicielKasy = 'Żak', "
        "NrEwidencyjny = 'EW-1', DataSprzedazy = 45990, DataFiskalizacji = 45995, "
        "DataNastPrzegladu = 46730, DataLikwidacji = NULL, IReparantID = 1"));
    con().execute(QStringLiteral("UPDATE kasy SET IReparantID = 2 WHERE Id = 2"));
    struct Przypadek {
        qint64 kasa;
        int zapisana;
        int archiwow;
        QVariant legitymacja;
    };
    // A saved version 0 archives nothing; any other version archives the installation once, with
    // the technician's card number when one exists.
    const Przypadek przypadki[] = {
        {1, 0, 0, {}},
        {1, 2, 1, QStringLiteral("N-100")},
        {2, 5, 1, {}},  // the technician has no card of this manufacturer
    };
    for (const auto& p : przypadki) {
        con().execute(QStringLiteral("DELETE FROM hin_HistInst"));
        con().execute(QStringLiteral("UPDATE kasy SET kWersja = %1 WHERE Id = %2")
                          .arg(p.zapisana)
                          .arg(p.kasa));
        kd->fqKasy->close();
        naKasie(p.kasa);
        // The version goes to the table at once, while fqKasy is left in edit with its
        // fiscalization date set to the installation date 46010 and not posted.
        kd->fuPodniesWersjeKasy(p.kasa);
        EXPECT_EQ(wartosc(QStringLiteral("SELECT kWersja FROM kasy WHERE Id = %1").arg(p.kasa)),
                  p.zapisana + 1);
        EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")), p.archiwow);
        EXPECT_TRUE(kd->fqKasy->editing());
        EXPECT_EQ(pole("kDataFiskalizacji").asFloat(), 46010);
        EXPECT_EQ(
            wartosc(QStringLiteral("SELECT DataFiskalizacji FROM kasy WHERE Id = %1").arg(p.kasa))
                .toDouble(),
            45995)
            << "not posted";
        // Discards the unposted edit before the archive row is checked.
        kd->fqKasy->cancel();
        if (!p.archiwow) continue;
        const auto w = con().rows(QStringLiteral(
            "SELECT hinKasaID, hinWersja, hinReparantID, hinImie, hinNazwisko, hinLegitymacja, "
            "hinDataInstalacji, hinGodzInstalacji, hinStanLicznInstm, hinSposobUzytkowania, "
            "hinPotwCalosciPlomb, hinWlascicielKasy, hinNrSeryjny, hinNrUnikatowy, "
            "hinNrEwidencyjny, hinDataArchiw, hinDataSprzedazy, hinDataFiskalizacji, "
            "hinDataOstPrzegladu, hinDataNastPrzegladu, hinDataLikwidacji FROM hin_HistInst"));
        ASSERT_EQ(w.size(), 1u);
        const auto& r = w[0];
        // Register 1 carries technician 1 and an inspection date of 46000; register 2 carries
        // technician 2 and no inspection date.
        const bool jan = p.kasa == 1;
        // hinWersja holds the version before the raise, and hinDataArchiw is today's serial taken
        // from ui.teraz.
        const QVariantList oczek = {
            p.kasa,
            p.zapisana,
            jan ? 1 : 2,
            jan ? QStringLiteral("Jan") : QStringLiteral("Ewa"),
            jan ? QStringLiteral("Nowak") : QStringLiteral("Lis"),
            p.legitymacja,
            46010,
            0.5,
            7,
            QStringLiteral("sklep"),
            QStringLiteral("tak"),
            QStringLiteral("Żak"),
            jan ? QStringLiteral("S-1") : QStringLiteral("S-2"),
            jan ? QStringLiteral("BCA12345678") : QStringLiteral("ABA11111111"),
            QStringLiteral("EW-1"),
            db::DoSerialu(ui.teraz.date()),
            45990,
            45995,
            jan ? QVariant(46000) : QVariant(),
            46730,
            QVariant()};
        ASSERT_EQ(r.size(), size_t(oczek.size()));
        // Nulls must stay null, strings compare as text and all other columns compare as doubles.
        for (int i = 0; i < oczek.size(); ++i) {
            if (oczek[i].isNull())
                EXPECT_TRUE(r[i].isNull()) << "column " << i;
            else if (oczek[i].typeId() == QMetaType::QString)
                EXPECT_EQ(r[i].toString(), oczek[i].toString()) << "column " << i;
            else
                EXPECT_DOUBLE_EQ(r[i].toDouble(), oczek[i].toDouble()) << "column " << i;
        }
    }
}

// Version 2 needs an archive row, so the aborting trigger makes the raise throw with the version
// unchanged and no transaction left open.
TEST_F(KasaDataTest, BladArchiwumNieZmieniaNiczego) {
    con().execute(QStringLiteral("UPDATE kasy SET kWersja = 2 WHERE Id = 1"));
    con().execute(
        QStringLiteral("CREATE TRIGGER psuj BEFORE INSERT ON hin_HistInst BEGIN "
                       "SELECT RAISE(ABORT, 'archiwum zepsute'); END"));
    naKasie(1);
    EXPECT_ANY_THROW(kd->fuPodniesWersjeKasy(1));
    EXPECT_EQ(wartosc(QStringLiteral("SELECT kWersja FROM kasy WHERE Id = 1")), 2);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")), 0);
    EXPECT_FALSE(con().inTransaction());
}

// The raise runs inside the transaction the caller opened, so rolling that back undoes both the
// version and the archive row.
TEST_F(KasaDataTest, PodniesienieWersjiDolaczaDoTransakcjiWywolujacego) {
    con().execute(QStringLiteral("UPDATE kasy SET kWersja = 1 WHERE Id = 1"));
    naKasie(1);
    con().beginTrans();
    kd->fuPodniesWersjeKasy(1);
    con().rollbackTrans();  // the caller's post failed
    EXPECT_EQ(wartosc(QStringLiteral("SELECT kWersja FROM kasy WHERE Id = 1")), 1);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")), 0);
}

// The raise reads the version through the k_Kasy view; with the view gone it throws before
// anything changes.
TEST_F(KasaDataTest, NieodczytanaWersjaPrzerywaKrok) {
    con().execute(QStringLiteral("UPDATE kasy SET kWersja = 1 WHERE Id = 1"));
    naKasie(1);
    con().execute(QStringLiteral("DROP VIEW k_Kasy"));
    EXPECT_ANY_THROW(kd->fuPodniesWersjeKasy(1));
    EXPECT_EQ(wartosc(QStringLiteral("SELECT kWersja FROM kasy WHERE Id = 1")), 1);
}

// Exactly seven fields must go from non-null to null; kNrEwidencyjny and kWersja, also set above,
// keep their values like every other field.
TEST_F(KasaDataTest, CzyszczenieInstalacjiTylkoSiedmiuPol) {
    con().execute(QStringLiteral(
        "UPDATE kasy SET tKasyDataInstal = 46010, tKasyGodzInstal = 0.5, tKasyStanLicznInst = 7, "
        "kSposobUzytkowania = 'sklep', kPotwCalosciPlomb = 'tak', kWlascicielKasy = 'Żak', "
        "NrEwidencyjny = 'EW-1', kWersja = 3 WHERE Id = 1"));
    naKasie(1);
    QVariantList przed;
    // Snapshot by field index, so the loop below pairs fields by position.
    for (int i = 0; i < kd->fqKasy->fieldCount(); ++i) przed << kd->fqKasy->field(i).value();
    kd->fuCzyscInstalacje();
    const QStringList czyszczone = {
        QStringLiteral("kDataInstal"),       QStringLiteral("kGodzInstal"),
        QStringLiteral("kStanLicznInst"),    QStringLiteral("kSposobUzytkowania"),
        QStringLiteral("kPotwCalosciPlomb"), QStringLiteral("kWlascicielKasy"),
        QStringLiteral("kIReparantID")};
    for (int i = 0; i < kd->fqKasy->fieldCount(); ++i) {
        const db::Field& f = kd->fqKasy->field(i);
        if (czyszczone.contains(f.fieldName())) {
            EXPECT_FALSE(przed[i].isNull()) << f.fieldName().toStdString();
            EXPECT_TRUE(f.isNull()) << f.fieldName().toStdString();
        } else {
            EXPECT_EQ(f.value(), przed[i]) << f.fieldName().toStdString();
        }
    }
}

// --- History, numbers -------------------------------------------------------------------------

TEST_F(KasaDataTest, ZmianaNumeruTylkoWWierszachTejKasy) {
    // Register 2 gets the same serial S-1, so each table has an S-1 row for both registers;
    // zlec_kasy also gets a third register-1 row with status 2.
    con().executeScript(QStringLiteral(
        "UPDATE kasy SET NrSeryjny = 'S-1' WHERE Id = 2;"
        "INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, hpNrSeryjny) VALUES (11, 1, 'S-1'),"
        " (12, 2, 'S-1');"
        "INSERT INTO hin_HistInst (ID, hinKasaID, hinNrSeryjny) VALUES (11, 1, 'S-1'), (12, 2, "
        "'S-1');"
        "INSERT INTO zlec_kasy (Id, Status, KasaID, zlNrSeryjny) VALUES (11, 0, 1, 'S-1'), "
        "(12, 1, 2, 'S-1'), (13, 2, 1, 'S-1');"
        "INSERT INTO WymModulow (id, KasaID, StaryNrUn) VALUES (11, 1, 'S-1'), (12, 2, 'S-1');"));
    const struct {
        const char* tabela;
        const char* pole;
        const char* klucz;
    } tabele[] = {{"HistPrzegladow", "hpNrSeryjny", "IDHistPrzegladow"},
                  {"hin_HistInst", "hinNrSeryjny", "ID"},
                  {"zlec_kasy", "zlNrSeryjny", "Id"},
                  {"WymModulow", "StaryNrUn", "id"}};
    for (const auto& t : tabele) {
        const QString tab = QString::fromLatin1(t.tabela), p = QString::fromLatin1(t.pole);
        // Each call renames S-1 to S-9 for register 1 and returns the number of rows changed,
        // which must be 1 in every table.
        EXPECT_EQ(kd->fuUpdDaneHist(tab, p, QStringLiteral("S-9"), QStringLiteral("S-1"), 1), 1)
            << t.tabela;
        // Lists key=value for the inserted rows: register 2's row keeps S-1, and in zlec_kasy row
        // 13 keeps it too although it belongs to register 1.
        EXPECT_EQ(wartosc(QStringLiteral("SELECT group_concat(%1 || '=' || %2, ',') FROM (SELECT "
                                         "* FROM %3 WHERE %1 >= 11 ORDER BY %1)")
                              .arg(QString::fromLatin1(t.klucz), p, tab))
                      .toString(),
                  tab == QLatin1String("zlec_kasy") ? QStringLiteral("11=S-9,12=S-1,13=S-1")
                                                    : QStringLiteral("11=S-9,12=S-1"))
            << t.tabela;
    }
    // The register table itself is refused as a target and throws.
    EXPECT_ANY_THROW(kd->fuUpdDaneHist(QStringLiteral("kasy"), QStringLiteral("NrSeryjny"),
                                       QStringLiteral("x"), QStringLiteral("S-1"), 1));
}

// Posting a unique number already held by register 2 throws Wyjatek with this text and leaves
// fqKasy in edit.
TEST_F(KasaDataTest, NumerUnikatowyInnejKasyOdrzucony) {
    naKasie(1);
    kd->fqKasy->edit();
    pole("kNrUnikatowy").setAsString(QStringLiteral("ABA11111111"));
    try {
        kd->fqKasy->post();
        ADD_FAILURE() << "posted";
    } catch (const Wyjatek& e) {
        EXPECT_EQ(
            e.tekst(),
            QStringLiteral("Kasa o numerze unikatowym ABA11111111 już jest w kartotece kas!"));
    }
    EXPECT_TRUE(kd->fqKasy->editing());
    kd->fqKasy->cancel();
    // An old file with a duplicate still saves other edits of the register.
    con().execute(QStringLiteral("UPDATE kasy SET NrUnikatowy = 'ABA11111111' WHERE Id = 3"));
    // The table was changed behind the dataset, so requery lets fqKasy see register 3's duplicate
    // number.
    kd->fqKasy->requery();
    naKasie(3);
    kd->fqKasy->edit();
    pole("kUwagi").setAsString(QStringLiteral("nowe uwagi"));
    // The number itself is not edited, so the duplicate does not stop the post.
    kd->fqKasy->post();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT Uwagi FROM kasy WHERE Id = 3")).toString(),
              QStringLiteral("nowe uwagi"));
    // The main data module's register dataset refuses it too.
    modul->OtworzBazy({modul->ADSKasy});
    // ADSKasy uses the unprefixed column names, so the same change is made through NrUnikatowy.
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 1));
    modul->ADSKasy->edit();
    modul->ADSKasy->fieldByName(QStringLiteral("NrUnikatowy"))
        .setAsString(QStringLiteral("ABA11111111"));
    EXPECT_THROW(modul->ADSKasy->post(), Wyjatek);
    modul->ADSKasy->cancel();
}

// The latest review has the highest date, not the highest key: row 5 at 46100 beats row 6 at
// 46050, the null-dated row is passed over, and register 2's later row does not count.
TEST_F(KasaDataTest, NajnowszyWedlugDatyNieKlucza) {
    con().executeScript(QStringLiteral(
        "DELETE FROM HistPrzegladow; DELETE FROM WymModulow;"
        "INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, DataWykonania) VALUES (5, 1, 46100),"
        " (6, 1, 46050), (7, 1, NULL), (8, 2, 47000);"
        "INSERT INTO WymModulow (id, KasaID, DataOdczytu) VALUES (5, 1, 46100), (6, 1, 46100), "
        "(7, 1, 46000);"));
    EXPECT_EQ(NajnowszyPrzeglad(1), 5);
    EXPECT_EQ(NajnowszaWymiana(1), 6);  // same day: the higher key
    // A register with no review rows gives 0.
    EXPECT_EQ(NajnowszyPrzeglad(3), 0);
}

// --- The estimate -----------------------------------------------------------------------------

TEST_F(KasaDataTest, SzacunekWKazdymCzlonie) {
    const double start = 46000.25;  // 6 a.m.
    struct Przypadek {
        const char* nazwa;
        int pojemnosc, zrobione, naDobe, dni;
        int oczekDniOkna;
        int oczekDniSeryjnie;
    };
    // 1830 reports at one a day over five-day weeks last 1830 × 7 / 5 = 2562 days. With 1000 done
    // at two a day and six days, 830 / 2 × 7 / 6 ≈ 484.2 gives 484. Doing more than the capacity
    // gives a negative remainder and a date 70 days before start. In the one-report, two-a-day,
    // one-day case the window path expects 3 days and the serial path 4.
    const Przypadek przypadki[] = {
        {"1830/0/1/5", 1830, 0, 1, 5, 2562, 2562},
        {"1830/1000/2/6", 1830, 1000, 2, 6, 484, 484},
        {"1 przy 1 dziennie, 5 dni", 1, 0, 1, 5, 1, 1},
        {"5 przy 2 dziennie, 7 dni", 5, 0, 2, 7, 2, 2},
        {"1 przy 2 dziennie, 1 dzień", 1, 0, 2, 1, 3, 4},
        {"więcej niż pojemność", 100, 170, 1, 7, -70, -70},
    };
    // A model, an installation place and a register, all with id 50, give the serial path one row
    // whose capacity and days a week each case rewrites; its last inspection, 46000, equals the
    // bound passed below.
    con().executeScript(QStringLiteral(
        "INSERT INTO kasy_typ (ID, Nazwa, IloscRaportow) VALUES (50, 'Test', 0);"
        "INSERT INTO TMInstal (Id, KodMInst, FirmaID, DniWTygodniu) VALUES (50, 'T', 1, 0);"
        "INSERT INTO kasy (Id, NrUnikatowy, RodzajKasyID, MInstalacjiID, DataOstPrzegladu) VALUES "
        "(50, 'TST00000050', 50, 50, 46000);"));
    for (const auto& p : przypadki) {
        // The windows' members.
        const Zapelnienie z = SzacujZapelnienie(p.pojemnosc, p.zrobione, p.naDobe, p.dni, start);
        EXPECT_EQ(z.pozostalo, p.pojemnosc - p.zrobione) << p.nazwa;
        EXPECT_DOUBLE_EQ(z.data, start + p.oczekDniOkna) << p.nazwa;
        // A fiscalization date of start and an entry date of 0 make SzacujDlaKasy count from
        // start, matching the direct call.
        ZapelnienieKasy k{p.pojemnosc, p.zrobione, p.naDobe, p.dni, start, 0};
        const ZapisZapelnienia w = SzacujDlaKasy(k);
        EXPECT_DOUBLE_EQ(w.dataWylicz, start + p.oczekDniOkna) << p.nazwa;
        EXPECT_DOUBLE_EQ(w.dataWpisu, start) << p.nazwa;
        // The serial recalculation.
        con().execute(QStringLiteral("UPDATE kasy_typ SET IloscRaportow = %1 WHERE ID = 50")
                          .arg(p.pojemnosc));
        con().execute(
            QStringLiteral("UPDATE TMInstal SET DniWTygodniu = %1 WHERE Id = 50").arg(p.dni));
        con().execute(QStringLiteral("UPDATE kasy SET IloscRap = :z, IloscRapNaDobe = :d, "
                                     "DataWpisuIlosciRap = :s WHERE Id = 50"),
                      {{QStringLiteral("z"), p.zrobione},
                       {QStringLiteral("d"), p.naDobe},
                       {QStringLiteral("s"), start}});
        // Bound 46000 with both restrictions at 0, so register 50 is included whatever its
        // manufacturer or taxpayer.
        PrzeliczZapelnienieSeryjnie({46000, 0, 0});
        EXPECT_EQ(wartosc(QStringLiteral("SELECT PozostIloscRap FROM kasy WHERE Id = 50")),
                  p.pojemnosc - p.zrobione)
            << p.nazwa;
        EXPECT_DOUBLE_EQ(
            wartosc(QStringLiteral("SELECT DataWyliczRap FROM kasy WHERE Id = 50")).toDouble(),
            start + p.oczekDniSeryjnie)
            << p.nazwa;
    }
}

// ZapelnienieKasy takes capacity, done, per day, days a week, a fiscalization date and a count
// entry date; ZapisZapelnienia returns reports, per day, entry date, remaining and the full date.
TEST_F(KasaDataTest, SzacunekOknaKasy) {
    struct Przypadek {
        const char* nazwa;
        ZapelnienieKasy we;
        ZapisZapelnienia oczek;
    };
    // Without fiscalization nothing is estimated and only the counts pass through. Otherwise the
    // later of the two dates becomes the entry date and the estimate runs from it. Zero per day is
    // stored as 1 and zero days as 5, giving the same 2562 as 1830 at one a day.
    const Przypadek przypadki[] = {
        {"bez fiskalizacji", {1830, 5, 2, 6, 0, 46000}, {5, 2, 0, 0, 0}},
        {"fiskalizacja późniejsza od wpisu",
         {1830, 0, 1, 5, 46100, 46000},
         {0, 1, 46100, 1830, 46100 + 2562}},
        {"wpis późniejszy od fiskalizacji",
         {1830, 0, 1, 5, 46000, 46100},
         {0, 1, 46100, 1830, 46100 + 2562}},
        {"0 dziennie zapisane jako 1, 0 dni jako 5",
         {1830, 0, 0, 0, 46000, 0},
         {0, 1, 46000, 1830, 46000 + 2562}},
    };
    for (const auto& p : przypadki) {
        const ZapisZapelnienia w = SzacujDlaKasy(p.we);
        EXPECT_EQ(w.iloscRap, p.oczek.iloscRap) << p.nazwa;
        EXPECT_EQ(w.naDobe, p.oczek.naDobe) << p.nazwa;
        EXPECT_DOUBLE_EQ(w.dataWpisu, p.oczek.dataWpisu) << p.nazwa;
        EXPECT_EQ(w.pozostalo, p.oczek.pozostalo) << p.nazwa;
        EXPECT_DOUBLE_EQ(w.dataWylicz, p.oczek.dataWylicz) << p.nazwa;
    }
}

// Installation place 1 works six days a week; with no entry date the fiscalization date 46000 is
// used, giving 830 remaining and 830 / 2 × 7 / 6 ≈ 484 days.
TEST_F(KasaDataTest, SzacunekRamkiNaKasieModulu) {
    con().execute(QStringLiteral("UPDATE TMInstal SET DniWTygodniu = 6 WHERE Id = 1"));
    con().execute(
        QStringLiteral("UPDATE kasy SET DataFiskalizacji = 46000, IloscRap = 1000, "
                       "IloscRapNaDobe = 2, DataWpisuIlosciRap = NULL WHERE Id = 1"));
    naKasie(1);
    // The estimate lands only in fqKasy's fields; the table changes after post.
    kd->SzacujZapelnienieKasy();
    EXPECT_EQ(pole("kPozostIloscRap").asInteger(), 830);
    EXPECT_DOUBLE_EQ(pole("kDataWyliczRap").asFloat(), 46000 + 484);
    EXPECT_DOUBLE_EQ(pole("kDataWpisuIlosciRap").asFloat(), 46000);
    kd->fqKasy->post();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT PozostIloscRap FROM kasy WHERE Id = 1")), 830);
}

// Every register is replaced by rows 10 to 20. Each differs from row 10 in one column and starts
// from -7 and 1, so an untouched row stays visible.
TEST_F(KasaDataTest, PrzeliczenieSeryjnePomijaIOgranicza) {
    const double s = 46000;
    con().executeScript(QStringLiteral(
        "INSERT INTO kasy_typ (ID, Nazwa, IloscRaportow) VALUES (60, 'Duża', 9999);"
        "INSERT INTO TMInstal (Id, KodMInst, FirmaID, DniWTygodniu) VALUES (60, 'A', 1, 6), "
        "(61, 'B', 1, NULL), (62, 'C', 1, 1), (63, 'D', 1, 0);"
        "DELETE FROM kasy;"
        "INSERT INTO kasy (Id, NrUnikatowy, ProducentID, PodatnikID, RodzajKasyID, MInstalacjiID, "
        "IloscRap, IloscRapNaDobe, DataWpisuIlosciRap, DataOstPrzegladu, PozostIloscRap, "
        "DataWyliczRap) VALUES "
        "(10, 'A10', 1, 1, 1, 60, 1000, 2, 46000, 46000, -7, 1),"
        "(11, 'A11', 1, 1, 1, 60, 1000, 0, 46000, 46000, -7, 1),"
        "(12, 'A12', 1, 1, 1, 61, 1000, 2, 46000, 46000, -7, 1),"
        "(13, 'A13', 1, 1, 1, 63, 1000, 2, 46000, 46000, -7, 1),"
        "(14, 'A14', 2, 1, 1, 60, 1000, 2, 46000, 46000, -7, 1),"
        "(15, 'A15', 1, 2, 1, 60, 1000, 2, 46000, 46000, -7, 1),"
        "(16, 'A16', 1, 1, 1, 60, 1000, 2, 46000, 45999, -7, 1),"
        "(17, 'A17', 1, 1, 60, 62, 0, 1, 46000, 46000, -7, 1),"
        "(18, 'A18', 1, 1, 1, 60, 1000, 2, NULL, 46000, -7, 1),"
        "(19, 'A19', 1, 1, 1, 60, 1000, 2, 0, 46000, -7, 1),"
        "(20, 'A20', 1, 1, NULL, 60, 1000, 2, 46000, 46000, -7, 1);"));
    // With both restrictions set, rows 14 and 15 are skipped, and row 16 too, since its inspection
    // at 45999 comes before the bound s.
    PrzeliczZapelnienieSeryjnie({s, 1, 1});
    struct Oczek {
        int id;
        QVariant pozost;
        QVariant data;
    };
    // Row 17 has capacity 9999 at one report a day and one day a week: 9999 × 7 = 69993 days,
    // above 65535.
    const Oczek oczek[] = {
        {10, 830, s + 484},    {11, 830, 1},  // no reports a day: date left
        {12, 830, 1},                         // no days a week
        {13, 830, 1},                         // zero days a week
        {14, -7, 1},                          // another manufacturer
        {15, -7, 1},                          // another taxpayer
        {16, -7, 1},                          // inspected before the bound
        {17, 9999, s + 69993},                // past 16 bits
        {18, 830, {}},                        // no count date
        {19, 830, {}},                        // count date 0
        {20, {}, {}},                         // no model: nothing remains, no date
    };
    for (const auto& o : oczek) {
        const auto w = con().rows(
            QStringLiteral("SELECT PozostIloscRap, DataWyliczRap FROM kasy WHERE Id = %1")
                .arg(o.id));
        ASSERT_EQ(w.size(), 1u);
        EXPECT_EQ(w[0][0].isNull(), o.pozost.isNull()) << o.id;
        if (!o.pozost.isNull()) EXPECT_EQ(w[0][0].toInt(), o.pozost.toInt()) << o.id;
        EXPECT_EQ(w[0][1].isNull(), o.data.isNull()) << o.id;
        if (!o.data.isNull()) EXPECT_DOUBLE_EQ(w[0][1].toDouble(), o.data.toDouble()) << o.id;
    }
    // Without restrictions the other manufacturer's and taxpayer's registers count too.
    PrzeliczZapelnienieSeryjnie({s, 0, 0});
    for (int id : {14, 15})
        EXPECT_EQ(wartosc(QStringLiteral("SELECT PozostIloscRap FROM kasy WHERE Id = %1").arg(id)),
                  830);
}

}  // namespace
