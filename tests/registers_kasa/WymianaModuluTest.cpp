// The fiscal memory replacement window on the module's test database.
#include <gtest/gtest.h>

#include "OknaKasy.h"
#include "core/UiServices.h"
#include "registers/WymianaModulu.h"

namespace rpr::test {
namespace {

class WymianaModulu : public OknaKasy {
protected:
    void SetUp() override {
        OknaKasy::SetUp();
        WindowRegistry::global().registerModal(
            QStringLiteral("TFormWydruki"), [this](QWidget*, const QVariantList& a) {
                wydruki << a;
                return QVariant();
            });
        db::DataSet& k = *modul->ADSKasy;
        k.open();
        EXPECT_TRUE(k.locate(QStringLiteral("Id"), 1));
        przed = wartosc(QStringLiteral("SELECT count(*) FROM WymModulow")).toInt();
        okno = new TFormWymianaModulu;
        okno->show();
    }
    void TearDown() override {
        delete okno.data();
        WindowRegistry::global().unregister(QStringLiteral("TFormWydruki"));
        OknaKasy::TearDown();
    }
    db::Field& pole(const char* n) {
        return modul->ADSWymMod->fieldByName(QString::fromLatin1(n));
    }
    int ile() { return wartosc(QStringLiteral("SELECT count(*) FROM WymModulow")).toInt() - przed; }

    QPointer<TFormWymianaModulu> okno;
    QList<QVariantList> wydruki;
    int przed = 0;
};

TEST_F(WymianaModulu, BrakiZatrzymuja) {
    const struct {
        const char* czysc;
        const char* tekst;
    } przypadki[] = {{"DataOdczytu", "Data odczytu nie może być pusta!!!"},
                     {"NowyNrUn", "Proszę wpisać nowy nr unikatowy kasy!"}};
    for (const auto& p : przypadki) {
        ui.wyczysc();
        pole("NowyNrUn").setAsString(QStringLiteral("NOW00000001"));
        pole("DataOdczytu").setAsFloat(46000);
        pole(p.czysc).clear();
        okno->ButtonWymienClick();
        ASSERT_EQ(dymki().size(), 1u);
        EXPECT_EQ(dymki()[0].tekst, QString::fromUtf8(p.tekst));
        EXPECT_EQ(ile(), 0);
        EXPECT_TRUE(okno->isVisible());
    }
}

TEST_F(WymianaModulu, PotwierdzonaZapisujeKaseIWiersz) {
    EXPECT_EQ(pole("StaryNrUn").asString(), QStringLiteral("BCA12345678"));
    pole("NowyNrUn").setAsString(QStringLiteral("NOW00000001"));
    ui.odpowiedzi = {mrCancel};
    okno->ButtonWymienClick();
    EXPECT_EQ(ile(), 0);
    EXPECT_TRUE(okno->isVisible());
    ui.odpowiedzi = {mrOk};
    okno->ButtonWymienClick();
    EXPECT_EQ(ile(), 1);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT NrUnikatowy FROM kasy WHERE Id = 1")).toString(),
              QStringLiteral("NOW00000001"));
    EXPECT_EQ(okno->result(), QDialog::Accepted);
    ASSERT_EQ(wydruki.size(), 1);
    EXPECT_EQ(wydruki[0].value(1).toString(), QStringLiteral("Wymiana pamięci fiskalnej"));
}

}  // namespace
}  // namespace rpr::test
