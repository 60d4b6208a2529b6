/*
 * Edits one firm record on the producer dataset that the list also uses. The constructor fills the
 * type and export-template combos, forces upper case on the code and lower case on the web and
 * e-mail fields, and watches the NIP and postal code fields. Each show reloads the template choice
 * and both API secrets from the current row. While that load runs, laduje_ stops those values from
 * being written back. Picking a template or typing a secret puts the dataset into edit and writes
 * the field at once. Saving and cancelling go through the buttons given to setUpRecord.
 */
#include "registries/Producent.h"

#include <QComboBox>

#include "core/Wyjatki.h"
#include "core/moduly/Producenci.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/list/LetterCase.h"
#include "ui_Producent.h"

namespace rpr {

TFormProducent::TFormProducent(QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::TFormProducent>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormProducent"));
    db::DataSource* src = Modul_bazy->DSProducent;
    // These two texts are the combo's only choices, in this order.
    ui_->DBComboBoxTyp->addItems({QStringLiteral("PRODUCENT/IMPORTER"), QStringLiteral("SERWIS")});
    for (const SzablonEksportu& s : SzablonyEksportu()) ui_->cbSzablon->addItem(s.tekst, s.wartosc);
    // This signal also fires while pokazSzablon sets the index. At that point laduje_ is set, so
    // cbSzablonChange only updates visibility.
    connect(ui_->cbSzablon, &QComboBox::currentIndexChanged, this, [this] { cbSzablonChange(); });
    // textEdited fires only on user typing, not on the setText calls in pokazSzablon, so loading a
    // row does not put it into edit.
    connect(ui_->EditRZSAPIKey, &QLineEdit::textEdited, this,
            [this](const QString& t) { zapiszSekret(QStringLiteral("RZSAPIKey"), t); });
    connect(ui_->EditRZSAPIPass, &QLineEdit::textEdited, this,
            [this](const QString& t) { zapiszSekret(QStringLiteral("RZSAPIPass"), t); });
    list::forceUpperCase(ui_->DBEditKodProducenta);
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui_->DBEditWWW),
                         static_cast<QLineEdit*>(ui_->DBEditEmailDoTransferow),
                         static_cast<QLineEdit*>(ui_->DBEditEmailDoZamCzesci)})
        list::forceLowerCase(e);
    list::watchNip(ui_->DBEditNip, false);
    list::watchPostalCode(ui_->DBEditKodpocztowy, src, {QStringLiteral("Miasto")});
    setUpRecord(src, ui_->btnZapisz, ui_->btnAnuluj);
    // The type cannot be changed while the producer dataset is filtered.
    ui_->DBComboBoxTyp->setEnabled(!Modul_bazy->ADSProducent->filtered());
}

TFormProducent::~TFormProducent() = default;

// The template controls are refreshed before the base class shows the window, so they match the
// current row when it appears.
void TFormProducent::showEvent(QShowEvent* e) {
    pokazSzablon();
    RecordWindow::showEvent(e);
}

void TFormProducent::pokazSzablon() {
    db::DataSet& ds = *Modul_bazy->ADSProducent;
    laduje_ = true;
    ui_->cbSzablon->setCurrentIndex(
        IndeksSzablonu(ds.fieldByName(QStringLiteral("SzablEksportuID")).value()));
    ui_->EditRZSAPIKey->setText(
        OdczytajSekret(ds.fieldByName(QStringLiteral("RZSAPIKey")).value()));
    ui_->EditRZSAPIPass->setText(
        OdczytajSekret(ds.fieldByName(QStringLiteral("RZSAPIPass")).value()));
    laduje_ = false;
    // This call is needed because setting an unchanged index emits no signal, so without it
    // visibility could still follow the previous row's template.
    cbSzablonChange();
}

void TFormProducent::cbSzablonChange() {
    const int i = ui_->cbSzablon->currentIndex();
    for (QWidget* w : findChildren<QWidget*>())
        if (w->objectName().contains(QLatin1String("RZS")) ||
            w->objectName().contains(QLatin1String("PartnerID")))
            w->setVisible(WidocznaKontrolkaSzablonu(w->objectName(), i));
    // Visibility is updated even while loading or with no selection (index -1); only the field
    // write is skipped.
    if (laduje_ || i < 0) return;
    db::DataSet& ds = *Modul_bazy->ADSProducent;
    Bezpiecznie([&] {
        // Edit mode is entered only when the dataset is not already editing, so a pending insert
        // or edit is kept.
        if (!ds.editing()) ds.edit();
        ds.fieldByName(QStringLiteral("SzablEksportuID"))
            .setAsInteger(ui_->cbSzablon->currentData().toInt());
    });
}

void TFormProducent::zapiszSekret(const QString& pole, const QString& tekst) {
    db::DataSet& ds = *Modul_bazy->ADSProducent;
    Bezpiecznie([&] {
        if (!ds.editing()) ds.edit();
        // The field holds the result of ZapiszSekret, not the typed text; pokazSzablon turns it
        // back through OdczytajSekret.
        ds.fieldByName(pole).setAsString(ZapiszSekret(tekst));
    });
}

}  // namespace rpr
