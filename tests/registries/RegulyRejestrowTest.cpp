// Rules of firms, technicians, cards, entitlements and the technicians of a register, without
// windows.
#include "BazaRejestrow.h"
#include "core/Szyfr.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/Producenci.h"
#include "core/moduly/Reparanci.h"
#include "core/moduly/SerwisanciKasy.h"

namespace rpr::test {
namespace {

using Reguly = BazaRejestrow;

// Each firm row is set up to hit one refusal rule. Firm 1 has both models and registers and gets
// the models' text, which shows that the models check comes first. Firm 5 gets an empty text,
// which means deletion is allowed.
TEST_F(Reguly, FirmDeleteRefusalsInTheirOrder) {
    const QString model = QStringLiteral(
        "W kartotece typów/model kas istnieją) modele kas tego Producenta/Importera.\r\nUsuń te "
        "typy/modele aby "
        "usunąć Producenta/Importera!");
    // This shared tail is appended to the two rules where the firm is the producer or the service
    // of some model's devices.
    const QString koniec = QStringLiteral(
        "\r\nAby usunąć tą firmę musisz usunąć jej wszelkie powiązania z urządzeniami");
    const struct {
        qint64 id;
        QString kod;
        QString tekst;
    } przypadki[] = {
        {1, "NOVITUS", model},  // models and registers: the models' text
        {8, "LEGIT",
         "Jeden lub więcej reparantów posiada legitymację tego tego Producenta/Importera.\r\nUsuń "
         "te legitymację "
         "(pewnie i tak straciły ważność) aby usunąć tą firmę!"},
        {9, "TYLKOKASY",
         "W kartotece kas są kasy przypisane do tego Producenta/Importera.\r\nAby usunąć tą firmę "
         "musisz usunąć "
         "wszystkie powiązane z nią kasy!"},
        {6, "WAGPROD",
         "W kartotece modeli są urządzenia dla których WAGPROD jest producentem " + koniec},
        {7, "WAGSERW",
         "W kartotece modeli są urządzenia dla których WAGSERW jest serwisem " + koniec},
        {5, "POSNET", ""},
    };
    // The code is passed along with the id because the last two texts embed it.
    for (const auto& p : przypadki)
        EXPECT_EQ(PowodOdmowyUsunieciaProducenta(p.id, p.kod), p.tekst) << p.id;
}

// Deleting through the dataset removes firm 5 and both of its contacts. Only the single contact of
// another firm is left.
TEST_F(Reguly, FirmGoesWithItsContacts) {
    db::DataSet& ds = *modul->ADSProducent;
    ds.open();
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 5));
    UsunProducentaZKontaktami(ds);
    EXPECT_EQ(ile(QStringLiteral("Producent WHERE Id = 5")), 0);
    EXPECT_EQ(ile(QStringLiteral("ProdKontakty WHERE ProducentID = 5")), 0);
    EXPECT_EQ(ile(QStringLiteral("ProdKontakty")), 1);
}

TEST_F(Reguly, TemplateComboItemsAndTheirControls) {
    // Stored values map to combo indexes as 0→0, 1→1, 2→-1, 3→2, 4→3, 6→5 and null→0. Value 2 has
    // no item, and the values after it shift down by one. Index 3 shows the API key control and
    // index 1 shows the partner label.
    const struct {
        QVariant zapisany;
        int indeks;
        bool rzs, partner;
    } przypadki[] = {{0, 0, false, false},         {1, 1, false, true}, {2, -1, false, false},
                     {3, 2, false, false},         {4, 3, true, false}, {6, 5, false, false},
                     {QVariant(), 0, false, false}};
    for (const auto& p : przypadki) {
        EXPECT_EQ(IndeksSzablonu(p.zapisany), p.indeks) << p.zapisany.toString().toStdString();
        EXPECT_EQ(WidocznaKontrolkaSzablonu(QStringLiteral("DBEditRZSAPIKey"), p.indeks), p.rzs);
        EXPECT_EQ(WidocznaKontrolkaSzablonu(QStringLiteral("LabelPartnerID"), p.indeks), p.partner);
    }
    // The item text is compared exactly, trailing space included.
    EXPECT_EQ(SzablonyEksportu()[3].tekst, QStringLiteral("API RZS "));
    // ZapiszSekret gives the same output as Zaszyfruj for the same input, and OdczytajSekret
    // reverses it.
    const QString zapisany = ZapiszSekret(QStringLiteral("tajny klucz"));
    EXPECT_NE(zapisany, QStringLiteral("tajny klucz"));
    EXPECT_EQ(zapisany, Zaszyfruj(QStringLiteral("tajny klucz")));
    EXPECT_EQ(OdczytajSekret(zapisany), QStringLiteral("tajny klucz"));
}

