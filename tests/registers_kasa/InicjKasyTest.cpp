// The installation window on the module's test database.
#include <gtest/gtest.h>

#include <QPushButton>

#include "OknaKasy.h"
#include "core/moduly/TdmKasaData.h"
#include "registers/InicjKasy.h"
#include "registers/Kasy.h"

#include <QLabel>

namespace rpr::test {
namespace {

class InicjKasy : public OknaKasy {
protected:
    void TearDown() override {
        delete okno.data();
        OknaKasy::TearDown();
    }
    void otworz(qint64 kasa, bool nowa) {
        db::DataSet& k = *modul->ADSKasy;
        if (!k.active()) k.open();
        ASSERT_TRUE(k.locate(QStringLiteral("Id"), kasa));
        okno = new TfrmInicjKasy;
        okno->bInitNew = nowa;
        okno->show();
    }
    db::Field& pole(const char* n) {
        return dmKasaData->fqKasy->fieldByName(QString::fromLatin1(n));
    }
    void ok() { okno->findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); }
    QVariant kolumna(const char* k) {
        return wartosc(QStringLiteral("SELECT %1 FROM kasy WHERE Id = 1").arg(QString::fromLatin1(k)));
    }

    QPointer<TfrmInicjKasy> okno;
};

TEST_F(InicjKasy, NowaInstalacjaZapisujeZWersja) {
    con().execute(QStringLiteral(
        "UPDATE kasy SET kWersja = 2, kWlascicielKasy = 'Stary', kPotwCalosciPlomb = 'x' "
        "WHERE Id = 1"));
    otworz(1, true);
    EXPECT_EQ(pole("kPotwCalosciPlomb").asString(),
              QStringLiteral("Potwierdzam, że wszystkie plomby są całe i nienaruszone"));
    pole("kStanLicznInst").setAsFloat(5);
    ok();
    EXPECT_EQ(okno->result(), QDialog::Accepted);
    EXPECT_EQ(kolumna("kWersja").toInt(), 3);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")).toInt(), 1);
    EXPECT_EQ(kolumna("kPotwCalosciPlomb").toString(),
              QStringLiteral("Potwierdzam, że wszystkie plomby są całe i nienaruszone"));
    EXPECT_FALSE(modul->ADSKasy->editing());
}

TEST_F(InicjKasy, PoprawkaZostawiaWierszDoZapisuOknaKasy) {
    con().execute(QStringLiteral(
        "UPDATE kasy SET kWersja = 2, kWlascicielKasy = 'Jan Żak', tKasyStanLicznInst = 9 "
        "WHERE Id = 1"));
    otworz(1, false);
    EXPECT_EQ(pole("kWlascicielKasy").asString(), QStringLiteral("Jan Żak"));
    pole("kStanLicznInst").setAsFloat(11);
    ok();
    EXPECT_EQ(okno->result(), QDialog::Accepted);
    EXPECT_TRUE(modul->ADSKasy->editing());
    EXPECT_EQ(modul->ADSKasy->fieldByName(QStringLiteral("tKasyStanLicznInst")).asInteger(), 11);
    EXPECT_EQ(modul->ADSKasy->fieldByName(QStringLiteral("kWlascicielKasy")).asString(),
              QStringLiteral("Jan Żak"));
    EXPECT_EQ(kolumna("kWersja").toInt(), 2);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")).toInt(), 0);
    modul->ADSKasy->cancel();
}

TEST_F(InicjKasy, NieudanyZapisZostawiaOknoOtwarte) {
    con().execute(QStringLiteral("UPDATE kasy SET kWersja = 2 WHERE Id = 1"));
    con().execute(QStringLiteral("CREATE TRIGGER psuj BEFORE INSERT ON hin_HistInst BEGIN "
                                 "SELECT RAISE(ABORT, 'zepsute'); END"));
    otworz(1, true);
    ok();
    EXPECT_TRUE(okno->isVisible());
    EXPECT_EQ(kolumna("kWersja").toInt(), 2);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")).toInt(), 0);
    modul->ADSKasy->cancel();
}

TEST_F(InicjKasy, ZarejestrowaneWRejestrzeOkien) {
    ZarejestrujInicjKasy();
    EXPECT_TRUE(WindowRegistry::global().hasModal(QStringLiteral("TfrmInicjKasy")));
}

// With the register record window open: its technician label follows the choice; a new
// installation tells so at its save button and leaves the row in edit for that window.
TEST_F(InicjKasy, ZOknemKasy) {
    const struct {
        bool nowa;
        bool dymek;
    } przypadki[] = {{false, false}, {true, true}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nowa);
        ui.wyczysc();
        db::DataSet& k = *modul->ADSKasy;
        k.open();
        ASSERT_TRUE(k.locate(QStringLiteral("Id"), 1));
        k.edit();
        FormKasy = new TFormKasy;
        FormKasy->FormShow();
        okno = new TfrmInicjKasy;
        okno->bInitNew = p.nowa;
        okno->show();
        pole("kIReparantID").setAsInteger(2);
        ok();
        EXPECT_EQ(okno->result(), QDialog::Accepted);
        EXPECT_EQ(FormKasy->findChild<QLabel*>(QStringLiteral("IReparant"))->text(),
                  QStringLiteral("Ewa Lis"));
        EXPECT_TRUE(k.editing());
        const auto d = dymki();
        ASSERT_EQ(d.size(), p.dymek ? 1u : 0u);
        if (p.dymek) EXPECT_EQ(d[0].tekst, QStringLiteral("Zapisano dane kasy"));
        EXPECT_EQ(kolumna("IReparantID").toInt(), p.nowa ? 2 : 1);
        delete okno.data();
        delete FormKasy.data();
        if (k.editing()) k.cancel();
    }
}

}  // namespace
}  // namespace rpr::test
