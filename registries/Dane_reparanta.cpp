/*
 * A record window for a technician, bound to DSSerw with its save and cancel buttons; after each
 * save, ADSSerw is refreshed through OdswiezDataSet.
 */
#include "registries/Dane_reparanta.h"

#include "core/FunkcjeBazy.h"
#include "core/moduly/TModul_bazy.h"
#include "ui_Dane_reparanta.h"

namespace rpr {

TFormReparant::TFormReparant(QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::TFormReparant>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormReparant"));
    setUpRecord(Modul_bazy->DSSerw, ui_->btnZapisz, ui_->btnAnuluj);
}

TFormReparant::~TFormReparant() = default;

void TFormReparant::afterSave() {
    OdswiezDataSet(*Modul_bazy->ADSSerw);
}

}  // namespace rpr
