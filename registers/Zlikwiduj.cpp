/*
 * A modal dialog that asks for the date on which the current register is to be marked as
 * liquidated, together with the window-registry entry that drives it. The entry resolves the
 * register id and shows the dialog. It deletes the dialog as soon as Execute returns, so each call
 * builds a fresh one. Only when a valid date comes back does it open the printouts on the read-out
 * protocol item, write the liquidation through ZapiszPonawiajac and refresh the registers dataset.
 */
#include "registers/Zlikwiduj.h"

#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/RegulyKasy.h"
#include "core/moduly/TModul_bazy.h"
#include "registers/ProtOdczytu.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_Zlikwiduj.h"

namespace rpr {

QPointer<TFormZlikwiduj> FormZlikwiduj;

namespace {
// Qt's rich text takes the colour as #RRGGBB.
const char* kTekst =
    "Zamierzasz oznaczyć <b>bieżącą</b> kasę jako <b>zlikwidowaną</b>.<br>\r\n"
    "Kasa ta <Font color=\"#FF0000\"><b><u>nie</b></u></font> będzie usunięta i w każdej chwili "
    "będzie ją można przywrócić.\r\n <b><Font color=\"#FF0000\"><br><br>Zlikwidować kasę?"
    "</font></b>";
}  // namespace

TFormZlikwiduj::TFormZlikwiduj(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TFormZlikwiduj>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormZlikwiduj"));
    ui_->LabelTekst->setText(QString::fromUtf8(kTekst));
    // The date editor starts at today's date, taken from the UI services clock.
    ui_->DateEditDataLikwidacji->setDate(ui().now().date());
    connect(ui_->ButtonFormularz, &QPushButton::clicked, this, [this] { ButtonFormularzClick(); });
    connect(ui_->ButtonTak, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->ButtonNie, &QPushButton::clicked, this, &QDialog::reject);
    list::installEnterAsTab(this);
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"ButtonTak", Right::Edit}});
    FormCreate();
}

TFormZlikwiduj::~TFormZlikwiduj() = default;

QDate TFormZlikwiduj::Execute() {
    // Any outcome other than Accepted (Nie, Escape, closing the window) yields a
    // default-constructed QDate. Its isValid() is false, and the registry entry stops on that.
    if (list::runModal(*this) != QDialog::Accepted) return {};
    return ui_->DateEditDataLikwidacji->date();
}

void TFormZlikwiduj::ButtonFormularzClick() {
    WykonajProtokolOdczytu();
}

void ZarejestrujZlikwiduj() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormZlikwiduj"), [](QWidget* owner, const QVariantList& a) -> QVariant {
            db::DataSet& kasy = *Modul_bazy->ADSKasy;
            // With no argument, a.value(0) is an invalid QVariant and toLongLong gives 0, which
            // the header defines as the current register. A result of 0 means there is no register
            // to liquidate, so the entry returns false without showing anything.
            const qint64 kasaId = NaKasie(kasy, a.value(0).toLongLong());
            if (kasaId == 0) return false;
            if (!FormZlikwiduj) FormZlikwiduj = new TFormZlikwiduj(owner);
            const QDate data = FormZlikwiduj->Execute();
            // Deleting through the QPointer nulls FormZlikwiduj, so the check above creates a new
            // dialog on the next call.
            delete FormZlikwiduj.data();
            if (!data.isValid()) return false;
            // The printouts open before the liquidation is written, and only once a date has been
            // accepted.
            WindowRegistry::global().run(QStringLiteral("TFormWydruki"), nullptr,
                                         {kasaId, QString(), PozycjaProtokoluOdczytu});
            // Another workstation holding the database: the user may try again with that date.
            if (!ZapiszPonawiajac([&] { ZlikwidujKase(kasaId, data); })) return false;
            // Refreshes the register list so it shows the new state; this runs only after the
            // write succeeded.
            OdswiezDataSet(kasy);
            return true;
        });
}

}  // namespace rpr
