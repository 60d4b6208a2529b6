#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TfrmPoprDanePrzeglKasy;
}

namespace rpr {

class TdmKasaData;
namespace db {
class DataSet;
}

// "Popraw dane przeglądów": the inspection data of the current register of ADSKasy, edited on the
// inspection frame over a copy in fqKasy (never posted). OK copies the values back into the
// register row (put into edit); the register record window posts it.
class TfrmPoprDanePrzeglKasy : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TfrmPoprDanePrzeglKasy(QWidget* parent = nullptr);
    ~TfrmPoprDanePrzeglKasy() override;

    void btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int wynik) override;

private:
    std::unique_ptr<Ui::TfrmPoprDanePrzeglKasy> ui_;
    TdmKasaData* wlasnyModul_ = nullptr;
    bool pokazany_ = false;
};

// The inspection columns copied between a register row (main module's names) and fqKasy
// (k-names), in either direction; whole parts where the register keeps whole numbers.
void KopiujPrzegladDoFq(db::DataSet& kasy, db::DataSet& fq);
void KopiujPrzegladZFq(db::DataSet& fq, db::DataSet& kasy);

// Registers "TfrmPoprDanePrzeglKasy" (no arguments; true after OK).
void ZarejestrujPoprDanePrzeglKasy();

}  // namespace rpr
