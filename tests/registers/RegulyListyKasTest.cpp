// The register list's queries, filter and colours, without the window.
#include "BazaRejestrow.h"
#include "core/db/DzienSerial.h"
#include "registers/RegulyListyKas.h"

namespace rpr::test {
namespace {

// ParametryStatusu turns the two status boxes into the Status/Status2 pair the list queries take;
// the fixture test below lists active registers for {1, 1}, the liquidated one for {2, 2} and both
// for {2, 1}. When neither box is ticked, the result is the same as when only the active box is
// ticked.
TEST(RegulyListyKas, StatusBoxesGiveTheParameters) {
    const struct {
        bool aktywne, zlikwidowane;
        StatusKas wynik;
    } przypadki[] = {
        {true, true, {2, 1, true}},
        {false, true, {2, 2, false}},
        {true, false, {1, 1, true}},
        {false, false, {1, 1, true}},  // "Kasy aktywne" ticked again
    };
    for (const auto& p : przypadki) {
        const StatusKas s = ParametryStatusu(p.aktywne, p.zlikwidowane);
        EXPECT_EQ(s.Status, p.wynik.Status) << p.aktywne << p.zlikwidowane;
        EXPECT_EQ(s.Status2, p.wynik.Status2) << p.aktywne << p.zlikwidowane;
        EXPECT_EQ(s.aktywne, p.wynik.aktywne) << p.aktywne << p.zlikwidowane;
    }
    // ParametryTrybow maps each ticked box to its 1-based position and each unticked box to 0, so
    // {true, false, true, false} gives {1, 0, 3, 0}. A 0 is not inert: it matches registers whose
    // mode is 0, as the due-by-memory cases below show.
    EXPECT_EQ(ParametryTrybow({true, false, true, false}), (std::array<int, 4>{1, 0, 3, 0}));
}

// Registers 1, 2, 4 active, 3 liquidated; inspection and memory-full dates and modes below.
class ZapytaniaKas : public BazaRejestrow {
protected:
    // Dates are built around 13 Dec 2026: %1 is 16 Dec and %3 is 11 Dec, both inside the 1–20 Dec
    // window used below, while %2 is 22 Jan 2027, outside it. So register 1 is due only by
    // inspection (mode 1), register 2 only by memory-full date (mode 0), liquidated register 3 by
    // inspection (mode 2), and register 4 by inspection (mode 4).
    ZapytaniaKas() {
        const QDate d(2026, 12, 13);
        con().executeScript(
            QStringLiteral("UPDATE kasy SET DataNastPrzegladu = %1, DataWyliczRap = %2, "
                           "TrybZawiadOPrzID = 1 WHERE Id = 1;"
                           "UPDATE kasy SET DataNastPrzegladu = %2, DataWyliczRap = %1, "
                           "TrybZawiadOPrzID = 0 WHERE Id = 2;"
                           "UPDATE kasy SET DataNastPrzegladu = %1, TrybZawiadOPrzID = 2 WHERE Id = 3;"
                           "UPDATE kasy SET DataNastPrzegladu = %3, TrybZawiadOPrzID = 4 WHERE Id = 4;")
                .arg(db::DoSerialu(d.addDays(3)))
                .arg(db::DoSerialu(d.addDays(40)))
                .arg(db::DoSerialu(d.addDays(-2))));
    }
    // Reuses the module's working dataset, so it is closed before the SQL is swapped in and closed
    // again afterwards. The date and mode parameters are bound only when the query text has them,
    // because the plain file query takes just the two status parameters. Ids are sorted so the
    // comparison does not depend on the query's row order.
    QList<qint64> kasy(const QString& sql, const StatusKas& s, const std::array<int, 4>& tryby,
                       QDate od, QDate doDnia) {
        db::DataSet& ds = *modul->ADSRoboczy;
        ds.close();
        ds.setCommandText(sql);
        ds.setParameter(QStringLiteral("Status"), s.Status);
        ds.setParameter(QStringLiteral("Status2"), s.Status2);
        // The check for ":warunek" also matches ":warunekOD", so one test covers both date bounds
        // and the four mode parameters.
        if (sql.contains(QLatin1String(":warunek"))) {
            ds.setParameter(QStringLiteral("warunekOD"), db::DoSerialu(od));
            ds.setParameter(QStringLiteral("warunek"), db::DoSerialu(doDnia));
            for (int i = 0; i < 4; ++i)
                ds.setParameter(QStringLiteral("Tryb%1").arg(i + 1), tryby[i]);
        }
        ds.open();
        QList<qint64> w;
        for (ds.first(); !ds.eof(); ds.next())
            w << ds.fieldByName(QStringLiteral("Id")).asLargeInt();
        std::sort(w.begin(), w.end());
        ds.close();
        return w;
    }
};

TEST_F(ZapytaniaKas, FileAndDuePagesListByStatusDateKindAndModes) {
    // The file page's SQL is read from the module's register dataset; SqlKasDoPrzegladu derives
    // each due-page query from it plus the kind of date.
    const QString kartoteka = modul->ADSKasy->commandText();
    const QDate od(2026, 12, 1), doDnia(2026, 12, 20);
    // All four mode boxes are ticked, so only registers with modes 1 to 4 pass the mode condition.
    const std::array<int, 4> wszystkie{1, 2, 3, 4};
    const struct {
        const char* opis;
        QString sql;
        StatusKas status;
        std::array<int, 4> tryby;
        QList<qint64> kasy;
    } przypadki[] = {
        {"file, active", kartoteka, {1, 1, true}, wszystkie, {1, 2, 4}},
        {"file, both", kartoteka, {2, 1, true}, wszystkie, {1, 2, 3, 4}},
        {"file, liquidated", kartoteka, {2, 2, false}, wszystkie, {3}},
        {"due by inspection", SqlKasDoPrzegladu(kartoteka, RodzajDatyKas::Przegladu),
         {1, 1, true}, wszystkie, {1, 4}},
        {"due by inspection, both", SqlKasDoPrzegladu(kartoteka, RodzajDatyKas::Przegladu),
         {2, 1, true}, wszystkie, {1, 3, 4}},
        // register 2 has no mode: listed only while a mode box is unticked
        {"due by memory", SqlKasDoPrzegladu(kartoteka, RodzajDatyKas::ZapelnieniaModulu),
         {1, 1, true}, wszystkie, {}},
        {"due by memory, first mode unticked",
         SqlKasDoPrzegladu(kartoteka, RodzajDatyKas::ZapelnieniaModulu), {1, 1, true},
         ParametryTrybow({false, true, true, true}), {2}},
        {"due by inspection, first mode unticked",
         SqlKasDoPrzegladu(kartoteka, RodzajDatyKas::Przegladu), {1, 1, true},
         ParametryTrybow({false, true, true, true}), {4}},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(kasy(p.sql, p.status, p.tryby, od, doDnia), p.kasy) << p.opis;
}

// Each ticked column gives one bracketed group: its LIKE on the text, ANDed with the shared
// producer, reparant and address conditions. Groups are joined by ") OR  (", with two spaces. In
// the text, an apostrophe is doubled and a percent sign gets a backslash, while an underscore
// passes unchanged. With no column ticked, only the shared conditions remain; with none of those
// either, the result is an empty string. When filtering is off, the text adds nothing.
TEST(RegulyListyKas, FilterTakesTickedColumnsCombosAndAddressLiterally) {
    const QStringList dwie{QStringLiteral("NrUnikatowy"), QStringLiteral("NazwaFirmy")};
    const struct {
        WarunkiFiltraKas w;
        QString filtr;
    } przypadki[] = {
        {{QStringLiteral("AB"), true, {}, {}, {}, {}, {}, dwie},
         QStringLiteral("(NrUnikatowy LIKE '%AB%') OR  (NazwaFirmy LIKE '%AB%')")},
        {{QStringLiteral("O'N_%"), true, {}, {}, {}, {}, {}, {QStringLiteral("NazwaFirmy")}},
         QStringLiteral("(NazwaFirmy LIKE '%O''N_\\%%')")},
        {{QStringLiteral("AB"), true, 5, 7, {}, {}, QStringLiteral("RADOM"), dwie},
         QStringLiteral("(NrUnikatowy LIKE '%AB%' AND ProducentID = 5 AND IReparantID = 7 AND "
                        "Miasto LIKE '%RADOM%') OR  (NazwaFirmy LIKE '%AB%' AND ProducentID = 5 "
                        "AND IReparantID = 7 AND Miasto LIKE '%RADOM%')")},
        // no column ticked: only the combo and address conditions
        {{QStringLiteral("AB"), true, 5, {}, QStringLiteral("POLNA"), {}, {}, {}},
         QStringLiteral("ProducentID = 5 AND Ulica LIKE '%POLNA%'")},
        {{QStringLiteral("AB"), true, {}, {}, {}, {}, {}, {}}, QString()},
        // search mode: the text is no filter
        {{QStringLiteral("AB"), false, {}, {}, {}, QStringLiteral("26-"), {}, dwie},
         QStringLiteral("KodPocztowy LIKE '%26-%'")},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(FiltrListyKas(p.w), p.filtr) << p.w.tekst.toStdString();
}

TEST(RegulyListyKas, CellColoursFollowTheRulesInOrder) {
    const QDate dzis(2026, 12, 13);
    const QColor zolte(255, 233, 164), niebieski(0, 0, 255), zielony(0, 128, 0),
        szary(0x65, 0x65, 0x65), tloSzare(0xF2, 0xF2, 0xF2), fiolet(128, 0, 128),
        czerwony(255, 0, 0);
    // Each state below is a copy of this search-mode state with one change. The due-page state is
    // copied from the filter state, so the filter colours still apply there.
    StanSiatkiKas wyszukiwanie;
    wyszukiwanie.filtr.tekst = QStringLiteral("AB");
    wyszukiwanie.poleSortu = QStringLiteral("NrUnikatowy");
    wyszukiwanie.dzis = dzis;
    StanSiatkiKas filtr = wyszukiwanie;
    filtr.filtr.filtrowanie = true;
    filtr.filtr.kolumny = {QStringLiteral("NazwaFirmy")};
    filtr.filtr.miasto = QStringLiteral("rad");
    StanSiatkiKas oba = wyszukiwanie;
    oba.obaStatusy = true;
    StanSiatkiKas wybrane = wyszukiwanie;
    wybrane.tylkoWybrane = true;
    StanSiatkiKas due = filtr;
    due.stronaDoPrzegladu = true;
    // "ABC12345678" draws no unique-number warning and "AB1" does; both rows are active and have
    // no due date.
    const WierszKasy dobra{QStringLiteral("ABC12345678"), 1, {}};
    const WierszKasy zla{QStringLiteral("AB1"), 1, {}};
    const struct {
        const char* opis;
        // A reference member binds to the local states above; they outlive the array, which lives
        // only inside this test.
        const StanSiatkiKas& s;
        WierszKasy w;
        QString pole, tekst;
        QColor tlo, czcionka;
    } przypadki[] = {
        {"wrong unique number", wyszukiwanie, zla, "NrUnikatowy", "XY1", zolte, {}},
        {"unique number with a space", wyszukiwanie, {"ABC 12345678", 1, {}}, "NrUnikatowy",
         "XYZ", {}, {}},
        {"prefix of the sort column", wyszukiwanie, dobra, "NrUnikatowy", "abc12345678", {},
         niebieski},
        {"not the sort column", wyszukiwanie, dobra, "NazwaFirmy", "ABC", {}, {}},
        {"selected-only view", wybrane, dobra, "NrUnikatowy", "ABC12345678", {}, {}},
        {"filter column contains", filtr, dobra, "NazwaFirmy", "Firma ab", {}, niebieski},
        {"unticked filter column", filtr, dobra, "NrSeryjny", "AB", {}, {}},
        {"address edit", filtr, dobra, "Miasto", "Radom", {}, zielony},
        {"liquidated with both boxes", oba, {"ABC12345678", 2, {}}, "NrSeryjny", "S", tloSzare,
         szary},
        {"liquidated, one box", wyszukiwanie, {"ABC12345678", 2, {}}, "NrSeryjny", "S", {}, {}},
        {"due yesterday", due, {"ABC12345678", 1, dzis.addDays(-1)}, "Kodfirmy", "X", {}, fiolet},
        {"due over a week ago", due, {"ABC12345678", 1, dzis.addDays(-8)}, "Kodfirmy", "X", {},
         czerwony},
        {"due ahead", due, {"ABC12345678", 1, dzis.addDays(2)}, "Kodfirmy", "X", {}, {}},
        {"due page ignores the unique number", due, zla, "NrUnikatowy", "XY1", {}, {}},
        {"due page, filter match wins", due, {"ABC12345678", 1, dzis.addDays(-8)}, "NazwaFirmy",
         "AB", {}, niebieski},
    };
    // The cases give the rules in order. A bad unique number gives a yellow background, except on
    // the due page. The sort column gives a blue font when the cell starts with the text, ignoring
    // case. A ticked filter column gives blue when it contains the text. An address column
    // matching its edit gives green. A liquidated row is grey only when both status boxes are
    // ticked. On the due page, purple means up to a week overdue and red means more; a filter
    // match still wins.
    for (const auto& p : przypadki) {
        const KoloryKomorkiKas k = KoloryKomorkiKasy(p.s, p.w, p.pole, p.tekst);
        EXPECT_EQ(k.tlo, p.tlo) << p.opis;
        EXPECT_EQ(k.czcionka, p.czcionka) << p.opis;
    }
}

}  // namespace
}  // namespace rpr::test

namespace rpr::test {
namespace {

class ZaznaczanieKas : public BazaRejestrow {
protected:
    // Lists the Ids of marked registers straight from the table, treating a NULL in Wybrana as
    // unmarked, in Id order.
    QList<qint64> zaznaczone() {
        QList<qint64> w;
        for (const auto& r : con().rows(QStringLiteral(
                 "SELECT Id FROM kasy WHERE coalesce(Wybrana, 0) <> 0 ORDER BY Id")))
            w << r[0].toLongLong();
        return w;
    }
};

// Register 3 is marked beforehand, and the filter hides everything but register 1. Marking the
// shown rows leaves register 3 marked, giving {1, 3}. Inverting {1, 2} clears 1 and sets 2, giving
// {2, 3}. Only clearing everything also reaches the hidden register 3.
TEST_F(ZaznaczanieKas, ShownRowsAreMarkedOrInvertedHiddenOnesOnlyCleared) {
    con().execute(QStringLiteral("UPDATE kasy SET Wybrana = 1 WHERE Id = 3"));
    db::DataSet& ds = *modul->ADSKasy;
    ds.open();
    ds.setFilter(QStringLiteral("NrUnikatowy LIKE '%BCA%'"));  // shows register 1 of 1, 2, 4
    ds.setFiltered(true);
    const QList<qint64> widoczne = WidoczneKasy(ds, QStringLiteral("ID"));
    EXPECT_EQ(widoczne, QList<qint64>{1});
    ZmienZaznaczenie(con(), widoczne, ZmianaZaznaczenia::Zaznacz);
    EXPECT_EQ(zaznaczone(), (QList<qint64>{1, 3}));
    ZmienZaznaczenie(con(), {1, 2}, ZmianaZaznaczenia::Odwroc);
    EXPECT_EQ(zaznaczone(), (QList<qint64>{2, 3}));
    OdznaczWszystkieKasy(con());
    EXPECT_EQ(zaznaczone(), QList<qint64>{});
}

}  // namespace
}  // namespace rpr::test

namespace rpr::test {
namespace {

class UsuwanieKasy : public BazaRejestrow {
protected:
    // Each history table gets one row for register 1 and one for register 2. The read-out details
    // hang off a read-out's newID (501 or 502), not off a register Id.
    UsuwanieKasy() {
        con().executeScript(QStringLiteral(
            "INSERT INTO WymModulow (id, KasaID) VALUES (1, 1), (2, 2);"
            "INSERT INTO tHistMI (tHistMIID, tHistMIKasaID) VALUES (1, 1), (2, 2);"
            "INSERT INTO TProtokolOdczytu (ID, KasaID, newID) VALUES (1, 1, 501), (2, 2, 502);"
            "INSERT INTO TProtOdSzczeg (ID, newIDProtokolu, LiteraStawki) VALUES (1, 501, 'A'), "
            "(2, 501, 'B'), (3, 502, 'A');"));
    }
    // Rows of register 1 and of register 2 in each history table, and register 1's orders.
    QString stan() {
        // Counts for register 1 in seven tables, then register 2 in three, then register 1's
        // orders. Comparing one string checks that a delete reaches only register 1's history and
        // leaves its orders.
        return wartosc(QStringLiteral(
                   "SELECT (SELECT count(*) FROM HistPrzegladow WHERE KasaID = 1) || '/' || "
                   "(SELECT count(*) FROM WymModulow WHERE KasaID = 1) || '/' || "
                   "(SELECT count(*) FROM tHistMI WHERE tHistMIKasaID = 1) || '/' || "
                   "(SELECT count(*) FROM hin_HistInst WHERE hinKasaID = 1) || '/' || "
                   "(SELECT count(*) FROM TProtokolOdczytu WHERE KasaID = 1) || '/' || "
                   "(SELECT count(*) FROM TProtOdSzczeg WHERE newIDProtokolu = 501) || '/' || "
                   "(SELECT count(*) FROM sks_SerwKas WHERE sksKasaID = 1) || ' others ' || "
                   "(SELECT count(*) FROM HistPrzegladow WHERE KasaID = 2) || '/' || "
                   "(SELECT count(*) FROM WymModulow WHERE KasaID = 2) || '/' || "
                   "(SELECT count(*) FROM TProtOdSzczeg WHERE newIDProtokolu = 502) || "
                   "' orders ' || (SELECT count(*) FROM zlec_kasy WHERE KasaID = 1)"))
            .toString();
    }
};

TEST_F(UsuwanieKasy, HistoryGoesWithTheRegisterOrdersStayAFailureKeepsAll) {
    const QString przed = QStringLiteral("2/1/1/2/1/2/2 others 1/1/1 orders 3");
    ASSERT_EQ(stan(), przed);
    modul->OtworzBazy({modul->ADSKasy});
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 1));
    // The trigger aborts any delete from kasy. The failing delete must then leave register 1's
    // history and row exactly as they were.
    con().execute(QStringLiteral("CREATE TRIGGER bez_usuwania BEFORE DELETE ON kasy "
                                 "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END"));
    EXPECT_ANY_THROW(modul->ADSKasy->deleteRecord());
    EXPECT_EQ(stan(), przed);
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Id = 1")), 1);
    // The dataset is cancelled and requeried after the trigger is dropped, and the register is
    // located again, so the second delete starts from a fresh read.
    modul->ADSKasy->cancel();
    con().execute(QStringLiteral("DROP TRIGGER bez_usuwania"));
    modul->ADSKasy->requery();
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 1));
    modul->ADSKasy->deleteRecord();
    // Every register-1 count drops to zero while register 2's rows and the 3 orders remain.
    EXPECT_EQ(stan(), QStringLiteral("0/0/0/0/0/0/0 others 1/1/1 orders 3"));
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Id = 1")), 0);
}

}  // namespace
}  // namespace rpr::test
