/*
 * A printout window for two additional printouts, the order form and the inspections summary,
 * built on PrintoutWindow with its own choice widget. The constructor opens the data sets, fills
 * the technician and manufacturer combos, keeps the project SQL of DMRaporty->ADSPrzeglady and
 * presets the range to the previous month. When the base prepares data, PrzygotujDane runs the
 * inspections query only for the summary. It turns the combos and dates into WarunkiPrzegladow and
 * then into the filtered query.
 */
#include "printouts/WydrDodat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QRadioButton>

#include "core/UiServices.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/DMRaporty.h"
#include "printouts/Modalne.h"
#include "printouts/PomocWydrukow.h"
#include "printouts/WydrukiFirm.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "ui_WydrDodat.h"

namespace rpr {

QPointer<TFormWydrDodatk> FormWydrDodatk;

TFormWydrDodatk::TFormWydrDodatk(QWidget* parent)
    : PrintoutWindow(Settings{RodzajOknaWydruku::TFormWydrDodatk, QStringLiteral("Wydruki dodatkowe"),
                              QStringLiteral("cboxPRNDialog"), false,
                              QStringLiteral("Projektowanie"), QString(),
                              QStringLiteral("FormWydrDodatk"), false, true},
                     parent),
      ui_(std::make_unique<Ui::TFormWydrDodatk>()) {
    setObjectName(QStringLiteral("FormWydrDodatk"));
    // The generated form is laid on the widget the base provides on the choice page.
    ui_->setupUi(choiceWidget());
    OtworzZbiory({Modul_bazy->ADSSerwis, Modul_bazy->ADSSerw, Modul_bazy->adsWzorceWydruku,
                  Modul_bazy->ADSProducent});
    WypelnijKombo(ui_->JvDBLookupComboListaReparantow, QStringLiteral("WSZYSCY REPARANCI"),
             QStringLiteral("SELECT ID, Nazwisko || ' ' || COALESCE(Imie, '') FROM Reparanci "
                            "ORDER BY Nazwisko, Imie"));
    WypelnijKombo(ui_->cboxProducent, QStringLiteral("WSZYSCY PRODUCENCI"),
             QStringLiteral("SELECT Id, KodProducenta || '   ' || COALESCE(Nazwa, '') FROM Producent "
                            "ORDER BY KodProducenta"));
    // The project SQL is read once and reused as the start of every inspections query, so
    // conditions are never added onto a previous run's text.
    sqlPrzegladow_ = DMRaporty->SqlProjektu(DMRaporty->ADSPrzeglady);
    const wydruki::ZakresDat miesiac = wydruki::PoprzedniMiesiac(ui().now().date());
    ui_->DataOD->setDate(miesiac.od);
    ui_->DataDO->setDate(miesiac.do_);
    // Picking in either combo or clicking the date box switches the choice to the summary, the
    // only printout that uses those conditions.
    for (QComboBox* c : {ui_->JvDBLookupComboListaReparantow, ui_->cboxProducent})
        connect(c, &QComboBox::activated, this, [this] { ui_->RadioZestawPrzegl->setChecked(true); });
    connect(ui_->ChBoxOdDatyDoDaty, &QCheckBox::clicked, this, [this] {
        ui_->RadioZestawPrzegl->setChecked(true);
    });
    // toggled also fires on setChecked from code, so the date fields stay enabled in step when
    // UstawWarunki sets the box.
    connect(ui_->ChBoxOdDatyDoDaty, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w : {static_cast<QWidget*>(ui_->DataOD), static_cast<QWidget*>(ui_->DataDO),
                           static_cast<QWidget*>(ui_->lbDataOD), static_cast<QWidget*>(ui_->lbDataDO)})
            w->setEnabled(on);
    });
    finishCreate();
    // The global is set only after finishCreate, and the destructor clears it only while it points
    // here. A newer window's pointer therefore survives an older one's destruction.
    FormWydrDodatk = this;
}

TFormWydrDodatk::~TFormWydrDodatk() {
    if (FormWydrDodatk == this) FormWydrDodatk = nullptr;
}

void TFormWydrDodatk::WybierzZestawienie(bool zestawienie) {
    (zestawienie ? ui_->RadioZestawPrzegl : ui_->RadioFormZamowienia)->setChecked(true);
}

void TFormWydrDodatk::UstawWarunki(const wydruki::WarunkiPrzegladow& w) {
    UstawWyborKombo(ui_->JvDBLookupComboListaReparantow, w.reparant);
    UstawWyborKombo(ui_->cboxProducent, w.producent);
    ui_->ChBoxOdDatyDoDaty->setChecked(w.daty.has_value());
    if (w.daty) {
        UstawDatePola(ui_->DataOD, w.daty->od);
        UstawDatePola(ui_->DataDO, w.daty->do_);
    }
    ui_->RadioZestawPrzegl->setChecked(true);
}

wydruki::WarunkiPrzegladow TFormWydrDodatk::Warunki() const {
    wydruki::WarunkiPrzegladow w;
    // The combos' current data become the keys, so an entry without data adds no condition.
    w.reparant = ui_->JvDBLookupComboListaReparantow->currentData();
    w.producent = ui_->cboxProducent->currentData();
    // Without the date box ticked no range is set, and no date condition is added.
    if (ui_->ChBoxOdDatyDoDaty->isChecked())
        w.daty = wydruki::ZakresDat{DataPola(ui_->DataOD), DataPola(ui_->DataDO)};
    return w;
}

void TFormWydrDodatk::UstawWarunkiPrzegladow() {
    OtworzZapytanie(*DMRaporty->ADSPrzeglady,
                    wydruki::UstawWarunkiPrzegladow(sqlPrzegladow_, Warunki(), ui().now().date()));
}

QString TFormWydrDodatk::NazwaWzorca() const {
    if (ui_->RadioFormZamowienia->isChecked()) return QStringLiteral("Zamowienie.fr3");
    if (ui_->RadioZestawPrzegl->isChecked()) return QStringLiteral("TblPrzegladow.fr3");
    // This name is returned when neither radio is checked.
    return QStringLiteral("Brakrap.fr3");
}

bool TFormWydrDodatk::PrzygotujDane() {
    // The order form needs no query preparation, and every choice reports something to print.
    if (ui_->RadioZestawPrzegl->isChecked()) UstawWarunkiPrzegladow();
    return true;
}

void ZarejestrujOknaWydrukowDodatkowych() {
    WindowRegistry& r = WindowRegistry::global();
    r.registerModal(QStringLiteral("TFormWydrDodatk"), [](QWidget* owner, const QVariantList&) {
        // Without Modul_bazy no window is created and an invalid QVariant is returned.
        return Modul_bazy ? PokazOknoWydrukow(new TFormWydrDodatk(owner)) : QVariant();
    });
    r.registerModal(QStringLiteral("TFormWydrukiFirm"), [](QWidget* owner, const QVariantList&) {
        return Modul_bazy ? PokazOknoWydrukow(new TFormWydrukiFirm(owner)) : QVariant();
    });
}

}  // namespace rpr
