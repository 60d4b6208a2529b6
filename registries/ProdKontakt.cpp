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
    for (db::DBEdit* e : findChildren<db::DBEdit*>()) {
        e->setDataSource(src);
        e->setDataField(e->objectName().mid(6));
    }
    ui_->DBMemoUwagi->setDataSource(src);
    ui_->DBMemoUwagi->setDataField(QStringLiteral("Uwagi"));
    ui_->DBComboBoxTyp->addItems({QStringLiteral("Dział handlowy"), QStringLiteral("Dział Techniczny"),
                                  QStringLiteral("Marketing"), QStringLiteral("Serwis"), QStringLiteral("Zarząd")});
    ui_->DBComboBoxTyp->setDataSource(src);
    ui_->DBComboBoxTyp->setDataField(QStringLiteral("Typ"));
    ui_->DBTextNazwa->setDataSource(Modul_bazy->DSProducent);
    ui_->DBTextNazwa->setDataField(QStringLiteral("Nazwa"));
    list::forceLowerCase(ui_->DBEditemail);
    cancelOnAnyClose = false;
    saveErrorText.clear();
    setUpRecord(src, ui_->btnZapisz, ui_->btnAnuluj);
}

TFormProdKontakt::~TFormProdKontakt() = default;

}  // namespace rpr
