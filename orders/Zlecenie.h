#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormZlecenie;
}

namespace rpr {

namespace db {
class DataSet;
}
class RegulyZlecen;
class StatusyKas;

// The register service order dialog: creates (cmdType 0, or 2 started now) or edits (1) the
// current order of the order dataset.
class TFormZlecenie : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormZlecenie(QWidget* wlasciciel = nullptr);
    ~TFormZlecenie() override;

    // The whole dialog: Rozpocznij, the modal run, Zakoncz, and after OK with `czyPrint` the
    // order printout window.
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
    // The register box's list: the chosen taxpayer's registers or all; "Brak kas" when none.
    void UstawListeKas();
    // The taxpayer box changed: another taxpayer than the one taken from a register empties the
    // register.
    void PodatnikChange();
    // The register box changed: the register's snapshot and the technician columns.
    void KasaChange();
    // Leaving the register box without a taxpayer takes the register's taxpayer.
    void KasaExit();
    // The pickers ("Otwiera okno z listą podatników", "Wybierz kasę za pomocą listy kas").
    void WybierzPodatnika();
    void WybierzKase();
    // The frequent symptoms window, modal.
    void PokazObjawy();
    // The register box's hint for the order's register.
    QString PodpowiedzKasy() const;

    int CzyInsert = 0;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ustawCzas(const char* pole);
    // The register box needs its list: every register, or the taxpayer's registers.
    void kasyPotrzebne();
    // The taxpayer list read and standing on the chosen taxpayer, its registers with it.
    void kasyPodatnika();
    // Whether the register box's list holds the register of that row.
    bool kasaNaLiscie(db::DataSet& kasa) const;
    std::unique_ptr<Ui::TFormZlecenie> ui_;
    std::unique_ptr<RegulyZlecen> reguly_;
    std::unique_ptr<StatusyKas> statusyKas_;
    QVariant poprzednie_;
    QString podatnikZKasy_;  // the taxpayer id last taken from a register
    bool dziala_ = false;    // between Rozpocznij and Zakoncz: the boxes' changes are the user's
};

// Registers the dialog's modal entry "TFormZlecenie" (cmdType, czyPrint).
void ZarejestrujZlecenie();

// Does once per process, while the order list waits for the clerk, what the dialog's first
// opening would otherwise do before it shows: its widgets' first construction, the style's pieces
// and the glyphs of its captions drawn, a picture of its size in memory. On a form bound to no data
// and never shown: no statement runs and no window appears.
void prepareOrderDialog();

}  // namespace rpr
