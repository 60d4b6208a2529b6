/*
 * Runs the order dialog, a modal window that edits the current row of the register-orders dataset
 * through bound controls and writes it through the order rules. ExecuteForm drives a run:
 * Rozpocznij saves the current order's key, builds the register statuses and starts a new or
 * edited row; exec shows the window; Zakoncz abandons on cancel, requeries and relocates. The
 * taxpayer and register boxes steer each other: the register list follows the chosen taxpayer, and
 * leaving the register box with no taxpayer copies the register's own taxpayer. The flag dziala_
 * lets the change handlers act only while a row is being edited, not while it is prepared or
 * saved.
 */
#include "orders/Zlecenie.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QPixmap>
#include <QSettings>
#include <QToolBar>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/moduly/TDMUtils.h"
#include "core/moduly/TModul_bazy.h"
#include "orders/Objawy.h"
#include "orders/RegulyZlecen.h"
#include "orders/RowActions.h"
#include "registers/PodpowiedzKas.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/list/ToolbarMenu.h"
#include "ui_Zlecenie.h"

namespace rpr {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// A key counts as empty when it is invalid, null or zero; a non-numeric value also converts to 0
// and so counts as empty.
bool pusty(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toLongLong() == 0;
}
// Every field this dialog writes goes to the current row of this dataset.
db::DataSet& zlecenia() {
    return *Modul_bazy->ADSZlecKas;
}
// Puts the row into edit mode only when it is not already there, so callers need not know whether
// an earlier change started the edit.
void ustawPole(const char* pole, const QVariant& v) {
    db::DataSet& z = zlecenia();
    if (!z.editing()) z.edit();
    z.fieldByName(QString::fromLatin1(pole)).setValue(v);
}
}  // namespace

