#pragma once

#include <QPointer>

#include "shell/list/ListWindow.h"

namespace rpr {

class TFormRodzajKasy;

// The register models ("Modele kas fiskalnych"): embedded in the main window, or a picker
// through Execute.
class TFormTypKasy : public list::ListWindow {
    Q_OBJECT
public:
    explicit TFormTypKasy(QWidget* parent = nullptr);
    ~TFormTypKasy() override;

    // The picker: positioned on the model named `KasaToFind` (else the first row); the chosen
    // model's ID, 0 on cancel.
    int Execute(const QString& KasaToFind);

    void DataSetInsertExecute();
    void DataSetPoprawExecute();
    void DataSetDeleteExecute();

protected:
    void listShown() override;
    void listClosed() override;

private:
    void pokazModel();
};

extern QPointer<TFormTypKasy> FormTypKasy;
extern QPointer<TFormRodzajKasy> FormRodzajKasy;

// Registers the list and its pick entry "Execute" under "TFormTypKasy".
void ZarejestrujTypyKas();

}  // namespace rpr
