#pragma once

#include <QPointer>
#include <memory>

#include "core/db/DataSource.h"
#include "shell/FormaBazowa.h"

namespace Ui {
class TfrmKSLista;
}  // namespace Ui

namespace rpr {

// The read-only service book of the current register of ADSKasy: its marked place changes and
// memory replacements, its orders with the book's data, its statutory inspections. Each page
// opens its query when shown and closes it when hidden.
class TfrmKSLista : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TfrmKSLista(QWidget* parent = nullptr);
    ~TfrmKSLista() override;

    // Shows page `strona` (0-based), opening its query and closing the others.
    void PokazStrone(int strona);
    // "Popraw": the service-book editor on the current order; nothing without orders.
    void PoprawClick();

    db::DataSet* adsZmianyKS = nullptr;
    db::DataSet* ADSHPrzegl = nullptr;

private:
    std::unique_ptr<Ui::TfrmKSLista> ui_;
};

extern QPointer<TfrmKSLista> frmKSLista;

// The book ("TfrmKSLista", modal) and the editor ("TfrmKSInterwSerwisu", modal; argument: the
// order dataset as a QObject*).
void ZarejestrujKsiazkeSerwisowa();

}  // namespace rpr
