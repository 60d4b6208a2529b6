/*
 * The list window of service orders, shown either for fiscal registers or for other devices. It is
 * a ListWindow over ADSZlecKas, with status boxes and a year combo that feed the query parameters,
 * and taxpayer and technician combos that set a client-side filter. A detail pane below the grid
 * holds the order, the taxpayer with the installation place, and the log. The list actions open
 * the order dialogs by name through WindowRegistry and hand the order rules to a RegulyZlecen
 * created on first use. UstawTryb switches the mode. listShown must run before the orders are
 * read; listClosed gives the register dataset back its parameters.
 */
#include "orders/ZlecKas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Ustawienia.h"
#include "core/Uprawnienia.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TDMUtils.h"
#include "core/moduly/TModul_bazy.h"
#include "orders/Objawy.h"
#include "orders/RegulyZlecen.h"
#include "orders/RowActions.h"
#include "orders/Zlecenie.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/list/SafeLinks.h"
#include "shell/list/StatusPanels.h"
#include "shell/list/ToolbarMenu.h"
#include "shell/list/WhileEditing.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_ZlecKasSzczegoly.h"

namespace rpr {

// A QPointer, so it becomes null once the window is destroyed; registerListWindow receives it.
QPointer<TFormZlecKas> FormZlecKas;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Treats an invalid value, a null value and 0 alike as "no key", so an unset combo and a key of 0
// both mean no choice.
bool pusty(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toLongLong() == 0;
}
// Grid columns of register mode; UstawTryb swaps them with the device-mode columns below.
const QList<list::ListColumn> kKolumnyKas = {
    {QStringLiteral("nr")},
    {QStringLiteral("Kodfirmy")},
    {QStringLiteral("NazwaFirmy"), QStringLiteral("Nazwa firmy")},
    {QStringLiteral("DataPrzZlec")},
    {QStringLiteral("kasy_typ.Nazwa"), QStringLiteral("Model kasy")}};
const QList<list::ListColumn> kKolumnyUrzadzen = {
    {QStringLiteral("nr")},
    {QStringLiteral("Kodfirmy")},
    {QStringLiteral("NazwaFirmy"), QStringLiteral("Nazwa firmy")},
    {QStringLiteral("DataPrzZlec")},
    {QStringLiteral("TRodzUrzadzen.Nazwa"), QStringLiteral("Rodzaj")},
    {QStringLiteral("TModelUrzadzenia.Nazwa"), QStringLiteral("Model")}};
// The main window's action of that name, when there is a main window that has it.
QAction* akcjaGlownegoOkna(const QString& nazwa) {
    // Takes the first top-level widget that owns an action of that name. No match gives null,
    // which HistoriaKasy treats as permission to open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = w->findChild<QAction*>(nazwa)) return a;
    return nullptr;
}
}  // namespace

