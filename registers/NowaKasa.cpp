/*
 * Adds a new fiscal register through a six-page wizard. Every page frame edits the same row of
 * dmKasaData's fqKasy through fq() and pole(). The wizard inserts that row when it is built and
 * shows one frame at a time in its own stack; each frame's Pokaz runs its page's rules when the
 * page is shown. Moving from pages 0–2 to pages 3–5 saves the row while it is still being
 * inserted, and "Zapisz" on the last page posts what is left. Fokus hooks run per-control rules
 * when a control gains or loses the focus, and each frame deletes its hooks in its destructor.
 * Cancelling or closing drops any edit not yet posted.
 */
#include "registers/NowaKasa.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmKasaData.h"
#include "registers/PolaKasy.h"
#include "registries/WybReparantow.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/LetterCase.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/lookup/UstawieniaWyszukiwania.h"
#include "ui_DanePodanika.h"
#include "ui_InicjalizacjaKasy.h"
#include "ui_KasaDaneDodatk.h"
#include "ui_KasaDanePodst.h"
#include "ui_PrzegladKasy.h"

namespace rpr {

// Set by the modal runner in ZarejestrujNowaKase. As a QPointer it reads null once the window is
// destroyed, and the runner checks for that before it reads the id.
QPointer<TfrmNowaKasa> frmNowaKasa;

namespace {

// Every frame and the wizard reach the same dataset through this. dmKasaData must be set before
// any call; the wizard's constructor creates a module when there is none.
db::DataSet& fq() {
    return *dmKasaData->fqKasy;
}
// Looks the field up by name on every call. The k-prefixed names are the register dataset's
// columns.
db::Field& pole(const char* n) {
    return fq().fieldByName(QString::fromLatin1(n));
}
// Calls edit() only when the dataset is not already editing, so the rules below can call it before
// every write without changing the state.
void doEdycji() {
    if (!fq().editing()) fq().edit();
}

// Runs `wejscie` when the control gets the focus, once it has taken it (a line edit entered by
// Tab has selected its text by then), and `wyjscie` when the focus leaves it for another control
// of the window.
class Fokus : public QObject {
public:
    // The hook is parented to the control, so it is deleted with it. The leave watcher is a
    // separate object, held through a QPointer and deleted by the destructor, so the leave
    // callback cannot outlive the hook.
    Fokus(QWidget* w, std::function<void()> wejscie, std::function<void()> wyjscie)
        : QObject(w), wejscie_(std::move(wejscie)) {
        w->installEventFilter(this);
        if (wyjscie) wyjscie_ = list::whenFocusLeaves(w, std::move(wyjscie));
    }
    ~Fokus() override { delete wyjscie_.data(); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn && wejscie_) {
            // The control handles the FocusIn itself before the callback runs. Returning true then
            // stops Qt from delivering the same event a second time. Without an enter callback the
            // event passes on untouched.
            o->event(e);
            Bezpiecznie(wejscie_);
            return true;
        }
        return false;
    }

private:
    std::function<void()> wejscie_;
    // Null once the watcher has been deleted elsewhere, in which case the destructor's delete does
    // nothing.
    QPointer<QObject> wyjscie_;
};

// The hooks call into their frame, so the frame drops them first when it goes: a control losing
// the focus while the frame's children are deleted would otherwise call into a dead frame.
void usunFokusy(QWidget* ramka) {
    // All the casts run before any deletion. Deleting a hook also deletes its leave watcher, which
    // may sit in the same child list, so casting after a deletion could touch a freed object.
    QList<Fokus*> fokusy;
    for (QObject* o : ramka->findChildren<QObject*>())
        if (auto* f = dynamic_cast<Fokus*>(o)) fokusy << f;
    qDeleteAll(fokusy);
}

// The action is owned by the widget and added to it. Its object name lets later code find it with
// findChild (for example "acDodajMI" and "acPoprMI"). The button is optional.
QAction* akcja(QWidget* w, const char* nazwa, const char* tekst, QToolButton* b) {
    auto* a = new QAction(QString::fromUtf8(tekst), w);
    a->setObjectName(QString::fromLatin1(nazwa));
    w->addAction(a);
    if (b) b->setDefaultAction(a);
    return a;
}

}  // namespace

// --- Basic data -------------------------------------------------------------------------------