TFormZlecenie::TFormZlecenie(QWidget* wlasciciel)
    : Tforma_bazowa(wlasciciel),
      ui_(std::make_unique<Ui::TFormZlecenie>()),
      reguly_(std::make_unique<RegulyZlecen>(*Modul_bazy, *DMUtils)) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormZlecenie"));
    TModul_bazy& m = *Modul_bazy;
    // Every status of register while the dialog works; the registers and all taxpayers are read
    // when their box needs them.
    m.OtworzBazy({m.ADSZlecKas, m.ADSSerw, m.ADSProducent, m.ADSFirmZlKas, m.ADSLogZlKas,
                  m.ADSCoDostarczono, m.ADSKasyDZlec, m.ADSMInstaDZlec});
    db::bindField(ui_->DBEditUlicaKasy, m.DSMInstaDZlec, QStringLiteral("UlicaNr"));
    db::bindField(ui_->DBEditMiastoKasy, m.DSMInstaDZlec, QStringLiteral("Miasto"));
    db::bindField(ui_->DBEditzlNrSeryjny, m.DSZlecKasy, QStringLiteral("zlNrSeryjny"));
    list::bindFieldsByName(ui_->PanelPodatnik, m.DSFirmZlKas);
    list::bindFieldsByName(ui_->PanelKasa, m.DSKasyDZlec);
    list::bindFieldsByName(this, m.DSZlecKasy);
    // Each lookup stores the chosen key in the order's field and shows the listed columns, with
    // the last text shown while no key is chosen.
    list::bindLookup(ui_->JvDBLookupComboPodatnik, m.DSZlecKasy, QStringLiteral("PodatnikID"),
                     m.DSFirmyALL, QStringLiteral("Id"), QStringLiteral("Kodfirmy;NazwaFirmy;NIP"),
                     S("Wybierz firmę"));
    list::bindLookup(ui_->JvDBLookupComboKasy, m.DSZlecKasy, QStringLiteral("KasaID"), m.DSKasy,
                     QStringLiteral("Id"), QStringLiteral("NrUnikatowy;Status;NrSeryjny;Nazwa;NazwaFirmy"),
                     S("Wybierz kasę"));
    list::bindLookup(ui_->JvDBLookupComboReparant, m.DSZlecKasy, QStringLiteral("ReparantID"),
                     m.DSSerw, QStringLiteral("ID"), QStringLiteral("Reparant"),
                     S("Reparant nieprzydzielony"));
    // The taxpayers and the registers are read when their box needs its list; meanwhile each box
    // shows the order's own taxpayer and register, read as one row each.
    ui_->JvDBLookupComboPodatnik->OnListNeeded = [this] {
        // Gated by dziala_, so a box asking for its list while the dialog is not editing opens
        // nothing.
        if (dziala_) Bezpiecznie([] { Modul_bazy->OtworzBazy({Modul_bazy->ADSFirmyAll}); });
    };
    // kasyPotrzebne checks dziala_ itself, and also needs the register statuses that only exist
    // between Rozpocznij and Zakoncz.
    ui_->JvDBLookupComboKasy->OnListNeeded = [this] { Bezpiecznie([this] { kasyPotrzebne(); }); };
    ui_->JvDBLookupComboPodatnik->setKeyRow(m.DSFirmZlKas);
    // The order's register is shown from its one-row dataset; kasaNaLiscie tells the box whether
    // that row belongs to the list it currently shows.
    ui_->JvDBLookupComboKasy->setKeyRow(m.DSKasyDZlec, [this](db::DataSet& kasa) { return kasaNaLiscie(kasa); });
    ui_->JvDBLookupComboKasy->setToolTip(PodpowiedzKasy());
    // The tooltip depends on the register chosen, so eventFilter rebuilds it each time the pointer
    // enters or a tooltip is asked for.
    ui_->JvDBLookupComboKasy->installEventFilter(this);
    list::whenFocusLeaves(ui_->JvDBLookupComboKasy, [this] { KasaExit(); });
    // Field changes made while a row is prepared or saved (dziala_ false) trigger no handler.
    ui_->JvDBLookupComboPodatnik->OnChange = [this] {
        if (dziala_) Bezpiecznie([this] { PodatnikChange(); });
    };
    ui_->JvDBLookupComboKasy->OnChange = [this] {
        if (dziala_) Bezpiecznie([this] { KasaChange(); });
    };
    ui_->JvDBLookupComboReparant->OnChange = [this] {
        if (dziala_) Bezpiecznie([this] { reguly_->lfuLegitymacja(); });
    };
    list::installEnterAsTab(this);

    // Pickers: their buttons, and F3 while their control has the focus.
    const auto akcja = [this](const char* nazwa, const char* opis, auto&& cel) {
        auto* a = new QAction(S(opis), this);
        a->setObjectName(QString::fromLatin1(nazwa));
        connect(a, &QAction::triggered, this, [cel] { Bezpiecznie(cel); });
        addAction(a);
        return a;
    };
    QAction* podatnik = akcja("AcListaPodatnikow", "Otwiera okno z listą podatników",
                              [this] { WybierzPodatnika(); });
    QAction* kasa =
        akcja("AcListaKas", "Wybierz kasę za pomocą listy kas", [this] { WybierzKase(); });
    QAction* objawy = akcja("AcObjawy", "Lista najczęściej występujących awarii",
                            [this] { PokazObjawy(); });
    // F3 reaches each picker only while its own control has the focus, so one key serves three
    // pickers.
    list::shortcutsFollowFocus(ui_->JvDBLookupComboPodatnik, {{podatnik, Qt::Key_F3}});
    list::shortcutsFollowFocus(ui_->JvDBLookupComboKasy, {{kasa, Qt::Key_F3}});
    list::shortcutsFollowFocus(ui_->DBMemoOpis, {{objawy, Qt::Key_F3}});
    connect(ui_->SpeedButtonPodatnik, &QToolButton::clicked, podatnik, &QAction::trigger);
    connect(ui_->SpeedButtonKasy, &QToolButton::clicked, kasa, &QAction::trigger);
    connect(ui_->SpeedButtonObjawy, &QPushButton::clicked, objawy, &QAction::trigger);
    // The symptom list gets the order's current description text as a new entry.
    connect(ui_->SpeedButtonDodajObjaw, &QPushButton::clicked, this, [this] {
        Bezpiecznie([this] {
            reguly_->DodajObjaw(zlecenia().fieldByName(QStringLiteral("Opis")).asString());
        });
    });
    connect(ui_->SpeedButtonCzasPrz, &QToolButton::clicked, this, [this] {
        ui_->DBTimeEditCzasPrzZlec->setFocus();
        Bezpiecznie([this] { ustawCzas("CzasPrzZlec"); });
    });
    connect(ui_->SpeedButtonCzasRozp, &QToolButton::clicked, this, [this] {
        ui_->DBTimeEditCzasRozpZlec->setFocus();
        Bezpiecznie([this] { ustawCzas("CzasRozpZlec"); });
    });

    // Items delivered with the register, written with the order.
    ui_->DBGridCoDostarczono->setDataSource(m.DSCoDostarczono);
    ui_->DBGridCoDostarczono->setColumns({{QStringLiteral("CoDostarczono"), S("Rodzaj elementu")},
                                          {QStringLiteral("Opis"), S("Opis")}});
    ui_->DBGridCoDostarczono->setReadOnly(false);
    // The dataset is fetched through the lambda at each action rather than captured once.
    addRowActions(this, ui_->ToolBarDostarczone, [] { return Modul_bazy->ADSCoDostarczono; },
                  {{QStringLiteral("AcDostNowy"), S("Nowy"), {}, RowOp::Append},
                   {QStringLiteral("AcDostPopraw"), S("Popraw"), {}, RowOp::Edit},
                   {QStringLiteral("AcDostZapisz"), S("Zapisz"), {}, RowOp::Post},
                   {QStringLiteral("AcDostAnuluj"), S("Anuluj"), {}, RowOp::Cancel},
                   {QStringLiteral("AcDostUsun"), S("Usuń"), {}, RowOp::Delete},
                   {QStringLiteral("AcDostOdswiez"), S("Odśwież"), {}, RowOp::Refresh}});
    list::attachToolbar(ui_->DBGridCoDostarczono, ui_->ToolBarDostarczone);

    // Ctrl+Enter may fire while an editor still has the focus; moving it to the button first makes
    // focus-leave handlers such as KasaExit run before the order is validated.
    auto* zapisz = new QAction(S("Zapisz"), this);
    zapisz->setObjectName(QStringLiteral("AcZapisz"));
    connect(zapisz, &QAction::triggered, this, [this] {
        ui_->BitBtnZapisz->setFocus();
        done(mrOk);
    });
    addAction(zapisz);
    list::bindKey(zapisz, QKeySequence(Qt::CTRL | Qt::Key_Return));
    // A click already moves the focus to the button, so this path goes straight to done.
    connect(ui_->BitBtnZapisz, &QPushButton::clicked, this, [this] { done(mrOk); });
    // "Anuluj" (Esc) from any control; an open list takes its Esc itself.
    list::bindKey(list::buttonAction(ui_->BitBtnAnuluj, QStringLiteral("AcAnuluj"),
                                     [this] { done(mrCancel); }),
                  QKeySequence(Qt::Key_Escape));
    // What each action writes decides the right it needs, whatever its name.
    requireRights(this, {{"AcListaPodatnikow", Right::Edit}, {"AcListaKas", Right::Edit}, {"AcObjawy", Right::Edit},
                         {"SpeedButtonPodatnik", Right::Edit}, {"SpeedButtonKasy", Right::Edit},
                         {"SpeedButtonObjawy", Right::Edit}, {"SpeedButtonDodajObjaw", Right::Insert},
                         {"SpeedButtonCzasPrz", Right::Edit}, {"SpeedButtonCzasRozp", Right::Edit},
                         {"AcZapisz", Right::Edit}, {"BitBtnZapisz", Right::Edit}});
    FormCreate();
    // Restores the grid layout and window size saved by done under the same settings key; an
    // invalid stored size keeps the designed size.
    Bezpiecznie([this] {
        auto s = OtworzUstawienia(objectName());
        ui_->DBGridCoDostarczono->restoreLayout(*s);
        const QSize rozmiar = s->value(QStringLiteral("Size")).toSize();
        if (rozmiar.isValid()) resize(rozmiar);
    });
}

