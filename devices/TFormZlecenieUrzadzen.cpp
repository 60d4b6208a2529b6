/*
 * Edits one device service order on the shared order dataset ADSZlecKas. ExecuteForm runs
 * Rozpocznij (the order rules start a new or edited order, and the previous order key and the
 * confirmed taxpayer are remembered), the modal run, and Zakoncz (abandon on a non-OK result,
 * requery, relocate). While the dialog is open, the taxpayer and device combos keep each other
 * consistent: a new taxpayer empties the device and narrows the device list to that taxpayer's
 * devices, and a device picked without a taxpayer brings its owner in. The wTrakcie_ flag mutes
 * these handlers while the code writes the fields itself. ZarejestrujZlecenieUrzadzen publishes
 * the dialog under its name.
 */
#include "devices/TFormZlecenieUrzadzen.h"

#include <QAction>
#include <QEvent>
#include <QToolButton>

#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Wyjatki.h"
#include "core/moduly/TDMUtils.h"
#include "core/moduly/TModul_bazy.h"
#include "devices/RegulyPrzegladowUrzadzen.h"
#include "devices/Wybor.h"
#include "orders/Objawy.h"
#include "orders/RegulyZlecen.h"
#include "registers/PodpowiedzKas.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/LayoutStore.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_TFormZlecenieUrzadzen.h"

