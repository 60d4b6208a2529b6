#pragma once

#include <memory>

#include "shell/list/RecordWindow.h"

namespace Ui {
class TFormProducent;
}

namespace rpr {

// A manufacturer's, importer's or service firm's record ("Dane firmy"), on the list's dataset.
class TFormProducent : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormProducent(QWidget* parent = nullptr);
    ~TFormProducent() override;

    // Shows the controls of the chosen export template (by name: "RZS", "PartnerID").
    void cbSzablonChange();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pokazSzablon();
    void zapiszSekret(const QString& pole, const QString& tekst);
    std::unique_ptr<Ui::TFormProducent> ui_;
    bool laduje_ = false;
};

}  // namespace rpr
