#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormFiskalizacja;
}

namespace rpr {

// "Fiskalizacja": sets the fiscalisation date of the register it was opened for (the current
// register, or in an order the order's register), kept by id; the row is in edit while the
// window is open and its notes are edited here. "Ufiskalnij" writes and posts it and opens the
// register printouts; Cancel cancels the row's edit.
class TFormFiskalizacja : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormFiskalizacja(QWidget* parent = nullptr);
    ~TFormFiskalizacja() override;

    qint64 KasaID() const { return kasaId_; }
    void FormShow();
    void ButtonUfiskalnijClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int wynik) override;

private:
    std::unique_ptr<Ui::TFormFiskalizacja> ui_;
    qint64 kasaId_ = 0;
    bool pokazany_ = false;
};

extern QPointer<TFormFiskalizacja> FormFiskalizacja;

// Registers "TFormFiskalizacja" (no arguments; result: the dialog's result).
void ZarejestrujFiskalizacje();

}  // namespace rpr
