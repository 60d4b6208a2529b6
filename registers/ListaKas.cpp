/*
 * Shows the cash registers in one list window with two pages, the full register file and the
 * registers due for inspection. Both pages share one grid and the data module's ADSKasy dataset.
 * The constructor declares the list and builds the panels, actions, detail panels and menus, then
 * reads the stored settings and opens the file query. UstawStrone switches pages: it keeps the old
 * page's sort and grid layout, swaps the query text (PokazKartoteke or PokazDoPrzegladu) and
 * restores the new page's columns and sort. ZarejestrujListeKas publishes the window and its
 * operations in the window registry so other windows can reach it.
 */
#include "registers/ListaKas.h"

#include <algorithm>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Ustawienia.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "registers/PodpowiedzKas.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "shell/list/LetterCase.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/NamedWindow.h"
#include "shell/list/StatusPanels.h"
#include "shell/list/RecordWindow.h"
#include "shell/list/SafeLinks.h"
#include "shell/list/WhileEditing.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/lookup/ZegarJednorazowy.h"
#include "ui_ListaKasPanele.h"
#include "ui_ListaKasSzczegoly.h"

namespace rpr {

// Set to the constructed window in the constructor; being a QPointer, it goes back to null once
// that window is destroyed.
QPointer<TFrmListaKasTC> FrmListaKasTC;

namespace {

// Builds one grid column. The field name is Latin-1 and the caption is UTF-8 because captions
// carry Polish letters; `ukryta` starts the column hidden, so it can only be shown through the
// column choice.
list::ListColumn k(const char* pole, const char* tytul, bool ukryta = false) {
    return list::ListColumn{QString::fromLatin1(pole), QString::fromUtf8(tytul), ukryta};
}

// File page columns: the first nine are shown and the rest start hidden. Wybrana is listed as
// shown, but pokazKolumneWybrana hides it again whenever marking mode is off.
QList<list::ListColumn> KolumnyKartoteki() {
    return {k("NrUnikatowy", "Nr unikatowy"), k("NrSeryjny", "Nr seryjny"), k("Nazwa", "Model"),
            k("Kodfirmy", "Kod firmy"), k("KodMInst", "Miejsce instalacji"),
            k("DataOstPrzegladu", "Ostatni przegląd"), k("DataSprzedazy", "Data sprzedaży"),
            k("DataFiskalizacji", "Data fiskalizacji"), k("Wybrana", "Wybrana"),
            k("Nip", "NIP", true), k("NazwaFirmy", "Nazwa firmy", true),
            k("DataNastPrzegladu", "Następny przegląd", true), k("Ulica", "Ulica", true),
            k("KodPocztowy", "Kod pocztowy", true), k("Miasto", "Miasto", true),
            k("IReparant", "Reparant", true), k("IIReparant", "II reparant", true),
            k("CoIlePrzeglad", "Co ile przegląd", true),
            k("NrEwidencyjny", "Nr ewidencyjny", true), k("NrGwar", "Nr gwarancji", true),
            k("DataLikwidacji", "Data likwidacji", true), k("IloscRap", "Ilość raportów", true),
            k("PozostIloscRap", "Pozostało raportów", true)};
}

// Settings group holding both pages' sorts; the constructor reads it and zapiszUstawienia writes
// it.
const QString kUstawieniaSiatki = QStringLiteral("FrmListaKasTCGrid");
// When "only marked" is ticked, the list's filter text is this condition alone; the search text,
// street, postcode, city, producer and repairer are all ignored.
const QString kFiltrZaznaczonych = QStringLiteral("Wybrana = TRUE");

// Data-aware controls of a panel named after their field and the panel's suffix
// ("DBEditTelefon1Firmy": Telefon1), bound to the source.
template <class Kontrolka>
void PowiazPola(QWidget* panel, db::DataSource* zrodlo, const QString& przedrostek,
                const QString& przyrostek) {
    // findChildren searches the whole subtree. For prefix "DBEdit" and suffix "Firmy",
    // "DBEditTelefon1Firmy" binds to field Telefon1. Controls without the prefix are skipped, and
    // with an empty suffix nothing is chopped.
    for (Kontrolka* k : panel->findChildren<Kontrolka*>()) {
        QString pole = k->objectName();
        if (!pole.startsWith(przedrostek)) continue;
        pole = pole.mid(przedrostek.size());
        if (!przyrostek.isEmpty() && pole.endsWith(przyrostek)) pole.chop(przyrostek.size());
        k->setDataSource(zrodlo);
        k->setDataField(pole);
    }
}

// Both display-only texts and edits of the panel get bound to the same source.
void PowiazPanel(QWidget* panel, db::DataSource* zrodlo, const QString& przyrostek) {
    PowiazPola<db::DBText>(panel, zrodlo, QStringLiteral("DBText"), przyrostek);
    PowiazPola<db::DBEdit>(panel, zrodlo, QStringLiteral("DBEdit"), przyrostek);
}

// Returns an invalid QVariant when the dataset is closed or has no rows; the action handlers below
// test isValid and do nothing in that case.
QVariant IdKasy(db::DataSet& ds) {
    return ds.active() && !ds.isEmpty() ? ds.fieldByName(QStringLiteral("ID")).value() : QVariant();
}

// Returns 0 for a closed or empty dataset, and callers treat 0 as "no key".
qint64 Klucz(db::DataSet& ds, const char* pole) {
    return ds.active() && !ds.isEmpty() ? ds.fieldByName(QString::fromLatin1(pole)).asLargeInt()
                                        : 0;
}

// What the list opens for the windows it leads to: once its first screen is painted, read in
// steps while the clerk already reads and types; at once when a window needs them sooner.
void otworzPoPierwszymEkranie(bool teraz) {
    // With `teraz`, OtworzBazy opens the two datasets before returning. Otherwise each one is only
    // marked with openWhenRead.
    TModul_bazy& m = *Modul_bazy;
    if (teraz) {
        m.OtworzBazy({m.ADSFirmyAll, m.ADSTypKasyAll});
        return;
    }
    for (db::DataSet* ds : {static_cast<db::DataSet*>(m.ADSFirmyAll), static_cast<db::DataSet*>(m.ADSTypKasyAll)})
        ds->openWhenRead();
}

// The due page leads with the next-inspection date and the module end date, the two dates its
// colouring and date radio buttons choose between.
QList<list::ListColumn> KolumnyDoPrzegladu() {
    return {k("DataNastPrzegladu", "Następny przegląd"), k("DataWyliczRap", "Koniec modułu"),
            k("NrUnikatowy", "Nr unikatowy"), k("NrSeryjny", "Nr seryjny"),
            k("DataOstPrzegladu", "Ostatni przegląd"), k("Kodfirmy", "Kod firmy"),
            k("NazwaFirmy", "Nazwa firmy"), k("Miasto", "Miasto"), k("Nip", "NIP", true),
            k("KodMInst", "Miejsce instalacji", true), k("Ulica", "Ulica", true),
            k("KodPocztowy", "Kod pocztowy", true), k("IReparant", "Reparant", true),
            k("IIReparant", "II reparant", true), k("Nazwa", "Model", true),
            k("CoIlePrzeglad", "Co ile przegląd", true),
            k("NrEwidencyjny", "Nr ewidencyjny", true),
            k("DataSprzedazy", "Data sprzedaży", true),
            k("DataFiskalizacji", "Data fiskalizacji", true), k("NrGwar", "Nr gwarancji", true),
            k("Wybrana", "Wybrana", true), k("IloscRap", "Ilość raportów", true),
            k("PozostIloscRap", "Pozostało raportów", true)};
}

const QString kSiatkaKartoteki = QStringLiteral("gridListaKas");
// A row count, not a size in pixels: the first read of ADSKasy stops after this many rows.
constexpr int kPierwszyEkran = 200;  // rows read before the first paint, more than a screen holds
const QString kSiatkaDoPrzegladu = QStringLiteral("gridKasy2Przegl");

}  // namespace

TFrmListaKasTC::TFrmListaKasTC(QWidget* parent)
    : ListWindow(parent),
      ui_(std::make_unique<Ui::ListaKasPanele>()),
      szczegoly_(std::make_unique<Ui::ListaKasSzczegoly>()) {
    // Producers and repairers are opened here because the two lookup combos bound below list them.
    TModul_bazy& m = *Modul_bazy;
    // The registers open once, below, with the status boxes' parameters; all taxpayers and all
    // models, which the first screen does not show, once it is painted (or when first needed).
    m.OtworzBazy({m.ADSProducent, m.ADSSerw});
    {
        // The fallbacks are the members' current values, so a missing key leaves the defaults in
        // place.
        const auto s = OtworzUstawienia(kUstawieniaSiatki);
        sortAktywne_ = s->value(QStringLiteral("SortAktywne"), sortAktywne_).toString();
        sortDoPrzegladu_ = s->value(QStringLiteral("SortDoPrzegladu"), sortDoPrzegladu_).toString();
    }
    // The file query's text is kept so PokazKartoteke can restore it after the due page has
    // replaced it.
    sqlKartoteki_ = m.ADSKasy->commandText();
    // A screen of registers first, the rest while the clerk already reads and types; a page's
    // registers kept while the other page shows, for coming back to them unchanged.
    m.ADSKasy->setFirstRows(kPierwszyEkran);
    // Two readings are kept; the destructor sets both this and the first-rows limit back to 0.
    m.ADSKasy->setKeptReadings(2);
    list::ListDeclaration d;
    d.name = QStringLiteral("FrmListaKasTC");
    d.caption = QStringLiteral("Lista Kas");
    d.sideLabel = QStringLiteral("Kartoteka kas ");
    d.moduleWindow = OknoListy::FrmListaKasTC;
    d.dataSet = m.ADSKasy;
    d.gridName = kSiatkaKartoteki;
    d.columns = KolumnyKartoteki();
    d.keyField = QStringLiteral("ID");
    d.initialSort = sortAktywne_;
    d.search = list::SearchKind::SearchOrFilter;
    d.searchCaption = QStringLiteral("Szukaj:");
    // The argument is ignored: the filter is rebuilt each time from the marked-only box or from
    // warunki().
    d.filterText = [this](const QString&) {
        return ui_->chkZaznaczone->isChecked() ? kFiltrZaznaczonych : FiltrListyKas(warunki());
    };
    // Quote keys typed in the grid stay with the grid, and the search box refuses the apostrophe,
    // so that character never reaches the filter text.
    d.gridKeysLeftToGrid = QStringLiteral("\"'");
    d.boxRefusedChars = QStringLiteral("'");
    d.cancelFilterName = QStringLiteral("ActionAnulujFiltr");
    d.keepRowOnCancelFilter = true;
    // Signals are blocked so that emptying the three boxes does not trigger one filter run per
    // box.
    d.clearOwnBoxes = [this] {
        for (QLineEdit* e : {ui_->EdUlica, ui_->EdKodP, ui_->EdMiasto}) {
            const QSignalBlocker b(e);
            e->clear();
        }
    };
    d.refreshName = QStringLiteral("AcRefreshKasy");
    d.refresh = list::RefreshKind::LocateByKey;
    d.refreshShortcut = QKeySequence(Qt::Key_F5);
    // Four panels: panel 1 shows the current register's Status (pokazStatus), panel 2 the row
    // count and panel 3 the state.
    d.statusPanels = {200, 150, 80, 0};
    d.countPanel = 2;
    d.statePanel = 3;
    d.countCaption = QStringLiteral("Liczba kas:");
    d.storeSettings = true;
    d.storedPanels = {QStringLiteral("ndokpDaneFirmy"), QStringLiteral("ndokpOgolne"),
                      QStringLiteral("ndokpDanePodatnikaEdit")};
    d.columnChoice = true;
    declare(std::move(d));

    // The pager with each page's controls and the grid of the page shown, the status and
    // search panels on its right; the details pager below.
    auto* panele = new QWidget(this);
    // The panels widget fills the grid pane with stretch 1. polozSiatke then moves the grid onto
    // the page that strona_ names.
    ui_->setupUi(panele);
    gridPane()->addWidget(panele, 1);
    polozSiatke();
    // Room for the search panel's title on two lines.
    ui_->LabelSzukanie->setMinimumHeight(2 * ui_->LabelSzukanie->fontMetrics().lineSpacing() + 2);
    list::bindFieldsByName(ui_->pglpKasyDPrzegladu, dataSource());
    addFilterEdits({ui_->EdUlica, ui_->EdKodP, ui_->EdMiasto});
    // Defaults to today; wczytajUstawienia, called later in this constructor, replaces it with a
    // stored valid date.
    ui_->DateEditOdkadPatrzec->setDate(ui().now().date());
    // Binds a filter combo to nothing in the record (no source, no field), with items taken from
    // `lista`, keyed by ID, showing `pola` and with `pusty` as the caption for "all". Any change
    // reruns the filter through Bezpiecznie.
    const auto kombi = [this](TQVDBLookupCombo* c, db::DataSource* lista, const char* pola,
                              const char* pusty) {
        list::bindLookup(c, nullptr, QString(), lista, QStringLiteral("ID"),
                         QString::fromLatin1(pola), QString::fromUtf8(pusty));
        c->OnChange = [this] { Bezpiecznie([this] { runFilter(); }); };
    };
    kombi(ui_->JvDBLookupComboProducent, m.DSProducent, "KodProducenta;Nazwa",
          "Wszyscy producenci");
    kombi(ui_->QVDBLookupComboReparant, m.DSSerw, "Nazwisko;Imie", "Wszyscy reparanci");
    // The producer list filters as it is typed when the preferences say so.
    ui_->JvDBLookupComboProducent->setUseFilter(
        reguly::Preferencja(QStringLiteral("RadioButtonProducenciF")).toBool());
    ui_->JvDBLookupComboProducent->setDelayFilterTime(
        reguly::Preferencja(QStringLiteral("DelayProducenciEdit")).toInt());
    connect(ui_->chkZaznaczone, &QCheckBox::toggled, this,
            [this] { Bezpiecznie([this] { TylkoZaznaczone(); }); });
    // The box is enabled only in marking mode (UstawTrybZaznaczania), so outside that mode
    // clicking the label does nothing.
    list::onClick(ui_->LabelZaznaczone, [this] {
        if (ui_->chkZaznaczone->isEnabled()) ui_->chkZaznaczone->toggle();
    });
    // The radio buttons are looked up by name and skipped when absent. Either choice re-enables
    // the search controls and updates the filter-only boxes and the panel title for the new mode.
    for (const char* n : {"RadioButtonWyszukiwanie", "RadioButtonFiltrowanie"})
        if (auto* r = findChild<QRadioButton*>(QString::fromLatin1(n)))
            connect(r, &QRadioButton::clicked, this, [this] { wlaczWyszukiwanie(true); });
    connect(dataSource(), &db::DataSource::scrolled, this, [this] { pokazStatus(); });
    connect(dataSource(), &db::DataSource::dataSetChanged, this, [this] { pokazStatus(); });
    UstawPodpowiedziKas(grid(), jakichKas());
    // Colours each cell from the page, date kind, filter, sort field, marked-only flag, status
    // boxes and today. The row's date is DataNastPrzegladu or DataWyliczRap, depending on the
    // radio button.
    grid()->cellColours = [this](int wiersz, const QString& pole, list::CellColours& c) {
        const auto wartosc = [&](const char* p) { return rowValue(wiersz, QString::fromLatin1(p)); };
        StanSiatkiKas s;
        s.stronaDoPrzegladu = strona_ == StronaDoPrzegladu;
        s.rodzajDaty = ui_->rbDataPrzegladu->isChecked() ? RodzajDatyKas::Przegladu
                                                          : RodzajDatyKas::ZapelnieniaModulu;
        s.filtr = warunki();
        s.poleSortu = sortField();
        s.tylkoWybrane = ui_->chkZaznaczone->isChecked();
        s.obaStatusy =
            ui_->chboxKasyAktywne->isChecked() && ui_->chboxKasyZlikwidowane->isChecked();
        s.dzis = ui().now().date();
        // A serial date of 0, null or negative gives an invalid QDate, so KoloryKomorkiKasy sees
        // that row as having no date.
        const QVariant data = wartosc(s.rodzajDaty == RodzajDatyKas::Przegladu
                                          ? "DataNastPrzegladu"
                                          : "DataWyliczRap");
        WierszKasy w{wartosc("NrUnikatowy").toString(), wartosc("Status").toInt(),
                     data.toDouble() > 0 ? db::DataZSerialu(data.toDouble()) : QDate()};
        const QString tekst = rowValue(wiersz, pole).toString();
        // Only valid colours override, so the grid keeps its own colours wherever the rule returns
        // none.
        const KoloryKomorkiKas k = KoloryKomorkiKasy(s, w, pole, tekst);
        if (k.tlo.isValid()) c.background = k.tlo;
        if (k.czcionka.isValid()) c.text = k.czcionka;
    };

    // Changing a status box resets the status parameters and requeries the k_Kasy datasets.
    connect(ui_->chboxKasyAktywne, &QCheckBox::clicked, this, [this] { UstawStatus(); });
    connect(ui_->chboxKasyZlikwidowane, &QCheckBox::clicked, this, [this] { UstawStatus(); });
    // On the file page UstawParametryDoPrzegladu returns at once, because that query has no date
    // parameters.
    for (QCheckBox* b : {ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3, ui_->CheckBox4})
        connect(b, &QCheckBox::clicked, this, [this] { UstawParametryDoPrzegladu(); });
    for (db::DateEdit* e : {ui_->DateEditOdkadPatrzec, ui_->DateEditDokadPatrzec})
        connect(e, &db::DateEdit::dateChanged, this, [this] { UstawParametryDoPrzegladu(); });
    // The date kind is part of the due query's text, so the query is rebuilt instead of just
    // having its parameters set again.
    connect(ui_->rbDataPrzegladu, &QRadioButton::clicked, this, [this] { PokazDoPrzegladu(); });
    connect(ui_->rbDataZapModulu, &QRadioButton::clicked, this, [this] { PokazDoPrzegladu(); });
    // The tab index is the page number UstawStrone works with.
    connect(ui_->pglstListaKas, &QTabWidget::currentChanged, this,
            [this](int s) { Bezpiecznie([&] { UstawStrone(s); }); });

    const auto akcja = [this](const char* nazwa, const char* tytul, QKeySequence skrot,
                              void (TFrmListaKasTC::*f)()) { addListAction(nazwa, tytul, skrot, f); };
    akcja("AcInsertKase", "Nowa", QKeySequence(Qt::Key_Insert),
          &TFrmListaKasTC::AcInsertKaseExecute);
    akcja("AcPoprawKase", "Popraw", QKeySequence(Qt::Key_F2), &TFrmListaKasTC::AcPoprawKaseExecute);
    akcja("AcDeleteKase", "Usuń kasę", QKeySequence(Qt::CTRL | Qt::Key_Delete),
          &TFrmListaKasTC::AcDeleteKaseExecute);
    akcja("acPrzywrocEdit", "Przywróć", {}, &TFrmListaKasTC::acPrzywrocEditExecute);
    akcja("acZmianaMIEdit", "Zmiana \r\nmiejsca instalacji", {},
          &TFrmListaKasTC::acZmianaMIEditExecute);
    akcja("acKsiazkaSerwisowa", "Ksiazka serwisowa", {}, &TFrmListaKasTC::acKsiazkaSerwisowaExecute);
    akcja("AcWyszukajWGFirm", "Szukaj firmy", {}, &TFrmListaKasTC::AcWyszukajWGFirmExecute);
    // A double click edits the current register, or starts a new one when the list is empty.
    onGridDoubleClick = [this] {
        if (dataSet().active() && !dataSet().isEmpty())
            AcPoprawKaseExecute();
        else
            AcInsertKaseExecute();
    };

    // Each marking action runs under the hourglass and then requeries the whole k_Kasy group, so
    // the Wybrana marks show everywhere.
    const auto zaznaczanie = [this](const char* nazwa, const char* tytul, auto zmiana) {
        addListAction({QString::fromLatin1(nazwa), QString::fromUtf8(tytul), {}, [this, zmiana] {
                           Klepsydra k;
                           zmiana();
                           Modul_bazy->ZrobRequery(QStringLiteral("k_Kasy"), QString());
                       }});
    };
    // Only the IDs of the rows the grid shows now are marked, through the ADOConReparant
    // connection.
    zaznaczanie("acZaznWszystkie", "Zaznacz widoczne", [this] {
        ZmienZaznaczenie(Modul_bazy->ADOConReparant, WidoczneKasy(dataSet(), QStringLiteral("ID")),
                         ZmianaZaznaczenia::Zaznacz);
    });
    zaznaczanie("acOdwrZaznacz", "Odwróć zaznaczenie", [this] {
        ZmienZaznaczenie(Modul_bazy->ADOConReparant, WidoczneKasy(dataSet(), QStringLiteral("ID")),
                         ZmianaZaznaczenia::Odwroc);
    });
    // Clears every mark, not just the visible ones.
    zaznaczanie("acOdznaczWszystkie", "Odznacz wszystkie",
                [] { OdznaczWszystkieKasy(Modul_bazy->ADOConReparant); });

    addListAction({QStringLiteral("AcPrint"), QStringLiteral("Wydruki"),
                   QKeySequence(Qt::CTRL | Qt::Key_P), [this] { AcPrintExecute(); }});
    akcja("AcWykPrzegladEdit", "Wykonaj przegląd", {}, &TFrmListaKasTC::AcWykPrzegladEditExecute);
    akcja("ActionLikwidacjaEdit", "Zlikwiduj kasę", {},
          &TFrmListaKasTC::ActionLikwidacjaEditExecute);
    akcja("AcFormLikwidacji", "Formularz likwidacji", {}, &TFrmListaKasTC::AcFormLikwidacjiExecute);
    akcja("AcFiskalizacjaEdit", "Ufiskalnienie kasy", {},
          &TFrmListaKasTC::AcFiskalizacjaEditExecute);
    // Has no handler of its own; its toggled signal, connected below, switches marking mode.
    QAction* zaznaczanieAkcja =
        addListAction({QStringLiteral("acZaznaczanie"), QStringLiteral("Zaznacz"), {}, {}});
    zaznaczanieAkcja->setCheckable(true);
    connect(zaznaczanieAkcja, &QAction::toggled, this,
            [this](bool t) { Bezpiecznie([&] { UstawTrybZaznaczania(t); }); });
    // The column Wybrana shown or hidden in the column choice switches the marking mode too.
    connect(grid(), &list::ListGrid::columnsChosen, this, [this] {
        const int kolumna = grid()->dataSetModel()->columnOf(QStringLiteral("Wybrana"));
        if (kolumna >= 0)
            Bezpiecznie([&] { UstawTrybZaznaczania(!grid()->isColumnHidden(kolumna)); });
    });
    // Looked up by name in the loop below, so every name here must belong to an action created
    // above; AcRefreshKasy comes from the declaration's refreshName.
    static const std::pair<const char*, const char*> kPodpowiedzi[] = {
        {"AcInsertKase", "Dodaje nową kasę do kartoteki"},
        {"AcPoprawKase", "Popraw dane kasy w kartotece"},
        {"AcDeleteKase", "Usuń kasę z kartoteki"},
        {"AcPrint", "Otwiera okno z wydrukami"},
        {"ActionLikwidacjaEdit", "Zlikwiduj bieżącą kasę"},
        {"acPrzywrocEdit", "Przywróć zlikwidowaną kasę."},
        {"AcFormLikwidacji", "Wypełnij formularz likwidacji kasy."},
        {"AcWyszukajWGFirm", "Wyszukaj kasy jednej firmy \r\nkorzystając z okna listy firm"},
        {"AcRefreshKasy", "Odśwież tabelę kas "},
    };
    for (const auto& [nazwa, podpowiedz] : kPodpowiedzi)
        action(QString::fromLatin1(nazwa))->setToolTip(QString::fromUtf8(podpowiedz));
    // These two come after all actions are created: budujMenu and the rights check in
    // budujSzczegoly find actions by name.
    budujSzczegoly();
    budujMenu();
    // The panels on the right scroll rather than take the grid's and the details' height; they
    // keep their width.
    ui_->prawyScroll->setMinimumWidth(
        ui_->prawyPanel->sizeHint().expandedTo(ui_->prawyPanel->minimumSize()).width() +
        ui_->prawyScroll->verticalScrollBar()->sizeHint().width());

    // Passing false defers opening all taxpayers and models; AcEdFirmeExecute and
    // AcMiejscInstalExecute open them at once if they are needed sooner.
    afterFirstPaint([] { otworzPoPierwszymEkranie(false); });
    FrmListaKasTC = this;
    // Settings are read before the data is opened, because the stored status boxes feed the
    // parameters in otworzKasy.
    wczytajUstawienia();
    otworzKasy();
    finishCreate();
    dataSet().first();  // the first register by the grid's sort
    // The other register datasets follow the status boxes too.
    Modul_bazy->ZrobRequery(QStringLiteral("k_Kasy"), m.ADSKasy->objectName());
    // wczytajUstawienia set the action with its signals blocked, so the grid and the marked-only
    // box get that stored mode here.
    UstawTrybZaznaczania(zaznaczanieAkcja->isChecked());
    pokazStatus();
}

// ADSKasy is left with the file query for the other windows.
TFrmListaKasTC::~TFrmListaKasTC() {
    // Going back to the file query before teardown leaves ADSKasy as other windows expect it. The
    // first-rows and kept-readings limits are removed so those windows read the whole set.
    if (strona_ == StronaDoPrzegladu) Bezpiecznie([&] { PokazKartoteke(); });
    dataSet().setFirstRows(0);
    dataSet().setKeptReadings(0);
}

int TFrmListaKasTC::strona() const { return strona_; }

// Fills the register tooltips that UstawPodpowiedziKas puts on the grid.
QString TFrmListaKasTC::jakichKas() const {
    return strona_ == StronaDoPrzegladu ? QStringLiteral("wymagających przeglądu")
                                        : QStringLiteral("aktywnych");
}

// Collects every search input into one condition set for FiltrListyKas and for the cell colouring.
WarunkiFiltraKas TFrmListaKasTC::warunki() const {
    WarunkiFiltraKas w;
    w.tekst = searchBox() ? searchBox()->text() : QString();
    w.filtrowanie = filterMode();
    w.ulica = ui_->EdUlica->text();
    w.kodP = ui_->EdKodP->text();
    w.miasto = ui_->EdMiasto->text();
    // An empty combo key means "all" and becomes a null QVariant; any other key, such as "17", is
    // converted to the integer 17.
    const auto klucz = [](const TQVLookupControl* c) {
        const QString k = c->KeyValue().toString();
        return k.isEmpty() ? QVariant() : QVariant(k.toLongLong());
    };
    w.producent = klucz(ui_->JvDBLookupComboProducent);
    w.reparant = klucz(ui_->QVDBLookupComboReparant);
    // A column takes part in the text search only when its preference in kKolumnyFiltraKas is on.
    for (const KolumnaFiltraKas& k : kKolumnyFiltraKas)
        if (reguly::Preferencja(QString::fromLatin1(k.preferencja)).toBool())
            w.kolumny << QString::fromLatin1(k.pole);
    return w;
}

// UstawParametryStatusu sets the dataset's status parameters from both boxes, and its result is
// written back to the Aktywne box.
void TFrmListaKasTC::ustawParametryStatusu() {
    ui_->chboxKasyAktywne->setChecked(UstawParametryStatusu(
        dataSet(), ui_->chboxKasyAktywne->isChecked(), ui_->chboxKasyZlikwidowane->isChecked()));
}

// An empty dataset name requeries every dataset in the k_Kasy group.
void TFrmListaKasTC::UstawStatus() {
    ustawParametryStatusu();
    Modul_bazy->ZrobRequery(QStringLiteral("k_Kasy"), QString());
}

// The file query with the status boxes' parameters, read once (the grid's sort is applied to
// the rows read); then the details that follow the current register.
void TFrmListaKasTC::otworzKasy() {
    TModul_bazy& m = *Modul_bazy;
    db::DataSet& ds = dataSet();
    ustawParametryStatusu();
    if (ds.active()) {
        ds.requery();
    } else {
        ds.setSort(sortAktywne_);
        ds.open();
    }
    m.OtworzBazy({m.ADSFirmy, m.ADSMInstal, m.adsSerwisnKas});
}

// The status parameters must be set while the dataset is closed, before its single open. Its
// filter is dropped and the file page's sort is set again.
void TFrmListaKasTC::PokazKartoteke() {
    db::DataSet& ds = dataSet();
    ds.close();
    ds.setCommandText(sqlKartoteki_);
    ds.setFiltered(false);
    ds.setSort(sortAktywne_);
    // The status boxes set the parameters before the one open; the other register sets refresh.
    UstawStatus();
    ds.open();
}

// Rebuilds the due query for the chosen date kind. The first status parameter is 1 and the second
// is 2.
void TFrmListaKasTC::PokazDoPrzegladu() {
    Klepsydra k;
    db::DataSet& ds = dataSet();
    const RodzajDatyKas rodzaj = ui_->rbDataPrzegladu->isChecked()
                                     ? RodzajDatyKas::Przegladu
                                     : RodzajDatyKas::ZapelnieniaModulu;
    ds.close();
    ds.setCommandText(SqlKasDoPrzegladu(sqlKartoteki_, rodzaj));
    ds.setParameter(QStringLiteral("Status"), 1);
    ds.setParameter(QStringLiteral("Status2"), 2);
    // The end of the window is today plus the preference's day count; with 30 days, it lies 30
    // days after today.
    const int naprzod = reguly::Preferencja(QStringLiteral("JvSpEOIleNaprzodEdit")).toInt();
    {
        // Signals are blocked so that setting the date does not run UstawParametryDoPrzegladu
        // before the date parameters are set.
        const QSignalBlocker b(ui_->DateEditDokadPatrzec);
        ui_->DateEditDokadPatrzec->setDate(ui().now().date().addDays(naprzod));
    }
    ds.setParameter(QStringLiteral("warunekOD"), db::DoSerialu(ui_->DateEditOdkadPatrzec->date()));
    ds.setParameter(QStringLiteral("warunek"), db::DoSerialu(ui_->DateEditDokadPatrzec->date()));
    UstawParametryDoPrzegladu();
    // Open the dataset only when the requery in UstawParametryDoPrzegladu did not already leave it
    // open.
    if (!ds.active()) ds.open();
}

void TFrmListaKasTC::UstawParametryDoPrzegladu() {
    db::DataSet& ds = dataSet();
    // The file query has no "warunek" parameter, so date and mode changes made while it is loaded
    // do nothing here.
    if (!ds.commandText().contains(QLatin1String("warunek"))) return;
    Klepsydra k;
    ds.setParameter(QStringLiteral("warunekOD"), db::DoSerialu(ui_->DateEditOdkadPatrzec->date()));
    ds.setParameter(QStringLiteral("warunek"), db::DoSerialu(ui_->DateEditDokadPatrzec->date()));
    // ParametryTrybow turns the four boxes into the four integers bound to Tryb1 through Tryb4.
    const std::array<int, 4> t =
        ParametryTrybow({ui_->CheckBox1->isChecked(), ui_->CheckBox2->isChecked(),
                         ui_->CheckBox3->isChecked(), ui_->CheckBox4->isChecked()});
    for (int i = 0; i < 4; ++i) ds.setParameter(QStringLiteral("Tryb%1").arg(i + 1), t[i]);
    UstawStatus();
}

void TFrmListaKasTC::UstawStrone(int s) {
    // A call for a page other than the shown tab only switches the tab; the tab's currentChanged
    // signal then calls this again with the same page.
    if (ui_->pglstListaKas->currentIndex() != s) return ui_->pglstListaKas->setCurrentIndex(s);
    // Asking for the page already shown with open data does nothing, so the tab signal's second
    // call does not reload.
    if (s == strona_ && dataSet().active()) return;
    QString& stary = strona_ == StronaDoPrzegladu ? sortDoPrzegladu_ : sortAktywne_;
    // The leaving page keeps its last non-empty sort, for when the user comes back to it.
    if (!dataSet().sort().isEmpty()) stary = dataSet().sort();
    // The page's grid layout is kept before its rows go: the other query's columns come new.
    grid()->saveLayout(*OtworzUstawienia(declaration().name));
    // The grids detached while the page's query loads, is filtered and sorted: the grid, the
    // counts and the register's details follow once, at the end.
    ControlsOff odlaczone(dataSet());
    // strona_ changes first, because polozSiatke, the query choice and ustawSiatkeStrony all read
    // it.
    strona_ = s;
    polozSiatke();
    if (s == StronaDoPrzegladu)
        PokazDoPrzegladu();
    else
        PokazKartoteke();
    ustawSiatkeStrony();
    runFilter();
    UstawPodpowiedziKas(grid(), jakichKas());
    // The side title takes the new tab's tooltip.
    if (auto* tytul = findChild<QLabel*>(QStringLiteral("LabelBoczny")))
        tytul->setText(ui_->pglstListaKas->tabToolTip(s));
    const QString sort = s == StronaDoPrzegladu ? sortDoPrzegladu_ : sortAktywne_;
    // Only a stored sort is applied; with none, the query's own order stays.
    if (!sort.isEmpty()) Bezpiecznie([&] { dataSet().setSort(sort); });
    Bezpiecznie([&] { dataSet().first(); });
}

// Other windows call this through the registered page operations. After the page switch, the
// filters are cleared only when one of the four boxes holds text.
void TFrmListaKasTC::PokazPonownie(int strona) {
    UstawStrone(strona);
    QLineEdit* edycje[] = {searchBox(), ui_->EdUlica, ui_->EdKodP, ui_->EdMiasto};
    if (std::all_of(std::begin(edycje), std::end(edycje),
                    [](const QLineEdit* e) { return e->text().isEmpty(); }))
        return;
    declaration().clearOwnBoxes();
    // Setting the current mode again empties the search box; the filter is rerun only if a filter
    // is still on.
    setFilterMode(filterMode());  // empties the search box
    if (dataSet().filtered()) runFilter();
}

void TFrmListaKasTC::listClosed() {
    // Settings are saved first, while strona_ and the dataset's sort still describe the page being
    // closed.
    zapiszUstawienia();
    if (strona_ == StronaDoPrzegladu) Bezpiecznie([&] { PokazKartoteke(); });
    db::DataSet& ds = dataSet();
    if (ds.filtered()) ds.setFiltered(false);
}

void TFrmListaKasTC::AcInsertKaseExecute() {
    Klepsydra k;
    // The new-register wizard returns the saved register's ID, or 0 when nothing was saved.
    iNowaKasaID = WindowRegistry::global().run(QStringLiteral("TfrmNowaKasa"), nullptr).toLongLong();
    if (iNowaKasaID != 0) ZnajdzKase();
}

// Finds iNowaKasaID in the list and returns whether it was found; with no ID it returns false at
// once.
bool TFrmListaKasTC::ZnajdzKase() {
    if (iNowaKasaID == 0) return false;
    db::DataSet& ds = dataSet();
    ui().wait(500);  // the saving connection's rows reach this one
    Klepsydra k;
    ds.requery();
    if (ds.locate(QStringLiteral("ID"), iNowaKasaID)) return true;
    // If a requery does not find it, all module datasets are closed and reopened, and the search
    // is tried one more time.
    Modul_bazy->Zamknij_bazy();
    Modul_bazy->Otworz_bazy();
    if (ds.active()) ds.requery();
    return ds.locate(QStringLiteral("ID"), iNowaKasaID);
}

void TFrmListaKasTC::AcPoprawKaseExecute() {
    Klepsydra k;
    db::DataSet& ds = dataSet();
    if (!ds.active() || ds.isEmpty()) {
        // The error balloon stays for ten seconds, and the record window is not opened.
        ui().balloonHint(ui_->pglstListaKas, RodzajDymka::Blad, QStringLiteral("Błąd"),
                         QStringLiteral("Aktualna lista kas jest pusta!"), 10000);
        return;
    }
    // The record window's arguments are the command type 1 and, as the second, that the printouts
    // window may follow.
    WindowRegistry::global().run(QStringLiteral("TFormKasy"), nullptr, {1, true});
    refresh();
    // The record window may have changed the place or the taxpayer, so the two detail datasets are
    // requeried if open.
    for (db::DataSet* z : {static_cast<db::DataSet*>(Modul_bazy->ADSMInstal),
                           static_cast<db::DataSet*>(Modul_bazy->ADSFirmy)})
        if (z->active()) z->requery();
}

void TFrmListaKasTC::AcWyszukajWGFirmExecute() {
    // Picks a firm in the firm list through its ExecuteStr operation and searches this list's
    // Kodfirmy field with the result.
    searchThrough(QStringLiteral("TFormListaFirm"), QStringLiteral("ExecuteStr"),
                  QStringLiteral("Kodfirmy"));
}

void TFrmListaKasTC::AcDeleteKaseExecute() {
    db::DataSet& ds = dataSet();
    if (!ds.active() || ds.isEmpty()) return;
    // Only Yes deletes; No and Cancel both leave the register as it is.
    if (PytanieTakNieAnuluj(QStringLiteral("Chcesz usunąć wybraną Kasę!!!\r\nUsunięcie jest "
                                           "nieodwracalne!!!\r\nCzy na pewno chcesz to uczynić?"),
                            QStringLiteral("Usuwanie kasy")) != mrYes)
        return;
    deleteCurrentRow(QStringLiteral("Usunięcie kasy się nie powiodło!!!"));
}

void TFrmListaKasTC::acPrzywrocEditExecute() {
    const QVariant id = IdKasy(dataSet());
    if (!id.isValid()) return;
    if (PytanieTakNieAnuluj(QStringLiteral("Czy przywrócić zlikwidowaną kasę"),
                            QStringLiteral("Kasy")) != mrYes)
        return;
    // Restoring sets status 1 with a null date, then requeries the k_Kasy group.
    UstawStatusKasy(id.toInt(), 1, QDateTime());
    Modul_bazy->ZrobRequery(QStringLiteral("k_Kasy"), QString());
}

void TFrmListaKasTC::acZmianaMIEditExecute() {
    const QVariant id = IdKasy(dataSet());
    if (id.isValid()) WindowRegistry::global().run(QStringLiteral("TFormZmMInstal"), nullptr, {id});
}

void TFrmListaKasTC::acKsiazkaSerwisowaExecute() {
    const QVariant id = IdKasy(dataSet());
    if (id.isValid()) WindowRegistry::global().run(QStringLiteral("TfrmKSLista"), nullptr, {id});
}

// Builds the detail pager below the grid and binds its panels to their datasets by control name.
void TFrmListaKasTC::budujSzczegoly() {
    TModul_bazy& m = *Modul_bazy;
    auto* w = new QWidget(this);
    szczegoly_->setupUi(w);
    detailArea()->addWidget(w);
    Ui::ListaKasSzczegoly& u = *szczegoly_;
    // Panels ending in "Firmy" follow DSFirmy and those ending in "MInst" follow DSMInstal, so
    // DBTextNazwaFirmy shows the taxpayer's Nazwa. The general panel has no suffix and follows the
    // list's own source.
    PowiazPanel(u.ndokpDaneFirmy, m.DSFirmy, QStringLiteral("Firmy"));
    PowiazPanel(u.ndokpDaneMInstal, m.DSMInstal, QStringLiteral("MInst"));
    PowiazPanel(u.ndokpOgolne, dataSource(), QString());
    PowiazPanel(u.ndokpDanePodatnikaEdit, m.DSFirmy, QStringLiteral("Firmy"));
    PowiazPanel(u.ndokpMiejsceInstalacjiEdit, m.DSMInstal, QStringLiteral("MInst"));
    // In the two edit panels, Enter moves on to the next control.
    for (QWidget* p : {u.ndokpDanePodatnikaEdit, u.ndokpMiejsceInstalacjiEdit})
        list::installEnterAsTab(p);
    // Each click reads the address from the dataset's current row at the moment of the click.
    list::onClick(u.DBTextWWWFirmy, [] {
        list::openWebAddress(Modul_bazy->ADSFirmy->fieldByName(QStringLiteral("WWW")).asString());
    });
    list::onClick(u.DBTextEmailFirmy, [] {
        list::composeMailTo(Modul_bazy->ADSFirmy->fieldByName(QStringLiteral("Email")).asString());
    });
    list::onClick(u.DBTextEmailMInst, [] {
        list::composeMailTo(Modul_bazy->ADSMInstal->fieldByName(QStringLiteral("Email")).asString());
    });
    u.gridReparanci->setDataSource(m.DSSerwisnKas);
    u.gridReparanci->setColumns({{QStringLiteral("sksReparant"), QStringLiteral("Reparant")}});
    u.gridReparanci->horizontalHeader()->hide();
    u.gridReparanci->horizontalHeader()->setStretchLastSection(true);
    // Tall enough for three rows of repairers plus four pixels of frame.
    u.gridReparanci->setMaximumHeight(u.gridReparanci->verticalHeader()->defaultSectionSize() * 3 + 4);

    // Post, cancel and refresh of the taxpayer and the place, and their own windows.
    const auto przycisk = [this](QToolButton* b, const char* nazwa, const char* tytul,
                                 std::function<void()> f) {
        auto* a = new QAction(QString::fromUtf8(tytul), this);
        a->setObjectName(QString::fromLatin1(nazwa));
        addAction(a);
        connect(a, &QAction::triggered, this, [f = std::move(f)] { Bezpiecznie(f); });
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return a;
    };
    // Builds a handler that posts or cancels the dataset's edit, and does nothing when no row is
    // being edited.
    const auto zbior = [](db::TqvADODataSet* ds, bool zapisz) {
        return [ds, zapisz] {
            if (!ds->editing()) return;
            if (zapisz)
                ds->post();
            else
                ds->cancel();
        };
    };
    // A pending edit is dropped before the requery, so refreshing throws away unsaved changes.
    const auto odswiez = [](db::TqvADODataSet* ds) {
        return [ds] {
            if (ds->editing()) ds->cancel();
            ds->requery();
        };
    };
    przycisk(u.BtAcEdFirme, "AcEdFirme", "Popraw", [this] { AcEdFirmeExecute(); })
        ->setToolTip(QStringLiteral("Popraw inne dane firmy"));
    // Saving and dropping act on the row being edited, so they are on only while one is.
    list::enableWhileEditing(przycisk(u.BtAcDSPostFirmy, "AcDSPostFirmy", "Zapisz", zbior(m.ADSFirmy, true)),
                             m.ADSFirmy);
    przycisk(u.BtAcDSRefreshFirmy, "AcDSRefreshFirmy", "Odśwież", odswiez(m.ADSFirmy));
    list::enableWhileEditing(przycisk(u.BtAcDSCancelFirmy, "AcDSCancelFirmy", "Anuluj", zbior(m.ADSFirmy, false)),
                             m.ADSFirmy);
    przycisk(u.BtAcMiejscInstal, "AcMiejscInstal", "Popraw miejsce instalacji",
             [this] { AcMiejscInstalExecute(); });
    list::enableWhileEditing(przycisk(u.BtAcDSPostMInst, "AcDSPostMInst", "Zapisz", zbior(m.ADSMInstal, true)),
                             m.ADSMInstal);
    przycisk(u.BtAcDSRefreshMInstal, "AcDSRefreshMInstal", "Odśwież", odswiez(m.ADSMInstal));
    list::enableWhileEditing(
        przycisk(u.BtAcDSCancelMInstal, "AcDSCancelMInstal", "Anuluj", zbior(m.ADSMInstal, false)), m.ADSMInstal);
    // The editing and saving actions for taxpayer, place and register need the Edit right.
    requireRights(this, {{"AcEdFirme", Right::Edit}, {"AcDSPostFirmy", Right::Edit}, {"AcPoprawKase", Right::Edit},
                         {"AcMiejscInstal", Right::Edit}, {"AcDSPostMInst", Right::Edit}});
}

void TFrmListaKasTC::budujMenu() {
    // The toolbar may be missing; the menus are still built, only the toolbar changes are skipped.
    auto* pasek = findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    // Marking: the selection mode's button drops down the three marking actions.
    QList<QAction*> znaczenie;
    for (const char* n : {"acZaznWszystkie", "acOdwrZaznacz", "acOdznaczWszystkie"})
        znaczenie << action(QString::fromLatin1(n));
    znaczenie[0]->setToolTip(QStringLiteral("Zaznacza wszystkie z tabeli kasy."));
    znaczenie[1]->setToolTip(QStringLiteral("Zaznacza kasy niezaznaczone i odznacza zaznaczone."));
    znaczenie[2]->setToolTip(QStringLiteral("Czyści wszystkie pola wyboru."));
    QAction* zaznaczanie = action(QStringLiteral("acZaznaczanie"));
    zaznaczanie->setToolTip(
        QStringLiteral("Włacza / wyłącza tryb zaznaczania kas do wydruków seryjnych"));
    // The menu's first item has its own caption; the action keeps "Zaznacz widoczne".
    auto* menuZaznaczania = new QMenu(this);
    // The menu's first item is a separate action that triggers acZaznWszystkie, so it can have its
    // own caption.
    auto* wybrane = menuZaznaczania->addAction(QStringLiteral("Zaznacz wybrane"));
    connect(wybrane, &QAction::triggered, znaczenie[0], &QAction::trigger);
    menuZaznaczania->addAction(znaczenie[1]);
    menuZaznaczania->addAction(znaczenie[2]);
    if (pasek) {
        for (QAction* a : znaczenie) pasek->removeAction(a);
        // The marking-mode button gets the menu as a split drop-down: a click toggles the mode,
        // the arrow opens the menu.
        if (auto* b = qobject_cast<QToolButton*>(pasek->widgetForAction(zaznaczanie))) {
            b->setMenu(menuZaznaczania);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }

    // "Dodatki": the register's history at the item's page.
    static const struct {
        const char* tytul;
        const char* podpowiedz;
    } kHistoria[] = {
        {"Lista zleceń dla bieżącej kasy", "Lista przeprowadzonych zleceń"},
        {"Wykonane przeglądy", "Przeglądy ustawowe wykonane "},
        {"Wymiany pamięci fiskalnych", "Wymiany pamięci fiskalnej "},
        {"Zmiany miejsc instalacji",
         "Historia zmian miejc instalacji aktualnego urządzenia fiskalnego"},
        {"Historia instalacji", "Historia instalacji kas - wprowadzenia w tryb fiskalny wraz z "
                                "założeniem nowej książki serwisowej"},
        {"Wylicz koniec", "Szacunkowe wyliczenia zakończenia modułu fiskalnego w kasie."},
        {"Liczba wydruków", "Pozwala na sprawdzenie i zmianę licznika wydrukowanych formularzy."},
    };
    auto* historia = new QMenu(this);
    historia->setObjectName(QStringLiteral("PopupMenuHistoria"));
    historia->setToolTipsVisible(true);
    // The loop bound must equal the table's seven entries; each index becomes the tag that
    // PokazHistorie passes to the history window.
    for (int tag = 0; tag < 7; ++tag) {
        QAction* a = historia->addAction(QString::fromUtf8(kHistoria[tag].tytul));
        a->setObjectName(QStringLiteral("Historia%1").arg(tag));
        a->setToolTip(QString::fromUtf8(kHistoria[tag].podpowiedz));
        a->setProperty("Tag", tag);
        connect(a, &QAction::triggered, this, [this, tag] { Bezpiecznie([&] { PokazHistorie(tag); }); });
    }
    addDropDown(QStringLiteral("btDodatki"), QStringLiteral("Dodatki"), historia);

    // "Narzędzia": printouts on a click; liquidation, protocol, fiscalisation and the place.
    // The liquidation item carries liquidation or restore (the data module's scroll rule).
    auto* likwidacja = new QAction(this);
    likwidacja->setObjectName(QStringLiteral("Zlikwiduj1"));
    list::NamedWindow(this).ustawAkcje(likwidacja->objectName(),
                                       QStringLiteral("ActionLikwidacjaEdit"));
    auto* narzedzia = new QMenu(this);
    narzedzia->addActions({action(QStringLiteral("AcFormLikwidacji")), likwidacja,
                           action(QStringLiteral("AcFiskalizacjaEdit")),
                           action(QStringLiteral("acZmianaMIEdit"))});
    // Clicking the tools button itself opens the printouts; its arrow opens this menu.
    addDropDown(QStringLiteral("btNarzedzia"), QString::fromUtf8("Narzędzia"), narzedzia,
                [this] { action(QStringLiteral("AcPrint"))->trigger(); });
    // The liquidation item stands for both actions.
    if (pasek)
        for (const char* n : {"ActionLikwidacjaEdit", "acPrzywrocEdit"})
            pasek->removeAction(action(QString::fromLatin1(n)));
}

// Panel 1 shows the current row's Status as display text, or stays empty with no rows or no such
// field.
void TFrmListaKasTC::pokazStatus() {
    if (!statusBar()) return;
    db::DataSet& ds = dataSet();
    const db::Field* f = ds.active() && !ds.isEmpty() ? ds.findField(QStringLiteral("Status")) : nullptr;
    statusBar()->setPanelText(1, f ? f->displayText() : QString());
}

// One grid serves both pages: it takes the page grid's name, columns and stored layout.
void TFrmListaKasTC::polozSiatke() {
    // The layout of the current page receives the grid; when the grid is already there, nothing
    // moves.
    QVBoxLayout* naStronie = strona_ == StronaDoPrzegladu ? ui_->dPrzegladuLayout : ui_->aktywneLayout;
    if (naStronie->indexOf(grid()) >= 0) return;
    if (QLayout* l = grid()->parentWidget()->layout()) l->removeWidget(grid());
    naStronie->addWidget(grid(), 1);
    grid()->show();  // now, so that the page is measured with it
    gridMoved();
}

// The grid's object name picks which page's stored layout it uses. With the right name already set
// nothing changes; otherwise the page's columns are set and its saved layout restored.
void TFrmListaKasTC::ustawSiatkeStrony() {
    list::ListGrid* g = grid();
    const bool doPrzegladu = strona_ == StronaDoPrzegladu;
    const QString nazwa = doPrzegladu ? kSiatkaDoPrzegladu : kSiatkaKartoteki;
    if (g->objectName() == nazwa) return;
    const auto s = OtworzUstawienia(declaration().name);
    g->setObjectName(nazwa);
    g->setColumns(doPrzegladu ? KolumnyDoPrzegladu() : KolumnyKartoteki());
    g->restoreLayout(*s);
    pokazKolumneWybrana();
}

void TFrmListaKasTC::pokazKolumneWybrana() {
    list::ListGrid* g = grid();
    const int kolumna = g->dataSetModel()->columnOf(QStringLiteral("Wybrana"));
    if (kolumna < 0) return;
    // Wybrana shows only in marking mode, and then at 50 pixels wide.
    g->setColumnHidden(kolumna, !trybZaznaczania());
    if (trybZaznaczania()) g->setColumnWidth(kolumna, 50);
}

bool TFrmListaKasTC::trybZaznaczania() const {
    return action(QStringLiteral("acZaznaczanie"))->isChecked();
}

void TFrmListaKasTC::UstawTrybZaznaczania(bool wlaczony) {
    QAction* a = action(QStringLiteral("acZaznaczanie"));
    // When the action's state differs, it is only set here; its toggled signal calls this again
    // with the same value, which then goes on below.
    if (a->isChecked() != wlaczony) return a->setChecked(wlaczony);  // comes back through toggled
    list::ListGrid* g = grid();
    pokazKolumneWybrana();
    // Only the mark is ticked in the grid: no cell editor opens.
    g->setReadOnly(!wlaczony);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(wlaczony ? QAbstractItemView::SelectItems
                                     : QAbstractItemView::SelectRows);
    g->setCanAppend(false);
    {
        // The box is cleared with signals blocked, so TylkoZaznaczone at the end reruns the filter
        // once.
        const QSignalBlocker b(ui_->chkZaznaczone);
        ui_->chkZaznaczone->setChecked(false);
    }
    ui_->chkZaznaczone->setEnabled(wlaczony);
    ui_->LabelZaznaczone->setEnabled(wlaczony);
    TylkoZaznaczone();
}

void TFrmListaKasTC::wlaczWyszukiwanie(bool wlaczone) {
    // The street, postcode and city boxes and their labels are enabled only in filter mode, and
    // only when search is enabled at all.
    const bool filtr = filterMode();
    for (QWidget* w : {static_cast<QWidget*>(ui_->ndokpSzukanie),
                       static_cast<QWidget*>(ui_->JvDBLookupComboProducent),
                       static_cast<QWidget*>(ui_->QVDBLookupComboReparant),
                       static_cast<QWidget*>(searchBox())})
        if (w) w->setEnabled(wlaczone);
    for (const char* n : {"RadioButtonWyszukiwanie", "RadioButtonFiltrowanie"})
        if (auto* r = findChild<QRadioButton*>(QString::fromLatin1(n))) r->setEnabled(wlaczone);
    for (const char* n : {"ActionAnulujFiltr", "AcWyszukajWGFirm"})
        if (QAction* a = action(QString::fromLatin1(n))) a->setEnabled(wlaczone);
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->EdUlica, ui_->EdKodP, ui_->EdMiasto,
                                                      ui_->LabelUlica, ui_->LabelKodP,
                                                      ui_->LabelMiasto})
        w->setEnabled(wlaczone && filtr);
    // The panel's title, wrapped in the narrow panel.
    ui_->LabelSzukanie->setText(filtr ? QStringLiteral("Szukanie przez filtrowanie")
                                      : QStringLiteral("Szukanie po pierwszych literach "
                                                       "posortowanej kolumny"));
}

