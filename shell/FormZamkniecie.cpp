/*
 * Shows the exit dialog and runs the chosen closing steps. The constructor reads the two ticks
 * from settings and disables archiving when ProgramArchiwizacji finds nothing. Every close goes
 * through done and FormClose, which store the ticks whatever the result; on mrYes it runs the
 * ticked steps in order, and the success Bezpiecznie reports decides between mrYes and mrCancel.
 * Button1 and Button2 run a step without closing. PokazZamkniecie creates, runs and deletes the
 * dialog.
 */
#include "shell/FormZamkniecie.h"

#include "core/Archiwizacja.h"
#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "ui_FormZamkniecie.h"

namespace rpr {

QPointer<TFormZamkniecie> FormZamkniecie;

namespace {
const QString Sekcja = QStringLiteral("FormZamkniecie");
// The keys follow FormStorage's "Control.Property" naming, keeping the widget names as they are
// spelled.
const QString Kopia = QStringLiteral("chkbBacup.Checked");
const QString Defragmentacja = QStringLiteral("chkbDefragmenuj.Checked");
}  // namespace

TFormZamkniecie::TFormZamkniecie(CzynnosciZamkniecia czynnosci, QWidget* wlasciciel)
    : Tforma_bazowa(wlasciciel),
      ui_(std::make_unique<Ui::TFormZamkniecie>()),
      czynnosci_(std::move(czynnosci)) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormZamkniecie"));
    FormCreate();
    FormZamkniecie = this;
    const auto u = OtworzUstawienia(Sekcja);
    // A tick that was never stored starts unticked.
    ui_->chkbBacup->setChecked(u->value(Kopia, false).toBool());
    ui_->chkbDefragmenuj->setChecked(u->value(Defragmentacja, false).toBool());
    if (ProgramArchiwizacji(FolderProgramu).isEmpty()) {
        ui_->chkbBacup->setEnabled(false);
        ui_->chkbBacup->setText(QStringLiteral(
            "Brak programu Kufrator - można go pobrać ze strony https://www.halvasoft.pl"));
        // Button1 runs the archiving directly, so it is disabled along with the tick.
        ui_->Button1->setEnabled(false);
    }
    setShownFocus(ui_->btYes);  // the question opens on its answer, not on a stored setting
    connect(ui_->btYes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(ui_->btNo, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(ui_->Button1, &QPushButton::clicked, this,
            [this] { Bezpiecznie([this] { Button1Click(); }); });
    connect(ui_->Button2, &QPushButton::clicked, this,
            [this] { Bezpiecznie([this] { Button2Click(); }); });
}

TFormZamkniecie::~TFormZamkniecie() = default;

int TFormZamkniecie::Execute() {
    return exec();
}

void TFormZamkniecie::done(int wynik) {
    Tforma_bazowa::done(FormClose(wynik));
}

int TFormZamkniecie::FormClose(int wynik) {
    zapiszZnaczniki();
    if (wynik != mrYes) return wynik;
    const bool ok = Bezpiecznie([this] {
        // The stored tick can be true while the box is disabled for want of an archiver; the
        // isEnabled check skips the step then.
        if (ui_->chkbBacup->isChecked() && ui_->chkbBacup->isEnabled()) Button1Click();
        if (ui_->chkbDefragmenuj->isChecked() && ui_->chkbDefragmenuj->isEnabled()) Button2Click();
    });
    // When Bezpiecznie reports a failed step, the close becomes mrCancel.
    return ok ? mrYes : mrCancel;
}

void TFormZamkniecie::Button1Click() {
    if (czynnosci_.archiwizacja) czynnosci_.archiwizacja();
}

void TFormZamkniecie::Button2Click() {
    if (czynnosci_.kompaktowanie) czynnosci_.kompaktowanie();
}

void TFormZamkniecie::zapiszZnaczniki() const {
    const auto u = OtworzUstawienia(Sekcja);
    u->setValue(Kopia, ui_->chkbBacup->isChecked());
    u->setValue(Defragmentacja, ui_->chkbDefragmenuj->isChecked());
}

int PokazZamkniecie(QWidget* wlasciciel, CzynnosciZamkniecia czynnosci) {
    // The QPointer notices the dialog if something deletes it during Execute; deleting its null
    // value then does nothing.
    QPointer<TFormZamkniecie> okno = new TFormZamkniecie(std::move(czynnosci), wlasciciel);
    int wynik = mrCancel;
    try {
        wynik = okno->Execute();
    } catch (...) {
        // The dialog is freed on an exception too, and the exception goes on to the caller.
        delete okno.data();
        throw;
    }
    delete okno.data();
    return wynik;
}

}  // namespace rpr
