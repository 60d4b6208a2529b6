#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

#include "exchange/eksport/NovitusEksport.h"

class QAction;

namespace Ui {
class TFormTransferDProd;
}

namespace rpr {

class TdmBazy_KS;

// "Eksport": one manufacturer and a date range; its registers, orders and inspections on three
// pages, the general workbook, and the manufacturer's own exports by its export template.
class TFormTransferDProd : public QDialog {
    Q_OBJECT
public:
    explicit TFormTransferDProd(QWidget* owner = nullptr);
    ~TFormTransferDProd() override;

    // The manufacturer chosen (the current ADSProducent row) and the range.
    qint64 ProducentID() const;
    double DataOd() const;
    double DataDo() const;

    void JvDBLookupComboKodProducentaChange();
    // Leaving the manufacturer box empty puts the current manufacturer back into it.
    void JvDBLookupComboKodProducentaExit();
    // Rebuilds the dataset of the page shown (closes it unless "Pokaż kasy" is ticked).
    void PokazStrone();
    void AcEksportExecute();

    // The Novitus options of "Parametry eksportu".
    eksport::novitus::Opcje OpcjeNovitus() const;
    // True when the service company's partner id is filled, after asking for it when it is not.
    bool UzupelnijIDPartnera();
    void EksportCzynnosciNovitus();
    void acNovitusInstalExecute();

    QAction* akcja(const QString& nazwa) const;
    // Closing in any way (the button, the window's close, Esc) stores the settings.
    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Stores the settings; the window goes when it is closed.
    void FormClose();
    void utworzAkcje();
    void adresy();
    void liczniki();
    std::unique_ptr<Ui::TFormTransferDProd> ui_;
    TdmBazy_KS* ks_ = nullptr;
};

extern QPointer<TFormTransferDProd> FormTransferDProd;

// The export folder chosen in the paths window (else the default one).
QString FolderEksportu();

// The Novitus partner department's address, the mails' recipient when the manufacturer has no
// address of its own; kept in the hub's settings ("AdresDzialuPartnera").
QString AdresDzialuPartnera();

// The hub's entry ("TFormTransferDProd") in the window registry, its Novitus actions and the
// manufacturer windows it opens.
void ZarejestrujEksport();

}  // namespace rpr
