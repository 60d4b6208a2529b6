/*
 * Tests the installation-place helpers: weekday sets stored as a sum, the book note for a change
 * of place, the per-taxpayer code check, the address text of a register's place, and moving a
 * register to another place. The database tests run on the module from MiejscaTest and first edit
 * rows with plain SQL. In the case tables, those edits build on each other within a test.
 * ZapiszZmianeMiejsca must write the register's new place and, on request, one history row; if the
 * history insert fails, neither is kept.
 */
#include <gtest/gtest.h>

#include "BazaModulu.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/MiejscaInstalacji.h"

using namespace rpr;

namespace {

QString U(const char* tekst) {
    return QString::fromUtf8(tekst);
}

// Day i of DniTygodnia counts 2 to the power i+1, so 2 is the first day and 128 the seventh. So 62
// = 2+4+8+16+32 gives the first five days, 130 = 2+128 the first and last, and 254 all seven.
TEST(DniCzynne, ZSumy) {
    const struct {
        int suma;
        DniTygodnia dni;
    } przypadki[] = {
        {62, {true, true, true, true, true, false, false}},
        {254, {true, true, true, true, true, true, true}},
        {2, {true, false, false, false, false, false, false}},
        {130, {true, false, false, false, false, false, true}},
        {0, {}},
    };
    for (const auto& p : przypadki) EXPECT_EQ(DniZSumy(p.suma), p.dni) << p.suma;
}

TEST(DniCzynne, SumaIPoprawkaPustych) {
    DniTygodnia dni{true, false, true, false, false, false, true};
    // Days one, three and seven give 2 + 8 + 128 = 138, and ile counts the three days set.
    SumaDni s = PoliczDni(dni);
    EXPECT_EQ(s.suma, 2 + 8 + 128);
    EXPECT_EQ(s.ile, 3);
    EXPECT_FALSE(s.poprawiono);

    // An empty week is corrected to the first day only, giving suma 2 and ile 1. The correction is
    // made in the array passed in.
    DniTygodnia zadne{};
    s = PoliczDni(zadne);
    EXPECT_EQ(s.suma, 2);
    EXPECT_EQ(s.ile, 1);
    EXPECT_TRUE(s.poprawiono);
    EXPECT_TRUE(zadne[0]);
}

TEST(NotaKsiazki, AdresWJednejLinii) {
    // The CRLF-separated address lines are joined with ", ", the date is written as dd.MM.yyyy,
    // and the note ends with a full stop.
    EXPECT_EQ(NotaZmianyMiejsca(QDate(2026, 3, 5), QStringLiteral("Sklep\r\nDługa 1\r\n90-001 Łódź")),
              U("Zmiana miejsca użytkowania. Od daty 05.03.2026. Nowy adres: Sklep, Długa 1, "
                "90-001 Łódź."));
}

class MiejscaTest : public test::ModulBazyTest {
protected:
    MiejscaTest() { m = utworzModul(); }
    void sql(const QString& s) { m->ADOConReparant.executeScript(s); }
    QVariant wartosc(const QString& s) { return m->ADOConReparant.scalar(s); }
    int wierszyHistorii() { return wartosc(QStringLiteral("SELECT count(*) FROM tHistMI")).toInt(); }
    std::unique_ptr<TModul_bazy> m;
};

TEST_F(MiejscaTest, KodZajetyTylkoUTegoPodatnika) {
    // The apostrophe in O'Brien checks that the code reaches the query quoted correctly; place 2
    // now carries that code.
    sql(QStringLiteral("UPDATE TMInstal SET KodMInst = 'O''Brien' WHERE Id = 2"));
    const struct {
        int firma;
        const char* kod;
        bool zajety;
    } przypadki[] = {{1, "ŻAK1", true}, {2, "ŻAK1", false}, {1, "O'Brien", true}, {1, "NOWY", false}};
    for (const auto& p : przypadki)
        EXPECT_EQ(KodMiejscaZajety(m->ADOConReparant, p.firma, U(p.kod)), p.zajety) << p.kod;
}

TEST_F(MiejscaTest, AdresMiejscaKasyZTelefonami) {
    // Cases run in order and each UPDATE stays, so phones, flat number and post office build up.
    // NrLokalu turns "Piotrkowska 1" into "Piotrkowska 1/3", and tMInstalPocztaZaKodem = 1 puts
    // Poczta after the postal code. The "tel: " line appears only with a phone, and two phones are
    // joined by ", ".
    const struct {
        const char* zmiana;
        int kasa;
        const char* adres;
    } przypadki[] = {
        {"UPDATE TMInstal SET Telefon1 = NULL, Telefon2 = NULL", 1,
         "Sklep Żak\r\nPiotrkowska 1\r\n90-001 Łódź"},
        {"UPDATE TMInstal SET Telefon2 = '42 222'", 1,
         "Sklep Żak\r\nPiotrkowska 1\r\n90-001 Łódź\r\ntel: 42 222"},
        {"UPDATE TMInstal SET Telefon1 = '42 111', NrLokalu = '3'", 1,
         "Sklep Żak\r\nPiotrkowska 1/3\r\n90-001 Łódź\r\ntel: 42 111, 42 222"},
        {"UPDATE TMInstal SET Poczta = 'Łódź 1', tMInstalPocztaZaKodem = 1, Telefon2 = NULL", 1,
         "Sklep Żak\r\nPiotrkowska 1/3\r\n90-001 Łódź 1\r\ntel: 42 111"},
        {"UPDATE kasy SET MInstalacjiID = NULL WHERE Id = 2", 2, "\r\n \r\n "},
        {"SELECT 1", 99, "\r\n \r\n "},
    };
    for (const auto& p : przypadki) {
        sql(QString::fromUtf8(p.zmiana));
        // A register with no place, or an unknown Id such as 99, still gives three lines: an empty
        // one, then two single blanks.
        EXPECT_EQ(AdresMIzKasyID(*m->ADSRoboczy, p.kasa), U(p.adres)) << p.zmiana;
    }
}

TEST_F(MiejscaTest, PrzygotowanieBledy) {
    // Register 10 has no taxpayer, and register 11 points at taxpayer 77, which must not be found.
    sql(QStringLiteral("INSERT INTO kasy (Id, NrUnikatowy, Status, PodatnikID) VALUES "
                       "(10, 'BEZ1', 1, NULL), (11, 'BEZ2', 1, 77)"));
    const struct {
        int kasa;
        const char* blad;
    } przypadki[] = {{0, "Nie znaleziono kasy"},
                     {3, "Nie znaleziono kasy"},  // liquidated: not among the listed registers
                     {10, "Kasa nie posiada podatnika"},
                     {11, "Nie znaleziono firmy"},
                     {2, ""}};
    // Each case stops at a different stage: register not listed, no taxpayer id, taxpayer row
    // missing; an empty string means ready. The last case, register 2, leaves ADSKasy on it and
    // ADSFirmyAll on its taxpayer 1.
    for (const auto& p : przypadki)
        EXPECT_EQ(PrzygotujZmianeMiejsca(*m, p.kasa), U(p.blad)) << p.kasa;
    EXPECT_EQ(m->ADSKasy->fieldByName(QStringLiteral("Id")).asInteger(), 2);
    EXPECT_EQ(m->ADSFirmyAll->fieldByName(QStringLiteral("Id")).asInteger(), 1);
}

TEST_F(MiejscaTest, FiltrListyZdjetyIPrzywrocony) {
    db::DataSet& kasy = *m->ADSKasy;
    kasy.open();
    kasy.setFilter(QStringLiteral("NrUnikatowy = 'BCA12345678'"));
    kasy.setFiltered(true);
    ASSERT_EQ(kasy.recordCount(), 1);
    {
        // KasaBezFiltra lifts the filter to reach register 2, which the filter hides, and restores
        // the filter when it leaves scope.
        KasaBezFiltra k(kasy, 2);
        ASSERT_TRUE(k.znaleziona());
        EXPECT_EQ(kasy.fieldByName(QStringLiteral("Id")).asInteger(), 2);
    }
    EXPECT_TRUE(kasy.filtered());
    EXPECT_EQ(kasy.recordCount(), 1);
    // An Id absent from the table gives znaleziona() false.
    KasaBezFiltra brak(kasy, 99);
    EXPECT_FALSE(brak.znaleziona());
}

// Yes / No of the logging question and a failing history insert.
TEST_F(MiejscaTest, ZapisZmianyMiejsca) {
    const struct {
        const char* nazwa;
        bool zHistoria;
        bool awaria;
        int przeniesiona;  // the register's place afterwards
        int wierszy;       // history rows afterwards
    } przypadki[] = {
        {"tak", true, false, 1, 2},
        {"nie", false, false, 1, 1},
        {"awaria historii", true, true, 2, 1},
    };
    for (const auto& p : przypadki) {
        // Each case starts with register 2 on place 2 and only the first history row present.
        sql(QStringLiteral("DROP TRIGGER IF EXISTS awaria; UPDATE kasy SET MInstalacjiID = 2 WHERE "
                           "Id = 2; DELETE FROM tHistMI WHERE tHistMIID > 1"));
        if (p.awaria)
            sql(QStringLiteral("CREATE TRIGGER awaria BEFORE INSERT ON tHistMI BEGIN "
                               "SELECT RAISE(ABORT, 'awaria'); END"));
        db::DataSet& kasy = *m->ADSKasy;
        kasy.requery();
        kasy.setFilter(QStringLiteral("NrUnikatowy = 'BCA12345678'"));
        kasy.setFiltered(true);
        {
            KasaBezFiltra k(kasy, 2);
            ASSERT_TRUE(k.znaleziona());
            kasy.edit();
            kasy.fieldByName(QStringLiteral("MInstalacjiID")).setValue(1);
            // Fields in order are register 2, the date, reason, remark, book flag and book note,
            // as the last test reads them back from tHistMI.
            ZmianaMiejsca z{2, QDate(2026, 3, 5), U("Zmiana O'Reilly"), QStringLiteral("a'b"), true,
                            QStringLiteral("n'o")};
            bool rzucil = false;
            try {
                // With zHistoria false, no history row is written, yet the register still moves.
                ZapiszZmianeMiejsca(*m, z, p.zHistoria);
            } catch (const std::exception&) {
                rzucil = true;
            }
            EXPECT_EQ(rzucil, p.awaria) << p.nazwa;
            EXPECT_EQ(kasy.fieldByName(QStringLiteral("Id")).asInteger(), 2) << p.nazwa;
            // On failure, the dataset is still in edit with the unposted place 1; cancel()
            // discards it while the table keeps place 2.
            if (p.awaria) {
                EXPECT_TRUE(kasy.editing()) << p.nazwa;
                EXPECT_EQ(kasy.fieldByName(QStringLiteral("MInstalacjiID")).asInteger(), 1);
                kasy.cancel();
            }
        }
        EXPECT_EQ(wartosc(QStringLiteral("SELECT MInstalacjiID FROM kasy WHERE Id = 2")).toInt(),
                  p.przeniesiona)
            << p.nazwa;
        EXPECT_EQ(wartosc(QStringLiteral("SELECT MInstalacjiID FROM kasy WHERE Id = 1")).toInt(), 1)
            << p.nazwa;
        EXPECT_EQ(wierszyHistorii(), p.wierszy) << p.nazwa;
        // Clears the filter; the next case sets it again.
        kasy.setFiltered(false);
    }
    const auto wiersz = m->ADOConReparant.rows(QStringLiteral(
        "SELECT tHistMIKasaID, tHistMIIDPoprzMI, tHistMIIDNastMI, tHistMIDataZmiany, "
        "tHistMIPrzyczyna, tHistUwagi, tHistMIDoKS, tHistMINotaKS FROM tHistMI WHERE tHistMIID > 1"));
    // Rows from the earlier cases were deleted at the start of each following case, so only the
    // failing case could leave one here.
    ASSERT_TRUE(wiersz.empty());  // the last case failed: nothing of it is left
    sql(QStringLiteral("DROP TRIGGER awaria"));
}

TEST_F(MiejscaTest, WierszHistoriiJakWpisano) {
    db::DataSet& kasy = *m->ADSKasy;
    KasaBezFiltra k(kasy, 2);
    kasy.edit();
    kasy.fieldByName(QStringLiteral("MInstalacjiID")).setValue(1);
    ZapiszZmianeMiejsca(*m, {2, QDate(2026, 3, 5), U("Zmiana O'Reilly"), QStringLiteral("a'b"), true,
                             QStringLiteral("n'o")},
                        true);
    const auto w = m->ADOConReparant.rows(QStringLiteral(
        "SELECT tHistMIKasaID, tHistMIIDPoprzMI, tHistMIIDNastMI, tHistMIDataZmiany, "
        "tHistMIPrzyczyna, tHistUwagi, tHistMIDoKS, tHistMINotaKS FROM tHistMI WHERE tHistMIID > 1"));
    ASSERT_EQ(w.size(), 1u);
    // Column by column: register 2, previous place 2, next place 1, the date back through
    // DataZSerialu, reason, remark, a nonzero flag for true, and the note. Apostrophes come back
    // unchanged.
    EXPECT_EQ(w[0][0].toInt(), 2);
    EXPECT_EQ(w[0][1].toInt(), 2);
    EXPECT_EQ(w[0][2].toInt(), 1);
    EXPECT_EQ(db::DataZSerialu(w[0][3].toDouble()), QDate(2026, 3, 5));
    EXPECT_EQ(w[0][4].toString(), U("Zmiana O'Reilly"));
    EXPECT_EQ(w[0][5].toString(), QStringLiteral("a'b"));
    EXPECT_NE(w[0][6].toInt(), 0);
    EXPECT_EQ(w[0][7].toString(), QStringLiteral("n'o"));
    // Saving leaves ADSKasy on the register it changed.
    EXPECT_EQ(m->ADSKasy->fieldByName(QStringLiteral("Id")).asInteger(), 2);
}

}  // namespace