TEST_F(Reguly, CardExpiryAndColours) {
    // Expiry is one year after issue. For example, 29 Feb 2024 becomes 28 Feb 2025 because 2025
    // has no 29 Feb, while 16 Mar 2026 simply becomes 16 Mar 2027.
    EXPECT_EQ(db::DataZSerialu(TerminWaznosci(db::DoSerialu(QDate(2024, 2, 29)))),
              QDate(2025, 2, 28));
    EXPECT_EQ(db::DataZSerialu(TerminWaznosci(db::DoSerialu(QDate(2026, 3, 16)))),
              QDate(2027, 3, 16));
    // Colours are computed against a fixed "now". Ten days ahead is purple; today (even at 10:30)
    // and any past date are red; twenty days ahead, zero and null get the normal colour.
    const QDateTime teraz(QDate(2026, 3, 16), QTime(10, 30));
    const struct {
        const char* nazwa;
        QVariant data;
        KolorLegitymacji kolor;
    } przypadki[] = {
        {"in 10 days", db::DoSerialu(QDate(2026, 3, 26)), KolorLegitymacji::Fioletowy},
        {"today", db::DoSerialu(QDate(2026, 3, 16)), KolorLegitymacji::Czerwony},
        {"last year", db::DoSerialu(QDate(2025, 3, 16)), KolorLegitymacji::Czerwony},
        {"in 20 days", db::DoSerialu(QDate(2026, 4, 5)), KolorLegitymacji::Zwykly},
        {"no date", 0, KolorLegitymacji::Zwykly},
        {"null", QVariant(), KolorLegitymacji::Zwykly},
    };
    for (const auto& p : przypadki) EXPECT_EQ(KolorWaznosci(p.data, teraz), p.kolor) << p.nazwa;
}

TEST_F(Reguly, RenumberingTouchesOnlyTheTechniciansRowsOnTheManufacturersRegisters) {
    // Renumbering technician 1's card for manufacturer 1 from N-100 to N-101 returns 6. That is
    // two history rows, one technicians-of-a-register row, two order rows and one installation
    // row, matching the N-101 entries checked below.
    EXPECT_TRUE(MaLegitymacjeProducenta(1, 1));
    EXPECT_FALSE(MaLegitymacjeProducenta(3, 1));
    EXPECT_EQ(PrzenumerujLegitymacje(*gl, 1, 1, QStringLiteral("N-100"), QStringLiteral("N-101")),
              6);
    // Joins the first column of each row with commas, in the query's order.
    auto numery = [this](const QString& sql) {
        QStringList w;
        for (const auto& r : con().rows(sql)) w << r[0].toString();
        return w.join(QLatin1Char(','));
    };
    // Jan's rows on NOVITUS registers (1 and 3) change; Ewa's equal number, Jan's ELZAB register
    // and the device order stay.
    EXPECT_EQ(numery(QStringLiteral(
                  "SELECT hpRprLegitymacja FROM HistPrzegladow ORDER BY IDHistPrzegladow")),
              QStringLiteral("N-101,N-100,N-100,N-101"));
    EXPECT_EQ(
        numery(QStringLiteral("SELECT sksLegitymacja FROM sks_SerwKas WHERE ID <= 3 ORDER BY ID")),
        QStringLiteral("N-101,N-100,N-100"));
    EXPECT_EQ(numery(QStringLiteral("SELECT zlRprLegitymacja FROM zlec_kasy ORDER BY Id")),
              QStringLiteral("N-101,N-100,N-100,N-101"));
    EXPECT_EQ(numery(QStringLiteral("SELECT hinLegitymacja FROM hin_HistInst ORDER BY ID")),
              QStringLiteral("N-101,N-100,N-100"));
}

