/*
 * The liquidation dialog for one device. Przygotuj loads the device's stored state and liquidation
 * description by ID, and the date field starts at today. "Tak" hands the date, state and
 * description to ZapiszLikwidacje under retry, and closes with mrOk only once saving has
 * succeeded. Execute returns that date, so the caller can tell whether a liquidation was recorded.
 */
#include "devices/TFormLikwidacjaUrzadzenia.h"

#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/TModul_bazy.h"
#include "devices/RegulyPrzegladowUrzadzen.h"
#include "shell/Uprawnienia.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_TFormLikwidacjaUrzadzenia.h"

namespace rpr {

TFormLikwidacjaUrzadzenia::TFormLikwidacjaUrzadzenia(QWidget* wlasciciel)
    : Tforma_bazowa(wlasciciel), ui_(std::make_unique<Ui::TFormLikwidacjaUrzadzenia>()) {
    ui_->setupUi(this);
    // Today comes from the ui() service clock.
    ui_->DateEditLikwidacja->setDate(ui().now().date());
    list::installEnterAsTab(this);
    connect(ui_->btTak, &QPushButton::clicked, this, [this] { TakClick(); });
    connect(ui_->btNie, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"btTak", Right::Edit}});
    // Every input holds what the window writes: without the right it only shows them.
    requireRightForInputs(this, Right::Edit);
    FormCreate();
}

TFormLikwidacjaUrzadzenia::~TFormLikwidacjaUrzadzenia() = default;

void TFormLikwidacjaUrzadzenia::Przygotuj(int id) {
    id_ = id;
    // When no device matches the ID, the inputs keep whatever they held.
    const auto w = Modul_bazy->ADOConReparant.rows(
        QStringLiteral("SELECT StanUrzadz, PrzLikwidacji FROM TUrzadzenia WHERE ID = :id"),
        {{QStringLiteral("id"), id}});
    if (w.empty()) return;
    ui_->ComboBoxStanUrzadz->setCurrentText(w[0][0].toString());
    ui_->MemoPrzLikwidacji->setPlainText(w[0][1].toString());
}

QDate TFormLikwidacjaUrzadzenia::data() const {
    return ui_->DateEditLikwidacja->date();  // null when the field is empty
}

QDate TFormLikwidacjaUrzadzenia::Execute(int id) {
    Przygotuj(id);
    // The date is returned only with mrOk. An empty date field still gives an invalid QDate after
    // a save.
    return list::runModal(*this) == mrOk ? data() : QDate();
}

void TFormLikwidacjaUrzadzenia::TakClick() {
    // When ZapiszPonawiajac does not report success, the dialog stays open with the inputs as
    // entered.
    if (ZapiszPonawiajac([this] {
            ZapiszLikwidacje(*Modul_bazy, id_, data(), ui_->ComboBoxStanUrzadz->currentText(),
                             ui_->MemoPrzLikwidacji->toPlainText());
        }))
        done(mrOk);
}

}  // namespace rpr
