#pragma once

#include <QVariant>
#include <optional>

namespace rpr {

class TModul_bazy;
namespace db {
class DataSet;
}

// A date plus whole months with the month-end clamp (Jan 31 + 1 = Feb 28/29); 0 without a date.
// The end of a warranty from the sale date, the next inspection from the last one.
double DataPoMiesiacach(const QVariant& data, int miesiace);
// The day serial of a date value (QDate, QDateTime or a serial); 0 without a date.
double SerialDaty(const QVariant& data);

// How a changed last-inspection date goes into the device's inspection history.
enum class ZmianaPrzegladu { Dodaj, Popraw };

// The inspection row of the current device of ADSUrzadzenia for the last-inspection date
// `dataOst`: adds a row, or corrects the last one (none: adds the first), and posts it.
void ZapiszPrzeglad(TModul_bazy& m, ZmianaPrzegladu zmiana, double dataOst);

// A device without inspections (interval 0 or less) keeps no mode and no last date, and an
// active one no next date either.
void WyczyscPrzeglady(db::DataSet& urzadzenie);

// Saves the device being edited in ADSUrzadzenia: the history row (when asked) and the device
// in one transaction. A failure rolls both back and leaves the device's input in edit.
void ZapiszUrzadzenie(TModul_bazy& m, std::optional<ZmianaPrzegladu> przeglad);

}  // namespace rpr
