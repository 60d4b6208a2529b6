/*
 * Edits the name, distributor and service firm of the current ADSModUrzR row through DSModUrzR,
 * with both firm combos filled either directly or from the manufacturers' picker. Execute runs the
 * dialog modally and reads the saved ID back from ADSModUrzR. checkBeforeSave guards the name
 * before RecordWindow saves the row.
 */
#include "devices/TFormNowyModelUrzadzenia.h"

#include <QAction>

#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "devices/Wybor.h"
#include "ui_TFormNowyModelUrzadzenia.h"

namespace rpr {

QPointer<TFormNowyModelUrzadzenia> FormNowyModelUrzadzenia;

TFormNowyModelUrzadzenia::TFormNowyModelUrzadzenia(QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::TFormNowyModelUrzadzenia>()) {
    ui_->setupUi(this);
    // The name editor and both combos bind to this one source, so they change whatever row the
    // caller has put into insert or edit.
    db::DataSource* src = Modul_bazy->DSModUrzR;
    ui_->DBEditModelUrzadzenia->setDataSource(src);
    ui_->DBEditModelUrzadzenia->setDataField(QStringLiteral("Nazwa"));
    UstawComboProducenta(ui_->QVDBLookupComboModelDystrybutorEdit, src,
                         QStringLiteral("ProducentID"));
    UstawComboProducenta(ui_->QVDBLookupComboModelSerwisEdit, src, QStringLiteral("SerwisID"));
    PodlaczWybor(ui_->btnDystrybutor, QStringLiteral("AcDystrybutor"),
                 QStringLiteral("TFormProducenci"), [this] { AcDystrybutorExecute(); });
    PodlaczWybor(ui_->btnSerwis, QStringLiteral("AcSerwis"), QStringLiteral("TFormProducenci"),
                 [this] { AcSerwisExecute(); });
    // The title is the name of the current ADSRodzUrzadz row, so the caller must position the
    // kinds table before constructing the dialog.
    setWindowTitle(Modul_bazy->ADSRodzUrzadz->fieldByName(QStringLiteral("Nazwa")).asString());
    saveErrorText.clear();
    setUpRecord(src, ui_->btnZapisz, ui_->btnAnuluj);
}

TFormNowyModelUrzadzenia::~TFormNowyModelUrzadzenia() = default;

int TFormNowyModelUrzadzenia::Execute() {
    // A rejected or closed dialog gives 0; otherwise the ID is read from the current ADSModUrzR
    // row, which is the model just saved.
    if (exec() != QDialog::Accepted) return 0;
    return Modul_bazy->ADSModUrzR->fieldByName(QStringLiteral("ID")).asInteger();
}

void TFormNowyModelUrzadzenia::AcDystrybutorExecute() {
    WybierzDoCombo(ui_->QVDBLookupComboModelDystrybutorEdit, QStringLiteral("TFormProducenci"),
                   this);
}

void TFormNowyModelUrzadzenia::AcSerwisExecute() {
    WybierzDoCombo(ui_->QVDBLookupComboModelSerwisEdit, QStringLiteral("TFormProducenci"), this);
}

void TFormNowyModelUrzadzenia::checkBeforeSave() {
    db::DBEdit* edit = ui_->DBEditModelUrzadzenia;
    // Whitespace counts as empty: a name of "   " trims to "" and is refused.
    if (!edit->text().trimmed().isEmpty()) return;
    ui().balloonHint(
        edit, RodzajDymka::Blad, QStringLiteral("Błąd - Brak nazwy"),
        QStringLiteral("Model urządzenia nie może być pusty\r\nwpisz rodzaj urządzenia "
                       "lub naciśnij ESC, aby anulować zmiany!!!"),
        10000);
    edit->setFocus();
    // The editor regains focus before Przerwij, so the user can correct the name straight away.
    Przerwij();
}

}  // namespace rpr
