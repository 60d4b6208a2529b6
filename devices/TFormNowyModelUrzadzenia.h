#pragma once

#include <QPointer>
#include <memory>

#include "shell/list/RecordWindow.h"

namespace Ui {
class TFormNowyModelUrzadzenia;
}

namespace rpr {

// The model dialog: the current model of ADSModUrzR (in insert or edit by the caller), its
// distributor and service firm. "Zapisz" refuses an empty name; a failed post keeps the dialog.
class TFormNowyModelUrzadzenia : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormNowyModelUrzadzenia(QWidget* parent = nullptr);
    ~TFormNowyModelUrzadzenia() override;

    // The model's ID after a successful save, else 0.
    int Execute();
    // "Dystrybutor" and "Serwis": the manufacturers' picker puts a chosen firm into the combo.
    void AcDystrybutorExecute();
    void AcSerwisExecute();

protected:
    void checkBeforeSave() override;

private:
    std::unique_ptr<Ui::TFormNowyModelUrzadzenia> ui_;
};

extern QPointer<TFormNowyModelUrzadzenia> FormNowyModelUrzadzenia;

}  // namespace rpr
