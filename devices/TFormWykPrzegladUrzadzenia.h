#pragma once

#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormWykPrzegladUrzadzenia;
}

namespace rpr {

// The inspection dialog: a new inspection of one device, carried over to the device on
// "Zapisz".
class TFormWykPrzegladUrzadzenia : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormWykPrzegladUrzadzenia(QWidget* wlasciciel = nullptr);
    ~TFormWykPrzegladUrzadzenia() override;

    // The inspection row of device `id` (RozpocznijPrzeglad) before the modal run; false
    // without such a device.
    bool Przygotuj(int id);
    // Przygotuj and the modal run: the modal result (1 for OK).
    int Execute(int id);
    // "Zapisz": a period of 0 refused at the spin edit; the device without a period asks.
    void ZapiszClick();
    void done(int wynik) override;

private:
    std::unique_ptr<Ui::TFormWykPrzegladUrzadzenia> ui_;
    int id_ = 0;
};

}  // namespace rpr
