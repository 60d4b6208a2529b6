/*
 * Sets up the contact editor over DSProdKon: fixed department names in the type combo, a
 * lower-case e-mail editor, Zapisz and Anuluj through setUpRecord, and the firm's name shown from
 * DSProducent.
 */
#include "registries/ProdKontakt.h"

#include "core/moduly/TModul_bazy.h"
#include "shell/list/LetterCase.h"
#include "ui_ProdKontakt.h"

namespace rpr {

TFormProdKontakt::TFormProdKontakt(QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::TFormProdKontakt>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormProdKontakt"));
    db::DataSource* src = Modul_bazy->DSProdKon;
    ui_->DBComboBoxTyp->addItems({QStringLiteral("Dział handlowy"),
                                  QStringLiteral("Dział Techniczny"), QStringLiteral("Marketing"),
                                  QStringLiteral("Serwis"), QStringLiteral("Zarząd")});
    list::forceLowerCase(ui_->DBEditemail);
    // Both settings are changed before setUpRecord receives the data source.
    cancelOnAnyClose = false;
    saveErrorText.clear();
    setUpRecord(src, ui_->btnZapisz, ui_->btnAnuluj);
    ui_->DBTextNazwa->setDataSource(Modul_bazy->DSProducent);
}

TFormProdKontakt::~TFormProdKontakt() = default;

}  // namespace rpr
