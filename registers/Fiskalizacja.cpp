/*
 * Opens the registers dataset if needed and moves it to the register to fiscalise. If the order
 * items window is open and the order dataset is active, that register is the order's KasaID;
 * otherwise it is the kasaId argument. A failed lookup throws out of the constructor. The cursor's
 * Id is kept in kasaId_, and the row is put into edit for as long as the window is open; the date
 * box starts from the stored DataFiskalizacji or from today. On the first non-spontaneous show the
 * options are set from the preferences and the installation place. "Ufiskalnij" writes through
 * Fiskalizuj with retries, refreshes the dataset, opens the printouts for the id and accepts; any
 * other close cancels the edit. ZarejestrujFiskalizacje registers a modal factory that builds the
 * window, runs it and deletes it.
 */
#include "registers/Fiskalizacja.h"

#include <QCheckBox>
#include <QShowEvent>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/RegulyKasy.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_Fiskalizacja.h"

namespace rpr {

QPointer<TFormFiskalizacja> FormFiskalizacja;

namespace {
db::DataSet& kasy() {
    return *Modul_bazy->ADSKasy;
}
}  // namespace

TFormFiskalizacja::TFormFiskalizacja(QWidget* parent, qint64 kasaId)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TFormFiskalizacja>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormFiskalizacja"));
    TModul_bazy& m = *Modul_bazy;
    if (!kasy().active()) kasy().open();
    // The order's register takes precedence, and kasaId is then ignored. NaKasie returning 0 is
    // treated as "register not found".
    if (OtwarteOkno(OknoListy::FormPozycjeDZlecen) && m.ADSZlecKas->active()) {
        if (NaKasie(kasy(), m.ADSZlecKas->fieldByName(QStringLiteral("KasaID")).asLargeInt()) == 0)
            throw Wyjatek(QStringLiteral("Brak kasy zlecenia"));
    } else if (kasaId > 0 && NaKasie(kasy(), kasaId) == 0) {
        // With kasaId 0 outside an order nothing is located, and the row the cursor already stands
        // on is used.
        throw Wyjatek(QStringLiteral("Brak kasy"));
    }
    // The id is read after positioning, so it names the row actually edited even when kasaId was
    // 0.
    kasaId_ = kasy().fieldByName(QStringLiteral("Id")).asLargeInt();
    if (!kasy().editing()) kasy().edit();
    const double data = kasy().fieldByName(QStringLiteral("DataFiskalizacji")).asFloat();
    // A positive serial counts as a set date; 0 or less means the register was never fiscalised,
    // and the box shows today.
    ui_->DateEditDataFiskalizacji->setDate(data > 0 ? db::ZSerialu(data).date()
                                                    : ui().now().date());
    ui_->DBMemoUwagi->setDataSource(m.DSKasy);
    ui_->DBMemoUwagi->setDataField(QStringLiteral("Uwagi"));
    connect(ui_->ButtonUfiskalnij, &QPushButton::clicked, this, [this] { ButtonUfiskalnijClick(); });
    connect(ui_->ButtonAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    list::bindKey(ui_->ButtonUfiskalnij, QKeySequence(Qt::CTRL | Qt::Key_Return));
    list::installEnterAsTab(this);
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"ButtonUfiskalnij", Right::Edit}});
    // Every input holds what the window writes: without the right it only shows them.
    requireRightForInputs(this, Right::Edit);
    FormCreate();
}

TFormFiskalizacja::~TFormFiskalizacja() = default;

void TFormFiskalizacja::UstawDate(const QVariant& data) {
    if (!db::JestData(data)) return;
    const QMetaType::Type typ = static_cast<QMetaType::Type>(data.typeId());
    ui_->DateEditDataFiskalizacji->setDate(
        typ == QMetaType::QDate       ? data.toDate()
        : typ == QMetaType::QDateTime ? data.toDateTime().date()
                                      : db::DataZSerialu(data.toDouble()));
}

