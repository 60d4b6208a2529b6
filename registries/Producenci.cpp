/*
 * Builds the list of producers, importers and service firms over ADSProducent, with their contacts
 * from ADSProdKon. The constructor declares a grid that can be searched or filtered, adds the
 * producer and contact actions and three exclusive type buttons that rerun the filter through
 * ograniczenia, and adds a detail page with a contact grid. Producers and contacts are edited
 * modally in FormProducent and FormProdKontakt. Each editor is created on first use with this list
 * as owner, after its data set is put into insert or edit state. Execute is the pick entry that
 * ZarejestrujProducentow registers.
 */
#include "registries/Producenci.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/Producenci.h"
#include "core/moduly/TModul_bazy.h"
#include "registries/ProdKontakt.h"
#include "registries/Producent.h"
#include "shell/Uprawnienia.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/list/SafeLinks.h"
#include "ui_ProducenciSzczegoly.h"

namespace rpr {

// FormProducent and FormProdKontakt are filled by createdOnFirstUse; FormProducenci is set in the
// constructor and cleared in the destructor.
QPointer<TFormProducenci> FormProducenci;
QPointer<TFormProducent> FormProducent;
QPointer<TFormProdKontakt> FormProdKontakt;

namespace {
// The Typ values that the type buttons filter on.
const QString kProducent = QStringLiteral("PRODUCENT/IMPORTER");
const QString kSerwis = QStringLiteral("SERWIS");

}  // namespace

TFormProducenci::TFormProducenci(QWidget* parent)
    : ListWindow(parent), ui_(std::make_unique<Ui::ProducenciSzczegoly>()) {
    TModul_bazy& m = *Modul_bazy;
    list::ListDeclaration d;
    d.name = QStringLiteral("FormProducenci");
    d.caption = QStringLiteral("Producenci/Importerzy/Serwisy");
    d.sideLabel = QStringLiteral(" Producenci importerzt i serwisy");
    d.moduleWindow = OknoListy::FormProducenci;
    d.dataSet = m.ADSProducent;
    d.gridName = QStringLiteral("DBGridProducenci");
    d.columns = {{QStringLiteral("KodProducenta"), QStringLiteral("Kod")},
                 {QStringLiteral("Nazwa")},
                 {QStringLiteral("Typ")},
                 {QStringLiteral("Miasto")},
                 {QStringLiteral("Ulica")},
                 {QStringLiteral("Kodpocztowy"), QStringLiteral("Kod pocztowy")},
                 {QStringLiteral("Nip"), QStringLiteral("NIP")}};
    d.keyField = QStringLiteral("Id");
    d.initialSort = QStringLiteral("KodProducenta");
    // Searches or filters with KodProducenta as the fixed field, over the six searched columns.
    d.search = list::SearchKind::SearchOrFilter;
    d.fixedSearchField = QStringLiteral("KodProducenta");
    d.searchedColumns = {QStringLiteral("KodProducenta"), QStringLiteral("Nazwa"),
                         QStringLiteral("Nip"),           QStringLiteral("Ulica"),
                         QStringLiteral("KodPocztowy"),   QStringLiteral("Miasto")};
    d.bracketTerms = true;
    // The callback may run before typy_ is built further down, which is why ograniczenia returns
    // an empty list while typy_ is null.
    d.restrictions = [this] { return ograniczenia(); };
    d.keepRowOnCancelFilter = true;
    d.searchButton = true;
    d.gridTypesIntoBox = false;
    d.searchRadioName = QStringLiteral("rbWyszukiwanie");
    d.filterRadioName = QStringLiteral("rbFiltrowanie");
    d.cancelFilterName = QStringLiteral("AcAnulujFiltr");
    d.cancelFilterCaption = QStringLiteral("Anuluj Filtr");
    d.refresh = list::RefreshKind::LocateByKey;
    d.refreshName = QStringLiteral("AcRefreshProducent");
    d.refreshCaption = QStringLiteral("Odśwież bazę");
    d.refreshShortcut = QKeySequence(Qt::Key_F5);
    d.pickName = QStringLiteral("AcWybierzEdit");
    d.pickCancelName = QStringLiteral("AcAnuluj");
    d.hidePickWithoutRight = true;
    d.storeSettings = true;
    declare(std::move(d));

    // akcja wraps addListAction for member functions, reading the name as Latin-1 and the caption
    // as UTF-8. It returns the action so its shortcut can be handed over later.
    auto akcja = [this](const char* nazwa, const char* tytul, QKeySequence skrot,
                        void (TFormProducenci::*f)()) {
        return addListAction({QString::fromLatin1(nazwa), QString::fromUtf8(tytul), skrot,
                              [this, f] { (this->*f)(); }});
    };
    // The producer and contact actions share these four keys; shortcutsFollowFocus below assigns
    // them to one set or the other.
    const QKeySequence ins(Qt::CTRL | Qt::Key_Insert), f2(Qt::Key_F2),
        del(Qt::CTRL | Qt::Key_Delete), f5(Qt::Key_F5);
    QAction* nowy = akcja("AcInsertProducenta", "Nowy producent", ins,
                          &TFormProducenci::AcInsertProducentaExecute);
    QAction* popraw = akcja("AcPoprawProducent", "Popraw producenta", f2,
                            &TFormProducenci::AcPoprawProducentExecute);
    QAction* usun = akcja("AcDeleteProducenta", "Usuń producenta", del,
                          &TFormProducenci::AcDeleteProducentaExecute);
    // Ctrl+Enter saves and Escape cancels; both act only while ADSProducent is editing.
    addListAction({QStringLiteral("AcPostProducent"), QStringLiteral("Zapisz producenta"),
                   QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { AcPostProducentExecute(); }, true});
    addListAction({QStringLiteral("AcCancelProducent"), QStringLiteral("Anuluj zmiany"),
                   QKeySequence(Qt::Key_Escape), [this] { AcCancelProducentExecute(); }, true});
    QAction* nowyK =
        akcja("AcInsertKontakt", "Nowy kontakt", {}, &TFormProducenci::AcInsertKontaktExecute);
    QAction* poprawK =
        akcja("AcPoprawKontakt", "Popraw kontakt ", {}, &TFormProducenci::AcPoprawKontaktExecute);
    QAction* usunK =
        akcja("AcDeleteKontakt", "Usuń kontakt", {}, &TFormProducenci::AcDeleteKontaktExecute);
    QAction* odswiezK =
        akcja("AcRefreshKontakt", "Odswież kontakt", {}, &TFormProducenci::AcRefreshKontaktExecute);
    onGridDoubleClick = [this] { AcPoprawProducentExecute(); };

    // Type buttons: all, manufacturers, service firms.
    typy_ = new QActionGroup(this);
    const struct {
        const char* nazwa;
        const char* tekst;
    } typy[] = {{"ActionWszyscy", "Wszyscy"},
                {"ActionProducenci", "Producenci"},
                {"ActionSerwisy", "Serwisy"}};
    for (const auto& t : typy) {
        // The actions belong to typy_, an exclusive QActionGroup by default, so checking one
        // unchecks the others.
        auto* a = new QAction(QString::fromUtf8(t.tekst), typy_);
        a->setObjectName(QString::fromLatin1(t.nazwa));
        a->setCheckable(true);
        // Compares pointers. For the first entry both sides are the same pointer, and the other
        // literals differ, so only Wszyscy starts checked.
        a->setChecked(t.nazwa == typy[0].nazwa);
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Bt") + a->objectName());
        b->setDefaultAction(a);
        searchArea()->addWidget(b);
        // Each type button reruns the filter, which asks ograniczenia for the new restriction.
        connect(a, &QAction::triggered, this, [this] { runFilter(); });
    }

    auto* szczegoly = new QWidget(this);
    ui_->setupUi(szczegoly);
    detailArea()->addWidget(szczegoly);
    db::DataSource* src = dataSource();
    // The detail editors bind to the producer source; the contact grid and three contact texts are
    // pointed at DSProdKon afterwards.
    list::bindFieldsByName(szczegoly, src);
    list::watchNip(ui_->DBEditNip, false);
    list::installEnterAsTab(szczegoly);
    list::onClick(ui_->LabelWWW, [this] { LabelWWWClick(); });
    list::onClick(ui_->DBTextemail, [this] { DBTextEmailClick(); });

    ui_->DBGridKontakty->setDataSource(m.DSProdKon);
    ui_->DBGridKontakty->setReadOnly(true);
    ui_->DBGridKontakty->setColumns({{QStringLiteral("Imie"), QStringLiteral("Imię")},
                                     {QStringLiteral("Nazwisko")},
                                     {QStringLiteral("Typ"), QStringLiteral("Dział")},
                                     {QStringLiteral("telefon"), QStringLiteral("Telefon")},
                                     {QStringLiteral("email"), QStringLiteral("E-mail")}});
    addSortableGrid(ui_->DBGridKontakty);
    connect(ui_->DBGridKontakty, &QAbstractItemView::doubleClicked, this,
            [this] { AcPoprawKontaktExecute(); });
    // Phone, fax and e-mail show the current contact, not the producer.
    for (db::DBText* t : {ui_->DBTexttelefon, ui_->DBTextfax, ui_->DBTextemail})
        t->setDataSource(m.DSProdKon);
    // With the contact grid focused, Ctrl+Insert, F2, Ctrl+Delete and F5 go to the contact
    // actions. Elsewhere they go to the producer actions and the declared refresh.
    list::shortcutsFollowFocus(ui_->DBGridKontakty,
                               {{nowyK, ins}, {poprawK, f2}, {usunK, del}, {odswiezK, f5}},
                               {{nowy, ins},
                                {popraw, f2},
                                {usun, del},
                                {action(QStringLiteral("AcRefreshProducent")), f5}});

    // The tables are opened only after the declaration and all bindings exist.
    m.OtworzBazy({m.ADSProducent, m.ADSProdKon});
    FormProducenci = this;
    // What each action writes decides the right it needs, whatever its name.
    requireRights(this, {{"AcPoprawProducent", Right::Edit}, {"AcPostProducent", Right::Edit},
                         {"AcPoprawKontakt", Right::Edit}});
    finishCreate();
}

TFormProducenci::~TFormProducenci() {
    // The global is cleared only while it still points at this window, so a newer list stored
    // there is kept.
    if (FormProducenci == this) FormProducenci = nullptr;
}

// With ActionProducenci checked the result is "Typ = 'PRODUCENT/IMPORTER'", and with ActionSerwisy
// it is "Typ = 'SERWIS'". Wszyscy, or no group yet, gives an empty list.
QStringList TFormProducenci::ograniczenia() const {
    if (!typy_) return {};
    if (action(QStringLiteral("ActionProducenci"))->isChecked())
        return {QStringLiteral("Typ = '%1'").arg(kProducent)};
    if (action(QStringLiteral("ActionSerwisy"))->isChecked())
        return {QStringLiteral("Typ = '%1'").arg(kSerwis)};
    return {};
}

int TFormProducenci::Execute(int id) {
    // The row is located by Id; toInt turns a null result into 0.
    return pick(QStringLiteral("Id"), id).toInt();
}

void TFormProducenci::AcInsertProducentaExecute() {
    // insert() comes first, so FormProducent opens on the new row.
    dataSet().insert();
    list::runModal(list::createdOnFirstUse(FormProducent, this));
}

void TFormProducenci::AcPoprawProducentExecute() {
    if (dataSet().isEmpty()) return;
    dataSet().edit();
    list::runModal(list::createdOnFirstUse(FormProducent, this));
}

// Three gates come before deletion. PowodOdmowyUsunieciaProducenta must return an empty reason for
// the row's Id and code, the user must answer Yes, and then OK the warning that every contact goes
// too.
void TFormProducenci::AcDeleteProducentaExecute() {
    db::DataSet& ds = dataSet();
    if (ds.isEmpty()) return;
    const QString powod =
        PowodOdmowyUsunieciaProducenta(ds.fieldByName(QStringLiteral("Id")).asLargeInt(),
                                       ds.fieldByName(QStringLiteral("KodProducenta")).asString());
    if (!powod.isEmpty()) {
        KomunikatBledu(powod, QStringLiteral("Błąd"));
        return;
    }
    const QString pytanie =
        QStringLiteral("%1 będzie usunięty z listy Producentów / Serwisów!")
            .arg(ds.fieldByName(QStringLiteral("Nazwa")).asString()) +
        QStringLiteral("\r\nUsunięcie jest nieodwracalne!!!\r\nCzy napewno chcesz to zrobić?");
    if (PytanieTakNieAnuluj(pytanie, QStringLiteral("Usunięcie")) != mrYes) return;
    if (OstrzezenieOkAnuluj(
            QStringLiteral("Zostaną również usunięte wszystkie kontakty\r\nUsuwać?"),
            QStringLiteral("Ostrzeżenie")) != mrOk)
        return;
    UsunProducentaZKontaktami(ds);
}

void TFormProducenci::AcPostProducentExecute() {
    if (dataSet().editing()) dataSet().post();
}

void TFormProducenci::AcCancelProducentExecute() {
    if (dataSet().editing()) dataSet().cancel();
}

void TFormProducenci::AcInsertKontaktExecute() {
    // A contact is added only under an existing producer row.
    if (dataSet().isEmpty()) return;
    Modul_bazy->ADSProdKon->insert();
    list::runModal(list::createdOnFirstUse(FormProdKontakt, this));
}

void TFormProducenci::AcPoprawKontaktExecute() {
    if (dataSet().isEmpty()) return;
    db::DataSet& k = *Modul_bazy->ADSProdKon;
    // Popraw on an empty contact list starts a new contact instead of doing nothing.
    if (k.isEmpty())
        k.insert();
    else
        k.edit();
    list::runModal(list::createdOnFirstUse(FormProdKontakt, this));
}

void TFormProducenci::AcDeleteKontaktExecute() {
    db::DataSet& k = *Modul_bazy->ADSProdKon;
    if (k.isEmpty()) return;
    const QString pytanie =
        QStringLiteral("%1 będzie usunięty z listy kontaktów!")
            .arg(k.fieldByName(QStringLiteral("Imie")).asString() + QLatin1Char(' ') +
                 k.fieldByName(QStringLiteral("Nazwisko")).asString()) +
        QStringLiteral("\r\nUsunięcie jest nieodwracalne!!!\r\nCzy napewno chcesz to zrobić?");
    // The question names the contact's first and last name, and only Yes deletes.
    if (PytanieTakNieAnuluj(pytanie, QStringLiteral("Usunięcie")) == mrYes) k.deleteRecord();
}

void TFormProducenci::AcRefreshKontaktExecute() {
    db::DataSet& k = *Modul_bazy->ADSProdKon;
    // The current contact id is remembered across requery and located again. For an inactive or
    // empty set, the invalid QVariant skips the locate.
    const QVariant id =
        k.active() && !k.isEmpty() ? k.fieldByName(QStringLiteral("id")).value() : QVariant();
    k.requery();
    if (id.isValid()) k.locate(QStringLiteral("id"), id);
}

void TFormProducenci::LabelWWWClick() {
    // WWW is read only from an active set, and blank or whitespace-only addresses are not opened.
    const QString www =
        dataSet().active() ? dataSet().fieldByName(QStringLiteral("WWW")).asString() : QString();
    if (!www.trimmed().isEmpty()) list::openWebAddress(www);
}

void TFormProducenci::DBTextEmailClick() {
    db::DataSet& k = *Modul_bazy->ADSProdKon;
    // The address comes from the current contact, since DBTextemail shows DSProdKon.
    if (k.active() && !k.isEmpty())
        list::composeMailTo(k.fieldByName(QStringLiteral("email")).asString());
}

void ZarejestrujProducentow() {
    // The pick entry "Execute" passes its QVariant argument as an int Id.
    list::registerListWindow<TFormProducenci>(
        QStringLiteral("TFormProducenci"), FormProducenci,
        {{QStringLiteral("Execute"), [](TFormProducenci& l, const QVariant& id) -> QVariant {
              return l.Execute(id.toInt());
          }}});
}

}  // namespace rpr
