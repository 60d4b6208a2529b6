#pragma once

#include <QVariant>

#include "printouts/WydrZlecDlaKas.h"

namespace rpr {

// The device-order printouts: the register-order window over device orders (statuses 2 and 3),
// with the device templates and the service firm of the order's device.
class TFormWydrZlecUrzadzen : public TFormWydrZlecKas {
    Q_OBJECT
public:
    // `newID`: the order of the documents.
    explicit TFormWydrZlecUrzadzen(const QVariant& newID, QWidget* parent = nullptr);
    ~TFormWydrZlecUrzadzen() override;

    // The external-service report without a service firm: the error box, and no action runs.
    bool CoDrukowac() override;
    // Checks the radio button of that name.
    void wybierz(const QString& radio);

protected:
    void PrzygotujFormularz() override;

private:
    bool bezSerwisu() const;
};

}  // namespace rpr
