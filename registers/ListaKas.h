#pragma once

#include <QPointer>
#include <memory>

#include "registers/RegulyListyKas.h"
#include "shell/list/ListWindow.h"

class QMenu;
class QToolButton;

namespace Ui {
class ListaKasPanele;
class ListaKasSzczegoly;
}

namespace rpr {

// The embedded list of registers over ADSKasy: the register file page and the page of
// registers due for inspection or with a filling fiscal memory, whose queries it sets.
class TFrmListaKasTC : public list::ListWindow {
    Q_OBJECT
public:
    enum Strona { StronaKartoteki = 0, StronaDoPrzegladu = 1 };

    explicit TFrmListaKasTC(QWidget* parent = nullptr);
    ~TFrmListaKasTC() override;

    void PokazKartoteke();
    void PokazDoPrzegladu();
    // The due query's date range and modes (only while the due query is loaded).
    void UstawParametryDoPrzegladu();
    // The status boxes into Status/Status2; every register dataset refreshed.
    void UstawStatus();
    void UstawStrone(int strona);
    int strona() const;
    // The main window's "Tabela kas" or "Kasy do przeglądu" on the existing list: the page, and
    // the list shown afresh with its four search edits empty.
    void PokazPonownie(int strona);
    // The wizard: a register it saved becomes current (ZnajdzKase).
    void AcInsertKaseExecute();
    // After the wizard: finds iNowaKasaID, reopening the datasets once when the refresh lacks
    // it; whether it was found.
    bool ZnajdzKase();
    qint64 iNowaKasaID = 0;
    void AcPoprawKaseExecute();
    // A taxpayer picked in the taxpayer list ("TFormListaFirm", pick "ExecuteStr") goes into the
    // search box.
    void AcWyszukajWGFirmExecute();
    void AcDeleteKaseExecute();
    void acPrzywrocEditExecute();
    void acZmianaMIEditExecute();
    void acKsiazkaSerwisowaExecute();
    // Liquidation ("TFormZlikwiduj" liquidates and gives true, or gives the liquidation date:
    // then the printouts and status 2 here), the read-out protocol, the inspection and the
    // printouts of the current register.
    void ActionLikwidacjaEditExecute();
    void AcFormLikwidacjiExecute();
    void AcWykPrzegladEditExecute();
    void AcPrintExecute();
    void AcFiskalizacjaEditExecute();
    // The history at the page `tag`, only while the main window's history action is enabled.
    void PokazHistorie(int tag);
    // The taxpayer and the place of the current register in their own windows.
    void AcEdFirmeExecute();
    void AcMiejscInstalExecute();
    // Selection mode: the column Wybrana shown and ticked in the grid, the selected-only box.
    void UstawTrybZaznaczania(bool wlaczony);
    bool trybZaznaczania() const;
    // The selected-only view (chkZaznaczone) or the list's filter again.
    void TylkoZaznaczone();
    // The conditions of the search panel.
    WarunkiFiltraKas warunki() const;

protected:
    void listClosed() override;

private:
    QString jakichKas() const;
    void ustawParametryStatusu();
    void otworzKasy();
    void pokazStatus();
    void ustawSiatkeStrony();
    void polozSiatke();  // the grid onto the page shown
    void pokazKolumneWybrana();
    void budujSzczegoly();
    void budujMenu();
    void wlaczWyszukiwanie(bool wlaczone);
    void wczytajUstawienia();
    void zapiszUstawienia();
    std::unique_ptr<Ui::ListaKasPanele> ui_;
    std::unique_ptr<Ui::ListaKasSzczegoly> szczegoly_;
    QString sqlKartoteki_;
    int strona_ = StronaKartoteki;
    QString sortAktywne_ = QStringLiteral("NrUnikatowy");
    QString sortDoPrzegladu_ = QStringLiteral("DataNastPrzegladu");
};

extern QPointer<TFrmListaKasTC> FrmListaKasTC;

// Reached through the window registry (each does nothing while unregistered): "TFormZlikwiduj",
// "TFormProtOdczytu", "TFormWykPrzegladu" (the register's Id), "TFormWydruki" (the register's Id),
// "TFormFiskalizacja", "TFormHistoria" (page, the register's Id, from the due page), "TFormFirma"
// (the current row of ADSFirmyAll), "TFormMInstalacji" (the current row of ADSMInstalF, in edit).
//
// The wizard "TfrmNowaKasa" (returns the saved register's Id), the record window "TFormKasy" (arguments 1, true), the change of place "TFormZmMInstal"
// (argument: the register's Id) and the service book "TfrmKSLista" (argument: the register's Id)
// are reached through the window registry and do nothing while unregistered.
//
// Registers the list under "TFrmListaKasTC" with its operations "pglpKasyAktywne",
// "pglpKasyDPrzegladu" and "ZnajdzKase" (argument: the id the wizard returned; bool found).
void ZarejestrujListeKas();

}  // namespace rpr
