// The register history's data module on the module's test database: the undo of each event in
// one transaction, "newest" by date, the write-back of inspection dates, the end of memory.
#include <gtest/gtest.h>

#include <functional>

#include "BazaModulu.h"
#include "OknoTestowe.h"
#include "core/FunkcjeBazy.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "registers/DmHistoriaKas.h"

namespace rpr::test {
namespace {

class HistoriaKas : public ModulBazyTest {
protected:
    // The register and inspection datasets are opened before the history module is built, and the
    // module is set to register 1. The next checks rely on it being placed there.
    void SetUp() override {
        modul = utworzModul();
        modul->ADSKasy->open();
        modul->ADSHPrzegl->open();
        dm = std::make_unique<TdmHistoriaKas>(*modul);
        dm->UstawKase(1);
        ASSERT_TRUE(dm->NaKasie());
    }
    // The history module is freed before the data module it was built on.
    void TearDown() override { dm.reset(); }
    db::Connection& con() { return modul->ADOConReparant; }
    QVariant w(const QString& sql) { return con().scalar(sql); }
    void sql(const QString& s) { con().executeScript(s); }
    // Reads a column of register 1 straight from the table, bypassing the register dataset.
    QVariant kasa(const char* kolumna) {
        return w(QStringLiteral("SELECT %1 FROM kasy WHERE Id = 1").arg(QLatin1String(kolumna)));
    }