namespace rpr {

namespace {

// Null, invalid, empty text and anything whose toInt() is 0 count as empty, so an ID of 0 means no
// taxpayer or device.
bool Pusta(const QVariant& v) {
    return v.isNull() || !v.isValid() || v.toString().isEmpty() || v.toInt() == 0;
}

}  // namespace

TFormZlecenieUrzadzen::TFormZlecenieUrzadzen(QWidget* wlasciciel)
    : Tforma_bazowa(wlasciciel),
      ui_(std::make_unique<Ui::TFormZlecenieUrzadzen>()),
      reguly_(std::make_unique<RegulyZlecen>(*Modul_bazy, *DMUtils, false)) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormZlecenieUrzadzen"));
    TModul_bazy& m = *Modul_bazy;
    m.OtworzBazy({m.ADSZlecKas, m.ADSSerw, m.ADSUrzadzenia, m.ADSFirmyAll, m.ADSFirmZlKas,
                  m.ADSUrzadzeniaF, m.ADSUrzadzDZlec, m.ADSCoDostarczono});
    list::bindFieldsByName(ui_->GroupBoxZlecenie, m.DSZlecKasy);
    ui_->DBMemo1Edit->setDataSource(m.DSZlecKasy);
    ui_->DBMemo1Edit->setDataField(QStringLiteral("Opis"));
    list::bindFieldsByName(this, m.DSFirmZlKas, QStringLiteral("Firma"));
    list::bindFieldsByName(this, m.DSUrzadzDZlec, QStringLiteral("Urz"));
    list::bindLookup(ui_->JvDBLookupComboPodatnikEdit, m.DSZlecKasy, QStringLiteral("PodatnikID"),
                     m.DSFirmyALL, QStringLiteral("Id"), QStringLiteral("Kodfirmy;NazwaFirmy;NIP"),
                     QStringLiteral("Wybierz firmę"));
    ui_->JvDBLookupComboPodatnikEdit->setDisplayFieldsHeader(true);
    ui_->JvDBLookupComboPodatnikEdit->setDropDownLookupWidth(QStringLiteral("90;380;"));
    list::bindLookup(ui_->JvDBLookupCombo1Edit, m.DSZlecKasy, QStringLiteral("ReparantID"),
                     m.DSSerw, QStringLiteral("ID"), QStringLiteral("Reparant"),
                     QStringLiteral("Reparant wpisywany ręcznie"));
    UstawFiltrZPreferencji(ui_->JvDBLookupComboPodatnikEdit,
                           QStringLiteral("RadioButtonPodatnicyF"),
                           QStringLiteral("DelayPodatnicyEdit"));
    UstawFiltrZPreferencji(ui_->JvDBLookupComboUrzadzeniaEdit, QStringLiteral("RadioButtonKasyF"),
                           QStringLiteral("DelayKasyEdit"));
    ui_->JvDBLookupComboPodatnikEdit->OnChange = [this] {
        Bezpiecznie([this] { ZmianaPodatnika(); });
    };
    ui_->JvDBLookupComboUrzadzeniaEdit->OnChange = [this] {
        Bezpiecznie([this] { ZmianaUrzadzenia(); });
    };
    ui_->JvDBGridDostarczone->setDataSource(m.DSCoDostarczono);
    ui_->JvDBGridDostarczone->setColumns(
        {{QStringLiteral("CoDostarczono"), QStringLiteral("Rodzaj elementu"), false},
         {QStringLiteral("Opis"), QStringLiteral("Opis"), false}});
    // The delivered-items grid is editable in place; the buttons below act directly on
    // ADSCoDostarczono.
    ui_->JvDBGridDostarczone->setReadOnly(false);  // the items are typed in the grid
    db::DataSet* d = m.ADSCoDostarczono;
    // Each button runs its action inside Bezpiecznie. Edit and delete do nothing on an empty list,
    // and save and cancel do nothing unless a row is in edit.
    const auto przycisk = [this](QToolButton* b, std::function<void()> f) {
        connect(b, &QToolButton::clicked, this, [f] { Bezpiecznie(f); });
    };
    przycisk(ui_->btDostNowyInsert, [d] { d->append(); });
    przycisk(ui_->btDostPoprawEdit, [d] {
        if (!d->isEmpty()) d->edit();
    });
    przycisk(ui_->btDostUsunDelete, [d] {
        if (!d->isEmpty()) d->deleteRecord();
    });
    przycisk(ui_->btDostZapiszEdit, [d] {
        if (d->editing()) d->post();
    });
    przycisk(ui_->btDostAnulujEdit, [d] {
        if (d->editing()) d->cancel();
    });
    przycisk(ui_->btDostOdswiez, [d] { d->requery(); });
    const auto akcja = [](QToolButton* b, const char* nazwa, std::function<void()> f) {
        return list::buttonAction(b, QString::fromLatin1(nazwa), [f] { Bezpiecznie(f); });
    };
    QAction* nowe = akcja(ui_->btNoweUrzadzenieInsert, "AcNoweUrzadzenieInsert",
                          [this] { AcNoweUrzadzenieInsertExecute(); });
    QAction* popraw = akcja(ui_->btPoprawUrzadzenieEdit, "AcPoprawUrzadzenieEdit",
                            [this] { AcPoprawUrzadzenieEditExecute(); });
    QAction* listaFirm = akcja(ui_->btListaFirmEdit, "AcListaFirmEdit",
                               [this] { AcListaFirmEditExecute(); });
    // The symptoms window is created on first use and shown modally.
    QAction* objawy = akcja(ui_->btObjawyEdit, "AcObjawyEdit", [] {
        list::runModal(list::createdOnFirstUse(FormObjawy, nullptr));
    });
    // A new symptom is added from the order's current Opis text.
    akcja(ui_->btNOwyObjawInsert, "AcNOwyObjawInsert",
          [this] { reguly_->DodajObjaw(pole("Opis").toString()); });
    // F3 opens the symptoms in the memo and the taxpayer list elsewhere.
    list::shortcutsFollowFocus(ui_->DBMemo1Edit, {{objawy, QKeySequence(Qt::Key_F3)}},
                               {{listaFirm, QKeySequence(Qt::Key_F3)}});
    // Insert and F2 inside the device combo start a new device or edit the chosen one.
    list::keyInControl(ui_->JvDBLookupComboUrzadzeniaEdit, QKeySequence(Qt::Key_Insert), nowe);
    list::keyInControl(ui_->JvDBLookupComboUrzadzeniaEdit, QKeySequence(Qt::Key_F2), popraw);
    // Ctrl+Enter only takes the focus to "Zapisz"; Enter or a click there saves.
    auto* zapisz = new QAction(ui_->ButtonZapiszEdit->text(), this);
    zapisz->setObjectName(QStringLiteral("AcZapiszEdit"));
    addAction(zapisz);
    list::bindKey(zapisz, QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(zapisz, &QAction::triggered, this,
            [this] { ui_->ButtonZapiszEdit->setFocus(Qt::ShortcutFocusReason); });
    list::installEnterAsTab(this);
    // The save button closes with OK, so done runs Zatwierdz first.
    connect(ui_->ButtonZapiszEdit, &QPushButton::clicked, this, [this] { done(mrOk); });
    // "Anuluj" (Esc) from any control; an open list takes its Esc itself.
    list::bindKey(list::buttonAction(ui_->BitBtnAnuluj, QStringLiteral("AcAnuluj"),
                                     [this] { done(mrCancel); }),
                  QKeySequence(Qt::Key_Escape));
    list::keepLayout(this, QStringLiteral("FormZlecenieUrzadzen"));
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"btDostUsunDelete", Right::Delete}});
    FormCreate();
}

