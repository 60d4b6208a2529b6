#include "orders/Zlecenie.h"

#include "core/UiServices.h"
#include "core/moduly/TDMUtils.h"
#include "core/moduly/TModul_bazy.h"
#include "orders/Objawy.h"
#include "orders/RegulyZlecen.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_Zlecenie.h"

namespace rpr {

TFormZlecenie::TFormZlecenie(QWidget* wlasciciel)
    : Tforma_bazowa(wlasciciel),
      ui_(std::make_unique<Ui::TFormZlecenie>()),
      reguly_(std::make_unique<RegulyZlecen>(*Modul_bazy, *DMUtils)) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormZlecenie"));
    TModul_bazy& m = *Modul_bazy;
    m.OtworzBazy({m.ADSZlecKas, m.ADSSerw, m.ADSKasy, m.ADSFirmyAll, m.ADSCoDostarczono});
    list::bindFieldsByName(this, m.DSZlecKasy);
    list::bindLookup(ui_->JvDBLookupComboPodatnik, m.DSZlecKasy, QStringLiteral("PodatnikID"),
                     m.DSFirmyALL, QStringLiteral("Id"), QStringLiteral("Kodfirmy;NazwaFirmy;NIP"),
                     QStringLiteral("Wybierz firmę"));
    list::bindLookup(ui_->JvDBLookupComboKasy, m.DSZlecKasy, QStringLiteral("KasaID"), m.DSKasy,
                     QStringLiteral("Id"), QStringLiteral("NrUnikatowy;Status;NrSeryjny"),
                     QStringLiteral("Wybierz kasę"));
    list::bindLookup(ui_->JvDBLookupComboReparant, m.DSZlecKasy, QStringLiteral("ReparantID"),
                     m.DSSerw, QStringLiteral("ID"), QStringLiteral("Reparant"),
                     QStringLiteral("Reparant nieprzydzielony"));
    list::installEnterAsTab(this);
    connect(ui_->SpeedButtonObjawy, &QPushButton::clicked, this,
            [this] { Bezpiecznie([this] { PokazObjawy(); }); });
    connect(ui_->SpeedButtonDodajObjaw, &QPushButton::clicked, this, [this] {
        Bezpiecznie([this] {
            reguly_->DodajObjaw(
                Modul_bazy->ADSZlecKas->fieldByName(QStringLiteral("Opis")).asString());
        });
    });
    connect(ui_->BitBtnZapisz, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui_->BitBtnAnuluj, &QPushButton::clicked, this, [this] { done(mrCancel); });
    FormCreate();
}

TFormZlecenie::~TFormZlecenie() = default;

void TFormZlecenie::Rozpocznij(int cmdType) {
    TModul_bazy& m = *Modul_bazy;
    db::DataSet& z = *m.ADSZlecKas;
    statusyKas_ = std::make_unique<StatusyKas>(*m.ADSKasy);
    statusyKas_->WszystkieKasy();
    poprzednie_ = z.isEmpty() ? QVariant() : z.fieldByName(QStringLiteral("newID")).rawValue();
    reguly_->NoweLubEdycja(cmdType);
    CzyInsert = cmdType;
}

void TFormZlecenie::FormActivate() {
    const bool blokada =
        CzyInsert == 1 &&
        Modul_bazy->ADSZlecKas->fieldByName(QStringLiteral("Specjalne")).asInteger() != 0;
    ui_->JvDBLookupComboPodatnik->setEnabled(!blokada);
    ui_->JvDBLookupComboKasy->setEnabled(!blokada);
    if (blokada)
        ui().balloonHint(ui_->JvDBLookupComboPodatnik, RodzajDymka::Ostrzezenie,
                         QStringLiteral("Blokada zmian"),
                         QString::fromUtf8(
                             "W pozycjach wyceny tego zlecenia są usługi specjalne!!!\r\nMożliwość "
                             "zmiany podatnika i kasy w zleceniu został zablokowana."),
                         10000);
}

void TFormZlecenie::showEvent(QShowEvent* e) {
    Tforma_bazowa::showEvent(e);
    Bezpiecznie([this] { FormActivate(); });
}

void TFormZlecenie::PokazObjawy() {
    list::runModal(list::createdOnFirstUse(FormObjawy, nullptr));
}

void TFormZlecenie::done(int wynik) {
    if (wynik == mrOk && !reguly_->Zatwierdz()) return;
    Tforma_bazowa::done(wynik);
}

void TFormZlecenie::Zakoncz(int wynik) {
    db::DataSet& z = *Modul_bazy->ADSZlecKas;
    if (wynik != mrOk) reguly_->Porzuc();
    const QVariant klucz =
        wynik == mrOk ? z.fieldByName(QStringLiteral("newID")).rawValue() : poprzednie_;
    z.requery();
    if (klucz.isValid() && !klucz.isNull()) z.locate(QStringLiteral("newID"), klucz);
    statusyKas_.reset();
}

void TFormZlecenie::ExecuteForm(int cmdType, bool czyPrint) {
    Q_UNUSED(czyPrint);
    Rozpocznij(cmdType);
    int wynik = mrCancel;
    try {
        wynik = exec();
    } catch (...) {
        Zakoncz(mrCancel);
        throw;
    }
    Zakoncz(wynik);
}

void ZarejestrujZlecenie() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormZlecenie"),
        [](QWidget* wlasciciel, const QVariantList& a) -> QVariant {
            QPointer<TFormZlecenie> okno = new TFormZlecenie(wlasciciel);
            okno->setAttribute(Qt::WA_DeleteOnClose, false);
            okno->ExecuteForm(a.value(0).toInt(), a.value(1).toBool());
            delete okno.data();
            return true;
        });
}

}  // namespace rpr
