/*
 * The preferences dialog. FormStoragePreferencje_ keeps its control values: it restores them in
 * the constructor and saves them only on a permitted close. The company, texts and users pages are
 * bound to datasets of Modul_bazy, and each page opens its datasets lazily when shown. The
 * numbering page reads and sets counters through DMUtils. The constructor registers the instance
 * as a modal under its class name and as the source of the lookup lists' search settings, and the
 * destructor withdraws both.
 */
#include "shell/Preferencje.h"

#include <QEvent>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QValidator>

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Wyjatki.h"
#include "core/moduly/DaneSerwisu.h"
#include "core/moduly/TDMUtils.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/DodDaneSerwisu.h"
#include "shell/GlowneForm.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/db/AkcjeZbioru.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/NamedWindow.h"
#include "shell/list/RecordWindow.h"
#include "shell/start/Logowanie.h"
#include "shell/start/Start.h"
#include "ui_Preferencje.h"

namespace rpr {

// Being a QPointer, the global reads as null once the dialog is destroyed.
QPointer<TFormPreferencje> FormPreferencje;

namespace {

// The constructor registers under this name and the destructor unregisters it.
const QString kNazwaKlasy = QStringLiteral("TFormPreferencje");
// The registry name of the list that ActionUSExecute picks from.
const QString kListaUrzedow = QStringLiteral("TFormListaUS");

// Pairs of control object name and property that the storage restores and saves; each name must
// match a control's objectName in the form, so renaming a control there needs the same change
// here. The radio and delay names must also match what dla builds from NazwaListy.
const QList<StoredProperty>& ZapisywaneWlasciwosci() {
    static const QList<StoredProperty> lista = {
        {"CBoxTrybPrzegladowEdit", "ItemIndex"},
        {"ChBAutoMIEdit", "Checked"},
        {"ChBKodFirmyEdit", "Checked"},
        {"ChBKodMinstEdit", "Checked"},
        {"ChBModelUrzEdit", "Checked"},
        {"ChBNrEwidencyjnyEdit", "Checked"},
        {"ChBNazwaFirmyEdit", "Checked"},
        {"ChBNrGwarancjiEdit", "Checked"},
        {"ChBNrSeryjnyEdit", "Checked"},
        {"ChBNrUnikatowyEdit", "Checked"},
        {"ChBoxNumTowAutomEdit", "Checked"},
        {"CheckBoxAktDatePrzeglEdit", "Checked"},
        {"CheckBoxDymekEdit", "Checked"},
        {"CheckBoxTrayIconEdit", "Checked"},
        {"CzyDrukowacNrEwidencyjnyEdit", "Checked"},
        {"CzyDrukowacTypKasyEdit", "Checked"},
        {"CzyDrukowacUwagiEdit", "Checked"},
        {"CzyPokwitNaDoleEdit", "Checked"},
        {"ComboBoxWydrukiUSEdit", "ItemIndex"},
        {"DelayProducenciEdit", "Value"},
        {"DelayTowaryEdit", "Value"},
        {"DelayModeleKasEdit", "Value"},
        {"DelayUSEdit", "Value"},
        {"DelayUrzadzeniaEdit", "Value"},
        {"DelayPodatnicyEdit", "Value"},
        {"DelayKasyEdit", "Value"},
        {"DelayMInstalEdit", "Value"},
        {"JvSpECoIlePrzegladEdit", "Value"},
        {"JvSpEOIleNaprzodEdit", "Value"},
        {"RadioButtonProducenciF", "Checked"},
        {"RadioButtonProducenciW", "Checked"},
        {"RadioButtonTowaryF", "Checked"},
        {"RadioButtonTowaryW", "Checked"},
        {"RadioButtonModeleKasF", "Checked"},
        {"RadioButtonModeleKasW", "Checked"},
        {"RadioButtonUSF", "Checked"},
        {"RadioButtonUSW", "Checked"},
        {"RadioButtonUrzadzeniaF", "Checked"},
        {"RadioButtonUrzadzeniaW", "Checked"},
        {"RadioButtonPodatnicyF", "Checked"},
        {"RadioButtonPodatnicyW", "Checked"},
        {"RadioButtonKasyF", "Checked"},
        {"RadioButtonKasyW", "Checked"},
        {"RadioButtonMInstalF", "Checked"},
        {"RadioButtonMInstalW", "Checked"},
        {"RadioButtonNrZlecKas", "Checked"},
        {"RadioButtonNrZlecUrzadzen", "Checked"},
        {"RadioButtonUrzadzeniaW", "Color"},
        {"EditVAT", "Text"},
        {"chkBoxKoniecKasyEdit", "Checked"},
    };
    return lista;
}

// The search group of each list: its filter radio and its delay edit.
const char* NazwaListy(ListaWyszukiwania lista) {
    // In the order of the enumeration.
    static const char* const nazwy[] = {"Producenci", "Towary",    "ModeleKas", "US",
                                        "Urzadzenia", "Podatnicy", "Kasy",      "MInstal"};
    // The enumeration value indexes the array directly. Example: the fourth value gives "US", so
    // dla looks for RadioButtonUSF and DelayUSEdit.
    return nazwy[static_cast<int>(lista)];
}

// Company page: control → field of ADSSerwis.
const std::pair<const char*, const char*> kPolaSerwisu[] = {
    {"DBEditKodFirmy", "Kodfirmy"},
    {"DBMemoNazwaFirmyEdit", "NazwaFirmy"},
    {"DBEditUlica", "Ulica"},
    {"DBEditNrDomu", "NrDomu"},
    {"DBEditNrLokalu", "NrLokalu"},
    {"DBEditKodPocztowy", "KodPocztowy"},
    {"DBEditMiasto", "Miasto"},
    {"DBEditPoczta", "Poczta"},
    {"DBEditTelefon1", "Telefon1"},
    {"DBEditTelefon2", "Telefon2"},
    {"DBEditFax", "Fax"},
    {"DBEditEmail", "Email"},
    {"DBEditNip", "Nip"},
    {"DBEditRegon", "Regon"},
    {"DBDateEditRozpDzial", "DataRozpDzial"},
    {"DBEditKraj", "tSerwisKraj"},
    {"DBEditSkrytkaPoczt", "tSerwisSkrytkaPoczt"},
};

void Powiaz(QWidget* w, db::DataSource* ds, const QString& pole) {
    db::bindField(w, ds, pole);
}

// The combo stores the key field pole of ds, lists the rows of lista by klucz and shows pokazane;
// a null pusty leaves the empty entry's text as designed.
void PowiazSlownik(TQVDBLookupCombo* c, db::DataSource* ds, const char* pole, db::DataSource* lista,
                   const char* klucz, const char* pokazane, const char* pusty) {
    c->setDataSource(ds);
    c->setDataField(QString::fromLatin1(pole));
    c->setLookupSource(lista);
    c->setLookupField(QString::fromLatin1(klucz));
    c->setLookupDisplay(QString::fromLatin1(pokazane));
    if (pusty) c->setDisplayEmpty(QString::fromUtf8(pusty));
}

// Typed letters turned into capitals or small letters as they are typed.
class CaseValidator : public QValidator {
public:
    CaseValidator(bool upper, QObject* parent) : QValidator(parent), upper_(upper) {}
    // The text is rewritten in place and always accepted, so nothing typed is refused; only its
    // case changes as it is entered.
    State validate(QString& text, int&) const override {
        text = upper_ ? text.toUpper() : text.toLower();
        return Acceptable;
    }

private:
    bool upper_;
};

void OtworzZamkniete(std::initializer_list<db::DataSet*> zbiory) {
    // k stays alive until every set has been opened. Null entries are skipped, and sets already
    // open are not reopened.
    Klepsydra k;
    for (db::DataSet* z : zbiory)
        if (z && !z->active()) z->open();
}

}  // namespace

TFormPreferencje::TFormPreferencje(QWidget* parent)
    : Tforma_bazowa(parent),
      ui_(std::make_unique<Ui::TFormPreferencje>()),
      FormStoragePreferencje_(this, QStringLiteral("FormPreferencje"), ZapisywaneWlasciwosci()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormPreferencje"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    zwalniajPoZamknieciu_ = false;
    // PolaczAkcje must run before PolaczDane: it creates the DataSetAction objects that PolaczDane
    // then finds by name to give them their data sources and rights.
    PolaczAkcje();
    PolaczDane();
    UstawEdycje();
    FormCreate();
    // Restoring the stored properties.
    FormStoragePreferencje_.restore();
    // Only indexes 0..3 are kept; anything else, including -1 when nothing was stored, falls back
    // to 1.
    if (ui_->CBoxTrybPrzegladowEdit->currentIndex() < 0 ||
        ui_->CBoxTrybPrzegladowEdit->currentIndex() > 3)
        ui_->CBoxTrybPrzegladowEdit->setCurrentIndex(1);
    // A profile with no stored VAT text starts the combo at key 8.
    if (ui_->EditVAT->text().isEmpty()) ui_->JvDBLookupComboVatEdit->setKeyValue(8);
    // Called after the restore, so the example shows the restored widths and numbers.
    PokazPrzykladNrTowaru();
    okno_ = std::make_unique<list::NamedWindow>(this);
    okno_->registerAs(OknoListy::FormPreferencje);
    UstawUstawieniaWyszukiwania(this);
    QPointer<TFormPreferencje> ja(this);
    // The lambda holds the dialog through a QPointer; once the dialog is gone, callers get an
    // invalid QVariant instead of a call on a freed object.
    WindowRegistry::global().registerModal(kNazwaKlasy, [ja](QWidget*, const QVariantList&) {
        return ja ? QVariant(ja->exec()) : QVariant();
    });
}

TFormPreferencje::~TFormPreferencje() {
    // Withdraws both registrations made in the constructor.
    WycofajUstawieniaWyszukiwania(this);
    WindowRegistry::global().unregister(kNazwaKlasy);
}

void TFormPreferencje::UstawEdycje() {
    // The Standard edition has no device orders and no device lists; the values are still kept.
    if (!BiezacaEdycja().zave) {
        ui_->RadioButtonNrZlecUrzadzen->setEnabled(false);
        ui_->GroupBox14->hide();
    }
}

void TFormPreferencje::PolaczAkcje() {
    using T = TFormPreferencje;
    // Each entry ties a tool button to its action and handler. Zamknij has no handler here because
    // its action is connected to close below.
    const struct {
        QToolButton* przycisk;
        QAction* akcja;
        void (T::*wykonaj)();
    } przyciski[] = {
        {ui_->ButtonZamknij, ui_->AcZamknij, nullptr},
        {ui_->ButtonPostSerwis, ui_->AcPostSerwis, &T::AcPostSerwisExecute},
        {ui_->ButtonCancelSerwis, ui_->AcCancelZmianySerwis, &T::AcCancelZmianySerwisExecute},
        {ui_->ButtonDodDaneSerwisu, ui_->acDodDaneSerwisu, &T::acDodDaneSerwisuExecute},
        {ui_->ButtonUS, ui_->ActionUS, &T::ActionUSExecute},
        {ui_->TBUsunUzytkownika, ui_->AcDelUzytkownika, &T::AcDelUzytkownikaExecute},
        {ui_->TBZmienHaslo, ui_->AcZmienHaslo, &T::AcZmienHasloExecute},
        {ui_->TBZapiszHaslo, ui_->AcZapiszhaslo, &T::AcZapiszhasloExecute},
        {ui_->ButtonOdswNrTowaru, ui_->AcOdswNrTowaru, &T::AcOdswNrTowaruExecute},
        {ui_->ButtonUstawNrTowaru, ui_->AcUstawNrTowaruEdit, &T::AcUstawNrTowaruEditExecute},
        {ui_->ButtonOdswNrZlecenia, ui_->AcRefreshNoZlecenia, &T::AcRefreshNoZleceniaExecute},
        {ui_->ButtonUstawNrZlecenia, ui_->AcUstawNrZleceniaEdit, &T::AcUstawNrZleceniaEditExecute},
    };
    for (const auto& a : przyciski) {
        a.przycisk->setDefaultAction(a.akcja);
        if (a.wykonaj)
            connect(a.akcja, &QAction::triggered, this,
                    [this, f = a.wykonaj] { Bezpiecznie([&] { (this->*f)(); }); });
    }
    connect(ui_->AcZamknij, &QAction::triggered, this, &QWidget::close);
    // The password edits start disabled; the tax office button is enabled only when the registry
    // can pick that list.
    UstawEdycjeHasla(false);
    UstawActionUS();
    // Switching between register and device orders re-reads the counter of the chosen kind,
    // because KluczZlecen follows the radios.
    connect(ui_->RadioButtonNrZlecKas, &QRadioButton::clicked, this,
            [this] { Bezpiecznie([&] { AcRefreshNoZleceniaExecute(); }); });
    connect(ui_->RadioButtonNrZlecUrzadzen, &QRadioButton::clicked, this,
            [this] { Bezpiecznie([&] { AcRefreshNoZleceniaExecute(); }); });
    connect(ui_->JvSpinEdNrTowaruEdit, &QSpinBox::valueChanged, this,
            &TFormPreferencje::PokazPrzykladNrTowaru);
    connect(ui_->JvSpinEdSzerTowEdit, &QSpinBox::valueChanged, this,
            &TFormPreferencje::PokazPrzykladNrTowaru);
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, &TFormPreferencje::PokazStrone);
    // The combo's key is mirrored into EditVAT, the text the storage keeps; an invalid or null key
    // empties it.
    ui_->JvDBLookupComboVatEdit->OnChange = [this] {
        const QVariant k = ui_->JvDBLookupComboVatEdit->KeyValue();
        ui_->EditVAT->setText(k.isValid() && !k.isNull() ? k.toString() : QString());
    };

