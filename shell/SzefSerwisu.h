#pragma once

#include <QDialog>
#include <QPointer>

#include "core/db/TqvADODataSet.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace rpr {

// Asks once, during the upgrade of the schema, which technician is the service manager; the
// choice goes to the company record and to every technician-of-a-register row.
class TfrmSzefSerwisu : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSzefSerwisu(db::Connection& con, QWidget* parent = nullptr);
    ~TfrmSzefSerwisu() override;

    // Opens the datasets and puts the company row into edit (done when the window is shown).
    void Przygotuj();
    void acZapiszExecute();

    db::TqvADODataSet adsSerwis;
    db::TqvADODataSet adsReparanci;
    QComboBox* cbKierSerwisu = nullptr;
    QAction* acZapisz = nullptr;
    QAction* acAnuluj = nullptr;
    QPushButton* btnZapisz = nullptr;
    QPushButton* btnAnuluj = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int wynik) override;

private:
    void WybranoKierownika(int indeks);
    void PokazKierownika();

    db::Connection& con_;
    bool przygotowane_ = false;
};

// The one window, empty when none is open.
extern QPointer<TfrmSzefSerwisu> frmSzefSerwisu;

}  // namespace rpr
