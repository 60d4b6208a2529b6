/*
 * Shows one manufacturer's rows for a date range in three read-only grids, and lets the user write
 * the workbooks or print the collective report. The constructor loads the rows once through
 * eksport::posnet::WierszeZBazy and fills each grid through Pokaz. It also registers the union
 * rows with the shared report under kZrodloRaportu, and the destructor withdraws that source.
 * UlozPanelOpcji moves the print controls of the PrintoutWindow base into this window's panels.
 * The export button and its action both end in acEksportXLSExecute.
 */
#include "exchange/okna/TransPosnet.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>

#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TModul_bazy.h"
#include "exchange/hub/TransferDProd.h"
#include "printouts/DMRaporty.h"
#include "printouts/engine/DataSource.h"
#include "shell/list/LayoutStore.h"
#include "ui_TransPosnet.h"

namespace rpr {

// QPointer turns null once the window is destroyed, so anyone holding it must check it before use.
QPointer<TfrmTransPosnet> frmTransPosnet;

namespace {

// Turns a workbook cell into grid text. A date serial becomes dd.MM.yyyy, and a number keeps up to
// 15 significant digits, so 12.5 gives "12.5" and 1e20 gives "1e+20". Any other cell type shows as
// empty.
QString TekstKomorki(const xls::Cell& c) {
    switch (c.type()) {
    case xls::CellType::Text:
        return c.text();
    case xls::CellType::Date:
        return db::DataZSerialu(c.number()).toString(QStringLiteral("dd.MM.yyyy"));
    case xls::CellType::Number:
        return QString::number(c.number(), 'g', 15);
    default:
        return QString();
    }
}

// The constructor adds the source under this name and the destructor removes it, so both must use
// this one constant.
const QString kZrodloRaportu = QStringLiteral("frxDBPosnetZbiorczy");

}  // namespace

TfrmTransPosnet::TfrmTransPosnet(QWidget* parent, qint64 prID, double d1, double d2)
    : PrintoutWindow(Settings{.kind = RodzajOknaWydruku::TfrmTransPosnet,
                              .caption = QStringLiteral("Eksport danych XLS dla POSNET"),
                              .printDialogBox = QStringLiteral("cboxPRNDialog"),
                              .printDialogBoxTwoLines = true,
                              .designCaption = QStringLiteral("Projektuj")},
                     parent),
      ui_(std::make_unique<Ui::TfrmTransPosnet>()),
      prID_(prID),
      d1_(d1),
      d2_(d2) {
    setObjectName(QStringLiteral("frmTransPosnet"));
    ui_->setupUi(choiceWidget());
    choicePage()->layout()->setContentsMargins(0, 0, 0, 0);
    resize(1100, 680);
    frmTransPosnet = this;
    // wiersze_ is assigned only when WierszeZBazy returns; otherwise the grids and the report
    // source are built from its default-constructed value.
    Bezpiecznie([&] { wiersze_ = eksport::posnet::WierszeZBazy(Modul_bazy->ADOConReparant, prID_, d1_, d2_); });
    using namespace eksport::posnet;
    Pokaz(ui_->dbgridInstal, kKolumnyInstalacji, wiersze_.instalacje);
    Pokaz(ui_->dbgridInterwencje, kKolumnyInterwencji, wiersze_.zbiorczy);
    Pokaz(ui_->dbgridInstal2Interwencje, kKolumnyInstalacji, wiersze_.zbiorczyInstalacje);
    // The registered source must outlive its registration. The destructor body ends the
    // registration before this member is freed.
    adsInstPsnt2Przgl_ = std::make_unique<report::MemoryDataSource>(wiersze_.unia.pola, wiersze_.unia.wiersze);
    DMRaporty->frxReport1.addDataSource(kZrodloRaportu, adsInstPsnt2Przgl_.get());

    // The button only triggers this action, so every route to the action runs the same export.
    auto* eksport = new QAction(ui_->btnEksportXLS->text(), this);
    eksport->setObjectName(QStringLiteral("acEksportXLS"));
    eksport->setToolTip(ui_->btnEksportXLS->toolTip());
    addAction(eksport);
    connect(ui_->btnEksportXLS, &QPushButton::clicked, eksport, &QAction::trigger);
    connect(eksport, &QAction::triggered, this, [this] { acEksportXLSExecute(); });
    list::keepLayout(this, QStringLiteral("frmTransPosnet"), {true, {}, false});
    UlozPanelOpcji();
    finishCreate();
}

TfrmTransPosnet::~TfrmTransPosnet() {
    // Skips the removal when DMRaporty is null. The destructor body runs before member
    // destruction, so the source is unregistered before adsInstPsnt2Przgl_ is deleted.
    if (DMRaporty) DMRaporty->frxReport1.removeDataSource(kZrodloRaportu);
}

// The kit's print controls stand in the "Opcje" panel beside the interventions; "Zamknij" joins
// the workbook export at the bottom.
void TfrmTransPosnet::UlozPanelOpcji() {
    const auto wyjmij = [this](QWidget* w) {
        for (QLayout* l : findChildren<QLayout*>()) l->removeWidget(w);
    };
    // A later button whose action has the same object name replaces the earlier one in the hash.
    QHash<QString, QToolButton*> przyciski;
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->defaultAction()) przyciski.insert(b->defaultAction()->objectName(), b);
    auto* wydruk = findChild<QCheckBox*>(QStringLiteral("cboxPRNDialog"));
    wydruk->setToolTip(QStringLiteral("Jeżeli zaznaczone to przed wydrukiem\nwyświetli się okienko "
                                      "konfiguracji drukarki."));
    auto* eksport = findChild<QToolButton*>(QStringLiteral("btnEksport"));
    if (eksport) eksport->setToolTip(QStringLiteral("Eksportuj wydruki do pliku"));
    auto* panel = static_cast<QBoxLayout*>(ui_->pnOpcje->layout());
    // The index grows only for widgets actually placed, so absent controls leave no gap and the
    // rest keep the listed order at the top of the panel.
    int i = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{
             wydruk, przyciski.value(QStringLiteral("acProjektuj_EdtPrn")), eksport,
             przyciski.value(QStringLiteral("acPrzywrocDomyslne_EdtPrn")),
             przyciski.value(QStringLiteral("acWybierzWzorzec_EdtPrn")),
             przyciski.value(QStringLiteral("ActionDrukuj")), przyciski.value(QStringLiteral("ActionPodglad"))}) {
        if (!w) continue;
        wyjmij(w);
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        panel->insertWidget(i++, w);
    }
    if (QToolButton* zamknij = przyciski.value(QStringLiteral("ActionZamknij"))) {
        wyjmij(zamknij);
        ui_->pnDol->addWidget(zamknij);
    }
}

// Gives the grid a fresh model parented to it. Cells beyond the header count are dropped, and
// short rows leave the remaining cells empty. For example, 3 headers and a 5-cell row show the
// first three cells.
void TfrmTransPosnet::Pokaz(QTableView* grid, const QStringList& naglowki,
                            const QList<QList<xls::Cell>>& wiersze) {
    auto* m = new QStandardItemModel(int(wiersze.size()), int(naglowki.size()), grid);
    m->setHorizontalHeaderLabels(naglowki);
    for (int r = 0; r < wiersze.size(); ++r)
        for (int k = 0; k < wiersze.at(r).size() && k < naglowki.size(); ++k)
            m->setItem(r, k, new QStandardItem(TekstKomorki(wiersze.at(r).at(k))));
    grid->setModel(m);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->resizeColumnsToContents();
}

// Returns true only when Eksportuj completes and reports success. Today's date comes from the UI
// services clock.
bool TfrmTransPosnet::acEksportXLSExecute() {
    bool wynik = false;
    Bezpiecznie([&] {
        wynik = eksport::posnet::Eksportuj(Modul_bazy->ADOConReparant, prID_, d1_, d2_, FolderEksportu(),
                                           ui().now().date());
    });
    return wynik;
}

}  // namespace rpr
