/*
 * Edits one ID card row of ADSLegitym through DSLegitym. On show, the window fills the
 * manufacturer combo from ADSProducent, shows the technician from the current ADSSerw row, and
 * remembers the card's number and manufacturer. Leaving the issue date fills an empty expiry date.
 * Before saving, checkBeforeSave rejects a second card for the same manufacturer, sets IDOsoby on
 * insert, and asks whether a changed number should be carried into history. postRecord then either
 * posts plainly or calls ZapiszLegitymacje with the remembered number and manufacturer.
 */
#include "registries/Legitymacje.h"

#include <QComboBox>
#include <QEvent>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/Reparanci.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmGlBaza.h"
#include "shell/list/FocusLeave.h"
#include "ui_Legitymacje.h"

namespace rpr {

namespace {
db::DataSet& Karty() {
    return *Modul_bazy->ADSLegitym;
}
}  // namespace

TFormLegitymacja::TFormLegitymacja(QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::TFormLegitymacja>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormLegitymacja"));
    db::DataSource* src = Modul_bazy->DSLegitym;
    list::whenFocusLeaves(ui_->DBDateEditDataOtrzym, [this] { DataOtrzymExit(); });
    // activated fires only on a user's choice, not on setCurrentIndex, so filling the combo in
    // pokazProducentow writes nothing into the card.
    connect(ui_->cbProducent, &QComboBox::activated, this, [this] {
        Bezpiecznie([this] {
            Karty()
                .fieldByName(QStringLiteral("IDProducenta"))
                .setValue(ui_->cbProducent->currentData());
        });
    });
    setUpRecord(src, ui_->btnZapisz, ui_->btnAnuluj);
}

TFormLegitymacja::~TFormLegitymacja() = default;

// Each ADSProducent row becomes one item, showing KodProducenta with Id as its data. The card's
// IDProducenta selects the item; with no match findData gives -1 and the combo is left blank.
void TFormLegitymacja::pokazProducentow() {
    db::DataSet& p = *Modul_bazy->ADSProducent;
    if (!p.active()) p.open();
    ui_->cbProducent->clear();
    for (int i = 0; i < p.recordCount(); ++i)
        ui_->cbProducent->addItem(
            p.rowText(i, p.fieldByName(QStringLiteral("KodProducenta")).index()),
            p.rowValue(i, p.fieldByName(QStringLiteral("Id")).index()));
    ui_->cbProducent->setCurrentIndex(
        ui_->cbProducent->findData(Karty().fieldByName(QStringLiteral("IDProducenta")).value()));
}

void TFormLegitymacja::showEvent(QShowEvent* e) {
    db::DataSet& k = Karty();
    ui_->LabelReparant->setText(
        Modul_bazy->ADSSerw->fieldByName(QStringLiteral("Reparant")).asString());
    pokazProducentow();
    // The manufacturer is locked while editing an existing card when ADSUprawn has rows. It stays
    // open on insert or when ADSUprawn is empty.
    ui_->cbProducent->setEnabled(
        !(k.state() == db::DataSetState::Edit && !Modul_bazy->ADSUprawn->isEmpty()));
    // Taken at show time, so checkBeforeSave and postRecord compare against the values before any
    // typing.
    numer_ = k.fieldByName(QStringLiteral("NrLegitymacji")).asString();
    producent_ = k.fieldByName(QStringLiteral("IDProducenta")).asLargeInt();
    RecordWindow::showEvent(e);
}

void TFormLegitymacja::DataOtrzymExit() {
    db::DataSet& k = Karty();
    if (!k.editing()) return;
    // Pushes the typed date into the field first, so rawValue reads the new value rather than the
    // old one.
    ui_->DBDateEditDataOtrzym->updateRecord();
    const QVariant od = k.fieldByName(QStringLiteral("DataOtrzym")).rawValue();
    // The expiry is filled only when the issue date is a valid date and the expiry is empty. The
    // computation goes through the serial-day value and is converted back.
    if (db::JestData(od) && !db::JestData(k.fieldByName(QStringLiteral("DataWygasn")).rawValue()))
        k.fieldByName(QStringLiteral("DataWygasn"))
            .setValue(db::ZSerialu(TerminWaznosci(od.toDouble())));
}

void TFormLegitymacja::checkBeforeSave() {
    db::DataSet& k = Karty();
    db::DataSet& reparanci = *Modul_bazy->ADSSerw;
    const qint64 osoba = reparanci.fieldByName(QStringLiteral("ID")).asLargeInt();
    const qint64 producent = k.fieldByName(QStringLiteral("IDProducenta")).asLargeInt();
    // The duplicate check is skipped when the manufacturer is still the one shown at open, so
    // re-saving the same card does not trip it.
    if (MaLegitymacjeProducenta(osoba, producent) && producent != producent_) {
        KomunikatBledu(QStringLiteral("Reparant %1 ma już legitymację producenta %2")
                           .arg(reparanci.fieldByName(QStringLiteral("Reparant")).asString(),
                                ui_->cbProducent->currentText()),
                       QStringLiteral("Błąd"));
        ui_->cbProducent->setFocus();
        // Leaving by Przerwanie after the message means the rest of the check does not run and
        // przenumeruj_ keeps its previous value.
        throw Przerwanie();
    }
    if (k.state() == db::DataSetState::Insert)
        k.fieldByName(QStringLiteral("IDOsoby")).setValue(osoba);
    const QString nowy = k.fieldByName(QStringLiteral("NrLegitymacji")).asString();
    // The question is asked only when editing a card whose show-time number was non-empty and has
    // changed. Example: "A1" changed to "A2" on edit asks; on insert it never asks.
    przenumeruj_ =
        k.state() == db::DataSetState::Edit && !numer_.isEmpty() && numer_ != nowy &&
        PytanieTakNie(
            QStringLiteral("Zmienił się nr legitymacji reparanta. Czy zaktualizować go również w "
                           "danych historycznych?"),
            QStringLiteral("Pytanie")) == mrYes;
}

void TFormLegitymacja::postRecord() {
    db::DataSet& ds = Karty();
    if (!ds.editing()) return;
    if (!przenumeruj_) {
        ds.post();
        return;
    }
    std::unique_ptr<TdmGlBaza> wlasny;
    TdmGlBaza* gl = dmGlBaza;
    // When dmGlBaza is absent, a temporary module is made on the card's connection and freed when
    // this method returns.
    if (!gl) gl = (wlasny = std::make_unique<TdmGlBaza>(ds.connection())).get();
    ZapiszLegitymacje(ds, gl, producent_, numer_);
}

}  // namespace rpr
