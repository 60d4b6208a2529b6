/*
 * Edits the installation data of the register that is current in the main module's registers
 * table, through the installation frame bound to fqKasy. The constructor positions fqKasy on that
 * register and puts it in edit. The first show then either clears the installation fields for a
 * new installation or copies the stored installation into fqKasy for a correction. OK copies the
 * frame's values back into ADSKasy. Closing the window in any way cancels whatever fqKasy still
 * holds in edit.
 */
#include "registers/InicjKasy.h"

#include <QLabel>
#include <QShowEvent>

#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/RegulyKasy.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmKasaData.h"
#include "registers/Kasy.h"
#include "registers/NowaKasa.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_InicjKasy.h"

namespace rpr {

QPointer<TfrmInicjKasy> frmInicjKasy;

TfrmInicjKasy::TfrmInicjKasy(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmInicjKasy>()) {
    // The module is parented to the window, so it lives only as long as this dialog.
    if (!dmKasaData) wlasnyModul_ = new TdmKasaData(this);
    db::DataSet& fq = *dmKasaData->fqKasy;
    if (!fq.active()) fq.open();
    // fqKasy must be on the same row as ADSKasy, since FormShow and OK copy fields between the two
    // by name.
    fq.locate(QStringLiteral("Id"), Modul_bazy->ADSKasy->fieldByName(QStringLiteral("Id")).value());
    if (!fq.editing()) fq.edit();
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmInicjKasy"));
    connect(ui_->btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(ui_->btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    list::installEnterAsTab(this);
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"btnOK", Right::Edit}});
    FormCreate();
}

TfrmInicjKasy::~TfrmInicjKasy() = default;

void TfrmInicjKasy::showEvent(QShowEvent* e) {
    Tforma_bazowa::showEvent(e);
    // Spontaneous (system) show events and later re-shows are skipped, so the fields are filled
    // only once and a user's edits are not overwritten.
    if (!e->spontaneous() && !pokazany_) {
        pokazany_ = true;
        Bezpiecznie([this] { FormShow(); });
    }
}

void TfrmInicjKasy::FormShow() {
    db::DataSet& fq = *dmKasaData->fqKasy;
    db::DataSet& k = *Modul_bazy->ADSKasy;
    if (bInitNew) {
        dmKasaData->fuCzyscInstalacje();
        fq.fieldByName(QStringLiteral("kPotwCalosciPlomb"))
            .setAsString(QStringLiteral("Potwierdzam, że wszystkie plomby są całe i nienaruszone"));
    } else {
        if (!fq.editing()) fq.edit();
        // Each pair is {field in ADSKasy, field in fqKasy}; the copy runs from the first to the
        // second.
        const std::pair<const char*, const char*> pola[] = {
            {"tKasyDataInstal", "kDataInstal"},         {"tKasyGodzInstal", "kGodzInstal"},
            {"tKasyStanLicznInst", "kStanLicznInst"},   {"kSposobUzytkowania", "kSposobUzytkowania"},
            {"kPotwCalosciPlomb", "kPotwCalosciPlomb"}, {"kWlascicielKasy", "kWlascicielKasy"},
            {"IReparantID", "kIReparantID"},           {"DataFiskalizacji", "kDataFiskalizacji"}};
        for (const auto& [z, na] : pola)
            fq.fieldByName(QString::fromLatin1(na))
                .setValue(k.fieldByName(QString::fromLatin1(z)).rawValue());
    }
    ui_->frameInicjalizacjaKasy->Pokaz();
}

void TfrmInicjKasy::btnOKClick() {
    if (!ui_->frameInicjalizacjaKasy->MoznaZapisac()) return;
    const bool zapisano = ZapiszPonawiajac([this] {
        db::DataSet& k = *Modul_bazy->ADSKasy;
        // This runs inside ZapiszPonawiajac, whose result says whether the write succeeded; the
        // dialog closes only in that case.
        PrzepiszInstalacjeDoKasy(*dmKasaData->fqKasy, k);
        if (FormKasy)
            if (auto* technik = FormKasy->findChild<QLabel*>(QStringLiteral("IReparant")))
                technik->setText(NazwaReparanta(k.fieldByName(QStringLiteral("IReparantID")).asLargeInt()));
        // A correction stops here with ADSKasy still in edit, so it is posted when the register
        // window saves.
        if (!bInitNew) return;
        ZapiszNowaInstalacje(*dmKasaData, k);
        OdswiezDataSet(k);
        if (FormKasy) {
            ui().balloonHint(FormKasy->findChild<QWidget*>(QStringLiteral("btnZapisz")),
                             RodzajDymka::Informacja, QStringLiteral("Informacja"),
                             QStringLiteral("Zapisano dane kasy"), 5000);
            // The row is put back in edit because the register window expects its record to stay
            // editable.
            if (!k.editing()) k.edit();
        }
    });
    if (zapisano) accept();
}

void TfrmInicjKasy::done(int wynik) {
    // Cancelling here drops any changes left in fqKasy, so the next opening starts from the stored
    // data.
    if (dmKasaData && dmKasaData->fqKasy->editing())
        Bezpiecznie([] { dmKasaData->fqKasy->cancel(); });
    Tforma_bazowa::done(wynik);
}

void ZarejestrujInicjKasy() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TfrmInicjKasy"), [](QWidget* owner, const QVariantList& a) {
            frmInicjKasy = new TfrmInicjKasy(owner);
            // Only the value 1 means a new installation; a missing or any other argument means a
            // correction.
            frmInicjKasy->bInitNew = a.value(0).toInt() == 1;
            const int wynik = list::runModal(*frmInicjKasy);
            // Deleting through the QPointer also sets frmInicjKasy back to null.
            delete frmInicjKasy.data();
            return QVariant(wynik);
        });
}

}  // namespace rpr
