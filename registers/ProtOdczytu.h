#pragma once

#include <QPointer>
#include <memory>

#include "core/moduly/RegulyKasy.h"
#include "shell/FormaBazowa.h"
#include "shell/db/Kontrolki.h"

namespace Ui {
class TFormProtOdczytu;
}

namespace rpr {

// The item of the register printouts that prints the read-out protocol.
constexpr int PozycjaProtokoluOdczytu = 9;

// A rate edit: shows the rate as the field shows it ("23 %", "ZW") and, while entered, as a
// number ("23", "-1"); a typed "ZW" is stored as -1.
class DBEditStawki : public db::DBEdit {
    Q_OBJECT
public:
    explicit DBEditStawki(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void pokazTekst();
};

// "Protokół odczytu": the read-out protocol of the current register with its per-rate lines;
// both stay in the caches while the window is open and are written together on "Zapisz".
class TFormProtOdczytu : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormProtOdczytu(QWidget* parent = nullptr);
    ~TFormProtOdczytu() override;

    // Edits the protocol of the current register (a new one when it has none) and gives the
    // dialog's result. On OK, unless the liquidation dialog or the printouts exist, the
    // read-out protocol printout opens for the register.
    int ExecuteForm();

    StronaProtokolu Strona() const;
    void ButtonZapiszClick();
    void ButtonWpiszPodatekClick();
    void ButtonWpiszNaleznoscClick();
    void ButtonPrzeliczWierszClick();
    // Leaving the sales A or B edit of "Starsze dane.".
    void SprzedazStarszaExit(QChar litera);

private:
    void PageControlChange();
    void OdswiezSumyLinii();

    std::unique_ptr<Ui::TFormProtOdczytu> ui_;
};

extern QPointer<TFormProtOdczytu> FormProtOdczytu;

// The global window (created without owner when missing) runs ExecuteForm and is freed.
int WykonajProtokolOdczytu();

// Registers "TFormProtOdczytu" [kasaId (0 = the current register)]: true when saved.
void ZarejestrujProtOdczytu();

}  // namespace rpr