    std::unique_ptr<TModul_bazy> modul;
    std::unique_ptr<TdmHistoriaKas> dm;
};

TEST_F(HistoriaKas, JedynyPrzegladWycofanyDajeFiskalizacjeIDomyslne) {
    const struct {
        const char* nazwa;
        QVariant okres, tryb;  // invalid: no preferences window
        int oczekOkres, oczekTryb;
    } przypadki[] = {{"bez preferencji", {}, {}, 24, 1}, {"z preferencji", 12.7, 2, 12, 3}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        sql(
            QStringLiteral("DELETE FROM HistPrzegladow; INSERT INTO HistPrzegladow "
                           "(IDHistPrzegladow, KasaID, DataWykonania, TrybNastID, NaIleMiesiecy) "
                           "VALUES (1, 1, 46000, 2, 13); UPDATE kasy SET DataFiskalizacji = 45000, "
                           "DataOstPrzegladu = 46000, TrybZawiadOPrzID = 2 WHERE Id = 1"));
        OdswiezDataSet(*modul->ADSKasy);
        std::unique_ptr<OknoTestowe> pref;
        // A test window of the preferences kind is created with values for two named controls; the
        // undo reads the period and mode from them.
        if (p.okres.isValid()) {
            pref = std::make_unique<OknoTestowe>(OknoListy::FormPreferencje);
            pref->wartosci[QStringLiteral("JvSpECoIlePrzegladEdit")] = p.okres;
            pref->wartosci[QStringLiteral("CBoxTrybPrzegladowEdit")] = p.tryb;
        }
        const bool wycofano = dm->WycofajOstatniPrzeglad();
        EXPECT_TRUE(wycofano);
        EXPECT_EQ(w(QStringLiteral("SELECT count(*) FROM HistPrzegladow")).toInt(), 0);
        EXPECT_EQ(kasa("DataOstPrzegladu").toDouble(), 45000);
        EXPECT_EQ(kasa("CoIlePrzeglad").toInt(), p.oczekOkres);
        EXPECT_EQ(kasa("TrybZawiadOPrzID").toInt(), p.oczekTryb);
        // The register's rule derives the next date from the last one and the period.
        EXPECT_EQ(kasa("DataNastPrzegladu").toDouble(),
                  db::DodajDoDaty(QStringLiteral("m"), p.oczekOkres, 45000));
    }
    // With no inspection left, a further undo reports false.
    EXPECT_FALSE(dm->WycofajOstatniPrzeglad());
}

// "Newest" is chosen by date, not by key. Row 1 is dated later than the new row 5, so
// fuMaxIDHistPrzegl gives 1 and row 1 is the one undone. The register then takes row 5's date
// 45800, mode 2 and period 12.
TEST_F(HistoriaKas, ZDwochWycofanyPozniejszyDataChocMniejszyKlucz) {
    sql(
        QStringLiteral("UPDATE HistPrzegladow SET TrybNastID = 1, NaIleMiesiecy = 24; "
                       "INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, DataWykonania, "
                       "TrybNastID, NaIleMiesiecy) VALUES (5, 1, 45800, 2, 12)"));
    EXPECT_EQ(dm->fuMaxIDHistPrzegl(), 1);
    ASSERT_TRUE(dm->WycofajOstatniPrzeglad());
    EXPECT_EQ(w(QStringLiteral("SELECT group_concat(IDHistPrzegladow) FROM HistPrzegladow")),
              QStringLiteral("5"));
    EXPECT_EQ(kasa("DataOstPrzegladu").toDouble(), 45800);
    EXPECT_EQ(kasa("TrybZawiadOPrzID").toInt(), 2);
    EXPECT_EQ(kasa("CoIlePrzeglad").toInt(), 12);
}

// Only the newest row's date is written back to the register. Moving row 5 to 45900 keeps it older
// than row 1, so nothing changes and 46000 stays. Moving row 1 to 46100 is written back.
TEST_F(HistoriaKas, EdycjaDatZapisujeDoKasyTylkoNajnowszy) {
    sql(
        QStringLiteral("UPDATE HistPrzegladow SET DataNastepnego = 46730, TrybNastID = 2, "
                       "NaIleMiesiecy = 24; INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, "
                       "DataWykonania, DataNastepnego, TrybNastID, NaIleMiesiecy) "
                       "VALUES (5, 1, 45800, 46165, 1, 12)"));
    modul->ADSHPrzegl->requery();
    const struct {
        int wiersz;
        double data;
        bool zapisano;
        double ostatni;
    } przypadki[] = {{5, 45900, false, 46000}, {1, 46100, true, 46100}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wiersz);
        db::DataSet& h = *modul->ADSHPrzegl;
        ASSERT_TRUE(h.locate(QStringLiteral("IDHistPrzegladow"), p.wiersz));
        h.edit();
        h.fieldByName(QStringLiteral("DataWykonania")).setAsFloat(p.data);
        h.post();
        // The write-back works on the current row, so the cursor is placed on the edited row again
        // after post.
        ASSERT_TRUE(h.locate(QStringLiteral("IDHistPrzegladow"), p.wiersz));
        EXPECT_EQ(dm->fuUpdateDatyKasZHistoriPrzegl(), p.zapisano);
        EXPECT_EQ(kasa("DataOstPrzegladu").toDouble(), p.ostatni);
    }
    EXPECT_EQ(kasa("TrybZawiadOPrzID").toInt(), 2);
}

// The newest replacement is undone: the register gets back that row's old unique number, and its
// fiscalisation date returns to DataPoprzFisk 45100. With no replacement rows, both the check and
// the undo report false.
TEST_F(HistoriaKas, WycofanieWymianyPrzywracaNumerIDate) {
    sql(
        QStringLiteral("UPDATE WymModulow SET DataPoprzFisk = 45100, DataOdczytu = 46000, "
                       "DataFiskalizacji = 46000; "
                       "INSERT INTO WymModulow (id, KasaID, StaryNrUn, DataPoprzFisk, DataOdczytu, "
                       "DataFiskalizacji) VALUES (7, 1, 'XXX00000007', 44000, 45000, 45100); "
                       "UPDATE kasy SET DataFiskalizacji = 46000 WHERE Id = 1"));
    OdswiezDataSet(*modul->ADSKasy);
    ASSERT_TRUE(dm->JestWymiana());
    ASSERT_TRUE(dm->WycofajOstatniaWymiane());
    EXPECT_EQ(kasa("NrUnikatowy").toString(), QStringLiteral("BCA12345670"));
    EXPECT_EQ(kasa("DataFiskalizacji").toDouble(), 45100);
    EXPECT_EQ(w(QStringLiteral("SELECT group_concat(id) FROM WymModulow")), QStringLiteral("7"));
    sql(QStringLiteral("DELETE FROM WymModulow"));
    EXPECT_FALSE(dm->JestWymiana());
    EXPECT_FALSE(dm->WycofajOstatniaWymiane());
}

// The undo takes back the replacement of the latest fiscalisation, whatever the read-out dates.
TEST_F(HistoriaKas, WycofanaWymianaOstatniejFiskalizacji) {
    // The row with the later DataFiskalizacji is undone, and a NULL counts as oldest. In the first
    // case, row 7 (46100) wins over row 1 (45200), so row 1 stays and the register takes row 7's
    // number and 45150.
    const struct {
        const char* nazwa;
        const char* fiskalizacja1;  // of row 1, read out on 46000
        const char* fiskalizacja7;  // of row 7, read out on 45000
        const char* zostaje;
        const char* nrKasy;
        double dataKasy;
    } przypadki[] = {
        {"późniejsza fiskalizacja, wcześniejszy odczyt", "45200", "46100", "1", "XXX00000007",
         45150},
        {"bez daty fiskalizacji najstarsza", "NULL", "45000", "1", "XXX00000007", 45150},
        {"późniejsza fiskalizacja i odczyt", "46000", "45100", "7", "BCA12345670", 45100},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        sql(QStringLiteral("DELETE FROM WymModulow; INSERT INTO WymModulow (id, KasaID, StaryNrUn, "
                           "DataPoprzFisk, DataOdczytu, DataFiskalizacji) VALUES "
                           "(1, 1, 'BCA12345670', 45100, 46000, %1), "
                           "(7, 1, 'XXX00000007', 45150, 45000, %2)")
                .arg(QLatin1String(p.fiskalizacja1), QLatin1String(p.fiskalizacja7)));
        ASSERT_TRUE(dm->WycofajOstatniaWymiane());
        EXPECT_EQ(w(QStringLiteral("SELECT group_concat(id) FROM WymModulow")),
                  QLatin1String(p.zostaje));
        EXPECT_EQ(kasa("NrUnikatowy").toString(), QLatin1String(p.nrKasy));
        EXPECT_EQ(kasa("DataFiskalizacji").toDouble(), p.dataKasy);
    }
}

TEST_F(HistoriaKas, WycofanieZmianyMiejsca) {
    const struct {
        const char* poprzednie;
        QVariant oczekiwane;
    } przypadki[] = {{"2", 2}, {"NULL", QVariant()}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.poprzednie);
        // Of the three place changes, the one dated 45600 is undone, and the register gets its
        // previous place back, 2 or NULL.
        sql(QStringLiteral("DELETE FROM tHistMI; UPDATE kasy SET MInstalacjiID = 1 WHERE Id = 1; "
                           "INSERT INTO tHistMI (tHistMIID, tHistMIKasaID, tHistMIIDPoprzMI, "
                           "tHistMIIDNastMI, tHistMIDataZmiany) VALUES (1, 1, 3, 2, 45500), "
                           "(2, 1, %1, 1, 45600), (3, 1, 3, 2, 45400)")
                .arg(QLatin1String(p.poprzednie)));
        ASSERT_TRUE(dm->WycofajZmianeMiejsca());
        EXPECT_EQ(kasa("MInstalacjiID"), p.oczekiwane);
        EXPECT_EQ(w(QStringLiteral("SELECT group_concat(tHistMIID) FROM tHistMI")),
                  QStringLiteral("1,3"));
        EXPECT_EQ(modul->ADSKasy->fieldByName(QStringLiteral("Id")).asLargeInt(), 1);
        // The register list shows the place given back.
        EXPECT_EQ(modul->ADSKasy->fieldByName(QStringLiteral("MInstalacjiID")).asLargeInt(),
                  p.oczekiwane.toLongLong());
    }
}