TFormZlecKas::TFormZlecKas(QWidget* parent)
    : ListWindow(parent), ui_(std::make_unique<Ui::ZlecKasSzczegoly>()) {
    TModul_bazy& m = *Modul_bazy;
    // Every status of register while the list is open, the registers and all taxpayers read when
    // something needs them; the orders once shown, with the mode, the boxes and the year.
    statusyKas_ = std::make_unique<StatusyKas>(*m.ADSKasy);
    statusyKas_->WszystkieKasy();
    m.OtworzBazy({m.ADSSerw, m.ADSProducent});
    list::ListDeclaration d;
    d.name = QStringLiteral("FormZlecKas");
    d.caption = S("Zlecenia dla kas fiskalnych");
    d.sideLabel = S("Zlecenia kas fiskalnych");
    d.moduleWindow = OknoListy::FormZlecKas;
    d.dataSet = m.ADSZlecKas;
    d.gridName = QStringLiteral("RxDBGridListaZlecen");
    d.columns = kKolumnyKas;
    d.keyField = QStringLiteral("newID");
    d.initialSort = QStringLiteral("nr");
    d.search = list::SearchKind::None;
    d.statusPanels = {0};
    d.removeFilterOnClose = true;
    // The orders are not read here: listShown first sets the Status, Status2 and Rok parameters
    // and then requeries.
    d.openOnCreate = false;
    declare(std::move(d));

    kasyAktywne_ = new QAction(this);
    kasyAktywne_->setObjectName(QStringLiteral("KasyAktywne"));
    kasyAktywne_->setCheckable(true);
    kasyAktywne_->setChecked(true);

    niezak_ = new QCheckBox(S("niezakończone"), this);
    niezak_->setObjectName(QStringLiteral("ChBoxWRealizacji"));
    niezak_->setChecked(true);
    zak_ = new QCheckBox(S("zakończone"), this);
    zak_->setObjectName(QStringLiteral("ChBoxZakonczone"));
    rok_ = new QComboBox(this);
    rok_->setObjectName(QStringLiteral("ComboBoxRok"));
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    // Hidden, but its text is appended to the count in status panel 0, and each change of it
    // rewrites that panel.
    edit1_->hide();
    searchArea()->addWidget(niezak_);
    searchArea()->addWidget(zak_);
    searchArea()->addWidget(new QLabel(S("Rok:"), this));
    searchArea()->addWidget(rok_);
    // `clicked` fires only on user clicks, not on setChecked, so ustawParametry re-ticking the box
    // does not run this handler again.
    connect(niezak_, &QCheckBox::clicked, this,
            [this] { Bezpiecznie([this] { ChBoxWRealizacjiClick(); }); });
    connect(zak_, &QCheckBox::clicked, this,
            [this] { Bezpiecznie([this] { ChBoxWRealizacjiClick(); }); });
    // `activated` fires only on a user choice, so setCurrentText in wypelnijLata does not requery;
    // such calls pass false instead.
    connect(rok_, &QComboBox::activated, this,
            [this] { Bezpiecznie([this] { ComboBoxRokChange(true); }); });
    connect(edit1_, &QLineEdit::textChanged, this, [this] { Edit1Change(); });

    // Details below the grid, the filter boxes beside the year.
    auto* szczegoly = new QWidget(this);
    ui_->setupUi(szczegoly);
    szczegoly->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    detailArea()->addWidget(szczegoly);
    searchArea()->addWidget(ui_->PanelFiltry);
    searchArea()->addStretch();
    list::bindLookup(ui_->JvDBLookupComboFiltrPodatnik, nullptr, {}, m.DSFirmyALL,
                     QStringLiteral("Id"), QStringLiteral("KodFirmy;NazwaFirmy;Nip"),
                     QStringLiteral("WSZYSTKIE FIRMY"));
    // The code, the name and the NIP side by side, wider than the box.
    ui_->JvDBLookupComboFiltrPodatnik->setDropDownLookupWidth(QStringLiteral("90;380;"));
    ui_->JvDBLookupComboFiltrPodatnik->setDropDownWidth(600);
    // All taxpayers are read when the box needs its list.
    ui_->JvDBLookupComboFiltrPodatnik->OnListNeeded = [] {
        // The taxpayer dataset is opened only when the combo drops its list, not when the window
        // opens.
        Bezpiecznie([] { Modul_bazy->OtworzBazy({Modul_bazy->ADSFirmyAll}); });
    };
    list::bindLookup(ui_->JvDBLookupComboFiltrReparant, nullptr, {}, m.DSSerw,
                     QStringLiteral("ID"), QStringLiteral("Reparant"),
                     QStringLiteral("WSZYSCY REPARANCI"));
    // A change in either combo rebuilds the whole filter from both of them.
    ui_->JvDBLookupComboFiltrPodatnik->OnChange = [this] { Bezpiecznie([this] { UstawFiltr(); }); };
    ui_->JvDBLookupComboFiltrReparant->OnChange = [this] { Bezpiecznie([this] { UstawFiltr(); }); };
    connect(ui_->SpeedButtonFiltrPodatnik, &QToolButton::clicked, this,
            [this] { Bezpiecznie([this] { WybierzPodatnikaFiltru(); }); });

    const struct {
        QWidget* kontrolka;
        db::DataSource* zrodlo;
        const char* pole;
    } wiazania[] = {
        {ui_->EditModelKasy, m.DSZlecKasy, "kasy_typ.Nazwa"},
        {ui_->EditNazwaUrzadzenia, m.DSZlecKasy, "TUrzadzenia.Nazwa"},
        {ui_->EditNrSeryjnyUrzadzenia, m.DSZlecKasy, "TUrzadzenia.NrSeryjny"},
        {ui_->EditRodzajUrzadzenia, m.DSZlecKasy, "TRodzUrzadzen.Nazwa"},
        {ui_->EditModelUrzadzenia, m.DSZlecKasy, "TModelUrzadzenia.Nazwa"},
        {ui_->EditKodMInst, m.DSMInstaDZlec, "KodMInst"},
        {ui_->EditNazwaMInst, m.DSMInstaDZlec, "Nazwa"},
        {ui_->EditUlicaMInst, m.DSMInstaDZlec, "Ulica"},
        {ui_->EditMiastoMInst, m.DSMInstaDZlec, "Miasto"},
        {ui_->EditTelefon1MInst, m.DSMInstaDZlec, "Telefon1"},
        {ui_->EditTelefon2MInst, m.DSMInstaDZlec, "Telefon2"},
        {ui_->TextEmailMInst, m.DSMInstaDZlec, "Email"},
    };
    // Device and installation-place fields are bound to their sources by explicit field name,
    // including joined-table fields such as "kasy_typ.Nazwa".
    for (const auto& w : wiazania) db::bindField(w.kontrolka, w.zrodlo, QString::fromLatin1(w.pole));
    list::bindFieldsByName(ui_->GroupBoxFirma, m.DSFirmZlKas);
    list::bindFieldsByName(ui_->TabSzczegoly, m.DSZlecKasy);
    list::bindLookup(ui_->JvDBLookupComboReparant, m.DSZlecKasy, QStringLiteral("ReparantID"),
                     m.DSSerw, QStringLiteral("ID"), QStringLiteral("Reparant"),
                     QStringLiteral("REPARANT NIEPRZYDZIELONY"));
    // Only the user's choice fills the technician columns, not the scrolling of the list.
    ui_->JvDBLookupComboReparant->OnChange = [this] {
        TQVDBLookupCombo* c = ui_->JvDBLookupComboReparant;
        if (c->hasFocus() || c->ListVisible()) Bezpiecznie([this] { lfuLegitymacja(); });
    };
    list::onClick(ui_->DBTextEmail, [] {
        list::composeMailTo(Modul_bazy->ADSFirmZlKas->fieldByName(QStringLiteral("Email")).asString());
    });
    list::onClick(ui_->TextEmailMInst, [] {
        list::composeMailTo(
            Modul_bazy->ADSMInstaDZlec->fieldByName(QStringLiteral("Email")).asString());
    });
    connect(ui_->SpeedButtonObjawy, &QPushButton::clicked, this, [] {
        // The symptom dictionary window is created on its first use and then reused, and shown
        // modally.
        Bezpiecznie([] { list::runModal(list::createdOnFirstUse(FormObjawy, nullptr)); });
    });
    connect(ui_->SpeedButtonDodajObjaw, &QPushButton::clicked, this, [this] {
        Bezpiecznie([this] {
            // Adds the current order's "Opis" text to the dictionary; RegulyZlecen refuses a
            // duplicate and shows a box.
            reguly().DodajObjaw(dataSet().fieldByName(QStringLiteral("Opis")).asString());
        });
    });

    // The details page's own actions.
    const auto przycisk = [this](QToolButton* b, const char* nazwa, std::function<void()> f) {
        auto* a = new QAction(b->text(), this);
        a->setObjectName(QString::fromLatin1(nazwa));
        connect(a, &QAction::triggered, this, [f] { Bezpiecznie(f); });
        addAction(a);
        b->setDefaultAction(a);
    };
    przycisk(ui_->BtZapiszZlec, "AcZapiszZlec", [this] { AcZapiszZlecExecute(); });
    przycisk(ui_->BtAnulujZlec, "AcAnulujZlec", [this] {
        // Discards the typing in the order row; it does nothing when the row is not being edited.
        if (dataSet().editing()) dataSet().cancel();
    });
    // action() must find the two actions just created, so this comes after both przycisk calls.
    for (const char* n : {"AcZapiszZlec", "AcAnulujZlec"})
        list::enableWhileEditing(action(QString::fromLatin1(n)), &dataSet());
    przycisk(ui_->BtOdswiezZlec, "AcOdswiezZlec", [this] { OdswiezDataSet(dataSet()); });
    // A pointer to member, so the getter reads the module's dataset at trigger time. The buttons
    // must come in the order Zapisz, Anuluj, Odśwież to match the three actions, and a shorter
    // list would index past its end.
    const auto zbiorAkcje = [this](db::TqvADODataSet* TModul_bazy::*zbior, const QString& prefiks,
                                   QList<QToolButton*> przyciski) {
        const QList<QAction*> a = addRowActions(
            this, nullptr, [zbior] { return Modul_bazy->*zbior; },
            {{prefiks + QStringLiteral("Zapisz"), S("Zapisz"), {}, RowOp::Post},
             {prefiks + QStringLiteral("Anuluj"), S("Anuluj"), {}, RowOp::Cancel},
             {prefiks + QStringLiteral("Odswiez"), S("Odśwież"), {}, RowOp::Refresh}});
        for (int i = 0; i < a.size(); ++i) przyciski[i]->setDefaultAction(a[i]);
    };
    zbiorAkcje(&TModul_bazy::ADSFirmZlKas, QStringLiteral("AcFirma"),
               {ui_->BtZapiszFirma, ui_->BtAnulujFirma, ui_->BtOdswiezFirma});
    zbiorAkcje(&TModul_bazy::ADSMInstaDZlec, QStringLiteral("AcMInstal"),
               {ui_->BtZapiszMInstal, ui_->BtAnulujMInstal, ui_->BtOdswiezMInstal});

    // The order's log.
    ui_->DBGridLog->setDataSource(m.DSLogZlKas);
    ui_->DBGridLog->setColumns(
        {{QStringLiteral("DataWyst"), S("Data")}, {QStringLiteral("Opis"), S("Opis")}});
    // The log grid is editable in place; its rows are written through the toolbar actions below.
    ui_->DBGridLog->setReadOnly(false);
    addRowActions(this, ui_->ToolBarLog, [] { return Modul_bazy->ADSLogZlKas; },
                  {{QStringLiteral("AcLogWstaw"), S("Wstaw"), QKeySequence(Qt::SHIFT | Qt::Key_Insert),
                    RowOp::Append},
                   {QStringLiteral("AcLogPopraw"), S("Popraw"), {}, RowOp::Edit},
                   {QStringLiteral("AcLogUsun"), S("Usuń"),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), RowOp::Delete},
                   {QStringLiteral("AcLogZapisz"), S("Zapisz"), {}, RowOp::Post},
                   {QStringLiteral("AcLogAnuluj"), S("Anuluj"), {}, RowOp::Cancel},
                   {QStringLiteral("AcLogOdswiez"), S("Odśwież"), {}, RowOp::Refresh}},
                  [] {
                      // Deletes the note only on "yes"; any other answer keeps it.
                      return PytanieTakNie(S("Chcesz usunąć wybaraną notatkę!!!\r\nUsunięcie jest "
                                             "nieodwracalne!!!\r\nCzy na pewno chcesz to zrobić"),
                                           S("Usuwanie notatki")) == mrYes;
                  });
    list::attachToolbar(ui_->DBGridLog, ui_->ToolBarLog);
    // The taxpayer, installation-place and log datasets are opened when their page is first shown,
    // not before.
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        Bezpiecznie([this] {
            TModul_bazy& mb = *Modul_bazy;
            if (ui_->PageControl1->currentWidget() == ui_->TabFirma)
                mb.OtworzBazy({mb.ADSFirmZlKas, mb.ADSMInstaDZlec});
            else if (ui_->PageControl1->currentWidget() == ui_->TabLog)
                mb.OtworzBazy({mb.ADSLogZlKas});
        });
    });

    // The list's actions.
    const auto dodaj = [this](const char* nazwa, const char* opis, QKeySequence skrot,
                              std::function<void()> f) {
        // Every list action is registered under its object name, which later calls to action() and
        // requireRights look up.
        return addListAction({QString::fromLatin1(nazwa), S(opis), skrot, std::move(f)});
    };
    dodaj("AcNoweZlecenie", "Otwórz nowe zlecenie", QKeySequence(Qt::Key_Insert),
          [this] { AcNoweZlecenieExecute(); });
    dodaj("AcNoweZlecenieZDataRozp", "Nowe zlecenie z datą i godziną rozpoczęcia",
          QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { AcNoweZlecenieZDataRozpExecute(); });
    dodaj("AcPoprawZlecenie", "Popraw zlecenie", QKeySequence(Qt::Key_F2),
          [this] { AcPoprawZlecenieExecute(); });
    dodaj("AcRozpocznijZlecenie", "Rozpocznij zlecenie", {},
          [this] { AcRozpocznijZlecenieExecute(); });
    dodaj("AcZakonczenieEdit", "Zakończ", {}, [this] { AcZakonczenieEditExecute(); });
    dodaj("AcDeleteZlecenie", "Usuń zlecenie", QKeySequence(Qt::CTRL | Qt::Key_Delete),
          [this] { AcDeleteZlecenieExecute(); });
    dodaj("AcPozycjeZlecenia", "Pozycje zlecenia", {}, [this] { AcPozycjeZleceniaExecute(); });
    // Writes pending detail typing first, then shows the hourglass while the printout for choice 0
    // is prepared.
    dodaj("AcWydruki", "Wydruki", QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        zapiszSzczegoly();
        Klepsydra k;
        PrzygotujWydruk(0);
    });
    dodaj("AcHistoriaKas", "Historia kas", {}, [this] { HistoriaKasy(0); });
    // Has no handler of its own; triggering it pops the menu up at the cursor.
    QAction* opcje = dodaj("AcDodatkoweOpcje", "Dodatk. opcje", {}, {});
    auto* menu = new QMenu(this);
    const struct {
        const char* nazwa;
        const char* opis;
        int tag;
    } pozycje[] = {{"MIListaZlecenKasy", "Lista zleceń dla bieżącej kasy", 0},
                   {"MIWykonanePrzeglady", "Wykonane przeglądy", 1},
                   {"MIWymianaPF", "Wymiana pamięci fiskalnych", 2}};
    for (const auto& p : pozycje) {
        QAction* a = menu->addAction(S(p.opis));
        a->setObjectName(QString::fromLatin1(p.nazwa));
        // The tag is kept on the item and also captured, and HistoriaKasy receives it as the
        // history page (0, 1 or 2).
        a->setProperty("Tag", p.tag);
        connect(a, &QAction::triggered, this,
                [this, tag = p.tag] { Bezpiecznie([this, tag] { HistoriaKasy(tag); }); });
    }
    opcje->setMenu(menu);
    connect(opcje, &QAction::triggered, this, [menu] { menu->popup(QCursor::pos()); });
    dodaj("AcZmianaMInstalacji", "Zmiana m. instalacji", {},
          [this] { AcZmianaMInstalacjiExecute(); });
    dodaj("AcKsiazkaSerwisowa", "Ksiazka serwisowa", {}, [this] { AcKsiazkaSerwisowaExecute(); });
    dodaj("AcHistoriaZlecen", "Historia zleceń", {}, [this] { AcHistoriaZlecenExecute(); });
    // What each action writes decides the right it needs, whatever its name.
    requireRights(this, {{"AcNoweZlecenie", Right::Insert}, {"AcNoweZlecenieZDataRozp", Right::Insert},
                         {"AcPoprawZlecenie", Right::Edit}, {"AcRozpocznijZlecenie", Right::Edit},
                         {"AcZapiszZlec", Right::Edit}, {"AcWydruki", Right::Print},
                         {"SpeedButtonDodajObjaw", Right::Insert}});
    // Triggers the edit action only while it is enabled, so an empty list, a missing right or the
    // wrong year keep a double click inert.
    onGridDoubleClick = [this] {
        if (QAction* a = action(QStringLiteral("AcPoprawZlecenie")); a && a->isEnabled())
            a->trigger();
    };

    // Status and date are read from the painted row by index, not from the current record. A null
    // or 0 acceptance serial gives an invalid date.
    grid()->cellColours = [this](int row, const QString&, list::CellColours& k) {
        db::DataSet& z = dataSet();
        const int status =
            z.rowValue(row, z.fieldByName(QStringLiteral("zlec_kasy.Status")).index()).toInt();
        const QVariant data = z.rowValue(row, z.fieldByName(QStringLiteral("DataPrzZlec")).index());
        const QDate przyjete =
            data.isNull() || data.toDouble() == 0 ? QDate() : db::DataZSerialu(data.toDouble());
        // Asked as for a selected row: what the selection does not cover stands over it.
        const KoloryWiersza w = KolorZlecenia(status, przyjete, ui().now().date(),
                                              niezak_->isChecked(), zak_->isChecked(), true);
        k.text = w.tekst;
        k.background = w.tlo;
        // The row colours stand over the selection only when KolorZlecenia does not ask for the
        // highlight.
        k.overSelection = !w.wyroznienie;
    };
    // Actions on the current order follow whether there is one.
    connect(&dataSet(), &db::DataSet::dataSetChanged, this, [this] { WlaczAkcjeZlecenia(); });
    connect(&dataSet(), &db::DataSet::stateChanged, this, [this] { WlaczAkcjeZlecenia(); });
    // The device name edit is shown or hidden again on every scroll and whenever the data changes.
    for (auto sygnal : {&db::DataSet::dataSetChanged, &db::DataSet::scrolled})
        connect(&dataSet(), sygnal, this, [this] { PokazNazweUrzadzenia(); });
    // UstawTryb needs the actions and the grid that exist by now; register mode is the starting
    // mode.
    finishCreate();
    UstawTryb(true);
    wczytajSzerokosci();
    // The order dialog is prepared after the first paint, so opening this list is not delayed by
    // it.
    afterFirstPaint([] { prepareOrderDialog(); });
}

