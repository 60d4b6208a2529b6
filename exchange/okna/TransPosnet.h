#pragma once

#include <QPointer>
#include <memory>

#include "exchange/eksport/Posnet.h"
#include "shell/FormaBazowa.h"

class QTableView;

namespace Ui {
class TfrmTransPosnet;
}

namespace rpr {

// "Eksport danych XLS dla POSNET": the three workbooks' rows of one manufacturer and range, and
// the workbooks written from them.
class TfrmTransPosnet : public Tforma_bazowa {
    Q_OBJECT
public:
    TfrmTransPosnet(QWidget* parent, qint64 prID, double d1, double d2);
    ~TfrmTransPosnet() override;

    const eksport::posnet::Wiersze& wiersze() const { return wiersze_; }
    // The question, the workbooks, the folder offered; false when not answered Yes or failed.
    bool acEksportXLSExecute();

private:
    static void Pokaz(QTableView* grid, const QStringList& naglowki, const QList<QList<xls::Cell>>& wiersze);
    std::unique_ptr<Ui::TfrmTransPosnet> ui_;
    qint64 prID_;
    double d1_;
    double d2_;
    eksport::posnet::Wiersze wiersze_;
};

extern QPointer<TfrmTransPosnet> frmTransPosnet;

}  // namespace rpr
