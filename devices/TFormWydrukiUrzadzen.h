#pragma once

#include <QPointer>
#include <memory>

#include "printouts/PrintoutWindow.h"

namespace Ui {
class WydrukiUrzadzenWybor;
}

namespace rpr {

// The device printouts: tables of the devices the device list shows, and the liquidation and
// inspection protocols of one device with the inspection technician chosen here.
class TFormWydrukiUrzadzen : public PrintoutWindow {
    Q_OBJECT
public:
    // `id`: the device of the protocols.
    explicit TFormWydrukiUrzadzen(int id, QWidget* parent = nullptr);
    ~TFormWydrukiUrzadzen() override;

    QString NazwaWzorca() const override;
    // Selects a radio button of the choice by its name.
    void wybierz(const QString& radio);
    // The report's devices follow the shared devices' statement, parameters, filter and sort.
    void KopiujUrzadzenia();
    // The chosen inspection technician (null: none) differs from the stored one.
    bool zmienionyReparant() const;
    // Prints; after a real print a changed technician is written.
    bool Drukuj();
    // Closing with a changed technician asks: Yes writes it, No drops it, Cancel stays (false).
    bool mayClose();

protected:
    bool PrzygotujDane() override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QVariant reparant() const;
    void zapiszReparanta();
    std::unique_ptr<Ui::WydrukiUrzadzenWybor> ui_;
    int id_ = 0;
    QVariant zapisany_;
};

}  // namespace rpr
