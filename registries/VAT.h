#pragma once

#include <QPointer>
#include <memory>

#include "shell/list/RecordWindow.h"

namespace Ui {
class TfrmVAT;
}

namespace rpr {

// One VAT rate: the current row of ADSVat, put into insert or edit state by the caller.
class TfrmVAT : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmVAT(QWidget* parent = nullptr);
    ~TfrmVAT() override;

private:
    std::unique_ptr<Ui::TfrmVAT> ui_;
};

extern QPointer<TfrmVAT> frmVAT;

}  // namespace rpr