    // Dataset actions of the texts and the users, on the page they serve.
    using R = db::DataSetAction::Rodzaj;
    struct Akcja {
        QWidget* strona;
        QToolButton* przycisk;
        R rodzaj;
        const char* nazwa;
        const char* tekst;
        const char* skrot;
    };
    const Akcja akcje[] = {
        {ui_->pgTeksty, ui_->TBTekstNowy, R::Insert, "DataSetInsert1", "Nowy", nullptr},
        {ui_->pgTeksty, ui_->TBTekstPopraw, R::Edit, "DataSetEdit1", "Popraw", nullptr},
        {ui_->pgTeksty, ui_->TBTekstUsun, R::Delete, "DataSetDelete1", "Usuń", nullptr},
        {ui_->pgTeksty, ui_->TBTekstZapisz, R::Post, "DataSetPost1", "Zapisz", nullptr},
        {ui_->pgTeksty, ui_->TBTekstAnuluj, R::Cancel, "DataSetCancel1", "Anuluj", nullptr},
        {ui_->pgUprawnieniaObslugi, ui_->TBNowyUzytkownik, R::Insert, "AcInUzytkownika", "Nowy",
         "Ins"},
        {ui_->pgUprawnieniaObslugi, ui_->TBPoprawUzytkownika, R::Edit, "AcEdUzytkownika", "Popraw",
         "F2"},
        {ui_->pgUprawnieniaObslugi, ui_->TBZapiszUzytkownika, R::Post, "AcPostUzytkownika",
         "Zapisz", "Ctrl+Return"},
        {ui_->pgUprawnieniaObslugi, ui_->TBAnulujUzytkownika, R::Cancel,
         "AcCancelZmianyUzytkownika", "Anuluj", "Esc"},
    };
    for (const Akcja& a : akcje) {
        auto* akcja = new db::DataSetAction(a.rodzaj, this);
        akcja->setObjectName(QString::fromLatin1(a.nazwa));
        akcja->setText(QString::fromUtf8(a.tekst));
        // The text actions get no shortcut; each user action's shortcut is bound together with the
        // users page.
        if (a.skrot) list::bindKey(akcja, QKeySequence(QString::fromLatin1(a.skrot)), a.strona);
        a.przycisk->setDefaultAction(akcja);
    }
    // A new user is typed from the login on.
    connect(ui_->TBNowyUzytkownik->defaultAction(), &QAction::triggered, this, [this] {
        // The state check means focus moves to the login edit only when the users set really
        // entered insertion.
        if (Modul_bazy && Modul_bazy->ADSUsers->state() == db::DataSetState::Insert)
            ui_->DBEd1->setFocus();
    });
    // The delete action's shortcut from the form is bound again, with the users page.
    list::bindKey(ui_->AcDelUzytkownika, ui_->AcDelUzytkownika->shortcut(), ui_->pgUprawnieniaObslugi);

