#pragma once

namespace rpr {

// The manufacturer windows the export hub opens for its manufacturer and range:
// "TfrmElzabXMLExport", "TfrmEmarEksport", "TfrmTransPosnet" and "TfrmTransferRZS".
void ZarejestrujOknaProducentow();

}  // namespace rpr
