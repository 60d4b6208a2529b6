/*
 * Edits one installation place bound to DSMInstalF. The constructor binds the region lookups, the
 * line-of-business lookup and the postal-code watcher, hooks Zapisz and Anuluj through
 * setUpRecord, and connects the seven day boxes and two focus-leave checks. Execute calls
 * Przygotuj before the modal run; Przygotuj reads the automatic-code preference, remembers the
 * code as opened and fills the day boxes from CzynneWTygodniu. Each day click, and
 * checkBeforeSave, writes the day sum and count back into the row. checkBeforeSave then stops the
 * save with Przerwanie when the code is empty or taken.
 */
#include "registries/MInstalacji.h"

#include <QCheckBox>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/MiejscaInstalacji.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/ModalRun.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_MInstalacji.h"

namespace rpr {

QPointer<TFormMInstalacji> FormMInstalacji;

namespace {
// The installation-place row set, read through Modul_bazy on each call.
db::DataSet& Miejsce() {
    return *Modul_bazy->ADSMInstalF;
}
}  // namespace

TFormMInstalacji::TFormMInstalacji(QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::TFormMInstalacji>()) {
    ui_->setupUi(this);
    TModul_bazy& m = *Modul_bazy;
    // ADSMInstalF is not opened here; Przygotuj returns early while it is inactive.
    m.OtworzBazy({m.ADSWoj, m.ADSPow, m.ADSGminy, m.adsBranza});
    db::DataSource* src = m.DSMInstalF;
    list::bindRegions({ui_->RxDBLookupComboWoj, ui_->RxDBLookupComboPow, ui_->RxDBLookupComboGmina},
                      src, m.DSWoj, m.DSPow, m.DSGminy);
    // The line of business is stored by its name, as the Novitus export carries it.
    list::bindLookup(ui_->DBLookupComboBranza, src, QStringLiteral("tMInstBranza"), m.DSBranza,
                     QStringLiteral("tBranzaNazwa"), QStringLiteral("tBranzaNazwa"),
                     QStringLiteral("Wybierz branżę"));
    list::watchPostalCode(ui_->DBEditKodPocztowy, src,
                          {QStringLiteral("Miasto"), QStringLiteral("Poczta"),
                           QStringLiteral("WojewodztwoID"), QStringLiteral("PowiatID"),
                           QStringLiteral("GminaID")});
    setUpRecord(src, ui_->btnZapisz, ui_->btnAnuluj);
    // Each of the seven day boxes reports clicks to DzienClick, which recomputes from all boxes,
    // not just the one clicked.
    for (int k = 0; k < 7; ++k) connect(dzien(k), &QCheckBox::clicked, this, [this] { DzienClick(); });
    // Leaving the code editor runs SprawdzKod; leaving the town editor runs MiastoExit.
    list::whenFocusLeaves(ui_->DBEditKodMInst, [this] { SprawdzKod(); });
    list::whenFocusLeaves(ui_->DBEditMiasto, [this] { MiastoExit(); });
}

TFormMInstalacji::~TFormMInstalacji() = default;

// k must lie in 0..6, with index 0 the Monday box that DzienClick ticks again.
QCheckBox* TFormMInstalacji::dzien(int k) const {
    QCheckBox* const dni[] = {ui_->chkPoniedzialek, ui_->chkWtorek, ui_->chkSroda, ui_->chkCzwartek,
                              ui_->chkPiatek,       ui_->chkSobota, ui_->chkNiedziela};
    return dni[k];
}

void TFormMInstalacji::Przygotuj() {
    db::DataSet& m = Miejsce();
    if (!m.active()) return;
    // The ChBAutoMIEdit preference switches off the code editor, and on an inserted row the code
    // is set to "(auto)".
    autoKod_ = reguly::Preferencja(QStringLiteral("ChBAutoMIEdit")).toBool();
    ui_->DBEditKodMInst->setEnabled(!autoKod_);
    if (autoKod_ && m.state() == db::DataSetState::Insert)
        m.fieldByName(QStringLiteral("KodMInst")).setAsString(QStringLiteral("(auto)"));
    // Keeps the code as the row opened, "(auto)" included, so SprawdzKod accepts an unchanged code
    // without a database query.
    kodOtwarty_ = m.fieldByName(QStringLiteral("KodMInst")).asString();
    db::Field& czynne = m.fieldByName(QStringLiteral("CzynneWTygodniu"));
    // A row without CzynneWTygodniu gets the default sum and count; the row is put into edit first
    // if it is browsing.
    if (czynne.isNull()) {
        if (!m.editing()) m.edit();
        czynne.setValue(kCzynneDomyslnie);
        m.fieldByName(QStringLiteral("DniWTygodniu")).setValue(kDniDomyslnie);
    }
    // DniZSumy turns the stored sum into seven flags, and box k takes flag k.
    const DniTygodnia dni = DniZSumy(czynne.asInteger());
    for (int k = 0; k < 7; ++k) dzien(k)->setChecked(dni[static_cast<size_t>(k)]);
}

void TFormMInstalacji::DzienClick() {
    DniTygodnia dni{};
    for (int k = 0; k < 7; ++k) dni[static_cast<size_t>(k)] = dzien(k)->isChecked();
    // When PoliczDni reports poprawiono, Monday's box is ticked again and an error balloon appears
    // over the day group.
    const SumaDni s = PoliczDni(dni);
    if (s.poprawiono) {
        dzien(0)->setChecked(true);
        ui().balloonHint(ui_->GroupBoxDni, RodzajDymka::Blad, QStringLiteral("Błąd"),
                         QStringLiteral("Jeden dzień w tygodniu musi być czynne!"), 3000);
    }
    db::DataSet& m = Miejsce();
    // The row is put into edit if needed, and then both fields are written.
    if (!m.editing()) m.edit();
    m.fieldByName(QStringLiteral("CzynneWTygodniu")).setValue(s.suma);
    m.fieldByName(QStringLiteral("DniWTygodniu")).setValue(s.ile);
}

bool TFormMInstalacji::SprawdzKod() {
    const QString kod = ui_->DBEditKodMInst->text();
    // An unchanged code is accepted without a query.
    if (kod == kodOtwarty_) return true;
    bool zajety = false;
    // zajety starts false, so if the lookup inside Bezpiecznie does not set it, the code is
    // accepted.
    Bezpiecznie([&] {
        // Whether the code is taken is checked against the row's FirmaID over ADOConReparant.
        zajety = KodMiejscaZajety(Modul_bazy->ADOConReparant,
                                  Miejsce().fieldByName(QStringLiteral("FirmaID")).value(), kod);
    });
    if (!zajety) return true;
    KomunikatBledu(QStringLiteral("Taki KOD Miejsca instalacji już istnieje\r\npopraw nazwę kodu lub "
                                  "naciśnij ESC, aby anulować zmiany!!!"),
                   QStringLiteral("Błąd"));
    // Focus goes back to the code, and false makes checkBeforeSave throw.
    ui_->DBEditKodMInst->setFocus();
    return false;
}

void TFormMInstalacji::MiastoExit() {
    db::DataSet& m = Miejsce();
    if (!m.editing()) return;
    // updateDataRequested is emitted before Poczta is read. Poczta takes the editor's town text
    // only when it is empty; a filled Poczta stays.
    Q_EMIT m.updateDataRequested();
    if (m.fieldByName(QStringLiteral("Poczta")).asString().isEmpty())
        m.fieldByName(QStringLiteral("Poczta")).setAsString(ui_->DBEditMiasto->text());
}

void TFormMInstalacji::checkBeforeSave() {
    // The day fields are written again, so a row whose boxes were never clicked still carries
    // their sum and count.
    DzienClick();
    // With automatic codes the empty-code check is skipped.
    if (!autoKod_ && Miejsce().fieldByName(QStringLiteral("KodMInst")).asString().isEmpty()) {
        ui_->DBEditKodMInst->setFocus();
        ui().balloonHint(ui_->DBEditKodMInst, RodzajDymka::Blad, QStringLiteral("Błąd"),
                         QStringLiteral("KOD Miejsca instalacji kasy nie może być pusty\r\nwpisz "
                                        "nazwę kodu lub naciśnij ESC, aby anulować zmiany!!!"),
                         10000);
        throw Przerwanie();
    }
    if (!SprawdzKod()) throw Przerwanie();
}

QVariant TFormMInstalacji::Execute() {
    Przygotuj();
    // Any result but Accepted returns 0; after OK the row's Id is returned, or 0 when the row has
    // no Id field.
    if (list::runModal(*this) != QDialog::Accepted) return 0;
    const db::Field* id = Miejsce().findField(QStringLiteral("Id"));
    return id ? id->value() : QVariant(0);
}

void ZarejestrujMiejscaInstalacji() {
    WindowRegistry& r = WindowRegistry::global();
    // Both registry entries share wykonaj, which creates FormMInstalacji on first use under the
    // given owner and runs Execute; the arguments from the registry are ignored.
    auto wykonaj = [](QWidget* wlasciciel) {
        return list::createdOnFirstUse(FormMInstalacji, wlasciciel).Execute();
    };
    r.registerModal(QStringLiteral("TFormMInstalacji"),
                    [wykonaj](QWidget* w, const QVariantList&) { return wykonaj(w); });
    r.registerPick(QStringLiteral("TFormMInstalacji"), QStringLiteral("Execute"),
                   [wykonaj](QWidget* w, const QVariant&) { return wykonaj(w); });
}

}  // namespace rpr
