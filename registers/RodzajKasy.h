#pragma once

#include <memory>

#include "shell/list/RecordWindow.h"

namespace Ui {
class TFormRodzajKasy;
}

namespace rpr {

// One register model ("Rodzaj kasy") on the list's dataset of all models. "Zapisz" posts only
// while the model is inserted or edited, then re-reads the models on it; the window stays open.
class TFormRodzajKasy : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormRodzajKasy(QWidget* parent = nullptr);
    ~TFormRodzajKasy() override;

protected:
    void postRecord() override;

private:
    std::unique_ptr<Ui::TFormRodzajKasy> ui_;
};

}  // namespace rpr
