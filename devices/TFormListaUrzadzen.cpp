/*
 * The device list window, built on the list kit. One dataset, ADSUrzadzenia, serves two tab pages:
 * the device file and the devices due for inspection. It switches between them by swapping its SQL
 * text, using the text saved at creation or one derived from it. The status boxes, mode boxes and
 * look-ahead date feed the dataset's parameters, and a change requeries and returns to the same
 * device. Filter conditions come from the search box, the kind and technician lookups and three
 * address boxes. Actions use the current device's ID and open other windows by registered name,
 * and each page remembers its own sort.
 */
#include "devices/TFormListaUrzadzen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "registers/PodpowiedzKas.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/LetterCase.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/RecordWindow.h"
#include "shell/list/SafeLinks.h"
#include "shell/list/StatusPanels.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/lookup/ZegarJednorazowy.h"
#include "ui_ListaUrzadzenPanele.h"

namespace rpr {

// Set at the end of the constructor.
QPointer<TFormListaUrzadzen> FormListaUrzadzen;

namespace {

// The columns both pages append at the end, hidden at the start.
QList<list::ListColumn> Ukryte() {
    return {list::column("Firma", "Firma", true),
            list::column("Opiekun", "Opiekun", true),
            list::column("CoIlePrzeglad", "Co ile przegląd", true),
            list::column("NrGwar", "Nr gwarancji", true),
            list::column("Ulica", "Ulica", true),
            list::column("KodPocztowy", "Kod pocztowy", true),
            list::column("Miasto", "Miasto", true),
            list::column("DataSprzedazy", "Data sprzedaży", true),
            list::column("OkresGwarancji", "Okres gwarancji", true),
            list::column("DataOstPrzeglad", "Ostatni przegląd", true),
            list::column("TrybZawiadOPrz", "Tryb przeglądu", true)};
}

// The file page: the next inspection date is present but hidden.
QList<list::ListColumn> KolumnyKartoteki() {
    return QList<list::ListColumn>{list::column("NrSeryjny", "Nr seryjny"),
                                   list::column("Rodzaj", "Rodzaj"),
                                   list::column("Model", "Model"),
                                   list::column("Kodfirmy", "Kod firmy"),
                                   list::column("Oddzial", "Miejsce instalacji"),
                                   list::column("DataKoncaGwarancji", "Koniec gwarancji"),
                                   list::column("DataNastPrzegl", "Nast.przegl.", true)} +
           Ukryte();
}

// The inspection page: the next date comes first and the warranty end is hidden.
QList<list::ListColumn> KolumnyDoPrzegladu() {
    return QList<list::ListColumn>{list::column("DataNastPrzegl", "Nast.przegl."),
                                   list::column("NrSeryjny", "Nr seryjny"),
                                   list::column("Rodzaj", "Rodzaj"),
                                   list::column("Model", "Model"),
                                   list::column("Kodfirmy", "Kod firmy"),
                                   list::column("Oddzial", "Miejsce instalacji"),
                                   list::column("DataKoncaGwarancji", "Koniec gwarancji", true)} +
           Ukryte();
}

const QString kPusta = QStringLiteral("Aktualna lista urządzeń jest pusta!");

}  // namespace

TFormListaUrzadzen::TFormListaUrzadzen(QWidget* parent)
    : ListWindow(parent), ui_(std::make_unique<Ui::ListaUrzadzenPanele>()) {
    TModul_bazy& m = *Modul_bazy;
    // The devices are read once, by the file page, with the restored status boxes.
    m.OtworzBazy({m.ADSRodzUrzadz, m.ADSFirmyAll, m.ADSMInstUrz, m.ADSMInstalF,
                  m.ADSMInstalAll, m.ADSFirmyUrz, m.ADSSerw});
    // Saved before either page changes the text. PokazKartoteke restores it, and
    // SqlUrzadzenDoPrzegladu derives the inspection SQL from it.
    sqlKartoteki_ = m.ADSUrzadzenia->commandText();
    list::ListDeclaration d;
    d.name = QStringLiteral("FormListaUrzadzen");
    d.caption = QStringLiteral("Lista urządzeń");
    d.sideLabel = QStringLiteral("Kartoteka urządzeń");
    d.moduleWindow = OknoListy::FormListaUrzadzen;
    d.dataSet = m.ADSUrzadzenia;
    d.gridName = QStringLiteral("JvDBUltimGridUrzadzeniaAkt");
    d.columns = KolumnyKartoteki();
    d.initialSort = sortKartoteki_;
    d.search = list::SearchKind::SearchOrFilter;
    // The kit's argument is ignored. The filter text is built from every condition that warunki()
    // gathers.
    d.filterText = [this](const QString&) { return FiltrListyUrzadzen(warunki()); };
    d.gridKeysLeftToGrid = QStringLiteral("\"'");
    d.boxRefusedChars = QStringLiteral("'");
    d.cancelFilterName = QStringLiteral("ActionAnulujFiltr");
    d.cancelFilterCaption = QStringLiteral("Anuluj filtrowanie");
    d.keepRowOnCancelFilter = true;
    // The signals are blocked so that clearing the address boxes does not start another filter
    // run.
    d.clearOwnBoxes = [this] {
        for (QLineEdit* e : {ui_->EdUlica, ui_->EdKodP, ui_->EdMiasto}) {
            const QSignalBlocker b(e);
            e->clear();
        }
    };
    d.refreshName = QStringLiteral("AcRefresh");
    d.refresh = list::RefreshKind::LocateByKey;
    d.refreshShortcut = QKeySequence(Qt::Key_F5);
    // Four status panels. The count shows in panel 1 and the state in panel 3.
    d.statusPanels = {120, 80, 160, 0};
    d.countPanel = 1;
    d.statePanel = 3;
    d.countCaption = QStringLiteral("Liczba urządzeń:");
    d.searchCaption = QStringLiteral("Szukaj:");
    d.storeSettings = true;
    d.storedPanels = {QStringLiteral("ndokSzczegoly"), QStringLiteral("ndokDaneFirmy"),
                      QStringLiteral("ndokEditFirma")};
    d.openOnCreate = false;
    d.storedBoxes = {
        QStringLiteral("CheckBoxBezWezwania"), QStringLiteral("CheckBoxNaTelefon"),
        QStringLiteral("CheckBoxNaWezwanie"),  QStringLiteral("CheckBoxNieWykonywac"),
        QStringLiteral("chboxUrzadzAktywne"),  QStringLiteral("chboxUrzadzZlikwidowane")};
    declare(std::move(d));

    auto* panele = new QWidget(this);
    ui_->setupUi(panele);
    detailArea()->addWidget(panele);
    // The firm panel and the installation-place panel are bound by field name with the prefixes
    // Firma and MInst.
    list::bindFieldsByName(panele, m.DSFirmyUrz, QStringLiteral("Firma"));
    list::bindFieldsByName(panele, m.DSMInstUrz, QStringLiteral("MInst"));
    list::bindFieldsByName(ui_->ndokSzczegoly, dataSource());
    list::installEnterAsTab(ui_->pgPopraw);
    list::onClick(ui_->DBTextFirmaWWW,
                  [this] { list::openWebAddress(ui_->DBTextFirmaWWW->text()); });
    for (db::DBText* t : {ui_->DBTextFirmaEmail, ui_->DBTextMInstEmail})
        list::onClick(t, [t] {
            // An address without '@' opens nothing.
            if (t->text().contains(QLatin1Char('@'))) list::composeMailTo(t->text());
        });
    // Connects a save or cancel button of the firm or place panel to zapiszPanel for its dataset.
    const auto panel = [this](QPushButton* b, db::DataSet* ds, bool zapisz) {
        connect(b, &QPushButton::clicked, this,
                [this, ds, zapisz] { Bezpiecznie([&] { zapiszPanel(ds, zapisz); }); });
    };
    panel(ui_->btZapiszFirmeEdit, m.ADSFirmyUrz, true);
    panel(ui_->btAnulujFirmeEdit, m.ADSFirmyUrz, false);
    panel(ui_->btZapiszMInstEdit, m.ADSMInstUrz, true);
    panel(ui_->btAnulujMInstEdit, m.ADSMInstUrz, false);
    connect(ui_->btOdswiezFirme, &QPushButton::clicked, this,
            [] { Bezpiecznie([] { Modul_bazy->ADSFirmyUrz->requery(); }); });
    connect(ui_->btOdswiezMInst, &QPushButton::clicked, this,
            [] { Bezpiecznie([] { Modul_bazy->ADSMInstUrz->requery(); }); });

    // The search panel's own controls beside the kit's box.
    searchArea()->addWidget(ui_->ndokpSzukanie);
    // Each lookup offers an "all" entry. warunki() turns its empty key into no condition.
    list::bindLookup(ui_->JvDBLookupComboRUrzadzenia, nullptr, {}, m.DSRodzUrzadz,
                     QStringLiteral("ID"), QStringLiteral("Nazwa"),
                     QStringLiteral("Wszystkie rodzaje"));
    list::bindLookup(ui_->QVDBLookupComboReparant, nullptr, {}, m.DSSerw, QStringLiteral("ID"),
                     QStringLiteral("Nazwisko;Imie"), QStringLiteral("Wszyscy reparanci"));
    for (TQVDBLookupCombo* c : {ui_->JvDBLookupComboRUrzadzenia, ui_->QVDBLookupComboReparant})
        c->OnChange = [this] { Bezpiecznie([this] { runFilter(); }); };
    addFilterEdits({ui_->EdUlica, ui_->EdKodP, ui_->EdMiasto});
    // The address boxes and their labels are enabled only in filter mode, and the panel title
    // names the current mode.
    const auto trybAdresu = [this] {
        const bool f = filterMode();
        for (QWidget* w :
             std::initializer_list<QWidget*>{ui_->EdUlica, ui_->EdKodP, ui_->EdMiasto,
                                             ui_->LabelUlica, ui_->LabelKodP, ui_->LabelMiasto})
            w->setEnabled(f);
        ui_->ndokpSzukanie->setTitle(f ? QStringLiteral("Szukanie przez filtrowanie")
                                       : QStringLiteral("Szukanie po pierwszych literach "
                                                        "posortowanej kolumny"));
    };
    // The radio buttons are found by name, and a missing one is simply skipped. Toggling either
    // one clears the address boxes without signals, then updates their state.
    for (const char* r : {"RadioButtonWyszukiwanie", "RadioButtonFiltrowanie"})
        if (auto* b = findChild<QRadioButton*>(QString::fromLatin1(r)))
            connect(b, &QRadioButton::toggled, this, [this, trybAdresu] {
                for (QLineEdit* e : {ui_->EdUlica, ui_->EdKodP, ui_->EdMiasto}) {
                    const QSignalBlocker blok(e);
                    e->clear();
                }
                trybAdresu();
            });
    trybAdresu();

    UstawPodpowiedziSiatki(grid(), PodpowiedzListyUrzadzen(ui_->pglistUrzadzenia->tabText(0)));
    // Collects the grid state and the row's status and next date, then takes the colours from
    // KoloryKomorkiKasy. A next-date serial of 0 or less becomes a null QDate. Only valid colours
    // replace the grid's own.
    grid()->cellColours = [this](int wiersz, const QString& pole, list::CellColours& c) {
        const auto wartosc = [&](const char* p) { return rowValue(wiersz, QString::fromLatin1(p)); };
        StanSiatkiKas s;
        s.stronaDoPrzegladu = strona_ == StronaDoPrzegladu;
        s.filtr = WarunkiKolorow(warunki());
        s.poleSortu = sortField();
        s.obaStatusy =
            ui_->chboxUrzadzAktywne->isChecked() && ui_->chboxUrzadzZlikwidowane->isChecked();
        s.dzis = ui().now().date();
        const double data = wartosc("DataNastPrzegl").toDouble();
        const WierszKasy w{QString(), wartosc("Status").toInt(),
                           data > 0 ? db::DataZSerialu(data) : QDate()};
        const KoloryKomorkiKas kol =
            KoloryKomorkiKasy(s, w, pole, rowValue(wiersz, pole).toString());
        if (kol.tlo.isValid()) c.background = kol.tlo;
        if (kol.czcionka.isValid()) c.text = kol.czcionka;
    };

    // Connected to clicked, which setChecked does not emit, so UstawStatus writing the active box
    // back does not call itself again.
    connect(ui_->chboxUrzadzAktywne, &QCheckBox::clicked, this, [this] { UstawStatus(); });
    connect(ui_->chboxUrzadzZlikwidowane, &QCheckBox::clicked, this, [this] { UstawStatus(); });
    for (QCheckBox* b : {ui_->CheckBoxNaWezwanie, ui_->CheckBoxBezWezwania, ui_->CheckBoxNaTelefon,
                         ui_->CheckBoxNieWykonywac})
        connect(b, &QCheckBox::clicked, this, [this] { UstawParametryDoPrzegladu(); });
    // PokazDoPrzegladu sets this date with signals blocked, so only the user's changes reach this
    // handler.
    connect(ui_->DateEdDokadPatrzec, &db::DateEdit::dateChanged, this,
            [this] { UstawParametryDoPrzegladu(); });
    // The tab change runs through Bezpiecznie, so a failing page switch does not escape the
    // signal.
    connect(ui_->pglistUrzadzenia, &QTabWidget::currentChanged, this,
            [this](int s) { Bezpiecznie([&] { UstawStrone(s); }); });

    const auto akcja = [this](const char* nazwa, const char* tytul, QKeySequence skrot,
                              void (TFormListaUrzadzen::*f)()) { addListAction(nazwa, tytul, skrot, f); };
    akcja("AcInsertUrzadzenie", "Nowe", QKeySequence(Qt::Key_Insert),
          &TFormListaUrzadzen::AcInsertUrzadzenieExecute);
    akcja("ActionPoprawUrzadzenie", "Popraw", QKeySequence(Qt::Key_F2),
          &TFormListaUrzadzen::ActionPoprawUrzadzenieExecute);
    akcja("AcDeleteUrzadzenie", "Usuń", QKeySequence(Qt::CTRL | Qt::Key_Delete),
          &TFormListaUrzadzen::AcDeleteUrzadzenieExecute);
    akcja("AcPrint", "Wydruki", QKeySequence(Qt::CTRL | Qt::Key_P),
          &TFormListaUrzadzen::AcPrintExecute);
    akcja("AcLikwidacjaEdit", "Zlikwiduj", {}, &TFormListaUrzadzen::AcLikwidacjaEditExecute);
    akcja("acPrzywrocEdit", "Przywróć", {}, &TFormListaUrzadzen::acPrzywrocEditExecute);
    akcja("AcWykPrzegladEdit", "Wyk.Przegl", {}, &TFormListaUrzadzen::AcWykPrzegladEditExecute);
    akcja("AcHistorie", "Historia", {}, &TFormListaUrzadzen::AcHistorieExecute);
    akcja("AcWyszukajWGFirm", "Szukaj firmy", {}, &TFormListaUrzadzen::AcWyszukajWGFirmExecute);
    ui_->btHistoria->setDefaultAction(action(QStringLiteral("AcHistorie")));
    ui_->btLikwidacjaEdit->setDefaultAction(action(QStringLiteral("AcLikwidacjaEdit")));
    // Double-clicking a row edits the device; on a closed or empty list it starts a new one.
    onGridDoubleClick = [this] {
        if (dataSet().active() && !dataSet().isEmpty())
            ActionPoprawUrzadzenieExecute();
        else
            AcInsertUrzadzenieExecute();
    };

    FormListaUrzadzen = this;
    // Registers this window as the open device list. The destructor unregisters it only if it is
    // still the one registered.
    UstawListeUrzadzen(this);
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"ActionPoprawUrzadzenie", Right::Edit}});
    finishCreate();
    // The first and only read at creation, made after the stored boxes are restored.
    PokazKartoteke();
}

