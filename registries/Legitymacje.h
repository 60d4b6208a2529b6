#pragma once

#include <memory>

#include "shell/list/RecordWindow.h"

namespace Ui {
class TFormLegitymacja;
}

namespace rpr {

// A technician's ID card ("Legitymacja"): one per manufacturer; a changed number may be carried
// into the history of his registers of that manufacturer in the same save.
class TFormLegitymacja : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormLegitymacja(QWidget* parent = nullptr);
    ~TFormLegitymacja() override;

    // Leaving the issue date with no expiry: the expiry becomes the issue date plus 12 months.
    void DataOtrzymExit();

protected:
    void showEvent(QShowEvent* e) override;
    void checkBeforeSave() override;
    void postRecord() override;

private:
    void pokazProducentow();
    std::unique_ptr<Ui::TFormLegitymacja> ui_;
    QString numer_;         // the card number when the window was shown
    qint64 producent_ = 0;  // and its manufacturer
    bool przenumeruj_ = false;
};

}  // namespace rpr
