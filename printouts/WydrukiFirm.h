#pragma once

#include <QPointer>
#include <memory>

#include "printouts/PrintoutWindow.h"
#include "printouts/UstawKoperte.h"

namespace Ui {
class TFormWydrukiFirm;
}

namespace rpr {

// The taxpayer printouts: simple and extended tables of taxpayers (with their places and
// registers), and address envelopes, following the taxpayer list's filter and order.
class TFormWydrukiFirm : public PrintoutWindow {
    Q_OBJECT
public:
    explicit TFormWydrukiFirm(QWidget* parent = nullptr);
    ~TFormWydrukiFirm() override;

    enum Wydruk { TabelaProsta, TabelaRozbudowana, KopertaAdresowa };

    QString NazwaWzorca() const override;

    // --- Window logic, callable without exec().
    void Wybierz(int wydruk);
    bool acZmienKoperteExecute();
    const rpr::Koperta& koperta() const { return koperta_; }

protected:
    bool PrzygotujDane() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void RegulaWyboru();

    std::unique_ptr<Ui::TFormWydrukiFirm> ui_;
    rpr::Koperta koperta_;
    QString sqlFirm_;
};

extern QPointer<TFormWydrukiFirm> FormWydrukiFirm;

}  // namespace rpr
