#pragma once

#include <QDate>
#include <QPointer>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormZlikwiduj;
}

namespace rpr {

// "Zlikwiduj": asks for the liquidation date of the current register; its button opens the
// read-out protocol (no printout follows from there while this dialog exists).
class TFormZlikwiduj : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormZlikwiduj(QWidget* parent = nullptr);
    ~TFormZlikwiduj() override;

    // Shown modally: the chosen date on "Tak", an invalid date on "Nie".
    QDate Execute();
    void ButtonFormularzClick();

private:
    std::unique_ptr<Ui::TFormZlikwiduj> ui_;
};

extern QPointer<TFormZlikwiduj> FormZlikwiduj;

// Registers "TFormZlikwiduj" [kasaId (0 = the current register)]: the liquidation of the register
// list. The date window; on a date the register printouts (the read-out protocol item) open for
// the register and it is marked liquidated on that date. True when it was liquidated.
void ZarejestrujZlikwiduj();

}  // namespace rpr
