/*
 * Serves the taxpayer printouts: a simple table, an extended table, or an address envelope. The
 * constructor copies the taxpayer list's filter and sort onto the report module's taxpayer dataset
 * and then captures its project SQL. Each print reopens that dataset with the SQL, limited to
 * firms with active registers when that option is ticked. The tick boxes and the envelope are
 * restored from the kSekcja settings at construction and stored back on close.
 */
#include "printouts/WydrukiFirm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLayout>
#include <QRadioButton>

#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/DMRaporty.h"
#include "printouts/PomocWydrukow.h"
#include "printouts/RegulyWydrukow.h"
#include "ui_WydrukiFirm.h"

namespace rpr {

QPointer<TFormWydrukiFirm> FormWydrukiFirm;

namespace {
const QString kSekcja = QStringLiteral("FormWydrukiFirm");
}

TFormWydrukiFirm::TFormWydrukiFirm(QWidget* parent)
    : PrintoutWindow(Settings{RodzajOknaWydruku::TFormWydrukiFirm, QStringLiteral("Wydruki"),
                              QStringLiteral("CheckBoxPRNDialog"), false,
                              QStringLiteral("Projektowanie"), QString(), kSekcja, true, true},
                     parent),
      ui_(std::make_unique<Ui::TFormWydrukiFirm>()) {
    setObjectName(QStringLiteral("FormWydrukiFirm"));
    ui_->setupUi(choiceWidget());
    auto* zmien = new QAction(QStringLiteral("Zmien..."), this);
    zmien->setObjectName(QStringLiteral("acZmienKoperte"));
    ui_->btnZmienKoperte->setDefaultAction(zmien);
    connect(zmien, &QAction::triggered, this, [this] { Bezpiecznie([&] { acZmienKoperteExecute(); }); });
    for (QRadioButton* r : {ui_->RadioButtonTabProsta, ui_->RadioButtonTabRozbudowana, ui_->RadioButtonKoperta})
        connect(r, &QRadioButton::toggled, this, [this] { RegulaWyboru(); });

    OtworzZbiory({Modul_bazy->adsWzorceWydruku, Modul_bazy->ADSSerw, Modul_bazy->ADSSerwis});
    // The printout follows the taxpayer list's filter and order.
    db::DataSet& wszystkie = *DMRaporty->ADSFirmyAll;
    const db::DataSet& lista = *Modul_bazy->ADSFirmyAll;
    wszystkie.setFilter(lista.filter());
    wszystkie.setFiltered(lista.filtered());
    if (!lista.sort().isEmpty()) wszystkie.setSort(lista.sort());
    sqlFirm_ = DMRaporty->SqlProjektu(DMRaporty->ADSFirmyAll);

    const auto s = OtworzUstawienia(kSekcja);
    for (QCheckBox* c : {ui_->CheckBoxKasy, ui_->CheckBoxOdzialy, ui_->chboxFirmyZKasami})
        c->setChecked(s->value(c->objectName() + QStringLiteral("/Checked"), false).toBool());
    koperta_.Wczytaj(kSekcja);
    ui_->lbKoperta->setText(koperta_.Opis());
    finishCreate();
    // Called after finishCreate, so the enabled states match the radio button that is checked once
    // the window is complete.
    RegulaWyboru();
    // The global pointer is set last, once construction has run to the end.
    FormWydrukiFirm = this;
}

TFormWydrukiFirm::~TFormWydrukiFirm() {
    if (FormWydrukiFirm == this) FormWydrukiFirm = nullptr;
}

void TFormWydrukiFirm::closeEvent(QCloseEvent* e) {
    const auto s = OtworzUstawienia(kSekcja);
    for (QCheckBox* c : {ui_->CheckBoxKasy, ui_->CheckBoxOdzialy, ui_->chboxFirmyZKasami})
        s->setValue(c->objectName() + QStringLiteral("/Checked"), c->isChecked());
    // The envelope is saved together with the checkboxes, so both are restored at the next
    // opening.
    koperta_.Zapisz(kSekcja);
    PrintoutWindow::closeEvent(e);
}

void TFormWydrukiFirm::RegulaWyboru() {
    const bool rozbudowana = ui_->RadioButtonTabRozbudowana->isChecked();
    const bool koperta = ui_->RadioButtonKoperta->isChecked();
    // The branches and registers options apply only to the extended table, and the envelope
    // controls only to the envelope.
    ui_->CheckBoxOdzialy->setEnabled(rozbudowana);
    ui_->CheckBoxKasy->setEnabled(rozbudowana);
    ui_->lbAktualnaKoperta->setEnabled(koperta);
    ui_->lbKoperta->setEnabled(koperta);
    ui_->btnZmienKoperte->defaultAction()->setEnabled(koperta);
}

void TFormWydrukiFirm::Wybierz(int wydruk) {
    (wydruk == TabelaRozbudowana ? ui_->RadioButtonTabRozbudowana
     : wydruk == KopertaAdresowa ? ui_->RadioButtonKoperta
                                 : ui_->RadioButtonTabProsta)
        ->setChecked(true);
}

bool TFormWydrukiFirm::acZmienKoperteExecute() {
    // The label is refreshed even when the user cancels, so it always shows the stored envelope.
    const bool wybrano = WybierzKoperte(koperta_, kSekcja);
    ui_->lbKoperta->setText(koperta_.Opis());
    return wybrano;
}

QString TFormWydrukiFirm::NazwaWzorca() const {
    if (ui_->RadioButtonTabRozbudowana->isChecked()) return QStringLiteral("TabelaFirmRoz.fr3");
    if (ui_->RadioButtonKoperta->isChecked()) return QStringLiteral("KopertaFirmy.fr3");
    return QStringLiteral("TabelaFirm.fr3");
}

bool TFormWydrukiFirm::PrzygotujDane() {
    TDMRaporty& m = *DMRaporty;
    db::DataSet& firmy = *m.ADSFirmyAll;
    // The dataset is closed before the command text changes, and reopened so each print runs the
    // current query.
    firmy.close();
    firmy.setCommandText(ui_->chboxFirmyZKasami->isChecked()
                             ? wydruki::TylkoFirmyZAktywnymiKasami(sqlFirm_)
                             : sqlFirm_);
    firmy.open();
    // The ticks count also while the boxes are disabled.
    const bool oddzialy = ui_->CheckBoxOdzialy->isChecked();
    const bool kasy = ui_->CheckBoxKasy->isChecked();
    m.frxReport1.setVariable(QStringLiteral("Oddzialy"), oddzialy ? 1 : 0);
    m.frxReport1.setVariable(QStringLiteral("Kasy"), kasy ? 1 : 0);
    // The branch and register datasets are opened only when their option is ticked, and only if
    // they are not already open.
    if (oddzialy && !m.ADSMInstalF->active()) m.ADSMInstalF->open();
    if (kasy && !m.ADSKasyF->active()) m.ADSKasyF->open();
    if (ui_->RadioButtonKoperta->isChecked())
        m.ZmienStrone(koperta_.pgRodzaj, koperta_.pgWysokosc, koperta_.pgSzerokosc, 1);
    return true;
}

}  // namespace rpr
