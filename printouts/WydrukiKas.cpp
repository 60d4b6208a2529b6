/*
 * Serves the register printouts for one register, chosen by IDKasy. The item list on the left
 * picks an options page through kPozycje, and PrzygotujDane turns the item and the options into
 * report variables and datasets. The window keeps its own datasets for the register, its read-out
 * protocol and the protocol's lines, so it does not depend on where the shared list stands. For
 * the read-out items, it swaps these in for the report's shared data sources, and it puts the
 * shared ones back on later prints and in the destructor. Edits on the read-out page go into the
 * protocol as they are made and are posted when the page is left, before a print, or on close.
 * Settings are loaded before finishCreate and saved on close.
 */
#include "printouts/WydrukiKas.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/DMRaporty.h"
#include "printouts/Modalne.h"
#include "printouts/PomocWydrukow.h"
#include "printouts/Wzorce.h"
#include "shell/ToggleSwitch.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "ui_WydrukiKas.h"

namespace rpr {

QPointer<TFormWydruki> FormWydruki;

namespace {

const QString kSekcja = QStringLiteral("FormWydruki");

// Options page of each item and its heading.
struct OpisPozycji {
    // The index on pglWbudowane of the options page shown for the item.
    int strona;
    // A null heading makes WybierzPozycje build one from the first letter title.
    const char* naglowek;
};
// One entry per row of AdvVerticalPolyList1, indexed by the row. The two register tables share
// page 9.
const OpisPozycji kPozycje[] = {
    {0, "Zgłoszenie/Aktualizacja przez podmiot prowadzący serwis kas danych dotyczących kasy."},
    {0, "Zgłoszenie/Aktualizacja przez podatnika danych dotyczących kasy."},
    {1, "Zgłoszenie uprawnień reparanta do urzędu skarbowego (historyczny)."},
    {2, "Wniosek o dokonanie odczytu pamięci fiskalnej kasy."},
    {3, nullptr},
    {4, "Koperty."},
    {5, "Protokół przeglądu okresowego."},
    {6, "Protokół wdrożenia kasy fiskalnej."},
    {7, "Karta kasy."},
    {8, "Protokół z czynności odczytania zawartości pamięci fiskalnej kasy rejestrującej."},
    {9, "Tabela kas prosta."},
    {9, "Tabela kas rozbudowana."},
};
constexpr int kStronaZawiadomien = 0;
constexpr int kStronaOdczytu = 2;
constexpr int kStronaPrzegladu = 5;
// The report's data source names for the read-out protocol and its lines. The window replaces
// these with its own sources for the read-out items.
const QString kZrodloOdczytu = QStringLiteral("frDBDSProtOdczytu");
const QString kZrodloLinii = QStringLiteral("frxDBDSProtOdSzczeg");

}  // namespace

TFormWydruki::TFormWydruki(qint64 IDKasy, const QString& tekst, QWidget* parent)
    : PrintoutWindow(Settings{RodzajOknaWydruku::TFormWydruki, QStringLiteral("Wydruki"),
                              QStringLiteral("chkPRNDialog"), false,
                              QStringLiteral("Projektowanie"), QStringLiteral("wlasne/kasy"),
                              kSekcja, true, true},
                     parent),
      ui_(std::make_unique<Ui::TFormWydruki>()),
      IDKasy_(IDKasy) {
    setObjectName(QStringLiteral("FormWydruki"));
    ui_->setupUi(choiceWidget());
    ownPage()->layout()->addWidget(ui_->pnlOpcjeWlasnych);
    slider_ = new ToggleSwitch(QStringLiteral("Drukuj pojedynczą kasę"),
                               QStringLiteral("Drukuj zaznaczone kasy"), ui_->pnlSlider);
    slider_->setObjectName(QStringLiteral("slDrukZaznaczonych"));
    ui_->pnlSlider->layout()->addWidget(slider_);

    const auto akcja = [this](QToolButton* b, const char* nazwa, const QString& tekst,
                              std::function<void()> f) {
        // Each button's action is owned by the window and runs its handler through Bezpiecznie.
        auto* a = new QAction(tekst, this);
        a->setObjectName(QString::fromLatin1(nazwa));
        b->setDefaultAction(a);
        connect(a, &QAction::triggered, this, [f] { Bezpiecznie(f); });
    };
    akcja(ui_->btnDataFiskalizacji, "acDataFiskalizacji", QStringLiteral("Data fiskalizacji"),
          [this] { acDataFiskalizacjiExecute(); });
    akcja(ui_->btnDzisiaj, "acDzisiaj", QStringLiteral("Dzisiaj"), [this] { acDzisiajExecute(); });
    akcja(ui_->btnZmienKoperte, "acZmienKoperte", QStringLiteral("Zmień..."),
          [this] { acZmienKoperteExecute(); });
    akcja(ui_->btnFormLikwidacji, "acFormLikwidacji", QStringLiteral("Formularz likwidacji"),
          [this] { acFormLikwidacjiExecute(); });

    // The register the window prints, apart from the list's current row.
    kasa_.setObjectName(QStringLiteral("kasaWydruku"));
    kasa_.setConnection(&Modul_bazy->ADOConReparant);
    kasa_.setCommandText(QStringLiteral(
        "SELECT Id, IDSerwDoPrzegl, RodzajKasyID, DataFiskalizacji FROM kasy WHERE Id = :id"));
    kasa_.setParameter(QStringLiteral("id"), IDKasy_);
    // Opened once, at construction. The inspection technician is later written to this row rather
    // than to the list's current register.
    kasa_.open();

    // Its read-out protocol, on the shared protocol's query: the list may stand on another row.
    odczyt_.setObjectName(QStringLiteral("odczytWydruku"));
    odczyt_.setConnection(&Modul_bazy->ADOConReparant);
    // Copies the shared protocol's query and update settings, so that edits posted here write the
    // same table by key.
    odczyt_.setCommandText(Modul_bazy->ADSProtOdczytu->commandText());
    odczyt_.setUnique_Table(Modul_bazy->ADSProtOdczytu->Unique_Table());
    odczyt_.setUpdate_Criteria(db::UpdateCriteria::Key);
    // Only the parameter is set here; PokazOdczyt opens the dataset when the read-out page is
    // first shown.
    odczyt_.setParameter(QStringLiteral("ID"), IDKasy_);
    zrodloOdczytu_ = std::make_unique<report::DataSetSource>(&odczyt_);
    // The shared source is saved before any swap, so that later prints and the destructor can
    // register it again.
    zrodloWspolne_ = DMRaporty->frxReport1.dataSource(kZrodloOdczytu);
    linieOdczytu_.setObjectName(QStringLiteral("linieOdczytuWydruku"));
    linieOdczytu_.setConnection(&Modul_bazy->ADOConReparant);
    linieOdczytu_.setCommandText(Modul_bazy->ADSProtOdSzczeg->commandText());
    zrodloLinii_ = std::make_unique<report::DataSetSource>(&linieOdczytu_);
    zrodloLiniiWspolne_ = DMRaporty->frxReport1.dataSource(kZrodloLinii);

    db::DataSet& zk = *DMRaporty->ADSZloszenieKas;
    // Closed and reopened, so the new id parameter takes effect.
    zk.close();
    zk.setParameter(QStringLiteral("id"), IDKasy_);
    zk.open();

    OtworzZbiory({Modul_bazy->adsWzorceWydruku, Modul_bazy->ADSSerw, Modul_bazy->ADSProtOdczytu,
                  Modul_bazy->ADSUs});
    WypelnijListy();
    // The titles are added to the combo in the order of pisma_, whose pliki WczytajPismo reads by
    // the same index.
    pisma_ = WczytajListyPism(FolderWzorcow());
    ui_->cbInneZawiadomienia->addItems(pisma_.tytuly);
    // The technician of the first selected register, by unique number, is proposed as the
    // notification signer.
    const QVariant podpisujacy = Modul_bazy->ADOConReparant.scalar(QStringLiteral(
        "SELECT IReparantID FROM kasy WHERE Wybrana <> 0 ORDER BY NrUnikatowy"));
    UstawReparantaDoZgloszen(podpisujacy);
    // An empty register row leaves the inspection technician unset.
    UstawWyborKombo(ui_->JvDBLookupComboReparant, kasa_.isEmpty()
                                                     ? QVariant()
                                                     : kasa_.fieldValue(QStringLiteral("IDSerwDoPrzegl")));

    ui_->dePodpisanieFormularza->setDate(ui().now().date());
    ui_->dpDataFormularza->setDate(ui().now().date());
    if (!tekst.isEmpty()) ui_->cbTekstDodatkowy->setEditText(tekst);
    else ui_->cbTekstDodatkowy->setEditText(QString());

    connect(ui_->AdvVerticalPolyList1, &QListWidget::currentRowChanged, this,
            [this](int p) { Bezpiecznie([&] { WybierzPozycje(p); }); });
    connect(slider_, &QAbstractButton::toggled, this, [this] { RegulaPodpowiedzi(); });
    connect(ui_->chkbWykrAutomat, &QCheckBox::toggled, this, [this](bool on) {
        ui_->chkbWykrZgloszenie->setEnabled(!on);
        ui_->chkbWykrAktualiz->setEnabled(!on);
    });
    connect(ui_->chkDataPodpisaniaForm, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w : {static_cast<QWidget*>(ui_->dePodpisanieFormularza),
                           static_cast<QWidget*>(ui_->btnDataFiskalizacji),
                           static_cast<QWidget*>(ui_->btnDzisiaj)})
            w->setEnabled(on);
    });
    connect(ui_->JvDBLookupComboReparant, &QComboBox::activated, this, [this] {
        Bezpiecznie([&] { UstawReparantaDoPrzegladu(ui_->JvDBLookupComboReparant->currentData()); });
    });
    // Read-out request page: only the user's changes are written.
    auto* powody = new QButtonGroup(this);
    powody->setObjectName(QStringLiteral("grPowodOdczytu"));
    int i = 0;
    for (QRadioButton* r : {ui_->rbPowod0, ui_->rbPowod1, ui_->rbPowod2, ui_->rbPowod3})
        powody->addButton(r, i++);
    connect(powody, &QButtonGroup::idClicked, this,
            [this](int id) { Bezpiecznie([&] { WybierzPowodOdczytu(id); }); });
    connect(ui_->edInnyPowod, &QLineEdit::textEdited, this,
            [this](const QString& t) { Bezpiecznie([&] { WpiszInnyPowod(t); }); });
    const auto zmianaOdczytu = [this](const char* pole, QVariant wartosc) {
        // Nothing is written while PokazOdczyt fills the controls, or when there is no protocol
        // row. The first real change puts odczyt_ into edit mode.
        if (wczytywanie_ || !odczytEdytowalny()) return;
        if (!odczyt_.editing()) odczyt_.edit();
        odczyt_.fieldByName(QString::fromLatin1(pole)).setValue(wartosc);
    };
    connect(ui_->deDataZakonDzialalnosci, &db::DateEdit::dateChanged, this,
            [zmianaOdczytu](const QDate& d) { zmianaOdczytu("DataZakDzialnosci", d); });
    connect(ui_->deDataZapelModulu, &db::DateEdit::dateChanged, this,
            [zmianaOdczytu](const QDate& d) { zmianaOdczytu("tProtOdczytuDataKoncaModulu", d); });
    connect(ui_->chkOdliczono, &QCheckBox::toggled, this, [this, zmianaOdczytu](bool on) {
        ui_->lbKwotaOdliczenia->setEnabled(on);
        ui_->edKwotaOdliczenia->setEnabled(on);
        zmianaOdczytu("tProtOdczytuOliczono", on);
    });
    connect(ui_->edKwotaOdliczenia, &QDoubleSpinBox::valueChanged, this,
            [zmianaOdczytu](double v) { zmianaOdczytu("tProtOdczytuKwotaZwrotu", v); });
    // Tables page and the own-template options.
    for (QRadioButton* r : {ui_->rbKartoteka, ui_->rbReparant, ui_->rbUS})
        connect(r, &QRadioButton::clicked, this, [this] {
            Bezpiecznie([&] {
                // The key comes from the tax-office combo for the office button and from the
                // technician combo otherwise.
                WybierzTabele(ui_->rbReparant->isChecked() ? 1 : ui_->rbUS->isChecked() ? 2 : 0,
                              ui_->rbUS->isChecked() ? ui_->JvDBLookupComboUS->currentData()
                                                     : ui_->JvDBLookupCombo1->currentData(),
                              ui_->chkBrakPrzegladu->isChecked());
            });
        });
    for (QComboBox* c : {ui_->JvDBLookupCombo1, ui_->JvDBLookupComboUS})
        connect(c, &QComboBox::activated, this, [this] { ui_->rbKartoteka->click(); });
    connect(ui_->chkBrakPrzegladu, &QCheckBox::clicked, this, [this] {
        (ui_->rbReparant->isChecked() ? ui_->rbReparant
         : ui_->rbUS->isChecked()     ? ui_->rbUS
                                      : ui_->rbKartoteka)
            ->click();
    });
    for (QRadioButton* r : {ui_->rbLista, ui_->rbWgReparanta, ui_->rbWgSkarbowego})
        connect(r, &QRadioButton::clicked, this, [this] { Bezpiecznie([&] { pageShown(true); }); });
    for (QComboBox* c : {ui_->cbReparanci, ui_->cbUrzedy})
        connect(c, &QComboBox::activated, this, [this] { Bezpiecznie([&] { pageShown(true); }); });
    connect(ui_->chbBezPrzegladu, &QCheckBox::clicked, this,
            [this] { Bezpiecznie([&] { pageShown(true); }); });

    // The inspection technician and the read-out request write the register and its protocol.
    for (const char* n : {"JvDBLookupComboReparant", "rbPowod0", "rbPowod1", "rbPowod2", "rbPowod3",
                          "edInnyPowod", "deDataZakonDzialalnosci", "deDataZapelModulu", "chkOdliczono",
                          "edKwotaOdliczenia"})
        requireRights(this, {{n, Right::Edit}});
    // Settings are loaded before finishCreate and before the enabling code below, which reads the
    // restored ticks.
    Ustawienia(false);
    finishCreate();

    // What the showing does, once: the list's registers, the envelope, the rules.
    sqlKasyI_ = DMRaporty->SqlProjektu(DMRaporty->ADSKasyI);
    // The table dataset starts as a copy of the register list's query, filter and sort.
    KopiujListeKas();
    OtworzZbiory({DMRaporty->ADSFirmy, DMRaporty->ADSMInstal});
    ui_->lbKoperta->setText(koperta_.Opis());
    ui_->chkbWykrZgloszenie->setEnabled(!ui_->chkbWykrAutomat->isChecked());
    ui_->chkbWykrAktualiz->setEnabled(!ui_->chkbWykrAutomat->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(ui_->dePodpisanieFormularza),
                       static_cast<QWidget*>(ui_->btnDataFiskalizacji),
                       static_cast<QWidget*>(ui_->btnDzisiaj)})
        w->setEnabled(ui_->chkDataPodpisaniaForm->isChecked());
    // When the stored index does not fit, for example after letters were removed, the first letter
    // is chosen.
    if (ui_->cbInneZawiadomienia->currentIndex() < 0 && ui_->cbInneZawiadomienia->count() > 0)
        ui_->cbInneZawiadomienia->setCurrentIndex(0);
    // WybierzPozycje is called directly as well, because setCurrentRow emits nothing when row 0 is
    // already current.
    ui_->AdvVerticalPolyList1->setCurrentRow(0);
    WybierzPozycje(0);
    FormWydruki = this;
}

