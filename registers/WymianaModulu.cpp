/*
 * Runs the fiscal memory replacement dialog. The constructor appends a row to ADSWymMod and fills
 * it from the current ADSKasy row: the old unique number, the previous fiscalisation date, and
 * today as both the reading and the fiscalisation date. When an order's items window is open and
 * ADSZlecKas is active and not empty, it also copies the order's key, a note and the current
 * item's entry date. The inputs edit that row, and leaving either date edit warns when the date is
 * earlier than the one it follows. ButtonWymienClick commits every edit, checks the row and saves
 * it with the register through ZapiszWymianeModulu, and done cancels the row while it is still in
 * insert.
 */
#include "registers/WymianaModulu.h"

#include <QShowEvent>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/RegulyKasy.h"
#include "core/moduly/TModul_bazy.h"
#include "registers/Fiskalizacja.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_WymianaModulu.h"

namespace rpr {

// Set by the registered runner for the window's lifetime; as a QPointer it reads null once the
// window is deleted.
QPointer<TFormWymianaModulu> FormWymianaModulu;

namespace {
// Every field helper works on this one data set, so the row appended in the constructor is the one
// that all edits, checks and the save use.
db::DataSet& wym() {
    return *Modul_bazy->ADSWymMod;
}
db::Field& pole(const char* n) {
    return wym().fieldByName(QString::fromLatin1(n));
}
}  // namespace

TFormWymianaModulu::TFormWymianaModulu(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TFormWymianaModulu>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormWymianaModulu"));
    TModul_bazy& m = *Modul_bazy;
    db::DataSet& kasy = *m.ADSKasy;
    // The order context needs all three conditions; only then are the order's register, key, note
    // and item date used.
    wZleceniu_ = OtwarteOkno(OknoListy::FormPozycjeDZlecen) && m.ADSZlecKas->active() &&
                 !m.ADSZlecKas->isEmpty();
    // The order's KasaID is looked up in ADSKasy; a zero result from NaKasie throws before append,
    // so no row is left to cancel.
    if (wZleceniu_ &&
        NaKasie(kasy, m.ADSZlecKas->fieldByName(QStringLiteral("KasaID")).asLargeInt()) == 0)
        throw Wyjatek(QStringLiteral("Brak kasy zlecenia"));
    // append puts the set in insert state, and done relies on that state to decide whether to
    // cancel.
    if (!wym().active()) wym().open();
    wym().append();
    // Raw values carry nulls across unchanged; DataPoprzFisk is the lower bound DataOdczytuExit
    // compares against.
    pole("StaryNrUn").setValue(kasy.fieldByName(QStringLiteral("NrUnikatowy")).rawValue());
    pole("DataPoprzFisk").setValue(kasy.fieldByName(QStringLiteral("DataFiskalizacji")).rawValue());
    // Dates are stored as serial day numbers; in an order, the reading date is replaced below by
    // the current item's DataWpisania when items exist.
    const double dzis = db::DoSerialu(ui().now().date());
    pole("DataOdczytu").setAsFloat(dzis);
    pole("DataFiskalizacji").setAsFloat(dzis);
    if (wZleceniu_) {
        db::DataSet& z = *m.ADSZlecKas;
        pole("newIDZlecenia").setValue(z.fieldByName(QStringLiteral("newID")).rawValue());
        pole("Uwagi").setAsString(
            QStringLiteral("Wymiana pamięci fiskalnej wykonana przy okazji zlecenia %1/%2")
                .arg(z.fieldByName(QStringLiteral("nr")).asString(),
                     z.fieldByName(QStringLiteral("Rok")).asString()));
        db::DataSet& pozycje = *m.ADSPozDZlec;
        if (pozycje.active() && !pozycje.isEmpty())
            pole("DataOdczytu").setValue(pozycje.fieldByName(QStringLiteral("DataWpisania")).rawValue());
    }
    const std::pair<QWidget*, const char*> pola[] = {
        {ui_->DBDateEditDataOdczytu, "DataOdczytu"},
        {ui_->DBEditNowyNrUn, "NowyNrUn"},
        {ui_->DBDateEditDataFiskalizacji, "DataFiskalizacji"},
        {ui_->DBMemoUwagi, "Uwagi"},
        {ui_->DBCheckBoxtWymModuluDoKS, "tWymModuluDoKS"},
        {ui_->DBMemotWymModuluNotaKS, "tWymModuluNotaKS"}};
    // The widgets write into the row only on updateRecord, which is why every handler commits them
    // before reading fields.
    for (const auto& [w, p] : pola) db::bindField(w, m.DSWymMod, QString::fromLatin1(p));
    // The note stays disabled until DoKsiazkiClick enables it on ProponujNoteWymiany's answer.
    ui_->DBMemotWymModuluNotaKS->setEnabled(false);
    list::whenFocusLeaves(ui_->DBDateEditDataOdczytu, [this] { DataOdczytuExit(); });
    list::whenFocusLeaves(ui_->DBDateEditDataFiskalizacji, [this] { DataFiskalizacjiExit(); });
    connect(ui_->DBCheckBoxtWymModuluDoKS, &QCheckBox::clicked, this, [this] { DoKsiazkiClick(); });
    connect(ui_->ButtonWymien, &QPushButton::clicked, this, [this] { ButtonWymienClick(); });
    connect(ui_->ButtonAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    list::cancelTakesNoFocus(ui_->ButtonAnuluj);
    list::bindKey(ui_->ButtonWymien, QKeySequence(Qt::CTRL | Qt::Key_Return));
    list::installEnterAsTab(this);
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"ButtonWymien", Right::Edit}});
    // Every input holds what the window writes: without the right it only shows them.
    requireRightForInputs(this, Right::Edit);
    FormCreate();
}