TframKasaDanePodst::TframKasaDanePodst(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TframKasaDanePodst>()) {
    ui_->setupUi(this);
    TModul_bazy& m = *Modul_bazy;
    db::DataSource* k = dmKasaData->dsKasy;
    // The producer and model boxes store kProducentID and kRodzajKasyID of the register row,
    // looked up in the base module's producer and all-models sources.
    PowiazLookup(ui_->cbProducentEdit, k, "kProducentID", m.DSProducent, "KodProducenta;Nazwa");
    PowiazLookup(ui_->cbModelKasyEdit, k, "kRodzajKasyID", m.DSTypKasyAll,
                 "Nazwa;Prefix;KodProducenta");
    PowiazPola(k, {{ui_->edNrSeryjnyEdit, "kNrSeryjny"},
                   {ui_->edNrUnikatowyEdit, "kNrUnikatowy"},
                   {ui_->deDataSprzedazy, "kDataSprzedazy"},
                   {ui_->deDataKonGwar, "kDataKoncaGw"}});
    list::forceUpperCase(ui_->edNrUnikatowyEdit);
    QAction* typyKas = akcja(this, "acTypyKas", "Modele kas", ui_->btnTypyKas);
    // F3 inside the model box runs the same action as the button beside it.
    list::keyInControl(ui_->cbModelKasyEdit, QKeySequence(Qt::Key_F3), typyKas);
    connect(typyKas, &QAction::triggered, this, [this] {
        Bezpiecznie([this] {
            // The picker gets the chosen producer and the text typed in the box. An id of 0 means
            // nothing was picked, and the row is left alone.
            const qint64 id = WybierzModelKasy(this, pole("kProducentID").asLargeInt(),
                                               ui_->cbModelKasyEdit->DisplayValue());
            if (id == 0) return;
            doEdycji();
            pole("kRodzajKasyID").setValue(id);
            // Called directly so the producer follows the picked model at once, without waiting
            // for the focus to leave the box.
            cbModelKasyEditExit();
        });
    });
    ui_->cbProducentEdit->OnChange = [this] { cbProducentEditChange(); };
    // Only the unique number has an enter rule; the model box and the sale date have leave rules
    // only.
    new Fokus(ui_->cbModelKasyEdit, nullptr, [this] { cbModelKasyEditExit(); });
    new Fokus(ui_->edNrUnikatowyEdit, [this] { edNrUnikatowyEditEnter(); },
              [this] { edNrUnikatowyEditExit(); });
    new Fokus(ui_->deDataSprzedazy, nullptr, [this] { deDataSprzedazyExit(); });
}

TframKasaDanePodst::~TframKasaDanePodst() {
    // Runs in the destructor body, before the QWidget base deletes the child controls.
    usunFokusy(this);
}

void TframKasaDanePodst::Pokaz() {
    ZastosujUstawieniaWyszukiwania(*ui_->cbModelKasyEdit, ListaWyszukiwania::ModeleKas);
    // Hands the number present on showing to nr_. nr_ later judges the leave (opuszczono) and
    // whether the page may be left (bCanExit).
    nr_.pokazano(pole("kNrUnikatowy").asString());
    ui_->cbProducentEdit->setFocus();
}

bool TframKasaDanePodst::MoznaOpuscic() {
    // Asks the bound controls to push their current values into the row, so the checks below read
    // what is on screen.
    if (fq().editing()) Q_EMIT fq().updateDataRequested();
    if (!nr_.bCanExit()) {
        ui_->edNrUnikatowyEdit->setFocus();
        return false;
    }
    const BrakDanychKasy brak = BrakujaceDaneKasy(fq(), QStringLiteral("k"));
    // Maps the first missing value to its control. Any other result, including nothing missing,
    // gives null, and the page may be left.
    QWidget* gdzie = brak == BrakDanychKasy::Model ? static_cast<QWidget*>(ui_->cbModelKasyEdit)
                     : brak == BrakDanychKasy::NrUnikatowy ? ui_->edNrUnikatowyEdit
                     : brak == BrakDanychKasy::NrSeryjny   ? ui_->edNrSeryjnyEdit
                                                           : nullptr;
    if (!gdzie) return true;
    ui().balloonHint(gdzie, RodzajDymka::Blad, QStringLiteral("Błąd"), KomunikatBrakuKasy(brak),
                     10000);
    gdzie->setFocus();
    return false;
}

void TframKasaDanePodst::cbProducentEditChange() {
    // Acts only while the page is shown, and not at all when no model is set (0).
    if (!isVisible()) return;
    const qint64 model = pole("kRodzajKasyID").asLargeInt();
    if (model == 0) return;
    // Reads the model's producer from kasy_typ by ID. When it differs from the chosen producer,
    // the model is cleared. For example, model 7 of producer 2 with producer 3 chosen leaves no
    // model.
    if (PobierzWartosc(QStringLiteral("ProducentID"), QStringLiteral("kasy_typ"),
                       QStringLiteral("ID"), model)
            .toLongLong() != pole("kProducentID").asLargeInt()) {
        doEdycji();
        pole("kRodzajKasyID").clear();
    }
}

// The reverse of the producer rule: here the model decides the producer rather than clearing
// anything. Model 7 of producer 2 with producer 3 chosen sets the producer to 2. A producer read
// as 0 leaves the chosen one alone.
void TframKasaDanePodst::cbModelKasyEditExit() {
    const qint64 model = pole("kRodzajKasyID").asLargeInt();
    if (model == 0) return;
    const qint64 producent = PobierzWartosc(QStringLiteral("ProducentID"),
                                            QStringLiteral("kasy_typ"), QStringLiteral("ID"), model)
                                 .toLongLong();
    if (producent != 0 && producent != pole("kProducentID").asLargeInt()) {
        doEdycji();
        pole("kProducentID").setValue(producent);
    }
}

void TframKasaDanePodst::edNrUnikatowyEditEnter() {
    // The prefix depends on the current number and the model. An empty prefix keeps the number as
    // it is.
    const QString prefiks = PrefiksDlaNrUnikatowego(pole("kNrUnikatowy").asString(),
                                                    pole("kRodzajKasyID").asLargeInt());
    if (prefiks.isEmpty()) return;
    doEdycji();
    // The prefix goes both into the field and into the line edit, so the control shows it at once
    // and the caret can be placed after it.
    pole("kNrUnikatowy").setAsString(prefiks);
    ui_->edNrUnikatowyEdit->setText(prefiks);
    ui_->edNrUnikatowyEdit->end(false);  // the caret after the prefix, nothing selected
}

