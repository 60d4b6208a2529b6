#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormZlecenie;
}

namespace rpr {

class RegulyZlecen;
class StatusyKas;

// The register service order dialog: creates (cmdType 0, or 2 started now) or edits (1) the
// current order of the order dataset.
class TFormZlecenie : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormZlecenie(QWidget* wlasciciel = nullptr);
    ~TFormZlecenie() override;

    // The whole dialog: Rozpocznij, the modal run, Zakoncz.
    void ExecuteForm(int cmdType, bool czyPrint);
    // Before the modal run: every register selectable, the order row in edit mode.
    void Rozpocznij(int cmdType);
    // After it: a cancel discards the order's changes; the order dataset stands on the order and
    // the register dataset gets back its statuses, unfiltered.
    void Zakoncz(int wynik);
    // OK writes the order first; a failed write keeps the dialog open with the typing.
    void done(int wynik) override;

    // Editing an order with special services locks its taxpayer and register (balloon).
    void FormActivate();
    // The frequent symptoms window, modal.
    void PokazObjawy();

    int CzyInsert = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TFormZlecenie> ui_;
    std::unique_ptr<RegulyZlecen> reguly_;
    std::unique_ptr<StatusyKas> statusyKas_;
    QVariant poprzednie_;
};

// Registers the dialog's modal entry "TFormZlecenie" (cmdType, czyPrint).
void ZarejestrujZlecenie();

}  // namespace rpr