TFormZlecenieUrzadzen::~TFormZlecenieUrzadzen() {
    // Closes the taxpayer's device list, and only while Modul_bazy still exists.
    if (Modul_bazy) Bezpiecznie([] { Modul_bazy->ADSUrzadzeniaF->close(); });
}

QVariant TFormZlecenieUrzadzen::pole(const char* nazwa) const {
    return Modul_bazy->ADSZlecKas->fieldByName(QString::fromLatin1(nazwa)).value();
}

// The order row is put into edit when needed, so field writes from code need no earlier edit call.
void TFormZlecenieUrzadzen::ustawPole(const char* nazwa, const QVariant& v) {
    db::DataSet& z = *Modul_bazy->ADSZlecKas;
    if (!z.editing()) z.edit();
    z.fieldByName(QString::fromLatin1(nazwa)).setValue(v);
}

void TFormZlecenieUrzadzen::Rozpocznij(int cmdType) {
    TModul_bazy& m = *Modul_bazy;
    db::DataSet& z = *m.ADSZlecKas;
    // Constructed over ADSUrzadzenia and kept until Zakoncz resets it, before the order requery.
    urzadzenia_ = std::make_unique<UrzadzeniaDlaZlecenia>(*m.ADSUrzadzenia);
    // The raw newID of the order that was current before the start; Zakoncz returns to it after a
    // cancel. An empty dataset gives null, and then nothing is relocated.
    poprzednie_ = z.isEmpty() ? QVariant() : z.fieldByName(QStringLiteral("newID")).rawValue();
    // The flag around NoweLubEdycja keeps field changes made by the rules from running the combo
    // handlers.
    wTrakcie_ = true;
    reguly_->NoweLubEdycja(cmdType);
    wTrakcie_ = false;
    // The confirmed taxpayer is the baseline of ZmianaPodatnika; the firm list is placed on it
    // when there is one.
    potwierdzony_ = pole("PodatnikID");
    if (!Pusta(potwierdzony_)) m.ADSFirmyAll->locate(QStringLiteral("Id"), potwierdzony_);
    UstawListeUrzadzen();
}

