#pragma once

#include <QPointer>
#include <memory>

#include "exchange/okna/KsExportWindow.h"

namespace Ui {
class TfrmElzabXMLExport;
}

namespace rpr {

// "Eksport XML do ELZAB S.A.": the service books, changes, technicians, interventions and
// inspections of the manufacturer's registers in the range, and the EKKR file of them.
class TfrmElzabXMLExport : public KsExportWindow {
    Q_OBJECT
public:
    TfrmElzabXMLExport(QWidget* owner, qint64 iProdID, double dOd, double dDo);
    ~TfrmElzabXMLExport() override;

    // Writes the file of the ticked sections; returns its path (empty when it failed).
    QString acEksportXMLExecute();

private:
    std::unique_ptr<Ui::TfrmElzabXMLExport> ui_;
};

extern QPointer<TfrmElzabXMLExport> frmElzabXMLExport;

}  // namespace rpr
