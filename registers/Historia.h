#pragma once

#include <QPointer>
#include <memory>

#include "registers/DmHistoriaKas.h"
#include "shell/FormaBazowa.h"

namespace Ui {
class TFormHistoria;
}
class QAction;

namespace rpr {

// "Dodatkowe dane kasy": everything that happened to one register after it was registered, on
// seven pages (orders, inspections, fiscal memory replacements, place changes, installations,
// end of memory, printed notifications), and the undo of the last event of a kind. The window
// keeps the register it was opened for and makes it current in ADSKasy (its filter lifted
// while the window lives) whenever it is shown and after each action.
class TFormHistoria : public Tforma_bazowa {
    Q_OBJECT
public:
    enum Strona { Zlecenia, Przeglady, Wymiany, ZmianyMI, Instalacje, Wyliczenia, Wydruki };

    // kasaId 0: the current register of ADSKasy. zListyDoPrzegladu: opened from the list of
    // registers due for inspection ("Wykonaj" stays disabled).
    explicit TFormHistoria(QWidget* parent = nullptr, qint64 kasaId = 0,
                           bool zListyDoPrzegladu = false);
    ~TFormHistoria() override;

    qint64 kasaId() const { return kasaId_; }
    TdmHistoriaKas* modul() const { return dm_; }
    void PokazStrone(int strona);
    // Showing and after each change of inspections: the register current again, the
    // inspection actions by status and rights, the notices, page 5 by the place.
    void FormShow();
    void OdswiezAkcje();

    // Page 1
    void StanEdytorowPrzegladu();
    void AcWykonPrzegladExecute();
    void AcEdytujDatyExecute();
    void AcAnulujOstPrzegladExecute();
    void ZmianaReparantaPrzegladu();
    // Page 2
    void StanKsiazkiWymian();
    void DoKsiazkiWymianyClick();
    void AcWymienExecute();
    void AcAnulujOstWymExecute();
    // Page 3
    void StanNotMI();
    void DoKsiazkiMIClick();
    void AcZmienMIExecute();
    void AcWycofajZmianeMIExecute();
    // Page 4
    void AcUsunZHistoriiExecute();
    void AcNowaInstalacjaExecute();
    void AcWyczyscZKasyExecute();
    void AcWycofajInstalacjeExecute();
    // Page 5
    void WczytajWyliczenia();
    void WyliczKoniecKasy();
    void KodujDniOtwarcia();
    void ZapiszWyliczenia();
    void AnulujWyliczenia();
    const KoniecKasy& wyliczenia() const { return koniec_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int wynik) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ustawDane();
    // The action runs `metoda` (errors to the handler); its shortcut works on its page.
    void polacz(QWidget* strona, QAction* akcja, void (TFormHistoria::*metoda)());
    void stronaZmieniona(int strona);
    std::unique_ptr<Ui::TFormHistoria> ui_;
    TdmHistoriaKas* dm_ = nullptr;
    qint64 kasaId_ = 0;
    bool zListyDoPrzegladu_ = false;
    bool bylFiltr_ = false;
    bool brakMiejsca_ = false;
    int poprzedniaStrona_ = 0;
    bool ladowanie_ = false;
    KoniecKasy koniec_;
};

extern QPointer<TFormHistoria> FormHistoria;

// Registers "TFormHistoria" [page, register id (0: the current one), from the due list] and
// the edit-dates dialog.
void ZarejestrujHistorie();

}  // namespace rpr