TFormListaUrzadzen::~TFormListaUrzadzen() {
    if (OtwartaListaUrzadzen() == this) UstawListeUrzadzen(nullptr);
}

// Collects the current filter conditions. An empty kind key, and an empty or 0 technician key,
// become null QVariants, so no condition is applied for them.
WarunkiFiltraUrzadzen TFormListaUrzadzen::warunki() const {
    WarunkiFiltraUrzadzen w;
    w.tekst = searchBox() ? searchBox()->text() : QString();
    w.filtrowanie = filterMode();
    w.rodzaj = ui_->JvDBLookupComboRUrzadzenia->KeyValue();
    w.reparant = ui_->QVDBLookupComboReparant->KeyValue();
    if (w.rodzaj.toString().isEmpty()) w.rodzaj = QVariant();
    if (w.reparant.toString().isEmpty() || w.reparant.toInt() == 0) w.reparant = QVariant();
    w.kolumny = KolumnyZPreferencji();
    w.ulica = ui_->EdUlica->text();
    w.kodP = ui_->EdKodP->text();
    w.miasto = ui_->EdMiasto->text();
    return w;
}

// UstawParametryStatusu gets both box states, and the active box takes the value it returns. A
// closed dataset only gets the parameters. An open one is requeried and returns to the remembered
// ID, and an empty one locates nothing.
void TFormListaUrzadzen::UstawStatus() {
    ui_->chboxUrzadzAktywne->setChecked(
        UstawParametryStatusu(dataSet(), ui_->chboxUrzadzAktywne->isChecked(),
                              ui_->chboxUrzadzZlikwidowane->isChecked()));
    db::DataSet& ds = dataSet();
    if (ds.active()) {
        const QVariant id =
            ds.isEmpty() ? QVariant() : ds.fieldByName(QStringLiteral("ID")).value();
        ds.requery();
        if (id.isValid()) ds.locate(QStringLiteral("ID"), id);
    }
}

