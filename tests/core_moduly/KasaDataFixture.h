#pragma once

#include <memory>

#include "BazaModulu.h"
#include "core/moduly/TdmKasaData.h"

namespace rpr::test {

// The module's test database with the main and the register data module.
class KasaDataFixture : public ModulBazyTest {
protected:
    void SetUp() override {
        modul = utworzModul();
        kd = std::make_unique<TdmKasaData>();
    }
    db::Connection& con() { return modul->ADOConReparant; }
    QVariant wartosc(const QString& sql) { return con().scalar(sql); }

    std::unique_ptr<TModul_bazy> modul;
    std::unique_ptr<TdmKasaData> kd;
};

}  // namespace rpr::test
