/*
 * Implements the service-book editor for one order row, plus its Novitus check-list window. The
 * editor binds its widgets to the given order dataset through dsZlec and puts the current row into
 * edit. Two buttons fill tZlecAdresSerwisu: one from the register's installation place, the other
 * from the service firm's address. "Zapisz" first pushes pending widget text into the fields and
 * then calls ZapiszZlecenieKS. Every close goes through done, which calls PorzucZlecenieKS and
 * refreshes ADSZlecKas. The Novitus window works on the same dsZlec; on close it copies the
 * replacement list into tZlecElemWymien.
 */
#include "registries/KSInterwSerwisu.h"

#include <QCheckBox>
#include <QPushButton>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/Wyjatki.h"
#include "core/moduly/KsiazkaSerwisowa.h"
#include "core/moduly/MiejscaInstalacji.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_KSInterwSerwisu.h"
#include "ui_KSNovitus.h"

namespace rpr {

QPointer<TfrmKSInterwSerwisu> frmKSInterwSerwisu;
QPointer<TfrmKSNovitus> frmKSNovitus;

namespace {
// A check box's "tag" property is the index into this array. Tags 1 to 3 choose a list column.
// Index 0 is an empty name, so a box with tag 0, or with no tag (toInt gives 0), finds no field
// through Pole.
const char* const kListy[] = {"", "tKSListaNaprNov", "tKSListaWymNov", "tKSListaKonsNov"};

// Returns null when the source, its dataset or the named field is missing, so callers can skip the
// step quietly.
db::Field* Pole(db::DataSource* src, const char* nazwa) {
    db::DataSet* ds = src ? src->dataSet() : nullptr;
    return ds ? ds->findField(QString::fromLatin1(nazwa)) : nullptr;
}
// Without a dataset nothing is written. An existing edit is kept, because edit() is called only
// when the dataset is not already editing.
void Ustaw(db::DataSource* src, const char* nazwa, const QString& wartosc) {
    db::DataSet* ds = src ? src->dataSet() : nullptr;
    if (!ds) return;
    if (!ds->editing()) ds->edit();
    ds->fieldByName(QString::fromLatin1(nazwa)).setAsString(wartosc);
}
}  // namespace

TfrmKSInterwSerwisu::TfrmKSInterwSerwisu(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmKSInterwSerwisu>()) {
    ui_->setupUi(this);
    dsZlec = new db::DataSource(this);
    dsZlec->setObjectName(QStringLiteral("dsZlec"));
    connect(ui_->btnMiejsceInst, &QPushButton::clicked, this, [this] { Serwis2MEdit(); });
    connect(ui_->btnAdresSerwisu, &QPushButton::clicked, this, [this] { AdrSerwisuEdit(); });
    connect(ui_->btnNovitus, &QPushButton::clicked, this, [this] { NovitusEdit(); });
    // accept() runs only when OKEdit succeeds. A failed save keeps the window open with what was
    // typed.
    connect(ui_->btnZapisz, &QPushButton::clicked, this, [this] {
        if (OKEdit()) accept();
    });
    connect(ui_->btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    ui_->btnMiejsceInst->setObjectName(QStringLiteral("acSerwis2MEdit"));
    ui_->btnAdresSerwisu->setObjectName(QStringLiteral("acAdrSerwisuEdit"));
    ui_->btnNovitus->setObjectName(QStringLiteral("acNovitusEdit"));
    ui_->btnZapisz->setObjectName(QStringLiteral("acOKEdit"));
    ui_->btnAnuluj->setObjectName(QStringLiteral("acAnuluj"));
    list::installEnterAsTab(this);
    FormCreate();
}

TfrmKSInterwSerwisu::~TfrmKSInterwSerwisu() = default;

// Edit is started only on an active, non-empty dataset that is not already editing. An empty
// dataset leaves the widgets bound but read-only in effect.
void TfrmKSInterwSerwisu::Przygotuj(db::DataSet* zlecenia) {
    dsZlec->setDataSet(zlecenia);
    list::bindFieldsByName(this, dsZlec);
    if (zlecenia && zlecenia->active() && !zlecenia->isEmpty() && !zlecenia->editing())
        zlecenia->edit();
}

int TfrmKSInterwSerwisu::Execute(db::DataSet* zlecenia) {
    Przygotuj(zlecenia);
    return list::runModal(*this);
}

// Without a KasaID field nothing happens. Otherwise the address is looked up by that register id
// in ADSRoboczy and written after a header line ending in CRLF.
void TfrmKSInterwSerwisu::Serwis2MEdit() {
    Bezpiecznie([&] {
        const db::Field* kasa = Pole(dsZlec, "KasaID");
        if (!kasa) return;
        Ustaw(dsZlec, "tZlecAdresSerwisu",
              QStringLiteral("Miejsce instalacji kasy: \r\n") +
                  AdresMIzKasyID(*Modul_bazy->ADSRoboczy, kasa->value()));
    });
}

void TfrmKSInterwSerwisu::AdrSerwisuEdit() {
    Bezpiecznie([&] {
        db::DataSet& serwis = *Modul_bazy->ADSSerwis;
        // The service firm's dataset is opened on demand, and Adres is taken from its current row.
        if (!serwis.active()) serwis.open();
        Ustaw(dsZlec, "tZlecAdresSerwisu",
              QStringLiteral("W serwisie: \r\n") + serwis.fieldByName(QStringLiteral("Adres")).asString());
    });
}

void TfrmKSInterwSerwisu::NovitusEdit() {
    // One Novitus window is created on first use, bound to this editor's dsZlec, and reused.
    // Przygotuj re-ticks its boxes on every showing.
    if (!frmKSNovitus) frmKSNovitus = new TfrmKSNovitus(dsZlec);
    frmKSNovitus->Przygotuj();
    list::runModal(*frmKSNovitus);
}

bool TfrmKSInterwSerwisu::OKEdit() {
    db::DataSet* ds = dsZlec->dataSet();
    // Without a bound dataset there is nothing to save, so the window may close.
    if (!ds) return true;
    try {
        // Emitted first so bound widgets write their pending text into the fields before the save
        // reads them.
        Q_EMIT ds->updateDataRequested();
        ZapiszZlecenieKS(*ds);
    } catch (const std::exception&) {
        KomunikatBledu(QStringLiteral("Błąd zapisu do bazy, sprawdź czy któryś opis nie jest zbyt długi"),
                       QStringLiteral("Błąd"));
        // Edit is restored only if the failed save left the row outside edit, so the user can
        // correct it and retry.
        if (!ds->editing()) Bezpiecznie([&] { ds->edit(); });
        return false;
    }
    return true;
}

// Runs on every exit, including after a successful save. Each step is wrapped in Bezpiecznie, so a
// failure in one still lets the dialog close.
void TfrmKSInterwSerwisu::done(int r) {
    if (db::DataSet* ds = dsZlec->dataSet()) {
        Bezpiecznie([&] { PorzucZlecenieKS(*ds); });
        if (Modul_bazy) Bezpiecznie([] { OdswiezDataSet(*Modul_bazy->ADSZlecKas); });
    }
    Tforma_bazowa::done(r);
}

TfrmKSNovitus::TfrmKSNovitus(db::DataSource* zlecenie, QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmKSNovitus>()), zlecenie_(zlecenie) {
    ui_->setupUi(this);
    list::bindFieldsByName(this, zlecenie);
    // Each box in PanelCzesci is connected with itself captured, so one handler serves all of
    // them.
    for (QCheckBox* c : ui_->PanelCzesci->findChildren<QCheckBox*>())
        connect(c, &QCheckBox::clicked, this, [this, c] { CheckBoxClick(c); });
    connect(ui_->btnZamknij, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmKSNovitus::~TfrmKSNovitus() = default;

void TfrmKSNovitus::Przygotuj() {
    for (QCheckBox* c : ui_->PanelCzesci->findChildren<QCheckBox*>()) {
        // A box is ticked only when its list field exists and its tooltip text is found on that
        // list.
        const db::Field* lista = Pole(zlecenie_, kListy[c->property("tag").toInt()]);
        c->setChecked(lista && NaLiscie(lista->asString(), c->toolTip()));
    }
}

// Reads the list before the change, then adds or removes the box's tooltip according to its new
// checked state. Without the field nothing is written.
void TfrmKSNovitus::CheckBoxClick(QCheckBox* box) {
    const char* kolumna = kListy[box->property("tag").toInt()];
    const db::Field* lista = Pole(zlecenie_, kolumna);
    if (!lista) return;
    const QString teraz = lista->asString();
    Bezpiecznie([&] {
        Ustaw(zlecenie_, kolumna,
              box->isChecked() ? ZaznaczNaLiscie(teraz, box->toolTip())
                               : OdznaczNaLiscie(teraz, box->toolTip()));
    });
}

void TfrmKSNovitus::done(int r) {
    // On any close, the replacement list is copied into tZlecElemWymien, so the order carries the
    // latest selection.
    if (const db::Field* wym = Pole(zlecenie_, "tKSListaWymNov")) {
        const QString lista = wym->asString();
        Bezpiecznie([&] { Ustaw(zlecenie_, "tZlecElemWymien", lista); });
    }
    Tforma_bazowa::done(r);
}

}  // namespace rpr
