#pragma once

#include <QPointer>
#include <memory>

#include "shell/list/ListWindow.h"

namespace Ui {
class FirmySzczegoly;
}

namespace rpr {

class TFormFirma;

// The taxpayers with their details, registers, devices and installation places; embedded, or a
// picker through Execute and ExecuteStr.
//
// Windows of other subsystems are reached by class name through the window registry and do
// nothing while unregistered: the register record "TFormKasy" and the device record
// "TFormUrzadzenie" (modal entries, arguments: the command, 1 edit, and the printout offer),
// the register list "TFrmListaKasTC", the device list "TFormListaUrzadzen" and the taxpayer
// printouts "TFormWydrukiFirm" (modal entry, argument: the taxpayer's Id).
class TFormListaFirm : public list::ListWindow {
    Q_OBJECT
public:
    explicit TFormListaFirm(QWidget* parent = nullptr);
    ~TFormListaFirm() override;

    // Pick entries positioned on the taxpayer code: the chosen Id (0 on cancel), or its code
    // (empty on cancel).
    int Execute(const QString& kod);
    QString ExecuteStr(const QString& kod);

    void AcInsertFirmeExecute();
    void AcPoprawFirmeExecute();
    void AcDeleteFirmeExecute();
    void AcDSPostFirmyAllExecute();
    void AcDSCancelFirmyAllExecute();
    void AcPrintWydrukiExecute();
    void AcPoprawKaseExecute();
    void AcPoprawUrzadzenieExecute();
    void LabelWWWClick();
    void LabelEmailClick();
    // The pager's page became active: the dataset of the page left closes, the page's opens.
    void AdvOfficePager1Change(int strona);

protected:
    void listShown() override;
    void listClosed() override;

private:
    // Creates the record window when absent, then inserts or edits and shows it.
    void pokazFirme(bool nowa);
    db::DataSet* zbiorStrony(int strona) const;
    std::unique_ptr<Ui::FirmySzczegoly> ui_;
    int strona_ = 0;
};

extern QPointer<TFormListaFirm> FormListaFirm;
extern QPointer<TFormFirma> FormFirma;

// Registers the list and its pick entries "Execute" and "ExecuteStr" under "TFormListaFirm".
void ZarejestrujListeFirm();

}  // namespace rpr
