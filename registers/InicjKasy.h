#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TfrmInicjKasy;
}

namespace rpr {

class TdmKasaData;

// "Instalacja kasy fiskalnej.": the installation frame on dmKasaData's fqKasy, positioned on the
// current register of the main module's registers. OK writes the installation into that row;
// a new installation (bInitNew) archives the stored one, raises the version and posts the row
// in one step, a correction leaves the row in edit for the record window to post. A failed
// write keeps the window open.
class TfrmInicjKasy : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TfrmInicjKasy(QWidget* parent = nullptr);
    ~TfrmInicjKasy() override;

    bool bInitNew = false;
    void FormShow();
    void btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int wynik) override;

private:
    std::unique_ptr<Ui::TfrmInicjKasy> ui_;
    TdmKasaData* wlasnyModul_ = nullptr;
    bool pokazany_ = false;
};

extern QPointer<TfrmInicjKasy> frmInicjKasy;

// Registers "TfrmInicjKasy" (argument: 1 for a new installation; result: the dialog's result).
void ZarejestrujInicjKasy();

}  // namespace rpr
