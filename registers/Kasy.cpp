/*
 * Edits one register, the current row of the main module's ADSKasy, in a modal record window with
 * lookup combos for producer, model, taxpayer and installation place. Handlers on these combos
 * keep the producer matching the model's producer and the place belonging to the taxpayer, writing
 * through ustaw. Buttons open the installation, inspection and repairer windows by name through
 * the window registry, and refresh this window when they return. ExecuteForm puts the row in edit,
 * runs the window and posts the row on OK, cancels it otherwise. Saving first runs
 * checkBeforeSave, then postRecord writes the row together with its history, using the numbers
 * remembered in FormShow.
 */
#include "registers/Kasy.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/RegulyKasy.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmKasaData.h"
#include "registers/PolaKasy.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/LetterCase.h"
#include "shell/list/ModalRun.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/lookup/UstawieniaWyszukiwania.h"
#include "ui_Kasy.h"

namespace rpr {

QPointer<TFormKasy> FormKasy;

namespace {

// When this window has a live instance, FormShow locks the taxpayer combo.
const QString kListaFirm = QStringLiteral("TFormListaFirm");
// When this list is open on its due-for-inspection page, PoPrzegladzie closes this window once the
// register drops off that list.
const QString kListaKas = QStringLiteral("TFrmListaKasTC");

WindowRegistry& okna() {
    return WindowRegistry::global();
}

}  // namespace

TFormKasy::TFormKasy(QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::TFormKasy>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormKasy"));
    // Only the print-window checkbox is stored between sessions, and it is restored before any
    // data is shown.
    ustawienia_ = std::make_unique<FormStorage>(this, objectName(),
                                                QList<StoredProperty>{{"chkOknoWydruki", "Checked"}});
    ustawienia_->restore();
    // The window owns a module of its own only when no shared dmKasaData exists.
    if (!dmKasaData) wlasnyModul_ = new TdmKasaData(this);
    TModul_bazy& m = *Modul_bazy;
    m.OtworzBazy({m.ADSKasy, m.ADSProducent, m.ADSFirmyAll, m.ADSMInstalF, m.ADSTypKasyAll,
                  m.ADSTypKasy, m.ADSTrybZaw});
    // The full model list is unfiltered and sorted by name, so the model combo can show any model
    // whatever the producer.
    m.ADSTypKasyAll->setFiltered(false);
    m.ADSTypKasyAll->setSort(QStringLiteral("Nazwa"));
    db::DataSource* k = m.DSKasy;
    PowiazLookup(ui_->cbProducentKasEdit, k, "ProducentID", m.DSProducent, "KodProducenta;Nazwa");
    PowiazLookup(ui_->cbModelKasyEdit, k, "RodzajKasyID", m.DSTypKasyAll, "Nazwa;Prefix;KodProducenta");
    PowiazLookup(ui_->cbPodatnikEdit, k, "PodatnikID", m.DSFirmyALL, "KodFirmy;NazwaFirmy;Nip");
    PowiazMiejsce(ui_->cbMInstEdit, k, "MInstalacjiID");
    // Each combo takes the search settings of its own list.
    ZastosujUstawieniaWyszukiwania(*ui_->cbMInstEdit, ListaWyszukiwania::MiejscaInstalacji);
    ZastosujUstawieniaWyszukiwania(*ui_->cbProducentKasEdit, ListaWyszukiwania::Producenci);
    ZastosujUstawieniaWyszukiwania(*ui_->cbPodatnikEdit, ListaWyszukiwania::Podatnicy);
    ZastosujUstawieniaWyszukiwania(*ui_->cbModelKasyEdit, ListaWyszukiwania::ModeleKas);
    ui_->cbProducentKasEdit->OnChange = [this] { cbProducentKasEditChange(); };
    ui_->cbPodatnikEdit->OnChange = [this] { cbPodatnikEditChange(); };
    ui_->cbMInstEdit->OnChange = [this] { cbMInstEditChange(); };

    // The taxpayer's and the place's texts come from their own lists.
    PowiazPola(m.DSFirmyALL, {{ui_->DBTextNip, "Nip"}, {ui_->DBTextAdresFirmy, "Adres"}});
    PowiazPola(m.DSMInstalF, {{ui_->DBTextAdresMI, "Adres"}});
    PowiazPola(k, {{ui_->DBDateEditDataObowiazkuPodatkowego, "DataObPodatkowego"},
                   {ui_->DBDateEditKoncaGwarancji, "DataKoncaGw"},
                   {ui_->dtpicDataWpis2RrpGlownEdit, "tKasyDataWpisu2RprGl"},
                   {ui_->DBMemo1Edit, "Uwagi"},
                   {ui_->edSposUzytkowEdit, "kSposobUzytkowania"},
                   {ui_->tKasyDataInstal, "tKasyDataInstal"},
                   {ui_->tKasyGodzInstal, "tKasyGodzInstal"},
                   {ui_->tKasyStanLicznInst, "tKasyStanLicznInst"},
                   {ui_->IReparant, "IReparant"},
                   {ui_->DataOstPrzegladu, "DataOstPrzegladu"},
                   {ui_->DataNastPrzegladu, "DataNastPrzegladu"},
                   {ui_->TrybZawiadOPrz, "TrybZawiadOPrz"},
                   {ui_->CoIlePrzeglad, "CoIlePrzeglad"},
                   {ui_->SerwDoPrzegl, "SerwDoPrzegl"}});
    // The unique number is typed in upper case.
    list::forceUpperCase(ui_->DBEditNrUnikatowy);

    // Actions with their buttons.
    const struct {
        const char* nazwa;
        const char* tekst;
        const char* podpowiedz;
        QToolButton* przycisk;
        void (TFormKasy::*wykonaj)();
    } akcje[] = {
        {"ActionTypyKas", "...",
         "Wyboru modelu kasy za pomocą okna z listą modeli kas. Można też dodać nowy model lub "
         "poprawić istniejący",
         ui_->btnTypyKas, &TFormKasy::ActionTypyKasExecute},
        {"ActionFirmyEdit", "...",
         "Pozwala na wybór firmy za  pomocą okna \r\nz listą podatników. Można też poprawić dane "
         "\r\nistniejącego lub dodać nowego podatnika",
         ui_->btnFirmyEdit, &TFormKasy::ActionFirmyEditExecute},
        {"ActionInsertMinst", "+", "Dodaj nowe miejsce instalacji kasy", ui_->btnInsertMinst,
         &TFormKasy::ActionInsertMinstExecute},
        {"ActionPoprawMInstalacji", "...", "Popraw bieżące miejsce instalacji kasy",
         ui_->btnPoprawMInstalacji, &TFormKasy::ActionPoprawMInstalacjiExecute},
        {"acNewInstKasy", "Zainstaluj kasę", "", ui_->btnNewInstKasy,
         &TFormKasy::acNewInstKasyExecute},
        {"acEditInstKasy", "Popraw instalację", "", ui_->btnEditInstKasy,
         &TFormKasy::acEditInstKasyExecute},
        {"acDelInstKasy", "Usuń instalację.", "", ui_->btnDelInstKasy,
         &TFormKasy::acDelInstKasyExecute},
        {"acWykonajPrzegląd", "Wykonaj przegląd", "", ui_->btnWykonajPrzeglad,
         &TFormKasy::acWykonajPrzegladExecute},
        {"acPoprawDaty", "Popraw dane przeglądu", "", ui_->btnPoprawDaty,
         &TFormKasy::acPoprawDatyExecute},
        {"acDopiszWykreslRpr_Edit", "Dopisz / wykreśl reparanta", "", ui_->btnDopiszWykreslRpr,
         &TFormKasy::acDopiszWykreslRpr_EditExecute},
    };
    for (const auto& a : akcje) {
        auto* akcja = new QAction(QString::fromUtf8(a.tekst), this);
        akcja->setIconText(akcja->text());  // a button shows "..." too (the icon text drops it)
        akcja->setObjectName(QString::fromUtf8(a.nazwa));
        akcja->setToolTip(QString::fromUtf8(a.podpowiedz));
        addAction(akcja);
        // Each button gets its action as its default action, so enabling or disabling the action
        // also enables or disables the button.
        connect(akcja, &QAction::triggered, this, a.wykonaj);
        a.przycisk->setDefaultAction(akcja);
    }
    // Every action that changes the register needs the edit right, whatever its name.
    requireRights(this, {{"ActionTypyKas", Right::Edit}, {"ActionPoprawMInstalacji", Right::Edit},
                         {"acNewInstKasy", Right::Edit}, {"acDelInstKasy", Right::Edit},
                         {"acWykonajPrzegląd", Right::Edit}, {"acPoprawDaty", Right::Edit}});
    // F3 in the model and taxpayer combos picks from their windows; Ins and F2 in the place combo
    // add and edit a place.
    const auto klawisz = [this](QWidget* gdzie, Qt::Key k, const char* nazwa) {
        list::keyInControl(gdzie, QKeySequence(k), findChild<QAction*>(QString::fromUtf8(nazwa)));
    };
    klawisz(ui_->cbModelKasyEdit, Qt::Key_F3, "ActionTypyKas");
    klawisz(ui_->cbPodatnikEdit, Qt::Key_F3, "ActionFirmyEdit");
    klawisz(ui_->cbMInstEdit, Qt::Key_Insert, "ActionInsertMinst");
    klawisz(ui_->cbMInstEdit, Qt::Key_F2, "ActionPoprawMInstalacji");
    // These widgets report focus-in to eventFilter, which runs the matching Enter handler.
    for (QWidget* w : {static_cast<QWidget*>(ui_->cbModelKasyEdit),
                       static_cast<QWidget*>(ui_->DBEditNrUnikatowy),
                       static_cast<QWidget*>(ui_->DBEditNrEwidencyjny)})
        w->installEventFilter(this);
    list::whenFocusLeaves(ui_->cbModelKasyEdit, [this] { cbModelKasyEditExit(); });
    list::whenFocusLeaves(ui_->cbPodatnikEdit, [this] { cbPodatnikEditExit(); });
    list::whenFocusLeaves(ui_->DBEditNrUnikatowy, [this] { DBEditNrUnikatowyExit(); });
    // Leaving the evidence-number field runs the same check of the unique-number editor's text.
    list::whenFocusLeaves(ui_->DBEditNrEwidencyjny, [this] { DBEditNrUnikatowyExit(); });
    list::whenFocusLeaves(ui_->DBDateEditDataSprzedazy, [this] { DBDateEditDataSprzedazyExit(); });
    // The record is tied to ADSKasy's data source, with these two buttons for saving and
    // cancelling.
    setUpRecord(k, ui_->btnZapisz, ui_->btnAnuluj);
}

TFormKasy::~TFormKasy() = default;

db::DataSet& TFormKasy::kasy() const {
    return *Modul_bazy->ADSKasy;
}

// Callers treat a result of 0 as "no value" (no model, no taxpayer, no place).
qint64 TFormKasy::wartosc(const char* pole) const {
    return kasy().fieldByName(QString::fromLatin1(pole)).asLargeInt();
}

// Starts the edit when needed, so handlers can write whether or not the row is being edited.
void TFormKasy::ustaw(const char* pole, const QVariant& v) {
    db::DataSet& k = kasy();
    if (!k.editing()) k.edit();
    db::Field& f = k.fieldByName(QString::fromLatin1(pole));
    // Only integer values count as keys. A key of 0 clears the field and is never stored, so
    // ustaw("ProducentID", 0LL) leaves ProducentID null; a null QVariant clears the field too.
    const bool klucz = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    if (v.isNull() || (klucz && v.toLongLong() == 0))
        f.clear();
    else
        f.setValue(v);
}

int TFormKasy::ExecuteForm(int cmdType, bool czyPrint) {
    // The command type is not used; both command types open the same editable window.
    Q_UNUSED(cmdType);
    {
        // The hourglass is shown only while the row is prepared, not while the window is open.
        Klepsydra k;
        if (!kasy().editing()) kasy().edit();
        FormShow();
    }
    const int wynik = list::runModal(*this);
    db::DataSet& k = kasy();
    if (wynik == QDialog::Accepted) {
        // On OK the row is posted here if it is still in edit, and only after that is the print
        // window offered for the register's Id.
        if (k.editing()) k.post();
        if (czyPrint && ui_->chkOknoWydruki->isChecked())
            okna().run(QStringLiteral("TFormWydruki"), nullptr, {wartosc("Id")});
    } else if (k.editing()) {
        k.cancel();
    }
    return wynik;
}

void TFormKasy::FormShow() {
    db::DataSet& k = kasy();
    TModul_bazy& m = *Modul_bazy;
    // The repairers list is refreshed only when a shared module exists to read it from.
    if (dmKasaData) {
        db::DataSet& fq = *dmKasaData->fqKasy;
        if (!fq.active()) fq.open();
        fq.locate(QStringLiteral("Id"), wartosc("Id"));
        dmKasaData->PokazReparantow();
        pokazReparantow();
    }
    // The taxpayer and both numbers are remembered as stored: the taxpayer for cbPodatnikEditExit,
    // the numbers for the duplicate check and for the history written on save.
    zapamietanyPodatnik_ = wartosc("PodatnikID");
    sOldNrUnikatowy = k.fieldByName(QStringLiteral("NrUnikatowy")).asString();
    sOldNrSeryjny = k.fieldByName(QStringLiteral("NrSeryjny")).asString();
    // A stored model overrides the producer. For example, model 12 of producer 4 on a row with
    // producer 9 sets the producer to 4; a model that is not found changes nothing.
    if (const qint64 model = wartosc("RodzajKasyID");
        model != 0 && m.ADSTypKasyAll->locate(QStringLiteral("ID"), model)) {
        const qint64 producent = m.ADSTypKasyAll->fieldByName(QStringLiteral("ProducentID")).asLargeInt();
        if (producent != wartosc("ProducentID")) ustaw("ProducentID", producent);
    }
    // Opened from the taxpayer list, the register belongs to that list's taxpayer. A row with no
    // taxpayer takes the current row of ADSFirmyAll, unless that table is empty.
    if (okna().instance(kListaFirm)) {
        ui_->cbPodatnikEdit->setEnabled(false);
        findChild<QAction*>(QStringLiteral("ActionFirmyEdit"))->setEnabled(false);
        if (zapamietanyPodatnik_ == 0 && !m.ADSFirmyAll->isEmpty()) {
            zapamietanyPodatnik_ = m.ADSFirmyAll->fieldByName(QStringLiteral("Id")).asLargeInt();
            ustaw("PodatnikID", zapamietanyPodatnik_);
        }
    }
    m.ADSFirmyAll->setSort(QStringLiteral("Kodfirmy"));
    pokazPodatnika();
    cbMInstEditChange();
    wlaczAkcjeMiejsc();
}

void TFormKasy::pokazPodatnika() {
    PokazMiejscaPodatnika(wartosc("PodatnikID"), wartosc("MInstalacjiID"));
}

void TFormKasy::pokazReparantow() {
    // The list is cleared first, so with no module or an inactive query it stays empty.
    ui_->lbReparanci->clear();
    if (!dmKasaData) return;
    db::DataSet& r = *dmKasaData->Serwisanci->fqReparanciKasy;
    if (!r.active()) return;
    const int kol = r.fieldByName(QStringLiteral("sksReparant")).index();
    for (int i = 0; i < r.recordCount(); ++i)
        ui_->lbReparanci->addItem(r.rowValue(i, kol).toString());
}

// --- Producer and model -----------------------------------------------------------------------

void TFormKasy::cbModelKasyEditEnter() {
    TModul_bazy& m = *Modul_bazy;
    TQVDBLookupCombo& c = *ui_->cbModelKasyEdit;
    // With a producer that is found, the combo offers ADSTypKasy without the producer column;
    // otherwise it offers every model ordered by producer code, then name.
    if (const qint64 producent = wartosc("ProducentID");
        producent != 0 && m.ADSProducent->locate(QStringLiteral("Id"), producent)) {
        m.ADSTypKasy->setSort(QStringLiteral("Nazwa ASC"));
        c.setLookupSource(m.DSTypKasy);
        c.setLookupDisplay(QStringLiteral("Nazwa;Prefix"));
    } else {
        m.ADSTypKasyAll->setSort(QStringLiteral("KodProducenta ASC, Nazwa ASC"));
        c.setLookupSource(m.DSTypKasyAll);
        c.setLookupDisplay(QStringLiteral("Nazwa;Prefix;KodProducenta"));
    }
}

void TFormKasy::cbModelKasyEditExit() {
    const qint64 model = wartosc("RodzajKasyID");
    if (model == 0) return;
    // Reads the model's producer directly from table kasy_typ, so it does not depend on where the
    // lookup datasets are positioned.
    const qint64 producent = PobierzWartosc(QStringLiteral("ProducentID"), QStringLiteral("kasy_typ"),
                                            QStringLiteral("ID"), model)
                                 .toLongLong();
    // A producer of 0 (model not found) leaves the stored producer as it is.
    if (producent != 0 && producent != wartosc("ProducentID")) ustaw("ProducentID", producent);
}

void TFormKasy::cbProducentKasEditChange() {
    const qint64 model = wartosc("RodzajKasyID");
    if (model == 0) return;
    const qint64 producentModelu = PobierzWartosc(QStringLiteral("ProducentID"),
                                                  QStringLiteral("kasy_typ"), QStringLiteral("ID"),
                                                  model)
                                       .toLongLong();
    // A model of another producer is cleared. For example, model 7 belongs to producer 3; picking
    // producer 5 empties the model, while picking producer 3 again keeps it.
    if (producentModelu != wartosc("ProducentID")) ustaw("RodzajKasyID", QVariant());
}

void TFormKasy::ActionTypyKasExecute() {
    const qint64 id =
        WybierzModelKasy(this, wartosc("ProducentID"), ui_->cbModelKasyEdit->DisplayValue());
    // An id of 0 means no model was picked, so nothing changes.
    if (id == 0) return;
    ustaw("RodzajKasyID", id);
    // Runs the exit handler so the producer follows the picked model.
    cbModelKasyEditExit();
}

// --- Taxpayer and place ----------------------------------------------------------------------

void TFormKasy::cbPodatnikEditChange() {
    // Clearing the taxpayer also clears the place, because a place belongs to a taxpayer.
    if (wartosc("PodatnikID") == 0) ustaw("MInstalacjiID", QVariant());
    pokazPodatnika();
    cbMInstEditChange();
}

void TFormKasy::cbPodatnikEditExit() {
    const qint64 podatnik = wartosc("PodatnikID");
    // The question is asked only when a stored taxpayer existed and has changed; giving a taxpayer
    // to a register that had none passes silently.
    if (zapamietanyPodatnik_ != 0 && podatnik != zapamietanyPodatnik_) {
        const int odp = ui().messageBox(
            QStringLiteral("Zamierzasz zmienić Podatnika - Właściciela kasy\r\nPociągnie to za sobą "
                           "zmianę miejsca instalacji\r\nCzy na pewno chcesz to zrobić?"),
            QStringLiteral("Zmiana firmy"), mb::YesNoCancel | mb::IconQuestion);
        if (odp == mrYes) {
            ustaw("MInstalacjiID", QVariant());
        } else {
            // Both come back: the place as it was before the change.
            kasy().fieldByName(QStringLiteral("PodatnikID")).setValue(zapamietanyPodatnik_);
            const QVariant mi = kasy().fieldByName(QStringLiteral("MInstalacjiID")).oldValue();
            if (!mi.isNull()) kasy().fieldByName(QStringLiteral("MInstalacjiID")).setValue(mi);
        }
    }
    pokazPodatnika();
    cbMInstEditChange();
    wlaczAkcjeMiejsc();
    // The taxpayer now shown becomes the one the next change is compared with.
    zapamietanyPodatnik_ = wartosc("PodatnikID");
}

void TFormKasy::cbMInstEditChange() {
    findChild<QAction*>(QStringLiteral("ActionPoprawMInstalacji"))
        ->setEnabled(wartosc("MInstalacjiID") != 0);
}

void TFormKasy::wlaczAkcjeMiejsc() {
    // Adding a place needs a taxpayer, and editing one needs both a taxpayer and a place.
    const bool jest = wartosc("PodatnikID") != 0;
    pokazPodatnika();
    findChild<QAction*>(QStringLiteral("ActionInsertMinst"))->setEnabled(jest);
    findChild<QAction*>(QStringLiteral("ActionPoprawMInstalacji"))
        ->setEnabled(jest && wartosc("MInstalacjiID") != 0);
}

void TFormKasy::ActionFirmyEditExecute() {
    const qint64 id = WybierzPodatnika(this, ui_->cbPodatnikEdit->DisplayValue());
    if (id == 0) return;
    ustaw("PodatnikID", id);
    cbPodatnikEditChange();
}

void TFormKasy::ActionInsertMinstExecute() {
    const QVariant id =
        OknoMiejscaPodatnika(this, wartosc("PodatnikID"), wartosc("MInstalacjiID"), true);
    if (id.toLongLong() != 0) {
        ustaw("MInstalacjiID", id);
        // Moving ADSMInstalF to the new place makes the place's address text show that place.
        Modul_bazy->ADSMInstalF->locate(QStringLiteral("Id"), id);
        cbMInstEditChange();
    }
    ui_->cbMInstEdit->setFocus();
}

void TFormKasy::ActionPoprawMInstalacjiExecute() {
    OknoMiejscaPodatnika(this, wartosc("PodatnikID"), wartosc("MInstalacjiID"), false);
    // Moving to the place again after the edit makes its address text show the edited values.
    Modul_bazy->ADSMInstalF->locate(QStringLiteral("Id"), wartosc("MInstalacjiID"));
}

// --- Unique number, warranty --------------------------------------------------------------------

void TFormKasy::DBEditNrUnikatowyEnter() {
    const QString prefiks =
        PrefiksDlaNrUnikatowego(kasy().fieldByName(QStringLiteral("NrUnikatowy")).asString(),
                                wartosc("RodzajKasyID"));
    // An empty prefix (none for this model or number) leaves the field as it is.
    if (prefiks.isEmpty()) return;
    ustaw("NrUnikatowy", prefiks);
    // The editor text is set as well as the field, so the prefix appears while the field still has
    // focus.
    ui_->DBEditNrUnikatowy->setText(prefiks);
    NacisnijKlawisz(35);  // End: the caret after the prefix
}

void TFormKasy::numerIstnieje() {
    ui().balloonHint(ui_->DBEditNrUnikatowy, RodzajDymka::Blad,
                     QStringLiteral("Nr unikatowy istnieje"),
                     QStringLiteral("Taki NR UNIKATOWY już istnieje popraw go\n\rlub naciśnij "
                                    "ESC, aby anulować zmiany!!!"),
                     10000);
    ui_->DBEditNrUnikatowy->setFocus();
}

void TFormKasy::DBEditNrUnikatowyExit() {
    const QString nr = ui_->DBEditNrUnikatowy->text();
    // A number already used by another register shows the error and returns focus to the field;
    // leaving the field does not block it.
    if (NrUnikatowyZajety(nr, sOldNrUnikatowy)) {
        numerIstnieje();
    }
    // The invalid-number check runs even after the duplicate error, but it only warns.
    if (!PoprawnyNrUnikatowy(nr, true))
        ui().balloonHint(ui_->DBEditNrUnikatowy, RodzajDymka::Ostrzezenie,
                         QStringLiteral("Nieprawidłowy nr"),
                         QStringLiteral("Numer unikatowy wydaje się nieprawidłowy!"), 4000);
}

void TFormKasy::DBDateEditDataSprzedazyExit() {
    if (!kasy().editing()) return;
    // The editor's value is written to the field first, so the warranty is computed from the date
    // just typed.
    ui_->DBDateEditDataSprzedazy->updateRecord();
    UzupelnijGwarancje(kasy(), QString());
}

// --- Register events -------------------------------------------------------------------------

void TFormKasy::instalacja(int nowa) {
    // The argument is 1 for a new installation and 0 for a correction of the stored one.
    okna().run(QStringLiteral("TfrmInicjKasy"), this, {nowa});
}

void TFormKasy::acNewInstKasyExecute() {
    if (ui().messageBox(QStringLiteral("Na pewno chcesz zarchiwizować dotychczasowe dane i "
                                       "zainstalować kasę na nowo?"),
                        QStringLiteral("Pytanie!"), mb::YesNo | mb::IconQuestion) == mrYes)
        instalacja(1);
}

void TFormKasy::acEditInstKasyExecute() {
    instalacja(0);
}

void TFormKasy::acDelInstKasyExecute() {
    if (ui().messageBox(QStringLiteral("Wyzerować dane instalacyjne?"), QStringLiteral("Pytanie!"),
                        mb::YesNo | mb::IconQuestion) != mrYes)
        return;
    CzyscInstalacjeRekordu(kasy());
    // The repairer label is not bound to the installation fields, so it is cleared here by hand.
    ui_->IReparant->clear();
}

void TFormKasy::acWykonajPrzegladExecute() {
    PoPrzegladzie(okna().run(QStringLiteral("TFormWykPrzegladu"), this).toInt());
}

void TFormKasy::acPoprawDatyExecute() {
    PoPrzegladzie(okna().run(QStringLiteral("TfrmPoprDanePrzeglKasy"), this).toInt());
}

void TFormKasy::acDopiszWykreslRpr_EditExecute() {
    okna().run(QStringLiteral("TfrmWybierzReparantow"), this);
    if (dmKasaData) dmKasaData->PokazReparantow();
    pokazReparantow();
}

void TFormKasy::PoPrzegladzie(int wynik) {
    // Only an accepted inspection window posts and refreshes the row.
    if (wynik != QDialog::Accepted) return;
    ui().balloonHint(ui_->cpPrzeglad, RodzajDymka::Informacja, QStringLiteral("Kasa"),
                     QStringLiteral("Przegląd został wykonany i dopisany do historii.\r\nDane kasy "
                                    "zostały zapisane."),
                     5000);
    db::DataSet& k = kasy();
    const QVariant id = k.fieldByName(QStringLiteral("Id")).value();
    if (k.editing()) k.post();
    // After the requery the row is found again by its Id; if it can no longer be found, the
    // current row's unique number no longer matches the remembered one, and that counts as the
    // register having disappeared.
    k.requery();
    k.locate(QStringLiteral("Id"), id);
    const bool zniknela = k.isEmpty() || k.fieldByName(QStringLiteral("NrUnikatowy")).asString() !=
                                             sOldNrUnikatowy;
    // The row goes back into edit so the window stays editable, except on an empty result.
    if (!k.isEmpty()) k.edit();
    if (okna().instance(kListaKas) &&
        okna().runOperation(kListaKas, QStringLiteral("StronaDoPrzegladu")).toBool() && zniknela) {
        ui().messageBox(QStringLiteral("Po wykonanym przeglądzie kasa o nr unikatowym ") +
                            sOldNrUnikatowy +
                            QStringLiteral(" zniknęła z listy kas do przeglądu\r\nOkno zostanie "
                                           "zamknięte"),
                        QStringLiteral("Kasa po przeglądzie"), mb::Ok | mb::IconInformation);
        reject();
    }
}

// --- Save ---------------------------------------------------------------------------------------

void TFormKasy::checkBeforeSave() {
    // Missing data is checked before the duplicate check, and only the first missing item is
    // reported, with focus moved to its editor.
    const BrakDanychKasy brak = BrakujaceDaneKasy(kasy(), QString());
    QWidget* gdzie = nullptr;
    switch (brak) {
        case BrakDanychKasy::Model: gdzie = ui_->cbModelKasyEdit; break;
        case BrakDanychKasy::NrUnikatowy: gdzie = ui_->DBEditNrUnikatowy; break;
        case BrakDanychKasy::NrSeryjny: gdzie = ui_->DBEditNrSeryjny; break;
        case BrakDanychKasy::Nic: break;
    }
    if (gdzie) {
        ui().balloonHint(gdzie, RodzajDymka::Blad, QStringLiteral("Błąd"), KomunikatBrakuKasy(brak),
                         10000);
        gdzie->setFocus();
        // Throwing Przerwanie stops the save after the user has been shown the message.
        throw Przerwanie();
    }
    if (NrUnikatowyZajety(kasy().fieldByName(QStringLiteral("NrUnikatowy")).asString(),
                          sOldNrUnikatowy)) {
        numerIstnieje();
        throw Przerwanie();
    }
}

void TFormKasy::postRecord() {
    db::DataSet& k = kasy();
    // A row that is not in edit has nothing to save.
    if (!k.editing()) return;
    SzacujZapelnienieWiersza(k, QString());
    // The numbers remembered on show let the save compare the old serial and unique numbers with
    // the new ones.
    ZapiszKaseZHistoria(*dmKasaData, k, sOldNrSeryjny, sOldNrUnikatowy);
}

bool TFormKasy::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::FocusIn) return false;
    // Errors from the Enter handlers go to the handler instead of escaping the event filter.
    Bezpiecznie([&] {
        if (o == ui_->cbModelKasyEdit)
            cbModelKasyEditEnter();
        else if (o == ui_->DBEditNrUnikatowy || o == ui_->DBEditNrEwidencyjny)
            DBEditNrUnikatowyEnter();
    });
    // Returning false lets every focus event reach its widget as usual.
    return false;
}

void TFormKasy::closeEvent(QCloseEvent* e) {
    ustawienia_->save();
    Bezpiecznie([] {
        Klepsydra k;
        TModul_bazy& m = *Modul_bazy;
        // Closing lifts the filter on the model list again and requeries the repairers dataset,
        // but only if that dataset is open.
        m.ADSTypKasyAll->setFiltered(false);
        if (m.adsSerwisnKas->active()) m.adsSerwisnKas->requery();
    });
    RecordWindow::closeEvent(e);
}

void ZarejestrujOknoKasy() {
    okna().registerModal(QStringLiteral("TFormKasy"), [](QWidget* owner, const QVariantList& a) {
        FormKasy = new TFormKasy(owner);
        // The arguments are [command type, whether to offer printing]; the result is the window's
        // dialog result.
        return QVariant(FormKasy->ExecuteForm(a.value(0).toInt(), a.value(1).toBool()));
    });
}

}  // namespace rpr
