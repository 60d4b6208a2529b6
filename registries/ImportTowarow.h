#pragma once

#include <QPointer>
#include <memory>

#include "registries/ImpTowDM.h"
#include "shell/FormaBazowa.h"

namespace Ui {
class JvWizardPlik;
class JvWizardDomyslne;
class JvWizardImport;
}  // namespace Ui

namespace rpr {

class FormStorage;

// The goods import wizard: the workbook, the defaults for absent columns, the import.
class TFormImportTowarow : public TfrmWizard {
    Q_OBJECT
public:
    explicit TFormImportTowarow(QWidget* parent = nullptr);
    ~TFormImportTowarow() override;

    int strona() const;
    // "Dalej": from the file page only with the workbook connected; from the defaults page after
    // their keys are stored.
    void DalejClick();
    void WsteczClick();
    // Opens the workbook of the file editor; false keeps the wizard on the first page.
    bool Polacz();
    void ImportujClick();
    void StopClick();
    void WybierzPlikClick();
    // The defaults of the second page and the code-conflict choice of the third.
    DomyslneImportuTowarow domyslne() const;
    KonfliktKoduTowaru konflikt() const;

protected:
    void done(int r) override;

private:
    void pokazStrone(int i);
    void pokazDomyslne();
    void zapiszKlucze();
    std::unique_ptr<Ui::JvWizardPlik> plik_;
    std::unique_ptr<Ui::JvWizardDomyslne> domyslne_;
    std::unique_ptr<Ui::JvWizardImport> import_;
    std::unique_ptr<FormStorage> ustawienia_;
    bool stop_ = false;
    bool importuje_ = false;
};

extern QPointer<TFormImportTowarow> FormImportTowarow;

}  // namespace rpr
