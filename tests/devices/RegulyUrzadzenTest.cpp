/*
 * Checks the device rules against a test database: month arithmetic for due dates, and how saving
 * a device and its inspection history writes TUrzadzenia and HistPrzeglUrzadzen. The fixture
 * supplies device 1 with one history row, the m() module whose ADSUrzadzenia dataset is edited
 * before each save, and the sql, ile and wartosc helpers that change and read tables directly.
 * Each save test first rewrites rows with sql, then edits the device and checks the stored result.
 */
#include "UrzadzeniaFixture.h"
#include "core/Wyjatki.h"
#include "devices/RegulyUrzadzen.h"

namespace rpr::test {
namespace {

TEST(DataPoMiesiacach, KoniecMiesiacaIBrakDaty) {
    struct P {
        QVariant data;
        int miesiace;
        QDate wynik;  // invalid: 0
    };
    // Day 31 is clamped to the last day of the target month: 2024-01-31 plus one month gives
    // 2024-02-29, in 2023 it gives 2023-02-28, and 2024-03-31 plus six gives 2024-09-30. A date
    // serial is accepted like a QDate; a null variant or serial 0 gives 0.
    for (const P& p : {P{QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},
                       P{QDate(2023, 1, 31), 1, QDate(2023, 2, 28)},
                       P{QDate(2024, 3, 31), 6, QDate(2024, 9, 30)},
                       P{QDate(2024, 5, 15), 0, QDate(2024, 5, 15)},
                       P{db::DoSerialu(QDate(2024, 8, 31)), 12, QDate(2025, 8, 31)},
                       P{QVariant(), 1, QDate()}, P{0.0, 12, QDate()}}) {
        SCOPED_TRACE(p.data.toString().toStdString());
        const double w = DataPoMiesiacach(p.data, p.miesiace);
        if (p.wynik.isValid())
            EXPECT_EQ(db::DataZSerialu(w), p.wynik);
        else
            EXPECT_EQ(w, 0);
    }
}

using ZapisTest = UrzadzeniaTest;

// Adding notes the previous row's next mode as this row's mode; correcting edits the last row;
// without rows correcting creates the first one.
TEST_F(ZapisTest, ZapiszPrzegladDodajeLubPoprawia) {
    // Row 1's next mode 3 should become the new row's performed mode, and device 1's notice mode 2
    // and interval 12 its next mode and months; device 2 gets mode 9 and no history.
    sql(QStringLiteral(
        "UPDATE HistPrzeglUrzadzen SET TrybNastID = 3, TrybWykonaniaID = 1 WHERE ID = 1;"
        "UPDATE TUrzadzenia SET CoIlePrzeglad = 12, TrybZawiadOPrzID = 2 WHERE ID = 1;"
        "INSERT INTO TUrzadzenia (ID, ModelID, NrSeryjny, Status, CoIlePrzeglad, "
        "TrybZawiadOPrzID) VALUES (2, 1, 'W-2', 1, 6, 9);"));
    edytujUrzadzenie1();
    ZapiszPrzeglad(m(), ZmianaPrzegladu::Dodaj, d(2026, 1, 31));
    EXPECT_EQ(ile(QStringLiteral("HistPrzeglUrzadzen")), 2);
    // The next date is 2026-01-31 plus the 12-month interval, so 2027-01-31.
    EXPECT_EQ(
        wartosc(QStringLiteral("SELECT TrybWykonaniaID || ';' || TrybNastID || ';' || "
                               "NaIleMiesiecy || ';' || DataNastepnego FROM HistPrzeglUrzadzen "
                               "WHERE ID = (SELECT max(ID) FROM HistPrzeglUrzadzen)"))
            .toString(),
        QStringLiteral("3;2;12;%1").arg(d(2027, 1, 31)));

    // Correcting keeps two rows and moves the last row's date instead of adding a third.
    ZapiszPrzeglad(m(), ZmianaPrzegladu::Popraw, d(2026, 2, 2));
    EXPECT_EQ(ile(QStringLiteral("HistPrzeglUrzadzen")), 2);
    EXPECT_EQ(
        wartosc(QStringLiteral("SELECT max(DataWykonania) FROM HistPrzeglUrzadzen")).toDouble(),
        d(2026, 2, 2));
    // Leaving edit lets the dataset move to device 2.
    m().ADSUrzadzenia->cancel();

    // A device without rows; its mode 9 is outside 1..4, so the row's own mode is 9 as well.
    ASSERT_TRUE(m().ADSUrzadzenia->locate(QStringLiteral("ID"), 2));
    m().ADSUrzadzenia->edit();
    // With no row to correct, Popraw inserts one, so the count becomes 1.
    ZapiszPrzeglad(m(), ZmianaPrzegladu::Popraw, d(2026, 3, 1));
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) || ';' || min(TrybWykonaniaID) FROM "
                                     "HistPrzeglUrzadzen WHERE UrzadzenieID = 2"))
                  .toString(),
              QStringLiteral("1;9"));
    m().ADSUrzadzenia->cancel();
}