void TframKasaDanePodst::edNrUnikatowyEditExit() {
    const QString nr = ui_->edNrUnikatowyEdit->text();
    // A duplicate number shows an error and takes the focus back. The validity check below runs
    // either way, and only warns without holding the focus, so both balloons may show.
    if (nr_.opuszczono(nr)) {
        ui().balloonHint(ui_->edNrUnikatowyEdit, RodzajDymka::Blad,
                         QStringLiteral("Nr unikatowy istnieje"),
                         QStringLiteral("Taki NR UNIKATOWY już istnieje popraw go"), 4000);
        ui_->edNrUnikatowyEdit->setFocus();
    }
    if (!PoprawnyNrUnikatowy(nr, true))
        ui().balloonHint(ui_->edNrUnikatowyEdit, RodzajDymka::Ostrzezenie,
                         QStringLiteral("Nieprawidłowy nr"),
                         QStringLiteral("Numer unikatowy wydaje się nieprawidłowy!"), 4000);
}

void TframKasaDanePodst::deDataSprzedazyExit() {
    // The date control writes its value into the row first, so UzupelnijGwarancje reads the new
    // sale date.
    if (fq().editing()) ui_->deDataSprzedazy->updateRecord();
    UzupelnijGwarancje(fq(), QStringLiteral("k"));
}

// --- Taxpayer and place -----------------------------------------------------------------------

TframDanePodanika::TframDanePodanika(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TframDanePodanika>()) {
    ui_->setupUi(this);
    TModul_bazy& m = *Modul_bazy;
    db::DataSource* k = dmKasaData->dsKasy;
    PowiazLookup(ui_->cbPodatnikEdit, k, "kPodatnikID", m.DSFirmyALL, "KodFirmy;NazwaFirmy;Nip");
    ui_->cbPodatnikEdit->setDropDownLookupWidth(QStringLiteral("90;380;"));
    ui_->cbPodatnikEdit->setDisplayEmpty(QStringLiteral("Wybierz firmę"));
    PowiazMiejsce(ui_->cbMInstEdit, k, "kMInstalacjiID", QStringLiteral("80;"));
    // NIP and the addresses are bound to the firms list and the places list, not to the register
    // row. They therefore show those lists' current rows, which is why wlaczAkcjeMiejsc and
    // regulaMiejsca reload or clear them.
    PowiazPola(m.DSFirmyALL, {{ui_->txtNip, "Nip"}, {ui_->txtAdresFirmy, "Adres"}});
    PowiazPola(m.DSMInstalF, {{ui_->txtAdresMI, "Adres"}});
    QAction* firmy = akcja(this, "acFirmyEdit", "Lista firm", ui_->btnFirmyEdit);
    list::keyInControl(ui_->cbPodatnikEdit, QKeySequence(Qt::Key_F3), firmy);
    connect(firmy, &QAction::triggered, this, [this] {
        Bezpiecznie([this] {
            const qint64 id = WybierzPodatnika(this, ui_->cbPodatnikEdit->DisplayValue());
            if (id == 0) return;
            doEdycji();
            pole("kPodatnikID").setValue(id);
            cbPodatnikEditChange();
        });
    });
    // Builds two actions: "nowe" true adds a place and needs the Insert right; false edits the
    // current place, gets F2, and needs the Edit right.
    for (bool nowe : {true, false}) {
        QAction* a = nowe ? akcja(this, "acDodajMI", "Dodaj m. instal.", ui_->btnDodajMI)
                          : akcja(this, "acPoprMI", "Edycja m. instal.", ui_->btnPoprMI);
        if (!nowe) list::bindKey(a, QKeySequence(Qt::Key_F2));
        requireRight(a, nowe ? Right::Insert : Right::Edit);
        connect(a, &QAction::triggered, this, [this, nowe] {
            Bezpiecznie([this, nowe] {
                const QVariant id =
                    OknoMiejscaPodatnika(this, pole("kPodatnikID").asLargeInt(),
                                         pole("kMInstalacjiID").asLargeInt(), nowe);
                // Only adding takes the returned id as the register's place, and only when it is
                // nonzero. Editing keeps the place as it was.
                if (nowe && id.toLongLong() != 0) {
                    doEdycji();
                    pole("kMInstalacjiID").setValue(id);
                }
                // Moves the places list onto the register's place, so its address text shows that
                // place.
                if (const qint64 mi = pole("kMInstalacjiID").asLargeInt())
                    Modul_bazy->ADSMInstalF->locate(QStringLiteral("Id"), mi);
                regulaMiejsca();
            });
        });
    }
    // Both hooks act only while the page is shown.
    ui_->cbPodatnikEdit->OnChange = [this] {
        if (isVisible()) cbPodatnikEditChange();
    };
    ui_->cbMInstEdit->OnChange = [this] {
        if (isVisible()) regulaMiejsca();
    };
    new Fokus(ui_->cbPodatnikEdit, nullptr, [this] {
        if (isVisible()) cbPodatnikEditExit();
    });
}

TframDanePodanika::~TframDanePodanika() {
    usunFokusy(this);
}

qint64 TframDanePodanika::podatnik() const {
    return pole("kPodatnikID").asLargeInt();
}

