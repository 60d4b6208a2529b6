#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TfrmEdytujDatyPrzegladow;
}

namespace rpr {

// "Edycja dat przeglądów": the dates, modes and period of the current inspection row (ADSHPrzegl,
// put into edit by the history window). "Zapisz" posts it and, when the row is the register's
// newest inspection, writes its values to the register (dmHistoriaKas); closing without it
// ("Anuluj", Esc) cancels.
class TfrmEdytujDatyPrzegladow : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TfrmEdytujDatyPrzegladow(QWidget* parent = nullptr);
    ~TfrmEdytujDatyPrzegladow() override;

    // Leaving the date or the months: the next date follows from them (asks before replacing a
    // different stored one).
    void PrzeliczNastepnyPrzeglad();
    void BitBtnZapiszClick();
    void BitBtnAnulujClick();
    void done(int r) override;

private:
    std::unique_ptr<Ui::TfrmEdytujDatyPrzegladow> ui_;
};

extern QPointer<TfrmEdytujDatyPrzegladow> frmEdytujDatyPrzegladow;

}  // namespace rpr
