#pragma once

#include <QDate>
#include <QPointer>
#include <memory>

#include "printouts/PrintoutWindow.h"
#include "printouts/RegulyWydrukow.h"

namespace Ui {
class TFormWydrZlecKas;
}

namespace rpr {

// The register-order printouts: the forms of the current order of the shared orders dataset and
// the tables of orders limited by status, warranty, taxpayer, technician and date.
class TFormWydrZlecKas : public PrintoutWindow {
    Q_OBJECT
public:
    explicit TFormWydrZlecKas(QWidget* parent = nullptr);
    ~TFormWydrZlecKas() override;

    // The forms' radio buttons in their order.
    enum Formularz { ZPokwitowaniem, BezPokwitowania, RaportDlaSerwisu, ProtokolZWycenaF, Pokwitowanie };

    QString NazwaWzorca() const override;
    bool ProtokolZWycena() const override;

    // --- Window logic, callable without exec().
    void WybierzFormularz(int formularz);
    // 0 forms, 1 tables.
    void PokazStrone(int strona);
    // The conditions of the tables page (mirrored on the own-template page).
    void UstawWarunki(const wydruki::WarunkiZlecen& w);
    wydruki::WarunkiZlecen Warunki() const;
    // Builds the table query on the report module's orders and opens them.
    void UstawWarunkiZlecen();
    void WybierzTabele(bool rozbudowana);
    void UstawSerwis(const QVariant& producentId);
    void AcFirmyExecute();
    bool CzyUpust() const { return czyUpust_; }


protected:
    bool PrzygotujDane() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Mirror();
    void RegulaDat();

    std::unique_ptr<Ui::TFormWydrZlecKas> ui_;
    bool czyUpust_ = false;
    QString sqlZlecen_;
};

extern QPointer<TFormWydrZlecKas> FormWydrZlecKas;

// "TFormWydrZlecKas" [the order's newID, optional form index]: the window modally on that order.
void ZarejestrujOknoWydrukowZlecen();

}  // namespace rpr
