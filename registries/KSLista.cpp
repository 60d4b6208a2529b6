/*
 * Builds the read-only service-book window for the current register of ADSKasy. It owns two
 * datasets on the main connection, one for place changes and one for inspections, and shows the
 * shared order list DSListaZlecen. The order fields are also bound onto the interventions page.
 * PokazStrone runs on every tab switch: it opens the changes or inspections query for BiezacaKasa
 * when that tab is shown and closes it otherwise. "Popraw" hands the current order to the shared
 * editor. ZarejestrujKsiazkeSerwisowa makes both windows reachable by name through WindowRegistry.
 */
#include "registries/KSLista.h"

#include <QPushButton>
#include <QTabWidget>

#include "core/Wyjatki.h"
#include "core/db/DataSetModel.h"
#include "core/moduly/KsiazkaSerwisowa.h"
#include "core/moduly/TModul_bazy.h"
#include "registries/KSInterwSerwisu.h"
#include "shell/WindowRegistry.h"
#include "shell/list/LayoutStore.h"
#include "shell/list/ListGrid.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_KSLista.h"

namespace rpr {

QPointer<TfrmKSLista> frmKSLista;

namespace {
// Tab indexes of the pager used by PokazStrone.
constexpr int kStronaZmian = 2;
constexpr int kStronaInterwencji = 5;
constexpr int kStronaPrzegladow = 6;

// The source is parented to wlasciciel, so it is freed with the window.
db::DataSource* Zrodlo(QObject* wlasciciel, db::DataSet* ds) {
    auto* s = new db::DataSource(wlasciciel);
    s->setDataSet(ds);
    return s;
}
// Returns the Id of the current register row, or 0 when ADSKasy is closed or empty. In that case
// the queries run with id 0.
QVariant BiezacaKasa() {
    db::DataSet& k = *Modul_bazy->ADSKasy;
    return k.active() && !k.isEmpty() ? k.fieldByName(QStringLiteral("Id")).value() : QVariant(0);
}
}  // namespace

TfrmKSLista::TfrmKSLista(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmKSLista>()) {
    ui_->setupUi(this);
    db::Connection* con = &Modul_bazy->ADOConReparant;
    adsZmianyKS = new db::DataSet(this);
    adsZmianyKS->setObjectName(QStringLiteral("adsZmianyKS"));
    adsZmianyKS->setConnection(con);
    // The notes column takes the tab's own title. The title is read once here and captured by
    // value.
    const QString tytulZmian = ui_->AdvOfficePager1->tabText(kStronaZmian);
    adsZmianyKS->onFieldCreated(QStringLiteral("NotaKS"),
                                [tytulZmian](db::Field& f) { f.displayLabel = tytulZmian; });
    adsZmianyKS->onFieldCreated(QStringLiteral("DataZmiany"),
                                [](db::Field& f) { f.displayLabel = QStringLiteral("Data zmiany"); });
    ADSHPrzegl = new db::DataSet(this);
    ADSHPrzegl->setObjectName(QStringLiteral("ADSHPrzegl"));
    ADSHPrzegl->setConnection(con);
    ADSHPrzegl->onFieldCreated(QStringLiteral("DataWykonania"), [](db::Field& f) {
        f.displayLabel = QStringLiteral("Data wykonania");
    });
    ADSHPrzegl->onFieldCreated(QStringLiteral("tHistPrzeglStanKasy"), [](db::Field& f) {
        f.displayLabel = QStringLiteral("Stwierdzone nieprawidłowwości działąnia kasy rejestrującej");
    });
    // The technician's name from the technicians of the main data module.
    ADSHPrzegl->addLookupField(QStringLiteral("Reparant"), db::FieldType::String, Modul_bazy->ADSSerw,
                               QStringLiteral("ReparantID"), QStringLiteral("ID"),
                               QStringLiteral("Reparant"));
    ui_->grdZmiany->setDataSource(Zrodlo(this, adsZmianyKS));
    // The notes take the width the date leaves; the mark that chose them is not shown.
    ui_->grdZmiany->setColumns({list::ListColumn{QStringLiteral("NotaKS"), {}, false, false, true},
                                list::ListColumn{QStringLiteral("DataZmiany")}});
    ui_->grdPrzeglady->setDataSource(Zrodlo(this, ADSHPrzegl));
    ui_->grdPrzeglady->dataSetModel()->setColumns(
        {QStringLiteral("DataWykonania"), QStringLiteral("tHistPrzeglStanKasy"), QStringLiteral("Reparant")});
    ui_->grdZlecenia->setDataSource(Modul_bazy->DSListaZlecen);
    // The orders by number and start, beside the paper form.
    db::DataSetModel* zlecenia = ui_->grdZlecenia->dataSetModel();
    zlecenia->setColumns({QStringLiteral("nr"), QStringLiteral("DataRozPZlec")});
    zlecenia->setColumnTitle(QStringLiteral("nr"), QStringLiteral("Nr"));
    zlecenia->setColumnTitle(QStringLiteral("DataRozPZlec"), QStringLiteral("Rozpoczęto"));
    // All three grids are read-only. Changes to an order go through the editor opened by "Popraw".
    for (db::DBGrid* g : std::initializer_list<db::DBGrid*>{ui_->grdZmiany, ui_->grdPrzeglady, ui_->grdZlecenia})
        g->setReadOnly(true);
    list::bindFieldsByName(ui_->pgInterwencje, Modul_bazy->DSListaZlecen);
    // Only tabs 2, 5 and 6 stay enabled among the first seven.
    for (int i : {0, 1, 3, 4}) ui_->AdvOfficePager1->setTabEnabled(i, false);
    connect(ui_->AdvOfficePager1, &QTabWidget::currentChanged, this, [this](int i) { PokazStrone(i); });
    connect(ui_->acPorpawITechEdit, &QPushButton::clicked, this, [this] { PoprawClick(); });
    connect(ui_->btnZamknij, &QPushButton::clicked, this, &QDialog::accept);
    list::keepLayout(this, QStringLiteral("frmKSLista"), {true});
    FormCreate();
    // The order list is opened if closed. A failure is handled by Bezpiecznie and does not stop
    // the window being built.
    Bezpiecznie([] {
        if (!Modul_bazy->ADSListaZlecen->active()) Modul_bazy->ADSListaZlecen->open();
    });
    // currentChanged fires only on later switches, so the initial tab's query is opened here.
    PokazStrone(ui_->AdvOfficePager1->currentIndex());
}

TfrmKSLista::~TfrmKSLista() = default;

void TfrmKSLista::PokazStrone(int strona) {
    // Each visit reopens the query for whatever register ADSKasy points at now. Example: switching
    // from tab 2 to tab 6 closes adsZmianyKS, opens ADSSerw if needed, and opens ADSHPrzegl for
    // BiezacaKasa().
    Bezpiecznie([&] {
        if (strona == kStronaZmian)
            OtworzDlaKasy(*adsZmianyKS, kSqlZmianyKS, BiezacaKasa());
        else
            adsZmianyKS->close();
        if (strona == kStronaPrzegladow) {
            // ADSSerw backs the Reparant lookup on ADSHPrzegl, so it is opened before the
            // inspections query.
            if (!Modul_bazy->ADSSerw->active()) Modul_bazy->ADSSerw->open();
            OtworzDlaKasy(*ADSHPrzegl, kSqlPrzegladyKS, BiezacaKasa());
        }
        else
            ADSHPrzegl->close();
    });
    (void)kStronaInterwencji;
}

void TfrmKSLista::PoprawClick() {
    db::DataSet& zlecenia = *Modul_bazy->ADSListaZlecen;
    // Nothing happens without an open, non-empty order list.
    if (!zlecenia.active() || zlecenia.isEmpty()) return;
    // The editor is created once, kept in frmKSInterwSerwisu, and reused for the list's current
    // row.
    if (!frmKSInterwSerwisu) frmKSInterwSerwisu = new TfrmKSInterwSerwisu;
    frmKSInterwSerwisu->Execute(&zlecenia);
}

void ZarejestrujKsiazkeSerwisowa() {
    WindowRegistry& r = WindowRegistry::global();
    r.registerModal(QStringLiteral("TfrmKSLista"), [](QWidget*, const QVariantList&) -> QVariant {
        // The book window is created on the first call and reused afterwards.
        if (!frmKSLista) frmKSLista = new TfrmKSLista;
        return list::runModal(*frmKSLista);
    });
    r.registerModal(QStringLiteral("TfrmKSInterwSerwisu"),
                    [](QWidget*, const QVariantList& args) -> QVariant {
                        // The first argument must be a DataSet passed as a QObject*. A missing or
                        // wrong argument returns an invalid QVariant without opening the editor.
                        auto* ds = qobject_cast<db::DataSet*>(args.value(0).value<QObject*>());
                        if (!ds) return {};
                        if (!frmKSInterwSerwisu) frmKSInterwSerwisu = new TfrmKSInterwSerwisu;
                        return frmKSInterwSerwisu->Execute(ds);
                    });
}

}  // namespace rpr