void TFormZlecenieUrzadzen::UstawListeUrzadzen() {
    TModul_bazy& m = *Modul_bazy;
    const bool zPodatnikiem = !Pusta(pole("PodatnikID"));
    if (zPodatnikiem) {
        // The firms are located on the taxpayer before the taxpayer's device list is requeried,
        // and only if that list is open.
        m.ADSFirmyAll->locate(QStringLiteral("Id"), pole("PodatnikID"));
        if (m.ADSUrzadzeniaF->active()) m.ADSUrzadzeniaF->requery();
    }
    db::DataSet* lista = zPodatnikiem ? m.ADSUrzadzeniaF : m.ADSUrzadzenia;
    TQVDBLookupCombo* c = ui_->JvDBLookupComboUrzadzeniaEdit;
    // Whether the chosen list has rows decides three things: the prompt or "Brak urządzeń",
    // clearing a device that an empty list cannot hold, and the combo's enabling.
    const bool sa = lista->active() && !lista->isEmpty();
    // The flag covers the rebind and the clearing of KasaID, so ZmianaUrzadzenia does not react to
    // them.
    wTrakcie_ = true;
    list::bindLookup(c, m.DSZlecKasy, QStringLiteral("KasaID"),
                     zPodatnikiem ? m.DSUrzadzeniaF : m.DSUrzadzenia, QStringLiteral("ID"),
                     zPodatnikiem ? QStringLiteral("Model;Rodzaj;NrSeryjny;Miasto;Ulica")
                                  : QStringLiteral("Model;Rodzaj;NrSeryjny;Firma"),
                     sa ? QStringLiteral("Wybierz urządzenie") : QStringLiteral("Brak urządzeń"));
    c->setDisplayFieldsHeader(true);
    c->setDropDownLookupWidth(QStringLiteral("80;80;100;120;"));
    if (!sa && !Pusta(pole("KasaID"))) ustawPole("KasaID", QVariant());
    wTrakcie_ = false;
    // The combo is enabled only with rows, both the edit and insert rights, and no special-service
    // lock.
    c->setEnabled(sa && PrawaUzytkownika.CanEdit && PrawaUzytkownika.CanInsert && !zablokowane());
    podpowiedzUrzadzenia();
}

void TFormZlecenieUrzadzen::podpowiedzUrzadzenia() {
    const QVariant u = pole("KasaID");
    // The device-edit action needs a chosen device and the edit right.
    findChild<QAction*>(QStringLiteral("AcPoprawUrzadzenieEdit"))
        ->setEnabled(!Pusta(u) && PrawaUzytkownika.CanEdit);
    const QString podpowiedz =
        Pusta(u) ? QString::fromUtf8("Wybierz nr unikatowy kasy\r\nktórej dotyczy zlecenie")
                 : PodpowiedzUwag(Modul_bazy->ADOConReparant
                                      .scalar(QStringLiteral("SELECT Uwagi FROM TUrzadzenia WHERE "
                                                             "ID = :id"),
                                              {{QStringLiteral("id"), u}})
                                      .toString());
    // The tooltip is set only when its text differs.
    if (ui_->JvDBLookupComboUrzadzeniaEdit->toolTip() != podpowiedz)
        ui_->JvDBLookupComboUrzadzeniaEdit->setToolTip(podpowiedz);
}

void TFormZlecenieUrzadzen::ZmianaPodatnika() {
    if (wTrakcie_) return;
    const QVariant p = pole("PodatnikID");
    // The check is against the confirmed taxpayer, not the previous field value. Example: a device
    // picked without a taxpayer sets PodatnikID = firma and potwierdzony_ = firma, so the combo's
    // change event returns here and the device stays.
    if (p == potwierdzony_) return;
    potwierdzony_ = p;
    ustawPole("KasaID", QVariant());
    UstawListeUrzadzen();
}

void TFormZlecenieUrzadzen::ZmianaUrzadzenia() {
    if (wTrakcie_) return;
    const QVariant u = pole("KasaID");
    podpowiedzUrzadzenia();
    // Only a chosen device on an order without a taxpayer looks up its owner; a device whose
    // FirmaID is null or 0 leaves the taxpayer empty.
    if (Pusta(u) || !Pusta(pole("PodatnikID"))) return;
    const QVariant firma = Modul_bazy->ADOConReparant.scalar(
        QStringLiteral("SELECT FirmaID FROM TUrzadzenia WHERE ID = :id"),
        {{QStringLiteral("id"), u}});
    if (Pusta(firma)) return;
    potwierdzony_ = firma;
    // The taxpayer is written under the flag so ZmianaPodatnika ignores it; the list is then
    // rebuilt for the new taxpayer.
    wTrakcie_ = true;
    ustawPole("PodatnikID", firma);
    wTrakcie_ = false;
    UstawListeUrzadzen();
}