TFormWymianaModulu::~TFormWymianaModulu() = default;

void TFormWymianaModulu::showEvent(QShowEvent* e) {
    Tforma_bazowa::showEvent(e);
    // Only the first programmatic show runs FormShow, so restoring a minimised window does not
    // reset the fiscalisation options.
    if (!e->spontaneous() && !pokazany_) {
        pokazany_ = true;
        FormShow();
    }
}

void TFormWymianaModulu::FormShow() {
    // These two boxes are read into the Fiskalizacja passed to ZapiszWymianeModulu.
    UstawOpcjeFiskalizacji(ui_->CheckBoxAktDatePrzegl, ui_->CheckBoxInitDateZapelnienia);
}

namespace {
// Leaving a date earlier than the one it follows: the balloon at it and the focus back.
void sprawdzKolejnosc(db::DBDateEdit* edycja, const char* data, const char* poprzednia,
                      RodzajDymka rodzaj, const QString& tekst) {
    // Committing first makes the comparison use the typed date rather than the row's earlier
    // value.
    edycja->updateRecord();
    const double d = pole(data).asFloat();
    // An empty or zero date, or one equal to or later than the other, passes. For example, a
    // reading of 45000 against a previous fiscalisation of 45010 shows a 10-second balloon and
    // takes the focus back.
    if (d <= 0 || d >= pole(poprzednia).asFloat()) return;
    ui().balloonHint(edycja, rodzaj, QStringLiteral("Błędna data!"), tekst, 10000);
    edycja->setFocus();
}
}  // namespace

void TFormWymianaModulu::DataOdczytuExit() {
    sprawdzKolejnosc(ui_->DBDateEditDataOdczytu, "DataOdczytu", "DataPoprzFisk",
                     RodzajDymka::Ostrzezenie,
                     QStringLiteral("Data odczytu nie może wcześniejsza niż data poprzedniej "
                                    "fiskalizacji!!!"));
}

void TFormWymianaModulu::DataFiskalizacjiExit() {
    sprawdzKolejnosc(ui_->DBDateEditDataFiskalizacji, "DataFiskalizacji", "DataOdczytu",
                     RodzajDymka::Blad,
                     QStringLiteral("Data fiskalizacji nie może wcześniejsza niż data Odczytu!!!"));
}

