/*
 * A taxpayer list over ADSFirmyAll, with a details pane whose tabs show the current taxpayer's
 * registers, devices and installation places. The constructor declares the list and adds its
 * actions. Inserting or editing opens the record window TFormFirma modally on the current row.
 * Only the dataset of the visible tab is kept open: changing tabs closes the previous one and
 * opens the new one, and closing the list closes whichever is still open. The registration
 * function also offers the list as a picker, through Execute and ExecuteStr, and adds a modal
 * "TFormFirma" entry.
 */
#include "registries/Firmy.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/Firmy.h"
#include "core/moduly/TModul_bazy.h"
#include "registries/Firma.h"
#include "shell/Uprawnienia.h"
#include "shell/EditActions.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/list/SafeLinks.h"
#include "ui_FirmySzczegoly.h"

namespace rpr {

QPointer<TFormListaFirm> FormListaFirm;
QPointer<TFormFirma> FormFirma;

namespace {

// Tab indices of AdvOfficePager1. Szczegoly has no dataset of its own, so zbiorStrony returns null
// for it.
enum Strona { Szczegoly = 0, Kasy = 1, Urzadzenia = 2, Miejsca = 3 };

// Liquidated registers and devices, and the selected row of an unfocused grid.
void UstawKolory(list::ListGrid* g, bool status) {
    // The colours of the selected row while the grid has no focus.
    g->unfocusedSelection = {g->palette().color(QPalette::ButtonText), QColor(234, 238, 251)};
    // Grids without a Status column, such as the places grid, get only the selection colours.
    if (!status) return;
    g->cellColours = [g](int row, const QString&, list::CellColours& c) {
        db::DataSet* ds = g->dataSetModel()->dataSet();
        const db::Field* f = ds ? ds->findField(QStringLiteral("Status")) : nullptr;
        // Rows whose Status is 2 are drawn in the palette's Dark and Button colours. Other values,
        // for example 1, keep the default colours. A dataset without a Status field colours
        // nothing.
        if (f && ds->rowValue(row, f->index()).toInt() == 2)
            c = {g->palette().color(QPalette::Dark), g->palette().color(QPalette::Button)};
    };
}

bool Istnieje(const char* nazwa) {
    // True while a window registered under that name has a live instance.
    return WindowRegistry::global().instance(QString::fromLatin1(nazwa)) != nullptr;
}

}  // namespace

TFormListaFirm::TFormListaFirm(QWidget* parent)
    : ListWindow(parent), ui_(std::make_unique<Ui::FirmySzczegoly>()) {
    TModul_bazy& m = *Modul_bazy;
    // Opens the taxpayer dataset and the region datasets that the list and the details pane read
    // from.
    m.OtworzBazy({m.ADSFirmyAll, m.ADSWoj, m.ADSPow, m.ADSGminy});
    list::ListDeclaration d;
    d.name = QStringLiteral("FormListaFirm");
    d.caption = QStringLiteral("Podatnicy");
    d.sideLabel = QStringLiteral(" Kartoteka Firm");
    d.moduleWindow = OknoListy::FormListaFirm;
    d.dataSet = m.ADSFirmyAll;
    d.gridName = QStringLiteral("TabelaFirm");
    d.columns = {{QStringLiteral("Kodfirmy"), QStringLiteral("Kod firmy")},
                 {QStringLiteral("NazwaFirmy"), QStringLiteral("Nazwa firmy")},
                 {QStringLiteral("Nip"), QStringLiteral("NIP")},
                 {QStringLiteral("UlicaNr"), QStringLiteral("Adres")},
                 {QStringLiteral("KodPocztowy"), QStringLiteral("Kod pocztowy")},
                 {QStringLiteral("Miasto")},
                 {QStringLiteral("UrzadSkarbowy"), QStringLiteral("Urząd skarbowy"), true},
                 {QStringLiteral("Regon"), QString(), true}};
    d.keyField = QStringLiteral("Id");
    d.initialSort = QStringLiteral("Kodfirmy ASC");
    d.sortFields = {{QStringLiteral("UlicaNr"), QStringLiteral("Ulica")}};
    d.search = list::SearchKind::SearchOrFilter;
    d.searchedColumns = {QStringLiteral("KodFirmy"),    QStringLiteral("NazwaFirmy"),
                         QStringLiteral("Nip"),         QStringLiteral("Ulica"),
                         QStringLiteral("KodPocztowy"), QStringLiteral("Miasto")};
    d.markedColumns = {QStringLiteral("Kodfirmy"),    QStringLiteral("NazwaFirmy"),
                       QStringLiteral("Nip"),         QStringLiteral("UlicaNr"),
                       QStringLiteral("KodPocztowy"), QStringLiteral("Miasto")};
    d.markMatches = true;
    d.gridKeysAboveSpace = true;
    d.cancelFilterName = QStringLiteral("ActionAnulujFiltr");
    d.refreshName = QStringLiteral("AcDSRefreshFirmyAll");
    // Three status panels. The count goes to panel 1 and the dataset state to panel 2.
    d.statusPanels = {200, 80, 0};
    d.countPanel = 1;
    d.statePanel = 2;
    d.countCaption = QStringLiteral("Aktualna liczba firm w tabeli:");
    d.resultCodeField = QStringLiteral("Kodfirmy");
    d.storeSettings = true;
    declare(std::move(d));

    auto akcja = [this](const char* nazwa, const char* tytul, QKeySequence skrot,
                        void (TFormListaFirm::*f)()) {
        return addListAction({QString::fromLatin1(nazwa), QString::fromUtf8(tytul), skrot,
                              [this, f] { (this->*f)(); }});
    };
    akcja("AcInsertFirme", "Nowa", QKeySequence(Qt::Key_Insert),
          &TFormListaFirm::AcInsertFirmeExecute);
    akcja("AcPoprawFirme", "Popraw", QKeySequence(Qt::Key_F2),
          &TFormListaFirm::AcPoprawFirmeExecute);
    akcja("AcDeleteFirme", "Usuń", QKeySequence(Qt::CTRL | Qt::Key_Delete),
          &TFormListaFirm::AcDeleteFirmeExecute);
    addListAction({QStringLiteral("AcDSPostFirmyAll"), QStringLiteral("Zapisz"),
                   QKeySequence(Qt::CTRL | Qt::Key_S), [this] { AcDSPostFirmyAllExecute(); }, true});
    addListAction({QStringLiteral("AcDSCancelFirmyAll"), QStringLiteral("Porzuć"),
                   QKeySequence(Qt::Key_Escape), [this] { AcDSCancelFirmyAllExecute(); }, true});
    akcja("AcPrintWydruki", "Wydruki", {}, &TFormListaFirm::AcPrintWydrukiExecute);
    addListAction({QStringLiteral("ActionFiltrowanie"), QStringLiteral("Filtruj"),
                   QKeySequence(Qt::Key_F7), [this] { runFilter(); }});
    // Double-clicking a row runs the same code as "Popraw".
    onGridDoubleClick = [this] { AcPoprawFirmeExecute(); };
    // The pop-up menu also carries cut, copy and paste.
    auto* oddziel = new QAction(this);
    oddziel->setSeparator(true);
    grid()->addAction(oddziel);
    new EditActions(grid());

    auto* szczegoly = new QWidget(this);
    ui_->setupUi(szczegoly);
    detailArea()->addWidget(szczegoly);
    // Binds the details widgets to the list's data source by their names.
    list::bindFieldsByName(szczegoly, dataSource());
    list::watchNip(ui_->DBEditNip, true);
    list::installEnterAsTab(ui_->AdvOfficePage1);
    list::onClick(ui_->LabelWWW, [this] { LabelWWWClick(); });
    list::onClick(ui_->LabelEmail, [this] { LabelEmailClick(); });

    const auto siatka = [this](list::ListGrid* g, db::DataSource* src,
                               const QList<list::ListColumn>& kolumny, bool status) {
        g->setDataSource(src);
        g->setReadOnly(true);
        g->setColumns(kolumny);
        UstawKolory(g, status);
        addSortableGrid(g);
    };
    // An empty title becomes a null QString. The third argument marks the column as hidden.
    const auto k = [](const char* pole, const char* tytul = "", bool ukryta = false) {
        const QString t = QString::fromUtf8(tytul);
        return list::ListColumn{QString::fromLatin1(pole), t.isEmpty() ? QString() : t, ukryta};
    };
    siatka(ui_->RxDBGridListaKas, m.DSKasyF,
           {k("NrUnikatowy", "Nr unikatowy"), k("NrSeryjny", "Nr seryjny"), k("Nazwa", "Model"),
            k("KodMInst", "Miejsce instalacji"), k("UlicaNr", "Adres"), k("Miasto"),
            k("Kodfirmy", "", true), k("NazwaFirmy", "", true), k("KodProducenta", "", true)},
           true);
    siatka(ui_->JvDBGrid2, m.DSUrzadzeniaF,
           {k("Rodzaj"), k("Model"), k("NrSeryjny", "Nr seryjny"), k("UlicaNr", "Adres"),
            k("KodPocztowy", "Kod pocztowy"), k("Miasto"), k("DataSprzedazy", "", true),
            k("DataNastPrzegl", "", true)},
           true);
    siatka(ui_->JvDBGrid1, m.DSMInstalF,
           {k("KodMInst", "Kod"), k("Nazwa"), k("UlicaNr", "Adres"),
            k("KodPocztowy", "Kod pocztowy"), k("Miasto")},
           false);

    // Creates a named "Popraw" action that runs through Bezpiecznie and makes it the tool button's
    // default action, so the button follows the action's enabled state.
    const auto popraw = [this](QToolButton* b, const char* nazwa, void (TFormListaFirm::*f)()) {
        auto* a = new QAction(QStringLiteral("Popraw"), this);
        a->setObjectName(QString::fromLatin1(nazwa));
        addAction(a);
        connect(a, &QAction::triggered, this, [this, f] { Bezpiecznie([&] { (this->*f)(); }); });
        b->setDefaultAction(a);
        return a;
    };
    QAction* kasa =
        popraw(ui_->BtAcPoprawKase, "AcPoprawKase", &TFormListaFirm::AcPoprawKaseExecute);
    QAction* urz = popraw(ui_->BtAcPoprawUrzadzenie, "AcPoprawUrzadzenie",
                          &TFormListaFirm::AcPoprawUrzadzenieExecute);
    // A double-click triggers the edit only while the action is enabled, so it respects the state
    // set on each tab change.
    connect(ui_->RxDBGridListaKas, &QAbstractItemView::doubleClicked, this, [kasa] {
        if (kasa->isEnabled()) kasa->trigger();
    });
    connect(ui_->JvDBGrid2, &QAbstractItemView::doubleClicked, this, [urz] {
        if (urz->isEnabled()) urz->trigger();
    });
    connect(ui_->AdvOfficePager1, &QTabWidget::currentChanged, this,
            [this](int s) { Bezpiecznie([&] { AdvOfficePager1Change(s); }); });

    // What each action writes decides the right it needs, whatever its name.
    requireRights(this, {{"AcPoprawFirme", Right::Edit}, {"AcDSPostFirmyAll", Right::Edit},
                         {"AcDSCancelFirmyAll", Right::Edit}, {"AcPoprawKase", Right::Edit},
                         {"AcPoprawUrzadzenie", Right::Edit}});
    // The global pointer is set before finishCreate.
    FormListaFirm = this;
    finishCreate();
}

TFormListaFirm::~TFormListaFirm() = default;

int TFormListaFirm::Execute(const QString& kod) {
    // The key value of the picked row, converted with toInt.
    return pick(QStringLiteral("Kodfirmy"), kod).toInt();
}

QString TFormListaFirm::ExecuteStr(const QString& kod) {
    pick(QStringLiteral("Kodfirmy"), kod);
    // The same pick as Execute, but the result is the picked code rather than the key.
    return pickedCode();
}

db::DataSet* TFormListaFirm::zbiorStrony(int strona) const {
    switch (strona) {
        case Kasy:
            return Modul_bazy->ADSKasyF;
        case Urzadzenia:
            return Modul_bazy->ADSUrzadzeniaF;
        case Miejsca:
            return Modul_bazy->ADSMInstalF;
        default:
            return nullptr;
    }
}

void TFormListaFirm::AdvOfficePager1Change(int strona) {
    // The previous tab's dataset is closed only when the tab really changes. For example, going
    // from Kasy (1) to Miejsca (3) closes ADSKasyF and opens ADSMInstalF if it is not already
    // active.
    if (db::DataSet* stary = zbiorStrony(strona_); stary && strona != strona_) stary->close();
    strona_ = strona;
    if (db::DataSet* nowy = zbiorStrony(strona); nowy && !nowy->active()) nowy->open();
    // Register editing is disabled while TFormKasy or TFrmListaKasTC has an instance. The device
    // action is set only when BiezacaEdycja().zave is true; otherwise it keeps its previous state.
    if (strona == Kasy)
        action(QStringLiteral("AcPoprawKase"))
            ->setEnabled(!Istnieje("TFormKasy") && !Istnieje("TFrmListaKasTC"));
    else if (strona == Urzadzenia && BiezacaEdycja().zave)
        action(QStringLiteral("AcPoprawUrzadzenie"))
            ->setEnabled(!Istnieje("TFormUrzadzenie") && !Istnieje("TFormListaUrzadzen"));
}

void TFormListaFirm::pokazFirme(bool nowa) {
    // The record window is created once, with this list as parent, and reused after that.
    TFormFirma& f = list::createdOnFirstUse(FormFirma, this);
    // The row is put into insert or edit before the modal run, so the record window works on it.
    if (nowa)
        dataSet().insert();
    else
        dataSet().edit();
    list::runModal(f);
}

void TFormListaFirm::AcInsertFirmeExecute() {
    Klepsydra k;
    pokazFirme(true);
}

void TFormListaFirm::AcPoprawFirmeExecute() {
    if (dataSet().isEmpty()) return;
    Klepsydra k;
    pokazFirme(false);
}

void TFormListaFirm::AcDeleteFirmeExecute() {
    db::DataSet& ds = dataSet();
    if (ds.isEmpty()) return;
    Klepsydra k;
    // An empty reason allows the deletion; otherwise the reason is shown and the taxpayer stays.
    const QString powod =
        PowodOdmowyUsunieciaFirmy(ds.fieldByName(QStringLiteral("Id")).asLargeInt());
    if (!powod.isEmpty()) {
        KomunikatBledu(powod, QStringLiteral("Błąd"));
        return;
    }
    if (PytanieTakNieAnuluj(QStringLiteral("Chcesz usunąć wybranego podatnika!\r\nUsunięcie jest "
                                           "nieodwracalne!!!\r\nCzy na pewno chcesz to zrobić?"),
                            QStringLiteral("Usuwanie podatnika")) != mrYes)
        return;
    try {
        UsunFirmeZMiejscami(ds);
    } catch (...) {
        // On failure, a row left in edit is cancelled before the exception goes on.
        if (ds.editing()) ds.cancel();
        throw;
    }
}

void TFormListaFirm::AcDSPostFirmyAllExecute() {
    if (dataSet().editing()) dataSet().post();
}

void TFormListaFirm::AcDSCancelFirmyAllExecute() {
    if (dataSet().editing()) dataSet().cancel();
}

void TFormListaFirm::AcPrintWydrukiExecute() {
    if (dataSet().isEmpty()) return;
    WindowRegistry::global().run(QStringLiteral("TFormWydrukiFirm"), nullptr,
                                 {dataSet().fieldByName(QStringLiteral("Id")).value()});
}

void TFormListaFirm::AcPoprawKaseExecute() {
    db::DataSet& f = *Modul_bazy->ADSKasyF;
    // A missing or null register id leaves the action without effect.
    if (!f.active() || f.isEmpty() || f.fieldByName(QStringLiteral("id")).isNull()) return;
    Klepsydra k;
    const QVariant id = f.fieldByName(QStringLiteral("id")).value();
    db::DataSet& kasy = *Modul_bazy->ADSKasy;
    kasy.close();
    // Status parameters 1 and 2 reopen ADSKasy with both values, 2 being the Status the grids
    // colour as liquidated, before the register is located by id.
    kasy.setParameter(QStringLiteral("Status"), 1);
    kasy.setParameter(QStringLiteral("Status2"), 2);
    kasy.open();
    kasy.locate(QStringLiteral("id"), id);
    WindowRegistry::global().run(QStringLiteral("TFormKasy"), nullptr, {1, false});
    // Returns the tab's cursor to the same register after the register window closes.
    if (f.active()) f.locate(QStringLiteral("id"), id);
}

void TFormListaFirm::AcPoprawUrzadzenieExecute() {
    if (!BiezacaEdycja().zave) return;
    db::DataSet& f = *Modul_bazy->ADSUrzadzeniaF;
    if (!f.active() || f.isEmpty()) {
        ui().balloonHint(ui_->JvDBGrid2, RodzajDymka::Blad, QStringLiteral("Błąd"),
                         QStringLiteral("Aktualna lista urządzeń jest pusta!"), 10000);
        return;
    }
    Klepsydra k;
    const QVariant id = f.fieldByName(QStringLiteral("ID")).value();
    db::DataSet& urz = *Modul_bazy->ADSUrzadzenia;
    // The filter is switched off before the reopen so locate can reach the device.
    urz.setFiltered(false);
    urz.close();
    urz.setParameter(QStringLiteral("Status"), 1);
    urz.setParameter(QStringLiteral("Status2"), 2);
    urz.open();
    urz.locate(QStringLiteral("ID"), id);
    // The device's taxpayer is read before the device window runs. Afterwards, the requeried list
    // is moved back to that taxpayer.
    const QVariant firma =
        urz.isEmpty() ? QVariant() : urz.fieldByName(QStringLiteral("FirmaID")).value();
    WindowRegistry::global().run(QStringLiteral("TFormUrzadzenie"), nullptr, {1, false});
    dataSet().requery();
    if (firma.isValid()) dataSet().locate(QStringLiteral("Id"), firma);
    if (f.active()) f.locate(QStringLiteral("ID"), id);
}

void TFormListaFirm::LabelWWWClick() {
    if (dataSet().active() && !dataSet().isEmpty())
        list::openWebAddress(dataSet().fieldByName(QStringLiteral("WWW")).asString());
}

void TFormListaFirm::LabelEmailClick() {
    if (dataSet().active() && !dataSet().isEmpty())
        list::composeMailTo(dataSet().fieldByName(QStringLiteral("Email")).asString());
}

void TFormListaFirm::listShown() {
    grid()->setFocus();
}

void TFormListaFirm::listClosed() {
    // Closes the dataset of the tab still shown when the list closes, through Bezpiecznie.
    if (db::DataSet* z = zbiorStrony(strona_); z && z->active()) Bezpiecznie([&] { z->close(); });
}

void ZarejestrujListeFirm() {
    // Registers the list window with two named calls that forward the code argument as text.
    list::registerListWindow<TFormListaFirm>(
        QStringLiteral("TFormListaFirm"), FormListaFirm,
        {{QStringLiteral("Execute"),
          [](TFormListaFirm& l, const QVariant& kod) {
              return QVariant(l.Execute(kod.toString()));
          }},
         {QStringLiteral("ExecuteStr"), [](TFormListaFirm& l, const QVariant& kod) {
              return QVariant(l.ExecuteStr(kod.toString()));
          }}});
    // The current taxpayer of ADSFirmyAll edited in its record window (the register list).
    WindowRegistry::global().registerModal(QStringLiteral("TFormFirma"), [](QWidget*,
                                                                          const QVariantList&) {
        db::DataSet& firmy = *Modul_bazy->ADSFirmyAll;
        // False when there is no current taxpayer to edit.
        if (!firmy.active() || firmy.isEmpty()) return QVariant(false);
        // The current row is put into edit before the modal run. The result is true only when the
        // record window was accepted.
        firmy.edit();
        return QVariant(list::runModal(list::createdOnFirstUse(FormFirma, nullptr)) ==
                        QDialog::Accepted);
    });
}

}  // namespace rpr
