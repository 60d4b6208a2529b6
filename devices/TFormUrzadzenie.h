#pragma once

#include <QPointer>
#include <memory>
#include <optional>

#include "core/moduly/TModul_bazy.h"
#include "devices/RegulyUrzadzen.h"
#include "shell/list/RecordWindow.h"

namespace Ui {
class TFormUrzadzenie;
}

namespace rpr {

class TQVDBLookupCombo;

// The device record: the current device of ADSUrzadzenia with its kind and model, caretaker,
// owner and place, warranty and inspection data. A changed last-inspection date goes into the
// inspection history with the device, in one transaction.
class TFormUrzadzenie : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormUrzadzenie(QWidget* parent = nullptr);
    ~TFormUrzadzenie() override;

    // cmdType 0 inserts a device, else edits the current one; czyPrint opens the device
    // printouts after saving. A given `wlasciciel` (the calling order's taxpayer) is the new
    // device's owner, and the owner cannot be changed in either command. The modal result.
    int ExecuteForm(int cmdType, bool czyPrint, const QVariant& wlasciciel = {});
    // The steps of ExecuteForm around the modal run.
    void Przygotuj(int cmdType, const QVariant& wlasciciel = {});
    void Zakoncz(int wynik, bool czyPrint);

    // Rules run by the controls' events.
    void UstawPrzeglady();
    void UstawModel();
    void UstawAkcjeMInstal();
    void ZmianaMiejsca();
    void ZmianaPodatnika();
    void PodatnikExit();
    void DataSprzedazyExit();
    void PrzegladExit();
    void RodzajChange();

    // Pickers.
    void AcRodzajeUrzadzenExecute();
    void AcInsertRodzajUrzadzeniaExecute();
    void AcInsertNowyModelExecute();
    void ActionUprawnieniaExecute();
    void ActionFirmyEditExecute();
    void ActionInsertMinstExecute();
    void ActionPoprawMInstalacjieditExecute();

protected:
    void checkBeforeSave() override;
    void postRecord() override;
    void showEvent(QShowEvent* e) override;

private:
    // The owner's combo and its list action, disabled while the owner is fixed.
    void zablokujPodatnika(bool zablokuj);
    void OtworzTabele();
    void Pokaz();
    bool ZnajdzPodatnika();
    TQVDBLookupCombo* combo(const char* nazwa) const;

    std::unique_ptr<Ui::TFormUrzadzenie> ui_;
    QVariant podatnik_;       // the taxpayer combo's value as last confirmed
    double dataOstPrzy_ = 0;  // the last-inspection date when first shown
    bool pokazany_ = false;
    std::optional<ZmianaPrzegladu> przeglad_;
    int cmdType_ = 1;
    bool filtr_ = false;
    QVariant urzadzenie_;
};

extern QPointer<TFormUrzadzenie> FormUrzadzenie;

// The datasets the device record opens, in order: the devices, kinds, models of the current
// kind, all taxpayers, the places of the current taxpayer, the device's place, all places, the
// technicians, the device's owner and the inspection modes.
TablicaTabel TabeleUrzadzenia();

}  // namespace rpr