void TFrmListaKasTC::TylkoZaznaczone() {
    // While only marked registers are shown, search is switched off and the filter becomes
    // kFiltrZaznaczonych.
    const bool tylko = ui_->chkZaznaczone->isChecked();
    wlaczWyszukiwanie(!tylko);
    runFilter();
}

void TFrmListaKasTC::wczytajUstawienia() {
    const auto s = OtworzUstawienia(declaration().name);
    // Keys are the button's object name plus ".Checked"; a missing key leaves the state the
    // designer gave the button.
    const auto zaznacz = [&](QAbstractButton* b) {
        const QString k = b->objectName() + QStringLiteral(".Checked");
        if (s->contains(k)) b->setChecked(s->value(k).toBool());
    };
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3, ui_->CheckBox4,
             ui_->chboxKasyAktywne, ui_->chboxKasyZlikwidowane})
        zaznacz(b);
    // Only a valid stored date replaces today, with signals blocked so no query parameters are set
    // this early.
    const QVariant od = s->value(QStringLiteral("DateEditOdkadPatrzec.Date"));
    if (od.toDate().isValid()) {
        const QSignalBlocker b(ui_->DateEditOdkadPatrzec);
        ui_->DateEditOdkadPatrzec->setDate(od.toDate());
    }
    // Blocked here as well; the constructor applies the restored marking mode after the data is
    // open.
    const QSignalBlocker b(action(QStringLiteral("acZaznaczanie")));
    action(QStringLiteral("acZaznaczanie"))
        ->setChecked(s->value(QStringLiteral("acZaznaczanie.Checked"), false).toBool());
}

