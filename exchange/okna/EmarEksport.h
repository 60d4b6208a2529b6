#pragma once

#include <QPointer>
#include <memory>

#include "exchange/okna/KsExportWindow.h"

namespace Ui {
class TfrmEmarEksport;
}

namespace rpr {

// "Eksport do Emar": the finished orders and the inspections of the manufacturer's registers in
// the range, and the Emar B2B file of them.
class TfrmEmarEksport : public KsExportWindow {
    Q_OBJECT
public:
    TfrmEmarEksport(QWidget* owner, qint64 iProdID, double dOd, double dDo);
    ~TfrmEmarEksport() override;

    // Writes the file of the ticked kinds; returns its path (empty when it failed).
    QString acEksportXMLExecute();

private:
    std::unique_ptr<Ui::TfrmEmarEksport> ui_;
};

extern QPointer<TfrmEmarEksport> frmEmarEksport;

}  // namespace rpr
