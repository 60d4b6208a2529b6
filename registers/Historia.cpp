/*
 * Shows a register's history on tabbed pages: orders and their log, inspections, fiscal memory
 * replacements, installation place changes, archived installations, a memory-end estimate and
 * report counters. The pages use shared datasets of Modul_bazy plus a TdmHistoriaKas, either the
 * global one or one created here. The constructor opens the datasets, fixes the register id, lifts
 * a filter on the registers, points the data module at the register and binds every page in
 * ustawDane. Tab changes go through stronaZmieniona, which cancels or closes what the page being
 * left had open and prepares the new page. Actions run inside Bezpiecznie and then re-point the
 * data module and refresh the enabled states. done saves the grid layouts, cancels and closes the
 * datasets, and restores the register filter and position.
 */
#include "registers/Historia.h"

#include <QAction>
#include <QCheckBox>
#include <QSettings>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/db/Field.h"
#include "core/db/FormatyWyswietlania.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/RegulyKasy.h"
#include "core/moduly/TModul_bazy.h"
#include "registers/EdytujDatyPrzegladow.h"
#include "registers/ListaKas.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_Historia.h"

namespace rpr {

QPointer<TFormHistoria> FormHistoria;

namespace {

TModul_bazy& M() {
    return *Modul_bazy;
}
// A closed dataset counts as empty, so callers need not check active() separately.
bool Puste(db::DataSet& ds) {
    return !ds.active() || ds.isEmpty();
}
// Runs `f` whenever the source's current row or its values change.
template <class F>
void NaZmiane(QObject* kontekst, db::DataSource* zrodlo, F f) {
    QObject::connect(zrodlo, &db::DataSource::scrolled, kontekst, f);
    QObject::connect(zrodlo, &db::DataSource::dataSetChanged, kontekst, f);
    QObject::connect(zrodlo, &db::DataSource::recordChanged, kontekst, f);
}
// A serial of 0 or less gives an empty string, so a missing date shows as a blank label.
QString DataTekst(double serial) {
    return serial > 0 ? db::ZSerialu(serial).date().toString(db::FormatDatyWyswietlanej()) : QString();
}

// This notice is shown by OdswiezAkcje while the order window is open without the order items
// window.
const char* kUwagaZlecenia =
    "<center>Można wykonanać przegląd przy okazji zlecenia naprawy wstawiając do pozycji zleceń "
    "<b>usługę</b> o kodzie specjalnym: <br><font color=\"#ff0000\"><b>\"Przegląd "
    "ustawowy\"</b></font></center>";
// This notice replaces the one above when the history was opened from the to-review list; in that
// case executing an inspection is also disabled.
const char* kUwagaDoPrzegladu =
    "<center>Historia została wywołana z tabeli kas do przeglądu! Jeżeli wykonano by teraz "
    "przegląd tej kasy to może ona <b>zniknąć z listy!</b>Zniknęła by równieżta historia. Zamknij "
    "okno Historii i wykonaj przegląd z poziomu tabeli kas do przeglądu.</center>";

}  // namespace

TFormHistoria::TFormHistoria(QWidget* parent, qint64 kasaId, bool zListyDoPrzegladu)
    : Tforma_bazowa(parent),
      ui_(std::make_unique<Ui::TFormHistoria>()),
      zListyDoPrzegladu_(zListyDoPrzegladu) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormHistoria"));
    TModul_bazy& m = M();
    // Both parameters are set before OtworzBazy, so the order list opens with them.
    m.ADSListaZlecen->setParameter(QStringLiteral("stat1"), 0);
    m.ADSListaZlecen->setParameter(QStringLiteral("stat2"), 1);
    // The modes first: the inspections look their names up.
    m.OtworzBazy({m.ADSTrybZaw, m.ADSKasy, m.ADSListaZlecen, m.ADSLogZlec, m.ADSHPrzegl,
                  m.ADSMInstal, m.ADSWymMod, m.ADSSerw});
    db::DataSet& kasy = *m.ADSKasy;
    // A kasaId of 0 takes the Id of the current register row, or 0 if there are no registers.
    kasaId_ = kasaId != 0
                  ? kasaId
                  : (kasy.isEmpty() ? 0 : kasy.fieldByName(QStringLiteral("Id")).asLargeInt());
    // bylFiltr_ remembers the lifted filter, so done can turn it back on and locate kasaId_ again.
    if (kasy.filtered()) {
        bylFiltr_ = true;
        kasy.setFiltered(false);
    }
    // An existing global data module is reused. Otherwise one is created here, with this window
    // passed to it.
    dm_ = dmHistoriaKas ? dmHistoriaKas.data() : new TdmHistoriaKas(m, this);
    dm_->UstawKase(kasaId_);
    // UstawKase fixes the register once. NaKasie is called again after anything that may have
    // moved the datasets, such as other windows and withdrawals.
    dm_->NaKasie();
    // brakMiejsca_ is true with no register row or with a null MInstalacjiID. FormShow uses it to
    // disable the estimate page.
    brakMiejsca_ = Puste(kasy) || kasy.fieldByName(QStringLiteral("MInstalacjiID")).isNull();
    ustawDane();
    FormCreate();
    // Every grid is read-only and cannot append; rows are changed only through the bound editors
    // and the actions on each page.
    for (list::ListGrid* g : findChildren<list::ListGrid*>()) {
        g->setReadOnly(true);
        g->setCanAppend(false);
    }
}

TFormHistoria::~TFormHistoria() = default;

// The shortcut is bound with the page widget passed as its scope. The handler calls the member
// through a pointer inside Bezpiecznie.
void TFormHistoria::polacz(QWidget* strona, QAction* akcja, void (TFormHistoria::*metoda)()) {
    list::bindKey(akcja, akcja->shortcut(), strona);
    connect(akcja, &QAction::triggered, this,
            [this, metoda] { Bezpiecznie([&] { (this->*metoda)(); }); });
}