void TframDanePodanika::Pokaz() {
    TModul_bazy& m = *Modul_bazy;
    ZastosujUstawieniaWyszukiwania(*ui_->cbMInstEdit, ListaWyszukiwania::MiejscaInstalacji);
    ZastosujUstawieniaWyszukiwania(*ui_->cbPodatnikEdit, ListaWyszukiwania::Podatnicy);
    // While the firms list window exists, the taxpayer is locked: its box and the "Lista firm"
    // action are disabled. An empty taxpayer is filled with the list's taxpayer, unless that is 0
    // too.
    if (WindowRegistry::global().instance(QStringLiteral("TFormListaFirm"))) {
        ui_->cbPodatnikEdit->setEnabled(false);
        findChild<QAction*>(QStringLiteral("acFirmyEdit"))->setEnabled(false);
        if (podatnik() == 0 && podatnikListy != 0) {
            doEdycji();
            pole("kPodatnikID").setValue(podatnikListy);
        }
    }
    // Sorts the firms list by code.
    m.ADSFirmyAll->setSort(QStringLiteral("Kodfirmy"));
    wlaczAkcjeMiejsc();
    regulaMiejsca();
    // The taxpayer locked to the list's: the keys go on to its place.
    if (ui_->cbPodatnikEdit->isEnabled())
        ui_->cbPodatnikEdit->setFocus();
    else
        ui_->cbMInstEdit->setFocus();
}

void TframDanePodanika::cbPodatnikEditChange() {
    // doEdycji comes first because clearing the place writes to the row.
    doEdycji();
    pole("kMInstalacjiID").clear();
    wlaczAkcjeMiejsc();
    regulaMiejsca();
}

void TframDanePodanika::cbPodatnikEditExit() {
    // Unlike a change, leaving the box keeps the place and only refreshes the texts and actions.
    wlaczAkcjeMiejsc();
    regulaMiejsca();
}

void TframDanePodanika::wlaczAkcjeMiejsc() {
    // The result decides the texts and both place actions. Every caller runs regulaMiejsca right
    // after, which sets "Edycja m. instal." again from the place.
    const bool jest = PokazMiejscaPodatnika(podatnik(), pole("kMInstalacjiID").asLargeInt());
    // The taxpayer's texts follow the list's current row; without a taxpayer that row is another's.
    for (db::DBText* t : {ui_->txtNip, ui_->txtAdresFirmy}) {
        if (jest)
            Q_EMIT t->link().load();
        else
            t->clear();
    }
    findChild<QAction*>(QStringLiteral("acDodajMI"))->setEnabled(jest);
    findChild<QAction*>(QStringLiteral("acPoprMI"))->setEnabled(jest);
}

void TframDanePodanika::regulaMiejsca() {
    const qint64 miejsce = pole("kMInstalacjiID").asLargeInt();
    db::DataSet& miejsca = *Modul_bazy->ADSMInstalF;
    // A place counts only when it is nonzero and the places list is open. If the place is missing
    // from the list, the address is cleared, but the edit action still follows `jest`.
    const bool jest = miejsce != 0 && miejsca.active();
    // The place's address follows the places' current row, which may already be this one.
    if (jest && miejsca.locate(QStringLiteral("Id"), miejsce))
        Q_EMIT ui_->txtAdresMI->link().load();
    else
        ui_->txtAdresMI->clear();
    findChild<QAction*>(QStringLiteral("acPoprMI"))->setEnabled(jest);
}

TframKasaDaneDodatk::TframKasaDaneDodatk(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TframKasaDaneDodatk>()) {
    ui_->setupUi(this);
    PowiazPola(dmKasaData->dsKasy, {{ui_->edNrEwidencyjnyEdit, "kNrEwidencyjny"},
                                    {ui_->edNrGwarEdit, "kNrGwar"},
                                    {ui_->memUwagi, "kUwagi"},
                                    {ui_->edSposUzytkowEdit, "kSposobUzytkowania"},
                                    {ui_->deDataObPodatkowego, "kDataObPodatkowego"},
                                    {ui_->deDataWpisu2RprGl, "kDataWpisu2RprGl"}});
    // The registration number is kept in capitals.
    list::forceUpperCase(ui_->edNrEwidencyjnyEdit);
}

TframKasaDaneDodatk::~TframKasaDaneDodatk() = default;

void TframKasaDaneDodatk::Pokaz() {
    ui_->edNrEwidencyjnyEdit->setFocus();
}

// --- Installation -----------------------------------------------------------------------------

