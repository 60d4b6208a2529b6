/*
 * Edits the current row of the shared inspection dataset (ADSHPrzegl) through editors bound to
 * DSHPrzegl, with two lookup combos that show names from the mode dataset. Leaving the execution
 * date or the months field pushes both editors into the record and recomputes the next date with
 * NastepnyPrzegladPoZmianie. "Zapisz" posts the row inside ZapiszPonawiajac and then, when
 * dmHistoriaKas exists, has it update the register's dates from the inspection history. Every
 * other way of closing goes through done, which cancels the row's pending edit.
 * zwalniajPoZamknieciu_ is false, so closing does not free the window and the history window can
 * reuse it.
 */
#include "registers/EdytujDatyPrzegladow.h"

#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/RegulyKasy.h"
#include "core/moduly/TModul_bazy.h"
#include "registers/DmHistoriaKas.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_EdytujDatyPrzegladow.h"

namespace rpr {

QPointer<TfrmEdytujDatyPrzegladow> frmEdytujDatyPrzegladow;

namespace {
db::DataSet& Przeglady() {
    return *Modul_bazy->ADSHPrzegl;
}
db::Field& Pole(const char* n) {
    return Przeglady().fieldByName(QString::fromLatin1(n));
}
}  // namespace

TfrmEdytujDatyPrzegladow::TfrmEdytujDatyPrzegladow(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmEdytujDatyPrzegladow>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmEdytujDatyPrzegladow"));
    zwalniajPoZamknieciu_ = false;
    TModul_bazy& m = *Modul_bazy;
    // The mode dataset is opened before the lookups are bound, so both combos can resolve
    // TrybWykonaniaID and TrybNastID to names.
    m.OtworzBazy({m.ADSTrybZaw});
    db::bindField(ui_->DBDateEditDataWykonania, m.DSHPrzegl, QStringLiteral("DataWykonania"));
    db::bindField(ui_->DBSpinEditNaIleMiesiecy, m.DSHPrzegl, QStringLiteral("NaIleMiesiecy"));
    db::bindField(ui_->DBDateEditDataNastepnego, m.DSHPrzegl, QStringLiteral("DataNastepnego"));
    list::bindLookup(ui_->JvDBLookupComboTrybWykonania, m.DSHPrzegl,
                     QStringLiteral("TrybWykonaniaID"), m.DSTrybZaw, QStringLiteral("Id"),
                     QStringLiteral("Tryb"));
    list::bindLookup(ui_->JvDBLookupComboTrybNast, m.DSHPrzegl, QStringLiteral("TrybNastID"),
                     m.DSTrybZaw, QStringLiteral("Id"), QStringLiteral("Tryb"));
    list::whenFocusLeaves(ui_->DBDateEditDataWykonania, [this] { PrzeliczNastepnyPrzeglad(); });
    list::whenFocusLeaves(ui_->DBSpinEditNaIleMiesiecy, [this] { PrzeliczNastepnyPrzeglad(); });
    connect(ui_->BitBtnZapisz, &QPushButton::clicked, this, [this] { BitBtnZapiszClick(); });
    connect(ui_->BitBtnAnuluj, &QPushButton::clicked, this, [this] { BitBtnAnulujClick(); });
    list::cancelTakesNoFocus(ui_->BitBtnAnuluj);
    FormCreate();
}

TfrmEdytujDatyPrzegladow::~TfrmEdytujDatyPrzegladow() = default;

void TfrmEdytujDatyPrzegladow::PrzeliczNastepnyPrzeglad() {
    // Both editors write into the record first; otherwise the fields below would still hold the
    // values from before the user typed.
    ui_->DBDateEditDataWykonania->updateRecord();
    ui_->DBSpinEditNaIleMiesiecy->updateRecord();
    db::DataSet& h = Przeglady();
    // The row is put into edit before the fields are read, because a new next date may have to be
    // written.
    if (!h.editing()) h.edit();
    const double nastepny =
        NastepnyPrzegladPoZmianie(Pole("DataWykonania").asFloat(), Pole("NaIleMiesiecy").asFloat(),
                                  Pole("DataNastepnego").asFloat());
    // The result is written only if it is positive and differs from the stored value. A result of
    // 0 leaves DataNastepnego untouched, and so does an equal date, which avoids a needless field
    // change.
    if (nastepny > 0 && nastepny != Pole("DataNastepnego").asFloat())
        Pole("DataNastepnego").setAsFloat(nastepny);
}

void TfrmEdytujDatyPrzegladow::BitBtnZapiszClick() {
    // ZapiszPonawiajac reports whether the block completed. On false the dialog stays open with
    // the row still in edit.
    const bool zapisano = ZapiszPonawiajac([this] {
        // The signal asks the bound editors to flush their text into the record before it is
        // posted.
        Q_EMIT Przeglady().updateDataRequested();
        if (Przeglady().editing()) Przeglady().post();
        if (dmHistoriaKas) dmHistoriaKas->fuUpdateDatyKasZHistoriPrzegl();
    });
    if (zapisano) done(mrOk);
}

void TfrmEdytujDatyPrzegladow::BitBtnAnulujClick() {
    done(mrCancel);
}

// However it closes without "Zapisz" (Esc, "Anuluj", the window's close button), the row drops
// what was typed.
void TfrmEdytujDatyPrzegladow::done(int r) {
    // The cancel runs before the base done, so the row is out of edit by the time the caller sees
    // the result.
    if (r != mrOk)
        Bezpiecznie([] {
            if (Przeglady().editing()) Przeglady().cancel();
        });
    Tforma_bazowa::done(r);
}

}  // namespace rpr
