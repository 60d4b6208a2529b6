#pragma once

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "printouts/PrintoutWindow.h"
#include "printouts/RegulyWydrukow.h"

namespace Ui {
class TFormWydrZlecKas;
}

namespace rpr {

// The register-order printouts: the forms of the current order of the shared orders dataset and
// the tables of orders limited by status, warranty, taxpayer, technician and date. The
// device-order printouts derive from it and declare only what they print differently.
class TFormWydrZlecKas : public PrintoutWindow {
    Q_OBJECT
public:
    explicit TFormWydrZlecKas(QWidget* parent = nullptr);
    ~TFormWydrZlecKas() override;

    // The forms' radio buttons in their order.
    enum Formularz { ZPokwitowaniem, BezPokwitowania, Pokwitowanie, RaportDlaSerwisu, ProtokolZWycenaF };

    QString NazwaWzorca() const override;
    bool ProtokolZWycena() const override;

    // --- Window logic, callable without exec().
    void WybierzFormularz(int formularz);
    // 0 forms, 1 tables.
    void PokazStrone(int strona);
    // The conditions of the tables page (mirrored on the own-template page).
    void UstawWarunki(const wydruki::WarunkiZlecen& w);
    wydruki::WarunkiZlecen Warunki() const;
    // Builds the table query on the report module's orders and opens them.
    void UstawWarunkiZlecen();
    void WybierzTabele(bool rozbudowana);
    void UstawSerwis(const QVariant& producentId);
    void AcFirmyExecute();
    bool CzyUpust() const { return czyUpust_; }
    // The firm chosen for the external-service report (null: none).
    QVariant Serwis() const;

protected:
    // What a window of other orders prints differently.
    struct Wariant {
        Settings ustawienia;
        QVariant newID;           // the order of the forms; null: the shared orders dataset's
        bool urzadzenia = false;  // device orders (statuses 2, 3) in the report module's ADSZleceniaU
        QString formularze;       // the forms' templates: <name>ZP, ZPD, "", SZ, Prot, P
        QString tabele;           // the tables' templates: <name>, <name>R
        QStringList podpisy;      // the captions of the five form radio buttons by choice; empty: the design's
        QString opcje;            // the caption of the options on the own-template page
    };
    TFormWydrZlecKas(Wariant w, QWidget* parent);

    bool PrzygotujDane() override;
    // Page 0: the datasets of the form's order.
    virtual void PrzygotujFormularz();
    void closeEvent(QCloseEvent* e) override;
    bool StronaTabel() const;
    db::DataSet& Zlecenia() const;
    const QString& SqlZlecen() const { return sqlZlecen_; }
    const Wariant& wariant() const { return wariant_; }

private:
    void Mirror();
    void RegulaDat();

    std::unique_ptr<Ui::TFormWydrZlecKas> ui_;
    Wariant wariant_;
    bool czyUpust_ = false;
    QString sqlZlecen_;
};

extern QPointer<TFormWydrZlecKas> FormWydrZlecKas;

// "TFormWydrZlecKas" [the order's newID, optional form index]: the window modally on that order.
void ZarejestrujOknoWydrukowZlecen();

}  // namespace rpr
