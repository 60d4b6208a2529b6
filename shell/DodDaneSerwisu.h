#pragma once

#include <QPointer>
#include <QVariant>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TfrmDodDaneSerwisu;
}

namespace rpr {

// Further data of the service company (main service, partner id, the Datecs interface), edited in
// the company row of the main data module. "Zapisz" posts the row; closing any other way puts
// back the six fields as they were when the dialog opened and leaves the rest of the row's edits.
class TfrmDodDaneSerwisu : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TfrmDodDaneSerwisu(QWidget* parent = nullptr);
    ~TfrmDodDaneSerwisu() override;

    void FormShow();
    void ZapiszClick();
    void AnulujClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int wynik) override;

private:
    void PrzywrocPola();

    std::unique_ptr<Ui::TfrmDodDaneSerwisu> ui_;
    QVariantList naPoczatku_;        // the six fields when shown
    bool edycjaNaPoczatku_ = false;  // the row was already being edited
    bool pokazany_ = false;
};

// The dialog while it exists.
extern QPointer<TfrmDodDaneSerwisu> frmDodDaneSerwisu;

}  // namespace rpr