TFormZlecenie::~TFormZlecenie() = default;

// Only the first call does any work: it builds the order dialog's widgets on a plain QDialog and
// renders them once off screen; nothing is kept.
void prepareOrderDialog() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    QDialog form;
    Ui::TFormZlecenie ui;
    ui.setupUi(&form);
    QPixmap picture(form.size());
    form.render(&picture);
}

// Must run before exec: it creates the statuses, saves the key Zakoncz returns to on cancel, and
// starts the new or edited row.
void TFormZlecenie::Rozpocznij(int cmdType) {
    TModul_bazy& m = *Modul_bazy;
    db::DataSet& z = *m.ADSZlecKas;
    statusyKas_ = std::make_unique<StatusyKas>(*m.ADSKasy);
    statusyKas_->WszystkieKasy();
    // An empty dataset leaves the key invalid, so a cancelled run then locates nothing.
    poprzednie_ = z.isEmpty() ? QVariant() : z.fieldByName(QStringLiteral("newID")).rawValue();
    podatnikZKasy_.clear();
    // Clearing the copied taxpayer first means a taxpayer left from an earlier run never keeps a
    // register.
    reguly_->NoweLubEdycja(cmdType);
    const QVariant kasa = z.fieldByName(QStringLiteral("KasaID")).rawValue();
    // The register list is moved to the order's register only when it is already open; otherwise
    // kasyPotrzebne does it when the box asks.
    if (!pusty(kasa) && m.ADSKasy->active()) m.ADSKasy->locate(QStringLiteral("id"), kasa);
    CzyInsert = cmdType;
    // Set last, so anything fired while the row is prepared leaves the handlers inactive.
    dziala_ = true;
}

