#pragma once

#include <QString>
#include <memory>

#include "BazaModulu.h"
#include "core/Uprawnienia.h"
#include "core/moduly/TDMUtils.h"
#include "core/upgrade/BazaPusta.h"
#include "support/TestEnv.h"

namespace rpr::test {

inline QString U(const char* t) {
    return QString::fromUtf8(t);
}

// The module's test database with every right, an empty numbering database beside it (the next
// order number 3) and the main data module; both are the program's globals while the test runs.
class BazaZlecen : public ModulBazyTest {
protected:
    BazaZlecen() {
        PrawaUzytkownika.CanInsert = PrawaUzytkownika.CanEdit = PrawaUzytkownika.CanPrint = true;
        numery = dir.filePath(QStringLiteral("numery.mdb"));
        ZbudujBazeNumerow(FolderProgramowTestu(), numery);
        utils.PodlaczBaze(numery);
        utils.czasOczekiwaniaMs = 30;
        utils.UstawNr(kNrZleceniaKasy, 2);
        modul = utworzModul();
        DMUtils = &utils;
        Modul_bazy = modul.get();
        ui.wyczysc();
    }
    ~BazaZlecen() override {
        Modul_bazy = nullptr;
        DMUtils = nullptr;
    }
    int licznik() { return utils.CzytajNr(kNrZleceniaKasy); }

    QString numery;
    TDMUtils utils;
    std::unique_ptr<TModul_bazy> modul;
};

}  // namespace rpr::test