namespace {
// The stored widths: the taxpayer filter panel and both filter boxes.
QList<QWidget*> zapamietane(Ui::ZlecKasSzczegoly& u) {
    return {u.PanelFiltry, u.JvDBLookupComboFiltrPodatnik, u.JvDBLookupComboFiltrReparant};
}
}  // namespace

// Stored widths become minimum widths. A missing or 0 value under "<objectName>.Width" leaves the
// widget as designed.
void TFormZlecKas::wczytajSzerokosci() {
    auto s = OtworzUstawienia(QStringLiteral("FormZlecKas"));
    for (QWidget* w : zapamietane(*ui_)) {
        const int szerokosc = s->value(w->objectName() + QStringLiteral(".Width"), 0).toInt();
        if (szerokosc > 0) w->setMinimumWidth(szerokosc);
    }
}

void TFormZlecKas::zapiszSzerokosci() const {
    auto s = OtworzUstawienia(QStringLiteral("FormZlecKas"));
    // Writes the current width, which the next opening uses as the minimum, so the panels never
    // shrink below what the user last had.
    for (QWidget* w : zapamietane(*ui_)) s->setValue(w->objectName() + QStringLiteral(".Width"), w->width());
}

TFormZlecKas::~TFormZlecKas() = default;

RegulyZlecen& TFormZlecKas::reguly() {
    // Built on first use with the constructor's default register mode, whichever mode the list is
    // in.
    if (!reguly_) reguly_ = std::make_unique<RegulyZlecen>(*Modul_bazy, *DMUtils);
    return *reguly_;
}

