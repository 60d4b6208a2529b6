#pragma once

#include <QDate>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TOProgramieForm;
}

namespace rpr {

// The about box: product name, version, build date, the running system, the maker's addresses.
class TOProgramieForm : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TOProgramieForm(QWidget* wlasciciel = nullptr);
    ~TOProgramieForm() override;

    // Fills the system name, the version and the build date.
    void FormShow();
    void EmailClick();
    void StronaClick();
    void BibliotekiClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TOProgramieForm> ui_;
};

// The day this program was built.
QDate DataKompilacji();

// Shows the about box owned by `wlasciciel` and frees it.
void PokazOProgramie(QWidget* wlasciciel);

}  // namespace rpr