TEST_F(Reguly, CardSavedWithItsRenumberingInOneTransaction) {
    // Both datasets are opened before locating. The trigger makes the card update fail, so
    // ZapiszLegitymacje throws, and no history row holds N-555: the renumbering was undone
    // together with the card.
    modul->OtworzBazy({modul->ADSSerw, modul->ADSLegitym});
    db::DataSet& karty = *modul->ADSLegitym;
    ASSERT_TRUE(modul->ADSSerw->locate(QStringLiteral("ID"), 1));
    ASSERT_TRUE(karty.locate(QStringLiteral("ID"), 1));
    karty.edit();
    karty.fieldByName(QStringLiteral("NrLegitymacji")).setAsString(QStringLiteral("N-555"));
    // A failing post takes the renumbering back.
    con().execute(
        QStringLiteral("CREATE TRIGGER odmowa BEFORE UPDATE ON Legitymacje BEGIN SELECT "
                       "RAISE(ABORT, 'nie'); END"));
    EXPECT_ANY_THROW(ZapiszLegitymacje(karty, gl.get(), 1, QStringLiteral("N-100")));
    EXPECT_EQ(ile(QStringLiteral("HistPrzegladow WHERE hpRprLegitymacja = 'N-555'")), 0);
    // With the trigger dropped, the same save goes through. The card holds N-555, and so do the
    // two history rows that held N-100.
    con().execute(QStringLiteral("DROP TRIGGER odmowa"));
    ASSERT_TRUE(karty.locate(QStringLiteral("ID"), 1));
    karty.edit();
    karty.fieldByName(QStringLiteral("NrLegitymacji")).setAsString(QStringLiteral("N-555"));
    ZapiszLegitymacje(karty, gl.get(), 1, QStringLiteral("N-100"));
    EXPECT_EQ(
        wartosc(QStringLiteral("SELECT NrLegitymacji FROM Legitymacje WHERE ID = 1")).toString(),
        "N-555");
    EXPECT_EQ(ile(QStringLiteral("HistPrzegladow WHERE hpRprLegitymacja = 'N-555'")), 2);
}

TEST_F(Reguly, DeletingATechnicianStrikesHimOffAndTakesHisCards) {
    // Technician 1 has registers and technician 2 is the second technician of register 3, so both
    // are refused. Technician 3 appears only in the technicians-of-a-register table and is
    // allowed.
    EXPECT_EQ(PowodOdmowyUsunieciaReparanta(1),
              QStringLiteral("Ten Reparant ma przypisane kasy w kartotece!\r\nWymień go na innego "
                             "zanim go usuniesz!"));
    EXPECT_FALSE(PowodOdmowyUsunieciaReparanta(2).isEmpty());  // second technician of register 3
    ASSERT_TRUE(
        PowodOdmowyUsunieciaReparanta(3).isEmpty());  // only in the technicians-of-a-register table
    modul->OtworzBazy({modul->ADSSerw});
    ASSERT_TRUE(modul->ADSSerw->locate(QStringLiteral("ID"), 3));
    // The technician row and his cards are deleted. His current register rows are not deleted;
    // they are struck off with the given date serial, so two rows now carry 46097.
    UsunReparanta(*modul->ADSSerw, 46097);
    EXPECT_EQ(ile(QStringLiteral("Reparanci WHERE ID = 3")), 0);
    EXPECT_EQ(ile(QStringLiteral("Legitymacje WHERE IDOsoby = 3")), 0);
    EXPECT_EQ(
        ile(QStringLiteral("sks_SerwKas WHERE sksReparantID = 3 AND (sksDataSkreslenia IS NULL OR "
                           "sksDataSkreslenia = 0)")),
        0);
    EXPECT_EQ(
        ile(QStringLiteral("sks_SerwKas WHERE sksReparantID = 3 AND sksDataSkreslenia = 46097")),
        2);
}