// Chooses the register box's list: with taxpayer 17 chosen it lists that taxpayer's registers with
// town and street columns; with no taxpayer it lists all status-selected registers with the firm
// name.
void TFormZlecenie::UstawListeKas() {
    TModul_bazy& m = *Modul_bazy;
    TQVDBLookupCombo* kasy = ui_->JvDBLookupComboKasy;
    const QVariant podatnik = ui_->JvDBLookupComboPodatnik->KeyValue();
    const bool zPodatnika = !pusty(podatnik);
    // Taxpayers' registers already read follow the chosen taxpayer; unread, they wait for the box.
    if (zPodatnika && (m.ADSFirmyAll->active() || m.ADSKasyF->active())) kasyPodatnika();
    db::DataSource* zrodlo = zPodatnika ? m.DSKasyF : m.DSKasy;
    if (kasy->LookupSource() != zrodlo) {
        kasy->setLookupSource(zrodlo);
        kasy->setLookupDisplay(zPodatnika ? QStringLiteral("NrUnikatowy;Status;NrSeryjny;Nazwa;Miasto;Ulica")
                                          : QStringLiteral("NrUnikatowy;Status;NrSeryjny;Nazwa;NazwaFirmy"));
    }
    db::DataSet* lista = zrodlo->dataSet();
    // An unread list is asked only whether it has a register.
    db::DataSet& z = zlecenia();
    // An open list is simply checked for rows; an unread one is asked without being opened: by
    // taxpayer ID, or through the statuses, which count as having registers when they are already
    // gone.
    const bool brak = lista->active() ? lista->isEmpty()
                      : zPodatnika    ? !m.ADSKasyF->anyRow({{QStringLiteral("ID"), podatnik}})
                                      : statusyKas_ && !statusyKas_->JestKasa();
    if (brak) {
        kasy->setDisplayEmpty(S("Brak kas"));
        // Clears the order's register only while a row is being edited and it holds one.
        if (z.active() && !z.fieldByName(QStringLiteral("KasaID")).isNull() && dziala_)
            ustawPole("KasaID", QVariant());
        kasy->setEnabled(false);
    } else {
        kasy->setDisplayEmpty(S("Wybierz kasę"));
        // Choosing a register needs both the insert and the edit right.
        kasy->setEnabled(PrawaUzytkownika.CanInsert && PrawaUzytkownika.CanEdit);
    }
    if (!lista->active()) kasy->ShowKey();  // the statuses selected may list the order's register now
}