TframInicjalizacjaKasy::TframInicjalizacjaKasy(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TframInicjalizacjaKasy>()) {
    ui_->setupUi(this);
    db::DataSource* k = dmKasaData->dsKasy;
    PowiazPola(k, {{ui_->deEditDataInstalacji, "kDataInstal"},
                   {ui_->deGodzInstal, "kGodzInstal"},
                   {ui_->spinStanLicznInst, "kStanLicznInst"},
                   {ui_->memPotwCalosciPlomb, "kPotwCalosciPlomb"},
                   {ui_->edWlascicKasy, "kWlascicielKasy"},
                   {ui_->txtDataFiskalizacji, "kDataFiskalizacji"}});
    // The frame owns a separate source over the technicians' query. The box stores kIReparantID,
    // matches it on sksReparantID and shows sksReparant.
    auto* reparanci = new db::DataSource(this);
    reparanci->setDataSet(dmKasaData->Serwisanci->fqReparanciKasy);
    ui_->cbReparant->setDataSource(k);
    ui_->cbReparant->setDataField(QStringLiteral("kIReparantID"));
    ui_->cbReparant->setLookupSource(reparanci);
    ui_->cbReparant->setLookupField(QStringLiteral("sksReparantID"));
    ui_->cbReparant->setLookupDisplay(QStringLiteral("sksReparant"));
    // The preferences have no search group of technicians: the box searches as a group does
    // until it is changed, by any fragment of the name at once.
    const UstawienieWyszukiwania wyszukiwanie;
    // The filter flag and delay come from a default-constructed UstawienieWyszukiwania.
    ui_->cbReparant->setUseFilter(wyszukiwanie.filtrowanie);
    ui_->cbReparant->setDelayFilterTime(wyszukiwanie.opoznienieMs);
    acUstWlasc = akcja(this, "acUstWlasc", "Ustaw właściciela", ui_->btnUstWlasc);
    requireRight(acUstWlasc, Right::Edit);  // writes the taxpayer's signatory
    connect(acUstWlasc, &QAction::triggered, this, [this] { Bezpiecznie([this] { acUstWlascExecute(); }); });
    // textEdited fires only on typing, not on setText or binding loads, so filling the
    // representative in Pokaz does not enable "Ustaw właściciela".
    connect(ui_->edWlascicKasy, &QLineEdit::textEdited, this, [this] { edWlascicKasyChange(); });
    new Fokus(ui_->deEditDataInstalacji, nullptr, [this] { deEditDataInstalacjiExit(); });
}

TframInicjalizacjaKasy::~TframInicjalizacjaKasy() {
    usunFokusy(this);
}

void TframInicjalizacjaKasy::Pokaz() {
    // The action is disabled on each show until the owner text is typed again.
    acUstWlasc->setEnabled(false);
    if (!dmKasaData->Serwisanci->fqReparanciKasy->active()) dmKasaData->PokazReparantow();
    doEdycji();
    // The seal confirmation gets its default text only while it is empty. doEdycji above puts the
    // row in edit mode before any write.
    if (pole("kPotwCalosciPlomb").asString().isEmpty())
        pole("kPotwCalosciPlomb")
            .setAsString(QStringLiteral("Potwierdzam, że wszystkie plomby są całe i nienaruszone"));
    // Takes the current text, whether it came from the taxpayer, and the taxpayer's
    // representative, and returns the text and flag to keep. zPodatnika_ carries that flag between
    // shows; typing clears it.
    const Przedstawiciel p = PrzedstawicielPoPokazaniu(
        {pole("kWlascicielKasy").asString(), zPodatnika_},
        PrzedstawicielPodatnika(pole("kPodatnikID").asLargeInt()));
    zPodatnika_ = p.zPodatnika;
    // The field is written only when the resulting text differs.
    if (p.tekst != pole("kWlascicielKasy").asString()) pole("kWlascicielKasy").setAsString(p.tekst);
    ui_->deEditDataInstalacji->setFocus();
}

void TframInicjalizacjaKasy::edWlascicKasyChange() {
    zPodatnika_ = false;  // typed: kept from now on
    acUstWlasc->setEnabled(true);
}

void TframInicjalizacjaKasy::acUstWlascExecute() {
    // The typed owner text reaches the row before it is stored as the taxpayer's representative.
    // The action stays disabled until the next edit.
    if (fq().editing()) ui_->edWlascicKasy->updateRecord();
    UstawPrzedstawicielaPodatnika(pole("kPodatnikID").asLargeInt(),
                                  ui_->edWlascicKasy->text());
    acUstWlasc->setEnabled(false);
}

bool TframInicjalizacjaKasy::MoznaZapisac() {
    // The date control writes to the row first, so the null check sees what is on screen.
    if (fq().editing()) ui_->deEditDataInstalacji->updateRecord();
    if (!fq().fieldByName(QStringLiteral("kDataInstal")).isNull()) return true;
    // Without its date an installation would also take the register's fiscalisation date away.
    ui().balloonHint(ui_->deEditDataInstalacji, RodzajDymka::Blad, QStringLiteral("Brak daty!"),
                     QStringLiteral("Data instalacji nie może być pusta!"), 10000);
    ui_->deEditDataInstalacji->setFocus();
    return false;
}

void TframInicjalizacjaKasy::deEditDataInstalacjiExit() {
    // The row gets the new installation date before KopiujDateInstalacji reads it.
    if (fq().editing()) ui_->deEditDataInstalacji->updateRecord();
    KopiujDateInstalacji(fq());
}

// --- Inspections ------------------------------------------------------------------------------