TEST_F(Reguly, DeletingACardTakesItsEntitlements) {
    // Deleting card 1 removes only its own entitlements. The single entitlement of another card
    // stays.
    EXPECT_TRUE(SerwisujeKasyProducenta(1, 1));
    EXPECT_FALSE(SerwisujeKasyProducenta(1, 2));
    EXPECT_TRUE(SerwisujeKasyProducenta(2, 1));
    modul->OtworzBazy({modul->ADSSerw, modul->ADSLegitym});
    ASSERT_TRUE(modul->ADSSerw->locate(QStringLiteral("ID"), 1));
    ASSERT_TRUE(modul->ADSLegitym->locate(QStringLiteral("ID"), 1));
    UsunLegitymacje(*modul->ADSLegitym);
    EXPECT_EQ(ile(QStringLiteral("Legitymacje WHERE ID = 1")), 0);
    EXPECT_EQ(ile(QStringLiteral("Uprawnienia WHERE IDLegitymacji = 1")), 0);
    EXPECT_EQ(ile(QStringLiteral("Uprawnienia")), 1);
}

TEST_F(Reguly, EntitlementListsCarryTheModelIds) {
    // The models are split into an entitled list (z) and a not-entitled list (bez). The ids are
    // sorted, so the order of the lists does not matter.
    ListyUprawnien l = ListyUprawnienDoKas(1, 1);
    auto ids = [](const QList<ModelKasy>& m) {
        QList<qint64> w;
        for (const ModelKasy& x : m) w << x.id;
        std::sort(w.begin(), w.end());
        return w;
    };
    EXPECT_EQ(ids(l.z), (QList<qint64>{12, 100000}));
    EXPECT_EQ(ids(l.bez), (QList<qint64>{99999}));
    // The text is the id padded to five characters followed by the name. "12" gets three spaces,
    // while the six-digit 100000 fills the column with no separator.
    for (const ModelKasy& m : l.z + l.bez)
        if (m.id == 12)
            EXPECT_EQ(m.tekst, QStringLiteral("12   Bravo"));
        else if (m.id == 100000)
            EXPECT_EQ(m.tekst, QStringLiteral("100000Mega"));
    // Entitled to 12 under card 2 as well: moving it left removes it under every card.
    con().execute(QStringLiteral(
        "INSERT INTO Uprawnienia (IDOsoby, IDKasy, IDLegitymacji) VALUES (1, 12, 2)"));
    // The third argument removes the models it lists under every card of the technician, including
    // the card 2 row inserted above. The fourth argument grants its models under the given card.
    ZapiszUprawnienia(1, 1, {12, 100000}, {99999});
    EXPECT_EQ(ile(QStringLiteral("Uprawnienia WHERE IDOsoby = 1 AND IDKasy IN (12, 100000)")), 0);
    EXPECT_EQ(ile(QStringLiteral(
                  "Uprawnienia WHERE IDOsoby = 1 AND IDKasy = 99999 AND IDLegitymacji = 1")),
              1);
    // Saving 99999 again when it is already granted adds no duplicate row.
    ZapiszUprawnienia(1, 1, {}, {99999});
    EXPECT_EQ(ile(QStringLiteral("Uprawnienia WHERE IDOsoby = 1 AND IDKasy = 99999")), 1);
    l = ListyUprawnienDoKas(1, 1);
    EXPECT_EQ(ids(l.z), (QList<qint64>{99999}));
}

// Uses its own SerwisanciKasy object. przypisany locates the technician in the list and reads the
// sksSerwKasy flag; a missing id fails the test without stopping it.
class Serwisanci : public BazaRejestrow {
protected:
    SerwisanciKasy s;
    bool przypisany(qint64 rep) {
        EXPECT_TRUE(s.fqReparanci->locate(QStringLiteral("ID"), rep));
        return s.fqReparanci->fieldByName(QStringLiteral("sksSerwKasy")).asBoolean();
    }
};