// The dataset is closed before its SQL changes and is unfiltered. The status parameters are set
// while it is closed, and then it is opened once.
void TFormListaUrzadzen::PokazKartoteke() {
    db::DataSet& ds = dataSet();
    ds.close();
    ds.setCommandText(sqlKartoteki_);
    ds.setFiltered(false);
    ui_->btLikwidacjaEdit->setDefaultAction(action(QStringLiteral("AcLikwidacjaEdit")));
    UstawStatus();
    ds.open();
}

// The look-ahead date is today plus the preferred number of days: a preference of 14 gives today
// plus 14. It is set with signals blocked, and the parameters are set once by the explicit call.
// UstawStatus does not requery here because the dataset is closed, so the open below does the
// read.
void TFormListaUrzadzen::PokazDoPrzegladu() {
    Klepsydra k;
    db::DataSet& ds = dataSet();
    ds.close();
    ds.setCommandText(SqlUrzadzenDoPrzegladu(sqlKartoteki_));
    const int naprzod = reguly::Preferencja(QStringLiteral("JvSpEOIleNaprzodEdit")).toInt();
    {
        const QSignalBlocker b(ui_->DateEdDokadPatrzec);
        ui_->DateEdDokadPatrzec->setDate(ui().now().date().addDays(naprzod));
    }
    ui_->btLikwidacjaEdit->setDefaultAction(action(QStringLiteral("AcWykPrzegladEdit")));
    UstawParametryDoPrzegladu();
    if (!ds.active()) ds.open();
}

