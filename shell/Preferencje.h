#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormStorage.h"
#include "shell/FormaBazowa.h"
#include "shell/lookup/UstawieniaWyszukiwania.h"

namespace Ui {
class TFormPreferencje;
}

namespace rpr {

namespace list {
class NamedWindow;
}


// The program's preferences. Created hidden at start-up and kept until the end; its controls are
// the settings, read live by the data modules (through the window registry of the data module)
// and by the lookup controls (as their search settings). Restored from the profile's settings
// when created, written back on every close that leaves at least one administrator. While it
// exists, the window registry shows it modally under "TFormPreferencje".
class TFormPreferencje : public Tforma_bazowa, public UstawieniaWyszukiwania {
    Q_OBJECT
public:
    explicit TFormPreferencje(QWidget* parent = nullptr);
    ~TFormPreferencje() override;

    // The stored properties, under "FormPreferencje" in the profile's settings.
    const FormStorage& FormStoragePreferencje() const { return FormStoragePreferencje_; }

    // Window logic, callable without exec().
    void FormShow();
    // False when the close is refused (no administrator left); settings are written otherwise.
    bool FormClose();
    void pgOgolneShow();
    void pgDaneSerwisuShow();
    void pgTekstyShow();
    void pgUprawnieniaObslugiShow();
    void pgNumeracjaShow();

    void DBEditKodPocztowyExit();
    void DBEditNipEnter();
    void DBEditNipExit();
    void AcPostSerwisExecute();
    void AcCancelZmianySerwisExecute();
    void acDodDaneSerwisuExecute();
    void ActionUSExecute();

    void AcDelUzytkownikaExecute();
    void AcZmienHasloExecute();
    void AcZapiszhasloExecute();

    void AcOdswNrTowaruExecute();
    void AcUstawNrTowaruEditExecute();
    void AcRefreshNoZleceniaExecute();
    void AcUstawNrZleceniaEditExecute();
    void PokazPrzykladNrTowaru();

    UstawienieWyszukiwania dla(ListaWyszukiwania lista) const override;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int wynik) override;
    bool eventFilter(QObject* obiekt, QEvent* e) override;

private:
    void PolaczDane();
    void PolaczAkcje();
    void UstawEdycje();
    void PokazStrone(int indeks);
    void UstawEdycjeHasla(bool wlaczone);
    void UstawActionUS();
    void UstawNumer(const QString& klucz, int nowy, const QString& tekst);
    QString KluczZlecen() const;

    std::unique_ptr<Ui::TFormPreferencje> ui_;
    std::unique_ptr<list::NamedWindow> okno_;
    FormStorage FormStoragePreferencje_;
    bool zmianaHasla_ = false;  // "Hasło" started a change that is not saved yet
};

// The one window while the program runs.
extern QPointer<TFormPreferencje> FormPreferencje;

}  // namespace rpr
