#pragma once

#include <QVariant>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormZlecenieUrzadzen;
}

namespace rpr {

class RegulyZlecen;
class UrzadzeniaDlaZlecenia;

// The device service order dialog: creates (cmdType 0, or 2 started now) or edits (1) the
// current order of the order dataset, with the items delivered with the device.
class TFormZlecenieUrzadzen : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormZlecenieUrzadzen(QWidget* wlasciciel = nullptr);
    ~TFormZlecenieUrzadzen() override;

    // The whole dialog: Rozpocznij, the modal run, Zakoncz; with OK and `czyPrint` the order
    // printouts.
    void ExecuteForm(int cmdType, bool czyPrint);
    // Before the modal run: active and liquidated devices unfiltered, the order row in edit.
    void Rozpocznij(int cmdType);
    // After it: a cancel drops the order's changes; the orders stand on the order; the devices
    // get back their statuses and filter.
    void Zakoncz(int wynik);
    // OK writes first; a refused number or a failed write keeps the dialog and the typing.
    void done(int wynik) override;

    // The device combo's list: the taxpayer's devices, or all of them without a taxpayer.
    void UstawListeUrzadzen();
    // The taxpayer changed to another than the confirmed one: the device is emptied.
    void ZmianaPodatnika();
    // A device chosen without a taxpayer brings its owner.
    void ZmianaUrzadzenia();
    // Special services lock the taxpayer and the device (balloon); on every activation.
    void FormActivate();
    void AcNoweUrzadzenieInsertExecute();
    void AcPoprawUrzadzenieEditExecute();
    void AcListaFirmEditExecute();

protected:
    void changeEvent(QEvent* e) override;

private:
    // The order has special services: its taxpayer and device stay as they are.
    bool zablokowane() const;
    int otworzUrzadzenie(int cmdType);
    QVariant pole(const char* nazwa) const;
    // The device combo's hint: the prompt, or the chosen device's notes.
    void podpowiedzUrzadzenia();
    void ustawPole(const char* nazwa, const QVariant& v);
    std::unique_ptr<Ui::TFormZlecenieUrzadzen> ui_;
    std::unique_ptr<RegulyZlecen> reguly_;
    std::unique_ptr<UrzadzeniaDlaZlecenia> urzadzenia_;
    QVariant poprzednie_;
    QVariant potwierdzony_;
    bool wTrakcie_ = false;
};

// Registers "TFormZlecenieUrzadzen": (the order's newID, new) and optionally czyPrint (default: the
// print right); a new order ignores the ID, an edited one is found by it.
void ZarejestrujZlecenieUrzadzen();

}  // namespace rpr
