/*
 * Tests device-list rules on the UrzadzeniaTest fixture. FiltrListyUrzadzen turns filter
 * conditions into a dataset filter whose text matches literally, and WarunkiKolorow picks the
 * columns to colour. SqlUrzadzenDoPrzegladu wraps the device query to list inspections due by a
 * cutoff day. The inspection fixture drives RozpocznijPrzeglad, ZapiszPrzegladUrzadzenia and
 * WycofajPrzeglad, answering their questions from the ui.odpowiedzi queue in order, and then reads
 * TUrzadzenia and HistPrzeglUrzadzen. Liquidation and UrzadzeniaDlaZlecenia are checked for what
 * they store and what they put back.
 */
#include "UrzadzeniaFixture.h"
#include "core/FunkcjeBazy.h"
#include "core/db/Filtr.h"
#include "devices/RegulyListyUrzadzen.h"
#include "devices/RegulyPrzegladowUrzadzen.h"

namespace rpr::test {
namespace {

// Devices: 1 "W-1" kind 1 (the fixture's), 2 "A%1" and 3 "A_2" of kind 2, 4 without a model.
class ListaUrzadzenRegulyTest : public UrzadzeniaTest {
protected:
    // Kind 2 with model D-1 adds devices 2 and 3, whose serials hold a literal % and _, and device
    // 4 has no model. AX2 is the serial a % or _ taken as a wildcard would also match.
    ListaUrzadzenRegulyTest() {
        sql(QStringLiteral(
            "INSERT INTO TRodzUrzadzen (ID, Nazwa) VALUES (2, 'Drukarka');"
            "INSERT INTO TModelUrzadzenia (ID, RodzajID, Nazwa) VALUES (2, 2, 'D-1');"
            "INSERT INTO TUrzadzenia (ID, ModelID, NrSeryjny, FirmaID, OpiekunID, Status) VALUES "
            "(2, 2, 'A%1', 1, 1, 1), (3, 2, 'A_2', 1, 2, 1), (4, NULL, 'AX2', 1, 1, 1);"));
        m().ADSUrzadzenia->setParameter(QStringLiteral("Status"), 1);
        m().ADSUrzadzenia->setParameter(QStringLiteral("Status2"), 2);
        m().OtworzBazy({m().ADSUrzadzenia});
    }
    // An empty filter also switches filtering off. Serials are sorted by code point, so "A%1" <
    // "AX2" < "A_2" < "W-1", and the result does not depend on row order.
    QStringList pokazane(const QString& filtr) {
        db::DataSet& u = *m().ADSUrzadzenia;
        u.setFilter(filtr);
        u.setFiltered(!filtr.isEmpty());
        QStringList w;
        for (u.first(); !u.eof(); u.next()) w << pole(&u, "NrSeryjny").asString();
        w.sort();
        return w;
    }
};

TEST_F(ListaUrzadzenRegulyTest, FiltrLiteralnyZRodzajemIReparantem) {
    const QStringList nr{QStringLiteral("NrSeryjny")};
    struct P {
        const char* opis;
        WarunkiFiltraUrzadzen w;
        QString filtr;  // empty: not compared
        QStringList wiersze;
    };
    // The conditions are given by position: text, filtering mode, kind, technician, three fields
    // left empty, and the ticked columns. "percent literal" finds only A%1, so % is matched as a
    // character. With the mode false, the text is dropped and only kind and technician remain.
    const P przypadki[] = {
        {"kind only", {{}, true, 2, {}, {}, {}, {}, nr}, QStringLiteral("RodzajID = 2"),
         {QStringLiteral("A%1"), QStringLiteral("A_2")}},
        {"percent literal", {QStringLiteral("%"), true, {}, {}, {}, {}, {}, nr}, {},
         {QStringLiteral("A%1")}},
        {"underscore literal", {QStringLiteral("A_"), true, {}, {}, {}, {}, {}, nr}, {},
         {QStringLiteral("A_2")}},
        {"text and technician", {QStringLiteral("A"), true, {}, 1, {}, {}, {}, nr}, {},
         {QStringLiteral("A%1"), QStringLiteral("AX2")}},
        {"search mode keeps restrictions only", {QStringLiteral("A"), false, 2, 2, {}, {}, {}, nr},
         QStringLiteral("RodzajID = 2 AND OpiekunID = 2"), {QStringLiteral("A_2")}},
        {"no column ticked", {QStringLiteral("A"), true, 2, {}, {}, {}, {}, {}},
         QStringLiteral("RodzajID = 2"), {QStringLiteral("A%1"), QStringLiteral("A_2")}},
        {"nothing", {}, QString(),
         {QStringLiteral("A%1"), QStringLiteral("AX2"), QStringLiteral("A_2"),
          QStringLiteral("W-1")}},
    };
    for (const P& p : przypadki) {
        SCOPED_TRACE(p.opis);
        const QString f = FiltrListyUrzadzen(p.w);
        // A null expected filter skips the text comparison for cases where only the shown rows
        // matter.
        if (!p.filtr.isNull()) {
            EXPECT_EQ(f, p.filtr);
        }
        EXPECT_EQ(pokazane(f), p.wiersze);
    }
}

TEST_F(ListaUrzadzenRegulyTest, FiltrAdresuIKolumnyZaznaczone) {
    // Installation 2 gets a street with a literal % and an upper-case Polish city, and requery
    // reloads the list. The lower-case "gdańsk" still matches, so letter case is ignored beyond
    // ASCII. "1_" finds nothing because _ is literal.
    sql(QStringLiteral("UPDATE TMInstal SET Ulica = 'LIPOWA 1%', Miasto = 'GDAŃSK' WHERE Id = 2;"));
    m().ADSUrzadzenia->requery();
    WarunkiFiltraUrzadzen w;
    w.filtrowanie = true;
    w.ulica = QStringLiteral("1%");
    w.miasto = QStringLiteral("gdańsk");
    EXPECT_EQ(pokazane(FiltrListyUrzadzen(w)), QStringList{QStringLiteral("W-1")});
    w.ulica = QStringLiteral("1_");
    EXPECT_TRUE(pokazane(FiltrListyUrzadzen(w)).isEmpty());
    // Each ticked column is its own bracketed term, joined by OR.
    w = {};
    w.filtrowanie = true;
    w.tekst = QStringLiteral("W-100");
    w.kolumny = {QStringLiteral("NrSeryjny"), QStringLiteral("Model")};
    EXPECT_EQ(pokazane(FiltrListyUrzadzen(w)), QStringList{QStringLiteral("W-1")});
    // Matches of the warranty card column are not coloured.
    w.kolumny << QStringLiteral("NrGwar");
    EXPECT_EQ(WarunkiKolorow(w).kolumny, (QStringList{QStringLiteral("NrSeryjny"), QStringLiteral("Model")}));
}

TEST_F(ListaUrzadzenRegulyTest, DoPrzegladuTylkoZDataIOkresem) {
    const double warunek = d(2026, 6, 30);
    // Every device gets mode 2, a 12-month period and a next date before the cutoff. Device 2 has
    // period 0, device 3 a zero date and device 4 a null date, and none of these is due. Of the
    // new rows, L-1's next date equals the cutoff and is due, while L-2 and P-1 fall one day after
    // it.
    sql(QStringLiteral(
            "UPDATE TUrzadzenia SET TrybZawiadOPrzID = 2, CoIlePrzeglad = 12, DataNastPrzegl = %1;"
            "UPDATE TUrzadzenia SET CoIlePrzeglad = 0 WHERE ID = 2;"
            "UPDATE TUrzadzenia SET DataNastPrzegl = 0 WHERE ID = 3;"
            "UPDATE TUrzadzenia SET DataNastPrzegl = NULL WHERE ID = 4;"
            "INSERT INTO TUrzadzenia (ID, ModelID, NrSeryjny, Status, CoIlePrzeglad, "
            "TrybZawiadOPrzID, DataNastPrzegl) VALUES (5, 1, 'L-1', 2, 12, 2, %2), "
            "(6, 1, 'L-2', 2, 12, 2, %3), (7, 1, 'P-1', 1, 12, 2, %3);")
            .arg(d(2026, 1, 1))
            .arg(d(2026, 6, 30))
            .arg(d(2026, 7, 1)));
    db::DataSet& u = *m().ADSUrzadzenia;
    // The list's own SQL is kept and wrapped. The dataset is closed first, so the new text and
    // parameters apply when it opens.
    const QString kartoteka = u.commandText();
    u.close();
    u.setCommandText(SqlUrzadzenDoPrzegladu(kartoteka));
    u.setParameter(QStringLiteral("warunek"), warunek);
    // Only modes 2 and 3 are enabled, and every device here has mode 2. Tryb1 to Tryb4 take the
    // four values in order.
    const std::array<int, 4> tryby = ParametryTrybow({false, true, true, false});
    for (int i = 0; i < 4; ++i) u.setParameter(QStringLiteral("Tryb%1").arg(i + 1), tryby[i]);
    const struct {
        bool aktywne, zlikwidowane;
        QStringList wiersze;
    } przypadki[] = {
        {true, false, {QStringLiteral("W-1")}},
        {false, true, {QStringLiteral("L-1")}},
        {true, true, {QStringLiteral("L-1"), QStringLiteral("W-1")}},
        {false, false, {QStringLiteral("W-1")}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(testing::Message() << p.aktywne << p.zlikwidowane);
        // ParametryStatusu maps the two ticks to Status and Status2. With neither ticked, the rows
        // are the same as with active only.
        const StatusKas s = ParametryStatusu(p.aktywne, p.zlikwidowane);
        u.setParameter(QStringLiteral("Status"), s.Status);
        u.setParameter(QStringLiteral("Status2"), s.Status2);
        // The first case opens the dataset, and later cases requery it with the new parameters.
        if (u.active()) u.requery(); else u.open();
        EXPECT_EQ(pokazane(QString()), p.wiersze);
    }
}

// --- Inspections, history, liquidation

class PrzegladyUrzadzenTest : public UrzadzeniaTest {
protected:
    // Device 1 gets a 12-month period, inspection technician 1, and last and next dates a year
    // apart. Device 2 has caretaker 2, mode 3 and no period.
    PrzegladyUrzadzenTest() {
        sql(QStringLiteral("UPDATE TUrzadzenia SET CoIlePrzeglad = 12, IDSerwDoPrzegl = 1, "
                           "DataOstPrzeglad = %1, DataNastPrzegl = %2 WHERE ID = 1;"
                           "INSERT INTO TUrzadzenia (ID, ModelID, NrSeryjny, Status, OpiekunID, "
                           "TrybZawiadOPrzID) VALUES (2, 1, 'W-2', 1, 2, 3);")
                .arg(d(2025, 1, 31))
                .arg(d(2026, 1, 31)));
        m().OtworzBazy({m().ADSUrzadzenia});
    }
    // Returns period;last;next;mode;status with '-' for each null, so a missing value is told
    // apart from zero.
    QString urzadzenie(int id) {
        return wartosc(QStringLiteral("SELECT coalesce(CoIlePrzeglad, '-') || ';' || "
                                      "coalesce(DataOstPrzeglad, '-') || ';' || "
                                      "coalesce(DataNastPrzegl, '-') || ';' || "
                                      "coalesce(TrybZawiadOPrzID, '-') || ';' || Status FROM "
                                      "TUrzadzenia WHERE ID = %1")
                           .arg(id))
            .toString();
    }
    db::Field& h(const char* n) { return pole(m().ADSHPrzUrzadzen, n); }
};

TEST_F(PrzegladyUrzadzenTest, PrzegladNaUrzadzeniuZIdentyfikatora) {
    m().ADSUrzadzenia->locate(QStringLiteral("ID"), 1);  // the list stands on another device
    // The inspection opens on device 2 from its id, and the new row starts on today's date.
    ASSERT_TRUE(RozpocznijPrzeglad(m(), 2));
    EXPECT_EQ(h("UrzadzenieID").asInteger(), 2);
    EXPECT_EQ(h("TrybNastID").asInteger(), 3);
    EXPECT_EQ(h("ReparantID").asInteger(), 2);  // no inspection technician: the caretaker
    EXPECT_EQ(h("DataWykonania").asDate(), ui.now().date());
    // Period 0 refused, the row stays; the device had no period: the question.
    EXPECT_EQ(ZapiszPrzegladUrzadzenia(m(), 2), WynikPrzegladu::OkresZerowy);
    EXPECT_TRUE(m().ADSHPrzUrzadzen->editing());
    h("NaIleMiesiecy").setAsInteger(6);
    h("DataWykonania").setAsFloat(d(2026, 3, 31));
    h("TrybNastID").setAsInteger(1);
    // Answers are used in order: Cancel returns to the form with the row still being edited, and
    // No drops it, so the history keeps one row.
    ui.odpowiedzi = {mrCancel, mrNo};
    EXPECT_EQ(ZapiszPrzegladUrzadzenia(m(), 2), WynikPrzegladu::Powrot);
    EXPECT_EQ(ZapiszPrzegladUrzadzenia(m(), 2), WynikPrzegladu::Porzucony);
    EXPECT_EQ(ile(QStringLiteral("HistPrzeglUrzadzen")), 1);
    ui.odpowiedzi = {mrYes};
    // Yes saves: period 6 and mode 1 go to device 2, and the last date is the inspection day. The
    // next date is six months later, and from a month's last day it lands on the last day of the
    // target month.
    EXPECT_EQ(ZapiszPrzegladUrzadzenia(m(), 2), WynikPrzegladu::Zapisany);
    EXPECT_EQ(urzadzenie(2), QStringLiteral("6;%1;%2;1;1").arg(d(2026, 3, 31)).arg(d(2026, 9, 30)));
    EXPECT_EQ(wartosc(QStringLiteral("SELECT DataNastepnego FROM HistPrzeglUrzadzen WHERE "
                                     "UrzadzenieID = 2"))
                  .toDouble(),
              d(2026, 9, 30));
    EXPECT_EQ(urzadzenie(1), QStringLiteral("12;%1;%2;2;1").arg(d(2025, 1, 31)).arg(d(2026, 1, 31)));
    // Saving moves the list to device 2.
    EXPECT_EQ(pole(m().ADSUrzadzenia, "ID").asInteger(), 2);
    // A device with a period is not asked about; its inspection technician is proposed.
    ui.wyczysc();
    ASSERT_TRUE(RozpocznijPrzeglad(m(), 1));
    EXPECT_EQ(h("ReparantID").asInteger(), 1);
    // Device 1 already has a period, so it saves without asking and shows no message.
    EXPECT_EQ(ZapiszPrzegladUrzadzenia(m(), 1), WynikPrzegladu::Zapisany);
    EXPECT_TRUE(ui.pokazane.empty());
}

TEST_F(PrzegladyUrzadzenTest, WycofanieNajnowszegoWgDaty) {
    // Entered out of date order: row 3 is the newest by date.
    sql(QStringLiteral("DELETE FROM HistPrzeglUrzadzen;"
                       "INSERT INTO HistPrzeglUrzadzen (ID, UrzadzenieID, DataWykonania, "
                       "TrybNastID, NaIleMiesiecy) VALUES (2, 1, %1, 3, 6), (3, 1, %2, 4, 24), "
                       "(4, 1, %3, 1, 12);")
            .arg(d(2024, 8, 31))
            .arg(d(2025, 6, 1))
            .arg(d(2025, 1, 31)));
    // Withdrawing removes the newest row by date, row 3, not the highest id. Cancel keeps all
    // three rows.
    ui.odpowiedzi = {mrCancel};
    EXPECT_FALSE(WycofajPrzeglad(m(), 1));
    EXPECT_EQ(ile(QStringLiteral("HistPrzeglUrzadzen")), 3);
    ui.odpowiedzi = {mrOk, mrOk};
    // Each withdrawal takes one answer. The device then takes the period, date and mode of the
    // newest remaining row, with the next date recomputed. Row 4 gives 12 months, and row 2 gives
    // six months from the 31st, which ends on the last day of February.
    EXPECT_TRUE(WycofajPrzeglad(m(), 1));
    EXPECT_EQ(wartosc(QStringLiteral("SELECT group_concat(ID) FROM HistPrzeglUrzadzen")).toString(),
              QStringLiteral("2,4"));
    EXPECT_EQ(urzadzenie(1), QStringLiteral("12;%1;%2;1;1").arg(d(2025, 1, 31)).arg(d(2026, 1, 31)));
    EXPECT_TRUE(WycofajPrzeglad(m(), 1));
    EXPECT_EQ(urzadzenie(1), QStringLiteral("6;%1;%2;3;1").arg(d(2024, 8, 31)).arg(d(2025, 2, 28)));
    ui.odpowiedzi = {mrOk};
    EXPECT_TRUE(WycofajPrzeglad(m(), 1));
    // With the history empty, the period is 0 and the dates and mode are null. A further
    // withdrawal shows only the empty-list error.
    EXPECT_EQ(urzadzenie(1), QStringLiteral("0;-;-;-;1"));
    ui.wyczysc();
    EXPECT_FALSE(WycofajPrzeglad(m(), 1));
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].tekst, QStringLiteral("Lista przeglądów jest pusta!"));
    EXPECT_EQ(ui.pokazane[0].tytul, QStringLiteral("Błąd!"));
}

TEST_F(PrzegladyUrzadzenTest, WycofanieUZlikwidowanegoZachowujeDateLikwidacji) {
    sql(QStringLiteral("UPDATE TUrzadzenia SET Status = 2, DataNastPrzegl = %1 WHERE ID = 1;"
                       "UPDATE HistPrzeglUrzadzen SET NaIleMiesiecy = 12, TrybNastID = 2;"
                       "INSERT INTO HistPrzeglUrzadzen (ID, UrzadzenieID, DataWykonania, "
                       "NaIleMiesiecy) VALUES (2, 1, 46100, 6);")
            .arg(d(2026, 2, 2)));
    // On a liquidated device, withdrawing restores the period, last date and mode of the remaining
    // row. It keeps DataNastPrzegl, the liquidation date, and Status 2.
    ui.odpowiedzi = {mrOk, mrOk};
    EXPECT_TRUE(WycofajPrzeglad(m(), 1));
    EXPECT_EQ(urzadzenie(1), QStringLiteral("12;46000;%1;2;2").arg(d(2026, 2, 2)));
    EXPECT_TRUE(WycofajPrzeglad(m(), 1));
    EXPECT_EQ(urzadzenie(1), QStringLiteral("0;-;%1;-;2").arg(d(2026, 2, 2)));
}

TEST_F(PrzegladyUrzadzenTest, LikwidacjaZDataLubBez) {
    // Without a date, only the state and description are stored: the device keeps status 1 and
    // gets no next date.
    ZapiszLikwidacje(m(), 2, QDate(), QStringLiteral("Stan"), QStringLiteral("Opis"));
    EXPECT_EQ(wartosc(QStringLiteral("SELECT StanUrzadz || ';' || PrzLikwidacji || ';' || Status "
                                     "|| ';' || coalesce(DataNastPrzegl, '-') FROM TUrzadzenia "
                                     "WHERE ID = 2"))
                  .toString(),
              QStringLiteral("Stan;Opis;1;-"));
    // With a date, the device turns to status 2 and its next date becomes the liquidation day.
    // Setting status 1 again recomputes the next date from the last inspection plus 12 months.
    ZapiszLikwidacje(m(), 1, QDate(2026, 3, 16), QStringLiteral("S"), QString());
    EXPECT_EQ(urzadzenie(1), QStringLiteral("12;%1;%2;2;2").arg(d(2025, 1, 31)).arg(d(2026, 3, 16)));
    // Restoring recomputes the next date.
    UstawStatusUrzadzenia(1, 1, QDateTime());
    EXPECT_EQ(urzadzenie(1), QStringLiteral("12;%1;%2;2;1").arg(d(2025, 1, 31)).arg(d(2026, 1, 31)));
}

TEST_F(PrzegladyUrzadzenTest, UrzadzeniaDlaZleceniaWracajaDoStanuListy) {
    // Device 2 is liquidated. While UrzadzeniaDlaZlecenia lives, the filter is off and both
    // devices show. Destroying it restores the filter text, Status2 of 1 and the single row.
    sql(QStringLiteral("UPDATE TUrzadzenia SET Status = 2 WHERE ID = 2"));
    db::DataSet& u = *m().ADSUrzadzenia;
    u.setFilter(QStringLiteral("NrSeryjny LIKE '%W-1%'"));
    u.setFiltered(true);
    {
        UrzadzeniaDlaZlecenia z(u);
        EXPECT_FALSE(u.filtered());
        EXPECT_EQ(u.recordCount(), 2);
    }
    EXPECT_TRUE(u.filtered());
    EXPECT_EQ(u.filter(), QStringLiteral("NrSeryjny LIKE '%W-1%'"));
    EXPECT_EQ(u.parameter(QStringLiteral("Status2")).toInt(), 1);
    EXPECT_EQ(u.recordCount(), 1);
}

}  // namespace
}  // namespace rpr::test