// Rows 1 and 2 belong to register 1 and row 3 to register 3, so maxID considers only this register
// and gives 2. Undoing row 3 throws and leaves the register alone. Undoing row 2 copies its
// archived values back, including the NULL owner, and deletes it.
TEST_F(HistoriaKas, WycofanieInstalacjiWracaDoZarchiwizowanej) {
    sql(QStringLiteral(
        "UPDATE kasy SET kWersja = 3, tKasyDataInstal = 46000, kWlascicielKasy = 'Nowy', "
        "DataFiskalizacji = 46000 WHERE Id = 1; "
        "INSERT INTO hin_HistInst (ID, hinKasaID, hinWersja, hinReparantID, hinDataInstalacji, "
        "hinGodzInstalacji, hinStanLicznInstm, hinSposobUzytkowania, hinPotwCalosciPlomb, "
        "hinWlascicielKasy, hinDataFiskalizacji) VALUES "
        "(1, 1, 1, 1, 44000, 0.5, 10, 'A', 'tak', 'Pierwszy', 44000), "
        "(2, 1, 2, 2, 45000, 0.25, 20, 'B', 'nie', NULL, 45000), "
        "(3, 3, 9, 1, 45500, 0.5, 30, 'C', 'tak', 'Obcy', 45500)"));
    dm->fqHistInstal->open();
    EXPECT_EQ(dm->maxID(), 2);
    EXPECT_THROW(
        {
            try {
                dm->WycofajInstalacje(3);  // another register's row
            } catch (const Wyjatek& e) {
                EXPECT_EQ(e.tekst(), QStringLiteral("Nie znaleziono ID w histori instalacji!"));
                throw;
            }
        },
        Wyjatek);
    EXPECT_EQ(kasa("kWersja").toInt(), 3);
    dm->WycofajInstalacje(dm->maxID());
    EXPECT_EQ(kasa("kWersja").toInt(), 2);
    EXPECT_EQ(kasa("tKasyDataInstal").toDouble(), 45000);
    EXPECT_EQ(kasa("tKasyGodzInstal").toDouble(), 0.25);
    EXPECT_EQ(kasa("tKasyStanLicznInst").toInt(), 20);
    EXPECT_EQ(kasa("kSposobUzytkowania").toString(), QStringLiteral("B"));
    EXPECT_EQ(kasa("IReparantID").toInt(), 2);
    EXPECT_TRUE(kasa("kWlascicielKasy").isNull());
    EXPECT_EQ(kasa("DataFiskalizacji").toDouble(), 45000);
    EXPECT_EQ(w(QStringLiteral("SELECT group_concat(ID) FROM hin_HistInst")),
              QStringLiteral("1,3"));
    EXPECT_EQ(dm->fqHistInstal->recordCount(), 1);
}

