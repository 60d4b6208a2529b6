#pragma once

#include <QString>

#include "core/db/DataSet.h"

namespace rpr {
class TdmBazy_KS;
}

// What the export hub does on its datasets, without its window.
namespace rpr::eksport {

// The events that select the registers of the first page ("Uwzględnij zdarzenia").
struct ZdarzeniaKas {
    bool instalacja = true;
    bool sprzedaz = true;
    bool fiskalizacja = true;
};

// First page: the design SQL of adsKasySprz with the ticked events of manufacturer `prId` in
// od..doDnia, ORed (none ticked: no register). Closed and left closed when `pokaz` is false.
void OtworzKasySprzedane(TdmBazy_KS& ks, bool pokaz, qint64 prId, double od, double doDnia,
                         const ZdarzeniaKas& z);
// Second and third pages; the manufacturer's cards are reopened in any case.
void OtworzZlecenia(TdmBazy_KS& ks, bool pokaz, qint64 prId, double od, double doDnia);
void OtworzPrzeglady(TdmBazy_KS& ks, bool pokaz, qint64 prId, double od, double doDnia);

// The general workbook of the current row of `producent` (ADSProducent): asks, writes
// `folder`/code.xls, stores today as its DataOstatniegoTransferu and says so. False when the
// user did not answer Yes. A failure throws Wyjatek with the old workbook, no temporary file and
// the transfer date as they were.
bool EksportujSkoroszytOgolny(db::Connection& con, db::DataSet& producent, const QString& folder,
                              double od, double doDnia);

}  // namespace rpr::eksport
