#pragma once

#include <QPointer>

#include "shell/list/ListWindow.h"

namespace rpr {

// The VAT rates, edited in place in the panel "  Dane VAT:  " or in TfrmVAT.
class TfrmListaVAT : public list::ListWindow {
    Q_OBJECT
public:
    explicit TfrmListaVAT(QWidget* parent = nullptr);
    ~TfrmListaVAT() override;

    // "Popraw": the rate in TfrmVAT, modally.
    void acPoprawVatExecute();

protected:
    void listShown() override;
    void listClosed() override;
};

extern QPointer<TfrmListaVAT> frmListaVAT;

void ZarejestrujListeVAT();

}  // namespace rpr
