#include "devices/TFormWydrZlecUrzadzen.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

#include "core/Funkcje.h"
#include "core/Wyjatki.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/DMRaporty.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_WydrZlecUrzadzenWybor.h"

namespace rpr {

namespace {

PrintoutWindow::Settings Ustawienia() {
    PrintoutWindow::Settings s;
    s.kind = RodzajOknaWydruku::TFormWydrZlecUrzadzen;
    s.caption = QStringLiteral("Drukuj");
    s.printDialogBox = QStringLiteral("CheckBoxPRNDialog");
    s.ownTemplatesFolder = QStringLiteral("wlasne/ZleceniaUrz");
    s.settingsKey = QStringLiteral("FormWydrZlecKas");
    return s;
}

}  // namespace

QString WarunekStatusuZlecenUrzadzen(int indeks) {
    switch (indeks) {
        case 0: return QStringLiteral(" zlec_kasy.Status = 2");
        case 1: return QStringLiteral(" zlec_kasy.Status = 3");
        default: return QStringLiteral(" zlec_kasy.Status > 1");
    }
}

TFormWydrZlecUrzadzen::TFormWydrZlecUrzadzen(const QVariant& newID, QWidget* parent)
    : PrintoutWindow(Ustawienia(), parent),
      ui_(std::make_unique<Ui::WydrZlecUrzadzenWybor>()),
      newID_(newID) {
    auto* wybor = new QWidget(choicePage());
    ui_->setupUi(wybor);
    choicePage()->layout()->addWidget(wybor);
    TModul_bazy& m = *Modul_bazy;
    m.OtworzBazy({m.adsWzorceWydruku, m.ADSSerw, m.ADSSerwis, m.ADSProducent});
    list::bindLookup(ui_->JvDBLookupCombo1, nullptr, {}, m.DSProducent, QStringLiteral("Id"),
                     QStringLiteral("KodProducenta;Nazwa"));
    // The service firm of the order's device model.
    const QVariant serwis = m.ADOConReparant.scalar(
        QStringLiteral("SELECT TModelUrzadzenia.SerwisID FROM zlec_kasy JOIN TUrzadzenia ON "
                       "TUrzadzenia.ID = zlec_kasy.KasaID JOIN TModelUrzadzenia ON "
                       "TModelUrzadzenia.ID = TUrzadzenia.ModelID WHERE zlec_kasy.newID = :n AND "
                       "zlec_kasy.Status > 1"),
        {{QStringLiteral("n"), newID}});
    ui_->JvDBLookupCombo1->setKeyValue(serwis.toInt() != 0 ? serwis : QVariant());
    const auto stanSerwisu = [this] { ui_->JvDBLookupCombo1->setEnabled(ui_->RadioRapDlaSerw->isChecked()); };
    connect(ui_->RadioRapDlaSerw, &QRadioButton::toggled, this, stanSerwisu);
    stanSerwisu();
    // "Wzorzec" and "Domyślne" are refused like printing without a service firm.
    for (const char* n : {"acPrzywrocDomyslne_EdtPrn", "acWybierzWzorzec_EdtPrn"}) {
        auto* a = findChild<QAction*>(QString::fromLatin1(n));
        if (!a) continue;
        disconnect(a, &QAction::triggered, this, nullptr);
        const bool domyslne = QLatin1String(n) == QLatin1String("acPrzywrocDomyslne_EdtPrn");
        connect(a, &QAction::triggered, this, [this, domyslne] {
            Bezpiecznie([this, domyslne] {
                if (bezSerwisu()) return;
                if (domyslne)
                    acPrzywrocDomyslneExecute();
                else
                    acWybierzWzorzecExecute();
            });
        });
    }
    finishCreate();
}

TFormWydrZlecUrzadzen::~TFormWydrZlecUrzadzen() = default;

void TFormWydrZlecUrzadzen::wybierz(const QString& radio) {
    if (auto* r = findChild<QRadioButton*>(radio)) r->setChecked(true);
}

bool TFormWydrZlecUrzadzen::tabele() const {
    return ui_->pcZlecenia->currentWidget() == ui_->tsTabele;
}

QString TFormWydrZlecUrzadzen::NazwaWzorca() const {
    if (ownPageActive()) return {};
    if (tabele())
        return ui_->RButtonProsta->isChecked() ? QStringLiteral("TblZlecenU.fr3")
                                               : QStringLiteral("TblZlecenUR.fr3");
    if (ui_->RadioZlecZPokw->isChecked())
        return reguly::Preferencja(QStringLiteral("CzyPokwitNaDoleEdit")).toBool()
                   ? QStringLiteral("ZlecUrzadzenZPD.fr3")
                   : QStringLiteral("ZlecUrzadzenZP.fr3");
    if (ui_->RadioZlecBezPokw->isChecked()) return QStringLiteral("ZlecUrzadzen.fr3");
    if (ui_->RadioRapDlaSerw->isChecked()) return QStringLiteral("ZlecUrzadzenSZ.fr3");
    if (ui_->RadioProtZWycena->isChecked()) return QStringLiteral("ZlecUrzadzenProt.fr3");
    return QStringLiteral("ZlecUrzadzenP.fr3");
}

bool TFormWydrZlecUrzadzen::bezSerwisu() const {
    if (ownPageActive() || tabele() || !ui_->RadioRapDlaSerw->isChecked()) return false;
    const QVariant s = ui_->JvDBLookupCombo1->KeyValue();
    if (!s.isNull() && s.isValid() && !s.toString().isEmpty()) return false;
    KomunikatBledu(QStringLiteral("Wybierz serwis dla którego wystawiasz zlecenie!"),
                   QStringLiteral("Błąd!"));
    return true;
}

bool TFormWydrZlecUrzadzen::CoDrukowac() {
    if (bezSerwisu()) return false;
    return PrintoutWindow::CoDrukowac();
}

void TFormWydrZlecUrzadzen::UstawWarunkiZlecen() {
    db::DataSet& z = *DMRaporty->ADSZleceniaU;
    z.close();
    const QString projekt = DMRaporty->SqlProjektu(&z);
    if (tabele()) {
        z.setCommandText(projekt + QStringLiteral(" WHERE") +
                         WarunekStatusuZlecenUrzadzen(ui_->ComboBoxStatus->currentIndex()));
    } else {
        z.setCommandText(projekt +
                         QStringLiteral(" WHERE zlec_kasy.newID = :newID AND zlec_kasy.Status > 1"));
        z.setParameter(QStringLiteral("newID"), newID_);
    }
    z.open();
}

bool TFormWydrZlecUrzadzen::PrzygotujDane() {
    UstawWarunkiZlecen();
    return true;
}

}  // namespace rpr
