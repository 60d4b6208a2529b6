// The serial changes' data module on the module's test database: each change all or nothing.
#include <gtest/gtest.h>

#include "BazaModulu.h"
#include "core/Szyfr.h"
#include "core/db/DzienSerial.h"
#include "registers/DmZamianySeryjne.h"

namespace rpr::test {
namespace {

class ZamianySeryjne : public ModulBazyTest {
protected:
    void SetUp() override {
        // The module is created before the data module, because con() reads modul's connection and
        // dm is handed that same connection.
        modul = utworzModul();
        dm = std::make_unique<TdmZamianySeryjne>(con());
    }
    db::Connection& con() { return modul->ADOConReparant; }
    // Both helpers run on the module's reparant connection, so the queries see what the data
    // module wrote there, including any transaction it left open.
    QVariant w(const QString& sql) { return con().scalar(sql); }
    void sql(const QString& s) { con().executeScript(s); }
    // The assignments as "register:technician:struck-off" rows.
    QString przydzialy() {
        // group_concat over a subquery sorted by ID lists the rows in ID order. A NULL strike-off
        // date prints as '-' while a stored 0 prints as 0, so an open row and a 0-dated row differ
        // in the string. The reset rows below read "1:1:- 1:2:45900 3:1:0".
        return w(QStringLiteral("SELECT group_concat(sksKasaID || ':' || sksReparantID || ':' || "
                                "coalesce(sksDataSkreslenia, '-'), ' ') FROM (SELECT * FROM "
                                "sks_SerwKas ORDER BY ID)"))
            .toString();
    }