void TFrmListaKasTC::zapiszUstawienia() {
    {
        // The inner scope closes this settings object before the sort group is opened below.
        const auto s = OtworzUstawienia(declaration().name);
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
                 ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3, ui_->CheckBox4,
                 ui_->chboxKasyAktywne, ui_->chboxKasyZlikwidowane})
            s->setValue(b->objectName() + QStringLiteral(".Checked"), b->isChecked());
        s->setValue(QStringLiteral("DateEditOdkadPatrzec.Date"), ui_->DateEditOdkadPatrzec->date());
        s->setValue(QStringLiteral("acZaznaczanie.Checked"), trybZaznaczania());
    }
    QString& biezacy = strona_ == StronaDoPrzegladu ? sortDoPrzegladu_ : sortAktywne_;
    // The shown page's sort is stored only from an open dataset with a non-empty sort; otherwise
    // the member keeps its earlier value.
    if (dataSet().active() && !dataSet().sort().isEmpty()) biezacy = dataSet().sort();
    const auto s = OtworzUstawienia(kUstawieniaSiatki);
    s->setValue(QStringLiteral("SortAktywne"), sortAktywne_);
    s->setValue(QStringLiteral("SortDoPrzegladu"), sortDoPrzegladu_);
}

void TFrmListaKasTC::ActionLikwidacjaEditExecute() {
    const QVariant id = IdKasy(dataSet());
    if (!id.isValid()) return;
    WindowRegistry& r = WindowRegistry::global();
    // The liquidation window either liquidates on its own and returns a bool, or returns only the
    // liquidation date.
    const QVariant wynik = r.run(QStringLiteral("TFormZlikwiduj"), this, {id});
    // The entry liquidates itself (true), or only gives the date (then: printouts, status 2).
    const int typ = wynik.typeId();
    // With a date, an invalid one cancels. A valid one opens the printouts first and then sets
    // status 2 with that date.
    if (typ == QMetaType::QDate || typ == QMetaType::QDateTime) {
        const QDateTime data = wynik.toDateTime();
        if (!data.isValid()) return;
        r.run(QStringLiteral("TFormWydruki"), nullptr, {id});
        UstawStatusKasy(id.toInt(), 2, data);
    } else if (!wynik.toBool()) {
        return;
    }
    refresh();
}