    // Leaving and entering the edits that look things up.
    list::whenFocusLeaves(ui_->DBEditKodPocztowy, [this] {
        // The typed text is pushed into the record first, so the handler reads the new postal code
        // or NIP rather than the stored one.
        ui_->DBEditKodPocztowy->updateRecord();
        DBEditKodPocztowyExit();
    });
    list::whenFocusLeaves(ui_->DBEditNip, [this] {
        ui_->DBEditNip->updateRecord();
        DBEditNipExit();
    });
    // The filter is what catches the NIP edit's FocusIn; see eventFilter.
    ui_->DBEditNip->installEventFilter(this);
    list::installEnterAsTab(this);
}

void TFormPreferencje::PolaczDane() {
    // Without the database module, no control is bound; the dialog still opens.
    if (!Modul_bazy) return;
    TModul_bazy& m = *Modul_bazy;
    // Controls are found by the names in kPolaSerwisu, so a control renamed in the form must be
    // renamed in that table too.
    for (const auto& [nazwa, pole] : kPolaSerwisu)
        Powiaz(findChild<QWidget*>(QString::fromLatin1(nazwa)), m.DSSerwis,
               QString::fromLatin1(pole));
    PowiazSlownik(ui_->JvDBLookupComboUSEdit, m.DSSerwis, "UrzadSkarbowyID", m.DSUs, "Id", "Kod",
                  "Wybierz Urząd Skarbowy");
    PowiazSlownik(ui_->JvDBLookupComboWojEdit, m.DSSerwis, "WojewodztwoID", m.DSWoj, "ID",
                  "Wojewodztwo", "Wybierz województwo");
    PowiazSlownik(ui_->JvDBLookupComboPowiatEdit, m.DSSerwis, "PowiatID", m.DSPow, "ID", "Powiat",
                  "Wybierz powiat");
    PowiazSlownik(ui_->JvDBLookupComboGminaEdit, m.DSSerwis, "GminaID", m.DSGminy, "ID", "Gmina",
                  "Wybierz gminę");
    PowiazSlownik(ui_->JvDBLookupComboKierSerwisuEdit, m.DSSerwis, "sKierSerwisuID", m.DSSerw, "ID",
                  "Reparant", nullptr);
    // Each validator is parented to its edit and is freed with it.
    ui_->DBEditKodFirmy->setValidator(new CaseValidator(true, ui_->DBEditKodFirmy));
    ui_->DBEditEmail->setValidator(new CaseValidator(false, ui_->DBEditEmail));
    // The field holds 16 characters; the edit takes 13.
    ui_->DBEditNip->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(".{0,13}")), ui_->DBEditNip));
    ui_->JvDBLookupComboVatEdit->setLookupSource(m.DSVat);
    ui_->JvDBLookupComboVatEdit->setLookupField(QStringLiteral("IDVat"));
    ui_->JvDBLookupComboVatEdit->setLookupDisplay(QStringLiteral("Nazwa"));

    // The grids choose the text or the user; their editors below change them.
    ui_->JvDBGrid2->setReadOnly(true);
    ui_->JvDBGrid1->setReadOnly(true);
    ui_->JvDBGrid2->setDataSource(m.DSTeksty);
    ui_->JvDBGrid2->dataSetModel()->setColumns({QStringLiteral("Nazwa")});
    ui_->JvDBGrid2->horizontalHeader()->setDefaultSectionSize(168);
    Powiaz(ui_->DBEdit1, m.DSTeksty, QStringLiteral("Nazwa"));
    Powiaz(ui_->DBComboBox1Edit, m.DSTeksty, QStringLiteral("Domyslny"));
    Powiaz(ui_->DBMemo1Edit, m.DSTeksty, QStringLiteral("Tekst"));

    ui_->JvDBGrid1->setDataSource(m.DSUsers);
    ui_->JvDBGrid1->dataSetModel()->setColumns({QStringLiteral("Login")});
    ui_->JvDBGrid1->horizontalHeader()->setDefaultSectionSize(164);
    Powiaz(ui_->DBEd1, m.DSUsers, QStringLiteral("Login"));
    const std::pair<QWidget*, const char*> prawa[] = {
        {ui_->DBCheckBoxAdmin, "Admin"},         {ui_->DBCheckBoxCanEdit, "CanEdit"},
        {ui_->DBCheckBoxCanDelete, "CanDelete"}, {ui_->DBCheckBoxCanPrint, "CanPrint"},
        {ui_->DBCheckBoxCanInsert, "CanInsert"}, {ui_->DBCheckBoxCanEditPrn, "CanEditPrn"},
        {ui_->DBCheckBoxCanSQL, "CanSQL"}};
    for (const auto& [w, pole] : prawa) Powiaz(w, m.DSUsers, QString::fromLatin1(pole));

    // An action whose name starts with "DataSet" (the text ones) gets the texts source; any other
    // gets the users source and needs the Admin right. A renamed action must keep this prefix
    // rule.
    for (auto* a : findChildren<db::DataSetAction*>()) {
        const QString n = a->objectName();
        a->setDataSource(n.startsWith(QLatin1String("DataSet")) ? m.DSTeksty : m.DSUsers);
        if (a->dataSource() == m.DSUsers) requireRight(a, Right::Admin);
    }
    requireRights(this, {{"AcPostSerwis", Right::Edit}, {"acDodDaneSerwisu", Right::Edit},
                         {"AcDelUzytkownika", Right::Admin}, {"AcZmienHaslo", Right::Admin},
                         {"AcZapiszhaslo", Right::Admin}});
    // The users page is the administrator's alone: the only one may have no other right.
    for (QWidget* w : ui_->pgUprawnieniaObslugi->findChildren<QWidget*>()) requireRight(w, Right::Admin);
}