void TFormFiskalizacja::showEvent(QShowEvent* e) {
    Tforma_bazowa::showEvent(e);
    // Spontaneous shows come from the window system, for example restoring a minimised window.
    // pokazany_ limits FormShow to the first show the program itself triggers.
    if (!e->spontaneous() && !pokazany_) {
        pokazany_ = true;
        FormShow();
    }
}

void UstawOpcjeFiskalizacji(QCheckBox* aktualizujPrzeglad, QCheckBox* zainicjujZapelnienie) {
    OknoModulu* pref = OtwarteOkno(OknoListy::FormPreferencje);
    // With no preferences window open the box stays unticked.
    aktualizujPrzeglad->setChecked(
        pref && pref->wartosc(QStringLiteral("CheckBoxAktDatePrzeglEdit")).toBool());
    WylaczBezMiejscaInstalacji(zainicjujZapelnienie);
}

void WylaczBezMiejscaInstalacji(QCheckBox* box) {
    // An MInstalacjiID of 0 counts as no installation place. Any other value leaves the box as it
    // was.
    if (kasy().fieldByName(QStringLiteral("MInstalacjiID")).asLargeInt() != 0) return;
    box->setChecked(false);
    box->setEnabled(false);
    box->setText(QStringLiteral("Brak miejsca instalacji"));
}

void TFormFiskalizacja::FormShow() {
    UstawOpcjeFiskalizacji(ui_->CheckBoxAktDatePrzegl, ui_->CheckBoxInitDateZapelnienia);
}

void TFormFiskalizacja::ButtonUfiskalnijClick() {
    // An already fiscalised register asks first. "Nie" closes the window through reject, which
    // cancels the edit; the Cancel button or Escape leaves the window open; only "Tak" goes on to
    // save.
    if (kasy().fieldByName(QStringLiteral("DataFiskalizacji")).asFloat() > 0) {
        const int odp = ui().messageBox(
            QStringLiteral("Ta kasa jest już ufiskalniona\r\nCzy chcesz zmienić datę fiskalizacji?"),
            QStringLiteral("Kasa fisklana"), mb::YesNoCancel | mb::IconQuestion);
        if (odp == mrNo) {
            reject();
            return;
        }
        if (odp != mrYes) return;
    }
    const bool zapisano = ZapiszPonawiajac([this] {
        Klepsydra k;
        // The notes memo is flushed into the row before Fiskalizuj posts it.
        ui_->DBMemoUwagi->updateRecord();
        Fiskalizacja f;
        f.data = db::DoSerialu(ui_->DateEditDataFiskalizacji->date());
        f.aktualizujPrzeglad = ui_->CheckBoxAktDatePrzegl->isChecked();
        f.zainicjujZapelnienie = ui_->CheckBoxInitDateZapelnienia->isChecked();
        // Fiskalizuj returning false is turned into an exception, so ZapiszPonawiajac treats it as
        // a failed save.
        if (!Fiskalizuj(kasy(), kasaId_, f)) throw Wyjatek(QStringLiteral("Brak kasy"));
        OdswiezDataSet(kasy());
    });
    // The printouts window opens only after a successful save, and it gets the kept register id.
    if (!zapisano) return;
    WindowRegistry::global().run(QStringLiteral("TFormWydruki"), nullptr, {kasaId_});
    accept();
}

void TFormFiskalizacja::done(int wynik) {
    // Every result other than Accepted cancels, including the reject from answering "Nie" above.
    if (wynik != QDialog::Accepted && kasy().editing()) Bezpiecznie([] { kasy().cancel(); });
    Tforma_bazowa::done(wynik);
}

void ZarejestrujFiskalizacje() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormFiskalizacja"), [](QWidget*, const QVariantList& args) {
            // A missing argument yields a default QVariant, so a call without arguments means
            // kasaId 0 and a date that UstawDate ignores.
            FormFiskalizacja = new TFormFiskalizacja(nullptr, args.value(0).toLongLong());
            FormFiskalizacja->UstawDate(args.value(1));
            const int wynik = list::runModal(*FormFiskalizacja);
            // The window is deleted right after the modal run; the QPointer then reads as null.
            delete FormFiskalizacja.data();
            return QVariant(wynik);
        });
}

}  // namespace rpr
