#include "exchange/okna/TransPosnet.h"

#include <QAction>
#include <QHeaderView>
#include <QStandardItemModel>

#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TModul_bazy.h"
#include "exchange/hub/TransferDProd.h"
#include "ui_TransPosnet.h"

namespace rpr {

QPointer<TfrmTransPosnet> frmTransPosnet;

namespace {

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

}  // namespace

TfrmTransPosnet::TfrmTransPosnet(QWidget* parent, qint64 prID, double d1, double d2)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmTransPosnet>()), prID_(prID), d1_(d1), d2_(d2) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmTransPosnet"));
    frmTransPosnet = this;
    Bezpiecznie([&] { wiersze_ = eksport::posnet::WierszeZBazy(Modul_bazy->ADOConReparant, prID_, d1_, d2_); });
    using namespace eksport::posnet;
    Pokaz(ui_->dbgridInstal, kKolumnyInstalacji, wiersze_.instalacje);
    Pokaz(ui_->dbgridInterwencje, kKolumnyInterwencji, wiersze_.zbiorczy);
    Pokaz(ui_->dbgridInstal2Interwencje, kKolumnyInstalacji, wiersze_.zbiorczyInstalacje);

    auto* eksport = new QAction(ui_->btnEksportXLS->text(), this);
    eksport->setObjectName(QStringLiteral("acEksportXLS"));
    auto* zamknij = new QAction(QStringLiteral("Zamknij"), this);
    zamknij->setObjectName(QStringLiteral("ActionZamknij"));
    zamknij->setShortcut(QKeySequence(Qt::Key_Escape));
    addActions({eksport, zamknij});
    connect(ui_->btnEksportXLS, &QPushButton::clicked, eksport, &QAction::trigger);
    connect(ui_->btnZamknij, &QPushButton::clicked, zamknij, &QAction::trigger);
    connect(eksport, &QAction::triggered, this, [this] { acEksportXLSExecute(); });
    connect(zamknij, &QAction::triggered, this, &QDialog::close);
    FormCreate();
}

TfrmTransPosnet::~TfrmTransPosnet() = default;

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

bool TfrmTransPosnet::acEksportXLSExecute() {
    bool wynik = false;
    Bezpiecznie([&] {
        wynik = eksport::posnet::Eksportuj(Modul_bazy->ADOConReparant, prID_, d1_, d2_, FolderEksportu(),
                                           ui().now().date());
    });
    return wynik;
}

}  // namespace rpr