// --- Showing and closing -------------------------------------------------------------------

void TFormPreferencje::showEvent(QShowEvent* e) {
    Tforma_bazowa::showEvent(e);
    // Show events coming from the window system, such as restoring from a minimized state, skip
    // the refresh; only the program's own showing re-reads the pages.
    if (e->spontaneous()) return;
    Bezpiecznie([this] {
        FormShow();
        PokazStrone(ui_->PageControl1->currentIndex());
    });
}

void TFormPreferencje::FormShow() {
    const int uzytkownicy = ui_->PageControl1->indexOf(ui_->pgUprawnieniaObslugi);
    // The users tab is visible only to a user holding the Admin right.
    ui_->PageControl1->setTabVisible(uzytkownicy, PrawaUzytkownika.Admin);
    ZastosujUprawnienia(this);
    // The rights never open the password edits: only "Hasło" does.
    UstawEdycjeHasla(zmianaHasla_);
    if (FormLogin) liftRights(ui_->DBEditNip);
    UstawActionUS();
}

void TFormPreferencje::UstawActionUS() {
    ui_->ActionUS->setEnabled(
        WindowRegistry::global().hasPick(kListaUrzedow, QStringLiteral("Execute")));
}

void TFormPreferencje::PokazStrone(int indeks) {
    QWidget* s = ui_->PageControl1->widget(indeks);
    Bezpiecznie([&] {
        // Pages are matched by widget, not by index, so reordering the tabs does not change which
        // handler runs.
        if (s == ui_->pgOgolne)
            pgOgolneShow();
        else if (s == ui_->pgDaneSerwisu)
            pgDaneSerwisuShow();
        else if (s == ui_->pgTeksty)
            pgTekstyShow();
        else if (s == ui_->pgUprawnieniaObslugi)
            pgUprawnieniaObslugiShow();
        else if (s == ui_->pgNumeracja)
            pgNumeracjaShow();
    });
}

