#pragma once

#include <QPointer>
#include <memory>

#include "shell/list/RecordWindow.h"

namespace Ui {
class TFormUS;
class TFormPrefixNIP;
}  // namespace Ui

namespace rpr {

// One tax office: the current row of ADSUs, put into insert or edit state by the caller.
class TFormUS : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormUS(QWidget* parent = nullptr);
    ~TFormUS() override;

private:
    std::unique_ptr<Ui::TFormUS> ui_;
};

// One NIP prefix of the current office (ADSNip in insert or edit state). Closing with OK checks
// the prefix and posts it; closing any other way cancels.
class TFormPrefixNIP : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormPrefixNIP(QWidget* parent = nullptr);
    ~TFormPrefixNIP() override;

    // FormShow: remembers the current prefix and shows it.
    void Przygotuj();
    // "Zapisz": the checks; false keeps the dialog open with the focus on the editor.
    bool Zapisz();

protected:
    void done(int r) override;

private:
    std::unique_ptr<Ui::TFormPrefixNIP> ui_;
    QString zapamietany_;
};

extern QPointer<TFormUS> FormUS;

}  // namespace rpr
