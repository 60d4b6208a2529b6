#pragma once

#include <functional>
#include <memory>

#include "core/moduly/TModul_bazy.h"
#include "printouts/DMRaporty.h"
#include "printouts/engine/DataSetSource.h"

namespace rpr::test {

// What the printout windows open before a default template is prepared: every dataset of the
// report module, the shared register `idKasy` and order `newIdZlecenia` with their details, the
// POSNET summary, and the report variables the windows set.
class ZrodlaWzorcow {
public:
    ZrodlaWzorcow(TDMRaporty& m, TModul_bazy& g, qint64 idKasy, qint64 newIdZlecenia);
    ~ZrodlaWzorcow();
    ZrodlaWzorcow(const ZrodlaWzorcow&) = delete;
    ZrodlaWzorcow& operator=(const ZrodlaWzorcow&) = delete;

    // Loads the factory copy of the template (with the first letter in "pismo_kasy.fr3"),
    // runs `przed` and prepares it; the preparation is checked.
    report::PrepareResult Przygotuj(const QString& nazwa, const std::function<void()>& przed = {});

private:
    TDMRaporty& m_;
    db::TqvADODataSet posnet_;
    std::unique_ptr<report::DataSetSource> zrodloPosnet_;
};

}  // namespace rpr::test
