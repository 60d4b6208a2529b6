/*
 * Edits one register model on the shared dataset of all models. The constructor opens the producer
 * table, ties the combo's ProducentID to the producer lookup, forces the prefix edit to upper
 * case, and hands the dataset and its two buttons to the record window. Saving goes through
 * postRecord and leaves the window open.
 */
#include "registers/RodzajKasy.h"

#include "core/Funkcje.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/list/LetterCase.h"
#include "ui_RodzajKasy.h"

namespace rpr {

TFormRodzajKasy::TFormRodzajKasy(QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::TFormRodzajKasy>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormRodzajKasy"));
    saveAction()->setObjectName(QStringLiteral("ActionWybierzEdit"));
    saveAction()->setToolTip(QStringLiteral("Zapisz model kasy"));
    cancelAction()->setObjectName(QStringLiteral("ActionZamknij"));
    cancelAction()->setToolTip(QStringLiteral("Anuluj zmiany"));
    closeAfterSave = false;
    TModul_bazy& m = *Modul_bazy;
    m.OtworzBazy({m.ADSProducent});
    TQVDBLookupCombo* producent = ui_->DBLookupComboProducent;
    producent->setDataSource(m.DSTypKasyAll);
    producent->setDataField(QStringLiteral("ProducentID"));
    producent->setLookupSource(m.DSProducent);
    producent->setLookupField(QStringLiteral("Id"));
    producent->setLookupDisplay(QStringLiteral("KodProducenta;Nazwa"));
    list::forceUpperCase(ui_->DBEditPrefix);
    setUpRecord(m.DSTypKasyAll, ui_->btnZapisz, ui_->btnAnuluj);
}

TFormRodzajKasy::~TFormRodzajKasy() = default;

void TFormRodzajKasy::postRecord() {
    db::DataSet* zbior = dataSource() ? dataSource()->dataSet() : nullptr;
    if (!zbior || !zbior->editing()) return;
    db::DataSet& ds = *zbior;
    Klepsydra k;
    // Post first, then keep the ID: requery reloads every model, and locate brings the cursor back
    // to the one just saved.
    ds.post();
    const QVariant id = ds.fieldByName(QStringLiteral("ID")).value();
    ds.requery();
    ds.locate(QStringLiteral("ID"), id);
}

}  // namespace rpr
