#pragma once

#include <QDate>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormLikwidacjaUrzadzenia;
}

namespace rpr {

// The liquidation dialog of one device: date, state and fault description.
class TFormLikwidacjaUrzadzenia : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormLikwidacjaUrzadzenia(QWidget* wlasciciel = nullptr);
    ~TFormLikwidacjaUrzadzenia() override;

    // The device's stored state and description, the date today.
    void Przygotuj(int id);
    // Przygotuj and the modal run: the liquidation date after "Tak" (invalid when empty or
    // cancelled).
    QDate Execute(int id);
    // "Tak": the state and description stored, and with a date the device liquidated.
    void TakClick();
    QDate data() const;

private:
    std::unique_ptr<Ui::TFormLikwidacjaUrzadzenia> ui_;
    int id_ = 0;
};

}  // namespace rpr