void TFormWymianaModulu::DoKsiazkiClick() {
    // Both edits are committed so ProponujNoteWymiany reads the values now on screen.
    ui_->DBEditNowyNrUn->updateRecord();
    ui_->DBDateEditDataFiskalizacji->updateRecord();
    ui_->DBMemotWymModuluNotaKS->setEnabled(ProponujNoteWymiany(wym()));
}

void TFormWymianaModulu::ButtonWymienClick() {
    // Focus moves to the button first so any edit still in progress finishes before all bound
    // widgets are committed.
    ui_->ButtonWymien->setFocus();
    ui_->DBEditNowyNrUn->updateRecord();
    ui_->DBDateEditDataOdczytu->updateRecord();
    ui_->DBDateEditDataFiskalizacji->updateRecord();
    ui_->DBMemoUwagi->updateRecord();
    ui_->DBMemotWymModuluNotaKS->updateRecord();
    // The checks run in screen order, and each one stops at its own field's balloon without
    // saving.
    if (pole("DataOdczytu").isNull()) {
        ui().balloonHint(ui_->DBDateEditDataOdczytu, RodzajDymka::Blad, QStringLiteral("Brak daty!"),
                         QStringLiteral("Data odczytu nie może być pusta!!!"), 10000);
        return;
    }
    if (pole("NowyNrUn").asString().trimmed().isEmpty()) {
        ui().balloonHint(ui_->DBEditNowyNrUn, RodzajDymka::Blad, QStringLiteral("Brak numeru!"),
                         QStringLiteral("Proszę wpisać nowy nr unikatowy kasy!"), 10000);
        return;
    }
    // Only outside an order is confirmation asked; anything other than OK leaves the window open
    // with the row untouched.
    if (!wZleceniu_ &&
        ui().messageBox(QStringLiteral("Czy napewno chcesz dokonać wymiany pamięci fisklanej!!!"),
                        QStringLiteral("Wymiana PF"), mb::OkCancel | mb::IconExclamation) != mrOk)
        return;
    db::DataSet& kasy = *Modul_bazy->ADSKasy;
    // The Id is read before the save so that the printouts window gets this register's key.
    const qint64 kasaId = kasy.fieldByName(QStringLiteral("Id")).asLargeInt();
    // A false result leaves the window open and the row still in insert, so the user can correct
    // it and retry.
    const bool zapisano = ZapiszPonawiajac([&] {
        Klepsydra k;
        Fiskalizacja f;
        f.data = pole("DataFiskalizacji").asFloat();
        f.aktualizujPrzeglad = ui_->CheckBoxAktDatePrzegl->isChecked();
        f.zainicjujZapelnienie = ui_->CheckBoxInitDateZapelnienia->isChecked();
        ZapiszWymianeModulu(wym(), kasy, f);
    });
    if (!zapisano) return;
    // Reached only after a successful save.
    WindowRegistry::global().run(QStringLiteral("TFormWydruki"), this,
                                 {kasaId, QStringLiteral("Wymiana pamięci fiskalnej")});
    accept();
}

void TFormWymianaModulu::done(int wynik) {
    // A saved row is no longer in insert, so only an unsaved row is cancelled; this covers Cancel,
    // Escape and closing the window.
    if (wym().state() == db::DataSetState::Insert) Bezpiecznie([] { wym().cancel(); });
    Tforma_bazowa::done(wynik);
}

void ZarejestrujWymianeModulu() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormWymianaModulu"), [](QWidget* owner, const QVariantList&) {
            // The global pointer is set only while the dialog runs; the window is deleted right
            // after runModal, and the dialog's result is returned.
            FormWymianaModulu = new TFormWymianaModulu(owner);
            const int wynik = list::runModal(*FormWymianaModulu);
            delete FormWymianaModulu.data();
            return QVariant(wynik);
        });
}

}  // namespace rpr
