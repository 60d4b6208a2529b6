#pragma once

#include <memory>

#include "shell/list/RecordWindow.h"

namespace Ui {
class TFormProdKontakt;
}

namespace rpr {

// A contact person of a firm ("Kontakt"); only "Anuluj" cancels the edit.
class TFormProdKontakt : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormProdKontakt(QWidget* parent = nullptr);
    ~TFormProdKontakt() override;

private:
    std::unique_ptr<Ui::TFormProdKontakt> ui_;
};

}  // namespace rpr