TframPrzegladKasy::TframPrzegladKasy(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TframPrzegladKasy>()) {
    ui_->setupUi(this);
    db::DataSource* k = dmKasaData->dsKasy;
    PowiazLookup(ui_->cbTrybWykPrzeglEdit, k, "kTrybZawiadOPrzID", Modul_bazy->DSTrybZaw, "Tryb");
    PowiazPola(k, {{ui_->spinEditCoIlePrzeglad, "kCoIlePrzeglad"},
                   {ui_->dtEditDataOstPrzegladu, "kDataOstPrzegladu"},
                   {ui_->deEditDataNastPrzegl, "kDataNastPrzegladu"},
                   {ui_->spinEditCzestRapDob, "kIloscRapNaDobe"},
                   {ui_->spinEditIloscRapDob, "kIloscRap"},
                   {ui_->txtPozostIloscRap, "kPozostIloscRap"},
                   {ui_->txtDataWyliczRap, "kDataWyliczRap"}});
    // valueChanged fires on every change of the value, not only typing, and the handlers act only
    // while the frame is shown.
    connect(ui_->spinEditCzestRapDob, &QDoubleSpinBox::valueChanged, this,
            [this] { Bezpiecznie([this] { spinEditCzestRapDobChange(); }); });
    connect(ui_->spinEditIloscRapDob, &QDoubleSpinBox::valueChanged, this,
            [this] { Bezpiecznie([this] { spinEditIloscRapDobChange(); }); });
    // The last inspection date and the period share one leave rule.
    new Fokus(ui_->dtEditDataOstPrzegladu, nullptr, [this] { DataLubOkresExit(); });
    new Fokus(ui_->spinEditCoIlePrzeglad, nullptr, [this] { DataLubOkresExit(); });
}

TframPrzegladKasy::~TframPrzegladKasy() {
    usunFokusy(this);
}

void TframPrzegladKasy::Pokaz() {
    dmKasaData->SzacujZapelnienieKasy();
    ui_->cbTrybWykPrzeglEdit->setFocus();
}

// The frequency is written into the row before the estimate is recalculated from it.
void TframPrzegladKasy::spinEditCzestRapDobChange() {
    if (!isVisible()) return;
    ui_->spinEditCzestRapDob->updateRecord();
    dmKasaData->SzacujZapelnienieKasy();
}

void TframPrzegladKasy::spinEditIloscRapDobChange() {
    if (!isVisible()) return;
    doEdycji();
    // The spin box holds a double, and the count is stored rounded. For example, 12.6 becomes 13.
    pole("kIloscRap").setAsInteger(qRound(ui_->spinEditIloscRapDob->value()));
    dmKasaData->SzacujZapelnienieKasy();
}

void TframPrzegladKasy::DataLubOkresExit() {
    if (!isVisible()) return;
    doEdycji();
    // Both controls write first, so the rule reads the new date and the new period together.
    ui_->dtEditDataOstPrzegladu->updateRecord();
    ui_->spinEditCoIlePrzeglad->updateRecord();
    const double nast =
        NastepnyPrzegladPoZmianie(pole("kDataOstPrzegladu").asFloat(),
                                  pole("kCoIlePrzeglad").asFloat(), pole("kDataNastPrzegladu").asFloat());
    // The next date is written only when the result differs, so leaving without a change does not
    // rewrite it.
    if (nast != pole("kDataNastPrzegladu").asFloat()) pole("kDataNastPrzegladu").setAsFloat(nast);
}

// --- The wizard -------------------------------------------------------------------------------

namespace {
// The caption of each page of the wizard.
QString tytulStrony(const QString& strona) {
    // A name missing from this table gives an empty QString, and so an empty caption.
    static const QHash<QString, QString> tytuly = {
        {QStringLiteral("pgDanePodstawowe"), QStringLiteral("Dane podstawowe")},
        {QStringLiteral("pgPodatnik"), QStringLiteral("Właściciel i miejsce instalacji")},
        {QStringLiteral("pgDaneDod"), QStringLiteral("Dane dodatkowe")},
        {QStringLiteral("pgReparanci"), QStringLiteral("Reparanci")},
        {QStringLiteral("pgInicjalizacja"), QStringLiteral("Inicjalizacja kasy")},
        {QStringLiteral("pgUstawPrzegladow"), QStringLiteral("Ustawienia przeglądów")}};
    return tytuly.value(strona);
}
}  // namespace