// A new taxpayer drops the order's register, unless the taxpayer was just copied from that
// register: KasaExit stores 17 as "17", and the change that follows sees the same text and keeps
// the register.
void TFormZlecenie::PodatnikChange() {
    if (ui_->JvDBLookupComboPodatnik->Value() != podatnikZKasy_ &&
        !zlecenia().fieldByName(QStringLiteral("KasaID")).isNull())
        ustawPole("KasaID", QVariant());
    UstawListeKas();
}

// Copies the register's data into the order, then refills the technician columns that depend on
// it.
void TFormZlecenie::KasaChange() {
    db::DataSet& z = zlecenia();
    if (!z.editing()) z.edit();
    reguly_->KopiujDaneKasy();
    reguly_->lfuLegitymacja();
}

// Acts only while editing, when no taxpayer is set and a register is: the register's own taxpayer
// is copied and remembered, so PodatnikChange keeps the register.
void TFormZlecenie::KasaExit() {
    db::DataSet& z = zlecenia();
    if (!dziala_ || !pusty(z.fieldByName(QStringLiteral("PodatnikID")).rawValue())) return;
    if (pusty(z.fieldByName(QStringLiteral("KasaID")).rawValue())) return;
    const QVariant podatnik = reguly_->ZKasy(QStringLiteral("PodatnikID"));
    if (pusty(podatnik)) return;
    podatnikZKasy_ = QString::number(podatnik.toLongLong());
    ustawPole("PodatnikID", podatnik);
}

// The taxpayer list opens at the current taxpayer's code; an empty result means nothing was chosen
// and the order is left as it was.
void TFormZlecenie::WybierzPodatnika() {
    Klepsydra k;
    TModul_bazy& m = *Modul_bazy;
    QString kod;
    if (m.ADSFirmZlKas->active() && !m.ADSFirmZlKas->isEmpty())
        kod = m.ADSFirmZlKas->fieldByName(QStringLiteral("Kodfirmy")).asString();
    const QVariant id =
        WindowRegistry::global().pick(QStringLiteral("TFormListaFirm"), QStringLiteral("Execute"),
                                      this, kod);
    if (!pusty(id)) ustawPole("PodatnikID", id);
    ui_->JvDBLookupComboPodatnik->setFocus();
}

// The search window gets the current register and, with a taxpayer set, that taxpayer and the name
// of its register set, opened just before so it can list them.
void TFormZlecenie::WybierzKase() {
    ui_->JvDBLookupComboKasy->setFocus();
    db::DataSet& z = zlecenia();
    const QVariant podatnik = z.fieldByName(QStringLiteral("PodatnikID")).rawValue();
    const bool zPodatnika = !pusty(podatnik);
    if (zPodatnika) kasyPodatnika();  // the search window lists them
    const QVariant id = WindowRegistry::global().run(
        QStringLiteral("TFormSzukajKasy"), this,
        {z.fieldByName(QStringLiteral("KasaID")).rawValue(), zPodatnika ? podatnik : QVariant(),
         zPodatnika ? QStringLiteral("ADSKasyF") : QString()});
    if (!pusty(id)) ustawPole("KasaID", id);
}

// Without a register the tooltip asks for one; with one it shows that register's notes.
QString TFormZlecenie::PodpowiedzKasy() const {
    if (!zlecenia().active() || pusty(zlecenia().fieldByName(QStringLiteral("KasaID")).rawValue()))
        return S("Wybierz nr unikatowy kasy\r\nktórej dotyczy zlecenie");
    return PodpowiedzUwag(reguly_->ZKasy(QStringLiteral("Uwagi")).toString());
}