TFormWydruki::~TFormWydruki() {
    // The report module outlives the window, so the shared sources are registered again to leave
    // no source pointing at this window's datasets.
    if (DMRaporty && zrodloWspolne_)
        DMRaporty->frxReport1.addDataSource(kZrodloOdczytu, zrodloWspolne_);
    if (DMRaporty && zrodloLiniiWspolne_)
        DMRaporty->frxReport1.addDataSource(kZrodloLinii, zrodloLiniiWspolne_);
    if (FormWydruki == this) FormWydruki = nullptr;
}

void TFormWydruki::WypelnijListy() {
    const QString reparanci = QStringLiteral(
        "SELECT ID, Nazwisko || ' ' || COALESCE(Imie, '') FROM Reparanci ORDER BY Nazwisko, Imie");
    const QString urzedy = QStringLiteral("SELECT Id, Kod FROM us ORDER BY Kod");
    WypelnijKombo(ui_->cboxReparantDoZgloszen, QStringLiteral("Reparant wpisywany ręcznie"), reparanci);
    WypelnijKombo(ui_->JvDBLookupComboReparant, QStringLiteral("Reparant do przeglądu"), reparanci);
    WypelnijKombo({ui_->JvDBLookupCombo1, ui_->cbReparanci}, QStringLiteral("Wszyscy reparanci"), reparanci);
    WypelnijKombo({ui_->JvDBLookupComboUS, ui_->cbUrzedy}, QStringLiteral("Wszystkie urzędy"), urzedy);
}

