/*
 * A three-page wizard: choose the workbook, set the defaults for absent columns, then import.
 * Dalej on the first page connects the workbook through the shared DMImpTow; the page's
 * ImportujClick runs TDMImpTow::Importuj with a progress bar and a stop button. The lookup keys of
 * the defaults page are saved to the settings section whenever that page is left. The other fields
 * are kept by FormStorage. The form creates DMImpTow when none exists and deletes it when
 * destroyed.
 */
#include "registries/ImportTowarow.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>

#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/FormStorage.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_ImportTowarowDomyslne.h"
#include "ui_ImportTowarowImport.h"
#include "ui_ImportTowarowPlik.h"

namespace rpr {

QPointer<TFormImportTowarow> FormImportTowarow;

namespace {
const QString kSekcja = QStringLiteral("FormImportTowarow");
// Pairs a settings name with the combo's object name; the combos are found by that name with
// findChild.
const struct {
    const char* nazwa;
    const char* kontrolka;
} kKlucze[] = {{"Producenci", "JvDBLookupComboProducenci"},
               {"Kasy", "JvDBLookupComboKasy"},
               {"VAT", "JvDBLookupComboVAT"}};

// A null or empty key becomes 0, the value the import defaults read as none.
QVariant klucz(const TQVDBLookupCombo* c) {
    const QVariant k = c->KeyValue();
    return k.isNull() || k.toString().isEmpty() ? QVariant(0) : k;
}
}  // namespace

TFormImportTowarow::TFormImportTowarow(QWidget* parent)
    : TfrmWizard(parent),
      plik_(std::make_unique<Ui::JvWizardPlik>()),
      domyslne_(std::make_unique<Ui::JvWizardDomyslne>()),
      import_(std::make_unique<Ui::JvWizardImport>()) {
    setObjectName(QStringLiteral("FormImportTowarow"));
    setWindowTitle(QStringLiteral("Import towarów"));
    TModul_bazy& m = *Modul_bazy;
    // Opens the data sets behind the three lookups, plus the goods list that is requeried after an
    // import.
    m.OtworzBazy({m.ADSProducent, m.ADSTypKasyAll, m.ADSVat, m.ADSTowary});
    auto* s1 = new QWidget(JvPageList1);
    plik_->setupUi(s1);
    auto* s2 = new QWidget(JvPageList1);
    domyslne_->setupUi(s2);
    auto* s3 = new QWidget(JvPageList1);
    import_->setupUi(s3);
    // Page indices 0, 1, 2 follow this order; pokazStrone, DalejClick and WsteczClick depend on
    // it.
    for (QWidget* s : {s1, s2, s3}) JvPageList1->addWidget(s);
    btWstecz->setText(QStringLiteral("Wstecz"));
    btDalej->setText(QStringLiteral("Dalej"));
    btZakoncz->setText(QStringLiteral("Zamknij"));
    list::bindKey(btZakoncz, QKeySequence(Qt::Key_Escape));
    connect(btDalej, &QPushButton::clicked, this, [this] { Bezpiecznie([&] { DalejClick(); }); });
    connect(btWstecz, &QPushButton::clicked, this, [this] { WsteczClick(); });
    connect(btZakoncz, &QPushButton::clicked, this, &QDialog::reject);
    connect(plik_->BtWybierzPlik, &QToolButton::clicked, this, [this] { WybierzPlikClick(); });
    connect(import_->BtImportuj, &QPushButton::clicked, this, [this] { ImportujClick(); });
    connect(import_->BtStop, &QPushButton::clicked, this, [this] { StopClick(); });

    list::bindLookup(domyslne_->JvDBLookupComboProducenci, nullptr, {}, m.DSProducent,
                     QStringLiteral("Id"), QStringLiteral("KodProducenta;Nazwa"),
                     QStringLiteral("WSZYSCY PRODUCENCI"));
    list::bindLookup(domyslne_->JvDBLookupComboKasy, nullptr, {}, m.DSTypKasyAll,
                     QStringLiteral("ID"), QStringLiteral("Nazwa;KodProducenta"),
                     QStringLiteral("WSZYSTKIE KASY"));
    list::bindLookup(domyslne_->JvDBLookupComboVAT, nullptr, {}, m.DSVat, QStringLiteral("IDVat"),
                     QStringLiteral("Nazwa"));
    // The producer and model combos use "0" as their empty value, matching klucz.
    for (TQVDBLookupCombo* c :
         {domyslne_->JvDBLookupComboProducenci, domyslne_->JvDBLookupComboKasy})
        c->setEmptyValue(QStringLiteral("0"));
    // A new producer clears the model. It also limits the model list to that producer, or removes
    // the limit for producer 0.
    domyslne_->JvDBLookupComboProducenci->OnChange = [this] {
        domyslne_->JvDBLookupComboKasy->setKeyValue(0);
        db::DataSet& modele = *Modul_bazy->ADSTypKasyAll;
        const QVariant p = klucz(domyslne_->JvDBLookupComboProducenci);
        // The model list shows the chosen producer's models only.
        modele.setFilter(QStringLiteral("ProducentID = %1").arg(p.toLongLong()));
        modele.setFiltered(p.toLongLong() != 0);
    };
    list::installEnterAsTab(s2);

    ustawienia_ =
        std::make_unique<FormStorage>(this, kSekcja,
                                      QList<StoredProperty>{{"EditJednostka", "Text"},
                                                            {"EditPKWiU", "Text"},
                                                            {"JvFilenameEdit1", "Text"},
                                                            {"JvSpinEditRabat", "Value"},
                                                            {"JvSpinEditMarza", "Value"},
                                                            {"JvSpinEditGwProd", "Value"},
                                                            {"JvSpinEditGwSerw", "Value"},
                                                            {"JvSpinEditStanMin", "Value"},
                                                            {"JvSpinEditCzasDostawy", "Value"},
                                                            {"RadioButtonTowar", "Checked"},
                                                            {"RadioButtonUsluga", "Checked"},
                                                            {"RadioButtonZastap", "Checked"},
                                                            {"RadioButtonZignoruj", "Checked"},
                                                            {"RadioButtonMantysa", "Checked"}});
    ustawienia_->restore();
    // Created only when absent, yet the destructor deletes whatever instance DMImpTow points to.
    if (!DMImpTow) DMImpTow = new TDMImpTow(nullptr);
    FormCreate();
    pokazStrone(0);
}

TFormImportTowarow::~TFormImportTowarow() {
    // Removes the producer filter, which would otherwise stay on the shared model data set.
    Modul_bazy->ADSTypKasyAll->setFiltered(false);
    delete DMImpTow.data();
    if (FormImportTowarow == this) FormImportTowarow = nullptr;
}

int TFormImportTowarow::strona() const {
    return JvPageList1->currentIndex();
}

void TFormImportTowarow::pokazStrone(int i) {
    JvPageList1->setCurrentIndex(i);
    // Wstecz is enabled from page 1 and Dalej up to page 1. The defaults page reloads its keys
    // from the settings each time it is shown.
    btWstecz->setEnabled(i > 0);
    btDalej->setEnabled(i < 2);
    if (i == 1) pokazDomyslne();
}

void TFormImportTowarow::pokazDomyslne() {
    auto s = OtworzUstawienia(kSekcja);
    for (const auto& k : kKlucze) {
        auto* c = findChild<TQVDBLookupCombo*>(QLatin1String(k.kontrolka));
        // Without a saved value VAT starts at key 1 and the other two at 0.
        const QVariant domyslny = QString::fromLatin1(k.nazwa) == QLatin1String("VAT") ? 1 : 0;
        c->setKeyValue(s->value(QLatin1String(k.nazwa), domyslny));
    }
}

void TFormImportTowarow::zapiszKlucze() {
    auto s = OtworzUstawienia(kSekcja);
    for (const auto& k : kKlucze)
        s->setValue(QLatin1String(k.nazwa),
                    klucz(findChild<TQVDBLookupCombo*>(QLatin1String(k.kontrolka))));
}

void TFormImportTowarow::DalejClick() {
    // Page 0 advances only when the workbook connects. Page 1 saves its keys first.
    switch (strona()) {
        case 0:
            if (Polacz()) pokazStrone(1);
            break;
        case 1:
            zapiszKlucze();
            pokazStrone(2);
            break;
        default:
            break;
    }
}

void TFormImportTowarow::WsteczClick() {
    // Keys are saved when leaving page 1 in either direction.
    if (strona() == 1) zapiszKlucze();
    if (strona() > 0) pokazStrone(strona() - 1);
}

bool TFormImportTowarow::Polacz() {
    Klepsydra k;
    const QString plik = plik_->JvFilenameEdit1->text();
    // A missing or non-file path is reported without touching DMImpTow.
    if (plik.isEmpty() || !QFileInfo(plik).isFile()) {
        KursorDomyslny();
        KomunikatBledu(QStringLiteral("Brak arkusza danych towarów do wczytania!!!"),
                       QStringLiteral("Brak baz!"));
        plik_->JvFilenameEdit1->setFocus();
        return false;
    }
    bool polaczona = false;
    // polaczona stays false when PodlaczBaze throws.
    Bezpiecznie([&] { polaczona = DMImpTow->PodlaczBaze(plik); });
    if (!polaczona) plik_->JvFilenameEdit1->setFocus();
    return polaczona;
}

void TFormImportTowarow::WybierzPlikClick() {
    const QString teraz = plik_->JvFilenameEdit1->text();
    // Starts in the current file's folder, or in the default data folder when no file is set.
    const QString folder = teraz.isEmpty() ? FolderDanychDomyslny : QFileInfo(teraz).path();
    const QString wybrany = ui().openFileName(QStringLiteral("Import towarów"), folder,
                                              QStringLiteral("Skoroszyt Excel (*.xls)"));
    if (!wybrany.isEmpty()) plik_->JvFilenameEdit1->setText(wybrany);
}

DomyslneImportuTowarow TFormImportTowarow::domyslne() const {
    DomyslneImportuTowarow d;
    d.producent = klucz(domyslne_->JvDBLookupComboProducenci);
    d.model = klucz(domyslne_->JvDBLookupComboKasy);
    d.vat = klucz(domyslne_->JvDBLookupComboVAT);
    d.rabat = domyslne_->JvSpinEditRabat->value();
    d.marza = domyslne_->JvSpinEditMarza->value();
    d.gwProducenta = domyslne_->JvSpinEditGwProd->value();
    d.gwSerwisu = domyslne_->JvSpinEditGwSerw->value();
    d.stanMinimalny = domyslne_->JvSpinEditStanMin->value();
    d.czasDostawy = domyslne_->JvSpinEditCzasDostawy->value();
    d.pkwiu = domyslne_->EditPKWiU->text();
    d.jednostka = domyslne_->EditJednostka->text();
    // Service only when that radio button is checked; goods otherwise.
    d.typ = domyslne_->RadioButtonUsluga->isChecked() ? 1 : 0;
    return d;
}

KonfliktKoduTowaru TFormImportTowarow::konflikt() const {
    if (import_->RadioButtonZignoruj->isChecked()) return KonfliktKoduTowaru::Zignoruj;
    if (import_->RadioButtonMantysa->isChecked()) return KonfliktKoduTowaru::DodajZMantysa;
    // Zastap whenever neither of the other two buttons is checked.
    return KonfliktKoduTowaru::Zastap;
}

void TFormImportTowarow::StopClick() {
    // Read by Importuj's stop callback after each row. The click can only arrive through
    // processEvents in the progress callback.
    stop_ = true;
}

void TFormImportTowarow::ImportujClick() {
    // The flag blocks re-entry, since processEvents during the import can deliver another click.
    if (importuje_ || !DMImpTow || !DMImpTow->polaczona()) return;
    importuje_ = true;
    stop_ = false;
    for (QWidget* w : {static_cast<QWidget*>(btWstecz), static_cast<QWidget*>(btZakoncz),
                       static_cast<QWidget*>(import_->BtImportuj)})
        w->setEnabled(false);
    import_->BtStop->setEnabled(true);
    ui().setBusyCursor(true);
    TModul_bazy& m = *Modul_bazy;
    const QList<db::DataSet*> zbiory{m.ADSTowary, m.ADSProducent, m.ADSTypKasyAll, m.ADSVat};
    for (db::DataSet* z : zbiory) z->disableControls();
    // Importuj reports rows done from 1 to rowCount, so the bar ends full.
    import_->ProgressBar1->setRange(0, DMImpTow->arkusz().rowCount());
    try {
        bool przerwany = false;
        DMImpTow->Importuj(
            domyslne(), konflikt(),
            [this](int n) {
                import_->ProgressBar1->setValue(n);
                QCoreApplication::processEvents();
            },
            [this] { return stop_; }, &przerwany);
        if (przerwany)
            KomunikatBledu(QStringLiteral("Import towarów przerwany"), QStringLiteral("Stop"));
        else
            Informacja(QStringLiteral("Import towarów zakończony!"), QStringLiteral("Skończone"));
    } catch (const std::exception& e) {
        // Reached on a failed row; rows committed before it remain.
        ObsluzWyjatek(e);
    }
    // Requeried on every outcome, so the goods list shows rows written before a stop or failure.
    Bezpiecznie([&] { m.ADSTowary->requery(); });
    for (db::DataSet* z : zbiory) z->enableControls();
    for (QWidget* w : {static_cast<QWidget*>(btWstecz), static_cast<QWidget*>(btZakoncz),
                       static_cast<QWidget*>(import_->BtImportuj)})
        w->setEnabled(true);
    import_->BtStop->setEnabled(false);
    ui().setBusyCursor(false);
    import_->ProgressBar1->reset();
    importuje_ = false;
}

void TFormImportTowarow::done(int r) {
    // Closing is refused while importing. Otherwise keys from page 1 and the stored fields are
    // saved before the dialog ends.
    if (importuje_) return;
    if (strona() == 1) zapiszKlucze();
    ustawienia_->save();
    TfrmWizard::done(r);
}

}  // namespace rpr
