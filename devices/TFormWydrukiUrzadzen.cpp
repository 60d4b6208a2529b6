/*
 * Builds the device printout window: a choice page with four exclusive radio buttons (two device
 * tables and two protocols of one device) and a lookup of the inspection technician. The
 * constructor reads the device's stored technician, rewrites the single-device report statement so
 * the technician join takes the combo's value as a parameter, and requeries it on every combo
 * change. Each show copies the shared device list's query into the report's device list. Printing
 * and closing both compare the chosen technician with the stored one: a successful print writes
 * the change, a close asks whether to write it.
 */
#include "devices/TFormWydrukiUrzadzen.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QRadioButton>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/DMRaporty.h"
#include "printouts/engine/ui/Printing.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_WydrukiUrzadzenWybor.h"

namespace rpr {

namespace {

// The technician's join of the device protocol, bound to the one chosen in the window.
const QString kZlaczenieSerwisanta = QStringLiteral("Reparanci_2.ID = TUrzadzenia.IDSerwDoPrzegl");
// Replacing the column join with this parameter lets the protocol show the technician chosen in
// the window before it is stored on the device.
const QString kWybranySerwisant = QStringLiteral("Reparanci_2.ID = :IDSerwDoPrzegl");

PrintoutWindow::Settings Ustawienia() {
    PrintoutWindow::Settings s;
    s.kind = RodzajOknaWydruku::TFormWydrukiUrzadzen;
    s.caption = QStringLiteral("Wydruki");
    s.printDialogBox = QStringLiteral("CheckBoxPRNDialog");
    s.ownTemplatesFolder = QStringLiteral("wlasne/urzadzenia");
    s.settingsKey = QStringLiteral("FormWydrukiUrzadzen");
    s.closeDataSetsOnClose = true;
    return s;
}

// Null, invalid, empty text and anything whose toInt() is 0 all count as no value, so an ID of 0
// and a non-numeric string such as "abc" are both empty.
bool Pusty(const QVariant& v) {
    return v.isNull() || !v.isValid() || v.toString().isEmpty() || v.toInt() == 0;
}

}  // namespace

TFormWydrukiUrzadzen::TFormWydrukiUrzadzen(int id, QWidget* parent)
    : PrintoutWindow(Ustawienia(), parent), ui_(std::make_unique<Ui::WydrukiUrzadzenWybor>()), id_(id) {
    auto* wybor = new QWidget(choicePage());
    ui_->setupUi(wybor);
    choicePage()->layout()->addWidget(wybor);
    TModul_bazy& m = *Modul_bazy;
    m.OtworzBazy({m.adsWzorceWydruku, m.ADSSerw, m.ADSSerwis});
    list::bindLookup(ui_->JvDBLookupComboReparant, nullptr, {}, m.DSSerw, QStringLiteral("ID"),
                     QStringLiteral("Reparant"), QStringLiteral("Reparant do przeglądu"));
    // The stored technician is the baseline that zmienionyReparant compares against; a stored
    // empty value shows as no selection.
    zapisany_ = m.ADOConReparant.scalar(
        QStringLiteral("SELECT IDSerwDoPrzegl FROM TUrzadzenia WHERE ID = :id"),
        {{QStringLiteral("id"), id}});
    ui_->JvDBLookupComboReparant->setKeyValue(Pusty(zapisany_) ? QVariant() : zapisany_);
    // Tables and protocols are one choice across both boxes.
    auto* grupa = new QButtonGroup(this);
    // One button group makes the four buttons exclusive even though they sit in two separate
    // boxes.
    for (QRadioButton* r : {ui_->RadioButtonTabProsta, ui_->RadioButtonTabRozbudowana,
                            ui_->RadioButtonProtLikwidacji, ui_->RadioButtonZlecPrzeglad})
        grupa->addButton(r);
    // The remarks checkbox is enabled only while the extended table is checked.
    connect(ui_->RadioButtonTabRozbudowana, &QRadioButton::toggled, ui_->CheckBoxUwagi,
            &QWidget::setEnabled);
    db::DataSet& u = *DMRaporty->ADSUrzadzenie;
    u.close();
    // The report dataset is closed before its statement and parameters change, then reopened. If
    // the design statement does not contain the join text exactly, replace leaves it unchanged.
    u.setCommandText(DMRaporty->SqlProjektu(&u).replace(kZlaczenieSerwisanta, kWybranySerwisant));
    u.setParameter(QStringLiteral("UrzadzenieID"), id);
    u.setParameter(QStringLiteral("IDSerwDoPrzegl"), reparant());
    u.open();
    DMRaporty->ADSCechy->open();
    // Each combo change rebinds the technician parameter and requeries, so the protocol follows
    // the selection at once.
    ui_->JvDBLookupComboReparant->OnChange = [this] {
        Bezpiecznie([this] {
            DMRaporty->ADSUrzadzenie->setParameter(QStringLiteral("IDSerwDoPrzegl"), reparant());
            DMRaporty->ADSUrzadzenie->requery();
        });
    };
    // Printing writes a changed technician afterwards.
    if (auto* drukuj = findChild<QAction*>(QStringLiteral("ActionDrukuj"))) {
        // Drops this window's existing handlers of the print action so that a trigger runs only
        // Drukuj, which adds the technician write after the print.
        disconnect(drukuj, &QAction::triggered, this, nullptr);
        connect(drukuj, &QAction::triggered, this, [this] { Bezpiecznie([this] { Drukuj(); }); });
    }
    finishCreate();
}

TFormWydrukiUrzadzen::~TFormWydrukiUrzadzen() = default;

// Null for an empty key, otherwise the key as an int, so both "0" and null come back as null.
QVariant TFormWydrukiUrzadzen::reparant() const {
    const QVariant k = ui_->JvDBLookupComboReparant->KeyValue();
    return Pusty(k) ? QVariant() : QVariant(k.toInt());
}

// Both sides go through toInt(), so null and 0 compare equal. Example: stored 5, chosen none gives
// 0 != 5, a change; stored null, chosen none gives 0 == 0, no change.
bool TFormWydrukiUrzadzen::zmienionyReparant() const {
    return reparant().toInt() != zapisany_.toInt();
}

void TFormWydrukiUrzadzen::wybierz(const QString& radio) {
    if (auto* r = findChild<QRadioButton*>(radio)) r->setChecked(true);
}

QString TFormWydrukiUrzadzen::NazwaWzorca() const {
    if (ownPageActive()) return {};
    if (ui_->RadioButtonTabProsta->isChecked()) return QStringLiteral("TblUrzadzen.fr3");
    if (ui_->RadioButtonTabRozbudowana->isChecked()) return QStringLiteral("TblUrzadzenR.fr3");
    if (ui_->RadioButtonProtLikwidacji->isChecked())
        return QStringLiteral("Likwidacja_Urzadzenia.fr3");
    // The inspection protocol is the fallback whenever none of the other three buttons is checked.
    return QStringLiteral("Przeglad_Urzadzenia.fr3");
}

void TFormWydrukiUrzadzen::KopiujUrzadzenia() {
    db::DataSet& wspolne = *Modul_bazy->ADSUrzadzenia;
    db::DataSet& r = *DMRaporty->ADSUrzadzenia;
    r.close();
    r.setCommandText(wspolne.commandText());
    for (const QString& p : wspolne.parameterNames()) r.setParameter(p, wspolne.parameter(p));
    r.setFilter(wspolne.filter());
    r.setFiltered(wspolne.filtered());
    r.open();
    // The sort is applied only after the reopen, taken from the shared list like the rest.
    r.setSort(wspolne.sort());
}

void TFormWydrukiUrzadzen::showEvent(QShowEvent* e) {
    PrintoutWindow::showEvent(e);
    // Copying on every show keeps the tables in step with the device list's current statement,
    // filter and sort.
    Bezpiecznie([this] { KopiujUrzadzenia(); });
}

bool TFormWydrukiUrzadzen::PrzygotujDane() {
    // Rebinds and requeries once more right before the report runs, and passes the remarks choice
    // to the report as the variable Uwagi (1 or 0).
    DMRaporty->ADSUrzadzenie->setParameter(QStringLiteral("IDSerwDoPrzegl"), reparant());
    DMRaporty->ADSUrzadzenie->requery();
    DMRaporty->frxReport1.setVariable(QStringLiteral("Uwagi"),
                                      ui_->CheckBoxUwagi->isChecked() ? 1 : 0);
    return true;
}

// A null reparant() clears the column. The baseline then moves to the written value, and the
// shared list is requeried and relocated on the device only while it is active and not in edit.
void TFormWydrukiUrzadzen::zapiszReparanta() {
    Modul_bazy->ADOConReparant.execute(
        QStringLiteral("UPDATE TUrzadzenia SET IDSerwDoPrzegl = :r WHERE ID = :id"),
        {{QStringLiteral("r"), reparant()}, {QStringLiteral("id"), id_}});
    zapisany_ = reparant();
    db::DataSet& u = *Modul_bazy->ADSUrzadzenia;
    if (u.active() && !u.editing()) {
        u.requery();
        u.locate(QStringLiteral("ID"), id_);
    }
}

bool TFormWydrukiUrzadzen::Drukuj() {
    // The technician is written only when the base print returns true; a failed or cancelled print
    // leaves it unsaved.
    if (!ActionDrukujExecute()) return false;
    if (zmienionyReparant()) zapiszReparanta();
    return true;
}

bool TFormWydrukiUrzadzen::mayClose() {
    if (!zmienionyReparant()) return true;
    const QString tekst = Pusty(reparant())
                              ? QStringLiteral("Anulowano przypisanie reparanta do przeglądu!")
                              : QStringLiteral("Przypisano lub zmieniono reparanta do przeglądu!");
    const int odp = PytanieTakNieAnuluj(tekst + QStringLiteral("\r\nCzy zapisać?"),
                                        QStringLiteral("Pytanie"));
    // Cancel keeps the window open; No closes without writing.
    if (odp == mrCancel) return false;
    if (odp == mrYes) zapiszReparanta();
    return true;
}

void TFormWydrukiUrzadzen::closeEvent(QCloseEvent* e) {
    bool moze = true;
    // An exception inside mayClose, which makes Bezpiecznie return false, keeps the window open
    // just as Cancel does.
    if (!Bezpiecznie([&] { moze = mayClose(); }) || !moze) {
        e->ignore();
        return;
    }
    PrintoutWindow::closeEvent(e);
}

}  // namespace rpr