// --- Stored settings -----------------------------------------------------------------------------

void TFormWydruki::Ustawienia(bool zapisz) {
    // The lambda reads or writes one property under objectName/name. Checkboxes default to
    // unticked, automatic strike-out defaults to ticked, and the combos default to index 0.
    const auto s = OtworzUstawienia(kSekcja);
    const auto pole = [&](QObject* o, const char* wlasciwosc, const char* nazwa,
                          const QVariant& domyslna) {
        const QString klucz = o->objectName() + QLatin1Char('/') + QString::fromLatin1(nazwa);
        if (zapisz)
            s->setValue(klucz, o->property(wlasciwosc));
        else
            o->setProperty(wlasciwosc, s->value(klucz, domyslna));
    };
    for (QCheckBox* c : {ui_->chkDataPodpisaniaForm, ui_->chkbWykrAktualiz, ui_->chkbWykrZgloszenie})
        pole(c, "checked", "Checked", false);
    pole(ui_->chkbWykrAutomat, "checked", "Checked", true);
    pole(slider_, "checked", "State", false);
    for (QComboBox* c : {ui_->cbRozajKoperty, ui_->cbOswiadczenie})
        pole(c, "currentIndex", "ItemIndex", 0);
    pole(ui_->cbInneZawiadomienia, "currentIndex", "ItemIndex", 0);
    if (zapisz)
        koperta_.Zapisz(kSekcja);
    else
        koperta_.Wczytaj(kSekcja);
}

