/*
 * Runs the window that moves a register to another place of installation and logs the move.
 * Przygotuj locates the register row in ADSKasy through KasaBezFiltra, stores its current place in
 * poprzednie_ as the baseline, fills the company and register labels, and loads the places combo
 * from ADSMInstalF. Picking a place writes its id straight into the register row's MInstalacjiID,
 * which puts the row in edit. ZapiszClick compares that field with the baseline, asks the user,
 * and saves through ZapiszZmianeMiejsca. done cancels any unsaved edit of the register and
 * releases kasa_. wypelnianie_ mutes the combo's signal while the code itself changes the
 * selection.
 */
#include "registries/ZmMInstal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/MiejscaInstalacji.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/FormStorage.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_ZmMInstal.h"

namespace rpr {

// The one instance, made by list::createdOnFirstUse in the registration below. The QPointer turns
// null when the window is deleted, so the next call builds a new one.
QPointer<TFormZmMInstal> FormZmMInstal;

namespace {
// Both accessors dereference Modul_bazy members without a check, so the data module must exist
// before the window is used.
db::DataSet& Kasy() {
    return *Modul_bazy->ADSKasy;
}
db::DataSet& Miejsca() {
    return *Modul_bazy->ADSMInstalF;
}
// A missing field gives an empty string, so the labels tolerate a dataset that lacks a column.
QString T(db::DataSet& ds, const char* pole) {
    const db::Field* f = ds.findField(QString::fromLatin1(pole));
    return f ? f->displayText() : QString();
}
// Compares as integers, so a null QVariant counts as 0. Callers that must tell null from 0 also
// test isNull, as UstawMiejsce and ZapiszClick do.
bool TeSame(const QVariant& a, const QVariant& b) {
    return a.toLongLong() == b.toLongLong();
}
}  // namespace

namespace {
// Whether the register printouts follow a change is kept between sessions.
FormStorage PudelkoWydrukow(QWidget* okno) {
    // The same key and property are used by restore in the constructor and by save in done.
    return FormStorage(okno, QStringLiteral("FormZmMInstal"), {{"chkOknoWydruki", "Checked"}});
}
}  // namespace

TFormZmMInstal::TFormZmMInstal(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TFormZmMInstal>()) {
    ui_->setupUi(this);
    // The change date starts as today.
    ui_->DateEditDataZmiany->setDate(ui().now().date());
    // Without the wypelnianie_ guard, the selection changes made by wypelnijMiejsca and
    // UstawMiejsce would write back into the register row and re-enter UstawMiejsce. The i >= 0
    // test skips the -1 index that clear() produces.
    connect(ui_->cbMInstalacji, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!wypelnianie_ && i >= 0) UstawMiejsce(ui_->cbMInstalacji->itemData(i));
    });
    connect(ui_->chkDoKsiazki, &QCheckBox::clicked, this, [this] { DoKsiazkiClick(); });
    connect(ui_->btnDodajMiejsce, &QToolButton::clicked, this, [this] { DodajMiejsce(); });
    connect(ui_->btnPoprawMiejsce, &QToolButton::clicked, this, [this] { PoprawMiejsce(); });
    connect(ui_->btnZapisz, &QPushButton::clicked, this, [this] { ZapiszClick(); });
    connect(ui_->btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    list::bindKey(ui_->btnDodajMiejsce, QKeySequence(Qt::Key_Insert));
    list::bindKey(ui_->btnPoprawMiejsce, QKeySequence(Qt::Key_F4));
    list::bindKey(ui_->btnZapisz, QKeySequence(Qt::CTRL | Qt::Key_Return));
    list::installEnterAsTab(this);
    // Runs after setupUi, so the stored check state overrides the designer's default.
    PudelkoWydrukow(this).restore();
    // What each action writes decides the right it needs, whatever its name.
    requireRights(this, {{"btnDodajMiejsce", Right::Insert}, {"btnPoprawMiejsce", Right::Edit},
                         {"btnZapisz", Right::Edit}});
    // The place, the reason, the date and the notes are what "Zapisz" writes.
    requireRightForInputs(this, Right::Edit);
    FormCreate();
}

