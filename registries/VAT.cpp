/*
 * Binds the VAT-rate form to Modul_bazy->DSVat, with its save and cancel buttons handled by
 * setUpRecord.
 */
#include "registries/VAT.h"

#include "core/moduly/TModul_bazy.h"
#include "ui_VAT.h"

namespace rpr {

QPointer<TfrmVAT> frmVAT;

TfrmVAT::TfrmVAT(QWidget* parent) : RecordWindow(parent), ui_(std::make_unique<Ui::TfrmVAT>()) {
    ui_->setupUi(this);
    setUpRecord(Modul_bazy->DSVat, ui_->btnZapisz, ui_->btnAnuluj);
}

TfrmVAT::~TfrmVAT() = default;

}  // namespace rpr