void TFormListaUrzadzen::UstawParametryDoPrzegladu() {
    db::DataSet& ds = dataSet();
    // Only the inspection SQL has :warunek. On the file page the mode boxes and the date therefore
    // change nothing.
    if (!ds.commandText().contains(QLatin1String(":warunek"))) return;
    Klepsydra k;
    // The date is passed as a day serial.
    ds.setParameter(QStringLiteral("warunek"), db::DoSerialu(ui_->DateEdDokadPatrzec->date()));
    const std::array<int, 4> t = ParametryTrybow(
        {ui_->CheckBoxNaWezwanie->isChecked(), ui_->CheckBoxBezWezwania->isChecked(),
         ui_->CheckBoxNaTelefon->isChecked(), ui_->CheckBoxNieWykonywac->isChecked()});
    // Tryb1..Tryb4 take, in order, the values derived from the NaWezwanie, BezWezwania, NaTelefon
    // and NieWykonywac boxes.
    for (int i = 0; i < 4; ++i) ds.setParameter(QStringLiteral("Tryb%1").arg(i + 1), t[i]);
    UstawStatus();
}

void TFormListaUrzadzen::UstawStrone(int s) {
    // A call for a page that is not shown only switches the tab. The currentChanged signal then
    // calls this again with s current, which does the work once.
    if (ui_->pglistUrzadzenia->currentIndex() != s)
        return ui_->pglistUrzadzenia->setCurrentIndex(s);
    // Reselecting the shown page does nothing while the dataset is open.
    if (s == strona_ && dataSet().active()) return;
    // The leaving page's sort is saved before the SQL changes. An empty sort keeps the value saved
    // earlier.
    QString& stary = strona_ == StronaDoPrzegladu ? sortDoPrzegladu_ : sortKartoteki_;
    if (!dataSet().sort().isEmpty()) stary = dataSet().sort();
    strona_ = s;
    grid()->setColumns(s == StronaDoPrzegladu ? KolumnyDoPrzegladu() : KolumnyKartoteki());
    const QString podpowiedz = PodpowiedzListyUrzadzen(ui_->pglistUrzadzenia->tabText(s));
    grid()->horizontalHeader()->setToolTip(podpowiedz);
    grid()->verticalHeader()->setToolTip(podpowiedz);
    if (s == StronaDoPrzegladu)
        PokazDoPrzegladu();
    else
        PokazKartoteke();
    // The filter is applied to the new SQL before the page's sort is restored and the first row is
    // selected.
    runFilter();
    const QString sort = s == StronaDoPrzegladu ? sortDoPrzegladu_ : sortKartoteki_;
    if (!sort.isEmpty()) Bezpiecznie([&] { dataSet().setSort(sort); });
    Bezpiecznie([&] { dataSet().first(); });
}

