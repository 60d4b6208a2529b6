#pragma once

#include <QPointer>
#include <memory>

#include "printouts/PrintoutWindow.h"
#include "printouts/RegulyWydrukow.h"

namespace Ui {
class TFormWydrDodatk;
}

namespace rpr {

// The additional lists: the order form for a new register or printer and the summary of the
// inspections carried out, limited by technician, manufacturer and date.
class TFormWydrDodatk : public PrintoutWindow {
    Q_OBJECT
public:
    explicit TFormWydrDodatk(QWidget* parent = nullptr);
    ~TFormWydrDodatk() override;

    QString NazwaWzorca() const override;

    // --- Window logic, callable without exec().
    void WybierzZestawienie(bool zestawienie);
    void UstawWarunki(const wydruki::WarunkiPrzegladow& w);
    wydruki::WarunkiPrzegladow Warunki() const;
    // Builds the inspections query on the report module and opens it.
    void UstawWarunkiPrzegladow();


protected:
    bool PrzygotujDane() override;

private:
    std::unique_ptr<Ui::TFormWydrDodatk> ui_;
    QString sqlPrzegladow_;
};

extern QPointer<TFormWydrDodatk> FormWydrDodatk;

// The taxpayer printouts: tables of taxpayers, with their places and registers, and envelopes.
void ZarejestrujOknaWydrukowDodatkowych();

}  // namespace rpr