TEST_F(HistoriaKas, CzyszczenieZostawiaWersjeINieArchiwizuje) {
    sql(
        QStringLiteral("UPDATE kasy SET kWersja = 3, tKasyDataInstal = 46000, tKasyGodzInstal = "
                       "0.5, tKasyStanLicznInst = 7, kSposobUzytkowania = 'A', kPotwCalosciPlomb "
                       "= 'tak', kWlascicielKasy = 'X', DataFiskalizacji = 46000 WHERE Id = 1"));
    // Clearing keeps the version, nulls the installation columns listed below and writes no
    // archive row. The register dataset is refreshed too.
    dm->fuCzyscInstalKasy();
    EXPECT_EQ(kasa("kWersja").toInt(), 3);
    for (const char* k :
         {"tKasyDataInstal", "tKasyGodzInstal", "tKasyStanLicznInst", "kSposobUzytkowania",
          "kPotwCalosciPlomb", "kWlascicielKasy", "IReparantID", "DataFiskalizacji"})
        EXPECT_TRUE(kasa(k).isNull()) << k;
    EXPECT_EQ(w(QStringLiteral("SELECT count(*) FROM hin_HistInst")).toInt(), 0);
    EXPECT_TRUE(modul->ADSKasy->fieldByName(QStringLiteral("DataFiskalizacji")).isNull());
}

// A failure while the register is written leaves the history row and the register as they were.
TEST_F(HistoriaKas, KazdeWycofanieWCalosciAlboWcale) {
    // The trigger aborts every update of kasy. Each undo then throws, yet its history row
    // survives, the register's values stay the same, the dataset is not left editing and no
    // transaction is left open.
    sql(QStringLiteral(
        "UPDATE WymModulow SET DataPoprzFisk = 45100; "
        "INSERT INTO hin_HistInst (ID, hinKasaID, hinWersja) VALUES (1, 1, 1); "
        "UPDATE kasy SET kWersja = 2 WHERE Id = 1; "
        "CREATE TRIGGER test_blad BEFORE UPDATE ON kasy BEGIN SELECT RAISE(ABORT, 'test'); END"));
    const struct {
        const char* nazwa;
        std::function<void()> wycofaj;
        const char* tabela;
    } przypadki[] = {
        {"przegląd", [&] { dm->WycofajOstatniPrzeglad(); }, "HistPrzegladow"},
        {"wymiana", [&] { dm->WycofajOstatniaWymiane(); }, "WymModulow"},
        {"miejsce", [&] { dm->WycofajZmianeMiejsca(); }, "tHistMI"},
        {"instalacja", [&] { dm->WycofajInstalacje(1); }, "hin_HistInst"},
    };
    const QString kasaPrzed = w(QStringLiteral("SELECT NrUnikatowy || DataOstPrzegladu || "
                                               "MInstalacjiID || kWersja FROM kasy WHERE Id = 1"))
                                  .toString();
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_ANY_THROW(p.wycofaj());
        EXPECT_EQ(w(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(p.tabela))).toInt(),
                  1);
        EXPECT_EQ(w(QStringLiteral("SELECT NrUnikatowy || DataOstPrzegladu || MInstalacjiID || "
                                   "kWersja FROM kasy WHERE Id = 1"))
                      .toString(),
                  kasaPrzed);
        EXPECT_FALSE(modul->ADSKasy->editing());
        EXPECT_FALSE(con().inTransaction());
    }
}