TFormZmMInstal::~TFormZmMInstal() = default;

// Nothing is stored until every check passes, so a throw leaves idKasy_ and poprzednie_ as they
// were. A null id and an id of 0 are both rejected before any lookup.
void TFormZmMInstal::Przygotuj(const QVariant& idKasy) {
    if (!idKasy.isValid() || idKasy.toLongLong() == 0) throw Wyjatek(QStringLiteral("Nie znaleziono kasy"));
    kasa_ = std::make_unique<KasaBezFiltra>(Kasy(), idKasy);
    if (!kasa_->znaleziona()) throw Wyjatek(QStringLiteral("Nie znaleziono kasy"));
    // An empty string means the change may go ahead. Any other text is thrown as the error
    // message.
    const QString blad = PrzygotujZmianeMiejsca(*Modul_bazy, idKasy);
    if (!blad.isEmpty()) throw Wyjatek(blad);
    idKasy_ = idKasy;
    // This baseline is what ZapiszClick compares against. Only a successful save moves it.
    poprzednie_ = Kasy().fieldByName(QStringLiteral("MInstalacjiID")).value();
    db::DataSet& firma = *Modul_bazy->ADSFirmyAll;
    ui_->LabelNip->setText(QStringLiteral("NIP: ") + T(firma, "Nip"));
    ui_->LabelAdresFirmy->setText(T(firma, "NazwaFirmy") + QLatin1Char('\n') + T(firma, "Ulica") +
                                  QLatin1Char(' ') + T(firma, "NrDomu") + QStringLiteral(", ") +
                                  T(firma, "KodPocztowy") + QLatin1Char(' ') + T(firma, "Miasto"));
    db::DataSet& k = Kasy();
    ui_->LabelKasa->setText(T(k, "Nazwa") + QStringLiteral("   Nr seryjny: ") + T(k, "NrSeryjny") +
                            QStringLiteral("   Nr unikatowy: ") + T(k, "NrUnikatowy"));
    ui_->LabelDatyKasy->setText(QStringLiteral("Sprzedaż: ") + T(k, "DataSprzedazy") +
                                QStringLiteral("   Fiskalizacja: ") + T(k, "DataFiskalizacji") +
                                QStringLiteral("   Następny przegląd: ") + T(k, "DataNastPrzegladu"));
    // The dataset is opened only when it is closed, so an open one keeps its current row.
    if (!Miejsca().active()) Miejsca().open();
    wypelnijMiejsca();
}

int TFormZmMInstal::Execute(const QVariant& idKasy) {
    Przygotuj(idKasy);
    return list::runModal(*this);
}

// Rebuilds the combo from every row of the places dataset. When the ChBAutoMIEdit preference is
// set, an item reads "Nazwa; UlicaNr; Miasto"; otherwise it reads "KodMInst; Nazwa". Each item's
// data is the place Id. The bookmark is taken before the loop and restored after it, so the
// iteration does not leave the dataset's cursor on its last row.
void TFormZmMInstal::wypelnijMiejsca() {
    wypelnianie_ = true;
    QComboBox* c = ui_->cbMInstalacji;
    c->clear();
    db::DataSet& m = Miejsca();
    const bool autoKod = reguly::Preferencja(QStringLiteral("ChBAutoMIEdit")).toBool();
    const db::Bookmark b = m.bookmark();
    for (m.first(); !m.eof(); m.next()) {
        const QString tekst = autoKod ? T(m, "Nazwa") + QStringLiteral("; ") + T(m, "UlicaNr") +
                                            QStringLiteral("; ") + T(m, "Miasto")
                                      : T(m, "KodMInst") + QStringLiteral("; ") + T(m, "Nazwa");
        c->addItem(tekst, m.fieldByName(QStringLiteral("Id")).value());
    }
    if (m.bookmarkValid(b)) m.gotoBookmark(b);
    const QVariant biezace = Kasy().fieldByName(QStringLiteral("MInstalacjiID")).value();
    // A non-null place is looked up as a qlonglong. When findData finds no item, the loop below
    // retries with a numeric comparison, so an item whose id is stored under another numeric type
    // still matches.
    c->setCurrentIndex(c->findData(biezace.isNull() ? QVariant() : QVariant(biezace.toLongLong())));
    if (c->currentIndex() < 0) {
        for (int i = 0; i < c->count(); ++i)
            if (TeSame(c->itemData(i), biezace)) c->setCurrentIndex(i);
    }
    wypelnianie_ = false;
    // Runs after the guard is cleared, so the address label follows the selection just made.
    pokazAdres();
}