bool TFormListaUrzadzen::filtrWlaczony() const {
    return dataSet().filtered();
}

// Turning the filter on rebuilds it from the current conditions instead of reusing an old one.
void TFormListaUrzadzen::ustawFiltr(bool wlaczony) {
    if (wlaczony)
        runFilter();
    else
        dataSet().setFiltered(false);
}

// Each showing starts on the file page, with the address boxes and the search box cleared without
// signals.
void TFormListaUrzadzen::listShown() {
    ui_->pglistUrzadzenia->setCurrentIndex(StronaKartoteki);
    for (QLineEdit* e : {ui_->EdUlica, ui_->EdKodP, ui_->EdMiasto, searchBox()}) {
        const QSignalBlocker b(e);
        e->clear();
    }
    grid()->setFocus();
}

// On close, the inspection page's SQL is replaced by the file SQL, and any filter is removed.
void TFormListaUrzadzen::listClosed() {
    if (strona_ == StronaDoPrzegladu) {
        Bezpiecznie([&] { PokazKartoteke(); });
        strona_ = StronaKartoteki;
    }
    if (dataSet().filtered()) dataSet().setFiltered(false);
}

// Does nothing unless the panel's dataset is open and editing. After a save the devices are
// requeried, so their joined firm and place data follow the change.
void TFormListaUrzadzen::zapiszPanel(db::DataSet* ds, bool zapisz) {
    if (!ds->active() || !ds->editing()) return;
    if (zapisz)
        ds->post();
    else
        ds->cancel();
    if (zapisz) Modul_bazy->ADSUrzadzenia->requery();
}