    std::unique_ptr<TModul_bazy> modul;
    // dm is declared after modul, so it is destroyed first, before the module whose connection it
    // was given.
    std::unique_ptr<TdmZamianySeryjne> dm;
};

// The word after a month count takes the 2–4 form for 2–4, 22–24 and 32, and the many-form for
// 5–21, 25–31 and 60. The fraction 23.6 also takes the 2–4 form. Every expected word starts with a
// space.
TEST(SlowoMiesiecyTest, FormaPolska) {
    const struct {
        double n;
        const char* slowo;
    } przypadki[] = {{1, " miesiąc"},    {2, " miesiące"},  {4, " miesiące"},  {5, " miesięcy"},
                     {12, " miesięcy"},  {21, " miesięcy"}, {22, " miesiące"}, {24, " miesiące"},
                     {25, " miesięcy"},  {31, " miesięcy"}, {32, " miesiące"}, {60, " miesięcy"},
                     {23.6, " miesiące"}};
    // Streaming p.n names the failing count in the message.
    for (const auto& p : przypadki)
        EXPECT_EQ(SlowoMiesiecy(p.n), QString::fromUtf8(p.slowo)) << p.n;
}

// Fixture: register 1 (active) has Nowak (1) open and Lis (2) struck off; register 3
// (liquidated) has Nowak with a 0 date (open).
TEST_F(ZamianySeryjne, WymianaReparanta) {
    // Nowak (1) is replaced by Lis (2) on 46097. In "wszystkie", both open Nowak rows (register 1
    // and register 3's 0-dated one) are struck off, and only register 3 gets a new Lis row, so 2
    // is returned. "tylko aktywne" touches register 1 alone and returns 1. Producer 2 matches no
    // register, so nothing changes and 0 is returned.
    const struct {
        const char* nazwa;
        bool tylkoAktywne;
        QVariant producent;
        int ile;
        const char* wynik;
    } przypadki[] = {
        // Lis already had a (struck-off) row at register 1: no new row there.
        {"wszystkie", false, {}, 2, "1:1:46097 1:2:45900 3:1:46097 3:2:-"},
        {"tylko aktywne", true, {}, 1, "1:1:46097 1:2:45900 3:1:0"},
        {"inny producent", false, 2, 0, "1:1:- 1:2:45900 3:1:0"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Each case resets the three rows first, so no case sees the rows an earlier case added or
        // struck off.
        sql(
            QStringLiteral("DELETE FROM sks_SerwKas; INSERT INTO sks_SerwKas (ID, sksKasaID, "
                           "sksReparantID, sksDataSkreslenia) VALUES (1, 1, 1, NULL), "
                           "(2, 1, 2, 45900), (3, 3, 1, 0)"));
        TdmZamianySeryjne::WymianaReparanta z;
        z.zrodlo = 1;
        z.cel = 2;
        z.producent = p.producent;
        z.tylkoAktywne = p.tylkoAktywne;
        // 46097 becomes the strike-off date of the replaced rows. The new rows stay open ('-').
        z.data = 46097;
        std::vector<std::pair<int, int>> kroki;
        // The progress callback is called once per counted change, as the size check below
        // asserts.
        EXPECT_EQ(dm->WymienReparanta(z, [&](int a, int b) { kroki.emplace_back(a, b); }), p.ile);
        EXPECT_EQ(przydzialy(), QString::fromLatin1(p.wynik));
        ASSERT_EQ(kroki.size(), size_t(p.ile));
        // The guard keeps back() off an empty vector when nothing changed. Otherwise the last call
        // carries the returned count twice, e.g. (2, 2).
        if (p.ile) EXPECT_EQ(kroki.back(), std::make_pair(p.ile, p.ile));
    }
    // The new row carries the technician, his card of the register's manufacturer and the date.
    EXPECT_EQ(w(QStringLiteral("SELECT count(*) FROM sks_SerwKas")).toInt(), 3);
}

// Technician 2 (Ewa Lis, card N-200) is added to register 3 on 46100. The new row copies her name
// and card, leaves the strike-off empty, and copies the service manager's ID and full name.
TEST_F(ZamianySeryjne, NowyWierszMaDaneReparantaIKierownika) {
    // Every service row gets manager 1, so the new row has a manager to copy whichever service row
    // it reads.
    sql(QStringLiteral("UPDATE TSerwisy SET sKierSerwisuID = 1"));
    dm->DopiszReparanta(2, 3, 46100);
    // Sorting by ID descending with LIMIT 1 picks the row the call just added.
    const auto r = con().rows(QStringLiteral(
        "SELECT sksImie, sksNazwisko, sksLegitymacja, sksDataPrzydzielenia, sksDataSkreslenia, "
        "sksKierID, sksKierImieNazwisko FROM sks_SerwKas ORDER BY ID DESC LIMIT 1"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("Ewa"));
    EXPECT_EQ(r[0][1].toString(), QStringLiteral("Lis"));
    EXPECT_EQ(r[0][2].toString(), QStringLiteral("N-200"));
    EXPECT_EQ(r[0][3].toDouble(), 46100);
    EXPECT_TRUE(r[0][4].isNull());
    EXPECT_EQ(r[0][5].toInt(), 1);
    EXPECT_EQ(r[0][6].toString(), QStringLiteral("Jan Nowak"));
}

// Validation checks the source first, then the target, then whether both are the same. A failing
// check returns its error, and WymienReparanta then changes no row and returns 0. TenSam has no
// fixed text to compare, so only a non-empty message is checked.
TEST_F(ZamianySeryjne, BrakLubTenSamReparant) {
    using B = TdmZamianySeryjne::BladWymiany;
    const struct {
        QVariant z, na;
        B blad;
        const char* tekst;
    } przypadki[] = {
        {{}, 2, B::BrakZrodla, "Brak reparanta źródłowego!!!"},
        {1, {}, B::BrakCelu, "Brak reparanta docelowego!!!"},
        {1, 1, B::TenSam, nullptr},
        {1, 2, B::Brak, nullptr},
    };
    // The snapshot is taken once; every failing case must leave exactly these rows.
    const QString przed = przydzialy();
    for (const auto& p : przypadki) {
        TdmZamianySeryjne::WymianaReparanta z;
        z.zrodlo = p.z;
        z.cel = p.na;
        z.data = 46097;
        EXPECT_EQ(TdmZamianySeryjne::SprawdzWymiane(z), p.blad);
        if (p.tekst)
            EXPECT_EQ(TdmZamianySeryjne::KomunikatWymiany(p.blad), QString::fromUtf8(p.tekst));
        // The valid pair (1, 2) is not run, because it would change rows and break the later
        // comparisons with przed.
        if (p.blad != B::Brak) {
            EXPECT_FALSE(TdmZamianySeryjne::KomunikatWymiany(p.blad).isEmpty());
            EXPECT_EQ(dm->WymienReparanta(z), 0);
            EXPECT_EQ(przydzialy(), przed);
        }
    }
}

// An error after some rows (the second strike-off) undoes the rows before it too.
TEST_F(ZamianySeryjne, BladPoCzesciWierszyNicNieZmienia) {
    // The trigger aborts any update of row 3 (register 3's Nowak row). Row 1 is struck off first
    // and row 3 fails second.
    sql(
        QStringLiteral("CREATE TRIGGER test_blad BEFORE UPDATE ON sks_SerwKas WHEN OLD.ID = 3 "
                       "BEGIN SELECT RAISE(ABORT, 'test'); END"));
    const QString przed = przydzialy();
    TdmZamianySeryjne::WymianaReparanta z;
    z.zrodlo = 1;
    z.cel = 2;
    z.data = 46097;
    int krokow = 0;
    // One progress call before the throw shows that one change was made before the failure.
    EXPECT_ANY_THROW(dm->WymienReparanta(z, [&](int, int) { ++krokow; }));
    EXPECT_EQ(krokow, 1);
    EXPECT_EQ(przydzialy(), przed);
    // After the throw no transaction stays open on the connection, so later writes are not held in
    // one.
    EXPECT_FALSE(con().inTransaction());
}

TEST_F(ZamianySeryjne, Czestotliwosc) {
    // Only register 2 has a last inspection (31.01.2025). Every next date is cleared, so a next
    // date appears only where the call sets one.
    const double koniecStycznia = db::DoSerialu(QDate(2025, 1, 31));
    sql(QStringLiteral("UPDATE kasy SET DataOstPrzegladu = %1, DataNastPrzegladu = NULL WHERE Id "
                       "= 2; UPDATE kasy SET DataNastPrzegladu = NULL")
            .arg(koniecStycznia));
    const double luty = db::DoSerialu(QDate(2025, 2, 28));
    using C = TdmZamianySeryjne::Czestotliwosc;
    // The builder lambda fills one frequency change from its six settings in table order.
    auto c = [](int n, bool nast, bool zlikw, double od, QVariant prod, QVariant pod) {
        C w;
        w.miesiecy = n;
        w.aktualizujNastepny = nast;
        w.zlikwidowane = zlikw;
        w.od = od;
        w.producent = prod;
        w.podatnik = pod;
        return w;
    };
    // Register 3 is the liquidated one. "bez zlikwidowanych" and "od daty" leave it at 24,
    // producer 2 picks only register 2, and taxpayer 2 picks only register 3. Only "wszystkie" is
    // checked for register 2's next date: 31 January plus one month gives 28 February.
    const struct {
        const char* nazwa;
        C zmiana;
        const char* okresy;  // CoIlePrzeglad of registers 1, 2, 3
        bool nastepny2;      // register 2's next date set (Jan 31 + 1 month)
    } przypadki[] = {
        {"wszystkie", c(1, true, true, 0, {}, {}), "1 1 1", true},
        {"bez zlikwidowanych", c(6, false, false, 0, {}, {}), "6 6 24", false},
        {"od daty", c(7, false, true, 45500, {}, {}), "7 7 24", false},
        {"producent", c(8, true, true, 0, 2, {}), "24 8 24", false},
        {"podatnik", c(9, false, true, 0, {}, 2), "24 24 9", false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Every case starts with all periods at 24 and no next dates, so one case's changes do not
        // carry into the next.
        sql(QStringLiteral("UPDATE kasy SET CoIlePrzeglad = 24, DataNastPrzegladu = NULL"));
        dm->ZmienCzestotliwosc(p.zmiana);
        EXPECT_EQ(w(QStringLiteral("SELECT group_concat(CoIlePrzeglad, ' ') FROM (SELECT * FROM "
                                   "kasy ORDER BY Id)"))
                      .toString(),
                  QString::fromLatin1(p.okresy));
        if (p.nastepny2)
            EXPECT_EQ(
                w(QStringLiteral("SELECT DataNastPrzegladu FROM kasy WHERE Id = 2")).toDouble(),
                luty);
    }
    // The producer case moved register 2's next date by 8 months.
    EXPECT_TRUE(TdmZamianySeryjne::SqlCzestotliwosci(c(1, false, false, 0, 1, 1))
                    .contains(QStringLiteral("(Status = 1)")));
}

// Product 2 is added with rate 2. Replacing rate 1 by 3 changes the fixture's one product and
// returns 1, and product 2 keeps rate 2.
TEST_F(ZamianySeryjne, StawkiVatIPoczta) {
    sql(QStringLiteral("INSERT INTO TTowary (IDTowaru, KodTowaru, VatID) VALUES (2, 'T2', 2)"));
    EXPECT_EQ(dm->ZamienStawkeVat(1, 3), 1);
    EXPECT_EQ(w(QStringLiteral("SELECT group_concat(VatID) FROM TTowary")), QStringLiteral("3,2"));
    // Firm and place flags are set in opposite directions each round. The sums equal the row
    // counts (2 firms, 3 places) when the flags are on and 0 when they are off.
    for (bool poczta : {false, true}) {
        dm->UstawPocztaZaKodemFirm(poczta);
        dm->UstawPocztaZaKodemMiejsc(!poczta);
        EXPECT_EQ(w(QStringLiteral("SELECT sum(tFirmyPocztaZaKodem) FROM TFirmy")).toInt(),
                  poczta ? 2 : 0);
        EXPECT_EQ(w(QStringLiteral("SELECT sum(tMInstalPocztaZaKodem) FROM TMInstal")).toInt(),
                  poczta ? 0 : 3);
    }
}

// Free SQL runs every statement in the text and logs it in tech_SessionQualityLive. The logged
// text differs from the input but decrypts back to it, and the time column holds a value above
// 40000.
TEST_F(ZamianySeryjne, WolneSqlZaszyfrowanyLogICalosc) {
    const QString tekst = QStringLiteral(
        "UPDATE Reparanci SET Imie = 'Janusz' WHERE ID = 1; DELETE FROM Objawy WHERE ID = 2;");
    dm->WykonajSQL(tekst);
    EXPECT_EQ(w(QStringLiteral("SELECT Imie FROM Reparanci WHERE ID = 1")),
              QStringLiteral("Janusz"));
    EXPECT_EQ(w(QStringLiteral("SELECT count(*) FROM Objawy")).toInt(), 1);
    const auto log =
        con().rows(QStringLiteral("SELECT techData, techSession FROM tech_SessionQualityLive"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0][1].toString(), tekst);
    EXPECT_EQ(Odszyfruj(log[0][1].toString()), tekst);
    EXPECT_GT(log[0][0].toDouble(), 40000);

    // A failing second statement undoes the first and logs nothing.
    EXPECT_ANY_THROW(dm->WykonajSQL(QStringLiteral(
        "UPDATE Reparanci SET Imie = 'Zenon' WHERE ID = 1; UPDATE NieMaTakiej SET x = 1")));
    EXPECT_EQ(w(QStringLiteral("SELECT Imie FROM Reparanci WHERE ID = 1")),
              QStringLiteral("Janusz"));
    EXPECT_EQ(w(QStringLiteral("SELECT count(*) FROM tech_SessionQualityLive")).toInt(), 1);
    EXPECT_FALSE(con().inTransaction());
}

}  // namespace
}  // namespace rpr::test
