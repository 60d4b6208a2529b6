/*
 * Builds the ELZAB export window. It reopens five service-book queries with the manufacturer and
 * range the base class set, and shows each one in a read-only grid. Labels follow the current row
 * of the books and interventions grids, and invalid unique or serial numbers in the books grid are
 * coloured. The export action passes the ticked sections to LinieElzab, shows the lines and the
 * errors it collects, and writes the file into the export folder. The option boxes, grid layouts
 * and two panels are restored here and saved when the window is destroyed.
 */
#include "exchange/okna/ElzabXMLExport.h"

#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "exchange/eksport/KSBazy.h"
#include "exchange/eksport/XmlEksport.h"
#include "exchange/eksport/XmlLinie.h"
#include "exchange/hub/TransferDProd.h"
#include "shell/db/Kontrolki.h"
#include "ui_ElzabXMLExport.h"

namespace rpr {

// Set by the constructor to the latest window of this kind; being a QPointer, it becomes null once
// that window is deleted.
QPointer<TfrmElzabXMLExport> frmElzabXMLExport;

TfrmElzabXMLExport::TfrmElzabXMLExport(QWidget* owner, qint64 iProdID, double dOd, double dDo)
    : KsExportWindow(owner, QStringLiteral("frmElzabXMLExport"), iProdID, dOd, dDo),
      ui_(std::make_unique<Ui::TfrmElzabXMLExport>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmElzabXMLExport"));
    frmElzabXMLExport = this;
    TdmKSBazy& ks = data();
    // Each query is closed and opened again, so it reads with the manufacturer and range the base
    // constructor has just passed to the data module.
    openQueries({ks.fdqZlec2Transferu, ks.fdqKsiazka, ks.fdqPrzeglDTransf, ks.fqSerwis2Kasy, ks.fqInneWym});

    QList<list::ListColumn> ksiazka = columns({"kNrUnikatowy", "kNrSeryjny", "mkNazwa", "kDataInstal",
                                               "kGodzInstal", "kStanLicznInst", "kSposobUzytkowania",
                                               "rprReparant", "nrLegitymacji"});
    // Inserted at index 3, so the NIP column falls between mkNazwa and kDataInstal. Its third
    // member is true, while columns() gives false to every other column.
    ksiazka.insert(3, {QStringLiteral("fNip"), {}, true});
    db::DataSource* dsKsiazka = showGrid(ui_->gridKsiazka, ks.fdqKsiazka, ksiazka);
    showField(ui_->fAdres, dsKsiazka, QStringLiteral("fAdres"));
    showField(ui_->miAdres, dsKsiazka, QStringLiteral("miAdres"));
    // Numbers that fail the checks: red on light yellow (a blank inside the unique number is
    // not counted against it here).
    db::DataSet* k = ks.fdqKsiazka;
    // Called for each cell. Any column other than the two number columns keeps the default
    // colours, and so does a cell when the dataset is closed or the row is outside its records.
    ui_->gridKsiazka->cellColours = [k](int row, const QString& pole, list::CellColours& c) {
        const bool nu = pole.compare(QStringLiteral("kNrUnikatowy"), Qt::CaseInsensitive) == 0;
        const bool sn = pole.compare(QStringLiteral("kNrSeryjny"), Qt::CaseInsensitive) == 0;
        if ((!nu && !sn) || !k->active() || row < 0 || row >= k->recordCount()) return;
        const db::Field* f = k->findField(pole);
        if (!f) return;
        const QString t = k->rowValue(row, f->index()).toString();
        // The unique number is checked with the second argument true, and the serial number by the
        // ELZAB rule. A valid value returns before any colour is set.
        if (nu ? PoprawnyNrUnikatowy(t, true) : PoprawnyNrSeryjnyElzab(t)) return;
        c.text = Qt::red;
        c.background = QColor::fromRgb(0xFF, 0xE9, 0xA4);
    };
    showGrid(ui_->gridZmiany, ks.fqInneWym, columns({"DataZmiany", "NotaKS"}));
    showGrid(ui_->gridReparant, ks.fqSerwis2Kasy,
             columns({"sksLegitymacja", "sksImie", "sksNazwisko", "sksDataPrzydzielenia"}));
    db::DataSource* dsZlec = showGrid(ui_->gridInterwencje, ks.fdqZlec2Transferu, interventionColumns());
    showField(ui_->fAdresZlec, dsZlec, QStringLiteral("fAdres"));
    showField(ui_->miAdresZlec, dsZlec, QStringLiteral("miAdres"));
    showField(ui_->OpisZlec, dsZlec, QStringLiteral("Opis"));
    showField(ui_->DiagnozaZlec, dsZlec, QStringLiteral("Diagnoza"));
    showGrid(ui_->gridPrzeglady, ks.fdqPrzeglDTransf, inspectionColumns());

    setUpActions(QStringLiteral("Eksport EKKR "), ui_->btnEksportXML, ui_->btnZamknij,
                 [this] { acEksportXMLExecute(); });

    keepState({"chkZgloszKas", "chkReparanciKas", "chkPrzegl", "chkZmianyKas", "chkInterwSerwis",
               "rdbtIgnorujBledy", "rdbtPominBlendne"},
              true, {QStringLiteral("cpDaneFirmy"), QStringLiteral("cpOpisZlec")});
    FormCreate();
}

TfrmElzabXMLExport::~TfrmElzabXMLExport() = default;

QString TfrmElzabXMLExport::acEksportXMLExecute() {
    // Both memos are cleared first, so a failed run leaves only what it showed before failing.
    ui_->memErrorLog->clear();
    ui_->XMLMemo->clear();
    // Stays empty unless ZapiszXml returns, and an empty result is what callers treat as a failed
    // export.
    QString plik;
    Bezpiecznie([&] {
        eksport::SekcjeElzab s;
        s.ksiazki = ui_->chkZgloszKas->isChecked();
        s.zmiany = ui_->chkZmianyKas->isChecked();
        s.reparanci = ui_->chkReparanciKas->isChecked();
        s.interwencje = ui_->chkInterwSerwis->isChecked();
        s.przeglady = ui_->chkPrzegl->isChecked();
        // One moment is taken so that the lines and the file name carry the same time.
        const QDateTime teraz = ui().now();
        QStringList bledy;
        // The state of rdbtPominBlendne goes in as the third argument. Whatever ends up written,
        // the messages LinieElzab puts in bledy are shown one per line.
        const QStringList linie =
            eksport::LinieElzab(data(), s, ui_->rdbtPominBlendne->isChecked(), teraz, bledy);
        ui_->memErrorLog->setPlainText(bledy.join(QLatin1Char('\n')));
        showXml(ui_->XMLMemo, linie);
        // The file name comes from NipSerwisu and the same moment. FolderEksportu gives the folder
        // chosen in the paths window, or the default one.
        plik = eksport::ZapiszXml(linie, FolderEksportu(), eksport::elzab::NazwaPliku(NipSerwisu, teraz));
    });
    return plik;
}

}  // namespace rpr
