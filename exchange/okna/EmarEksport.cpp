/*
 * Builds the Emar export window over two queries that use the manufacturer and range set by the
 * base class: inspections, and interventions with labels following the grid's current row. The
 * export action builds the lines of the ticked kinds, shows them and writes the file into the
 * export folder. Boxes and panels are kept under the window's section, but the grid layouts are
 * not.
 */
#include "exchange/okna/EmarEksport.h"

#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "exchange/eksport/KSBazy.h"
#include "exchange/eksport/XmlEksport.h"
#include "exchange/eksport/XmlLinie.h"
#include "exchange/hub/TransferDProd.h"
#include "shell/db/Kontrolki.h"
#include "ui_EmarEksport.h"

namespace rpr {

QPointer<TfrmEmarEksport> frmEmarEksport;

TfrmEmarEksport::TfrmEmarEksport(QWidget* owner, qint64 iProdID, double dOd, double dDo)
    : KsExportWindow(owner, QStringLiteral("frmEmarEksport"), iProdID, dOd, dDo),
      ui_(std::make_unique<Ui::TfrmEmarEksport>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmEmarEksport"));
    frmEmarEksport = this;
    TdmKSBazy& ks = data();
    openQueries({ks.fdqZlec2Transferu, ks.fdqPrzeglDTransf});
    showGrid(ui_->gridPrzeglady, ks.fdqPrzeglDTransf, inspectionColumns());
    db::DataSource* dsZlec = showGrid(ui_->gridInterwencje, ks.fdqZlec2Transferu, interventionColumns());
    showField(ui_->fAdres, dsZlec, QStringLiteral("fAdres"));
    showField(ui_->miAdres, dsZlec, QStringLiteral("miAdres"));
    showField(ui_->Opis, dsZlec, QStringLiteral("Opis"));
    showField(ui_->Diagnoza, dsZlec, QStringLiteral("Diagnoza"));

    setUpActions(QStringLiteral("Eksport XML"), ui_->btnEksportXML, ui_->btnZamknij,
                 [this] { acEksportXMLExecute(); });

    // With false, the grids' layouts are neither restored nor saved; only the four boxes and the
    // two panels are.
    keepState({"chkPrzegl", "chkInterwSerwis", "rdbtIgnorujBledy", "rdbtPominBlendne"}, false,
              {QStringLiteral("cpDaneFirmy"), QStringLiteral("cpOpis")});
    FormCreate();
}

TfrmEmarEksport::~TfrmEmarEksport() = default;

QString TfrmEmarEksport::acEksportXMLExecute() {
    ui_->memErrorLog->clear();
    ui_->XMLMemo->clear();
    QString plik;
    // No error list is filled here. A failure inside leaves plik empty, which is what the caller
    // gets back.
    Bezpiecznie([&] {
        const QStringList linie =
            eksport::LinieEmar(data(), ui_->chkInterwSerwis->isChecked(), ui_->chkPrzegl->isChecked());
        showXml(ui_->XMLMemo, linie);
        // The name is built from NipSerwisu and the time at the moment of writing.
        plik = eksport::ZapiszXml(linie, FolderEksportu(),
                                  eksport::emar::NazwaPliku(NipSerwisu, ui().now()));
    });
    return plik;
}

}  // namespace rpr
