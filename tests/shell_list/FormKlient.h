#pragma once

#include <memory>

#include "shell/list/RecordWindow.h"

namespace Ui {
class FormKlient;
}

namespace rpr::test {

// The fixture record window: a client's code, name, address and NIP.
class FormKlient : public list::RecordWindow {
    Q_OBJECT
public:
    FormKlient(db::DataSource* src, bool anulujTylkoPrzyciskiem = false, QWidget* parent = nullptr);
    ~FormKlient() override;
    QString bladKontroli;  // refuses the save with this text when set
    // Failures shown by the application's handler with their own text.
    void bledyWlasnymTekstem() { saveErrorText.clear(); }

protected:
    void checkBeforeSave() override;

private:
    std::unique_ptr<Ui::FormKlient> ui_;
};

}  // namespace rpr::test
