#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormCechyUrzadzen;
}

namespace rpr {

// The checklist of the current kind: its items numbered `Lp`, edited in place.
class TFormCechyUrzadzen : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormCechyUrzadzen(QWidget* parent = nullptr);
    ~TFormCechyUrzadzen() override;

protected:
    void done(int r) override;

private:
    std::unique_ptr<Ui::TFormCechyUrzadzen> ui_;
};

extern QPointer<TFormCechyUrzadzen> FormCechyUrzadzen;

}  // namespace rpr
