#pragma once

#include <QPointer>
#include <memory>

#include "exchange/eksport/Posnet.h"
#include "printouts/PrintoutWindow.h"

class QTableView;

namespace Ui {
class TfrmTransPosnet;
}

namespace rpr::report {
class MemoryDataSource;
}

namespace rpr {

// "Eksport danych XLS dla POSNET": the three workbooks' rows of one manufacturer and range, the
// workbooks written from them, and the collective report of the interventions printed from its
// template (the report reads the interventions' rows as "frxDBPosnetZbiorczy").
class TfrmTransPosnet : public PrintoutWindow {
    Q_OBJECT
public:
    TfrmTransPosnet(QWidget* parent, qint64 prID, double d1, double d2);
    ~TfrmTransPosnet() override;

    const eksport::posnet::Wiersze& wiersze() const { return wiersze_; }
    // The question, the workbooks, the folder offered; false when not answered Yes or failed.
    bool acEksportXLSExecute();

    QString NazwaWzorca() const override { return QStringLiteral("PosnetZbiorczy.fr3"); }

private:
    static void Pokaz(QTableView* grid, const QStringList& naglowki, const QList<QList<xls::Cell>>& wiersze);
    void UlozPanelOpcji();

    std::unique_ptr<Ui::TfrmTransPosnet> ui_;
    qint64 prID_;
    double d1_;
    double d2_;
    eksport::posnet::Wiersze wiersze_;
    std::unique_ptr<report::MemoryDataSource> adsInstPsnt2Przgl_;
};

extern QPointer<TfrmTransPosnet> frmTransPosnet;

}  // namespace rpr