void TFormPreferencje::done(int wynik) {
    bool mozna = false;
    // mozna stays false unless FormClose returns true, and only then is the base class asked to
    // end the dialog.
    Bezpiecznie([&] { mozna = FormClose(); });
    if (mozna) Tforma_bazowa::done(wynik);
}

bool TFormPreferencje::FormClose() {
    bool jestAdmin = false;
    if (Modul_bazy) {
        db::DataSet& u = *Modul_bazy->ADSUsers;
        // The set is opened when closed; locate then looks for a row whose Admin field is true.
        if (!u.active()) u.open();
        u.checkBrowseMode();
        jestAdmin = u.locate(QStringLiteral("Admin"), true);
    }
    // Without a database module, jestAdmin also stays false, so closing is refused then as well.
    if (!jestAdmin) {
        KomunikatBledu(
            QStringLiteral("Uwaga! Brak Administratora!!!\r\nJeżeli nie zostawisz chociaż jednego "
                           "Administratora\r\nto nie będziesz w stanie sterować uprawnieniami!!!"),
            QStringLiteral("Brak administratora"));
        ui_->PageControl1->setCurrentWidget(ui_->pgUprawnieniaObslugi);
        return false;
    }
    // The tray icon follows the checkbox only while a main window exists.
    if (auto* glowne = qobject_cast<TGlowneForm*>(GlowneForm.data()))
        glowne->AktywujIkone(ui_->CheckBoxTrayIconEdit->isChecked());
    // Preferences are saved only on a close that passed the admin check.
    FormStoragePreferencje_.save();
    return true;
}