// Gives the current device's ID. For a closed or empty list it shows the error hint and gives 0,
// which every action treats as nothing to do.
int TFormListaUrzadzen::biezace() {
    db::DataSet& ds = dataSet();
    if (!ds.active() || ds.isEmpty()) {
        ui().balloonHint(ui_->pglistUrzadzenia, RodzajDymka::Blad, QStringLiteral("Błąd"), kPusta,
                         10000);
        return 0;
    }
    return ds.fieldByName(QStringLiteral("ID")).asInteger();
}

void TFormListaUrzadzen::AcInsertUrzadzenieExecute() {
    // Insert passes 0 and edit passes 1 as the first argument to the device window.
    WindowRegistry::global().run(QStringLiteral("TFormUrzadzenie"), nullptr, {0, false});
}

void TFormListaUrzadzen::ActionPoprawUrzadzenieExecute() {
    if (biezace() == 0) return;
    WindowRegistry::global().run(QStringLiteral("TFormUrzadzenie"), nullptr, {1, false});
}

void TFormListaUrzadzen::AcDeleteUrzadzenieExecute() {
    if (biezace() == 0) return;
    // Only Yes deletes; No and Cancel both return.
    if (PytanieTakNieAnuluj(QString::fromUtf8("Chcesz usunąć wybrane urządzenie!!!\r\nUsunięcie "
                                              "jest nieodwracalne!!!\r\nCzy na pewno chcesz to "
                                              "uczynić?"),
                            QStringLiteral("Usuwanie kasy")) != mrYes)
        return;
    deleteCurrentRow(QString::fromUtf8("Usunięcie urządzenia się nie powiodło!!!"));
}