// Writes the time of day of the current moment into the given field, starting an edit if needed.
void TFormZlecenie::ustawCzas(const char* pole) {
    db::DataSet& z = zlecenia();
    if (!z.editing()) z.edit();
    z.fieldByName(QString::fromLatin1(pole)).setAsDateTime(CzasDnia(ui().now()));
}

// Opens the box's list on demand: the taxpayer's registers when those are the source, else the
// status-selected register list once, positioned on the order's register.
void TFormZlecenie::kasyPotrzebne() {
    TModul_bazy& m = *Modul_bazy;
    if (!dziala_ || !statusyKas_) return;
    Klepsydra k;
    if (ui_->JvDBLookupComboKasy->LookupSource() == m.DSKasyF) {
        kasyPodatnika();
        return;
    }
    if (m.ADSKasy->active() || ui_->JvDBLookupComboKasy->LookupSource() != m.DSKasy) return;
    statusyKas_->Otworz();
    const QVariant kasa = zlecenia().fieldByName(QStringLiteral("KasaID")).rawValue();
    if (!pusty(kasa)) m.ADSKasy->locate(QStringLiteral("id"), kasa);
}

// Nothing happens without a taxpayer; otherwise the taxpayer list is opened and positioned on the
// taxpayer before the taxpayer's register set is opened.
void TFormZlecenie::kasyPodatnika() {
    TModul_bazy& m = *Modul_bazy;
    const QVariant podatnik = ui_->JvDBLookupComboPodatnik->KeyValue();
    if (pusty(podatnik)) return;
    m.OtworzBazy({m.ADSFirmyAll});
    m.ADSFirmyAll->locate(QStringLiteral("Id"), podatnik.toLongLong());
    m.OtworzBazy({m.ADSKasyF});
}

// With the taxpayer source a register belongs when its PodatnikID equals the chosen taxpayer;
// otherwise its status must match one of the register dataset's two status parameters, e.g. with 0
// and 1 a register of status 2 is not listed.
bool TFormZlecenie::kasaNaLiscie(db::DataSet& kasa) const {
    TModul_bazy& m = *Modul_bazy;
    const db::Field* f = kasa.findField(QStringLiteral("PodatnikID"));
    if (ui_->JvDBLookupComboKasy->LookupSource() == m.DSKasyF) {
        const QVariant podatnik = ui_->JvDBLookupComboPodatnik->KeyValue();
        return f && !pusty(podatnik) && f->asLargeInt() == podatnik.toLongLong();
    }
    // Every register of the statuses the register dataset selects.
    const db::Field* status = kasa.findField(QStringLiteral("Status"));
    // A register without a status is never listed.
    if (!status || status->isNull()) return false;
    const int s = status->asInteger();
    return s == m.ADSKasy->parameter(QStringLiteral("Status")).toInt() ||
           s == m.ADSKasy->parameter(QStringLiteral("Status2")).toInt();
}

// Only the register box is watched; every event still passes on to the base class.
bool TFormZlecenie::eventFilter(QObject* o, QEvent* e) {
    if (o == ui_->JvDBLookupComboKasy) {
        if (e->type() == QEvent::ToolTip || e->type() == QEvent::Enter)
            ui_->JvDBLookupComboKasy->setToolTip(PodpowiedzKasy());
    }
    return Tforma_bazowa::eventFilter(o, e);
}

