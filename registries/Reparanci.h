#pragma once

#include <QPointer>
#include <memory>

#include "shell/list/ListWindow.h"

namespace Ui {
class ReparanciSzczegoly;
}

namespace rpr {

class TFormReparant;
class TFormLegitymacja;

// Technicians, their ID cards (one per manufacturer) and, per card, the register models they may
// service ("Uprawnienia").
class TFormReparanci : public list::ListWindow {
    Q_OBJECT
public:
    explicit TFormReparanci(QWidget* parent = nullptr);
    ~TFormReparanci() override;

    // Picks a technician (0: the position stays); the chosen id, 0 on cancel.
    int Execute(int id);

    void NowyReparant();
    void PoprawReparanta();
    void UsunReparanta();
    void NowaLegitymacja();
    void PoprawLegitymacje();
    void UsunLegitymacje();
    void EdycjaUprawnien();

private:
    void pokazLiczbyKas();
    std::unique_ptr<Ui::ReparanciSzczegoly> ui_;
};

extern QPointer<TFormReparanci> FormReparanci;
extern QPointer<TFormReparant> FormReparant;
extern QPointer<TFormLegitymacja> FormLegitymacja;

// Registers the list and its pick entry "Execute" under "TFormReparanci".
void ZarejestrujReparantow();

}  // namespace rpr
