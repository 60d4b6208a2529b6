/*
 * Runs a modal inspection of one device whose editors are bound to the inspection history dataset
 * DSHPrzUrzadzen. Execute calls Przygotuj, which remembers the device and starts the inspection
 * row through RozpocznijPrzeglad, and only then shows the dialog. ZapiszClick commits the editors'
 * pending values, saves through ZapiszPrzegladUrzadzenia inside ZapiszPonawiajac, and acts on the
 * returned WynikPrzegladu. Every close that is not OK goes through done, which abandons the
 * inspection with PorzucPrzeglad.
 */
#include "devices/TFormWykPrzegladUrzadzenia.h"

#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/TModul_bazy.h"
#include "devices/RegulyPrzegladowUrzadzen.h"
#include "shell/Uprawnienia.h"
#include "shell/list/ModalRun.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_TFormWykPrzegladUrzadzenia.h"

namespace rpr {

TFormWykPrzegladUrzadzenia::TFormWykPrzegladUrzadzenia(QWidget* wlasciciel)
    : Tforma_bazowa(wlasciciel), ui_(std::make_unique<Ui::TFormWykPrzegladUrzadzenia>()) {
    ui_->setupUi(this);
    TModul_bazy& m = *Modul_bazy;
    m.OtworzBazy({m.ADSUrzadzenia, m.ADSSerw, m.ADSTrybZaw, m.ADSHPrzUrzadzen});
    db::DataSource* h = m.DSHPrzUrzadzen;
    ui_->DBDateEditDataPrzegl->setDataSource(h);
    ui_->DBDateEditDataPrzegl->setDataField(QStringLiteral("DataWykonania"));
    ui_->JvDBSpEdCoIlePrzeglad->setDataSource(h);
    ui_->JvDBSpEdCoIlePrzeglad->setDataField(QStringLiteral("NaIleMiesiecy"));
    list::bindFieldsByName(this, h);
    list::bindLookup(ui_->JvDBLookupComboDataPrzegladu, h, QStringLiteral("TrybNastID"),
                     m.DSTrybZaw, QStringLiteral("ID"), QStringLiteral("Tryb"));
    list::bindLookup(ui_->JvDBLookupComboReparant, h, QStringLiteral("ReparantID"), m.DSSerw,
                     QStringLiteral("ID"), QStringLiteral("Reparant"),
                     QStringLiteral("Brak reparanta"));
    // The technician choice "Brak reparanta" is held as the value "0".
    ui_->JvDBLookupComboReparant->setEmptyValue(QStringLiteral("0"));
    list::installEnterAsTab(this);
    // Ctrl+Enter is bound to the save button.
    list::bindKey(ui_->btZapisz, QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(ui_->btZapisz, &QPushButton::clicked, this, [this] { ZapiszClick(); });
    connect(ui_->btAnuluj, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"btZapisz", Right::Edit}});
    FormCreate();
}

TFormWykPrzegladUrzadzenia::~TFormWykPrzegladUrzadzenia() = default;

bool TFormWykPrzegladUrzadzenia::Przygotuj(int id) {
    // id_ is set before the row starts, so ZapiszClick later saves the same device.
    id_ = id;
    return RozpocznijPrzeglad(*Modul_bazy, id);
}

int TFormWykPrzegladUrzadzenia::Execute(int id) {
    // When preparation fails the dialog is never shown and the result is cancel.
    if (!Przygotuj(id)) return mrCancel;
    return list::runModal(*this);
}

void TFormWykPrzegladUrzadzenia::ZapiszClick() {
    // Moving the focus and calling updateRecord on both editors pushes values still being typed
    // into the record before the save reads it.
    ui_->btZapisz->setFocus();
    ui_->JvDBSpEdCoIlePrzeglad->updateRecord();
    ui_->DBDateEditDataPrzegl->updateRecord();
    // Powrot is the default: the dialog stays open unless the save reports another result. A false
    // from ZapiszPonawiajac returns before w is looked at.
    WynikPrzegladu w = WynikPrzegladu::Powrot;
    if (!ZapiszPonawiajac([&] { w = ZapiszPrzegladUrzadzenia(*Modul_bazy, id_); })) return;
    switch (w) {
        // A zero period shows an error balloon for 10000 ms at the period editor and puts the
        // focus back there.
        case WynikPrzegladu::OkresZerowy:
            ui().balloonHint(ui_->JvDBSpEdCoIlePrzeglad, RodzajDymka::Blad, QStringLiteral("Błąd"),
                             QStringLiteral("Zerowy okres przeglądu!"), 10000);
            ui_->JvDBSpEdCoIlePrzeglad->setFocus();
            break;
        case WynikPrzegladu::Powrot:
            break;
        // An abandoned inspection closes as cancel, so done also runs PorzucPrzeglad.
        case WynikPrzegladu::Porzucony:
            done(mrCancel);
            break;
        case WynikPrzegladu::Zapisany:
            done(mrOk);
            break;
    }
}

void TFormWykPrzegladUrzadzenia::done(int wynik) {
    // Any result other than OK, including the "Anuluj" button, abandons the inspection.
    // Bezpiecznie catches an error there, so the dialog still closes.
    if (wynik != mrOk) Bezpiecznie([] { PorzucPrzeglad(*Modul_bazy); });
    Tforma_bazowa::done(wynik);
}

}  // namespace rpr