void TFormZlecenie::FormActivate() {
    // Only an edited order (CzyInsert 1) with a nonzero Specjalne field locks the taxpayer and
    // register.
    const bool blokada =
        CzyInsert == 1 && zlecenia().fieldByName(QStringLiteral("Specjalne")).asInteger() != 0;
    // The register box was set up by UstawListeKas.
    if (blokada) ui_->JvDBLookupComboKasy->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(ui_->JvDBLookupComboPodatnik),
                       static_cast<QWidget*>(ui_->SpeedButtonPodatnik),
                       static_cast<QWidget*>(ui_->SpeedButtonKasy)})
        w->setEnabled(!blokada);
    for (const char* a : {"AcListaPodatnikow", "AcListaKas"})
        if (auto* akcja = findChild<QAction*>(QString::fromLatin1(a))) akcja->setEnabled(!blokada);
    // A warning balloon stays for 10000 ms, i.e. ten seconds.
    if (!blokada) return;
    ui().balloonHint(ui_->JvDBLookupComboPodatnik, RodzajDymka::Ostrzezenie,
                     QStringLiteral("Blokada zmian"),
                     S("W pozycjach wyceny tego zlecenia są usługi specjalne!!!\r\nMożliwość "
                       "zmiany podatnika i kasy w zleceniu został zablokowana."),
                     10000);
}

// After the window is shown, the register list is set up first and the lock applied on top of it.
void TFormZlecenie::showEvent(QShowEvent* e) {
    Tforma_bazowa::showEvent(e);
    Bezpiecznie([this] {
        UstawListeKas();
        FormActivate();
    });
}

void TFormZlecenie::PokazObjawy() {
    list::runModal(list::createdOnFirstUse(FormObjawy, nullptr));
}

// On OK the handlers are off while the rules write the order; a failed write leaves the dialog
// open and editing. Cancel skips the write, since Zakoncz abandons the row.
void TFormZlecenie::done(int wynik) {
    if (wynik == mrOk) {
        dziala_ = false;
        const bool zapisane = reguly_->Zatwierdz();
        dziala_ = !zapisane;
        if (!zapisane) return;
    }
    // The grid layout and size are saved for either result, for the constructor to restore.
    Bezpiecznie([this] {
        auto s = OtworzUstawienia(objectName());
        ui_->DBGridCoDostarczono->saveLayout(*s);
        s->setValue(QStringLiteral("Size"), size());
    });
    Tforma_bazowa::done(wynik);
}

// On cancel the row is abandoned, then the dataset is requeried and moved to the saved order, or
// to the new one on OK; the statuses are dropped, so later list requests return early.
void TFormZlecenie::Zakoncz(int wynik) {
    dziala_ = false;
    db::DataSet& z = zlecenia();
    if (wynik != mrOk) reguly_->Porzuc();
    const QVariant klucz =
        wynik == mrOk ? z.fieldByName(QStringLiteral("newID")).rawValue() : poprzednie_;
    z.requery();
    if (klucz.isValid() && !klucz.isNull()) z.locate(QStringLiteral("newID"), klucz);
    statusyKas_.reset();
}

void TFormZlecenie::ExecuteForm(int cmdType, bool czyPrint) {
    Rozpocznij(cmdType);
    int wynik = mrCancel;
    // If exec throws, the row is still abandoned and the dataset restored before the exception
    // goes on.
    try {
        wynik = exec();
    } catch (...) {
        Zakoncz(mrCancel);
        throw;
    }
    Zakoncz(wynik);
    // The printout window opens only for a saved order, with its key.
    if (czyPrint && wynik == mrOk)
        WindowRegistry::global().run(
            QStringLiteral("TFormWydrZlecKas"), nullptr,
            {zlecenia().fieldByName(QStringLiteral("newID")).rawValue()});
}

// The first argument is cmdType and the second the print flag; missing values give 0 and false.
// The window is deleted explicitly after the run and the call returns true.
void ZarejestrujZlecenie() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormZlecenie"),
        [](QWidget* wlasciciel, const QVariantList& a) -> QVariant {
            QPointer<TFormZlecenie> okno = new TFormZlecenie(wlasciciel);
            okno->setAttribute(Qt::WA_DeleteOnClose, false);
            okno->ExecuteForm(a.value(0).toInt(), a.value(1).toBool());
            delete okno.data();
            return true;
        });
}

}  // namespace rpr