void TFrmListaKasTC::AcFormLikwidacjiExecute() {
    const QVariant id = IdKasy(dataSet());
    if (id.isValid()) WindowRegistry::global().run(QStringLiteral("TFormProtOdczytu"), nullptr, {id});
}

void TFrmListaKasTC::AcWykPrzegladEditExecute() {
    const QVariant id = IdKasy(dataSet());
    if (!id.isValid()) return;
    // Only a result of 1 from the inspection window refreshes the list.
    if (WindowRegistry::global().run(QStringLiteral("TFormWykPrzegladu"), this, {id}).toInt() == 1)
        refresh();
}

void TFrmListaKasTC::AcPrintExecute() {
    const QVariant id = IdKasy(dataSet());
    if (id.isValid()) WindowRegistry::global().run(QStringLiteral("TFormWydruki"), this, {id});
}

void TFrmListaKasTC::AcFiskalizacjaEditExecute() {
    // The fiscalisation window gets no arguments; a register row is only required to exist.
    if (IdKasy(dataSet()).isValid())
        WindowRegistry::global().run(QStringLiteral("TFormFiskalizacja"), nullptr);
}

void TFrmListaKasTC::PokazHistorie(int tag) {
    // When the list sits inside another top-level window, that window's AcWymianyPF action decides
    // whether history is allowed. Otherwise it is allowed when TFormHistoria is registered as a
    // modal entry.
    QWidget* glowne = window();
    const QAction* historia =
        glowne && glowne != this ? glowne->findChild<QAction*>(QStringLiteral("AcWymianyPF"))
                                 : nullptr;
    const bool wlaczona = historia ? historia->isEnabled()
                                   : WindowRegistry::global().hasModal(QStringLiteral("TFormHistoria"));
    const QVariant id = IdKasy(dataSet());
    if (!wlaczona || !id.isValid()) return;
    // The history window gets the menu tag, the register ID and whether the due page is shown.
    WindowRegistry::global().run(QStringLiteral("TFormHistoria"), glowne,
                                 {tag, id, strona_ == StronaDoPrzegladu});
}