// --- Items and options pages ---------------------------------------------------------------------

int TFormWydruki::pozycja() const {
    return ui_->AdvVerticalPolyList1->currentRow();
}

void TFormWydruki::WybierzPozycje(int p) {
    // Rows outside 0 to TabelaKasRozbudowana are ignored.
    if (p < 0 || p > TabelaKasRozbudowana) return;
    if (ui_->AdvVerticalPolyList1->currentRow() != p) {
        // Moving the row emits currentRowChanged, which calls this method again with the row
        // already matching. Returning here stops the work from running twice.
        ui_->AdvVerticalPolyList1->setCurrentRow(p);  // comes back here
        return;
    }
    StronaOpcji(kPozycje[p].strona);
    // Notes can be printed only on the extended table.
    ui_->chkUwagi->setEnabled(p == TabelaKasRozbudowana);
    ui_->lbNaglowek->setText(
        kPozycje[p].naglowek
            ? QString::fromUtf8(kPozycje[p].naglowek)
            : QStringLiteral("Inne pisma zawiadamiające - wybierz i wydrukuj \"%1\".")
                  .arg(pisma_.tytuly.value(0, QStringLiteral("Instrukcja konstruowania pism"))));
    RegulaPodpowiedzi();
}

void TFormWydruki::StronaOpcji(int indeks) {
    if (indeks == stronaOpcji_) return;
    const int poprzednia = stronaOpcji_;
    // Leaving the read-out page posts the protocol's edits. Leaving the inspection page cancels an
    // unposted register edit.
    if (poprzednia == kStronaOdczytu) UkryjOdczyt();
    if (poprzednia == kStronaPrzegladu && kasa_.editing()) kasa_.cancel();
    stronaOpcji_ = indeks;
    ui_->pglWbudowane->setCurrentIndex(indeks);
    if (indeks == kStronaZawiadomien) PokazZawiadomienia();
    if (indeks == kStronaOdczytu) PokazOdczyt();
}

void TFormWydruki::PokazZawiadomienia() {
    // Counts the registers marked selected in the table.
    const bool zaznaczone = IleRekordowGdzie(QStringLiteral("kasy"), QStringLiteral("Wybrana <> 0")) > 0;
    if (!zaznaczone) {
        // With no selected registers, the switch is forced to the single register and relabelled,
        // with a smaller font, and then disabled.
        slider_->setChecked(false);
        slider_->setOffChoice(QStringLiteral("Brak zaznaczonych kas\r\nWydruk bieżącej"));
        QFont f = slider_->font();
        f.setPointSize(8);
        slider_->setFont(f);
    }
    slider_->setEnabled(zaznaczone);
    RegulaPodpowiedzi();
}

void TFormWydruki::RegulaPodpowiedzi() {
    // The signer combo appears only for the service notification when selected registers are
    // printed.
    const bool podpis = pozycja() == ZawiadomienieSerwisu && slider_->isChecked();
    ui_->lbReparantDoZgloszen->setVisible(podpis);
    ui_->cboxReparantDoZgloszen->setVisible(podpis);
    ui_->chkbWykrAutomat->setToolTip(
        slider_->isChecked()
            ? QStringLiteral("Słowo ZGŁOSZENIE zostaje, gdy któraś z zaznaczonych kas jest "
                             "zgłaszana po raz pierwszy,\na słowo AKTUALIZACJA, gdy któraś była "
                             "już zgłaszana.")
            : QStringLiteral("Gdy kasa nie była jeszcze zgłaszana, wykreśla się słowo "
                             "AKTUALIZACJA,\nw przeciwnym razie słowo ZGŁOSZENIE."));
}

void TFormWydruki::UstawDrukZaznaczonych(bool zaznaczone) {
    // While the switch is disabled, which means no registers are selected, the request is ignored.
    if (slider_->isEnabled()) slider_->setChecked(zaznaczone);
    RegulaPodpowiedzi();
}

