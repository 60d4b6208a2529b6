#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "exchange/rzs/Json.h"

namespace rpr {

// One row of a view or of the order items: the value of a column by name.
using WierszRZS = std::function<QVariant(const QString& kolumna)>;

enum class RodzajRZS { Fiskalizacja, Przeglad, Zlecenie };

struct OpcjeRZS {
    bool czesci = true;   // chkCzesci: parts too, not only services
    bool naprawa = true;  // chkNaprawa: "Naprawa kasy" for an order without items
};

// A date/time field's text: after 9 May 1945 the date "yyyy-mm-dd", a bare time "hh:mm:ss",
// anything else empty. `serial` is a day serial (days since 1899-12-30).
QString TekstDaty(const QVariant& serial);

// The code of a goods record's special kind.
QString KodRodzaju(const QVariant& rodzajId);

// One record of the given kind; `pozycje` are the order's items (orders only).
Json RekordRZS(RodzajRZS rodzaj, const WierszRZS& w, const std::vector<WierszRZS>& pozycje,
               const OpcjeRZS& opcje);

// The whole document: {"ZLECENIA":[records]}.
Json DokumentRZS(std::vector<Json> rekordy);

}  // namespace rpr