// The history keeps its register whatever row the register list stands on.
TEST_F(HistoriaKas, ZostajeNaSwojejKasie) {
    // The register list is moved to register 2, which also gets a newer inspection. The undo still
    // removes register 1's inspection, and the list ends back on register 1.
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 2));
    sql(
        QStringLiteral("INSERT INTO HistPrzegladow (IDHistPrzegladow, KasaID, DataWykonania) "
                       "VALUES (9, 2, 47000)"));
    ASSERT_TRUE(dm->WycofajOstatniPrzeglad());
    EXPECT_EQ(w(QStringLiteral("SELECT group_concat(IDHistPrzegladow) FROM HistPrzegladow")),
              QStringLiteral("9"));
    EXPECT_EQ(modul->ADSKasy->fieldByName(QStringLiteral("Id")).asLargeInt(), 1);
}

TEST(KoniecKasyTest, WyliczenieIDniOtwarcia) {
    KoniecKasy k;
    k.MaxIloscRap = 1830;
    k.IloscRap = 30;
    k.IloscRapNaDobe = 2;
    k.DataWpisuIlosciRap = 46000;
    // With no day ticked, UstawDni ticks the first day and returns true. Each ticked day i adds
    // 2^(i+1) to DniOtwarcia: the first day gives 2, and the first five days give 2+4+8+16+32=62.
    DniTygodnia dni{};  // no day ticked
    EXPECT_TRUE(k.UstawDni(dni));
    EXPECT_TRUE(dni[0]);
    EXPECT_EQ(k.DniOtwarcia, 2);
    EXPECT_EQ(k.IleDni, 1);
    // The remaining count is 1830 − 30 = 1800. The end date adds 1800 × 7 days divided by reports
    // per day times open days: 1800·7/(2·1) = 6300.
    k.Wylicz();
    EXPECT_EQ(k.PozostIloscRap, 1800);
    EXPECT_EQ(k.DataKonca, 46000 + 6300);  // 1800 * 7 / (2 * 1)
    dni = {true, true, true, true, true, false, false};
    EXPECT_FALSE(k.UstawDni(dni));
    EXPECT_EQ(k.DniOtwarcia, 62);
    k.IloscRapNaDobe = 0;  // taken as 1
    // With reports per day taken as 1 and five open days, 1800·7/(1·5) = 2520. A zero entry date
    // then gives a zero end date.
    k.Wylicz();
    EXPECT_EQ(k.DataKonca, 46000 + 2520);
    k.DataWpisuIlosciRap = 0;
    k.Wylicz();
    EXPECT_EQ(k.DataKonca, 0);
}

TEST_F(HistoriaKas, ZapisKoncaKasy) {
    modul->ADSMInstal->open();
    // The place table is opened before reading, because the open days come from register 1's
    // place. The stored values are a limit of 1830 and Monday to Friday, 62 over 5 days.
    KoniecKasy k = WczytajKoniecKasy(*modul);
    EXPECT_EQ(k.MaxIloscRap, 1830);
    EXPECT_EQ(k.DniOtwarcia, 62);
    EXPECT_EQ(k.IleDni, 5);
    DniTygodnia dni{};
    k.UstawDni(dni);
    k.IloscRap = 30;
    k.DataWpisuIlosciRap = 46000;
    k.Wylicz();
    // Saving writes the open days (2 over 1 day) to the place and writes the remaining count, end
    // date and entered count to the register.
    ZapiszKoniecKasy(*modul, k);
    EXPECT_EQ(w(QStringLiteral("SELECT CzynneWTygodniu || '/' || DniWTygodniu FROM TMInstal "
                               "WHERE Id = 1")),
              QStringLiteral("2/1"));
    EXPECT_EQ(kasa("PozostIloscRap").toInt(), 1800);
    EXPECT_EQ(kasa("DataWyliczRap").toDouble(), k.DataKonca);
    EXPECT_EQ(kasa("IloscRap").toInt(), 30);
}

}  // namespace
}  // namespace rpr::test
