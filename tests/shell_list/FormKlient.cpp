/*
 * Builds the fixture client form and binds each of its six edits to the data source by its own
 * object name. A NIP watcher and a postal code watcher are attached before the save and cancel
 * buttons go to the base class. A non-empty check-error text makes the pre-save check throw.
 */
#include "FormKlient.h"

#include "core/Wyjatki.h"
#include "ui_FormKlient.h"

namespace rpr::test {

FormKlient::FormKlient(db::DataSource* src, bool anulujTylkoPrzyciskiem, QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::FormKlient>()) {
    ui_->setupUi(this);
    for (db::DBEdit* e : {ui_->KodEdit, ui_->NazwaEdit, ui_->KodPocztowyEdit, ui_->MiastoEdit,
                          ui_->PocztaEdit, ui_->NipEdit}) {
        e->setDataSource(src);
        // chopped(4) drops the "Edit" suffix, so "KodPocztowyEdit" edits the field "KodPocztowy".
        e->setDataField(e->objectName().chopped(4));
    }
    // The flag is stored inverted: passing true clears cancelOnAnyClose.
    cancelOnAnyClose = !anulujTylkoPrzyciskiem;
    list::watchNip(ui_->NipEdit, true);
    list::watchPostalCode(
        ui_->KodPocztowyEdit, src,
        {QStringLiteral("Miasto"), QStringLiteral("Poczta"), QStringLiteral("WojewodztwoID"),
         QStringLiteral("PowiatID"), QStringLiteral("GminaID")});
    // Runs last, once every edit has its data source and field.
    setUpRecord(src, ui_->btnZapisz, ui_->btnAnuluj);
}

FormKlient::~FormKlient() = default;

void FormKlient::checkBeforeSave() {
    // An empty text lets the save go on; any other text is thrown as a Wyjatek with that text.
    if (!bladKontroli.isEmpty()) throw Wyjatek(bladKontroli);
}

}  // namespace rpr::test
