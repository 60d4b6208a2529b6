#include "printouts/WydrDodat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLayout>
#include <QRadioButton>

#include "core/UiServices.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/DMRaporty.h"
#include "printouts/Modalne.h"
#include "printouts/PomocWydrukow.h"
#include "printouts/WydrukiFirm.h"
#include "shell/WindowRegistry.h"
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
    auto* wybor = new QWidget(choicePage());
    ui_->setupUi(wybor);
    choicePage()->layout()->addWidget(wybor);
    for (db::DataSet* d : {static_cast<db::DataSet*>(Modul_bazy->ADSSerwis),
                           static_cast<db::DataSet*>(Modul_bazy->ADSSerw),
                           static_cast<db::DataSet*>(Modul_bazy->adsWzorceWydruku),
                           static_cast<db::DataSet*>(Modul_bazy->ADSProducent)})
        if (!d->active()) d->open();
    const auto wypelnij = [](QComboBox* c, const QString& pusty, const QString& sql) {
        c->addItem(pusty, QVariant());
        for (const auto& w : Modul_bazy->ADOConReparant.rows(sql)) c->addItem(w[1].toString(), w[0]);
    };
    wypelnij(ui_->JvDBLookupComboListaReparantow, QStringLiteral("WSZYSCY REPARANCI"),
             QStringLiteral("SELECT ID, Nazwisko || ' ' || COALESCE(Imie, '') FROM Reparanci "
                            "ORDER BY Nazwisko, Imie"));
    wypelnij(ui_->cboxProducent, QStringLiteral("WSZYSCY PRODUCENCI"),
             QStringLiteral("SELECT Id, KodProducenta || '   ' || COALESCE(Nazwa, '') FROM Producent "
                            "ORDER BY KodProducenta"));
    sqlPrzegladow_ = DMRaporty->SqlProjektu(DMRaporty->ADSPrzeglady);
    const wydruki::ZakresDat miesiac = wydruki::PoprzedniMiesiac(ui().now().date());
    ui_->DataOD->setDate(miesiac.od);
    ui_->DataDO->setDate(miesiac.do_);
    for (QComboBox* c : {ui_->JvDBLookupComboListaReparantow, ui_->cboxProducent})
        connect(c, &QComboBox::activated, this, [this] { ui_->RadioZestawPrzegl->setChecked(true); });
    connect(ui_->ChBoxOdDatyDoDaty, &QCheckBox::clicked, this, [this] {
        ui_->RadioZestawPrzegl->setChecked(true);
    });
    connect(ui_->ChBoxOdDatyDoDaty, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w : {static_cast<QWidget*>(ui_->DataOD), static_cast<QWidget*>(ui_->DataDO),
                           static_cast<QWidget*>(ui_->lbDataOD), static_cast<QWidget*>(ui_->lbDataDO)})
            w->setEnabled(on);
    });
    finishCreate();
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
        ui_->DataOD->setDate(w.daty->od.isValid() ? w.daty->od : ui_->DataOD->minimumDate());
        ui_->DataDO->setDate(w.daty->do_.isValid() ? w.daty->do_ : ui_->DataDO->minimumDate());
    }
    ui_->RadioZestawPrzegl->setChecked(true);
}

wydruki::WarunkiPrzegladow TFormWydrDodatk::Warunki() const {
    wydruki::WarunkiPrzegladow w;
    w.reparant = ui_->JvDBLookupComboListaReparantow->currentData();
    w.producent = ui_->cboxProducent->currentData();
    if (ui_->ChBoxOdDatyDoDaty->isChecked()) {
        const auto data = [](const QDateEdit* d) {
            return d->date() == d->minimumDate() ? QDate() : d->date();
        };
        w.daty = wydruki::ZakresDat{data(ui_->DataOD), data(ui_->DataDO)};
    }
    return w;
}

void TFormWydrDodatk::UstawWarunkiPrzegladow() {
    db::DataSet& p = *DMRaporty->ADSPrzeglady;
    p.close();
    const wydruki::Zapytanie q =
        wydruki::UstawWarunkiPrzegladow(sqlPrzegladow_, Warunki(), ui().now().date());
    p.setCommandText(q.sql);
    for (auto it = q.parametry.cbegin(); it != q.parametry.cend(); ++it)
        p.setParameter(it.key(), it.value());
    p.open();
}

QString TFormWydrDodatk::NazwaWzorca() const {
    if (ui_->RadioFormZamowienia->isChecked()) return QStringLiteral("Zamowienie.fr3");
    if (ui_->RadioZestawPrzegl->isChecked()) return QStringLiteral("TblPrzegladow.fr3");
    return QStringLiteral("Brakrap.fr3");
}

bool TFormWydrDodatk::PrzygotujDane() {
    if (ui_->RadioZestawPrzegl->isChecked()) UstawWarunkiPrzegladow();
    return true;
}

void ZarejestrujOknaWydrukowDodatkowych() {
    WindowRegistry& r = WindowRegistry::global();
    r.registerModal(QStringLiteral("TFormWydrDodatk"), [](QWidget* owner, const QVariantList&) -> QVariant {
        if (!Modul_bazy) return {};
        QPointer<TFormWydrDodatk> okno = new TFormWydrDodatk(owner);
        Pokazywanie().modalnie(*okno);
        delete okno.data();
        return true;
    });
    r.registerModal(QStringLiteral("TFormWydrukiFirm"), [](QWidget* owner, const QVariantList&) -> QVariant {
        if (!Modul_bazy) return {};
        QPointer<TFormWydrukiFirm> okno = new TFormWydrukiFirm(owner);
        Pokazywanie().modalnie(*okno);
        delete okno.data();
        return true;
    });
}

}  // namespace rpr