// Gives a null value when the list is closed or empty, so the callers' pusty checks also cover "no
// current order".
QVariant TFormZlecKas::biezace(const char* pole) const {
    db::DataSet& z = dataSet();
    if (!z.active() || z.isEmpty()) return {};
    return z.fieldByName(QString::fromLatin1(pole)).rawValue();
}

bool TFormZlecKas::KasyAktywne() const {
    return kasyAktywne_->isChecked();
}

// Switches every mode-dependent piece at once: title, side label, grid name and columns, the
// register-only and device-only actions, the two detail group boxes, and the installation place's
// master.
void TFormZlecKas::UstawTryb(bool kasy) {
    kasyAktywne_->setChecked(kasy);
    setWindowTitle(kasy ? S("Zlecenia dla kas fiskalnych") : S("Zlecenia innych urządzeń"));
    if (auto* tytul = findChild<QLabel*>(QStringLiteral("LabelBoczny")))
        tytul->setText(kasy ? S("Zlecenia kas fiskalnych") : S("Zlecenia innych urządzeń"));
    grid()->setObjectName(kasy ? QStringLiteral("RxDBGridListaZlecen")
                               : QStringLiteral("JvDBGridUrzadzenia"));
    grid()->setColumns(kasy ? kKolumnyKas : kKolumnyUrzadzen);
    for (const char* a : {"AcRozpocznijZlecenie", "AcNoweZlecenieZDataRozp", "AcKsiazkaSerwisowa",
                          "AcHistoriaKas", "AcZmianaMInstalacji", "AcDodatkoweOpcje"})
        if (QAction* akcja = action(QString::fromLatin1(a))) akcja->setVisible(kasy);
    // The order history action exists only in device mode, the reverse of the register-only
    // actions above.
    if (QAction* a = action(QStringLiteral("AcHistoriaZlecen"))) a->setVisible(!kasy);
    if (QAction* a = action(QStringLiteral("AcNoweZlecenie")))
        a->setText(kasy ? S("Otwórz nowe zlecenie") : S("Nowe zlecenie"));
    ui_->GroupBoxKasa->setVisible(kasy);
    ui_->GroupBoxUrzadzenie->setVisible(!kasy);
    polaczMiejsce(kasy);
}

