// The read-out protocol's rules and the liquidation, without windows.
#include <gtest/gtest.h>

#include "BazaModulu.h"
#include "core/Uprawnienia.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/RegulyKasy.h"

using namespace rpr;
using rpr::db::Currency;
using rpr::db::DataSet;

namespace {

class ProtokolOdczytuTest : public test::ModulBazyTest {
protected:
    // Insert rights are granted before the module is built. Every test then has registers,
    // protocol headers and protocol lines open.
    ProtokolOdczytuTest() {
        PrawaUzytkownika.CanInsert = true;
        modul = utworzModul();
        modul->OtworzBazy({modul->ADSKasy, modul->ADSProtOdczytu, modul->ADSProtOdSzczeg});
    }
    DataSet& kasy() { return *modul->ADSKasy; }
    DataSet& prot() { return *modul->ADSProtOdczytu; }
    DataSet& linie() { return *modul->ADSProtOdSzczeg; }
    db::Field& pole(DataSet& ds, const QString& n) { return ds.fieldByName(n); }
    // Runs a scalar query on the module's own connection, such as a count, and returns it as an
    // integer.
    int ile(const char* sql) { return modul->ADOConReparant.scalar(QString::fromLatin1(sql)).toInt(); }
    // NaKasie returns the Id it ended on, which must be the one asked for.
    void naKasie(qint64 id) { ASSERT_EQ(NaKasie(kasy(), id), id); }
    // Appends and posts one line. A null stawka gives a line without a rate.
    void dodajLinie(const char* litera, QVariant stawka, double sprzedaz) {
        linie().append();
        pole(linie(), QStringLiteral("LiteraStawki")).setAsString(QString::fromLatin1(litera));
        pole(linie(), QStringLiteral("Stawka")).setValue(stawka);
        pole(linie(), QStringLiteral("Sprzedaz")).setAsFloat(sprzedaz);
        linie().post();
    }
    std::unique_ptr<TModul_bazy> modul;
};

TEST_F(ProtokolOdczytuTest, StawkaWpisanaJakoTekst) {
    naKasie(1);
    RozpocznijProtokol(prot());
    db::Field& a = pole(prot(), QStringLiteral("StawPodA"));
    // ZW in either case is stored as -1 and shown as ZW. A number, with or without a percent sign,
    // is stored as that number and shown followed by " %". An empty text clears the field.
    const struct {
        const char* wpisane;
        QVariant zapisane;
        const char* pokazane;
    } przypadki[] = {{"ZW", -1, "ZW"}, {"zw", -1, "ZW"}, {"23 %", 23, "23 %"},
                     {"7%", 7, "7 %"},  {"", QVariant(), ""}, {"0", 0, "0 %"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wpisane);
        UstawStawkeZTekstu(a, QString::fromUtf8(p.wpisane));
        EXPECT_EQ(a.isNull(), p.zapisane.isNull());
        if (!p.zapisane.isNull()) EXPECT_EQ(a.asInteger(), p.zapisane.toInt());
        EXPECT_EQ(a.displayText(), QString::fromUtf8(p.pokazane));
    }
    a.setAsInteger(8);
    // An unparsable text throws Wyjatek and keeps the previous value 8.
    EXPECT_THROW(UstawStawkeZTekstu(a, QStringLiteral("osiem")), Wyjatek);
    EXPECT_EQ(a.asInteger(), 8);
    // TekstEdycjiStawki turns a shown rate back into edit text: ZW becomes -1 and "23 %" becomes
    // 23.
    EXPECT_EQ(TekstEdycjiStawki(QStringLiteral("ZW")), QStringLiteral("-1"));
    EXPECT_EQ(TekstEdycjiStawki(QStringLiteral("23 %")), QStringLiteral("23"));
}

// "Starsze dane." is the pre-2011 form: 22 % and 7 % whatever the stored rate.
TEST_F(ProtokolOdczytuTest, PodatekStarszychDanych) {
    EXPECT_EQ(PodatekStarszy(Currency(100), 22), Currency(22));
    EXPECT_EQ(PodatekStarszy(Currency(100), 7), Currency(7));
    // 0.01 at 22 gives 0.0022, so the result is not rounded to two decimals.
    EXPECT_EQ(PodatekStarszy(Currency(0.01), 22), Currency(0.0022));
}

TEST_F(ProtokolOdczytuTest, SumyPodsumowaniaWedlugStrony) {
    naKasie(1);
    RozpocznijProtokol(prot());
    // Sales 10·n and tax n for the n-th letter of each set; G's tax (no edit) is left out.
    int n = 1;
    for (const QString& seria : {QString(), QStringLiteral("1")})
        for (const QChar l : QStringLiteral("ABCDEFG")) {
            pole(prot(), QStringLiteral("Sprz") + l + seria).setAsFloat(10 * n);
            pole(prot(), QStringLiteral("KwPodatku") + l + seria).setAsFloat(n);
            ++n;
        }
    // Lines: fixture A and B (empty), plus two with values.
    dodajLinie("C", 0, 50);
    dodajLinie("D", 10, 200);
    linie().edit();
    pole(linie(), QStringLiteral("Wartosc")).setAsFloat(20);  // D in edit: its value counts
    // Rozliczenie adds all fourteen sales fields, 10 times (1 + … + 14) = 1050, and the twelve
    // counted taxes, 21 + 63 = 84, so 1134 is due. RozliczenieDo2013 uses the lines instead: sales
    // 50 + 200, tax 20 from D. Any other side gives zero.
    const double podatek = (1 + 2 + 3 + 4 + 5 + 6) + (8 + 9 + 10 + 11 + 12 + 13);
    const double sprzedaz = 10.0 * (14 * 15 / 2);
    const struct {
        StronaProtokolu strona;
        double podatek, naleznosc;
    } przypadki[] = {{StronaProtokolu::Rozliczenie, podatek, sprzedaz + podatek},
                     {StronaProtokolu::RozliczenieDo2013, 20, 250 + 20},
                     {StronaProtokolu::Inna, 0, 0}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(static_cast<int>(p.strona));
        EXPECT_EQ(SumaPodatkuProtokolu(p.strona, prot(), linie()), Currency(p.podatek));
        EXPECT_EQ(NaleznoscProtokolu(p.strona, prot(), linie()), Currency(p.naleznosc));
    }
}

TEST_F(ProtokolOdczytuTest, PrzeliczWiersz) {
    naKasie(1);
    RozpocznijProtokol(prot());
    dodajLinie("A", 22, 100);
    linie().edit();
    pole(linie(), QStringLiteral("Wartosc")).setAsFloat(5);
    // Posts the line and recomputes Wartosc from the rate: 100 of sales at 22 gives 22, replacing
    // the typed 5.
    PrzeliczWierszProtokolu(linie());
    EXPECT_FALSE(linie().editing());
    EXPECT_EQ(pole(linie(), QStringLiteral("Wartosc")).asCurrency(), Currency(22));
    dodajLinie("Z", QVariant(), 100);
    linie().edit();
    pole(linie(), QStringLiteral("Wartosc")).setAsFloat(3);
    PrzeliczWierszProtokolu(linie());  // no rate: the value stays
    EXPECT_EQ(pole(linie(), QStringLiteral("Wartosc")).asCurrency(), Currency(3));
}

TEST_F(ProtokolOdczytuTest, DziesiatyWierszOdrzuconyBezKomunikatu) {
    naKasie(1);
    RozpocznijProtokol(prot());
    const char* litery[] = {"C", "D", "E", "F", "G", "H", "Z"};
    for (const char* l : litery) dodajLinie(l, 0, 1);
    // The fixture's A and B plus seven appended letters make nine lines. A tenth append is
    // refused: Bezpiecznie returns false, no row is added, nothing stays in edit, and no box is
    // shown.
    ASSERT_EQ(linie().recordCount(), 9);
    EXPECT_FALSE(Bezpiecznie([&] { linie().append(); }));
    EXPECT_EQ(linie().recordCount(), 9);
    EXPECT_FALSE(linie().editing());
    EXPECT_TRUE(ui.pokazane.empty());
}

TEST_F(ProtokolOdczytuTest, NowyProtokolZapisanyRazemZWierszami) {
    naKasie(2);  // a register without a protocol
    RozpocznijProtokol(prot());
    ASSERT_EQ(prot().recordCount(), 1);
    // The key read before saving must be the one the saved line points to through newIDProtokolu.
    // This shows the header and the line were written together for a register that had no
    // protocol.
    const qint64 klucz = pole(prot(), QStringLiteral("newID")).asLargeInt();
    pole(prot(), QStringLiteral("PracownikUrzedu")).setAsString(QStringLiteral("Kowalska"));
    dodajLinie("A", 22, 100);
    ZapiszProtokol(prot(), linie());
    EXPECT_FALSE(prot().hasPendingChanges());
    EXPECT_EQ(ile("SELECT count(*) FROM TProtokolOdczytu WHERE KasaID = 2 AND PracownikUrzedu = 'Kowalska'"), 1);
    EXPECT_EQ(modul->ADOConReparant
                  .scalar(QStringLiteral("SELECT count(*) FROM TProtOdSzczeg WHERE newIDProtokolu = :k"),
                          {{QStringLiteral("k"), klucz}})
                  .toInt(),
              1);
}

// Whichever write fails, nothing is written and the typing of both stays for another try.
TEST_F(ProtokolOdczytuTest, NieudanyZapisNiczegoNieZapisujeIZostawiaZmiany) {
    const struct {
        const char* tabela;
        qint64 kasa;  // 2 has no protocol yet
    } przypadki[] = {{"TProtOdSzczeg", 1}, {"TProtokolOdczytu", 1}, {"TProtOdSzczeg", 2}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(p.tabela)).arg(p.kasa).toStdString());
        modul->ADOConReparant.executeScript(
            QStringLiteral("DROP TRIGGER IF EXISTS psuj1; DROP TRIGGER IF EXISTS psuj2; "
                           "CREATE TRIGGER psuj1 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'x'); END; "
                           "CREATE TRIGGER psuj2 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'x'); END;")
                .arg(QString::fromLatin1(p.tabela)));
        naKasie(p.kasa);
        RozpocznijProtokol(prot());
        const QVariant klucz = pole(prot(), QStringLiteral("newID")).rawValue();
        pole(prot(), QStringLiteral("PracownikUrzedu")).setAsString(QStringLiteral("Kowalska"));
        dodajLinie("C", 0, 10);
        EXPECT_THROW(ZapiszProtokol(prot(), linie()), std::exception);
        // After the failed save, neither the typed header nor the line reaches the tables, and
        // only the one existing protocol row remains. Both datasets keep their changes, and the
        // header keeps its newID.
        EXPECT_EQ(ile("SELECT count(*) FROM TProtokolOdczytu WHERE PracownikUrzedu = 'Kowalska'"), 0);
        EXPECT_EQ(ile("SELECT count(*) FROM TProtOdSzczeg WHERE Sprzedaz = 10"), 0);
        EXPECT_EQ(ile("SELECT count(*) FROM TProtokolOdczytu"), 1);
        EXPECT_TRUE(linie().hasPendingChanges());
        EXPECT_EQ(pole(prot(), QStringLiteral("PracownikUrzedu")).asString(),
                  QStringLiteral("Kowalska"));
        EXPECT_EQ(pole(prot(), QStringLiteral("newID")).rawValue(), klucz);
        OdrzucProtokol(prot(), linie());
    }
    // Repaired, the same save goes through.
    modul->ADOConReparant.executeScript(QStringLiteral("DROP TRIGGER psuj1; DROP TRIGGER psuj2;"));
    // With the triggers dropped, register 2, still current from the last case, gets a fresh
    // protocol that now saves.
    RozpocznijProtokol(prot());
    pole(prot(), QStringLiteral("PracownikUrzedu")).setAsString(QStringLiteral("Kowalska"));
    dodajLinie("C", 0, 10);
    ZapiszProtokol(prot(), linie());
    EXPECT_EQ(ile("SELECT count(*) FROM TProtokolOdczytu WHERE PracownikUrzedu = 'Kowalska'"), 1);
    EXPECT_EQ(ile("SELECT count(*) FROM TProtOdSzczeg WHERE Sprzedaz = 10"), 1);
}