bool TFormZlecenieUrzadzen::zablokowane() const {
    const db::DataSet& z = *Modul_bazy->ADSZlecKas;
    // An inactive or empty order dataset is never locked; a locked order has a nonzero Specjalne.
    return z.active() && !z.isEmpty() && pole("Specjalne").toInt() != 0;
}

void TFormZlecenieUrzadzen::FormActivate() {
    // Only disables controls; the device combo is otherwise enabled or disabled by
    // UstawListeUrzadzen.
    if (!zablokowane()) return;
    ui_->JvDBLookupComboPodatnikEdit->setEnabled(false);
    ui_->JvDBLookupComboUrzadzeniaEdit->setEnabled(false);
    findChild<QAction*>(QStringLiteral("AcListaFirmEdit"))->setEnabled(false);
    ui().balloonHint(ui_->JvDBLookupComboPodatnikEdit, RodzajDymka::Ostrzezenie,
                     QStringLiteral("Blokada zmian"),
                     QString::fromUtf8("W pozycjach wyceny tego zlecenia są usługi specjalne!!!\r\n"
                                       "Możliwość zmiany podatnika i kasy w zleceniu został "
                                       "zablokowana."),
                     10000);
}

// Every activation, also the return from a window opened here.
void TFormZlecenieUrzadzen::changeEvent(QEvent* e) {
    Tforma_bazowa::changeEvent(e);
    // Only gaining activation is handled, so the lock check and balloon do not run on
    // deactivation.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Bezpiecznie([this] { FormActivate(); });
}

// The device record with its owner fixed to the order's taxpayer (when there is one).
int TFormZlecenieUrzadzen::otworzUrzadzenie(int cmdType) {
    const QVariant podatnik = pole("PodatnikID");
    // Arguments: the mode (0 new, 1 edit), false, and the taxpayer or null. The modal result comes
    // back as an int.
    return WindowRegistry::global()
        .run(QStringLiteral("TFormUrzadzenie"), this,
             {cmdType, false, Pusta(podatnik) ? QVariant() : podatnik})
        .toInt();
}

void TFormZlecenieUrzadzen::AcNoweUrzadzenieInsertExecute() {
    if (otworzUrzadzenie(0) != mrOk) return;
    // The new device's ID is read from the current record of ADSUrzadzenia. The list is rebuilt so
    // the device appears, and it is assigned only if UrzadzenieInnejFirmy does not find it under a
    // firm other than the taxpayer. ZmianaUrzadzenia then refreshes the hint and may bring in the
    // owner.
    const QVariant nowe = Modul_bazy->ADSUrzadzenia->fieldByName(QStringLiteral("ID")).value();
    UstawListeUrzadzen();
    if (UrzadzenieInnejFirmy(Modul_bazy->ADOConReparant, nowe, pole("PodatnikID"))) return;
    ustawPole("KasaID", nowe);
    ZmianaUrzadzenia();
    ui_->JvDBLookupComboUrzadzeniaEdit->setFocus();
}

void TFormZlecenieUrzadzen::AcPoprawUrzadzenieEditExecute() {
    const QVariant u = pole("KasaID");
    // The device must first be located in ADSUrzadzenia; an empty or unfound device does nothing.
    if (Pusta(u) || !Modul_bazy->ADSUrzadzenia->locate(QStringLiteral("ID"), u)) return;
    if (otworzUrzadzenie(1) != mrOk) return;
    UstawListeUrzadzen();
    ui_->JvDBLookupComboUrzadzeniaEdit->setFocus();
}