void TFrmListaKasTC::AcEdFirmeExecute() {
    TModul_bazy& m = *Modul_bazy;
    // The firm window edits ADSFirmyAll's current row, so the deferred lists are opened at once
    // and the taxpayer located there first. A register without a taxpayer, or with one that is not
    // found, opens nothing.
    const qint64 podatnik = Klucz(dataSet(), "PodatnikID");
    otworzPoPierwszymEkranie(true);
    if (podatnik == 0 || !m.ADSFirmyAll->locate(QStringLiteral("Id"), podatnik)) return;
    WindowRegistry::global().run(QStringLiteral("TFormFirma"), nullptr);
    m.ADSFirmyAll->requery();
    if (m.ADSFirmy->active()) m.ADSFirmy->requery();
}

void TFrmListaKasTC::AcMiejscInstalExecute() {
    TModul_bazy& m = *Modul_bazy;
    const qint64 podatnik = Klucz(dataSet(), "PodatnikID");
    const qint64 miejsce = Klucz(dataSet(), "MInstalacjiID");
    otworzPoPierwszymEkranie(true);
    // Both the taxpayer and the place must be set and the taxpayer found; the place must also be
    // found in ADSMInstalF, which is then put into edit for the place window.
    if (podatnik == 0 || miejsce == 0 || !m.ADSFirmyAll->locate(QStringLiteral("Id"), podatnik))
        return;
    if (!m.ADSMInstalF->active()) m.ADSMInstalF->open();
    if (!m.ADSMInstalF->locate(QStringLiteral("Id"), miejsce)) return;
    m.ADSMInstalF->edit();
    WindowRegistry::global().run(QStringLiteral("TFormMInstalacji"), nullptr);
    // Any edit the place window leaves open is cancelled, then the lists are requeried to show
    // what it saved.
    if (m.ADSMInstalF->editing()) m.ADSMInstalF->cancel();
    m.ADSFirmyAll->requery();
    if (m.ADSMInstal->active()) m.ADSMInstal->requery();
}

