/*
 * The history window for one device. It builds three datasets on ADOConReparant: the device's
 * orders, the log of the current order, and the device's inspections with mode and technician
 * names joined in. The log is a detail linked to the orders' current row. Przygotuj must run first
 * to bind the device ID and open the datasets; Execute adds the modal run. The withdraw and
 * execute buttons change the inspection history through the shared rules and then requery only the
 * inspections, and closing closes all three datasets.
 */
#include "devices/TFormHistUrzadzen.h"

#include <QGuiApplication>
#include <QPalette>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/ZajetaBaza.h"
#include "core/db/DataSource.h"
#include "core/moduly/TModul_bazy.h"
#include "devices/RegulyPrzegladowUrzadzen.h"
#include "shell/WindowRegistry.h"
#include "shell/list/LayoutStore.h"
#include "shell/list/ListGrid.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_TFormHistUrzadzen.h"

namespace rpr {

namespace {

// stat1 and stat2 are bound to 2 and 3 in Przygotuj. The coalesces keep Reparant non-null even
// when the technician is missing or unnamed; the label trims the padding.
const char* kSqlZlecen =
    "SELECT zlec_kasy.*, TFirmy.Kodfirmy, coalesce(Reparanci.Imie, '') || ' ' || "
    "coalesce(Reparanci.Nazwisko, '') AS Reparant\r\nFROM zlec_kasy LEFT JOIN TFirmy ON "
    "zlec_kasy.PodatnikID = TFirmy.Id LEFT JOIN Reparanci ON zlec_kasy.ReparantID = "
    "Reparanci.ID\r\n"
    "WHERE KasaID = :IDUrzadzenia and (status = :stat1 or status = :stat2);";
// newID is filled from the orders' newIDZlecenia by the master link below.
const char* kSqlLogu = "SELECT* FROM LogZlecKas WHERE newIDZlecenia = :newID";
// The mode table is joined twice under two aliases: w for the mode the inspection was done in, and
// n for the next one.
const char* kSqlPrzegladow =
    "SELECT HistPrzeglUrzadzen.*, w.Tryb AS TrybWykonania, n.Tryb AS TrybNastepnego, "
    "coalesce(Reparanci.Imie, '') || ' ' || coalesce(Reparanci.Nazwisko, '') AS Reparant FROM "
    "HistPrzeglUrzadzen LEFT JOIN TrybyZawOPrz w ON HistPrzeglUrzadzen.TrybWykonaniaID = w.Id "
    "LEFT JOIN TrybyZawOPrz n ON HistPrzeglUrzadzen.TrybNastID = n.Id LEFT JOIN Reparanci ON "
    "HistPrzeglUrzadzen.ReparantID = Reparanci.ID WHERE UrzadzenieID = :IDUrzadzenia;";

// Each dataset gets wlasciciel as its owner and the shared connection, but is not opened here.
db::DataSet* Zbior(QObject* wlasciciel, const char* sql) {
    auto* ds = new db::DataSet(wlasciciel);
    ds->setConnection(&Modul_bazy->ADOConReparant);
    ds->setCommandText(QString::fromUtf8(sql));
    return ds;
}

}  // namespace

TFormHistUrzadzen::TFormHistUrzadzen(QWidget* wlasciciel)
    : Tforma_bazowa(wlasciciel), ui_(std::make_unique<Ui::TFormHistUrzadzen>()) {
    ui_->setupUi(this);
    TModul_bazy& m = *Modul_bazy;
    m.OtworzBazy({m.ADSUrzadzenia, m.ADSHPrzUrzadzen});
    zlecenia_ = Zbior(this, kSqlZlecen);
    log_ = Zbior(this, kSqlLogu);
    przeglady_ = Zbior(this, kSqlPrzegladow);
    auto* zrZlecen = new db::DataSource(this, zlecenia_);
    // The log follows whichever order row is current.
    log_->setMasterSource(zrZlecen);
    log_->setMasterLink(QStringLiteral("newIDZlecenia"), QStringLiteral("newID"));
    // The log is sorted by DataWyst after every open, so requeries through the master keep that
    // order.
    log_->afterOpen = [](db::DataSet& ds) { ds.setSort(QStringLiteral("DataWyst")); };
    auto* zrPrzegladow = new db::DataSource(this, przeglady_);
    ui_->JvDBGridZlecenia->setDataSource(zrZlecen);
    ui_->JvDBGridZlecenia->setColumns(
        {list::column("nr", "Nr zlecenia"), list::column("DataPrzZlec", "Data przyjęcia"),
         list::column("DataRozPZlec", "Data rozpoczęcia"),
         list::column("DatZakZlec", "Data zakończenia"), list::column("Kodfirmy", "Kod firmy")});
    ui_->JvDBGridLog->setDataSource(new db::DataSource(this, log_));
    ui_->JvDBGridLog->setColumns({list::column("DataWyst", "Data"), list::column("Opis", "Opis")});
    ui_->JvDBGridPrzeglady->setDataSource(zrPrzegladow);
    ui_->JvDBGridPrzeglady->setColumns(
        {list::column("DataWykonania", "Wykonano"), list::column("TrybWykonania", "W trybie"),
         list::column("NaIleMiesiecy", "Okres"), list::column("DataNastepnego", "Następny"),
         list::column("TrybNastepnego", "Tryb wyk. nast.")});
    for (list::ListGrid* g : {ui_->JvDBGridZlecenia, ui_->JvDBGridLog, ui_->JvDBGridPrzeglady}) {
        g->setReadOnly(true);
        // Selected rows keep a visible colour when the grid loses focus.
        g->unfocusedSelection = {QGuiApplication::palette().buttonText().color(),
                                 QColor(0xEA, 0xEF, 0xFB)};
    }
    list::bindFieldsByName(ui_->pgSzczegolyZlecenia, zrZlecen);
    // These two boxes are shown bound to the order but cannot be changed.
    ui_->DBCheckBoxWarunkowa->setEnabled(false);
    ui_->DBCheckBoxGwarancyjne->setEnabled(false);
    list::bindFieldsByName(ui_->pgPrzeglady, zrPrzegladow);
    // The label shows the current order's technician, or stays empty with no orders. It is
    // refreshed both on scrolling and on dataset changes.
    const auto reparant = [this] {
        ui_->LabelReparantZlecenia->setText(
            zlecenia_->active() && !zlecenia_->isEmpty()
                ? zlecenia_->fieldByName(QStringLiteral("Reparant")).asString().trimmed()
                : QString());
    };
    connect(zrZlecen, &db::DataSource::scrolled, this, reparant);
    connect(zrZlecen, &db::DataSource::dataSetChanged, this, reparant);
    connect(ui_->btWycofajEdit, &QPushButton::clicked, this, [this] { WycofajClick(); });
    connect(ui_->btWykonajEdit, &QPushButton::clicked, this, [this] { WykonajClick(); });
    connect(ui_->btZamknij, &QPushButton::clicked, this, [this] { done(mrCancel); });
    list::keepLayout(this, QStringLiteral("FormHistUrzadzen"));
    FormCreate();
}

TFormHistUrzadzen::~TFormHistUrzadzen() = default;

void TFormHistUrzadzen::Przygotuj(int id) {
    id_ = id;
    // The datasets are closed before their parameters change, so the open below runs the query
    // again for the new device.
    zlecenia_->close();
    zlecenia_->setParameter(QStringLiteral("IDUrzadzenia"), id);
    zlecenia_->setParameter(QStringLiteral("stat1"), 2);
    zlecenia_->setParameter(QStringLiteral("stat2"), 3);
    przeglady_->close();
    przeglady_->setParameter(QStringLiteral("IDUrzadzenia"), id);
    zlecenia_->open();
    log_->open();
    przeglady_->open();
}

void TFormHistUrzadzen::Execute(int id) {
    Przygotuj(id);
    list::runModal(*this);
}

void TFormHistUrzadzen::WycofajClick() {
    // The bound controls are disabled for the whole withdrawal, requery included.
    przeglady_->disableControls();
    bool wycofano = false;
    // wycofano stays false unless the lambda completes and WycofajPrzeglad reports something
    // withdrawn.
    ZapiszPonawiajac([this, &wycofano] { wycofano = WycofajPrzeglad(*Modul_bazy, id_); });
    if (wycofano) Bezpiecznie([this] { przeglady_->requery(); });
    przeglady_->enableControls();
}

void TFormHistUrzadzen::WykonajClick() {
    // id_ is still 0 when Przygotuj was not called or was given 0.
    if (id_ == 0) {
        KomunikatBledu(QString::fromUtf8("Aktualna lista urządzeń jest pusta!"),
                       QStringLiteral("Błąd!"));
        return;
    }
    // The inspection window runs with no parent and the device ID. Only an mrOk result, a saved
    // inspection, triggers the requery.
    const QVariant w =
        WindowRegistry::global().run(QStringLiteral("TFormWykPrzegladUrzadzenia"), nullptr, {id_});
    if (w.toInt() == mrOk) Bezpiecznie([this] { przeglady_->requery(); });
}

void TFormHistUrzadzen::done(int wynik) {
    // All three are closed, so the next Przygotuj starts from closed datasets.
    for (db::DataSet* ds : {przeglady_, log_, zlecenia_}) ds->close();
    Tforma_bazowa::done(wynik);
}

}  // namespace rpr
