#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormaBazowa.h"

class QCheckBox;

namespace Ui {
class TFormFiskalizacja;
}

namespace rpr {

// "Fiskalizacja": sets the fiscalisation date of the register it was opened for (in an order
// the order's register, else register `kasaId`, 0: the current one), kept by id; the row is in
// edit while the window is open and its notes are edited here. "Ufiskalnij" writes and posts it
// and opens the register printouts; Cancel cancels the row's edit.
class TFormFiskalizacja : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormFiskalizacja(QWidget* parent = nullptr, qint64 kasaId = 0);
    ~TFormFiskalizacja() override;

    qint64 KasaID() const { return kasaId_; }
    // The date box takes `data` (a day serial or a date); no date leaves it as it is.
    void UstawDate(const QVariant& data);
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

// The options of the fiscalisation and the replacement window on showing: "Aktualizuj datę
// przeglądu" from the preference, and without an installation place of the register the memory
// estimate unticked, disabled and captioned "Brak miejsca instalacji".
void UstawOpcjeFiskalizacji(QCheckBox* aktualizujPrzeglad, QCheckBox* zainicjujZapelnienie);

// Without an installation place of the current register: `box` unticked, disabled and captioned
// "Brak miejsca instalacji".
void WylaczBezMiejscaInstalacji(QCheckBox* box);

// Registers "TFormFiskalizacja" ([kasaId, date]: both optional; the register is used only outside
// an order, the date is the order item's; result: the dialog's result); the window is freed after
// it.
void ZarejestrujFiskalizacje();

}  // namespace rpr