TfrmNowaKasa::TfrmNowaKasa(QWidget* parent) : TfrmWizard(parent) {
    setObjectName(QStringLiteral("frmNowaKasa"));
    setWindowTitle(QStringLiteral("Nowe urządzenie fiskalne"));
    // A TdmKasaData owned by the wizard is created only when dmKasaData is null. It goes with the
    // wizard.
    if (!dmKasaData) wlasnyModul_ = new TdmKasaData(this);
    TModul_bazy& m = *Modul_bazy;
    // The taxpayer list's current taxpayer, before opening the registers moves it.
    qint64 podatnikListy = 0;
    // Stays 0 unless the list window exists and its firms dataset is open and not empty. The
    // taxpayer page then fills nothing in.
    if (WindowRegistry::global().instance(QStringLiteral("TFormListaFirm")) &&
        m.ADSFirmyAll->active() && !m.ADSFirmyAll->isEmpty())
        podatnikListy = m.ADSFirmyAll->fieldByName(QStringLiteral("Id")).asLargeInt();
    m.OtworzBazy({m.ADSKasy, m.ADSProducent, m.ADSFirmyAll, m.ADSMInstalF, m.ADSTypKasyAll,
                  m.ADSTypKasy, m.ADSTrybZaw});
    m.ADSTypKasyAll->setFiltered(false);
    // The base wizard's page list is hidden; the pgNowaKasa stack below shows the pages instead.
    JvPageList1->hide();
    pgNowaKasa = new QStackedWidget(pnWizardMain);
    pgNowaKasa->setObjectName(QStringLiteral("pgNowaKasa"));
    pnWizardMain->layout()->addWidget(pgNowaKasa);
    // The register dataset is opened before the frames bind their controls to it.
    fq().open();
    podst_ = new TframKasaDanePodst;
    podatnik_ = new TframDanePodanika;
    podatnik_->podatnikListy = podatnikListy;
    dodatk_ = new TframKasaDaneDodatk;
    reparanci_ = new TframWybReparantow(*dmKasaData->Serwisanci, *dmKasaData);
    inicjalizacja_ = new TframInicjalizacjaKasy;
    przeglad_ = new TframPrzegladKasy;
    // This order gives the page indices hardcoded below: 2 is the last page before the save, 3 the
    // technicians, 5 the inspections and "Zapisz".
    const std::pair<const char*, QWidget*> strony[] = {
        {"pgDanePodstawowe", podst_}, {"pgPodatnik", podatnik_},
        {"pgDaneDod", dodatk_},       {"pgReparanci", reparanci_},
        {"pgInicjalizacja", inicjalizacja_}, {"pgUstawPrzegladow", przeglad_}};
    lbStrona = new QLabel(pnWizardMain);
    lbStrona->setObjectName(QStringLiteral("lbStrona"));
    QFont gruba = lbStrona->font();
    gruba.setBold(true);
    lbStrona->setFont(gruba);
    static_cast<QBoxLayout*>(pnWizardMain->layout())->insertWidget(0, lbStrona);
    // Each frame sits in its own page widget. The page's windowTitle holds the caption that
    // pokazStrone copies into lbStrona.
    for (const auto& [nazwa, ramka] : strony) {
        auto* s = new QWidget;
        s->setObjectName(QString::fromLatin1(nazwa));
        s->setWindowTitle(tytulStrony(QString::fromLatin1(nazwa)));
        auto* l = new QVBoxLayout(s);
        l->addWidget(ramka);
        pgNowaKasa->addWidget(s);
    }
    chboxDrukowanie = new QCheckBox(QStringLiteral("Otwórz okno \"Wydruki\""), pnWizBottom);
    chboxDrukowanie->setObjectName(QStringLiteral("chboxDrukowanie"));
    chboxDrukowanie->setChecked(true);
    // Keeps the checkbox's Checked state under the window's object name. restore() replaces the
    // default of checked.
    ustawienia_ = std::make_unique<FormStorage>(
        this, objectName(), QList<StoredProperty>{{"chboxDrukowanie", "Checked"}});
    ustawienia_->restore();
    static_cast<QBoxLayout*>(pnWizBottom->layout())->insertWidget(0, chboxDrukowanie);
    const auto akcjaKreatora = [this](const char* nazwa, const char* tekst, void (TfrmNowaKasa::*f)()) {
        auto* a = new QAction(QString::fromUtf8(tekst), this);
        a->setObjectName(QString::fromLatin1(nazwa));
        addAction(a);
        connect(a, &QAction::triggered, this, [this, f] { Bezpiecznie([this, f] { (this->*f)(); }); });
        return a;
    };
    akcjaKreatora("acDalej", "Dalej", &TfrmNowaKasa::acDalejExecute);
    akcjaKreatora("acWstecz", "Wstecz", &TfrmNowaKasa::acWsteczExecute);
    akcjaKreatora("acAnuluj", "Anuluj", &TfrmNowaKasa::acAnulujExecute);
    // "AcZamknij" and "acAnuluj" both run acAnulujExecute. The lookups by name are exact, so
    // "AcZamknij" must be spelled this way.
    akcjaKreatora("AcZamknij", "Zamknij", &TfrmNowaKasa::acAnulujExecute);
    QAction* zapisz = akcjaKreatora("acZapisz", "Zapisz", &TfrmNowaKasa::acZapiszExecute);
    zapisz->setToolTip(QStringLiteral("Zapisz dane kasy i zamknij to okno."));
    // The same right is checked again in PrzejdzDo before the save on the way to page 3.
    requireRight(zapisz, Right::Insert);  // the wizard adds a register
    connect(btDalej, &QPushButton::clicked, akcja("acDalej"), &QAction::trigger);
    connect(btWstecz, &QPushButton::clicked, akcja("acWstecz"), &QAction::trigger);
    // The third button looks up its action when clicked, since that action depends on the page.
    connect(btZakoncz, &QPushButton::clicked, this, [this] { akcjaTrzeciegoPrzycisku()->trigger(); });
    // Any change to whether one of these actions is enabled re-syncs all three buttons. Only the
    // actions that exist at this point are connected.
    for (QAction* a : actions())
        connect(a, &QAction::enabledChanged, this, [this] {
            btDalej->setEnabled(akcja("acDalej")->isEnabled());
            btWstecz->setEnabled(akcja("acWstecz")->isEnabled());
            btZakoncz->setEnabled(akcjaTrzeciegoPrzycisku()->isEnabled());
        });
    // The new row is inserted before page 0 is shown, so the first page edits it.
    fq().insert();
    list::installEnterAsTab(this);
    FormCreate();
    pokazStrone(0);
}

TfrmNowaKasa::~TfrmNowaKasa() = default;

int TfrmNowaKasa::StronaBiezaca() const {
    return pgNowaKasa->currentIndex();
}

