/*
 * Builds the three address dictionaries (districts, communes, postal codes) as one list window
 * class driven by a descriptor. SlownikPowiatow, SlownikGmin and SlownikKodow each fill an
 * OpisSlownika, and TFormSlownik turns it into a grid declaration, actions, a detail panel and a
 * position label. The actions and mayClose all work on the dataset named by the descriptor, with a
 * batch step added when zapisWsadowy is set. ZarejestrujSlowniki registers a factory per
 * dictionary that keeps the last created window in its global pointer.
 */
#include "registries/Slowniki.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/Uprawnienia.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/PostalCodes.h"

namespace rpr {

// Each QPointer clears itself when its window is destroyed, so the registry's accessor returns
// null rather than a dangling window.
QPointer<TFormSlownik> FormPowiaty;
QPointer<TFormSlownik> FormGminy;
QPointer<TFormSlownik> FormKody;

namespace {
// Shared by the district and commune dictionaries; the postal code dictionary sets no insert, edit
// or delete shortcut, so those actions get empty key sequences.
const QKeySequence kIns(Qt::Key_Insert);
const QKeySequence kUsun(Qt::CTRL | Qt::Key_Delete);

// What every dictionary names: window, dataset with its field, lookup dataset with its field.
OpisSlownika Opis(const char* nazwa, const char* tytul, const char* etykieta, db::DataSet* zbior,
                  const char* pole, db::DataSet* zbiorListy, const char* sortListy) {
    // Every text argument is read as UTF-8; fields not given here keep their defaults from
    // OpisSlownika.
    OpisSlownika o;
    o.nazwa = QString::fromUtf8(nazwa);
    o.tytul = QString::fromUtf8(tytul);
    o.etykieta = QString::fromUtf8(etykieta);
    o.zbior = zbior;
    o.pole = QString::fromUtf8(pole);
    o.zbiorListy = zbiorListy;
    o.sortListy = QString::fromUtf8(sortListy);
    return o;
}
}  // namespace

OpisSlownika SlownikPowiatow() {
    // The district list sorts its lookup dataset ADSWoj by Wojewodztwo, and the constructor later
    // appends " ASC".
    OpisSlownika o = Opis("FormPowiaty", "Powiaty", " Kartoteka powiatów", Modul_bazy->ADSPow,
                          "Powiat", Modul_bazy->ADSWoj, "Wojewodztwo");
    o.edytory = {{QStringLiteral("Powiat:"), QStringLiteral("Powiat"), true},
                 {QStringLiteral("Miasto powiatowe:"), QStringLiteral("MiastoPowiatowe"), true},
                 {QStringLiteral("Województwo:"), QStringLiteral("WojewodztwoID"), false,
                  Modul_bazy->DSWoj, QStringLiteral("ID"), QStringLiteral("Wojewodztwo"),
                  QStringLiteral("Wybierz województwo")}};
    o.nowy = QStringLiteral("Nowy");
    o.skrotNowy = kIns;
    o.skrotPopraw = QKeySequence(Qt::Key_F4);
    o.skrotUsun = kUsun;
    o.pytanieUsun = QStringLiteral(
        "Bieżący POWIAT zostanie nieodwracalnie usunięty listy!!!\r\nGMINY i KODY należące do tego "
        "POWIATU nie "
        "będą mogły odnaleźć WOJEWÓDZTWA!!!\r\nCzy napewno chcesz usunąć powiat?");
    o.pytanieZamknij = QStringLiteral(
        "Dane POWIATÓW zostały zmienione!\r\nZmiany te będą miały wpływ na bazę GMIN i KODÓW "
        "POCZTOWYCH!\r\nCzy zachować zmiany?");
    o.tytulZamknij = QStringLiteral("Zmieniono dane");
    // Only the district dictionary draws its unfocused selection in button-face colours.
    o.kolorPrzycisku = true;
    return o;
}

OpisSlownika SlownikGmin() {
    OpisSlownika o = Opis("FormGminy", "Gminy", " Kartoteka gmin", Modul_bazy->ADSGminy, "Gmina",
                          Modul_bazy->ADSPow, "Powiat");
    o.edytory = {
        {QStringLiteral("Nazwa gminy:"), QStringLiteral("Gmina"), true},
        {QStringLiteral("Powiat:"), QStringLiteral("PowiatID"), false, Modul_bazy->DSPow,
         QStringLiteral("ID"), QStringLiteral("Powiat"), QStringLiteral("Wybierz powiat")}};
    o.nowy = QStringLiteral("Nowa");
    o.skrotNowy = kIns;
    o.skrotPopraw = QKeySequence(Qt::Key_F2);
    o.skrotUsun = kUsun;
    o.skrotOdswiez = QKeySequence(Qt::Key_F5);
    o.pytanieUsun = QStringLiteral(
        "Bieżąca GMINA zostanie nieodwracalnie usunięta listy!!!\r\nKODY pocztowe należące do tej "
        "GMINY nie będą "
        "mogły odnaleźć POWIATU i WOJEWÓDZTWA!!!\r\nCzy na pewno chcesz usunąć gminę?");
    o.pytanieZamknij = QStringLiteral(
        "Dane GMIN zostały zmienione!\r\nZmiany te będą miały wpływ na bazę KODÓW "
        "pocztowych!\r\nCzy zachować "
        "zmiany?");
    o.tytulZamknij = QStringLiteral("Zmieniono dane");
    // Communes and postal codes hold changes as a pending batch, so Zapisz, Anuluj and mayClose
    // also apply or drop that batch.
    o.zapisWsadowy = true;
    return o;
}

OpisSlownika SlownikKodow() {
    OpisSlownika o = Opis("FormKody", "Kody", " Kartoteka kodów pocztowych", Modul_bazy->ADSKody,
                          "KodPocztowy", Modul_bazy->ADSGminy, "Gmina");
    o.tytulKolumny = QStringLiteral("Kod pocztowy");
    list::DetailEditor kod{QStringLiteral("Kod pocztowy:"), QStringLiteral("KodPocztowy"), true};
    // The postal code editor is the only one with an input mask.
    kod.inputMask = list::kPostalCodeMask;
    o.edytory = {kod,
                 {QStringLiteral("Miasto:"), QStringLiteral("Miasto"), true},
                 {QStringLiteral("Gmina:"), QStringLiteral("GminaID"), false, Modul_bazy->DSGminy,
                  QStringLiteral("ID"), QStringLiteral("Gmina"), QStringLiteral("Wybierz gminę")}};
    o.nowy = QStringLiteral("Nowy");
    o.skrotOdswiez = QKeySequence(Qt::Key_F5);
    o.pytanieUsun = QStringLiteral(
        "Bieżący KOD POCZTOWY zostanie usunięty listy!!!\r\nUsunięcie jest nieodwracalne\r\nCzy na "
        "pewno chcesz "
        "usunąć Kod pocztowy?");
    o.pytanieZamknij = QStringLiteral(
        "Dane KODÓW zostały zmienione\r\nZmiany te będą miały wpływ inne bazy\r\nCzy zachować "
        "zmiany?");
    o.tytulZamknij = QStringLiteral("Zmienione dane!");
    o.zapisWsadowy = true;
    o.filtr = true;
    // Only the postal code dictionary has the search filter and a double click anywhere on the
    // window that starts editing.
    o.dwuklikOkna = true;
    return o;
}

TFormSlownik::TFormSlownik(const OpisSlownika& opis, QWidget* parent)
    : ListWindow(parent), opis_(opis) {
    // Both the edited dataset and its lookup dataset are opened before the list declaration refers
    // to them.
    Modul_bazy->OtworzBazy({opis_.zbior, opis_.zbiorListy});
    list::ListDeclaration d;
    d.name = opis_.nazwa;
    d.caption = opis_.tytul;
    d.dataSet = opis_.zbior;
    d.gridName = QStringLiteral("DBGrid1");
    d.columns = {{opis_.pole, opis_.tytulKolumny}};
    // For example the district list starts sorted as "Powiat ASC".
    d.initialSort = opis_.pole + QLatin1String(" ASC");
    d.enterInGridMovesFocus = true;
    d.boldTitles = true;
    d.stretchLastColumn = true;
    d.sideLabel = opis_.etykieta;
    if (opis_.filtr) {
        d.search = list::SearchKind::FilterOnly;
        // The searched columns are fixed to the postal code fields, which fits because only
        // SlownikKodow sets filtr.
        d.searchedColumns = {QStringLiteral("KodPocztowy"), QStringLiteral("Miasto")};
        d.searchButton = true;
        d.cancelFilterName = QStringLiteral("AcAnulujFiltr");
    }
    d.refreshName = QStringLiteral("AcDSRefresh");
    d.refreshShortcut = opis_.skrotOdswiez;
    declare(std::move(d));

    if (opis_.filtr) {
        auto* l = new QLabel(QStringLiteral("Wpisz szukany kod lub miasto:"), this);
        l->setObjectName(QStringLiteral("LabelWyszukaj"));
        // Index 0 puts the prompt ahead of whatever the declaration placed in the search area.
        searchArea()->insertWidget(0, l);
    }
    // The member function pointer is taken as a generic parameter and captured by value, so each
    // action calls its handler on this window when triggered.
    const auto dodaj = [this](const char* nazwa, const QString& tekst, const QKeySequence& skrot,
                              auto f) {
        addListAction({QString::fromLatin1(nazwa), tekst, skrot, [this, f] { (this->*f)(); }});
    };
    dodaj("AcDSInsert", opis_.nowy, opis_.skrotNowy, &TFormSlownik::Nowy);
    dodaj("AcDSEdit", QStringLiteral("Popraw"), opis_.skrotPopraw, &TFormSlownik::Popraw);
    dodaj("AcDSDelete", QStringLiteral("Usuń"), opis_.skrotUsun, &TFormSlownik::Usun);
    // Saving and dropping act on the row being edited, so they are on only while one is.
    requireRight(addListAction({QStringLiteral("AcDSPost"), QStringLiteral("Zapisz"), {}, [this] { Zapisz(); }, true}),
                 Right::Edit);
    addListAction({QStringLiteral("AcDSCancel"), QStringLiteral("Anuluj"), {}, [this] { Anuluj(); }, true});
    onGridDoubleClick = [this] { Popraw(); };
    addDetailPanel(QStringLiteral("PanelDanych"), QString(), opis_.edytory);
    pozycja_ = new QLabel(this);
    pozycja_->setObjectName(QStringLiteral("LabelPozycja"));
    detailArea()->addWidget(pozycja_);
    // Scrolling, a data change and a state change each redraw the "n / count" label.
    connect(dataSource(), &db::DataSource::scrolled, this, &TFormSlownik::pokazPozycje);
    connect(dataSource(), &db::DataSource::dataSetChanged, this, &TFormSlownik::pokazPozycje);
    connect(dataSource(), &db::DataSource::stateChanged, this, &TFormSlownik::pokazPozycje);
    if (opis_.kolorPrzycisku)
        grid()->unfocusedSelection = {palette().color(QPalette::ButtonText),
                                      palette().color(QPalette::Button)};
    // The sort goes on the lookup dataset (for example ADSPow for communes), not on the listed
    // one.
    opis_.zbiorListy->setSort(opis_.sortListy + QLatin1String(" ASC"));
    finishCreate();
    // Shows the position once at creation, since none of the connected signals may have fired yet.
    pokazPozycje();
}

TFormSlownik::~TFormSlownik() = default;

QWidget* TFormSlownik::edytorGlowny() const {
    // Finds the child whose objectName is "DBEdit" followed by the main field, e.g.
    // DBEditKodPocztowy for postal codes.
    return findChild<QWidget*>(QStringLiteral("DBEdit") + opis_.pole);
}

void TFormSlownik::Nowy() {
    // Focus moves to the main editor first, then a new row is started.
    edytorGlowny()->setFocus();
    dataSet().insert();
}

void TFormSlownik::Popraw() {
    // An empty dataset has no row to edit, so nothing happens.
    if (dataSet().isEmpty()) return;
    edytorGlowny()->setFocus();
    dataSet().edit();
}

void TFormSlownik::Usun() {
    if (dataSet().isEmpty()) return;
    // Only Yes deletes; No and Cancel both leave the row in place.
    if (PytanieTakNieAnuluj(opis_.pytanieUsun, QStringLiteral("Usunięcie")) == mrYes)
        dataSet().deleteRecord();
}

bool TFormSlownik::Zapisz() {
    return Bezpiecznie([this] {
        db::DataSet& ds = dataSet();
        // The edited row is posted first so it becomes part of the pending changes before the
        // batch is applied.
        if (ds.editing()) ds.post();
        if (opis_.zapisWsadowy && ds.hasPendingChanges()) ds.updateBatch();
    });
}

void TFormSlownik::Anuluj() {
    db::DataSet& ds = dataSet();
    if (ds.editing()) ds.cancel();
    // Same order as Zapisz: the row edit is dropped, then any batch of earlier posted changes.
    if (opis_.zapisWsadowy && ds.hasPendingChanges()) ds.cancelBatch();
}

bool TFormSlownik::mayClose() {
    db::DataSet& ds = dataSet();
    // A closed dataset, or one with no edit in progress and nothing pending, closes without
    // asking.
    if (!ds.active() || !(ds.editing() || ds.hasPendingChanges())) return true;
    switch (PytanieTakNieAnuluj(opis_.pytanieZamknij, opis_.tytulZamknij)) {
        case mrYes:
            // Yes closes only if saving returns true; No discards and closes; any other answer
            // keeps the window open.
            return Zapisz();
        case mrNo:
            Bezpiecznie([this] { Anuluj(); });
            return true;
        default:
            return false;
    }
}

void TFormSlownik::listShown() {
    grid()->setFocus();
}

void TFormSlownik::listClosed() {
    if (searchBox()) {
        // Signals are blocked so clearing the text does not set off the handlers connected to the
        // search box.
        const QSignalBlocker b(searchBox());
        searchBox()->clear();
    }
}

void TFormSlownik::mouseDoubleClickEvent(QMouseEvent* e) {
    if (opis_.dwuklikOkna) Bezpiecznie([this] { Popraw(); });
    // The base handler still runs after the edit attempt.
    ListWindow::mouseDoubleClickEvent(e);
}

QString TFormSlownik::Pozycja() const {
    const db::DataSet& ds = dataSet();
    if (!ds.active()) return {};
    // For example the third of 17 rows gives "3 / 17"; an inactive dataset gives an empty label.
    return QString::number(ds.recNo()) + QLatin1String(" / ") + QString::number(ds.recordCount());
}

void TFormSlownik::pokazPozycje() {
    pozycja_->setText(Pozycja());
}

void ZarejestrujSlowniki() {
    WindowRegistry& r = WindowRegistry::global();
    const auto jeden = [&r](const char* klasa, QPointer<TFormSlownik>& global,
                            OpisSlownika (*opis)()) {
        // The factory calls the descriptor function each time, so every new window is built from
        // the current Modul_bazy datasets; the second callable returns the live window or null.
        r.registerList(
            QString::fromLatin1(klasa),
            [&global, opis](QWidget* parent) -> QWidget* {
                global = new TFormSlownik(opis(), parent);
                return global.data();
            },
            [&global]() -> QWidget* { return global.data(); });
    };
    jeden("TFormPowiaty", FormPowiaty, &SlownikPowiatow);
    jeden("TFormGminy", FormGminy, &SlownikGmin);
    jeden("TFormKody", FormKody, &SlownikKodow);
}

}  // namespace rpr