void TFormZlecenieUrzadzen::AcListaFirmEditExecute() {
    // The firm list opens with the combo's current display text. An empty pick is ignored;
    // otherwise the taxpayer is set and handled as if it had been chosen in the combo.
    const QVariant id =
        WindowRegistry::global().pick(QStringLiteral("TFormListaFirm"), QStringLiteral("Execute"),
                                      this, ui_->JvDBLookupComboPodatnikEdit->DisplayValue());
    if (Pusta(id)) return;
    ustawPole("PodatnikID", id);
    ZmianaPodatnika();
    ui_->JvDBLookupComboPodatnikEdit->setFocus();
}

void TFormZlecenieUrzadzen::done(int wynik) {
    // OK closes only when Zatwierdz succeeds; any other result closes at once.
    if (wynik == mrOk && !reguly_->Zatwierdz()) return;
    Tforma_bazowa::done(wynik);
}

void TFormZlecenieUrzadzen::Zakoncz(int wynik) {
    db::DataSet& z = *Modul_bazy->ADSZlecKas;
    // Porzuc runs only on a non-OK result. The key to return to is the order's own newID after OK
    // and the remembered previous one after a cancel. urzadzenia_ is reset before the requery, and
    // the relocate happens only with a key.
    if (wynik != mrOk) reguly_->Porzuc();
    const QVariant klucz =
        wynik == mrOk ? z.fieldByName(QStringLiteral("newID")).rawValue() : poprzednie_;
    urzadzenia_.reset();
    z.requery();
    if (!Pusta(klucz)) z.locate(QStringLiteral("newID"), klucz);
}

void TFormZlecenieUrzadzen::ExecuteForm(int cmdType, bool czyPrint) {
    Rozpocznij(cmdType);
    int wynik = mrCancel;
    // If the modal run throws, Zakoncz(mrCancel) abandons the order and restores the datasets
    // before the exception goes on.
    try {
        wynik = list::runModal(*this);
    } catch (...) {
        Zakoncz(mrCancel);
        throw;
    }
    Zakoncz(wynik);
    // After OK, Zakoncz has relocated the order on its own newID, so pole("newID") gives the saved
    // order for the printouts.
    if (wynik == mrOk && czyPrint)
        WindowRegistry::global().run(QStringLiteral("TFormWydrZlecUrzadzen"), nullptr,
                                     {pole("newID")});
}

void ZarejestrujZlecenieUrzadzen() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormZlecenieUrzadzen"),
        [](QWidget* wlasciciel, const QVariantList& a) -> QVariant {
            // [newID, nowe, czyPrint, cmdType]: a given cmdType (0 new, 1 edit, 2 new started
            // now) wins over `nowe`.
            const int cmdType = a.size() > 3 && a.value(3).isValid() ? a.value(3).toInt()
                                : a.value(1).toBool()                  ? 0
                                                                       : 1;
            // An edit first locates the order by its newID; a new order ignores the ID, and an
            // edit without an ID works on the current order. Example: [7, true] gives cmdType 0;
            // [7, false, true, 2] gives 2.
            if (cmdType == 1 && !Pusta(a.value(0)))
                Modul_bazy->ADSZlecKas->locate(QStringLiteral("newID"), a.value(0));
            // The window is kept from deleting itself on close so ExecuteForm can finish; the
            // QPointer makes the explicit delete a no-op if the window was already destroyed.
            QPointer<TFormZlecenieUrzadzen> okno = new TFormZlecenieUrzadzen(wlasciciel);
            okno->setAttribute(Qt::WA_DeleteOnClose, false);
            // Without a third argument the printouts follow the user's print right.
            okno->ExecuteForm(cmdType,
                              a.size() > 2 ? a.value(2).toBool() : PrawaUzytkownika.CanPrint);
            delete okno.data();
            // Returns true whatever the modal result was.
            return true;
        });
}

}  // namespace rpr