bool TfrmNowaKasa::PrzejdzDo(int na) {
    const int z = StronaBiezaca();
    // An index out of range, or the current page, keeps the page. For example, Next on page 5 asks
    // for 6 and returns false.
    if (na < 0 || na >= pgNowaKasa->count() || na == z) return false;
    // Only a step forward from page 0 checks the basic data; going back is never blocked.
    if (z == 0 && na > 0 && !podst_->MoznaOpuscic()) return false;
    // Crossing from pages 0–2 to 3–5 saves the register while its row is still being inserted. For
    // example, Next on page 2 asks for 3, saves the row, sets iKasaID and tells the registers list
    // about it.
    if (z <= 2 && na > 2 && fq().state() == db::DataSetState::Insert) {
        if (deniedByRights(akcja("acZapisz"))) return false;  // no register without the right
        Klepsydra k;
        iKasaID = ZapiszNowaKase(*dmKasaData);
        iProdID = pole("kProducentID").asLargeInt();
        WindowRegistry::global().runOperation(QStringLiteral("TFrmListaKasTC"),
                                              QStringLiteral("iNowaKasaID"), {iKasaID});
        ui().balloonHint(btDalej, RodzajDymka::Informacja, QStringLiteral("Zapisano"),
                         QStringLiteral("Dane kasy zostały zapisane"), 6000);
    }
    pokazStrone(na);
    return true;
}

QAction* TfrmNowaKasa::akcja(const char* nazwa) const {
    // Direct children only, so the frames' own actions, such as "acFirmyEdit", are never found
    // here.
    return findChild<QAction*>(QString::fromLatin1(nazwa), Qt::FindDirectChildrenOnly);
}

QAction* TfrmNowaKasa::akcjaTrzeciegoPrzycisku() const {
    const int i = StronaBiezaca();
    // Page 5 gives acZapisz, pages 3 and 4 AcZamknij, and pages 0–2 acAnuluj. Pages 3 and up are
    // reached only through the crossing in PrzejdzDo.
    return akcja(i == 5 ? "acZapisz" : i >= 3 ? "AcZamknij" : "acAnuluj");
}

void TfrmNowaKasa::pokazStrone(int i) {
    pgNowaKasa->setCurrentIndex(i);
    lbStrona->setText(pgNowaKasa->currentWidget()->windowTitle());
    akcja("acWstecz")->setEnabled(i != 0);
    akcja("acDalej")->setEnabled(i != 5);
    btZakoncz->setEnabled(akcjaTrzeciegoPrzycisku()->isEnabled());
    // On page 2, Next saves, so its text and width change there.
    btDalej->setText(i == 2 ? QStringLiteral("Zapisz kasę i dalej") : QStringLiteral("Dalej >"));
    btDalej->setFixedWidth(i == 2 ? 140 : 95);
    btZakoncz->setText(i == 5 ? QStringLiteral("Zapisz")
                              : i >= 3 ? QStringLiteral("Zamknij") : QStringLiteral("Anuluj"));
    chboxDrukowanie->setVisible(i == 5);
    switch (i) {
        case 0: podst_->Pokaz(); break;
        case 1: podatnik_->Pokaz(); break;
        case 2: dodatk_->Pokaz(); break;
        case 3:
            // Returns the dataset to the saved register's row before the technicians are shown.
            fq().locate(QStringLiteral("Id"), iKasaID);
            reparanci_->PokazReparantow();
            break;
        case 4: inicjalizacja_->Pokaz(); break;
        case 5: przeglad_->Pokaz(); break;
        default: break;
    }
}

void TfrmNowaKasa::acZapiszExecute() {
    {
        Klepsydra k;
        // The pending edits are posted inside the block, so the hourglass ends before other
        // windows open.
        if (fq().editing()) fq().post();
    }
    // The id is read back from the posted row and passed both to the registers list and to the
    // printouts window.
    iKasaID = pole("Id").asLargeInt();
    WindowRegistry::global().runOperation(QStringLiteral("TFrmListaKasTC"),
                                          QStringLiteral("iNowaKasaID"), {iKasaID});
    if (chboxDrukowanie->isChecked())
        WindowRegistry::global().run(QStringLiteral("TFormWydruki"), this, {iKasaID});
    accept();
}

void TfrmNowaKasa::anulujWiersz() {
    // Checks for the module before touching the dataset, and drops only edits not yet posted. A
    // register already saved on the way to page 3 stays saved.
    if (dmKasaData && fq().editing()) Bezpiecznie([] { fq().cancel(); });
}

void TfrmNowaKasa::acAnulujExecute() {
    reject();
}

void TfrmNowaKasa::reject() {
    // Pending edits are dropped before the base class closes the dialog.
    anulujWiersz();
    TfrmWizard::reject();
}

void TfrmNowaKasa::closeEvent(QCloseEvent* e) {
    // The checkbox setting is saved on every close. A second cancel after reject() finds nothing
    // being edited and does nothing.
    ustawienia_->save();
    anulujWiersz();
    TfrmWizard::closeEvent(e);
}

void ZarejestrujNowaKase() {
    WindowRegistry::global().registerModal(QStringLiteral("TfrmNowaKasa"),
                                           [](QWidget* owner, const QVariantList&) {
                                               frmNowaKasa = new TfrmNowaKasa(owner);
                                               list::runModal(*frmNowaKasa);
                                               // Gives the id of the register saved by the wizard,
                                               // which is 0 when none was saved or the window is
                                               // already gone.
                                               return QVariant(frmNowaKasa ? frmNowaKasa->iKasaID : 0);
                                           });
}

}  // namespace rpr