void ZarejestrujListeKas() {
    // Registers the list window under its name, with FrmListaKasTC as its instance pointer; the
    // operations below cast the given widget to this window.
    list::registerListWindow<TFrmListaKasTC>(QStringLiteral("TFrmListaKasTC"), FrmListaKasTC);
    WindowRegistry& r = WindowRegistry::global();
    const auto lista = [](QWidget* w) { return static_cast<TFrmListaKasTC*>(w); };
    r.registerOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("pglpKasyAktywne"),
                        [lista](QWidget* w, const QVariantList&) {
                            lista(w)->PokazPonownie(TFrmListaKasTC::StronaKartoteki);
                            return QVariant();
                        });
    r.registerOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("pglpKasyDPrzegladu"),
                        [lista](QWidget* w, const QVariantList&) {
                            lista(w)->PokazPonownie(TFrmListaKasTC::StronaDoPrzegladu);
                            return QVariant();
                        });
    // The register the wizard has just saved, found by the next ZnajdzKase.
    r.registerOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("iNowaKasaID"),
                        [lista](QWidget* w, const QVariantList& a) {
                            // An empty argument list leaves the stored ID unchanged.
                            if (!a.isEmpty()) lista(w)->iNowaKasaID = a.first().toLongLong();
                            return QVariant();
                        });
    // Whether the due page is shown: the register record asks after an inspection.
    r.registerOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("StronaDoPrzegladu"),
                        [lista](QWidget* w, const QVariantList&) {
                            return QVariant(lista(w)->strona() == TFrmListaKasTC::StronaDoPrzegladu);
                        });
    r.registerOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("ZnajdzKase"),
                        [lista](QWidget* w, const QVariantList& a) {
                            TFrmListaKasTC* l = lista(w);
                            if (!a.isEmpty()) l->iNowaKasaID = a.first().toLongLong();
                            return QVariant(l->ZnajdzKase());
                        });
}

}  // namespace rpr