void TFormWydruki::UstawReparantaDoZgloszen(const QVariant& id) {
    UstawWyborKombo(ui_->cboxReparantDoZgloszen, id);
}

void TFormWydruki::UstawReparantaDoPrzegladu(const QVariant& id) {
    UstawWyborKombo(ui_->JvDBLookupComboReparant, id);
    // Without a register row only the combo changes. Otherwise the technician is posted at once
    // and the list dataset is refreshed to show it.
    if (kasa_.isEmpty()) return;
    if (!kasa_.editing()) kasa_.edit();
    // An invalid id is stored as null, which clears the assignment.
    kasa_.fieldByName(QStringLiteral("IDSerwDoPrzegl")).setValue(id.isValid() ? id : QVariant());
    kasa_.post();
    if (Modul_bazy->ADSKasy->active()) OdswiezDataSet(*Modul_bazy->ADSKasy);
}

void TFormWydruki::acDataFiskalizacjiExecute() {
    if (kasa_.isEmpty()) return;
    const QDate d = kasa_.fieldByName(QStringLiteral("DataFiskalizacji")).asDate();
    // A register without a valid fiscalisation date leaves the signing date as it is.
    if (d.isValid()) ui_->dePodpisanieFormularza->setDate(d);
}

void TFormWydruki::acDzisiajExecute() {
    ui_->dePodpisanieFormularza->setDate(ui().now().date());
}

bool TFormWydruki::acZmienKoperteExecute() {
    const bool wybrano = WybierzKoperte(koperta_, kSekcja);
    ui_->lbKoperta->setText(koperta_.Opis());
    return wybrano;
}

void TFormWydruki::acFormLikwidacjiExecute() {
    // The register's id is passed to the protocol window; PokazOdczyt rereads the protocol when
    // the page is shown again.
    WindowRegistry::global().run(QStringLiteral("TFormProtOdczytu"), this, {IDKasy_});
}

// --- Read-out request page -----------------------------------------------------------------------

bool TFormWydruki::odczytEdytowalny() const {
    return odczyt_.active() && !odczyt_.isEmpty();
}

void TFormWydruki::PokazOdczyt() {
    // Read again: the protocol window may have made or changed it meanwhile.
    if (!odczyt_.editing()) {
        odczyt_.close();
        odczyt_.open();
    }
    db::DataSet& p = odczyt_;
    const bool jest = odczytEdytowalny();
    for (QWidget* w : {static_cast<QWidget*>(ui_->rboxPowodOdczytu),
                       static_cast<QWidget*>(ui_->deDataZakonDzialalnosci),
                       static_cast<QWidget*>(ui_->deDataZapelModulu),
                       static_cast<QWidget*>(ui_->edInnyPowod),
                       static_cast<QWidget*>(ui_->chkOdliczono),
                       static_cast<QWidget*>(ui_->edKwotaOdliczenia)})
        w->setEnabled(jest);
    wczytywanie_ = true;
    int indeks = 0;
    if (jest) {
        // The reason id is clamped to 0–3, so a stored 7 shows as reason 3 and a negative one as
        // 0.
        indeks = qBound(0, p.fieldByName(QStringLiteral("IDPwodu")).asInteger(), 3);
        // The typed reason is shown only for reason 3; for the others, the text field is cleared.
        ui_->edInnyPowod->setText(indeks == 3 ? p.fieldByName(QStringLiteral("Powod")).asString()
                                              : QString());
        const QDate koniec = p.fieldByName(QStringLiteral("DataZakDzialnosci")).asDate();
        const QDate modul = p.fieldByName(QStringLiteral("tProtOdczytuDataKoncaModulu")).asDate();
        // The protocol's dates as stored: an empty one shows empty, as the request prints it.
        ui_->deDataZakonDzialalnosci->setDate(koniec);
        ui_->deDataZapelModulu->setDate(modul);
        ui_->chkOdliczono->setChecked(
            p.fieldByName(QStringLiteral("tProtOdczytuOliczono")).asBoolean());
        ui_->edKwotaOdliczenia->setValue(p.fieldByName(QStringLiteral("tProtOdczytuKwotaZwrotu")).asFloat());
    }
    // All buttons are cleared first, and then only the reason read from the protocol is checked.
    // With no protocol row, reason 0 is checked.
    for (QRadioButton* r : {ui_->rbPowod0, ui_->rbPowod1, ui_->rbPowod2, ui_->rbPowod3})
        r->setChecked(false);
    (indeks == 0 ? ui_->rbPowod0 : indeks == 1 ? ui_->rbPowod1 : indeks == 2 ? ui_->rbPowod2 : ui_->rbPowod3)
        ->setChecked(true);
    ui_->dpDataFormularza->setDate(ui().now().date());
    ui_->lbKwotaOdliczenia->setEnabled(ui_->chkOdliczono->isChecked());
    // The amount field needs both an existing protocol and the deduction tick; the label follows
    // the tick alone.
    ui_->edKwotaOdliczenia->setEnabled(jest && ui_->chkOdliczono->isChecked());
    wczytywanie_ = false;
    // Called after wczytywanie_ is reset, so it sets which fields are shown; it writes Powod only
    // if an edit is already pending.
    RegulaPowodu();
}