// locate moves the places dataset's cursor onto the found row. The result is empty when the
// dataset is closed, the id is null, or no row has that id.
QString TFormZmMInstal::adresMiejsca(const QVariant& id) {
    db::DataSet& m = Miejsca();
    if (!m.active() || id.isNull() || !m.locate(QStringLiteral("Id"), id)) return {};
    return m.fieldByName(QStringLiteral("Adres")).asString();
}

void TFormZmMInstal::pokazAdres() {
    ui_->LabelAdresMInst->setText(
        adresMiejsca(Kasy().fieldByName(QStringLiteral("MInstalacjiID")).value()));
}

// Writes the place into the register row, putting the row in edit first, then selects the matching
// combo item under the guard so no signal loops back. DodajMiejsce also calls it to select a newly
// added place.
void TFormZmMInstal::UstawMiejsce(const QVariant& idMiejsca) {
    Bezpiecznie([&] {
        db::DataSet& k = Kasy();
        db::Field& f = k.fieldByName(QStringLiteral("MInstalacjiID"));
        // The isNull test stops a null field from counting as equal to an id of 0, which TeSame
        // alone would treat as the same.
        if (TeSame(f.value(), idMiejsca) && !f.isNull()) return;
        if (!k.editing()) k.edit();
        f.setValue(idMiejsca);
    });
    wypelnianie_ = true;
    for (int i = 0; i < ui_->cbMInstalacji->count(); ++i)
        if (TeSame(ui_->cbMInstalacji->itemData(i), idMiejsca)) ui_->cbMInstalacji->setCurrentIndex(i);
    wypelnianie_ = false;
    pokazAdres();
}

// The note is filled only when it is empty, so text the user typed is kept. It is built from the
// change date and the address of the register's current place.
void TFormZmMInstal::DoKsiazkiClick() {
    const bool wpisz = ui_->chkDoKsiazki->isChecked();
    ui_->EditNotaKS->setEnabled(wpisz);
    if (wpisz && ui_->EditNotaKS->text().isEmpty())
        ui_->EditNotaKS->setText(NotaZmianyMiejsca(
            ui_->DateEditDataZmiany->date(),
            adresMiejsca(Kasy().fieldByName(QStringLiteral("MInstalacjiID")).value())));
}

// Inserts a places row and edits it in the place window. The second Bezpiecznie runs even if the
// first fails: it cancels a row left unposted, takes the Id of the row now current (null when the
// dataset is empty), and reloads the combo. UstawMiejsce runs last so it finds the new item in the
// rebuilt combo.
void TFormZmMInstal::DodajMiejsce() {
    QVariant nowe;
    Bezpiecznie([&] {
        Miejsca().insert();
        WindowRegistry::global().run(QStringLiteral("TFormMInstalacji"), this);
    });
    Bezpiecznie([&] {
        if (Miejsca().editing()) Miejsca().cancel();
        nowe = Miejsca().isEmpty() ? QVariant() : Miejsca().fieldByName(QStringLiteral("Id")).value();
        wypelnijMiejsca();
    });
    if (!nowe.isNull()) UstawMiejsce(nowe);
}