// The installation place follows the order's register, or in device mode the order's device.
void TFormZlecKas::polaczMiejsce(bool kasy) {
    TModul_bazy& m = *Modul_bazy;
    db::DataSource* zrodlo = kasy ? m.DSKasyDZlec : m.DSUrzadzDZlec;
    // Returns when the source is missing or already the master, so repeated calls do not requery.
    if (!zrodlo || m.ADSMInstaDZlec->masterSource() == zrodlo) return;
    m.ADSMInstaDZlec->setMasterSource(zrodlo);
    // A closed dataset is only relinked; it reads with the new master when it is next opened.
    if (m.ADSMInstaDZlec->active()) m.ADSMInstaDZlec->requery();
}

// ParametryStatusow may tick "niezakończone" again, and the box follows it before the parameters
// are set. An empty year combo leaves the Rok parameter as it was.
void TFormZlecKas::ustawParametry() {
    const StatusyListy s =
        ParametryStatusow(KasyAktywne(), niezak_->isChecked(), zak_->isChecked());
    niezak_->setChecked(s.niezakonczone);
    db::DataSet& z = *Modul_bazy->ADSZlecKas;
    z.setParameter(QStringLiteral("Status"), s.Status);
    z.setParameter(QStringLiteral("Status2"), s.Status2);
    if (!rok_->currentText().isEmpty())
        z.setParameter(QStringLiteral("Rok"), rok_->currentText().toInt());
}