// --- Pages ---------------------------------------------------------------------------------

void TFormPreferencje::pgOgolneShow() {
    if (!Modul_bazy) return;
    Klepsydra k;
    if (!Modul_bazy->ADSVat->active()) Modul_bazy->ADSVat->open();
    // The stored VAT text selects the combo's row once the VAT set is open.
    if (!ui_->EditVAT->text().isEmpty())
        ui_->JvDBLookupComboVatEdit->setKeyValue(ui_->EditVAT->text());
}

void TFormPreferencje::pgDaneSerwisuShow() {
    if (!Modul_bazy) return;
    TModul_bazy& m = *Modul_bazy;
    OtworzZamkniete({m.ADSSerwis, m.ADSWoj, m.ADSPow, m.ADSGminy, m.ADSUs, m.ADSSerw});
}

void TFormPreferencje::pgTekstyShow() {
    if (Modul_bazy && !Modul_bazy->ADSTeksty->active()) Modul_bazy->ADSTeksty->open();
}

void TFormPreferencje::pgUprawnieniaObslugiShow() {
    if (Modul_bazy) OtworzZamkniete({Modul_bazy->ADSUsers});
}

void TFormPreferencje::pgNumeracjaShow() {
    // Both counters are read fresh each time the numbering page is shown.
    AcOdswNrTowaruExecute();
    AcRefreshNoZleceniaExecute();
    PokazPrzykladNrTowaru();
}

// --- Company page --------------------------------------------------------------------------

bool TFormPreferencje::eventFilter(QObject* obiekt, QEvent* e) {
    if (e->type() == QEvent::FocusIn && obiekt == ui_->DBEditNip) DBEditNipEnter();
    return Tforma_bazowa::eventFilter(obiekt, e);
}

void TFormPreferencje::DBEditKodPocztowyExit() {
    // Nothing is filled in without the module, or while the company set is closed or empty.
    if (!Modul_bazy || !Modul_bazy->ADSSerwis->active() || Modul_bazy->ADSSerwis->isEmpty()) return;
    UzupelnijAdresZKodu(*Modul_bazy, *Modul_bazy->ADSSerwis);
}