// Does nothing when no item is chosen or its row is not found. After the place window, an unposted
// edit is cancelled and requery re-reads the rows so changed names show. The selection is rebuilt
// from the register's MInstalacjiID, so it does not change.
void TFormZmMInstal::PoprawMiejsce() {
    const QVariant wybrane = ui_->cbMInstalacji->currentData();
    if (wybrane.isNull()) return;
    Bezpiecznie([&] {
        if (!Miejsca().locate(QStringLiteral("Id"), wybrane)) return;
        Miejsca().edit();
        WindowRegistry::global().run(QStringLiteral("TFormMInstalacji"), this);
    });
    Bezpiecznie([&] {
        if (Miejsca().editing()) Miejsca().cancel();
        Miejsca().requery();
        wypelnijMiejsca();
    });
}

void TFormZmMInstal::ZapiszClick() {
    // Moving focus to the button makes the focused editor lose focus before the values are read.
    ui_->btnZapisz->setFocus(Qt::OtherFocusReason);
    const QVariant nowe = Kasy().fieldByName(QStringLiteral("MInstalacjiID")).value();
    // Example: a baseline of null and a new place of 0 pass TeSame but differ in isNull, so the
    // save goes ahead.
    if (TeSame(nowe, poprzednie_) && nowe.isNull() == poprzednie_.isNull()) return;
    const int odp = PytanieTakNieAnuluj(
        QStringLiteral("Zmieniło się miejsce instalacji kasy.\r\nCzy zapisać tą zmianę w historii "
                       "zmian miejsc instalacji urządzenia?"),
        QStringLiteral("Uwaga, zmiana miejsca instalacji!"));
    // Cancel writes nothing. mrYes passes true as the last argument and mrNo passes false.
    if (odp == mrCancel) return;
    const QString przyczyna = ui_->cbPrzyczyna->currentText();
    // The same message box reports a failed save and a failure of the printouts window.
    const auto bladZapisu = [](const std::exception&) {
        ui().messageBox(QStringLiteral("Błąd Zapisu do bazy danych!!!"), BiezacaEdycja().tytul, mb::Ok);
    };
    // Another workstation holding the database: the user may try again with what was typed.
    const bool zapisano = ZapiszPonawiajac(
        [&] {
            Klepsydra klepsydra;
            ZapiszZmianeMiejsca(*Modul_bazy,
                                {poprzednie_, ui_->DateEditDataZmiany->date(), przyczyna,
                                 ui_->MemoUwagi->toPlainText(), ui_->chkDoKsiazki->isChecked(),
                                 ui_->EditNotaKS->text()},
                                odp == mrYes);
        },
        bladZapisu);
    // On failure the baseline stays as it was, so pressing Zapisz again retries the same change.
    if (!zapisano) return;
    // The window stays open. A second Zapisz with the same place now returns at the comparison
    // above.
    poprzednie_ = nowe;
    if (ui_->chkOknoWydruki->isChecked()) {
        try {
            // The printouts window receives the reason text and the register id.
            WindowRegistry::global().run(QStringLiteral("TFormWydruki"), this, {przyczyna, idKasy_});
        } catch (const std::exception& e) {
            bladZapisu(e);
        }
    }
}

// Saves the printouts check, then cancels any unsaved change to the register row, and releases
// kasa_ before the base class closes the window.
void TFormZmMInstal::done(int r) {
    PudelkoWydrukow(this).save();
    Bezpiecznie([] {
        if (Kasy().editing()) Kasy().cancel();
    });
    kasa_.reset();
    Tforma_bazowa::done(r);
}

// The first argument is the register id. Without one, the Id of the current ADSKasy row is used,
// but only if that dataset is open and not empty. Otherwise the id stays invalid and Przygotuj
// throws "Nie znaleziono kasy". If Execute throws, the window is deleted so the QPointer clears,
// and the exception is passed on.
void ZarejestrujZmianeMiejsca() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormZmMInstal"), [](QWidget* w, const QVariantList& args) -> QVariant {
            QVariant id = args.value(0);
            if (!id.isValid() && Kasy().active() && !Kasy().isEmpty())
                id = Kasy().fieldByName(QStringLiteral("Id")).value();
            TFormZmMInstal& okno = list::createdOnFirstUse(FormZmMInstal, w);
            try {
                return okno.Execute(id);
            } catch (...) {
                delete &okno;
                throw;
            }
        });
}

}  // namespace rpr
