#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "registers/DmZamianySeryjne.h"
#include "shell/FormaBazowa.h"

namespace Ui {
class TfrmZamianySeryjne;
}

namespace rpr {

class FormStorage;

// "Wymiany seryjne": one change applied to many records (technician swap, inspection period,
// end-of-memory dates, VAT rates, post office or town after the postal code) and, for users
// with CanSQL, a free SQL text. Each change asks first and runs all or nothing.
class TfrmZamianySeryjne : public Tforma_bazowa {
    Q_OBJECT
public:
    enum Strona { Reparanci, Czestotliwosc, Wyliczenia, Vat, Poczta, Sql };

    explicit TfrmZamianySeryjne(QWidget* parent = nullptr);
    ~TfrmZamianySeryjne() override;

    TdmZamianySeryjne* modul() const { return dm_; }
    void PokazStrone(int strona);

    void AcWymienRprExecute();
    void JvSpinEditCoIleChange();
    void BtZmienClick();
    void BtWyliczClick();
    // "Wymień" enabled exactly when both rates are chosen.
    void UstawAkcjeVat();
    void AcWymienVatExecute();
    void BtWymienFirmyClick();
    void BtWymienMIClick();
    void AcOdblokujSQLExecute();
    void AcWykonajSQLExecute();

protected:
    void done(int wynik) override;

private:
    bool potwierdzone();
    // After the question: the change, the dataset refreshed, "Zmiany zostały dokonane".
    void zmienIOdswiez(const std::function<void()>& zmiana, db::DataSet& zbior);
    std::unique_ptr<Ui::TfrmZamianySeryjne> ui_;
    TdmZamianySeryjne* dm_ = nullptr;
    std::unique_ptr<FormStorage> ustawienia_;
};

extern QPointer<TfrmZamianySeryjne> frmZamianySeryjne;

// Registers "TfrmZamianySeryjne" [page].
void ZarejestrujZamianySeryjne();

}  // namespace rpr
