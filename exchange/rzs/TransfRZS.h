#pragma once

#include <QPointer>
#include <QUrl>
#include <map>
#include <memory>
#include <optional>

#include "exchange/rzs/DaneRZS.h"
#include "exchange/rzs/KlientRZS.h"
#include "shell/FormaBazowa.h"

class QAction;

namespace Ui {
class TfrmTransferRZS;
}

namespace rpr {

namespace db {
class DataSet;
}

// "Transfer API RZS": the fiscalisations, inspections and repair orders of one manufacturer's
// registers in the range, each page sent as one request to the manufacturer's web API.
class TfrmTransferRZS : public Tforma_bazowa {
    Q_OBJECT
public:
    TfrmTransferRZS(QWidget* parent, qint64 prID, double d1, double d2);
    ~TfrmTransferRZS() override;

    // The document of the page shown: {"ZLECENIA":[...]} of its rows.
    QString JSONBiezacejZakladki();
    // Sends the page shown with mod "zlecenia_add"; false when nothing was sent.
    bool WyslijBiezacaZakladke();
    // The connection test; false when nothing was sent or the reply was not "OK".
    bool SprawdzAPI();
    // The items of the orders of the range, read in one query, by the order's zlNewID; each
    // order's items in the order of the table.
    std::map<qint64, std::vector<WierszRZS>> PozycjeZlecen();
    // Whether a request is running (sending and testing are disabled meanwhile).
    bool wysylanie() const { return wysylanie_; }

    // The help button: the maker's help page of this window in the browser.
    void PomocClick();

    QAction* akcja(const QString& nazwa) const;

    db::DataSet* adsRZSFiskal = nullptr;
    db::DataSet* adsRZSPrzeglad = nullptr;
    db::DataSet* adsRZSZlecenia = nullptr;
    db::DataSet* adsPozDZlecTr = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool WyslijDane(const QString& mod);
    // The request with the stored credentials, sending and testing disabled meanwhile; none
    // when one is running or the credentials were not given.
    std::optional<WynikRZS> Zapytanie(const QString& mod, const QString& json);
    void pglTransfRZSChange();
    void zablokuj(bool b);

    std::unique_ptr<Ui::TfrmTransferRZS> ui_;
    qint64 prID_;
    QString sJSON;
    QString sResp;
    bool wysylanie_ = false;
};

extern QPointer<TfrmTransferRZS> frmTransferRZS;

// The maker's help page of the transfer window.
QUrl AdresPomocyRZS();

}  // namespace rpr