void TFormWydruki::RegulaPowodu() {
    const int i = ui_->rbPowod0->isChecked()   ? 0
                  : ui_->rbPowod1->isChecked() ? 1
                  : ui_->rbPowod2->isChecked() ? 2
                                               : 3;
    // Reason 0 shows the end-of-activity date, reason 2 the module-full date, and reason 3 the
    // typed reason.
    ui_->lbDataZakonDzialalnosci->setVisible(i == 0);
    ui_->deDataZakonDzialalnosci->setVisible(i == 0);
    ui_->lbDataZapelModulu->setVisible(i == 2);
    ui_->deDataZapelModulu->setVisible(i == 2);
    ui_->lbInnyPowod->setVisible(i == 3);
    ui_->edInnyPowod->setVisible(i == 3);
    // For reasons 0 to 2 the stored Powod is the radio button's caption, and for reason 3 it is
    // the typed text.
    if (odczyt_.editing())
        odczyt_.fieldByName(QStringLiteral("Powod"))
            .setAsString(i > 2 ? ui_->edInnyPowod->text()
                               : (i == 0   ? ui_->rbPowod0
                                  : i == 1 ? ui_->rbPowod1
                                           : ui_->rbPowod2)
                                     ->text());
}

void TFormWydruki::WybierzPowodOdczytu(int indeks) {
    // Without a protocol row, a click changes neither the buttons nor the data.
    if (!odczytEdytowalny()) return;
    (indeks == 0 ? ui_->rbPowod0 : indeks == 1 ? ui_->rbPowod1 : indeks == 2 ? ui_->rbPowod2 : ui_->rbPowod3)
        ->setChecked(true);
    if (!odczyt_.editing()) odczyt_.edit();
    // The edit is opened before RegulaPowodu, so that it also writes the matching Powod text.
    odczyt_.fieldByName(QStringLiteral("IDPwodu")).setAsInteger(indeks);
    RegulaPowodu();
}

void TFormWydruki::WpiszInnyPowod(const QString& tekst) {
    if (ui_->edInnyPowod->text() != tekst) ui_->edInnyPowod->setText(tekst);
    // The typed text is stored only while reason 3 is chosen and a protocol row exists.
    if (!ui_->rbPowod3->isChecked() || !odczytEdytowalny()) return;
    if (!odczyt_.editing()) odczyt_.edit();
    odczyt_.fieldByName(QStringLiteral("Powod")).setAsString(tekst);
}

void TFormWydruki::ZapiszOdczyt() {
    if (!odczyt_.editing()) return;
    odczyt_.post();
    // The shared protocol shows the row written when the list stands on this register.
    db::DataSet& wspolny = *Modul_bazy->ADSProtOdczytu;
    // The shared protocol is refreshed only when it holds no edit or pending change of its own, so
    // those are not thrown away.
    if (wspolny.active() && !wspolny.editing() && !wspolny.hasPendingChanges())
        OdswiezDataSet(wspolny);
}

void TFormWydruki::UkryjOdczyt() {
    ZapiszOdczyt();
}

// --- Tables of registers -------------------------------------------------------------------------

// The registers' table is read when a printout needs it (CoDrukowac opens it): the query, its
// values, the filter and the sort are set here.
void TFormWydruki::KopiujListeKas() {
    db::DataSet& kasyI = *DMRaporty->ADSKasyI;
    db::DataSet& lista = *Modul_bazy->ADSKasy;
    kasyI.close();
    // When the list has no query, the project SQL is used with status 1 and no filter.
    if (lista.commandText().isEmpty()) {
        kasyI.setCommandText(sqlKasyI_);
        kasyI.setParameter(QStringLiteral("Status"), 1);
        kasyI.setFilter(QString());
        kasyI.setFiltered(false);
        return;
    }
    kasyI.setCommandText(lista.commandText());
    // Every parameter of the list is copied, so the table shows the same rows as the list.
    for (auto it = lista.parameters().cbegin(); it != lista.parameters().cend(); ++it)
        kasyI.setParameter(it.key(), it.value());
    kasyI.setFilter(lista.filter());
    kasyI.setFiltered(lista.filtered());
    kasyI.setSort(lista.sort());
}

void TFormWydruki::FiltrKas(int wybor, const QVariant& klucz, bool bezPrzegladu) {
    db::DataSet& kasyI = *DMRaporty->ADSKasyI;
    // Choice 0 follows the list. Choice 1 filters by technician and choice 2 by tax office, on the
    // project SQL with status 1.
    if (wybor == 0) {
        KopiujListeKas();
        return;
    }
    kasyI.close();
    kasyI.setCommandText(sqlKasyI_);
    kasyI.setParameter(QStringLiteral("Status"), 1);
    kasyI.setFiltered(false);
    kasyI.setFilter(wydruki::FiltrTabeliKas(wybor == 1 ? QStringLiteral("IReparantID")
                                              : QStringLiteral("UrzadSkarbowyID"),
                                   klucz, bezPrzegladu, ui().now().date()));
    kasyI.setFiltered(true);
}

void TFormWydruki::WybierzTabele(int wybor, const QVariant& klucz, bool bezPrzegladu) {
    (wybor == 1 ? ui_->rbReparant : wybor == 2 ? ui_->rbUS : ui_->rbKartoteka)->setChecked(true);
    ui_->JvDBLookupCombo1->setEnabled(wybor == 1);
    ui_->JvDBLookupComboUS->setEnabled(wybor == 2);
    ui_->chkBrakPrzegladu->setEnabled(wybor != 0);
    if (wybor == 1) UstawWyborKombo(ui_->JvDBLookupCombo1, klucz);
    if (wybor == 2) UstawWyborKombo(ui_->JvDBLookupComboUS, klucz);
    ui_->chkBrakPrzegladu->setChecked(bezPrzegladu);
    FiltrKas(wybor, klucz, bezPrzegladu);
}