// Cancelling discards the lines' cache too, so that a later refresh writes nothing.
TEST_F(ProtokolOdczytuTest, AnulowanieOdrzucaTezWiersze) {
    naKasie(1);
    RozpocznijProtokol(prot());
    pole(prot(), QStringLiteral("PracownikUrzedu")).setAsString(QStringLiteral("Kowalska"));
    dodajLinie("C", 0, 10);
    dodajLinie("D", 5, 10);
    linie().edit();
    // One line is still in edit when OdrzucProtokol runs. Afterwards nothing is pending, so the
    // batch updates write nothing and the table keeps its two fixture lines.
    OdrzucProtokol(prot(), linie());
    EXPECT_FALSE(prot().hasPendingChanges());
    EXPECT_FALSE(linie().hasPendingChanges());
    prot().updateBatch();
    linie().updateBatch();
    EXPECT_EQ(ile("SELECT count(*) FROM TProtOdSzczeg"), 2);
    EXPECT_EQ(ile("SELECT count(*) FROM TProtokolOdczytu WHERE PracownikUrzedu = 'Kowalska'"), 0);
}

TEST_F(ProtokolOdczytuTest, LikwidacjaUstawiaStatusIDate) {
    // Sets Status 2 and DataLikwidacji, stored as the DoSerialu day number, on that register only;
    // register 2 keeps Status 1.
    ZlikwidujKase(1, QDate(2026, 4, 1));
    EXPECT_EQ(ile("SELECT Status FROM kasy WHERE Id = 1"), 2);
    EXPECT_EQ(modul->ADOConReparant.scalar(QStringLiteral("SELECT DataLikwidacji FROM kasy WHERE Id = 1"))
                  .toDouble(),
              db::DoSerialu(QDate(2026, 4, 1)));
    EXPECT_EQ(ile("SELECT Status FROM kasy WHERE Id = 2"), 1);
}

TEST_F(ProtokolOdczytuTest, NaKasieWedlugId) {
    naKasie(1);
    EXPECT_EQ(NaKasie(kasy(), 0), 1);  // 0: the current one stays
    // A known Id moves to that register, and an unknown Id gives 0.
    EXPECT_EQ(NaKasie(kasy(), 2), 2);
    EXPECT_EQ(NaKasie(kasy(), 99), 0);
}

}  // namespace
