#pragma once

#include <QPointer>
#include <memory>

#include "shell/FormStorage.h"
#include "shell/list/RecordWindow.h"

namespace Ui {
class TFormKasy;
}

namespace rpr {

class TdmKasaData;

// One register ("Kasa"): the current row of the main module's registers, put into edit by
// ExecuteForm. The rules live in core/moduly/RegulyKasy; other windows are reached through the
// window registry: "TFormTypKasy" and "TFormListaFirm" (pick "Execute"), "TFormMInstalacji",
// "TfrmInicjKasy" (new-installation flag), "TFormWykPrzegladu", "TfrmPoprDanePrzeglKasy",
// "TfrmWybierzReparantow" and "TFormWydruki" (register id) as modal entries, and the register
// list "TFrmListaKasTC" with its operation "StronaDoPrzegladu".
class TFormKasy : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormKasy(QWidget* parent = nullptr);
    ~TFormKasy() override;

    // Edits the current register modally; on OK the printouts window follows when asked.
    int ExecuteForm(int cmdType, bool czyPrint);
    // Remembers the numbers and the taxpayer, couples producer and model, and locks the taxpayer
    // to the taxpayer list's when that list exists.
    void FormShow();

    // --- producer and model
    void cbModelKasyEditEnter();
    void cbModelKasyEditExit();
    void cbProducentKasEditChange();
    void ActionTypyKasExecute();
    // --- taxpayer and place
    void cbPodatnikEditChange();
    void cbPodatnikEditExit();
    void cbMInstEditChange();
    void ActionFirmyEditExecute();
    void ActionInsertMinstExecute();
    void ActionPoprawMInstalacjiExecute();
    // --- unique number, warranty
    void DBEditNrUnikatowyEnter();
    void DBEditNrUnikatowyExit();
    void DBDateEditDataSprzedazyExit();
    // --- register events
    void acNewInstKasyExecute();
    void acEditInstKasyExecute();
    void acDelInstKasyExecute();
    void acWykonajPrzegladExecute();
    void acPoprawDatyExecute();
    void acDopiszWykreslRpr_EditExecute();
    // After an inspection or a correction closed with `wynik`.
    void PoPrzegladzie(int wynik);

    QString sOldNrUnikatowy;
    QString sOldNrSeryjny;

protected:
    void checkBeforeSave() override;
    void postRecord() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    db::DataSet& kasy() const;
    qint64 wartosc(const char* pole) const;
    void ustaw(const char* pole, const QVariant& v);
    void pokazPodatnika();
    void wlaczAkcjeMiejsc();
    void pokazReparantow();
    void instalacja(int nowa);
    // The balloon of a unique number another register holds; the number gets the focus.
    void numerIstnieje();

    std::unique_ptr<Ui::TFormKasy> ui_;
    std::unique_ptr<FormStorage> ustawienia_;  // chkOknoWydruki
    QPointer<TdmKasaData> wlasnyModul_;
    qint64 zapamietanyPodatnik_ = 0;
};

extern QPointer<TFormKasy> FormKasy;

// Registers the modal entry "TFormKasy" (cmdType, czyPrint).
void ZarejestrujOknoKasy();

}  // namespace rpr
