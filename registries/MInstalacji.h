#pragma once

#include <QPointer>
#include <QVariant>
#include <memory>

#include "shell/list/RecordWindow.h"

class QCheckBox;

namespace Ui {
class TFormMInstalacji;
}  // namespace Ui

namespace rpr {

// One installation place: the current row of ADSMInstalF, put into insert or edit state by the
// caller. "Zapisz" writes the opening days, checks the code and posts; a failed post keeps the
// window and the typing.
class TFormMInstalacji : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormMInstalacji(QWidget* parent = nullptr);
    ~TFormMInstalacji() override;

    // Shows the window modally; the place's ID after OK, else 0.
    QVariant Execute();

    // FormCreate's part on the row: the automatic code, the code as opened, the opening days.
    void Przygotuj();
    // A day box was clicked: the sum and count written, Monday ticked again when none is.
    void DzienClick();
    // Leaving the code: a changed code that the taxpayer already has is refused with the box.
    bool SprawdzKod();
    // Leaving the town: an empty post office takes the town.
    void MiastoExit();

protected:
    void checkBeforeSave() override;

private:
    QCheckBox* dzien(int k) const;
    std::unique_ptr<Ui::TFormMInstalacji> ui_;
    QString kodOtwarty_;
    bool autoKod_ = false;
};

extern QPointer<TFormMInstalacji> FormMInstalacji;

// The window's registry entries: the modal entry and the picker's "Execute".
void ZarejestrujMiejscaInstalacji();

}  // namespace rpr
