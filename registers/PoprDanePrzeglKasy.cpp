/*
 * Edits the inspection data of the current register through a copy. The constructor moves fqKasy
 * to the register's Id and copies the kPola columns into its k-prefixed fields. The inspection
 * frame edits that copy. OK copies the values back into ADSKasy's row, left in edit, and done
 * cancels any edit of the copy however the dialog closes. A TdmKasaData is created, owned by the
 * dialog, only when none exists yet. ZarejestrujPoprDanePrzeglKasy makes the dialog a modal
 * registry window that reports whether OK was pressed.
 */
#include "registers/PoprDanePrzeglKasy.h"

#include <QShowEvent>
#include <cmath>

#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmKasaData.h"
#include "registers/NowaKasa.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_PoprDanePrzeglKasy.h"

namespace rpr {

namespace {
// Register column, whether it keeps the whole part.
const std::pair<const char*, bool> kPola[] = {
    {"IloscRapNaDobe", true}, {"IloscRap", true},          {"PozostIloscRap", false},
    {"DataWyliczRap", false}, {"DataOstPrzegladu", false}, {"DataNastPrzegladu", false},
    {"CoIlePrzeglad", true},  {"TrybZawiadOPrzID", false}};
QString nazwa(const char* p) {
    return QString::fromLatin1(p);
}
// Edit is started only when the row is not already in edit, so pending changes are kept.
void doEdycji(db::DataSet& ds) {
    if (!ds.editing()) ds.edit();
}
}  // namespace

// Values go across raw and unchanged. For example "IloscRap" of the register is written to
// "kIloscRap" of the copy.
void KopiujPrzegladDoFq(db::DataSet& kasy, db::DataSet& fq) {
    doEdycji(fq);
    for (const auto& [p, calkowite] : kPola)
        fq.fieldByName(QLatin1Char('k') + nazwa(p)).setValue(kasy.fieldByName(nazwa(p)).rawValue());
}

void KopiujPrzegladZFq(db::DataSet& fq, db::DataSet& kasy) {
    doEdycji(kasy);
    for (const auto& [p, calkowite] : kPola) {
        const db::Field& z = fq.fieldByName(QLatin1Char('k') + nazwa(p));
        // For whole-number columns a non-null copy value is truncated toward zero: 12.9 becomes
        // 12, -3.7 becomes -3. A null, and every other column, goes back raw.
        if (calkowite && !z.isNull())
            kasy.fieldByName(nazwa(p)).setValue(static_cast<qint64>(std::trunc(z.asFloat())));
        else
            kasy.fieldByName(nazwa(p)).setValue(z.rawValue());
    }
}

TfrmPoprDanePrzeglKasy::TfrmPoprDanePrzeglKasy(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmPoprDanePrzeglKasy>()) {
    // The module is made with the dialog as parent, so it goes away with the dialog.
    if (!dmKasaData) wlasnyModul_ = new TdmKasaData(this);
    db::DataSet& fq = *dmKasaData->fqKasy;
    db::DataSet& kasy = *Modul_bazy->ADSKasy;
    if (!fq.active()) fq.open();
    // The copy's current row is moved to the row with the register's Id before any values are
    // copied into it.
    fq.locate(QStringLiteral("Id"), kasy.fieldByName(QStringLiteral("Id")).value());
    KopiujPrzegladDoFq(kasy, fq);
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmPoprDanePrzeglKasy"));
    connect(ui_->btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(ui_->btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    list::installEnterAsTab(this);
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"btnOK", Right::Edit}});
    FormCreate();
}

TfrmPoprDanePrzeglKasy::~TfrmPoprDanePrzeglKasy() = default;

void TfrmPoprDanePrzeglKasy::showEvent(QShowEvent* e) {
    Tforma_bazowa::showEvent(e);
    // Only the first show the program itself requests runs Pokaz; later shows and spontaneous
    // (window system) shows skip it.
    if (!e->spontaneous() && !pokazany_) {
        pokazany_ = true;
        Bezpiecznie([this] { ui_->framPrzegladKasy->Pokaz(); });
    }
}

void TfrmPoprDanePrzeglKasy::btnOKClick() {
    // The dialog is accepted only when Bezpiecznie reports the block went through. Otherwise it
    // stays open with the copy still in edit.
    if (Bezpiecznie([this] {
            // The frame's pending text goes into the copy first.
            Q_EMIT dmKasaData->fqKasy->updateDataRequested();
            KopiujPrzegladZFq(*dmKasaData->fqKasy, *Modul_bazy->ADSKasy);
        }))
        accept();
}

// Runs for both accept and reject. dmKasaData is checked first because the module may no longer
// exist.
void TfrmPoprDanePrzeglKasy::done(int wynik) {
    // The copy is never posted.
    if (dmKasaData && dmKasaData->fqKasy->editing())
        Bezpiecznie([] { dmKasaData->fqKasy->cancel(); });
    Tforma_bazowa::done(wynik);
}

void ZarejestrujPoprDanePrzeglKasy() {
    WindowRegistry::global().registerModal(QStringLiteral("TfrmPoprDanePrzeglKasy"),
                                           [](QWidget* owner, const QVariantList&) {
                                               // The window gets the caller as owner. After the
                                               // modal run it is released through deleteLater, and
                                               // the result is true only for Accepted.
                                               auto* okno = new TfrmPoprDanePrzeglKasy(owner);
                                               const int wynik = list::runModal(*okno);
                                               okno->deleteLater();
                                               return QVariant(wynik == QDialog::Accepted);
                                           });
}

}  // namespace rpr
