#pragma once

#include <QPointer>
#include <memory>

#include "shell/list/ListWindow.h"

namespace Ui {
class ProducenciSzczegoly;
}

class QActionGroup;

namespace rpr {

class TFormProducent;
class TFormProdKontakt;

// Manufacturers, importers and service firms with their contact persons.
class TFormProducenci : public list::ListWindow {
    Q_OBJECT
public:
    explicit TFormProducenci(QWidget* parent = nullptr);
    ~TFormProducenci() override;

    // Picks a firm positioned on its id; the chosen id, 0 on cancel.
    int Execute(int id);

    void AcInsertProducentaExecute();
    void AcPoprawProducentExecute();
    void AcDeleteProducentaExecute();
    void AcPostProducentExecute();
    void AcCancelProducentExecute();
    void AcInsertKontaktExecute();
    void AcPoprawKontaktExecute();
    void AcDeleteKontaktExecute();
    void AcRefreshKontaktExecute();
    void LabelWWWClick();
    void DBTextEmailClick();

private:
    QStringList ograniczenia() const;
    void pokazKontakt();
    std::unique_ptr<Ui::ProducenciSzczegoly> ui_;
    QActionGroup* typy_ = nullptr;
};

extern QPointer<TFormProducenci> FormProducenci;
extern QPointer<TFormProducent> FormProducent;
extern QPointer<TFormProdKontakt> FormProdKontakt;

// Registers the list and its pick entry "Execute" under "TFormProducenci".
void ZarejestrujProducentow();

}  // namespace rpr