// New status parameters take effect through a requery; the grid repaints because row colours
// depend on both boxes.
void TFormZlecKas::ChBoxWRealizacjiClick() {
    ustawParametry();
    db::DataSet& z = dataSet();
    if (z.active()) z.requery();
    grid()->viewport()->update();
    Edit1Change();
}

// Years come from one comma-joined string of the distinct stored years, in ascending order. The
// current year is appended at the end when it is missing, so the list is never empty and the
// current year is always selectable. A NULL result leaves only the current year.
void TFormZlecKas::wypelnijLata() {
    const int biezacy = ui().now().date().year();
    QStringList lata;
    db::Connection& c = Modul_bazy->ADOConReparant;
    const QString wszystkie =
        c.scalar(QStringLiteral("SELECT group_concat(Rok) FROM (SELECT DISTINCT Rok FROM "
                                "Zlec_kasy WHERE Rok IS NOT NULL ORDER BY Rok ASC)"))
            .toString();
    if (!wszystkie.isEmpty()) lata = wszystkie.split(QLatin1Char(','));
    if (!lata.contains(QString::number(biezacy))) lata << QString::number(biezacy);
    rok_->clear();
    rok_->addItems(lata);
    rok_->setCurrentText(QString::number(biezacy));
}

// Only a user choice moves to the last order. Holding the controls back lets the details and grid
// follow just the final row instead of every step of the requery.
void TFormZlecKas::ComboBoxRokChange(bool przezUzytkownika) {
    Klepsydra k;
    db::DataSet& z = dataSet();
    if (!rok_->currentText().isEmpty())
        z.setParameter(QStringLiteral("Rok"), rok_->currentText().toInt());
    {
        // The details and the grid follow the year's orders once, on the order chosen.
        ControlsOff wstrzymane(z);
        if (z.active()) z.requery();
        if (przezUzytkownika && z.active() && !z.isEmpty()) z.last();
    }
    WlaczAkcjeRoku();
    Edit1Change();
}

// New orders can be opened only in the current year and with the insert right. Starting an order
// needs the current year and the edit right; that flag is applied in WlaczAkcjeZlecenia.
void TFormZlecKas::WlaczAkcjeRoku() {
    const bool biezacy = rok_->currentText().toInt() == ui().now().date().year();
    for (const char* a : {"AcNoweZlecenie", "AcNoweZlecenieZDataRozp"})
        if (QAction* akcja = action(QString::fromLatin1(a)))
            akcja->setEnabled(biezacy && PrawaUzytkownika.CanInsert);
    rozpoczecieDozwolone_ = biezacy && PrawaUzytkownika.CanEdit;
    WlaczAkcjeZlecenia();
}

// Actions on the current order are enabled only while the open list has a row. Starting
// additionally needs the flag set by WlaczAkcjeRoku.
void TFormZlecKas::WlaczAkcjeZlecenia() {
    const bool jest = dataSet().active() && !dataSet().isEmpty();
    for (const char* a : {"AcPoprawZlecenie", "AcZakonczenieEdit", "AcDeleteZlecenie",
                          "AcPozycjeZlecenia", "AcHistoriaKas", "AcDodatkoweOpcje",
                          "AcZmianaMInstalacji", "AcKsiazkaSerwisowa", "AcHistoriaZlecen"})
        if (QAction* akcja = action(QString::fromLatin1(a))) akcja->setEnabled(jest);
    if (QAction* a = action(QStringLiteral("AcRozpocznijZlecenie")))
        a->setEnabled(jest && rozpoczecieDozwolone_);
}

// The device name label and edit are hidden together when the current order has no device name or
// no current row.
void TFormZlecKas::PokazNazweUrzadzenia() {
    const bool jest = !biezace("TUrzadzenia.Nazwa").toString().trimmed().isEmpty();
    ui_->Label5->setVisible(jest);
    ui_->EditNazwaUrzadzenia->setVisible(jest);
}

void TFormZlecKas::Edit1Change() {
    if (!statusBar()) return;
    // A closed dataset shows a count of 0.
    const int ile = dataSet().active() ? dataSet().recordCount() : 0;
    statusBar()->setPanelText(
        0, S(" Liczba zleceń: ") + QString::number(ile) + S(" | ") + edit1_->text());
}

