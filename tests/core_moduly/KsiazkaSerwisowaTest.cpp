/*
 * Tests the service book helpers. These cover the comma lists of items (ZaznaczNaLiscie,
 * OdznaczNaLiscie, NaLiscie), the book's per-register queries run through OtworzDlaKasy, and
 * saving or dropping one order's edit in a batch dataset. The database tests build their module in
 * the KsiazkaTest constructor and change rows with SQL before querying.
 */
#include <gtest/gtest.h>

#include "BazaModulu.h"
#include "core/moduly/KsiazkaSerwisowa.h"

using namespace rpr;

namespace {

// Turns the UTF-8 literals of the case tables into QString, which keeps the Polish letters intact.
QString U(const char* tekst) {
    return QString::fromUtf8(tekst);
}

TEST(ListyNovitus, ZaznaczanieIOdznaczanie) {
    // Items are stored as "item, ", so an added item ends with a comma and a blank even on an
    // empty list. Removing takes out only the first match and closes the gap, so "a,  silnik, b"
    // loses "silnik" and the extra blank and becomes "a, b".
    const struct {
        const char* lista;
        bool zaznacz;
        const char* hint;
        const char* wynik;
    } przypadki[] = {
        {"", true, "pł. główna", "pł. główna, "},
        {"pł. główna, ", true, "pł. główna", "pł. główna, "},  // not twice
        {"silnik, ", true, "pł. główna", "silnik, pł. główna, "},
        {"silnik, pł. główna, silnik, ", false, "silnik", "pł. główna, silnik, "},  // first only
        {"a,  silnik, b", false, "silnik", "a, b"},                                 // double blanks
        {"klawiatura, ", false, "silnik", "klawiatura, "},
    };
    for (const auto& p : przypadki) {
        const QString w = p.zaznacz ? ZaznaczNaLiscie(U(p.lista), U(p.hint))
                                    : OdznaczNaLiscie(U(p.lista), U(p.hint));
        EXPECT_EQ(w, U(p.wynik)) << p.lista << " / " << p.hint;
    }
    // NaLiscie matches a substring, so an item inside other text still counts.
    EXPECT_TRUE(NaLiscie(U("xx pł. główna yy"), U("pł. główna")));  // substring test
    EXPECT_FALSE(NaLiscie(U("silnik, "), U("pł. główna")));
}

class KsiazkaTest : public test::ModulBazyTest {
protected:
    KsiazkaTest() { m = utworzModul(); }
    void sql(const QString& s) { m->ADOConReparant.executeScript(s); }
    std::unique_ptr<TModul_bazy> m;
};

TEST_F(KsiazkaTest, ZmianyOznaczoneJednaListaPoDacie) {
    db::DataSet zmiany;
    zmiany.setConnection(&m->ADOConReparant);
    // kSqlZmianyKS for register 1 returns no rows before anything is marked for the book.
    OtworzDlaKasy(zmiany, kSqlZmianyKS, 1);
    EXPECT_TRUE(zmiany.isEmpty());  // nothing marked for the book
    // Rows are marked in both tables with different flag values, -1 in tHistMI and 1 in
    // WymModulow. Unmarked rows and a row of register 2 are added so the query must leave them
    // out.
    sql(QStringLiteral(
        "UPDATE tHistMI SET tHistMIDoKS = -1, tHistMINotaKS = 'Zmiana A', tHistMIDataZmiany = 45500;"
        "INSERT INTO tHistMI (tHistMIKasaID, tHistMIDataZmiany, tHistMIDoKS, tHistMINotaKS) VALUES "
        "(1, 45700, 0, 'nieoznaczona'), (2, 45300, -1, 'inna kasa');"
        "UPDATE WymModulow SET tWymModuluDoKS = 1, tWymModuluNotaKS = 'Wymiana', DataFiskalizacji = "
        "45400 WHERE id = 1;"
        "INSERT INTO WymModulow (KasaID, DataFiskalizacji, tWymModuluDoKS, tWymModuluNotaKS) VALUES "
        "(1, 45600, 1, 'Wymiana 2'), (1, 45000, 0, 'nieoznaczona')"));
    OtworzDlaKasy(zmiany, kSqlZmianyKS, 1);
    QStringList noty;
    // Rows of both tables come back as one list ordered by date: Wymiana (45400), Zmiana A
    // (45500), Wymiana 2 (45600). The rows marked 0 and register 2's row are absent.
    for (zmiany.first(); !zmiany.eof(); zmiany.next())
        noty << zmiany.fieldByName(QStringLiteral("NotaKS")).asString();
    EXPECT_EQ(noty, (QStringList{QStringLiteral("Wymiana"), QStringLiteral("Zmiana A"),
                                 QStringLiteral("Wymiana 2")}));
}

TEST_F(KsiazkaTest, TylkoPrzegladyObowiazkowe) {
    // Existing rows are set to kind 0, and rows of kinds 1, 2 and 0 for register 1 plus one for
    // register 2 are added. Exactly two rows must come back, which tests the kind and register
    // filters together.
    sql(QStringLiteral("UPDATE HistPrzegladow SET tHistPrzeglRodzaj = 0;"
                       "INSERT INTO HistPrzegladow (KasaID, DataWykonania, tHistPrzeglRodzaj) VALUES "
                       "(1, 46001, 1), (1, 46002, 2), (1, 46003, 0), (2, 46004, 0)"));
    db::DataSet p;
    p.setConnection(&m->ADOConReparant);
    OtworzDlaKasy(p, kSqlPrzegladyKS, 1);
    EXPECT_EQ(p.recordCount(), 2);
}

// The editor's "Zapisz" and closing touch only its own order; another order's pending change
// survives both and is written by the closing refresh's batch.
TEST_F(KsiazkaTest, ZapisIPorzucenieTylkoWlasnegoZlecenia) {
    // Runs once saving and once dropping; the UPDATE resets both orders to NULL so neither pass
    // sees the other's writes.
    for (const bool zapis : {true, false}) {
        sql(QStringLiteral("UPDATE zlec_kasy SET tZlecStanPlomb = NULL"));
        db::DataSet& z = *m->ADSZlecKas;
        // Reopened on a plain query ordered by Id, so the first row is order 1 and the next row is
        // order 2.
        z.close();
        z.setCommandText(QStringLiteral("SELECT * FROM zlec_kasy ORDER BY Id"));
        z.setUniqueTable(QStringLiteral("zlec_kasy"));
        z.open();
        // Batch locking is required here; otherwise the first post() would write "inne" at once
        // and stan(1) could not be empty.
        ASSERT_EQ(z.lockType, db::LockType::BatchOptimistic);
        z.edit();
        z.fieldByName(QStringLiteral("tZlecStanPlomb")).setAsString(QStringLiteral("inne"));
        z.post();
        // Row 1 stays posted but unsent, and row 2 is left in edit for the helper to save or drop.
        z.next();
        z.edit();
        z.fieldByName(QStringLiteral("tZlecStanPlomb")).setAsString(QStringLiteral("moje"));
        if (zapis)
            ZapiszZlecenieKS(z);
        else
            PorzucZlecenieKS(z);
        auto stan = [this](int id) {
            return m->ADOConReparant
                .scalar(QStringLiteral("SELECT tZlecStanPlomb FROM zlec_kasy WHERE Id = %1").arg(id))
                .toString();
        };
        EXPECT_EQ(stan(2), zapis ? QStringLiteral("moje") : QString()) << zapis;
        EXPECT_EQ(stan(1), QString()) << zapis;
        // The other order's change survives either helper and is written only by updateBatch().
        EXPECT_TRUE(z.hasPendingChanges()) << zapis;
        z.updateBatch();
        EXPECT_EQ(stan(1), QStringLiteral("inne")) << zapis;
    }
}

}  // namespace
