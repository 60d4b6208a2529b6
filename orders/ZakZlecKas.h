#pragma once

#include <QDateTime>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormZakZlecKas;
}

namespace rpr {

// The completion dialog of an order: the completion moment, preset to now.
class TFormZakZlecKas : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormZakZlecKas(QWidget* wlasciciel = nullptr);
    ~TFormZakZlecKas() override;

    // Shows the dialog modally; the chosen moment, or an invalid one for "Nie".
    QDateTime Execute();
    // The chosen date plus the chosen time of day.
    QDateTime moment() const;

private:
    std::unique_ptr<Ui::TFormZakZlecKas> ui_;
};

// Registers the order windows the other windows open by name. Called once at program start.
void ZarejestrujOknaZlecen();

}  // namespace rpr
