#pragma once

#include <QPointer>
#include <memory>

#include "core/moduly/RegulyKasy.h"
#include "shell/FormaBazowa.h"

namespace Ui {
class TFormWykPrzegladu;
}

namespace rpr {

// "Wykonanie przeglądu": one inspection of the current register of ADSKasy, a new row of
// ADSHPrzegl in insert while the window is open. In an order (the items window exists) it carries
// the order's key, technician, note and the inspection item's date. "Wykonaj przegląd" writes the
// row and the register update together (ZapiszPrzeglad); a failure keeps the window open.
class TFormWykPrzegladu : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormWykPrzegladu(QWidget* parent = nullptr);
    ~TFormWykPrzegladu() override;

    void FormShow();
    // "Wykonaj przegląd" (Ctrl+Enter); true when recorded (the window closes with OK).
    bool WykonajClick();
    // The report-count group's edits.
    void PozostaleChange();
    void IloscLubDataChange();
    const RaportyPrzegladu& raporty() const { return raporty_; }
    qint64 KasaID() const { return kasaId_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int wynik) override;

private:
    void pokazRaporty();
    void uzupelnijReparanta();
    std::unique_ptr<Ui::TFormWykPrzegladu> ui_;
    qint64 kasaId_ = 0;
    double najnowsza_ = 0;
    RaportyPrzegladu raporty_;
    bool pokazany_ = false;
    bool wRaportach_ = false;
};

extern QPointer<TFormWykPrzegladu> FormWykPrzegladu;

// Registers "TFormWykPrzegladu" ([kasaId]; 1 when recorded, 0 when cancelled).
void ZarejestrujWykPrzegladu();

}  // namespace rpr
