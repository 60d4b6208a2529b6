/*
 * Tests the register installation and fiscalization rules against the fixture's test database. The
 * rules covered are writing a new installation with its version raise and archive row, fiscalizing
 * a register other than the current one, and saving a module exchange. Each test edits a dataset,
 * calls the rule function, then reads the stored columns back through plain SQL, so only what
 * reached the table counts. Failure cases add a SQLite trigger that aborts the write. They then
 * check that no column, archive row or open transaction is left behind.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "KasaDataFixture.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/RegulyKasy.h"
#include "core/moduly/TdmKasaData.h"

using namespace rpr;

namespace {

// Dates are compared as the serial numbers produced by db::DoSerialu, the form the tables store.
double dzien(int r, int m, int d) {
    return db::DoSerialu(QDate(r, m, d));
}

class InstalacjaKasyTest : public rpr::test::KasaDataFixture {
protected:
    // Opens the main module's register dataset on first use, so the helpers can be called in any
    // order.
    db::DataSet& kasy() {
        db::DataSet& k = *modul->ADSKasy;
        if (!k.active()) k.open();
        return k;
    }
    // Uses EXPECT rather than ASSERT, so a missing id is reported but the caller goes on with
    // whatever row is current.
    db::DataSet& kasa(qint64 id) {
        EXPECT_TRUE(kasy().locate(QStringLiteral("Id"), id));
        return kasy();
    }
    // Reads a column straight from the kasy table, bypassing every dataset, so checks see only
    // stored data; `kol` and `id` are pasted into the SQL unquoted.
    QVariant kolumna(const char* kol, qint64 id) {
        return wartosc(QStringLiteral("SELECT %1 FROM kasy WHERE Id = %2")
                           .arg(QString::fromLatin1(kol))
                           .arg(id));
    }
    // The trigger is always named psuj, so it can be installed only once per test; every insert
    // into the table then aborts, which the rule functions surface as an exception.
    void zepsuj(const char* tabela) {
        con().execute(QStringLiteral("CREATE TRIGGER psuj BEFORE INSERT ON %1 BEGIN "
                                     "SELECT RAISE(ABORT, 'zepsute'); END")
                          .arg(QString::fromLatin1(tabela)));
    }
    // The installation window's fqKasy on register `id`, in edit.
    db::DataSet& instalacja(qint64 id) {
        kd->fqKasy->open();
        EXPECT_TRUE(kd->fqKasy->locate(QStringLiteral("Id"), id));
        kd->fqKasy->edit();
        return *kd->fqKasy;
    }
};

// A saved version 0 must not archive anything, while version 2 leaves exactly one archive row;
// both cases expect the version raised by one and the installation fields copied to the tKasy* and
// kWlascicielKasy columns.
TEST_F(InstalacjaKasyTest, NowaInstalacjaArchiwizujeIPodnosiWersje) {
    const struct {
        int wersja, archiwow;
    } przypadki[] = {{0, 0}, {2, 1}};
    for (const auto& p : przypadki) {
        // The archive is emptied per case, so the row count reflects only this iteration.
        con().execute(QStringLiteral("DELETE FROM hin_HistInst"));
        con().execute(QStringLiteral("UPDATE kasy SET kWersja = %1 WHERE Id = 1").arg(p.wersja));
        kasy().requery();
        db::DataSet& fq = instalacja(1);
        // Clears the installation fields before filling them, starting the new installation from
        // blank fields.
        kd->fuCzyscInstalacje();
        fq.fieldByName(QStringLiteral("kDataInstal")).setAsFloat(dzien(2026, 5, 4));
        fq.fieldByName(QStringLiteral("kStanLicznInst")).setAsFloat(12);
        fq.fieldByName(QStringLiteral("kWlascicielKasy")).setAsString(QStringLiteral("Żak"));
        db::DataSet& k = kasa(1);
        // The window's k-prefixed values are only copied onto the register's row here;
        // ZapiszNowaInstalacje writes them and must leave the dataset out of edit.
        PrzepiszInstalacjeDoKasy(fq, k);
        ZapiszNowaInstalacje(*kd, k);
        EXPECT_FALSE(k.editing());
        EXPECT_EQ(kolumna("kWersja", 1).toInt(), p.wersja + 1);
        EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")).toInt(), p.archiwow);
        EXPECT_EQ(kolumna("tKasyDataInstal", 1).toDouble(), dzien(2026, 5, 4));
        EXPECT_EQ(kolumna("tKasyStanLicznInst", 1).toDouble(), 12);
        EXPECT_EQ(kolumna("kWlascicielKasy", 1).toString(), QStringLiteral("Żak"));
        // Leaves fqKasy closed, so the next case's instalacja() reopens it on fresh data.
        kd->fqKasy->cancel();
        kd->fqKasy->close();
    }
}

// With version 2 an archive row is required, so the aborting trigger on hin_HistInst makes the
// whole save fail; version, owner and archive must stay as before and no transaction may remain
// open.
TEST_F(InstalacjaKasyTest, NieudanaNowaInstalacjaNiczegoNieZapisuje) {
    con().execute(QStringLiteral("UPDATE kasy SET kWersja = 2 WHERE Id = 1"));
    const QVariant przed = kolumna("kWlascicielKasy", 1);
    zepsuj("hin_HistInst");
    db::DataSet& fq = instalacja(1);
    fq.fieldByName(QStringLiteral("kWlascicielKasy")).setAsString(QStringLiteral("Nowy"));
    db::DataSet& k = kasa(1);
    PrzepiszInstalacjeDoKasy(fq, k);
    EXPECT_ANY_THROW(ZapiszNowaInstalacje(*kd, k));
    EXPECT_EQ(kolumna("kWersja", 1).toInt(), 2);
    EXPECT_EQ(kolumna("kWlascicielKasy", 1), przed);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")).toInt(), 0);
    EXPECT_FALSE(con().inTransaction());
}

// A model capacity of 1830 at one report a day and five days a week gives 1830 × 7 / 5 = 2562 days
// until the memory is full, the expected offset of DataWyliczRap.
TEST_F(InstalacjaKasyTest, FiskalizacjaNaSwojejKasie) {
    con().execute(QStringLiteral(
        "UPDATE mk_ModeleKas SET mkIloscRaportow = 1830 WHERE ID = "
        "(SELECT RodzajKasyID FROM kasy WHERE Id = 2)"));
    con().execute(QStringLiteral(
        "UPDATE kasy SET NrUnikatowy = NULL, IloscRapNaDobe = 1, IloscRap = 40 WHERE Id = 2"));
    con().execute(QStringLiteral("UPDATE mi_MInstal SET miDniWTygodniu = 5 WHERE ID = "
                                 "(SELECT MInstalacjiID FROM kasy WHERE Id = 2)"));
    const QVariant innaPrzed = kolumna("DataFiskalizacji", 1);
    // Fiskalizuj must find register 2 by id itself and leave register 1's row untouched.
    kasa(1);  // another row is current
    const double d = dzien(2015, 1, 1);
    // With both options set, the last inspection date and the report count are reset along with
    // the fiscalization date, and the estimate starts over from the full 1830.
    ASSERT_TRUE(Fiskalizuj(kasy(), 2, {d, true, true}));
    EXPECT_EQ(kolumna("DataFiskalizacji", 2).toDouble(), d);
    EXPECT_EQ(kolumna("DataOstPrzegladu", 2).toDouble(), d);
    EXPECT_EQ(kolumna("IloscRap", 2).toInt(), 0);
    EXPECT_EQ(kolumna("DataWpisuIlosciRap", 2).toDouble(), d);
    EXPECT_EQ(kolumna("PozostIloscRap", 2).toInt(), 1830);
    EXPECT_EQ(kolumna("DataWyliczRap", 2).toDouble(), d + 2562);
    EXPECT_EQ(kolumna("DataFiskalizacji", 1), innaPrzed);

    // Without the options only the date.
    const QVariant przeglad = kolumna("DataOstPrzegladu", 2);
    ASSERT_TRUE(Fiskalizuj(kasy(), 2, {d + 10, false, false}));
    EXPECT_EQ(kolumna("DataFiskalizacji", 2).toDouble(), d + 10);
    EXPECT_EQ(kolumna("DataOstPrzegladu", 2), przeglad);
    EXPECT_EQ(kolumna("IloscRap", 2).toInt(), 0);
    // An id absent from the table makes Fiskalizuj return false instead of throwing.
    EXPECT_FALSE(Fiskalizuj(kasy(), 999, {d, false, false}));
}

// The first pass aborts the register's NrUnikatowy update, and the exchange row must be dropped
// with it. The second pass saves normally and must add exactly one row and move the new number and
// date onto the register.
TEST_F(InstalacjaKasyTest, WymianaModuluJednymZapisem) {
    const int przed =
        wartosc(QStringLiteral("SELECT count(*) FROM WymModulow WHERE KasaID = 1")).toInt();
    for (bool psuj : {true, false}) {
        db::DataSet& w = *modul->ADSWymMod;
        kasa(1);
        if (!w.active()) w.open();
        w.append();
        w.fieldByName(QStringLiteral("KasaID")).setValue(1);
        w.fieldByName(QStringLiteral("NowyNrUn"))
            .setAsString(psuj ? QStringLiteral("NOW00000001") : QStringLiteral("NOW00000002"));
        w.fieldByName(QStringLiteral("DataFiskalizacji")).setAsFloat(dzien(2026, 6, 1));
        if (psuj) {
            con().execute(QStringLiteral(
                "CREATE TRIGGER psuj BEFORE UPDATE OF NrUnikatowy ON kasy BEGIN "
                "SELECT RAISE(ABORT, 'zepsute'); END"));
            EXPECT_ANY_THROW(
                ZapiszWymianeModulu(w, kasy(), {dzien(2026, 6, 1), false, false}));
            EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM WymModulow WHERE KasaID = 1"))
                          .toInt(),
                      przed);
            EXPECT_FALSE(con().inTransaction());
            con().execute(QStringLiteral("DROP TRIGGER psuj"));
            // Any edit state the failed save left behind is discarded, and the register dataset is
            // requeried before the successful pass.
            if (w.editing()) w.cancel();
            if (kasy().editing()) kasy().cancel();
            w.close();
            kasy().requery();
            continue;
        }
        ZapiszWymianeModulu(w, kasy(), {dzien(2026, 6, 1), false, false});
        EXPECT_EQ(
            wartosc(QStringLiteral("SELECT count(*) FROM WymModulow WHERE KasaID = 1")).toInt(),
            przed + 1);
        EXPECT_EQ(kolumna("NrUnikatowy", 1).toString(), QStringLiteral("NOW00000002"));
        EXPECT_EQ(kolumna("DataFiskalizacji", 1).toDouble(), dzien(2026, 6, 1));
    }
}


// The new number belongs to register 3, so the save throws and neither the exchange table nor
// register 1's number may change.
TEST_F(InstalacjaKasyTest, WymianaNaNumerInnejKasyOdrzucona) {
    const QVariant ilePrzed = wartosc(QStringLiteral("SELECT count(*) FROM WymModulow"));
    db::DataSet& w = *modul->ADSWymMod;
    kasa(1);
    if (!w.active()) w.open();
    w.append();
    w.fieldByName(QStringLiteral("NowyNrUn")).setAsString(QStringLiteral("XYZ99999999"));  // kasa 3
    EXPECT_ANY_THROW(ZapiszWymianeModulu(w, kasy(), {dzien(2026, 6, 1), false, false}));
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM WymModulow")), ilePrzed);
    EXPECT_EQ(kolumna("NrUnikatowy", 1).toString(), QStringLiteral("BCA12345678"));
    EXPECT_FALSE(con().inTransaction());
}

}  // namespace