void TFormPreferencje::DBEditNipEnter() {
    // An empty balloon hides the one shown before.
    ui().balloonHint(ui_->DBEditNip, RodzajDymka::Ostrzezenie, QString(), QString(), 0);
}

void TFormPreferencje::DBEditNipExit() {
    if (!Modul_bazy || !Modul_bazy->ADSSerwis->active() || Modul_bazy->ADSSerwis->isEmpty()) return;
    db::DataSet& s = *Modul_bazy->ADSSerwis;
    const QString nip = s.fieldByName(QStringLiteral("Nip")).asString();
    // An invalid NIP only warns; the office proposal below still runs with the same NIP.
    if (!PoprawnyNIP(nip)) {
        const QString tekst = QStringLiteral("Ten NIP jest niepoprawny!");
        const QString tytul = QStringLiteral("Błędny NIP");
        // With a main window, the warning is a balloon that lasts 3000 ms; otherwise it is a modal
        // warning whose answer is ignored.
        if (IstniejeGlowneOkno())
            ui().balloonHint(ui_->DBEditNip, RodzajDymka::Ostrzezenie, tytul, tekst, 3000);
        else
            OstrzezenieOkAnuluj(tekst, tytul);
    }
    ZaproponujUrzadZNip(*Modul_bazy, s);
}

void TFormPreferencje::AcPostSerwisExecute() {
    if (!Modul_bazy) return;
    db::DataSet& s = *Modul_bazy->ADSSerwis;
    // Every data edit on the page pushes its pending text into the record before the save, so
    // typed but unconfirmed values are not lost.
    for (auto* e : ui_->pgDaneSerwisu->findChildren<db::DBEdit*>()) e->updateRecord();
    ZapiszSerwis(s);
}

void TFormPreferencje::AcCancelZmianySerwisExecute() {
    if (Modul_bazy && Modul_bazy->ADSSerwis->editing()) Modul_bazy->ADSSerwis->cancel();
}

void TFormPreferencje::acDodDaneSerwisuExecute() {
    // The dialog is created on first use and reused afterwards.
    if (!frmDodDaneSerwisu) frmDodDaneSerwisu = new TfrmDodDaneSerwisu;
    frmDodDaneSerwisu->exec();
}

void TFormPreferencje::ActionUSExecute() {
    WindowRegistry& r = WindowRegistry::global();
    if (!r.hasPick(kListaUrzedow, QStringLiteral("Execute"))) return;
    // An embedded list that is shown goes first; the pick makes a fresh one.
    if (QWidget* osadzona = r.instance(kListaUrzedow); osadzona && osadzona->isVisible())
        osadzona->close();
    const int id = r.pick(kListaUrzedow, QStringLiteral("Execute"), this,
                          ui_->JvDBLookupComboUSEdit->DisplayValue())
                       .toInt();
    // An id of 0 counts as no choice: the pick was cancelled, or it returned something toInt
    // cannot read.
    if (id != 0) ui_->JvDBLookupComboUSEdit->setKeyValue(id);
}

// --- Users ---------------------------------------------------------------------------------

void TFormPreferencje::AcDelUzytkownikaExecute() {
    if (!Modul_bazy) return;
    db::DataSet& u = *Modul_bazy->ADSUsers;
    if (!u.active() || u.isEmpty()) return;
    // Only an explicit Yes deletes; No and Cancel leave the record.
    if (PytanieTakNieAnuluj(
            QStringLiteral("Zamierzasz usunąć użytkownika!\r\nUsunięcie jest nieodwracalne i ta "
                           "osoba nie będzie mogła otworzyć programu!\r\nCzy usunąć użytkownika?"),
            QStringLiteral("Usunięcie użytkownika")) != mrYes)
        return;
    u.deleteRecord();
}

void TFormPreferencje::UstawEdycjeHasla(bool wlaczone) {
    zmianaHasla_ = wlaczone;
    // The two password edits and their labels are switched together with the save action;
    // zmianaHasla_ remembers the state for FormShow.
    for (QWidget* w : {static_cast<QWidget*>(ui_->Ed1), static_cast<QWidget*>(ui_->Ed2),
                       static_cast<QWidget*>(ui_->LabelEd1), static_cast<QWidget*>(ui_->LabelEd2)})
        w->setEnabled(wlaczone);
    ui_->AcZapiszhaslo->setEnabled(wlaczone);
}

void TFormPreferencje::AcZmienHasloExecute() {
    if (!ui_->Ed1->text().isEmpty() || !ui_->Ed2->text().isEmpty()) {
        ui_->Ed1->clear();
        ui_->Ed2->clear();
    }
    UstawEdycjeHasla(true);
    ui_->Ed1->setFocus();
}

