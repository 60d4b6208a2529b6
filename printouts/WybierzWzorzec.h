#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormaBazowa.h"

class QAction;

namespace Ui {
class TfrmWybierzWzorzec;
}

namespace rpr {

// The template chooser: on the current row of adsWzorceWydruku, the default template or the
// company's own file for it.
class TfrmWybierzWzorzec : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TfrmWybierzWzorzec(QWidget* parent = nullptr);
    ~TfrmWybierzWzorzec() override;

    // Window logic, callable without exec().
    void rbClick();
    // Writes the row and closes; a non-empty name of a missing file stays open with a balloon.
    bool ActionZapiszEditExecute();
    void ActionAnulujExecute();

private:
    void WybierzPlik();

    std::unique_ptr<Ui::TfrmWybierzWzorzec> ui_;
    QAction* ActionZapiszEdit = nullptr;
    QAction* ActionAnuluj = nullptr;
};

extern QPointer<TfrmWybierzWzorzec> frmWybierzWzorzec;

}  // namespace rpr