void TFormWydruki::WybierzListeWlasnych(int wybor, const QVariant& klucz, bool bezPrzegladu) {
    (wybor == 1 ? ui_->rbWgReparanta : wybor == 2 ? ui_->rbWgSkarbowego : ui_->rbLista)
        ->setChecked(true);
    if (wybor == 1) UstawWyborKombo(ui_->cbReparanci, klucz);
    if (wybor == 2) UstawWyborKombo(ui_->cbUrzedy, klucz);
    ui_->chbBezPrzegladu->setChecked(bezPrzegladu);
    // The filter is applied only while the own-template page is active.
    pageShown(ownPageActive());
}

void TFormWydruki::pageShown(bool own) {
    // Nothing happens for the built-in pages; the own-template choice filters the table only while
    // its page is shown.
    if (!own) return;
    const int wybor = ui_->rbWgReparanta->isChecked() ? 1 : ui_->rbWgSkarbowego->isChecked() ? 2 : 0;
    ui_->cbReparanci->setEnabled(wybor == 1);
    ui_->cbUrzedy->setEnabled(wybor == 2);
    ui_->chbBezPrzegladu->setEnabled(wybor != 0);
    FiltrKas(wybor, wybor == 2 ? ui_->cbUrzedy->currentData() : ui_->cbReparanci->currentData(),
             ui_->chbBezPrzegladu->isChecked());
}

// --- Templates -----------------------------------------------------------------------------------

QString TFormWydruki::NazwaWzorca() const {
    wydruki::WyborWydruku w;
    w.pozycja = pozycja();
    w.zaznaczone = slider_->isChecked();
    w.ukladUS =
        wydruki::UkladZgloszenia(reguly::Preferencja(QStringLiteral("ComboBoxWydrukiUSEdit")));
    w.stronaDoPrzegladu = StanListyKas().stronaDoPrzegladu;
    w.wgKartoteki = ui_->rbKartoteka->isChecked();
    return wydruki::NazwaWzorcaKas(w);
}

qint64 TFormWydruki::ReparantDoZgloszenia() const {
    return ui_->cboxReparantDoZgloszen->currentData().toLongLong();
}

std::optional<int> TFormWydruki::WydrukDoLicznikow() const {
    // Own templates pass no item, so nothing is counted for them.
    if (ownPageActive()) return std::nullopt;
    return pozycja();
}

bool TFormWydruki::DrukZaznaczonych() const {
    return slider_->isChecked();
}

void TFormWydruki::WczytajPismo() {
    // An index outside the list, such as -1 for an empty combo, gives an empty name, and nothing
    // is loaded.
    const QString plik = pisma_.pliki.value(ui_->cbInneZawiadomienia->currentIndex());
    if (plik.isEmpty()) return;
    QFile f(QDir(FolderWzorcow()).filePath(plik));
    // An unreadable file leaves the template's rich text as it was.
    if (!f.open(QIODevice::ReadOnly)) return;
    // The letter's RTF is converted to HTML and placed into the template's "rich1" object.
    UstawTekstBogaty(DMRaporty->frxReport1.tmpl(), QStringLiteral("rich1"), RtfNaHtml(f.readAll()));
}