void TFormListaUrzadzen::AcLikwidacjaEditExecute() {
    const int id = biezace();
    // Liquidation is refused on the inspection page, where the same button carries the inspection
    // action.
    if (id == 0 || strona_ == StronaDoPrzegladu) return;
    const QDate data = WindowRegistry::global()
                           .run(QStringLiteral("TFormLikwidacjaUrzadzenia"), nullptr, {id})
                           .toDate();
    // An invalid date means the dialog was cancelled or saved without a date. Otherwise the print
    // window opens with the liquidation protocol preselected, and the list returns to the device.
    if (!data.isValid()) return;
    WindowRegistry::global().run(QStringLiteral("TFormWydrukiUrzadzen"), nullptr,
                                 {id, QStringLiteral("RadioButtonProtLikwidacji")});
    Modul_bazy->ADSUrzadzenia->requery();
    dataSet().locate(QStringLiteral("ID"), id);
}

void TFormListaUrzadzen::acPrzywrocEditExecute() {
    const int id = biezace();
    if (id == 0) return;
    if (PytanieTakNieAnuluj(QString::fromUtf8("Czy przywrócić zlikwidowane urządzenie"),
                            QStringLiteral("Kasy")) != mrYes)
        return;
    // Restoring sets status 1 with a null date-time, then requeries and returns to the device.
    UstawStatusUrzadzenia(id, 1, QDateTime());
    dataSet().requery();
    dataSet().locate(QStringLiteral("ID"), id);
}

void TFormListaUrzadzen::AcWykPrzegladEditExecute() {
    const int id = biezace();
    if (id == 0) return;
    // Unlike the other actions, this window gets the list as its parent.
    WindowRegistry::global().run(QStringLiteral("TFormWykPrzegladUrzadzenia"), this, {id});
}

void TFormListaUrzadzen::AcHistorieExecute() {
    const int id = biezace();
    if (id != 0) WindowRegistry::global().run(QStringLiteral("TFormHistUrzadzen"), nullptr, {id});
}

void TFormListaUrzadzen::AcPrintExecute() {
    const int id = biezace();
    if (id == 0) return;
    QVariantList a{id};
    // On the inspection page the print window also gets the inspection-order option.
    if (strona_ == StronaDoPrzegladu) a << QStringLiteral("RadioButtonZlecPrzeglad");
    WindowRegistry::global().run(QStringLiteral("TFormWydrukiUrzadzen"), nullptr, a);
}

void TFormListaUrzadzen::AcWyszukajWGFirmExecute() {
    // Searches the firm list and matches the result against the Kodfirmy column.
    searchThrough(QStringLiteral("TFormListaFirm"), QStringLiteral("ExecuteStr"),
                  QStringLiteral("Kodfirmy"));
}

// Registers the window type with its global pointer, plus two operations that switch to a page by
// its name through UstawStrone.
void ZarejestrujListeUrzadzen() {
    list::registerListWindow<TFormListaUrzadzen>(QStringLiteral("TFormListaUrzadzen"),
                                                 FormListaUrzadzen);
    WindowRegistry& r = WindowRegistry::global();
    const auto strona = [&r](const char* nazwa, int s) {
        r.registerOperation(QStringLiteral("TFormListaUrzadzen"), QString::fromLatin1(nazwa),
                            [s](QWidget* w, const QVariantList&) {
                                static_cast<TFormListaUrzadzen*>(w)->UstawStrone(s);
                                return QVariant();
                            });
    };
    strona("pgUrzadzenia", TFormListaUrzadzen::StronaKartoteki);
    strona("pgUrzDoPrzegladu", TFormListaUrzadzen::StronaDoPrzegladu);
}

}  // namespace rpr
