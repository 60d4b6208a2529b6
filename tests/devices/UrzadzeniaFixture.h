#pragma once

#include <memory>

#include "BazaModulu.h"
#include "core/Edycja.h"
#include "core/Uprawnienia.h"
#include "core/db/DataSet.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TModul_bazy.h"

namespace rpr::test {

// The ZAVE program's main data module over the test database (device 1 "W-1" of kind "Waga",
// model "W-100", taxpayer 1, place 2, one inspection row), with every right.
class UrzadzeniaTest : public ModulBazyTest {
protected:
    UrzadzeniaTest() {
        PrawaUzytkownika.CanInsert = PrawaUzytkownika.CanEdit = PrawaUzytkownika.CanDelete = true;
        UstawEdycje(Edycja::Zave());
        modul = utworzModul();
    }
    ~UrzadzeniaTest() override {
        modul.reset();
        PrawaUzytkownika = {};
    }

    TModul_bazy& m() { return *modul; }
    void sql(const QString& s) { m().ADOConReparant.executeScript(s); }
    QVariant wartosc(const QString& s) { return m().ADOConReparant.scalar(s); }
    int ile(const QString& tabela) {
        return wartosc(QStringLiteral("SELECT count(*) FROM ") + tabela).toInt();
    }
    db::Field& pole(db::DataSet* ds, const char* nazwa) {
        return ds->fieldByName(QString::fromLatin1(nazwa));
    }
    static double d(int r, int mies, int dz) { return db::DoSerialu(QDate(r, mies, dz)); }
    // Opens the devices on device 1 and puts it into edit.
    void edytujUrzadzenie1() {
        m().ADSUrzadzenia->setParameter(QStringLiteral("Status2"), 2);
        m().OtworzBazy({m().ADSUrzadzenia, m().ADSHPrzUrzadzen});
        ASSERT_TRUE(m().ADSUrzadzenia->locate(QStringLiteral("ID"), 1));
        m().ADSUrzadzenia->edit();
    }

    std::unique_ptr<TModul_bazy> modul;
};

}  // namespace rpr::test