// Builds the filter from both combos: taxpayer 5 and no technician gives "PodatnikID = 5"; both
// set are joined with AND. With neither set, filtering is turned off.
void TFormZlecKas::UstawFiltr() {
    QStringList warunki;
    const QVariant podatnik = ui_->JvDBLookupComboFiltrPodatnik->KeyValue();
    const QVariant reparant = ui_->JvDBLookupComboFiltrReparant->KeyValue();
    if (!pusty(podatnik)) warunki << QStringLiteral("PodatnikID = %1").arg(podatnik.toLongLong());
    if (!pusty(reparant)) warunki << QStringLiteral("ReparantID = %1").arg(reparant.toLongLong());
    db::DataSet& z = dataSet();
    z.setFilter(warunki.join(QStringLiteral(" AND ")));
    z.setFiltered(!warunki.isEmpty());
    Edit1Change();
}

// The pick starts at the current order's taxpayer code; cancelling or a 0 result leaves the filter
// unchanged.
void TFormZlecKas::WybierzPodatnikaFiltru() {
    const QVariant id = WindowRegistry::global().pick(
        QStringLiteral("TFormListaFirm"), QStringLiteral("Execute"), this,
        biezace("Kodfirmy").toString());
    if (!pusty(id)) ui_->JvDBLookupComboFiltrPodatnik->setKeyValue(id);
}

// Saves only when the save action is enabled, which needs an edited row and the edit right;
// actions call this first so leaving the row does not lose the typing.
void TFormZlecKas::zapiszSzczegoly() {
    if (QAction* a = findChild<QAction*>(QStringLiteral("AcZapiszZlec")); a && a->isEnabled())
        AcZapiszZlecExecute();
}

// Post is followed by updateBatch, so the batched change reaches the database at once.
void TFormZlecKas::AcZapiszZlecExecute() {
    db::DataSet& z = dataSet();
    if (z.editing()) {
        z.post();
        z.updateBatch();
    } else if (z.active()) {
        z.cancel();
    }
}

void TFormZlecKas::lfuLegitymacja() {
    if (biezace("newID").isValid()) reguly().lfuLegitymacja();
}

// Register mode passes the command and the print right. Device mode passes the order key only for
// an edit (0 otherwise), whether the order is new, the print right and the command: cmdType 2
// gives {0, true, CanPrint, 2}.
void TFormZlecKas::zlec(int cmdType) {
    WindowRegistry& r = WindowRegistry::global();
    if (KasyAktywne())
        r.run(QStringLiteral("TFormZlecenie"), this, {cmdType, PrawaUzytkownika.CanPrint});
    else
        r.run(QStringLiteral("TFormZlecenieUrzadzen"), this,
              {cmdType == 1 ? biezace("newID") : QVariant(0), cmdType != 1,
               PrawaUzytkownika.CanPrint, cmdType});
    Edit1Change();
}

// Both filter combos are cleared before a new order is opened; the variant with a start moment
// clears only the taxpayer combo.
void TFormZlecKas::AcNoweZlecenieExecute() {
    zapiszSzczegoly();
    ui_->JvDBLookupComboFiltrPodatnik->setKeyValue(QVariant());
    ui_->JvDBLookupComboFiltrReparant->setKeyValue(QVariant());
    zlec(0);
}

void TFormZlecKas::AcNoweZlecenieZDataRozpExecute() {
    zapiszSzczegoly();
    ui_->JvDBLookupComboFiltrPodatnik->setKeyValue(QVariant());
    zlec(2);
}

void TFormZlecKas::AcPoprawZlecenieExecute() {
    zapiszSzczegoly();
    if (!pusty(biezace("newID"))) zlec(1);
}

// Starting is checked under the hourglass. A declined question or a refusal ends here, and
// otherwise the started order opens for editing.
void TFormZlecKas::AcRozpocznijZlecenieExecute() {
    zapiszSzczegoly();
    if (pusty(biezace("newID"))) return;
    {
        Klepsydra k;
        if (!reguly().RozpocznijZlecenie()) return;
    }
    zlec(1);
}

// Status 0 or 2 counts as unfinished: the completion dialog sets 1 (register) or 3 (device), and
// "Nie" leaves the order as it is. Any other status asks to resume: a device order in status 3
// goes back to 2 with a null completion moment.
void TFormZlecKas::AcZakonczenieEditExecute() {
    zapiszSzczegoly();
    db::DataSet& z = dataSet();
    if (z.isEmpty()) return;
    const int status = z.fieldByName(QStringLiteral("zlec_kasy.Status")).asInteger();
    if (status == 0 || status == 2) {
        const QDateTime moment =
            WindowRegistry::global().run(QStringLiteral("TFormZakZlecKas"), this).toDateTime();
        if (moment.isValid()) reguly().ZmienStatusZlecenia(KasyAktywne() ? 1 : 3, moment);
    } else if (PytanieTakNie(S("Czy wznowić bieżące zlecenie?"), S("Wznowienie")) == mrYes) {
        reguly().ZmienStatusZlecenia(KasyAktywne() ? 0 : 2, QDateTime());
    }
    Edit1Change();
}

void TFormZlecKas::AcDeleteZlecenieExecute() {
    zapiszSzczegoly();
    reguly().UsunZlecenie(KasyAktywne());
    Edit1Change();
}

void TFormZlecKas::AcPozycjeZleceniaExecute() {
    zapiszSzczegoly();
    if (pusty(biezace("newID"))) return;
    WindowRegistry::global().run(QStringLiteral("TFormPozycjeDZlecen"), this, {biezace("newID")});
}

