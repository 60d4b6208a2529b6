#pragma once

#include <memory>

#include "core/db/DataSet.h"
#include "shell/FormaBazowa.h"

namespace Ui {
class TFormHistUrzadzen;
}

namespace rpr {

// The history of one device: its orders (status 2 and 3) with their log, and its inspections,
// the newest of which may be withdrawn, and a new one started.
class TFormHistUrzadzen : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormHistUrzadzen(QWidget* wlasciciel = nullptr);
    ~TFormHistUrzadzen() override;

    // The window's datasets opened for device `id`.
    void Przygotuj(int id);
    // Przygotuj and the modal run.
    void Execute(int id);
    void WycofajClick();
    void WykonajClick();

    db::DataSet* zlecenia() const { return zlecenia_; }
    db::DataSet* log() const { return log_; }
    db::DataSet* przeglady() const { return przeglady_; }

protected:
    void done(int wynik) override;

private:
    std::unique_ptr<Ui::TFormHistUrzadzen> ui_;
    db::DataSet* zlecenia_ = nullptr;
    db::DataSet* log_ = nullptr;
    db::DataSet* przeglady_ = nullptr;
    int id_ = 0;
};

}  // namespace rpr
