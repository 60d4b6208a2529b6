#pragma once

#include <memory>

#include "shell/list/RecordWindow.h"

namespace Ui {
class TFormFirma;
}

namespace rpr {

// A taxpayer's record with its installation places, on the taxpayer list's dataset. The place
// window "TFormMInstalacji" is reached through the window registry (modal entry, no arguments).
class TFormFirma : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormFirma(QWidget* parent = nullptr);
    ~TFormFirma() override;

    void AcUSEditExecute();
    void ActionInsertMinstExecute();
    void ActionPoprawMInstalacjiExecute();
    void ActionDeleteMInstalacjiExecute();
    void ActionKopiujEditExecute();
    void AcRefreshExecute();
    void acToMInstalExecute();
    // Exit checks of the editors.
    void DBEditKodFirmyExit();
    void DBEditNipExit();
    void DBEditMiastoExit();
    void DBEditKodPocztowyExit();

protected:
    void showEvent(QShowEvent* e) override;
    void checkEditorsBeforeSave() override;
    void checkBeforeSave() override;
    void postRecord() override;
    void afterSave() override;
    // The places grid layout is stored under "FormFirma".
    void done(int r) override;

private:
    bool kodZajety() const;
    bool przygotujMiejsce();
    void pokazMiejsce();
    void wrocDoEdycji();
    std::unique_ptr<Ui::TFormFirma> ui_;
    QString kod_;        // the code when the window was activated
    QString zgloszony_;  // the duplicate code already reported on leaving the editor
};

}  // namespace rpr
