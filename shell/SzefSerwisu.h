#pragma once

#include <QPointer>
#include <memory>

#include "core/db/DataSource.h"
#include "core/db/TqvADODataSet.h"
#include "shell/FormaBazowa.h"

namespace Ui {
class TfrmSzefSerwisu;
}

namespace rpr {

// Asks once, during the upgrade of the schema, which technician is the service manager; the
// choice goes to the company record and to every technician-of-a-register row.
class TfrmSzefSerwisu : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TfrmSzefSerwisu(db::Connection& con, QWidget* parent = nullptr);
    ~TfrmSzefSerwisu() override;

    // Opens the datasets and puts the company row into edit (done when the window is shown).
    void Przygotuj();
    void acZapiszExecute();

    db::TqvADODataSet adsSerwis;
    db::TqvADODataSet adsReparanci;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int wynik) override;

private:
    std::unique_ptr<Ui::TfrmSzefSerwisu> ui_;
    db::Connection& con_;
    db::DataSource dsSerwis_;
    db::DataSource dsReparanci_;
    bool przygotowane_ = false;
};

// The one window, empty when none is open.
extern QPointer<TfrmSzefSerwisu> frmSzefSerwisu;

}  // namespace rpr