bool TFormWydruki::PrzygotujDane() {
    // Pending read-out edits are posted first, so the printout reads the stored protocol.
    ZapiszOdczyt();
    const bool wlasne = ownPageActive();
    const QString wpisany = ui_->cbTekstDodatkowy->currentText();
    // Own templates get the typed text in upper case; the built-in ones get it through
    // TekstDodatkowy.
    dodText_ = wlasne ? wpisany.toUpper() : wydruki::TekstDodatkowy(wpisany, true);
    const int p = pozycja();
    TDMRaporty& m = *DMRaporty;
    if (!wlasne) {
        const StanListy lista = StanListyKas();
        // For the register tables, when the list stands on its inspection page, the list's modes
        // replace the typed text.
        if ((p == TabelaKasProsta || p == TabelaKasRozbudowana) && lista.stronaDoPrzegladu)
            dodText_ = wydruki::TrybTxt(lista.tryby);
        const QVariant typKasy =
            kasa_.isEmpty() ? QVariant(0) : kasa_.fieldValue(QStringLiteral("RodzajKasyID"));
        if (p == Koperta && !m.ADSFirmyAll->active()) m.ADSFirmyAll->open();
        if (p == ProtokolPrzegladu) {
            m.ADSSerwDPrzegl->close();
            m.ADSSerwDPrzegl->setParameter(QStringLiteral("TypKasyID"), typKasy);
            const QVariant r = ui_->JvDBLookupComboReparant->currentData();
            // A missing technician is passed as 0.
            m.ADSSerwDPrzegl->setParameter(QStringLiteral("ReparantID"), r.isValid() ? r : QVariant(0));
        }
        if (p == ProtokolOdczytu) {
            m.ADSSerwDPrzegl->close();
            db::DataSet& prot = odczyt_;
            if (!prot.active()) prot.open();
            m.ADSSerwDPrzegl->setParameter(QStringLiteral("TypKasyID"), typKasy);
            m.ADSSerwDPrzegl->setParameter(
                QStringLiteral("ReparantID"),
                prot.isEmpty() ? QVariant(0) : prot.fieldValue(QStringLiteral("ReparantID")));
        }
    }
    OtworzZbiory({m.ADSKasyI, m.ADSFirmy, m.ADSMInstal});

    report::Report& r = m.frxReport1;
    if (!wlasne && (p == WniosekOOdczyt || p == ProtokolOdczytu)) {
        if (!odczyt_.active()) odczyt_.open();
        // Only the read-out items use the window's own protocol and lines; every other print
        // restores the shared sources.
        r.addDataSource(kZrodloOdczytu, zrodloOdczytu_.get());
        linieOdczytu_.close();
        // The lines are tied to the protocol row's newID, or to 0 when there is no protocol.
        linieOdczytu_.setParameter(QStringLiteral("newID"),
                                   odczyt_.isEmpty() ? QVariant(0) : odczyt_.fieldValue(QStringLiteral("newID")));
        linieOdczytu_.open();
        r.addDataSource(kZrodloLinii, zrodloLinii_.get());
    } else {
        if (zrodloWspolne_) r.addDataSource(kZrodloOdczytu, zrodloWspolne_);
        if (zrodloLiniiWspolne_) r.addDataSource(kZrodloLinii, zrodloLiniiWspolne_);
    }
    r.setVariable(QStringLiteral("DodText"), dodText_);
    r.setVariable(QStringLiteral("TrybTxt"), dodText_);
    r.setVariable(QStringLiteral("CzyDrukowacNrEw"),
                  reguly::Preferencja(QStringLiteral("CzyDrukowacNrEwidencyjnyEdit")).toBool());
    r.setVariable(QStringLiteral("CzyDrukowacUwagi"),
                  reguly::Preferencja(QStringLiteral("CzyDrukowacUwagiEdit")).toBool());
    r.setVariable(QStringLiteral("Adresat"), ui_->cbRozajKoperty->currentIndex());
    r.setVariable(QStringLiteral("WykrZgloszenie"), ui_->chkbWykrZgloszenie->isChecked());
    r.setVariable(QStringLiteral("WykrAkutal"), ui_->chkbWykrAktualiz->isChecked());
    r.setVariable(QStringLiteral("WykrAutom"), ui_->chkbWykrAutomat->isChecked());
    r.setVariable(QStringLiteral("WykrOsw"), ui_->cbOswiadczenie->currentIndex());
    // The date variable depends on the options page shown: the signing date on the notifications
    // page, the form date on the read-out page, and null otherwise. It is empty when the matching
    // box is unticked.
    if (stronaOpcji_ == kStronaZawiadomien)
        r.setVariable(QStringLiteral("var_data"),
                      ui_->chkDataPodpisaniaForm->isChecked()
                          ? ui_->dePodpisanieFormularza->date().toString(QStringLiteral("dd.MM.yyyy"))
                          : QString());
    else if (stronaOpcji_ == kStronaOdczytu)
        r.setVariable(QStringLiteral("var_data"),
                      ui_->chkDataFormularza->isChecked()
                          ? ui_->dpDataFormularza->date().toString(QStringLiteral("dd.MM.yyyy"))
                          : QString());
    else
        r.setVariable(QStringLiteral("var_data"), QVariant());
    r.setVariable(QStringLiteral("Uwagi"), ui_->chkUwagi->isChecked() ? 1 : 0);
    // The letter's text is loaded into the template only for a built-in letter print.
    if (!wlasne && p == InneZawiadomienia) WczytajPismo();
    if (!wlasne && p == Koperta)
        m.ZmienStrone(koperta_.pgRodzaj, koperta_.pgWysokosc, koperta_.pgSzerokosc, 1);
    return true;
}

// --- Lifecycle -----------------------------------------------------------------------------------

void TFormWydruki::showEvent(QShowEvent* e) {
    PrintoutWindow::showEvent(e);
}

void TFormWydruki::closeEvent(QCloseEvent* e) {
    // A technician assignment that was left unposted asks Yes, No or Cancel. Cancel keeps the
    // window open, and nothing is saved.
    if (kasa_.editing()) {
        const QString tekst = ui_->JvDBLookupComboReparant->currentData().isValid()
                                  ? QStringLiteral("Przypisano lub zmieniono reparanta do przeglądu!")
                                  : QStringLiteral("Anulowano przypisanie reparanta do przeglądu!");
        const int odp = PytanieTakNieAnuluj(tekst + QStringLiteral("\r\nCzy zapisać?"),
                                            QStringLiteral("Pytanie"));
        if (odp == mrYes) {
            kasa_.post();
            if (Modul_bazy->ADSKasy->active()) OdswiezDataSet(*Modul_bazy->ADSKasy);
        } else if (odp == mrNo) {
            kasa_.cancel();
        } else {
            e->ignore();
            return;
        }
    }
    Bezpiecznie([&] { ZapiszOdczyt(); });
    // The settings are written only when the close goes ahead.
    Ustawienia(true);
    PrintoutWindow::closeEvent(e);
}

void ZarejestrujOknoWydrukow() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormWydruki"), [](QWidget* owner, const QVariantList& args) -> QVariant {
            // The register's id, then the proposed additional text and the item to show; a
            // caller may give the text before the id.
            qint64 id = 0;
            QString tekst;
            std::optional<int> pozycja;
            bool jestId = false;
            // A string is always taken as the text, in any position. The first other value is the
            // id, and a later valid one is the item. For example, (42, "abc", 3) and ("abc", 42,
            // 3) both give id 42, text "abc" and item 3.
            for (const QVariant& a : args) {
                if (a.typeId() == QMetaType::QString) {
                    tekst = a.toString();
                } else if (!jestId) {
                    id = a.toLongLong();
                    jestId = true;
                } else if (a.isValid() && !a.isNull()) {
                    pozycja = a.toInt();
                }
            }
            // Without the database module, no window is built and a null QVariant is returned.
            if (!Modul_bazy) return {};
            auto* okno = new TFormWydruki(id, tekst, owner);
            // The item is chosen after construction, replacing the default row 0.
            if (pozycja) okno->WybierzPozycje(*pozycja);
            return PokazOknoWydrukow(okno);
        });
}

}  // namespace rpr
