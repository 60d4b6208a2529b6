#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormWymianaModulu;
}

namespace rpr {

// "Wymiana pamięci fiskalnej": a new replacement row of the current register (in an order, the
// order's register), in insert while the window is open. "Wymień" writes it and the register's
// new number and fiscalisation in one step and opens the register printouts; closing otherwise
// cancels the row. In an order the row carries the order's key and note and asks nothing.
class TFormWymianaModulu : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormWymianaModulu(QWidget* parent = nullptr);
    ~TFormWymianaModulu() override;

    void FormShow();
    void ButtonWymienClick();
    // Leaving the dates: balloons when they are out of order (nothing is refused).
    void DataOdczytuExit();
    void DataFiskalizacjiExit();
    // "Wpisz do książki serwisowej" ticked or cleared.
    void DoKsiazkiClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int wynik) override;

private:
    std::unique_ptr<Ui::TFormWymianaModulu> ui_;
    bool wZleceniu_ = false;
    bool pokazany_ = false;
};

extern QPointer<TFormWymianaModulu> FormWymianaModulu;

// Registers "TFormWymianaModulu" (no arguments; result: the dialog's result); the window is
// freed after it.
void ZarejestrujWymianeModulu();

}  // namespace rpr