void TFormPreferencje::AcZapiszhasloExecute() {
    // On a mismatch, the entry restarts: both edits are cleared and focus returns to the first.
    if (ui_->Ed1->text() != ui_->Ed2->text()) {
        OstrzezenieOkAnuluj(QStringLiteral("Hasło i potwierdzenie hasła nie są takie jednakowe!!!"),
                            QStringLiteral("Błąd hasła"));
        AcZmienHasloExecute();
        return;
    }
    const QString haslo = ui_->Ed1->text();
    // Two empty edits are accepted and reported as the password being removed.
    const QString tekst = haslo.isEmpty() ? QStringLiteral("Hasło zostało zdjęte!")
                                          : QStringLiteral("Hasło zostało zapisane!");
    try {
        if (!Modul_bazy) throw Wyjatek(QStringLiteral("Brak bazy danych"));
        ZapiszHasloUzytkownika(*Modul_bazy->ADSUsers, haslo);
        Informacja(tekst, QStringLiteral("Hasło"));
    } catch (const std::exception&) {
        KomunikatBledu(QStringLiteral("Błąd zapisu hasła"), QStringLiteral("Błąd"));
    }
    ui_->Ed1->clear();
    ui_->Ed2->clear();
    UstawEdycjeHasla(false);
}

// --- Counters ------------------------------------------------------------------------------

QString TFormPreferencje::KluczZlecen() const {
    // The key follows the radio, so reading and setting both act on the kind of order that is
    // selected.
    return ui_->RadioButtonNrZlecUrzadzen->isChecked() ? kNrZleceniaUrzadzenia : kNrZleceniaKasy;
}

void TFormPreferencje::AcOdswNrTowaruExecute() {
    if (DMUtils) ui_->LbNrTowaru->setText(QString::number(DMUtils->CzytajNr(kNrTowary)));
}

void TFormPreferencje::AcRefreshNoZleceniaExecute() {
    if (DMUtils) ui_->LabelNrZlecenia->setText(QString::number(DMUtils->CzytajNr(KluczZlecen())));
}

void TFormPreferencje::PokazPrzykladNrTowaru() {
    // The example follows both spins live through their valueChanged connections.
    ui_->LbPrzykladNrTowaru->setText(
        QStringLiteral("Przykład: ") +
        IntToStrZera(static_cast<quint64>(ui_->JvSpinEdNrTowaruEdit->value()),
                     ui_->JvSpinEdSzerTowEdit->value()));
}

void TFormPreferencje::UstawNumer(const QString& klucz, int nowy, const QString& tekst) {
    if (!DMUtils) return;
    if (PytanieTakNieAnuluj(tekst, QStringLiteral("Zmiana numeracji")) != mrYes) return;
    // The stored value is one less than the number typed for the next item; example: typing 100
    // stores 99 under the key.
    DMUtils->UstawNr(klucz, nowy - 1);
}

void TFormPreferencje::AcUstawNrTowaruEditExecute() {
    UstawNumer(
        kNrTowary, ui_->JvSpinEdNrTowaruEdit->value(),
        QStringLiteral("Zamierzasz zmienić numerację!\r\nMoże to zaburzyć ciągłość i uniklaność "
                       "numeracji\r\nCzy na pewno chcesz zmienić nr następnego towaru?"));
    // The label is re-read whether or not the change was confirmed.
    AcOdswNrTowaruExecute();
}

void TFormPreferencje::AcUstawNrZleceniaEditExecute() {
    UstawNumer(
        KluczZlecen(), ui_->JvSpinEditNowyNrZlec->value(),
        QStringLiteral("Zamierzasz zmienić numerację!\r\nMoże to zaburzyć ciągłość i unikalność "
                       "numeracji\r\nCzy na pewno chcesz zmienić nr następnego zlecenia?"));
    AcRefreshNoZleceniaExecute();
}

// --- Search settings of the lookup controls ------------------------------------------------

UstawienieWyszukiwania TFormPreferencje::dla(ListaWyszukiwania lista) const {
    // Names are built from the list's group; example: Kasy gives RadioButtonKasyF and
    // DelayKasyEdit. When a control is missing, that field keeps the default of
    // UstawienieWyszukiwania, and with the W radio chosen the F radio is unchecked, so filtrowanie
    // is false.
    const QString n = QString::fromLatin1(NazwaListy(lista));
    UstawienieWyszukiwania u;
    if (auto* f = findChild<QRadioButton*>(QStringLiteral("RadioButton") + n + QLatin1Char('F')))
        u.filtrowanie = f->isChecked();
    if (auto* d = findChild<QSpinBox*>(QStringLiteral("Delay") + n + QStringLiteral("Edit")))
        u.opoznienieMs = d->value();
    return u;
}

}  // namespace rpr
