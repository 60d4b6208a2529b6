#pragma once

#include <QPointer>
#include <memory>

#include "shell/list/ListWindow.h"

class QCheckBox;
class QComboBox;

namespace Ui {
class ZlecKasSzczegoly;
}

namespace rpr {

class RegulyZlecen;
class StatusyKas;

// The order list: register orders (statuses 0 and 1) or device orders (2 and 3) of one year.
class TFormZlecKas : public list::ListWindow {
    Q_OBJECT
public:
    explicit TFormZlecKas(QWidget* parent = nullptr);
    ~TFormZlecKas() override;

    // Register mode (true) or device mode.
    void UstawTryb(bool kasy);
    bool KasyAktywne() const;
    // Applies the boxes to the status parameters and requeries the orders.
    void ChBoxWRealizacjiClick();
    // A year chosen in the box; `przezUzytkownika` moves to its last order.
    void ComboBoxRokChange(bool przezUzytkownika);
    // The actions on the current order: enabled only while the list has one.
    void WlaczAkcjeZlecenia();
    // Status bar: the count and the current order's state.
    void Edit1Change();
    // The taxpayer and technician boxes as the orders' filter.
    void UstawFiltr();
    // Opens the order printout window with one printout chosen (0-4; another value keeps it).
    void PrzygotujWydruk(int wybor);
    // Fills the technician columns of the current order.
    void lfuLegitymacja();

    // Actions (each writes a pending edit of the details first).
    void AcNoweZlecenieExecute();
    void AcNoweZlecenieZDataRozpExecute();
    void AcPoprawZlecenieExecute();
    void AcRozpocznijZlecenieExecute();
    void AcZakonczenieEditExecute();
    void AcDeleteZlecenieExecute();
    void AcPozycjeZleceniaExecute();
    // The register history on a page (0 orders, 1 inspections, 2 fiscal memory replacements).
    void HistoriaKasy(int strona);
    void AcZmianaMInstalacjiExecute();
    void AcKsiazkaSerwisowaExecute();
    void AcHistoriaZlecenExecute();
    void WybierzPodatnikaFiltru();
    // The details page's "Zapisz": a pending edit of the order is written, any other change
    // cancelled.
    void AcZapiszZlecExecute();

    QCheckBox* niezakonczone() const { return niezak_; }
    QCheckBox* zakonczone() const { return zak_; }
    QComboBox* rok() const { return rok_; }

protected:
    void listShown() override;
    void listClosed() override;

private:
    void wypelnijLata();
    // The orders' parameters from the mode, the boxes and the year.
    void ustawParametry();
    // The new-order and start actions follow whether the year shown is the current one.
    void WlaczAkcjeRoku();
    void polaczMiejsce(bool kasy);
    // The device's name on the details page only for a device that has one stored.
    void PokazNazweUrzadzenia();
    void wczytajSzerokosci();
    void zapiszSzerokosci() const;
    void zapiszSzczegoly();
    // Runs the order dialog of the mode: cmdType 0 new, 2 new started now, 1 edit.
    void zlec(int cmdType);
    QVariant biezace(const char* pole) const;
    RegulyZlecen& reguly();
    std::unique_ptr<Ui::ZlecKasSzczegoly> ui_;
    std::unique_ptr<RegulyZlecen> reguly_;
    std::unique_ptr<StatusyKas> statusyKas_;
    QCheckBox* niezak_ = nullptr;
    QCheckBox* zak_ = nullptr;
    QComboBox* rok_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QAction* kasyAktywne_ = nullptr;
    bool rozpoczecieDozwolone_ = true;  // the year and the edit right allow starting an order
};

// The order list while it exists.
extern QPointer<TFormZlecKas> FormZlecKas;

// The printouts of order `newID`: the register-order window, or for a device order the
// device-order window (ZAVE edition only); `wybor` 0-4 chooses the printout, another value keeps
// the window's choice.
void PrzygotujWydrukZlecenia(QWidget* wlasciciel, bool kasy, const QVariant& newID, int wybor);

// Registers the list and its operations under "TFormZlecKas".
void ZarejestrujListeZlecen();

}  // namespace rpr