void TFormHistoria::ustawDane() {
    TModul_bazy& m = M();
    Ui::TFormHistoria& u = *ui_;
    using list::ListColumn;
    // Grids.
    u.DBGridZlecenia->setDataSource(m.DSListaZlecen);
    u.DBGridZlecenia->setColumns({{QStringLiteral("nr"), QStringLiteral("Nr")},
                                  {QStringLiteral("DataPrzZlec"), QStringLiteral("Przyjęto")},
                                  {QStringLiteral("DataRozPZlec"), QStringLiteral("Rozpoczęto")},
                                  {QStringLiteral("DatZakZlec"), QStringLiteral("Zakończono")},
                                  {QStringLiteral("Kodfirmy"), QStringLiteral("Firma")}});
    u.DBGridLogZlec->setDataSource(m.DSLogZlec);
    u.DBGridLogZlec->setColumns({{QStringLiteral("DataWyst"), QStringLiteral("Data")},
                                 {QStringLiteral("Opis"), QStringLiteral("Opis")}});
    u.DBGridPrzeglady->setDataSource(m.DSHPrzegl);
    u.DBGridPrzeglady->setColumns(
        {{QStringLiteral("DataWykonania"), QStringLiteral("Data wykonania")},
         {QStringLiteral("TrybWykon"), QStringLiteral("Wykonany w trybie")},
         {QStringLiteral("NaIleMiesiecy"), QStringLiteral("Co ile mies.")},
         {QStringLiteral("DataNastepnego"), QStringLiteral("Następny przegląd")},
         {QStringLiteral("TrybWykNast"), QStringLiteral("Tryb następnego")},
         {QStringLiteral("hpReparant"), QStringLiteral("Wykonał")}});
    u.DBGridWymiany->setDataSource(m.DSWymMod);
    u.DBGridWymiany->setColumns(
        {{QStringLiteral("DataPoprzFisk"), QStringLiteral("Poprz. fiskalizacja")},
         {QStringLiteral("DataOdczytu"), QStringLiteral("Data odczytu")},
         {QStringLiteral("StaryNrUn"), QStringLiteral("Stary nr unikatowy")},
         {QStringLiteral("NowyNrUn"), QStringLiteral("Nowy nr unikatowy")},
         {QStringLiteral("DataFiskalizacji"), QStringLiteral("Data fiskalizacji")}});
    u.DBGridHistMI->setDataSource(m.DSHistMI);
    u.DBGridHistMI->setColumns(
        {{QStringLiteral("tHistMIDataZmiany"), QStringLiteral("Data zmiany")},
         {QStringLiteral("tHistMIPrzyczyna"), QStringLiteral("Przyczyna")}});
    // The archived installations come from the data module's own source, not from Modul_bazy.
    u.DBGridHistInstal->setDataSource(dm_->dsHistInstal);
    // The archived installations, titled as the register record names their fields.
    QList<ListColumn> kolumny;
    for (const auto& [pole, tytul] : std::initializer_list<std::pair<const char*, const char*>>{
             {"hinWersja", "Książka serwisowa nr"},
             {"hinImie", "Imię reparanta"},
             {"hinNazwisko", "Nazwisko reparanta"},
             {"hinLegitymacja", "Nr legitymacji"},
             {"hinDataInstalacji", "Data instalacji"},
             {"hinGodzInstalacji", "Godzina instalacji"},
             {"hinStanLicznInstm", "Stan licznika niefiskalnego"},
             {"hinSposobUzytkowania", "Sposób użytkowania"},
             {"hinPotwCalosciPlomb", "Potwierdzenie całości plomb"},
             {"hinWlascicielKasy", "Przedstawiciel właściciela kasy"},
             {"hinNrSeryjny", "Nr fabryczny"},
             {"hinNrUnikatowy", "Nr unikatowy"},
             {"hinNrEwidencyjny", "Nr ewidencyjny"},
             {"hinDataArchiw", "Data archiwizacji"},
             {"hinDataSprzedazy", "Data sprzedaży"},
             {"hinDataFiskalizacji", "Data fiskalizacji"},
             {"hinDataOstPrzegladu", "Ostatni przegląd"},
             {"hinDataNastPrzegladu", "Następny przegląd"},
             {"hinDataLikwidacji", "Data likwidacji"}})
        kolumny.append(list::column(pole, tytul));
    u.DBGridHistInstal->setColumns(kolumny);
    // The installation time is shown as HH:mm from the time part of the stored serial; a null
    // field shows nothing.
    dm_->fqHistInstal->onFieldCreated(QStringLiteral("hinGodzInstalacji"), [](db::Field& f) {
        f.onGetText = [](db::Field& p, QString& t, bool) {
            t = p.isNull() ? QString()
                           : db::ZSerialu(p.asFloat()).time().toString(QStringLiteral("HH:mm"));
        };
    });
    // Grid layouts are read from the "FormHistoria" settings and written back to the same group in
    // done.
    auto settings = OtworzUstawienia(QStringLiteral("FormHistoria"));
    for (list::ListGrid* g : findChildren<list::ListGrid*>()) g->restoreLayout(*settings);

    // Page 0.
    const std::pair<QWidget*, const char*> zlecenie[] = {{u.DBCheckBoxGwarancyjne, "Gwarancyjne"},
                                                         {u.DBCheckBoxWarunkowa, "Warunkowa"},
                                                         {u.DBMemoOpis, "Opis"},
                                                         {u.DBMemoDiagnoza, "Diagnoza"}};
    for (const auto& [w, p] : zlecenie) {
        db::bindField(w, m.DSListaZlecen, QString::fromLatin1(p));
        // The order page only displays data. This step relies on bindField leaving a FieldLink as
        // a direct child of each widget, and marks that link read-only.
        w->findChild<db::FieldLink*>(QString(), Qt::FindDirectChildrenOnly)->readOnly = true;
    }
    // The technician label looks up ReparantID in the service dataset by ID, and is empty when
    // there is no order row. It is refreshed on every scroll or change of the order source.
    auto reparantZlecenia = [this] {
        db::DataSet& z = *M().ADSListaZlecen;
        ui_->lbReparantZlecenia->setText(
            Puste(z) ? QString()
                     : M().ADSSerw
                           ->lookup(QStringLiteral("ID"),
                                    z.fieldByName(QStringLiteral("ReparantID")).rawValue(),
                                    QStringLiteral("Reparant"))
                           .toString());
    };
    NaZmiane(this, m.DSListaZlecen, reparantZlecenia);
    reparantZlecenia();

    // Page 1.
    const std::pair<QWidget*, const char*> przeglad[] = {
        {u.DBEditStanKasyEdit, "tHistPrzeglStanKasy"},
        {u.DBEditLegitymacjaEdit, "hpRprLegitymacja"},
        {u.DBEditNrUnikatowyEdit, "hpNrUnikatowy"},
        {u.DBEditNrSeryjnyEdit, "hpNrSeryjny"},
        {u.DBEditNrFakturyEdit, "NrFaktury"},
        {u.DBMemoUwagiEdit, "Uwagi"}};
    for (const auto& [w, p] : przeglad) db::bindField(w, m.DSHPrzegl, QString::fromLatin1(p));
    // A technician without a card of the register's manufacturer.
    u.DBEditLegitymacjaEdit->setPlaceholderText(QStringLiteral("(brak uprawnień)"));
    list::bindLookup(u.JvDBLookupComboReparantEdit, m.DSHPrzegl, QStringLiteral("ReparantID"),
                     m.DSSerw, QStringLiteral("ID"), QStringLiteral("Reparant"),
                     QStringLiteral("Brak reparanta"));
    // The id 0 counts as no selection in the technician combo.
    u.JvDBLookupComboReparantEdit->setEmptyValue(QStringLiteral("0"));
    // Choosing another technician lets ZmianaReparantaPrzegladu fill in the inspection row's
    // technician details.
    u.JvDBLookupComboReparantEdit->OnChange = [this] {
        Bezpiecznie([this] { ZmianaReparantaPrzegladu(); });
    };
    u.cbRodzajPrzegladuEdit->addItems(
        {QStringLiteral("Obowiązkowy przegląd techniczny kasy rejestrującej"),
         QStringLiteral("Przegląd gwarancyjny"), QStringLiteral("Przegląd okresowy")});
    // The combo index mirrors tHistPrzeglRodzaj directly; -1 leaves it blank when there is no
    // inspection. ladowanie_ marks this as a programmatic change.
    auto rodzaj = [this] {
        ladowanie_ = true;
        db::DataSet& h = *M().ADSHPrzegl;
        ui_->cbRodzajPrzegladuEdit->setCurrentIndex(
            Puste(h) ? -1 : h.fieldByName(QStringLiteral("tHistPrzeglRodzaj")).asInteger());
        ladowanie_ = false;
    };
    NaZmiane(this, m.DSHPrzegl, rodzaj);
    // A pick by the user stores the combo index as the type and puts the row into edit. It is
    // ignored while loading or when there are no inspections.
    connect(u.cbRodzajPrzegladuEdit, &QComboBox::activated, this, [this](int i) {
        db::DataSet& h = *M().ADSHPrzegl;
        if (ladowanie_ || Puste(h)) return;
        Bezpiecznie([&] {
            if (!h.editing()) h.edit();
            h.fieldByName(QStringLiteral("tHistPrzeglRodzaj")).setAsInteger(i);
        });
    });
    rodzaj();
    // Save and cancel of the edited rows.
    const struct {
        QToolButton *zapisz, *anuluj;
        db::DataSource* zrodlo;
    } wiersze[] = {{u.BitBtnZapiszPrzegl, u.BitBtnAnulujPrzegl, m.DSHPrzegl},
                   {u.BitBtnZapiszWym, u.BitBtnAnulujWym, m.DSWymMod},
                   {u.BitBtnZapiszMI, u.BitBtnAnulujMI, m.DSHistMI},
                   {u.BitBtnZapiszWydr, u.BitBtnAnulujWydr, m.DSKasy}};
    // Each of the four pairs of buttons follows one data source. Both buttons are enabled only
    // while that source's dataset is in edit, and the state is set once at start and again on each
    // state change.
    for (const auto& w : wiersze) {
        w.zapisz->setText(QStringLiteral("Zapisz"));
        w.anuluj->setText(QStringLiteral("Anuluj"));
        db::DataSource* zr = w.zrodlo;
        auto stan = [zr, z = w.zapisz, a = w.anuluj] {
            const bool e = zr->dataSet() && zr->dataSet()->editing();
            z->setEnabled(e);
            a->setEnabled(e);
        };
        connect(zr, &db::DataSource::stateChanged, this, stan);
        stan();
        connect(w.zapisz, &QToolButton::clicked, this, [zr] {
            Bezpiecznie([zr] {
                // Bound editors flush their text first, and then the row is posted if it is still
                // in edit.
                Q_EMIT zr->dataSet()->updateDataRequested();
                if (zr->dataSet()->editing()) zr->dataSet()->post();
            });
        });
        connect(w.anuluj, &QToolButton::clicked, this, [zr] {
            Bezpiecznie([zr] {
                if (zr->dataSet()->editing()) zr->dataSet()->cancel();
            });
        });
    }
    u.btWykonajPrzeglad->setDefaultAction(u.AcWykonPrzegladEditInsert);
    u.btWycofajPrzeglad->setDefaultAction(u.AcAnulujOstPrzegladEditDelete);
    u.btEdytujDaty->setDefaultAction(u.acEditDatePrzegladu);
    polacz(u.tsPrzeglady, u.AcWykonPrzegladEditInsert, &TFormHistoria::AcWykonPrzegladExecute);
    polacz(u.tsPrzeglady, u.AcAnulujOstPrzegladEditDelete,
           &TFormHistoria::AcAnulujOstPrzegladExecute);
    polacz(u.tsPrzeglady, u.acEditDatePrzegladu, &TFormHistoria::AcEdytujDatyExecute);
    // The notice stays hidden until OdswiezAkcje gives it text.
    u.lbUwaga->setVisible(false);
    // The filter handles focus on the inspection notes; see eventFilter.
    u.DBMemoUwagiEdit->installEventFilter(this);

    // Page 2.
    db::bindField(u.DBMemoUwagiWymEdit, m.DSWymMod, QStringLiteral("Uwagi"));
    db::bindField(u.DBCheckBoxDoKSWymEdit, m.DSWymMod, QStringLiteral("tWymModuluDoKS"));
    db::bindField(u.DBMemoNotaKSWymEdit, m.DSWymMod, QStringLiteral("tWymModuluNotaKS"));
    connect(u.DBCheckBoxDoKSWymEdit, &QCheckBox::clicked, this,
            [this] { Bezpiecznie([this] { DoKsiazkiWymianyClick(); }); });
    u.btWymien->setDefaultAction(u.AcWymienEditInsert);
    u.btWycofajWymiane->setDefaultAction(u.AcAnulujOstWymEditDelete);
    polacz(u.tsWymiany, u.AcWymienEditInsert, &TFormHistoria::AcWymienExecute);
    polacz(u.tsWymiany, u.AcAnulujOstWymEditDelete, &TFormHistoria::AcAnulujOstWymExecute);

    // Page 3.
    const std::pair<QWidget*, const char*> miejsca[] = {
        {u.DBTextKodMInstPoprz, "KodMInstPoprz"}, {u.DBTextNazwaPoprz, "NazwaPoprz"},
        {u.DBTextKodMInstNast, "KodMInstNast"},   {u.DBTextNazwaNast, "NazwaNast"},
        {u.DBMemoUwagiMIEdit, "tHistUwagi"},      {u.DBCheckBoxDoKSMIEdit, "tHistMIDoKS"},
        {u.DBMemoNotaKSMIEdit, "tHistMINotaKS"}};
    for (const auto& [w, p] : miejsca) db::bindField(w, m.DSHistMI, QString::fromLatin1(p));
    connect(u.DBCheckBoxDoKSMIEdit, &QCheckBox::clicked, this,
            [this] { Bezpiecznie([this] { DoKsiazkiMIClick(); }); });
    u.btZmienMI->setDefaultAction(u.acZmienMI_Edit_Insert);
    u.btWycofajZmianeMI->setDefaultAction(u.acWycofajZmianeMI_Edit_Delete);
    polacz(u.tsZmianyMI, u.acZmienMI_Edit_Insert, &TFormHistoria::AcZmienMIExecute);
    polacz(u.tsZmianyMI, u.acWycofajZmianeMI_Edit_Delete, &TFormHistoria::AcWycofajZmianeMIExecute);
    // The post action of the place changes does the same as the page's "Zapisz" button.
    connect(u.acHistZmMIPostEdit, &QAction::triggered, u.BitBtnZapiszMI, &QToolButton::click);

    // Page 4.
    const std::pair<QWidget*, const char*> instalacja[] = {
        {u.DBTextWersja, "kWersja"},
        {u.DBTextDataInstal, "tKasyDataInstal"},
        {u.DBTextGodzInstal, "tKasyGodzInstal"},
        {u.DBTextStanLicznInst, "tKasyStanLicznInst"},
        {u.DBTextIReparant, "IReparant"},
        {u.DBTextWlascicielKasy, "kWlascicielKasy"},
        {u.DBTextPotwCalosciPlomb, "kPotwCalosciPlomb"}};
    for (const auto& [w, p] : instalacja) db::bindField(w, m.DSKasy, QString::fromLatin1(p));
    u.btUsunZHistorii->setDefaultAction(u.acUsunZHistoriiDelete);
    u.btNowaInstalacja->setDefaultAction(u.acNowaInstalacjaEditInsert);
    u.btWyczyscZKasy->setDefaultAction(u.acWyczyscZKasyEdit);
    u.btWycofajInstalacje->setDefaultAction(u.acWycofajInstalacjeEditDelete);
    polacz(u.tsInstalacje, u.acUsunZHistoriiDelete, &TFormHistoria::AcUsunZHistoriiExecute);
    polacz(u.tsInstalacje, u.acNowaInstalacjaEditInsert, &TFormHistoria::AcNowaInstalacjaExecute);
    polacz(u.tsInstalacje, u.acWyczyscZKasyEdit, &TFormHistoria::AcWyczyscZKasyExecute);
    polacz(u.tsInstalacje, u.acWycofajInstalacjeEditDelete,
           &TFormHistoria::AcWycofajInstalacjeExecute);
    // Deleting an archived installation needs the delete right. Withdrawing one needs both edit
    // and delete. Both need at least one archived row.
    auto archiwum = [this] {
        const bool sa = !Puste(*dm_->fqHistInstal);
        ui_->acUsunZHistoriiDelete->setEnabled(sa && PrawaUzytkownika.CanDelete);
        ui_->acWycofajInstalacjeEditDelete->setEnabled(sa && PrawaUzytkownika.CanEdit &&
                                                       PrawaUzytkownika.CanDelete);
    };
    NaZmiane(this, dm_->dsHistInstal, archiwum);
    // Opening and closing the archive query changes its emptiness, so the state change is watched
    // as well as the row changes.
    connect(dm_->dsHistInstal, &db::DataSource::stateChanged, this, archiwum);
    archiwum();

    // Page 5.
    connect(u.JvSpinEditIloscRapEdit, &QSpinBox::valueChanged, this, [this](int v) {
        if (ladowanie_) return;
        koniec_.IloscRap = v;
        WyliczKoniecKasy();
        ladowanie_ = true;
        ui_->JvSpinEditPozostEdit->setValue(koniec_.PozostIloscRap);
        ladowanie_ = false;
    });
    connect(u.JvSpinEditPozostEdit, &QSpinBox::valueChanged, this, [this](int v) {
        if (ladowanie_) return;
        ladowanie_ = true;
        // The reports done are derived as the maximum minus the remaining count; for example, a
        // maximum of 2000 and 500 remaining gives 1500.
        ui_->JvSpinEditIloscRapEdit->setValue(koniec_.MaxIloscRap - v);
        ladowanie_ = false;
        // The value is read back from the box, so koniec_ holds the number the spin box actually
        // accepted, clamped to its range if needed.
        koniec_.IloscRap = ui_->JvSpinEditIloscRapEdit->value();
        WyliczKoniecKasy();
    });
    connect(u.JvSpinEditNaDobeEdit, &QSpinBox::valueChanged, this, [this](int v) {
        if (ladowanie_) return;
        koniec_.IloscRapNaDobe = v;
        WyliczKoniecKasy();
    });
    u.DateEditDataWpisuEdit->setAllowEmpty(true);  // no date: no estimate
    connect(u.DateEditDataWpisuEdit, &db::DateEdit::dateChanged, this, [this] {
        if (ladowanie_) return;
        // An empty date is stored as serial 0.
        koniec_.DataWpisuIlosciRap = ui_->DateEditDataWpisuEdit->isEmptyDate()
                                         ? 0
                                         : db::DoSerialu(ui_->DateEditDataWpisuEdit->date());
        WyliczKoniecKasy();
    });
    // Each day checkbox re-encodes the opening days, except during loading.
    for (QCheckBox* c : u.gbDniOtwarciaEdit->findChildren<QCheckBox*>())
        connect(c, &QCheckBox::clicked, this, [this] {
            if (!ladowanie_) KodujDniOtwarcia();
        });
    u.BitBtnZapiszWyl->setDefaultAction(u.acZapiszWyliczeniaEdit);
    u.BitBtnAnulujWyl->setText(QStringLiteral("Anuluj"));
    polacz(u.tsWyliczenia, u.acZapiszWyliczeniaEdit, &TFormHistoria::ZapiszWyliczenia);
    connect(u.BitBtnAnulujWyl, &QToolButton::clicked, this,
            [this] { Bezpiecznie([this] { AnulujWyliczenia(); }); });

    // Page 6.
    db::bindField(u.DBSpinEditLiczbaZgloszPodEdit, m.DSKasy,
                  QStringLiteral("tKasyLiczbaZgloszPod"));
    db::bindField(u.DBSpinEditLiczbaZgloszSerwEdit, m.DSKasy,
                  QStringLiteral("tKasyLiczbaZgloszSerw"));

    // Every tab change goes through stronaZmieniona, inside Bezpiecznie.
    connect(u.PageControl1, &QTabWidget::currentChanged, this,
            [this](int s) { Bezpiecznie([&] { stronaZmieniona(s); }); });
    connect(u.BitBtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormHistoria::eventFilter(QObject* o, QEvent* e) {
    // Leaving the inspection's notes posts the row; without an inspection they are read-only.
    if (o == ui_->DBMemoUwagiEdit) {
        db::DataSet& h = *M().ADSHPrzegl;
        // The notes become read-only whenever there is no inspection row to write them to.
        if (e->type() == QEvent::FocusIn) ui_->DBMemoUwagiEdit->setReadOnly(Puste(h));
        if (e->type() == QEvent::FocusOut)
            QMetaObject::invokeMethod(
                this,
                [&h] {
                    Bezpiecznie([&h] {
                        if (h.editing()) h.post();
                    });
                },
                Qt::QueuedConnection);
    }
    return Tforma_bazowa::eventFilter(o, e);
}

void TFormHistoria::PokazStrone(int strona) {
    // An index out of range or a disabled tab, such as the estimate page without an installation
    // place, falls back to page 0.
    if (strona < 0 || strona >= ui_->PageControl1->count()) strona = 0;
    if (!ui_->PageControl1->isTabEnabled(strona)) strona = 0;
    // currentChanged is not emitted for the tab already shown, so that case calls the handler
    // directly.
    if (ui_->PageControl1->currentIndex() == strona)
        stronaZmieniona(strona);
    else
        ui_->PageControl1->setCurrentIndex(strona);
}

void TFormHistoria::stronaZmieniona(int strona) {
    TModul_bazy& m = M();
    // Leaving a page.
    if (poprzedniaStrona_ != strona) {
        if (poprzedniaStrona_ == ZmianyMI && m.adsHistMI->active()) {
            // The place-change edit is cancelled before the close, so unsaved typing is dropped
            // without a post.
            if (m.adsHistMI->editing()) m.adsHistMI->cancel();
            m.adsHistMI->close();
        }
        if (poprzedniaStrona_ == Instalacje) dm_->fqHistInstal->close();
        // Leaving the estimate page cancels its pending register edit.
        if (poprzedniaStrona_ == Wyliczenia) AnulujWyliczenia();
    }
    poprzedniaStrona_ = strona;
    // The data module is re-pointed before each page prepares its state.
    dm_->NaKasie();
    switch (strona) {
        case Przeglady:
            StanEdytorowPrzegladu();
            break;
        case Wymiany:
            StanKsiazkiWymian();
            break;
        case ZmianyMI:
            // The place-change dataset and the archive query are opened only while their pages are
            // shown.
            if (!m.adsHistMI->active()) m.adsHistMI->open();
            StanNotMI();
            break;
        case Instalacje:
            if (!dm_->fqHistInstal->active()) dm_->fqHistInstal->open();
            break;
        case Wyliczenia:
            WczytajWyliczenia();
            break;
        default:
            break;
    }
}

void TFormHistoria::showEvent(QShowEvent* e) {
    Tforma_bazowa::showEvent(e);
    // This runs on every show, so the actions and notice are refreshed each time the window
    // reappears.
    Bezpiecznie([this] { FormShow(); });
}

void TFormHistoria::FormShow() {
    OdswiezAkcje();
    ui_->PageControl1->setTabEnabled(Wyliczenia, !brakMiejsca_);
    // The hint stays for 5000 ms.
    if (brakMiejsca_)
        ui().balloonHint(ui_->PageControl1->widget(Wyliczenia), RodzajDymka::Blad,
                         QStringLiteral("Błąd"),
                         QStringLiteral("Kasa nie ma przydzielonego miejsca instalacji.\n\rPewne "
                                        "elementy są nieaktywne"),
                         5000);
}

void TFormHistoria::OdswiezAkcje() {
    TModul_bazy& m = M();
    dm_->NaKasie();
    db::DataSet& kasy = *m.ADSKasy;
    const TPrawaUzytkownika& p = PrawaUzytkownika;
    Ui::TFormHistoria& u = *ui_;
    bool wykonaj = false, wycofaj = false, daty = false;
    // Inspection actions need a register row with Status 1. Executing needs the insert and edit
    // rights; withdrawing and editing dates also need at least one inspection and the edit and
    // delete rights.
    if (!Puste(kasy) && kasy.fieldByName(QStringLiteral("Status")).asInteger() == 1) {
        wykonaj = p.CanInsert && p.CanEdit;
        const bool sa = !Puste(*m.ADSHPrzegl);
        wycofaj = daty = sa && p.CanEdit && p.CanDelete;
    }
    // This action is only ever disabled here, when there is no register; it is never enabled here.
    if (Puste(kasy)) u.AcAnulujOstWymEditDelete->setEnabled(false);
    QString uwaga;
    if (WindowRegistry::global().instance(QStringLiteral("TFormZlecKas")) &&
        !OtwarteOkno(OknoListy::FormPozycjeDZlecen))
        uwaga = QString::fromUtf8(kUwagaZlecenia);
    // Opening from the to-review list, either by argument or by the list window's current page,
    // overrides the order notice and blocks executing an inspection.
    const bool zListy =
        zListyDoPrzegladu_ ||
        (FrmListaKasTC && FrmListaKasTC->strona() == TFrmListaKasTC::StronaDoPrzegladu);
    if (zListy) {
        uwaga = QString::fromUtf8(kUwagaDoPrzegladu);
        wykonaj = false;
    }
    u.AcWykonPrzegladEditInsert->setEnabled(wykonaj);
    u.AcAnulujOstPrzegladEditDelete->setEnabled(wycofaj);
    u.acEditDatePrzegladu->setEnabled(daty);
    u.lbUwaga->setText(uwaga);
    u.lbUwaga->setVisible(!uwaga.isEmpty());
}

// --- Page 1 -----------------------------------------------------------------------------------

void TFormHistoria::StanEdytorowPrzegladu() {
    // The inspection editors are enabled only when inspections exist and the user may edit.
    const bool wlaczone = !Puste(*M().ADSHPrzegl) && PrawaUzytkownika.CanEdit;
    Ui::TFormHistoria& u = *ui_;
    for (QWidget* w : std::initializer_list<QWidget*>{
             u.cbRodzajPrzegladuEdit, u.DBEditStanKasyEdit, u.JvDBLookupComboReparantEdit,
             u.DBEditLegitymacjaEdit, u.DBEditNrUnikatowyEdit, u.DBEditNrSeryjnyEdit,
             u.DBEditNrFakturyEdit, u.DBMemoUwagiEdit})
        w->setEnabled(wlaczone);
}

void TFormHistoria::ZmianaReparantaPrzegladu() {
    db::DataSet& h = *M().ADSHPrzegl;
    // Technician details are filled in only while the inspection row is in edit.
    if (Puste(h) || !h.editing()) return;
    UzupelnijReparantaPrzegladu(h, kasaId_);
}

void TFormHistoria::AcWykonPrzegladExecute() {
    try {
        // The inspection window is owned by the register list window; a null owner is passed if
        // that window is not open.
        WindowRegistry::global().run(
            QStringLiteral("TFormWykPrzegladu"),
            WindowRegistry::global().instance(QStringLiteral("TFrmListaKasTC")), {kasaId_});
    } catch (...) {
        dm_->NaKasie();
        M().ADSHPrzegl->requery();
        StanEdytorowPrzegladu();
        throw;
    }
    dm_->NaKasie();
    // The requery brings the new inspection into the grid; OdswiezAkcje then re-checks which
    // actions apply.
    M().ADSHPrzegl->requery();
    OdswiezAkcje();
    StanEdytorowPrzegladu();
}

void TFormHistoria::AcEdytujDatyExecute() {
    db::DataSet& h = *M().ADSHPrzegl;
    if (Puste(h)) {
        ui().messageBox(QStringLiteral("Brak historii przeglądów"), QString(), mb::Ok);
        return;
    }
    // The date editor is created on first use and reused afterwards. The row is put into edit
    // here, because the editor expects that and cancels or posts it when it closes.
    TfrmEdytujDatyPrzegladow& okno = list::createdOnFirstUse(frmEdytujDatyPrzegladow, this);
    if (!h.editing()) h.edit();
    list::runModal(okno);
    OdswiezAkcje();
}

void TFormHistoria::AcAnulujOstPrzegladExecute() {
    if (OstrzezenieOkAnuluj(QStringLiteral("Ta funkcja usunie ostatni wg daty przegląd kasy\r\nW "
                                           "kartotece kas przywrócone zostaną poprzednie parametry "
                                           "kasy\r\nCzy na pewno usunąć ostatni przegląd?"),
                            QStringLiteral("Usunięcie przeglądu")) != mrOk)
        return;
    TModul_bazy& m = M();
    // Bound controls stay frozen while the newest inspection is removed, and are re-enabled in
    // reverse order.
    m.ADSKasy->disableControls();
    m.ADSHPrzegl->disableControls();
    const bool wycofano = ZapiszPonawiajac([this] { dm_->WycofajOstatniPrzeglad(); });
    m.ADSHPrzegl->enableControls();
    m.ADSKasy->enableControls();
    if (wycofano) OdswiezAkcje();
    StanEdytorowPrzegladu();
}

// --- Page 2 -----------------------------------------------------------------------------------

void TFormHistoria::StanKsiazkiWymian() {
    const bool sa = !Puste(*M().ADSWymMod);
    ui_->DBCheckBoxDoKSWymEdit->setEnabled(sa && PrawaUzytkownika.CanEdit);
    ui_->DBMemoNotaKSWymEdit->setEnabled(sa && PrawaUzytkownika.CanEdit);
    // DoKsiazkiWymianyClick narrows the note's state by whether ProponujNoteWymiany accepts the
    // row.
    DoKsiazkiWymianyClick();
}

void TFormHistoria::DoKsiazkiWymianyClick() {
    db::DataSet& w = *M().ADSWymMod;
    if (Puste(w)) return;
    // The note is editable only when ProponujNoteWymiany returns true for the current replacement
    // and the user may edit.
    ui_->DBMemoNotaKSWymEdit->setEnabled(ProponujNoteWymiany(w) && PrawaUzytkownika.CanEdit);
}

void TFormHistoria::AcWymienExecute() {
    // The replacement only while the main window's history action is enabled (the window's
    // owner); the service-book state is redone either way.
    QWidget* glowne = parentWidget() ? parentWidget()->window() : nullptr;
    const QAction* historia =
        glowne ? glowne->findChild<QAction*>(QStringLiteral("AcWymianyPF")) : nullptr;
    if (!historia || historia->isEnabled()) {
        dm_->NaKasie();
        WindowRegistry::global().run(QStringLiteral("TFormWymianaModulu"), this);
    }
    dm_->NaKasie();
    M().ADSWymMod->requery();
    StanKsiazkiWymian();
}

void TFormHistoria::AcAnulujOstWymExecute() {
    // There is nothing to withdraw if JestWymiana is false.
    if (!dm_->JestWymiana()) {
        KomunikatBledu(QStringLiteral("Brak pozycji - nie można wycofać"), QStringLiteral("Błąd"));
        return;
    }
    if (OstrzezenieOkAnuluj(QStringLiteral("Ta funkcja usunie ostatnią wymianę Pamięci "
                                           "Fiskalnej\r\nPrzywrócone zostaną poprzednie parametry "
                                           "kasy\r\nCzy na pewno usunąć ostatnią wymianę?"),
                            QStringLiteral("Usunięcie wymiany PF")) != mrOk)
        return;
    db::DataSet& w = *M().ADSWymMod;
    w.disableControls();
    const bool wycofano = ZapiszPonawiajac([this] { dm_->WycofajOstatniaWymiane(); });
    w.enableControls();
    if (!wycofano) return;
    // After a successful withdrawal the printouts are opened with the register and a correction
    // text.
    WindowRegistry::global().run(
        QStringLiteral("TFormWydruki"), this,
        {kasaId_, QStringLiteral("KOREKTA - Wymiana pamięci fiskalnej nie dotyczyła tej kasy")});
    dm_->NaKasie();
    StanKsiazkiWymian();
}

// --- Page 3 -----------------------------------------------------------------------------------

void TFormHistoria::StanNotMI() {
    const bool wlaczone = !Puste(*M().adsHistMI) && PrawaUzytkownika.CanEdit;
    ui_->DBCheckBoxDoKSMIEdit->setEnabled(wlaczone);
    ui_->DBMemoUwagiMIEdit->setEnabled(wlaczone);
    ui_->lbUwagiMI->setEnabled(wlaczone);
    DoKsiazkiMIClick();
}

void TFormHistoria::DoKsiazkiMIClick() {
    db::DataSet& h = *M().adsHistMI;
    // Only a ticked change with an empty note gets a generated note, built from the change date
    // and the register's address, so a note the user wrote is never overwritten.
    const bool zaznaczone = !Puste(h) && h.fieldByName(QStringLiteral("tHistMIDoKS")).asBoolean();
    if (zaznaczone && h.fieldByName(QStringLiteral("tHistMINotaKS")).asString().isEmpty()) {
        if (!h.editing()) h.edit();
        const QString adres = AdresMIzKasyID(*M().ADSRoboczy, kasaId_);
        h.fieldByName(QStringLiteral("tHistMINotaKS"))
            .setAsString(NotaZmianyMiejsca(
                db::ZSerialu(h.fieldByName(QStringLiteral("tHistMIDataZmiany")).asFloat()).date(),
                adres));
    }
    ui_->DBMemoNotaKSMIEdit->setEnabled(zaznaczone && PrawaUzytkownika.CanEdit);
}

void TFormHistoria::AcZmienMIExecute() {
    // The destructor of po runs when the place-change window returns or throws. It re-syncs the
    // data module, requeries the changes and restores the default cursor in both cases.
    struct Po {
        TFormHistoria* o;
        ~Po() {
            Bezpiecznie([this] {
                o->dm_->NaKasie();
                if (M().adsHistMI->active()) M().adsHistMI->requery();
                o->StanNotMI();
            });
            KursorDomyslny();
        }
    } po{this};
    WindowRegistry::global().run(QStringLiteral("TFormZmMInstal"), nullptr, {kasaId_});
}

void TFormHistoria::AcWycofajZmianeMIExecute() {
    if (PytanieTakNie(QStringLiteral("Na pewno chcesz wycofać ostatnią zmianę miejca instalacji "
                                     "urządzenia?"),
                      QStringLiteral("Pytanie")) != mrYes)
        return;
    // The list is requeried only if the withdrawal saved.
    if (!ZapiszPonawiajac([this] { dm_->WycofajZmianeMiejsca(); })) return;
    if (M().adsHistMI->active()) M().adsHistMI->requery();
    StanNotMI();
}

// --- Page 4 -----------------------------------------------------------------------------------

void TFormHistoria::AcUsunZHistoriiExecute() {
    if (PytanieTakNie(QStringLiteral("Czy na pewno chcesz usunąć historyczną instalację "
                                     "kasy?\r\nMoże powstać luka w numeracji"),
                      QStringLiteral("Pytanie")) != mrYes)
        return;
    ZapiszPonawiajac([this] { dm_->UsunZHistorii(); });
}

void TFormHistoria::AcNowaInstalacjaExecute() {
    if (PytanieTakNie(QStringLiteral("Na pewno chcesz zarchiwizować dotychczasowe dane i "
                                     "zainstalować kasę na nowo?"),
                      QStringLiteral("Pytanie!")) != mrYes)
        return;
    dm_->NaKasie();
    // Before and after the initialisation window the data module is re-pointed, and then the
    // history is refreshed.
    WindowRegistry::global().run(QStringLiteral("TfrmInicjKasy"), this, {1});
    dm_->NaKasie();
    dm_->OdswiezHistorie();
}

void TFormHistoria::AcWyczyscZKasyExecute() {
    if (PytanieTakNie(QStringLiteral("Czy na pewno chcesz wyczyścić dane instalacyjne "
                                     "kasy?\r\nWinno się to robić wyłącznie w czasie likwidacji "
                                     "kasy!"),
                      QStringLiteral("Pytanie")) != mrYes)
        return;
    ZapiszPonawiajac([this] { dm_->fuCzyscInstalKasy(); });
}

void TFormHistoria::AcWycofajInstalacjeExecute() {
    if (PytanieTakNie(QStringLiteral("Czy na pewno chcesz wycofać ostatnią instalację kasy?"),
                      QStringLiteral("Pytanie")) != mrYes)
        return;
    // The installation withdrawn is the one with the highest archive id, as reported by maxID.
    ZapiszPonawiajac([this] { dm_->WycofajInstalacje(dm_->maxID()); });
}

// --- Page 5 -----------------------------------------------------------------------------------

void TFormHistoria::WczytajWyliczenia() {
    dm_->NaKasie();
    // Loading happens under ladowanie_, so the spin box, date and checkbox handlers do not
    // recompute while the values are filled in.
    koniec_ = WczytajKoniecKasy(M());
    Ui::TFormHistoria& u = *ui_;
    ladowanie_ = true;
    u.JvSpinEditIloscRapEdit->setValue(koniec_.IloscRap);
    u.JvSpinEditPozostEdit->setValue(koniec_.PozostIloscRap);
    u.JvSpinEditNaDobeEdit->setValue(koniec_.IloscRapNaDobe);
    if (koniec_.DataWpisuIlosciRap > 0)
        u.DateEditDataWpisuEdit->setDate(db::ZSerialu(koniec_.DataWpisuIlosciRap).date());
    else
        u.DateEditDataWpisuEdit->clearDate();
    const DniTygodnia dni = DniZSumy(koniec_.DniOtwarcia);
    // The checkboxes are looked up by name, cbDzien0 to cbDzien6, in the same order as the days
    // decoded from the stored sum.
    for (int i = 0; i < 7; ++i)
        u.gbDniOtwarciaEdit->findChild<QCheckBox*>(QStringLiteral("cbDzien%1").arg(i))
            ->setChecked(dni[i]);
    // These labels show the figures as loaded. WyliczKoniecKasy then writes the recomputed figures
    // to the labels beside them.
    u.lbMaxIloscRapWart->setText(QString::number(koniec_.MaxIloscRap));
    u.lbPozostBazaWart->setText(QString::number(koniec_.PozostIloscRap));
    u.lbDataBazaWart->setText(DataTekst(koniec_.DataKonca));
    ladowanie_ = false;
    WyliczKoniecKasy();
}

void TFormHistoria::WyliczKoniecKasy() {
    koniec_.Wylicz();
    ui_->lbPozostWylWart->setText(QString::number(koniec_.PozostIloscRap));
    ui_->lbDataWylWart->setText(DataTekst(koniec_.DataKonca));
}

void TFormHistoria::KodujDniOtwarcia() {
    DniTygodnia dni{};
    for (int i = 0; i < 7; ++i)
        dni[i] = ui_->gbDniOtwarciaEdit->findChild<QCheckBox*>(QStringLiteral("cbDzien%1").arg(i))
                     ->isChecked();
    // When UstawDni reports true, cbDzien0 is ticked again with a hint. setChecked does not emit
    // clicked, so this does not re-enter the method.
    if (koniec_.UstawDni(dni)) {
        ui_->cbDzien0->setChecked(true);
        ui().balloonHint(ui_->gbDniOtwarciaEdit, RodzajDymka::Blad, QStringLiteral("Błąd"),
                         QStringLiteral("Jeden dzień w tygodniu musi być czynne!"), 3000);
    }
    WyliczKoniecKasy();
}

void TFormHistoria::ZapiszWyliczenia() {
    dm_->NaKasie();
    // After a successful save the figures are reloaded from the database.
    if (!ZapiszPonawiajac([this] { ZapiszKoniecKasy(M(), koniec_); })) return;
    dm_->NaKasie();
    WczytajWyliczenia();
}

void TFormHistoria::AnulujWyliczenia() {
    db::DataSet& k = *M().ADSKasy;
    if (k.editing()) {
        // The batch is cancelled first, and a plain cancel follows if the row is still in edit.
        k.cancelBatch();
        if (k.editing()) k.cancel();
    }
    WczytajWyliczenia();
}

// --- Closing ----------------------------------------------------------------------------------

void TFormHistoria::done(int wynik) {
    // Layouts are saved and pending edits cancelled before the base done. The five history
    // datasets are closed, while the registers stay open with only their edit cancelled.
    Bezpiecznie([this] {
        auto settings = OtworzUstawienia(QStringLiteral("FormHistoria"));
        for (list::ListGrid* g : findChildren<list::ListGrid*>()) g->saveLayout(*settings);
        TModul_bazy& m = M();
        for (db::DataSet* d :
             {static_cast<db::DataSet*>(m.ADSWymMod), static_cast<db::DataSet*>(m.ADSHPrzegl),
              static_cast<db::DataSet*>(m.ADSListaZlecen), static_cast<db::DataSet*>(m.ADSLogZlec),
              static_cast<db::DataSet*>(m.adsHistMI)}) {
            if (d->editing()) d->cancel();
            d->close();
        }
        db::DataSet& kasy = *m.ADSKasy;
        if (kasy.editing()) kasy.cancel();
        // The filter lifted in the constructor is restored, and the cursor is moved back to the
        // shown register.
        if (bylFiltr_) {
            kasy.setFiltered(true);
            kasy.locate(QStringLiteral("Id"), kasaId_);
        }
    });
    Tforma_bazowa::done(wynik);
}

void ZarejestrujHistorie() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormHistoria"), [](QWidget* owner, const QVariantList& a) -> QVariant {
            // The arguments are [page, kasaId, opened from the to-review list]; missing ones give
            // page 0, register 0 and false.
            auto* okno = new TFormHistoria(owner, a.value(1).toLongLong(), a.value(2).toBool());
            okno->PokazStrone(a.value(0).toInt());
            // runOnce is given the global pointer and the new window.
            list::runOnce(FormHistoria, okno);
            return {};
        });
}

}  // namespace rpr