// Device printouts run only when BiezacaEdycja().zave is set; register printouts always run.
void PrzygotujWydrukZlecenia(QWidget* wlasciciel, bool kasy, const QVariant& newID, int wybor) {
    if (!kasy && !BiezacaEdycja().zave) return;
    WindowRegistry::global().run(
        kasy ? QStringLiteral("TFormWydrZlecKas") : QStringLiteral("TFormWydrZlecUrzadzen"),
        wlasciciel, {newID, wybor});
}

void TFormZlecKas::PrzygotujWydruk(int wybor) {
    PrzygotujWydrukZlecenia(this, KasyAktywne(), biezace("newID"), wybor);
}

// The main window's AcWymianyPF action decides whether the history may open; with no such action
// it may. The register is located even when the window does not open.
void TFormZlecKas::HistoriaKasy(int strona) {
    zapiszSzczegoly();
    const QVariant kasa = biezace("KasaID");
    const QAction* historia = akcjaGlownegoOkna(QStringLiteral("AcWymianyPF"));
    const bool otworz = !historia || historia->isEnabled();
    {
        Klepsydra k;
        TModul_bazy& m = *Modul_bazy;
        // The history shows the register dataset's current register: read it now.
        if (otworz) m.OtworzBazy({m.ADSKasy});
        if (m.ADSKasy->active() && !pusty(kasa)) m.ADSKasy->locate(QStringLiteral("id"), kasa);
    }
    if (!otworz) return;
    WindowRegistry::global().run(QStringLiteral("TFormHistoria"), this,
                                 {strona, pusty(kasa) ? QVariant(0) : kasa, false});
}

// Does nothing without a register; the window opens without an owner.
void TFormZlecKas::AcZmianaMInstalacjiExecute() {
    zapiszSzczegoly();
    const QVariant kasa = biezace("KasaID");
    if (pusty(kasa)) return;
    Klepsydra k;
    WindowRegistry::global().run(QStringLiteral("TFormZmMInstal"), nullptr, {kasa});
}

// The service book window gets the order dataset itself; afterwards the list is reread and returns
// to the same order by its key.
void TFormZlecKas::AcKsiazkaSerwisowaExecute() {
    zapiszSzczegoly();
    const QVariant klucz = biezace("newID");
    if (pusty(klucz)) return;
    WindowRegistry::global().run(QStringLiteral("TfrmKSInterwSerwisu"), nullptr,
                                 {QVariant::fromValue<QObject*>(&dataSet())});
    dataSet().requery();
    dataSet().locate(QStringLiteral("newID"), klucz);
    Edit1Change();
}

// Runs only when BiezacaEdycja().zave is set and the order has a device; the device list, when
// open, is moved to that device first.
void TFormZlecKas::AcHistoriaZlecenExecute() {
    zapiszSzczegoly();
    if (!BiezacaEdycja().zave) return;
    const QVariant urzadzenie = biezace("KasaID");
    if (pusty(urzadzenie)) return;
    if (db::DataSet* u = Modul_bazy->ADSUrzadzenia; u && u->active())
        u->locate(QStringLiteral("ID"), urzadzenie);
    WindowRegistry::global().run(QStringLiteral("TFormHistUrzadzen"), nullptr, {urzadzenie});
}

// Years are filled before the parameters because ustawParametry reads the year combo. The action
// state follows the requery because WlaczAkcjeRoku and WlaczAkcjeZlecenia test the year and the
// row count.
void TFormZlecKas::listShown() {
    TModul_bazy& m = *Modul_bazy;
    if (!statusyKas_) {
        statusyKas_ = std::make_unique<StatusyKas>(*m.ADSKasy);
        statusyKas_->WszystkieKasy();
    }
    wypelnijLata();
    ustawParametry();
    db::DataSet& z = dataSet();
    {
        Klepsydra k;
        ControlsOff wstrzymane(z);
        z.requery();
    }
    m.OtworzBazy({m.ADSFirmZlKas, m.ADSLogZlKas, m.ADSKasyDZlec, m.ADSMInstaDZlec});
    WlaczAkcjeRoku();
    grid()->viewport()->update();
    Edit1Change();
}

// Each step has its own error handler, so a failure relinking the installation place does not stop
// the widths from being saved.
void TFormZlecKas::listClosed() {
    statusyKas_.reset();
    Bezpiecznie([this] { polaczMiejsce(true); });
    Bezpiecznie([this] { zapiszSzerokosci(); });
}

void ZarejestrujListeZlecen() {
    list::registerListWindow<TFormZlecKas>(QStringLiteral("TFormZlecKas"), FormZlecKas);
    WindowRegistry& r = WindowRegistry::global();
    r.registerOperation(QStringLiteral("TFormZlecKas"), QStringLiteral("UstawTryb"),
                        [](QWidget* w, const QVariantList& a) {
                            // A call without an argument selects register mode.
                            static_cast<TFormZlecKas*>(w)->UstawTryb(a.value(0, true).toBool());
                            return QVariant();
                        });
    r.registerOperation(QStringLiteral("TFormZlecKas"), QStringLiteral("ChBoxWRealizacjiClick"),
                        [](QWidget* w, const QVariantList&) {
                            static_cast<TFormZlecKas*>(w)->ChBoxWRealizacjiClick();
                            return QVariant();
                        });
}

}  // namespace rpr
