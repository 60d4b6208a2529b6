/*
 * Registers four manufacturer windows as modal entries of the global window registry. Each window
 * is built from the hub's current manufacturer and range, and is run and deleted within the call.
 */
#include "exchange/okna/OknaProducentow.h"

#include <QPointer>

#include "exchange/hub/TransferDProd.h"
#include "exchange/okna/ElzabXMLExport.h"
#include "exchange/okna/EmarEksport.h"
#include "exchange/okna/TransPosnet.h"
#include "exchange/rzs/TransfRZS.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"

namespace rpr {

namespace {

// Makes the window for the hub's manufacturer and range and runs it modally; no hub, no window.
template <typename Okno>
void Zarejestruj(const char* nazwa) {
    WindowRegistry::global().registerModal(QString::fromLatin1(nazwa), [](QWidget* owner, const QVariantList&) {
        // With no hub open there is no manufacturer, so the entry returns an empty QVariant.
        if (!FormTransferDProd) return QVariant();
        const TFormTransferDProd& hub = *FormTransferDProd;
        QPointer<Okno> w = new Okno(owner, hub.ProducentID(), hub.DataOd(), hub.DataDo());
        const int wynik = list::runModal(*w);
        // If the window was already deleted while it ran, the QPointer is null and deleting null
        // does nothing.
        delete w.data();
        // The dialog's result code is handed back to whoever opened the entry.
        return QVariant(wynik);
    });
}

}  // namespace

void ZarejestrujOknaProducentow() {
    Zarejestruj<TfrmElzabXMLExport>("TfrmElzabXMLExport");
    Zarejestruj<TfrmEmarEksport>("TfrmEmarEksport");
    Zarejestruj<TfrmTransPosnet>("TfrmTransPosnet");
    Zarejestruj<TfrmTransferRZS>("TfrmTransferRZS");
}

}  // namespace rpr
