/*
 * Checks RegulyZlecen on device orders in the Zave edition. The fixture sets the device-order
 * series to 4, opens the orders and delivered-items datasets on Status 2 and 3 of 2026, and builds
 * the rules. Each test starts an order with NoweLubEdycja, ends it with Zatwierdz or Porzuc, and
 * then reads zlec_kasy and the number series. A confirmed new order takes the next device number,
 * and the register-order series stays where it was.
 */
#include "BazaZlecen.h"
#include "core/Edycja.h"
#include "core/db/DzienSerial.h"
#include "orders/RegulyZlecen.h"

namespace rpr::test {
namespace {

// Device orders on the order rules: device 1 of the test database, the device series at 4.
class ZlecenieUrzadzenRegulyTest : public BazaZlecen {
protected:
    ZlecenieUrzadzenRegulyTest() {
        UstawEdycje(Edycja::Zave());
        utils.UstawNr(kNrZleceniaUrzadzenia, 4);
        modul->ADSZlecKas->setParameter(QStringLiteral("Status"), 2);
        modul->ADSZlecKas->setParameter(QStringLiteral("Status2"), 3);
        modul->ADSZlecKas->setParameter(QStringLiteral("Rok"), 2026);
        modul->OtworzBazy({modul->ADSZlecKas, modul->ADSCoDostarczono});
        reguly = std::make_unique<RegulyZlecen>(*modul, utils, false);
    }
    db::Field& pole(const char* n) {
        return modul->ADSZlecKas->fieldByName(QString::fromLatin1(n));
    }
    QVariant wynik(const QString& sql) { return inne().scalar(sql); }
    std::unique_ptr<RegulyZlecen> reguly;
};

TEST_F(ZlecenieUrzadzenRegulyTest, GwarancjaUrzadzeniaIJegoNumeracja) {
    // The warranty end is compared with this day serial: equal to it gives no warranty and one day
    // later gives warranty. A null end gives none, and an order whose KasaID is left unset is not
    // warranty either.
    const double dzis = db::DoSerialu(QDate(2026, 3, 16));
    const struct {
        QVariant koniec;
        int urzadzenie;
        bool gwarancyjne;
    } przypadki[] = {{dzis, 1, false}, {dzis + 1, 1, true}, {QVariant(), 1, false},
                     {dzis + 1, 0, false}};
    // With the series set to 4, the first number is 5, and each confirmed order takes the next
    // one: 5, 6, 7, 8.
    int nr = 5;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.koniec.toString().toStdString());
        inne().execute(QStringLiteral("UPDATE TUrzadzenia SET DataKoncaGwarancji = :d WHERE ID = 1"),
                       db::Params{{QStringLiteral("d"), p.koniec}});
        const int registerNr = utils.CzytajNr(kNrZleceniaKasy);
        reguly->NoweLubEdycja(0);
        EXPECT_EQ(pole("nr").asInteger(), nr);
        EXPECT_EQ(pole("Status").asInteger(), 2);
        if (p.urzadzenie) pole("KasaID").setAsInteger(p.urzadzenie);
        ASSERT_TRUE(reguly->Zatwierdz());
        EXPECT_EQ(wynik(QStringLiteral("SELECT Gwarancyjne || ';' || Status FROM zlec_kasy WHERE "
                                       "nr = %1 AND Status = 2")
                            .arg(nr))
                      .toString(),
                  QStringLiteral("%1;2").arg(p.gwarancyjne ? 1 : 0));
        // Device orders and register orders share zlec_kasy, yet the register series reads the
        // same after every device order.
        EXPECT_EQ(utils.CzytajNr(kNrZleceniaKasy), registerNr);
        ++nr;
    }
}

TEST_F(ZlecenieUrzadzenRegulyTest, AnulowaneNoweNieBierzeNumeru) {
    const int przed = wynik(QStringLiteral("SELECT count(*) FROM zlec_kasy")).toInt();
    reguly->NoweLubEdycja(2);
    modul->ADSCoDostarczono->append();
    modul->ADSCoDostarczono->fieldByName(QStringLiteral("CoDostarczono")).setAsString(U("Kabel"));
    modul->ADSCoDostarczono->post();
    // Porzuc drops the new order although a delivered item was posted under it. The order count
    // stays as it was, and the series still reads 5.
    reguly->Porzuc();
    EXPECT_EQ(wynik(QStringLiteral("SELECT count(*) FROM zlec_kasy")).toInt(), przed);
    EXPECT_EQ(wynik(QStringLiteral("SELECT count(*) FROM TDostElementy")).toInt(), 1);
    EXPECT_EQ(utils.CzytajNr(kNrZleceniaUrzadzenia), 5);
    // Editing takes no number either.
    ASSERT_TRUE(modul->ADSZlecKas->locate(QStringLiteral("newID"), 1003));
    reguly->NoweLubEdycja(1);
    pole("Diagnoza").setAsString(U("Czujnik"));
    ASSERT_TRUE(reguly->Zatwierdz());
    EXPECT_EQ(utils.CzytajNr(kNrZleceniaUrzadzenia), 5);
    EXPECT_EQ(wynik(QStringLiteral("SELECT Diagnoza FROM zlec_kasy WHERE newID = 1003")).toString(),
              U("Czujnik"));
}

}  // namespace
}  // namespace rpr::test
