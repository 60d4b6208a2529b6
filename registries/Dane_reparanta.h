#pragma once

#include <memory>

#include "shell/list/RecordWindow.h"

namespace Ui {
class TFormReparant;
}

namespace rpr {

// A technician's names ("Reparant"); a successful save refreshes the list keeping the row.
class TFormReparant : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormReparant(QWidget* parent = nullptr);
    ~TFormReparant() override;

protected:
    void afterSave() override;

private:
    std::unique_ptr<Ui::TFormReparant> ui_;
};

}  // namespace rpr
