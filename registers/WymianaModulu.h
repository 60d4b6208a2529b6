#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormWymianaModulu;
}

namespace rpr {

// "Wymiana pamięci fiskalnej": a new replacement row of the current register, in insert while the
// window is open. "Wymień" writes it and the register's new number and fiscalisation in one step
// and opens the register printouts; closing otherwise cancels the row.
class TFormWymianaModulu : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormWymianaModulu(QWidget* parent = nullptr);
    ~TFormWymianaModulu() override;

    void ButtonWymienClick();

protected:
    void done(int wynik) override;

private:
    std::unique_ptr<Ui::TFormWymianaModulu> ui_;
};

extern QPointer<TFormWymianaModulu> FormWymianaModulu;

// Registers "TFormWymianaModulu" (no arguments; result: the dialog's result).
void ZarejestrujWymianeModulu();

}  // namespace rpr
