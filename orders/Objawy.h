#pragma once

#include <QPointer>

#include "shell/list/ListWindow.h"

namespace rpr {

// The dictionary of frequent symptoms; "Wybierz" puts the chosen one into the current order.
class TFormObjawy : public list::ListWindow {
    Q_OBJECT
public:
    explicit TFormObjawy(QWidget* parent = nullptr);
    ~TFormObjawy() override;

    void AcWybierzExecute();
    void AcAnulujExecute();
    void AcUsunExecute();
};

extern QPointer<TFormObjawy> FormObjawy;

}  // namespace rpr