TEST_F(Serwisanci, ListedWithTheirCardOfTheManufacturer) {
    // Register 1 lists three technicians, and only technician 1 is currently assigned. Technician
    // 3 has no card of the manufacturer, so the number column shows BrakUprawnien(). The register
    // has one current technician row.
    s.PokazReparantow(1, 1);
    EXPECT_EQ(s.fqReparanci->recordCount(), 3);
    EXPECT_TRUE(przypisany(1));
    EXPECT_FALSE(przypisany(2));  // struck off
    EXPECT_FALSE(przypisany(3));
    ASSERT_TRUE(s.fqReparanci->locate(QStringLiteral("ID"), 3));
    EXPECT_EQ(s.fqReparanci->fieldByName(QStringLiteral("lgNrLegitymacji")).displayText(),
              BrakUprawnien());
    EXPECT_EQ(s.fqReparanciKasy->recordCount(), 1);
    EXPECT_EQ(s.fqReparanciKasy->fieldByName(QStringLiteral("sksReparant")).asString(),
              QStringLiteral("Jan Nowak"));
    EXPECT_EQ(SerwisanciKasy::KierownikSerwisu(), 2);
}

TEST_F(Serwisanci, AssigningTwiceLeavesOneCurrentRow) {
    // Assigning a technician who is already assigned strikes off the old row with 46097. It then
    // adds one new current row holding the leader's name, the card number and the assignment date
    // 46090, so the count of current rows stays at 1.
    s.PokazReparantow(1, 1);
    ASSERT_TRUE(s.fqReparanci->locate(QStringLiteral("ID"), 1));
    s.DopiszReparanta(1, 46090, 46097, 2, QStringLiteral("Ewa Lis"));
    EXPECT_EQ(biezace(1, 1), 1);
    EXPECT_EQ(
        wartosc(QStringLiteral("SELECT sksDataSkreslenia FROM sks_SerwKas WHERE ID = 1")).toInt(),
        46097);
    EXPECT_EQ(
        wartosc(
            QStringLiteral(
                "SELECT sksKierImieNazwisko || '|' || sksLegitymacja || '|' || "
                "sksDataPrzydzielenia FROM sks_SerwKas WHERE sksKasaID = 1 AND sksReparantID = 1 "
                "AND sksDataSkreslenia IS NULL"))
            .toString(),
        QStringLiteral("Ewa Lis|N-100|46090"));
    EXPECT_TRUE(przypisany(1));
}

TEST_F(Serwisanci, TechnicianWithoutACardIsAssignedWithAnEmptyNumber) {
    // Technician 2 has no card for register 4's manufacturer, so the stored number is an empty
    // string and he is still marked as assigned.
    s.PokazReparantow(4, 9);
    ASSERT_TRUE(s.fqReparanci->locate(QStringLiteral("ID"), 2));
    s.DopiszReparanta(4, 46097, 46097, 2, QStringLiteral("Ewa Lis"));
    EXPECT_EQ(wartosc(QStringLiteral("SELECT sksLegitymacja FROM sks_SerwKas WHERE sksKasaID = 4"))
                  .toString(),
              "");
    EXPECT_TRUE(przypisany(2));
}

TEST_F(Serwisanci, StrikingOffEndsRowsWithDateZeroAndRefusesADateBeforeTheAssignment) {
    // A strike-off date before the assignment date throws Wyjatek and leaves the row current. A
    // valid date then ends the row and clears the assigned flag.
    s.PokazReparantow(2, 2);
    EXPECT_TRUE(przypisany(3));
    try {
        s.WykreslReparanta(2, 3, 44000);
        ADD_FAILURE() << "an early date was taken";
    } catch (const Wyjatek& w) {
        EXPECT_EQ(w.tekst(),
                  QStringLiteral("Data skreślenia nie może być wcześniejsza niż data wpisania!"));
    }
    EXPECT_EQ(biezace(2, 3), 1);
    s.WykreslReparanta(2, 3, 45500);
    EXPECT_EQ(biezace(2, 3), 0);
    EXPECT_EQ(
        wartosc(QStringLiteral("SELECT sksDataSkreslenia FROM sks_SerwKas WHERE ID = 4")).toInt(),
        45500);
    EXPECT_FALSE(przypisany(3));
}

}  // namespace
}  // namespace rpr::test
