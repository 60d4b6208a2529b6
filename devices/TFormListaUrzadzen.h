#pragma once

#include <QPointer>
#include <memory>

#include "devices/ListaUrzadzen.h"
#include "devices/RegulyListyUrzadzen.h"
#include "shell/list/ListWindow.h"

namespace Ui {
class ListaUrzadzenPanele;
}

namespace rpr {

// The embedded list of devices over ADSUrzadzenia: the file page and the page of devices due
// for inspection, whose statements it sets; the start of the device record, liquidation,
// restore, inspection, history and the device printouts.
class TFormListaUrzadzen : public list::ListWindow, public ListaUrzadzen {
    Q_OBJECT
public:
    enum Strona { StronaKartoteki = 0, StronaDoPrzegladu = 1 };

    explicit TFormListaUrzadzen(QWidget* parent = nullptr);
    ~TFormListaUrzadzen() override;

    // The status boxes into Status/Status2 ("Urządzenia aktywne" ticked again when neither is).
    void UstawStatus();
    // The file statement, unfiltered, then the search filter again.
    void PokazKartoteke();
    // The due statement: up to today plus the preferences' look-ahead, the ticked modes.
    void PokazDoPrzegladu();
    // The due date and modes again (only while the due statement is in force).
    void UstawParametryDoPrzegladu();
    void UstawStrone(int strona);
    int strona() const { return strona_; }
    // What the search panel holds.
    WarunkiFiltraUrzadzen warunki() const;

    void AcInsertUrzadzenieExecute();
    void ActionPoprawUrzadzenieExecute();
    void AcDeleteUrzadzenieExecute();
    void AcLikwidacjaEditExecute();
    void acPrzywrocEditExecute();
    void AcWykPrzegladEditExecute();
    void AcHistorieExecute();
    void AcPrintExecute();
    void AcWyszukajWGFirmExecute();

    // --- ListaUrzadzen (the device record around a save)
    bool filtrWlaczony() const override;
    void ustawFiltr(bool wlaczony) override;
    bool stronaTerminow() const override { return strona_ == StronaDoPrzegladu; }
    void pokazKartoteke() override { UstawStrone(StronaKartoteki); }

protected:
    void listShown() override;
    void listClosed() override;

private:
    // The current device's ID; 0 with the error balloon when the list is empty.
    int biezace();
    void zapiszPanel(db::DataSet* ds, bool zapisz);
    std::unique_ptr<Ui::ListaUrzadzenPanele> ui_;
    QString sqlKartoteki_;
    int strona_ = StronaKartoteki;
    QString sortKartoteki_ = QStringLiteral("NrSeryjny");
    QString sortDoPrzegladu_ = QStringLiteral("DataNastPrzegl");
};

extern QPointer<TFormListaUrzadzen> FormListaUrzadzen;

// Registers the list under "TFormListaUrzadzen" with its operations "pgUrzadzenia" and
// "pgUrzDoPrzegladu".
void ZarejestrujListeUrzadzen();

}  // namespace rpr
