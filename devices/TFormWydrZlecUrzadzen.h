#pragma once

#include <QVariant>
#include <memory>

#include "printouts/PrintoutWindow.h"

namespace Ui {
class WydrZlecUrzadzenWybor;
}

namespace rpr {

// The status condition of the device-order tables by the status combo's index: open, finished,
// or both (never register orders).
QString WarunekStatusuZlecenUrzadzen(int indeks);

// The device-order printouts: the documents of one device order and tables of device orders.
class TFormWydrZlecUrzadzen : public PrintoutWindow {
    Q_OBJECT
public:
    // `newID`: the order of the documents.
    explicit TFormWydrZlecUrzadzen(const QVariant& newID, QWidget* parent = nullptr);
    ~TFormWydrZlecUrzadzen() override;

    QString NazwaWzorca() const override;
    // The external-service report without a service firm: the error box, and no action runs.
    bool CoDrukowac() override;
    void wybierz(const QString& radio);
    // The tables' query on ADSZleceniaU from its design query.
    void UstawWarunkiZlecen();
    bool tabele() const;

protected:
    bool PrzygotujDane() override;

private:
    bool bezSerwisu() const;
    std::unique_ptr<Ui::WydrZlecUrzadzenWybor> ui_;
    QVariant newID_;
};

}  // namespace rpr
