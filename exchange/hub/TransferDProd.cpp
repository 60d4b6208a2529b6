/*
 * A modal hub for sending data to cash-register manufacturers: the user picks a manufacturer and a
 * date range. Three tabbed grids show the registers sold, the service orders and the inspections,
 * each from a dataset of the dialog's own TdmBazy_KS. Ribbon actions either run the hub's own code
 * or start WindowRegistry entries, and the manufacturer's export template decides which
 * manufacturer toolbars are shown. The current page's dataset is reopened when the manufacturer, a
 * date or the page changes, and the address labels and counters follow each move in the grids.
 */
#include "exchange/hub/TransferDProd.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>

#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/Bazy_KS.h"
#include "core/moduly/TModul_bazy.h"
#include "exchange/eksport/EksportOgolny.h"
#include "exchange/eksport/Hub.h"
#include "exchange/okna/FieldsDialog.h"
#include "exchange/okna/OknaProducentow.h"
#include "shell/FormStorage.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/LayoutStore.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/UstawieniaWyszukiwania.h"
#include "shell/start/Sciezki.h"
#include "ui_TransferDProd.h"

namespace rpr {

// Set by the first dialog built. The QPointer becomes null when that dialog is deleted, which lets
// the registry entry build a new one.
QPointer<TFormTransferDProd> FormTransferDProd;

namespace {

// Describes one ribbon action: object name, caption, shortcut, whether it is checkable, the
// registry entry it runs, and whether that entry runs without an owner window.
struct OpisAkcji {
    const char* nazwa;
    const char* tekst;
    const char* skrot;
    bool zaznaczana;
    const char* okno;  // the registry entry it runs ("" for the hub's own)
    bool bezWlasciciela;
};

// Only the first three actions get handlers in utworzAkcje; every other one runs its registry
// entry. The POSNET and RZS entries run with a null owner.
const OpisAkcji kAkcje[] = {
    {"AcEksport", "Eksportuj ogólny XLS", "Ctrl+Return", false, "", false},
    {"AcPokazKasy2Exp", "Pokaż \r\nkasy", "", true, "", false},
    {"AcZamknij", "Zamknij", "Ctrl+F4", false, "", false},
    {"acNovitusCzynn", "Czynności NOVITUS", "", false, "acNovitusCzynn", false},
    {"acNovitusInstal", "Instalacje NOVITUS", "", false, "acNovitusInstal", false},
    {"acPosnetZbiorczy", "Generuj arkusze POSNET", "", false, "TfrmTransPosnet", true},
    {"acSprawdzAPI", "Sprawdź połączenie", "", false, "acSprawdzAPI", false},
    {"acRZSZlecenia", "Wysyłka danych", "", false, "TfrmTransferRZS", true},
    {"acElzabZlec", "Eksportuj XML dla Elzab", "", false, "TfrmElzabXMLExport", false},
    {"acEmarXML", "Eksport XML dla Emar B2B", "", false, "TfrmEmarEksport", false},
};

// One settings section serves the checkboxes, the grid layout and the partner department address.
const QString kSekcja = QStringLiteral("FormTransferDProd");
// The height the window opens with: the ribbon and, below it, the register grids.
constexpr int kWysokosc = 720;

// Only the "Checked" state of these seven checkboxes is kept; the radio button read by
// OpcjeNovitus is not among them.
FormStorage Przechowanie(QWidget* okno) {
    return FormStorage(okno, kSekcja,
                       {{"chkDataFiskal", "Checked"},
                        {"chkDataInstal", "Checked"},
                        {"chkDataSprzed", "Checked"},
                        {"chkFiskalizacja", "Checked"},
                        {"chkSprzedazKasy", "Checked"},
                        {"chkDodNrUnikat", "Checked"},
                        {"chkInstalacja", "Checked"}});
}

}  // namespace

QString FolderEksportu() {
    // While the paths form exists, its edit box is used, whatever text it holds; otherwise the
    // default folder is used.
    return FormSciezki ? FormSciezki->FolderEksportuEdit->text() : FolderEksportuDomyslny;
}

QString AdresDzialuPartnera() {
    // Read from the settings on each call; a missing key gives an empty string.
    return OtworzUstawienia(kSekcja)->value(QStringLiteral("AdresDzialuPartnera")).toString();
}

// Binds the manufacturer combo, sets the grids' columns and colouring, and only at the end runs
// the manufacturer change handler, which opens the first page.
TFormTransferDProd::TFormTransferDProd(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TFormTransferDProd>()) {
    ui_->setupUi(this);
    // Only the first instance becomes the global one; a second dialog built while the first lives
    // is not reachable through FormTransferDProd.
    if (!FormTransferDProd) FormTransferDProd = this;
    resize(1500, height());
    // The data module is a child of the dialog and is deleted with it.
    ks_ = new TdmBazy_KS(this);
    utworzAkcje();

    db::TqvADODataSet& prod = *Modul_bazy->ADSProducent;
    if (!prod.active()) prod.open();
    if (prod.sort() != QStringLiteral("KodProducenta"))
        prod.setSort(QStringLiteral("KodProducenta"));
    auto& combo = *ui_->JvDBLookupComboKodProducenta;
    combo.setLookupSource(Modul_bazy->DSProducent);
    combo.setLookupField(QStringLiteral("Id"));
    combo.setLookupDisplay(QStringLiteral("KodProducenta;Nazwa"));
    combo.setDisplayFieldsHeader(true);
    // The list 400 wide: the code's column, then the name in the rest.
    combo.setDropDownWidth(400);
    combo.setDropDownLookupWidth(QStringLiteral("120;"));
    // The combo starts on the dataset's current manufacturer. With no Id field or no rows it stays
    // empty, and ProducentID gives 0.
    if (const db::Field* id = prod.findField(QStringLiteral("Id")); id && !prod.isEmpty())
        combo.setKeyValue(id->value());
    ZastosujUstawieniaWyszukiwania(combo, ListaWyszukiwania::Producenci);
    combo.OnChange = [this] { JvDBLookupComboKodProducentaChange(); };
    list::whenFocusLeaves(&combo, [this] { JvDBLookupComboKodProducentaExit(); });

    // The dates are set before their signals are connected, so setting them opens no query; the
    // first query comes from the change handler at the end.
    const auto [od, doDnia] = eksport::OkresPoczatkowy(ui().now().date());
    ui_->deDataOD->setDate(od);
    ui_->deDataDo->setDate(doDnia);
    connect(ui_->deDataOD, &db::DateEdit::dateChanged, this, [this] { PokazStrone(); });
    connect(ui_->deDataDo, &db::DateEdit::dateChanged, this, [this] { PokazStrone(); });
    connect(ui_->pgKasyDEksp, &QTabWidget::currentChanged, this, [this] { PokazStrone(); });

    ui_->JvDBGrid3->setDataSource(ks_->dsKasySprz);
    ui_->JvDBGrid1->setDataSource(ks_->dsZlecEksport);
    ui_->JvDBGrid2->setDataSource(ks_->dsPrzeglEksport);
    using list::ListColumn;
    // Builds visible columns from field names. The third ListColumn member is false here and true
    // for the six address columns added below.
    auto kolumny = [](std::initializer_list<const char*> pola) {
        QList<ListColumn> k;
        for (const char* p : pola) k.append({QString::fromLatin1(p), {}, false});
        return k;
    };
    QList<ListColumn> sprzedane =
        kolumny({"NrUnikatowy", "NrSeryjny", "kasy_typ.Nazwa", "tKasyDataInstal", "DataSprzedazy",
                 "DataFiskalizacji", "NazwaFirmy"});
    for (const char* ukryta : {"FirmaUlicaNr", "TFirmy.KodPocztowy", "TFirmy.MIASTO",
                               "MInstalUlicaNr", "TMInstal.KodPocztowy", "TMInstal.MIASTO"})
        sprzedane.append({QString::fromLatin1(ukryta), {}, true});
    ui_->JvDBGrid3->setColumns(sprzedane);
    ui_->JvDBGrid1->setColumns(
        kolumny({"nr", "NrUnikatowy", "NrSeryjny", "DataPrzZlec", "DataRozPZlec", "DatZakZlec",
                 "Reparant", "NrLegitymacji"}));
    ui_->JvDBGrid2->setColumns(
        kolumny({"DataNastepnego", "DataWykonania", "NaIleMiesiecy", "NrUnikatowy", "NrSeryjny",
                 "kasy_typ.Nazwa", "tHistPrzeglRodzaj", "Reparant", "NrLegitymacji"}));
    for (list::ListGrid* g : {ui_->JvDBGrid3, ui_->JvDBGrid1, ui_->JvDBGrid2}) g->setReadOnly(true);
    // The colour callback reads the given row straight from the dataset rather than the current
    // record. That is why it checks the row against recordCount and does nothing on a closed
    // dataset.
    auto kolory = [](db::DataSet* ds, bool przeglady) {
        return [ds, przeglady](int row, const QString& pole, list::CellColours& c) {
            if (!ds->active() || row < 0 || row >= ds->recordCount()) return;
            auto wartosc = [&](const char* pole) {
                const db::Field* f = ds->findField(QString::fromLatin1(pole));
                return f ? ds->rowValue(row, f->index()) : QVariant();
            };
            eksport::WierszEksportu w;
            w.brakReparanta = wartosc("Reparant").isNull();
            w.brakLegitymacji = wartosc("NrLegitymacji").isNull();
            // The kind column counts only in the inspections grid, where a non-zero
            // "tHistPrzeglRodzaj" marks the row. In the orders grid, innyRodzaj is always false.
            w.innyRodzaj = przeglady && wartosc("tHistPrzeglRodzaj").toInt() != 0;
            using K = eksport::KolumnaEksportu;
            // Field names are matched case-insensitively. Every other column gets K::Inna, and
            // KolorEksportu decides its colours.
            const K k =
                pole.compare(QStringLiteral("Reparant"), Qt::CaseInsensitive) == 0 ? K::Reparant
                : pole.compare(QStringLiteral("NrLegitymacji"), Qt::CaseInsensitive) == 0
                    ? K::NrLegitymacji
                : pole.compare(QStringLiteral("tHistPrzeglRodzaj"), Qt::CaseInsensitive) == 0
                    ? K::Rodzaj
                    : K::Inna;
            const eksport::KolorKomorki kolor = eksport::KolorEksportu(w, k);
            // A zero colour from KolorEksportu leaves the grid's default text or background.
            if (kolor.tekst) c.text = QColor::fromRgb(kolor.tekst);
            if (kolor.tlo) c.background = QColor::fromRgb(kolor.tlo);
        };
    };
    ui_->JvDBGrid1->cellColours = kolory(ks_->adsZlecEksport, false);
    ui_->JvDBGrid2->cellColours = kolory(ks_->adsPrzeglEksport, true);
    // A scroll or state change in any of the three sources refreshes the address labels and all
    // three counters, so they follow the record the user is on.
    for (db::DataSource* ds : {ks_->dsKasySprz, ks_->dsZlecEksport, ks_->dsPrzeglEksport})
        for (auto sygnal : {&db::DataSource::scrolled, &db::DataSource::stateChanged})
            connect(ds, sygnal, this, [this] {
                adresy();
                liczniki();
            });

    // Enter moves on from the manufacturer (taking the highlighted row of its open list) and the
    // dates, as in every dialog.
    list::installEnterAsTab(this);
    // The checkboxes must be restored before the change handler runs, because PokazStrone reads
    // chkInstalacja and the others when it opens the sold registers page.
    Przechowanie(this).restore();
    list::LayoutStore(this, kSekcja, {true}).restore();
    JvDBLookupComboKodProducentaChange();
    // Permissions are applied only when the dialog has an owner window.
    if (owner) ZastosujUprawnienia(this);
}

TFormTransferDProd::~TFormTransferDProd() = default;

// Registry-backed actions are enabled only if their entry is already registered when the dialog is
// built, so ZarejestrujEksport must run first. A later registration does not enable them.
void TFormTransferDProd::utworzAkcje() {
    auto& r = WindowRegistry::global();
    for (const OpisAkcji& o : kAkcje) {
        auto* a = new QAction(QString::fromUtf8(o.tekst), this);
        a->setObjectName(QString::fromLatin1(o.nazwa));
        a->setCheckable(o.zaznaczana);
        addAction(a);
        // An empty shortcut string means the action has no shortcut.
        if (*o.skrot) list::bindKey(a, QKeySequence(QString::fromLatin1(o.skrot)));
        const QString okno = QString::fromLatin1(o.okno);
        if (!okno.isEmpty()) {
            a->setEnabled(r.isRegistered(okno));
            const bool bez = o.bezWlasciciela;
            connect(a, &QAction::triggered, this, [this, okno, bez] {
                // With `bez` the entry runs without an owner, so its window is not parented to the
                // hub.
                WindowRegistry::global().run(okno, bez ? nullptr : this, {});
            });
        }
    }
    connect(akcja(QStringLiteral("AcEksport")), &QAction::triggered, this,
            [this] { AcEksportExecute(); });
    connect(akcja(QStringLiteral("AcPokazKasy2Exp")), &QAction::triggered, this,
            [this] { PokazStrone(); });
    connect(akcja(QStringLiteral("AcZamknij")), &QAction::triggered, this, &QDialog::close);
    // Several buttons share one action: both "show registers" buttons toggle AcPokazKasy2Exp, and
    // each Novitus action has a main button and an options button.
    const std::pair<QToolButton*, const char*> przyciski[] = {
        {ui_->btnEksport, "AcEksport"},
        {ui_->btnPokazKasy, "AcPokazKasy2Exp"},
        {ui_->btnPokazKasyNovitus, "AcPokazKasy2Exp"},
        {ui_->btnZamknij, "AcZamknij"},
        {ui_->btnNovitusCzynn, "acNovitusCzynn"},
        {ui_->btnNovitusInstal, "acNovitusInstal"},
        {ui_->btnNovitusCzynnOpcje, "acNovitusCzynn"},
        {ui_->btnNovitusInstalOpcje, "acNovitusInstal"},
        {ui_->btnPosnetZbiorczy, "acPosnetZbiorczy"},
        {ui_->btnSprawdzAPI, "acSprawdzAPI"},
        {ui_->btnRZSZlecenia, "acRZSZlecenia"},
        {ui_->btnElzabZlec, "acElzabZlec"},
        {ui_->btnEmarXML, "acEmarXML"}};
    for (const auto& [b, a] : przyciski) b->setDefaultAction(akcja(QString::fromLatin1(a)));
}

QAction* TFormTransferDProd::akcja(const QString& nazwa) const {
    // Only direct children are searched; this finds every action because each one was created with
    // the dialog as parent.
    return findChild<QAction*>(nazwa, Qt::FindDirectChildrenOnly);
}

qint64 TFormTransferDProd::ProducentID() const {
    const db::TqvADODataSet& p = *Modul_bazy->ADSProducent;
    const db::Field* id = p.findField(QStringLiteral("Id"));
    // 0 stands for no manufacturer: either no Id field or no rows.
    return id && !p.isEmpty() ? id->value().toLongLong() : 0;
}

double TFormTransferDProd::DataOd() const {
    // The picked date is turned into the day serial that the export functions take.
    return db::DoSerialu(ui_->deDataOD->date());
}

double TFormTransferDProd::DataDo() const {
    return db::DoSerialu(ui_->deDataDo->date());
}

void TFormTransferDProd::JvDBLookupComboKodProducentaChange() {
    db::TqvADODataSet& prod = *Modul_bazy->ADSProducent;
    const QVariant klucz = ui_->JvDBLookupComboKodProducenta->KeyValue();
    // An empty or invalid key leaves the dataset on its current manufacturer.
    if (klucz.isValid() && !klucz.toString().isEmpty()) prod.locate(QStringLiteral("Id"), klucz);
    // Each manufacturer change unchecks "show registers" before the page is reopened, so
    // PokazStrone opens the page in its unchecked mode.
    akcja(QStringLiteral("AcPokazKasy2Exp"))->setChecked(false);
    PokazStrone();
    const db::Field* szablon = prod.findField(QStringLiteral("SzablEksportuID"));
    const eksport::PaskiEksportu p =
        eksport::PaskiSzablonu(szablon && !prod.isEmpty() ? szablon->asInteger() : 0);
    ui_->tbNovitus->setVisible(p.novitus);
    ui_->AdvToolBarPager1->setTabVisible(ui_->AdvToolBarPager1->indexOf(ui_->pgNovitus), p.novitus);
    ui_->tbPosnet->setVisible(p.posnet);
    ui_->tbRZS->setVisible(p.rzs);
    ui_->tbElzab->setVisible(p.elzab);
    ui_->tbEmar->setVisible(p.emar);
}

void TFormTransferDProd::JvDBLookupComboKodProducentaExit() {
    auto* combo = ui_->JvDBLookupComboKodProducenta;
    const db::TqvADODataSet& prod = *Modul_bazy->ADSProducent;
    const db::Field* id = prod.findField(QStringLiteral("Id"));
    // An empty box would hide which manufacturer is exported: the current one is shown again.
    if (!combo->Value().isEmpty() || !id || prod.isEmpty()) return;
    combo->setKeyValue(id->value());
}

void TFormTransferDProd::PokazStrone() {
    const bool pokaz = akcja(QStringLiteral("AcPokazKasy2Exp"))->isChecked();
    const qint64 id = ProducentID();
    // The datasets of the two hidden pages are closed before the current page's dataset is opened,
    // so their counters then read 0 / 0.
    QWidget* strona = ui_->pgKasyDEksp->currentWidget();
    // A hidden page's dataset is closed.
    if (strona != ui_->pgSprzedane) ks_->adsKasySprz->close();
    if (strona != ui_->pgInterwencje) ks_->adsZlecEksport->close();
    if (strona != ui_->pgPrzeglady) ks_->adsPrzeglEksport->close();
    if (strona == ui_->pgSprzedane) {
        eksport::ZdarzeniaKas z;
        z.instalacja = ui_->chkInstalacja->isChecked();
        z.sprzedaz = ui_->chkSprzedazKasy->isChecked();
        z.fiskalizacja = ui_->chkFiskalizacja->isChecked();
        eksport::OtworzKasySprzedane(*ks_, pokaz, id, DataOd(), DataDo(), z);
    } else if (strona == ui_->pgInterwencje) {
        eksport::OtworzZlecenia(*ks_, pokaz, id, DataOd(), DataDo());
    } else {
        eksport::OtworzPrzeglady(*ks_, pokaz, id, DataOd(), DataDo());
    }
    adresy();
    liczniki();
}

void TFormTransferDProd::adresy() {
    QWidget* strona = ui_->pgKasyDEksp->currentWidget();
    // The dataset is chosen from the page in the same way as in PokazStrone.
    db::DataSet* ds = strona == ui_->pgSprzedane     ? ks_->adsKasySprz
                      : strona == ui_->pgInterwencje ? ks_->adsZlecEksport
                                                     : ks_->adsPrzeglEksport;
    // A closed or empty dataset blanks both address labels.
    const bool jest = ds->active() && !ds->isEmpty();
    ui_->FirmaAdres->setText(jest ? ds->fieldByName(QStringLiteral("FirmaAdres")).asString()
                                  : QString());
    ui_->MInstalAdres->setText(jest ? ds->fieldByName(QStringLiteral("MInstalAdres")).asString()
                                    : QString());
}

void TFormTransferDProd::liczniki() {
    const std::pair<QLabel*, db::DataSet*> l[] = {
        {ui_->lblLicznikSprzedane, ks_->adsKasySprz},
        {ui_->lblLicznikInterwencje, ks_->adsZlecEksport},
        {ui_->lblLicznikPrzeglady, ks_->adsPrzeglEksport}};
    // Each label shows the current record number over the record count, e.g. "Kasy do eksportu: 3
    // / 17". A closed dataset shows 0 / 0.
    for (const auto& [etykieta, ds] : l)
        etykieta->setText(QStringLiteral("Kasy do eksportu: %1 / %2")
                              .arg(ds->active() ? ds->recNo() : 0)
                              .arg(ds->active() ? ds->recordCount() : 0));
}

void TFormTransferDProd::AcEksportExecute() {
    try {
        // Only Wyjatek is caught and shown as an error box; any other exception leaves this
        // method.
        eksport::EksportujSkoroszytOgolny(Modul_bazy->ADOConReparant, *Modul_bazy->ADSProducent,
                                          FolderEksportu(), DataOd(), DataDo());
    } catch (const Wyjatek& e) {
        KomunikatBledu(e.tekst(), QStringLiteral("Export do xls"));
    }
}

eksport::novitus::Opcje TFormTransferDProd::OpcjeNovitus() const {
    eksport::novitus::Opcje o;
    o.datFiskal = ui_->rbDatFiskal->isChecked();
    o.nrUnikat = ui_->chkDodNrUnikat->isChecked();
    o.dataSprzed = ui_->chkDataSprzed->isChecked();
    o.dataFiskal = ui_->chkDataFiskal->isChecked();
    o.dataInstal = ui_->chkDataInstal->isChecked();
    return o;
}

// Loops until the service record holds a partner id. The entered value is stored trimmed and the
// test is repeated, so an answer of only blanks is asked again. Returns false, after cancelling
// any pending edit, when the dialog is cancelled or the save fails.
bool TFormTransferDProd::UzupelnijIDPartnera() {
    db::TqvADODataSet& s = *Modul_bazy->ADSSerwis;
    const QString pole = QStringLiteral("tSerwisPartnerID");
    if (!s.active()) s.open();
    for (;;) {
        if (!s.isEmpty() && !s.fieldValue(pole).toString().isEmpty()) return true;
        FieldsDialog d(this, QStringLiteral("Nie zdefiniowano ID do systemu Partner \n\nProszę podać go teraz"),
                       {{pole, QString(), QStringLiteral("Podaj ID logowania do systemu Partner")}});
        d.setValue(pole, s.isEmpty() ? QString() : s.fieldValue(pole).toString());
        // Bezpiecznie's result decides, so a failing post is treated like a cancel.
        const bool ok = list::runModal(d) == QDialog::Accepted && Bezpiecznie([&] {
            if (!s.editing()) s.edit();
            s.fieldByName(pole).setAsString(d.value(pole).trimmed());
            s.post();
        });
        if (!ok) {
            if (s.editing()) s.cancel();
            return false;
        }
    }
}

namespace {

// The Novitus exports' range and partner id of the hub's current choice.
eksport::novitus::Zakres ZakresNovitus(const TFormTransferDProd& hub) {
    eksport::novitus::Zakres z;
    z.producentId = hub.ProducentID();
    z.od = hub.DataOd();
    z.doDnia = hub.DataDo();
    // The partner id is read from the service record's current value; UzupelnijIDPartnera fills it
    // before either Novitus export calls this.
    z.partnerId = Modul_bazy->ADSSerwis->fieldValue(QStringLiteral("tSerwisPartnerID")).toString();
    z.dzis = ui().now().date();
    return z;
}

QString EmailProducenta() {
    // Leading and trailing blanks of the stored e-mail are removed.
    return Modul_bazy->ADSProducent->fieldValue(QStringLiteral("EmailDoTransferow")).toString().trimmed();
}

}  // namespace

void TFormTransferDProd::EksportCzynnosciNovitus() {
    // Without a partner id, the export is not started.
    if (!UzupelnijIDPartnera()) return;
    Bezpiecznie([&] {
        eksport::novitus::EksportujCzynnosci(Modul_bazy->ADOConReparant, ZakresNovitus(*this), OpcjeNovitus(),
                                             FolderEksportu(), EmailProducenta(), AdresDzialuPartnera());
    });
}

void TFormTransferDProd::acNovitusInstalExecute() {
    if (!UzupelnijIDPartnera()) return;
    Bezpiecznie([&] {
        eksport::novitus::EksportujInstalacje(Modul_bazy->ADOConReparant, ZakresNovitus(*this), OpcjeNovitus(),
                                              FolderEksportu(), EmailProducenta(), AdresDzialuPartnera());
    });
}

void TFormTransferDProd::showEvent(QShowEvent* e) {
    // 965 wide; the register grids take the height below the ribbon.
    resize(965, std::max(height(), kWysokosc));
    QDialog::showEvent(e);
}

void TFormTransferDProd::FormClose() {
    Przechowanie(this).save();
    list::LayoutStore(this, kSekcja, {true}).save();
    // Both closeEvent and done call this, so the checkboxes and the layout are saved however the
    // dialog ends. The attribute makes the dialog delete itself when it is closed, and the global
    // QPointer then clears.
    setAttribute(Qt::WA_DeleteOnClose);
}

void TFormTransferDProd::closeEvent(QCloseEvent* e) {
    FormClose();
    QDialog::closeEvent(e);
}

void TFormTransferDProd::done(int r) {
    FormClose();
    QDialog::done(r);
}

void ZarejestrujEksport() {
    // Must run before a hub is built, because utworzAkcje enables the Novitus actions only for
    // entries that are already registered.
    WindowRegistry& r = WindowRegistry::global();
    r.registerModal(QStringLiteral("TFormTransferDProd"), [](QWidget* w, const QVariantList&) {
        // A hub that still exists is reused and shown again with exec; otherwise a new one is
        // built with the caller's widget as owner.
        if (!FormTransferDProd) FormTransferDProd = new TFormTransferDProd(w);
        return QVariant(FormTransferDProd->exec());
    });
    r.registerModal(QStringLiteral("acNovitusCzynn"), [](QWidget*, const QVariantList&) {
        // The Novitus entries act on the open hub. When there is none they do nothing and return a
        // null QVariant.
        if (FormTransferDProd) FormTransferDProd->EksportCzynnosciNovitus();
        return QVariant();
    });
    r.registerModal(QStringLiteral("acNovitusInstal"), [](QWidget*, const QVariantList&) {
        if (FormTransferDProd) FormTransferDProd->acNovitusInstalExecute();
        return QVariant();
    });
    ZarejestrujOknaProducentow();
}

}  // namespace rpr
