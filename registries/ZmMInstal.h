#pragma once

#include <QPointer>
#include <QVariant>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormZmMInstal;
}  // namespace Ui

namespace rpr {

class KasaBezFiltra;

// Moves a register to another place of its taxpayer and logs the move in tHistMI. Works on the
// register row of ADSKasy found by id (the register list's filter lifted while the window lives).
class TFormZmMInstal : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormZmMInstal(QWidget* parent = nullptr);
    ~TFormZmMInstal() override;

    // Makes the register and its taxpayer current and fills the window; throws Wyjatek with
    // "Nie znaleziono kasy", "Kasa nie posiada podatnika" or "Nie znaleziono firmy".
    void Przygotuj(const QVariant& idKasy);
    // Przygotuj, then shows the window modally.
    int Execute(const QVariant& idKasy);

    // The place chosen in the combo becomes the register's place (the register in edit).
    void UstawMiejsce(const QVariant& idMiejsca);
    // "Wpisz do książki serwisowej": enables the note and fills it when empty.
    void DoKsiazkiClick();
    // Ins / F4: a new place of the taxpayer, or the chosen place edited, in the place window.
    void DodajMiejsce();
    void PoprawMiejsce();
    // "Zapisz": a changed place is asked about, posted with or without its history row; the
    // window stays open. Nothing happens while the place is the remembered one.
    void ZapiszClick();

protected:
    void done(int r) override;

private:
    void wypelnijMiejsca();
    void pokazAdres();
    QString adresMiejsca(const QVariant& id);
    std::unique_ptr<Ui::TFormZmMInstal> ui_;
    std::unique_ptr<KasaBezFiltra> kasa_;
    QVariant idKasy_;
    QVariant poprzednie_;
    bool wypelnianie_ = false;
};

extern QPointer<TFormZmMInstal> FormZmMInstal;

// The window's modal entry: arguments (IDKasy); without one the current register of ADSKasy.
void ZarejestrujZmianeMiejsca();

}  // namespace rpr