TEST_F(ZapisTest, BezPrzegladowCzysciTrybIDaty) {
    struct P {
        int status;
        int coIle;
        bool trybIOstatnia;  // kept
        bool nastepna;       // kept
    };
    // Status 1 with interval 0 clears the mode and both dates; status 2 with interval 0 clears the
    // mode and last date but keeps the next one; a non-zero interval keeps all three.
    for (const P& p : {P{1, 0, false, false}, P{2, 0, false, true}, P{1, 12, true, true}}) {
        // Labels the case as status times 100 plus interval, for example 112 for status 1 with
        // interval 12.
        SCOPED_TRACE(p.status * 100 + p.coIle);
        sql(QStringLiteral("UPDATE TUrzadzenia SET Status = %1, CoIlePrzeglad = %2, "
                           "TrybZawiadOPrzID = 2, DataOstPrzeglad = 46000, DataNastPrzegl = 46100 "
                           "WHERE ID = 1")
                .arg(p.status)
                .arg(p.coIle));
        // Closed so the row rewritten by sql is read again on the next edit.
        m().ADSUrzadzenia->close();
        edytujUrzadzenie1();
        ZapiszUrzadzenie(m(), std::nullopt);
        EXPECT_EQ(!wartosc(QStringLiteral("SELECT TrybZawiadOPrzID FROM TUrzadzenia WHERE ID = 1"))
                       .isNull(),
                  p.trybIOstatnia);
        EXPECT_EQ(!wartosc(QStringLiteral("SELECT DataOstPrzeglad FROM TUrzadzenia WHERE ID = 1"))
                       .isNull(),
                  p.trybIOstatnia);
        EXPECT_EQ(!wartosc(QStringLiteral("SELECT DataNastPrzegl FROM TUrzadzenia WHERE ID = 1"))
                       .isNull(),
                  p.nastepna);
    }
}

// A device that cannot be written leaves no history row and keeps its input in edit.
TEST_F(ZapisTest, NieudanyZapisNieZostawiaWierszaHistorii) {
    // The trigger aborts every UPDATE of TUrzadzenia, so the device save throws.
    sql(QStringLiteral(
        "UPDATE TUrzadzenia SET CoIlePrzeglad = 12, DataOstPrzeglad = 46000 WHERE ID = 1;"
        "CREATE TRIGGER odmowa BEFORE UPDATE ON TUrzadzenia "
        "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END;"));
    edytujUrzadzenie1();
    pole(m().ADSUrzadzenia, "NrSeryjny").setAsString(QStringLiteral("W-1-nowy"));
    pole(m().ADSUrzadzenia, "DataOstPrzeglad").setAsFloat(46100);
    EXPECT_ANY_THROW(ZapiszUrzadzenie(m(), ZmianaPrzegladu::Dodaj));
    // History still holds only the fixture's row, so no history insert outlasts the failed device
    // write.
    EXPECT_EQ(ile(QStringLiteral("HistPrzeglUrzadzen")), 1);
    EXPECT_TRUE(m().ADSUrzadzenia->editing());
    EXPECT_EQ(pole(m().ADSUrzadzenia, "NrSeryjny").asString(), QStringLiteral("W-1-nowy"));
    m().ADSUrzadzenia->cancel();

    // Without the trigger the same input saves: one row is added and the next date is 46100 plus
    // 12 months.
    sql(QStringLiteral("DROP TRIGGER odmowa"));
    edytujUrzadzenie1();
    pole(m().ADSUrzadzenia, "DataOstPrzeglad").setAsFloat(46100);
    ZapiszUrzadzenie(m(), ZmianaPrzegladu::Dodaj);
    EXPECT_EQ(ile(QStringLiteral("HistPrzeglUrzadzen")), 2);
    EXPECT_EQ(
        wartosc(QStringLiteral("SELECT DataNastPrzegl FROM TUrzadzenia WHERE ID = 1")).toDouble(),
        DataPoMiesiacach(46100.0, 12));
}

}  // namespace
}  // namespace rpr::test
