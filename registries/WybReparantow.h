#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TframWybReparantow;
class TfrmWybierzReparantow;
class TfrmAddRpr;
class TfrmRmvRpr;
}  // namespace Ui

class QAction;

namespace rpr {

class SerwisanciKasy;
class ZrodloKasy;

// The manufacturer's technicians with their assignment to the current register: assign
// ("Dopisz reparanta"), strike off ("Wykreśl reparanta"), edit the cards ("Edycja uprawnień").
class TframWybReparantow : public QWidget {
    Q_OBJECT
public:
    TframWybReparantow(SerwisanciKasy& dane, ZrodloKasy& kasa, QWidget* parent = nullptr);
    ~TframWybReparantow() override;

    // Reads the register and its manufacturer and shows the technicians.
    void PokazReparantow();
    void UstawAkcje();
    void DopiszReparanta();
    void WykreslReparanta();
    void EdycjaUprawnien();
    QAction* akcja(const QString& nazwa) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TframWybReparantow> ui_;
    SerwisanciKasy& dane_;
    ZrodloKasy& kasa_;
    QAction* dopisz_ = nullptr;
    QAction* wykresl_ = nullptr;
    QAction* uprawnienia_ = nullptr;
};

// The host dialog of the frame, "Wybór reparantów dla kasy", with one "Zamknij".
class TfrmWybierzReparantow : public Tforma_bazowa {
    Q_OBJECT
public:
    TfrmWybierzReparantow(SerwisanciKasy& dane, ZrodloKasy& kasa, QWidget* parent = nullptr);
    ~TfrmWybierzReparantow() override;
    TframWybReparantow* ramka() const { return ramka_; }

private:
    std::unique_ptr<Ui::TfrmWybierzReparantow> ui_;
    TframWybReparantow* ramka_ = nullptr;
};

// Assigns the frame's current technician to the register from a date, by a service manager.
class TfrmAddRpr : public Tforma_bazowa {
    Q_OBJECT
public:
    TfrmAddRpr(SerwisanciKasy& dane, QWidget* parent = nullptr);
    ~TfrmAddRpr() override;
    void SetKasaID(qint64 id) { kasaId_ = id; }
    void btnZapiszClick();

private:
    std::unique_ptr<Ui::TfrmAddRpr> ui_;
    SerwisanciKasy& dane_;
    qint64 kasaId_ = 0;
};

// Strikes the frame's current technician off the register on a date.
class TfrmRmvRpr : public Tforma_bazowa {
    Q_OBJECT
public:
    TfrmRmvRpr(SerwisanciKasy& dane, QWidget* parent = nullptr);
    ~TfrmRmvRpr() override;
    void SetKasaID(qint64 id) { kasaId_ = id; }
    void btnZapiszClick();

private:
    std::unique_ptr<Ui::TfrmRmvRpr> ui_;
    SerwisanciKasy& dane_;
    qint64 kasaId_ = 0;
};

extern QPointer<TfrmWybierzReparantow> frmWybierzReparantow;
extern QPointer<TfrmAddRpr> frmAddRpr;
extern QPointer<TfrmRmvRpr> frmRmvRpr;

}  // namespace rpr
