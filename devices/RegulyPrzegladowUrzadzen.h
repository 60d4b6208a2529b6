#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace rpr {

class TModul_bazy;
namespace db {
class DataSet;
}

// What happens to a device over its life: inspections, withdrawing the newest one, liquidation,
// and the device dataset's state around a device order. Each acts on the device whose ID it gets,
// not on the shared current row.

// --- Inspection
// A new inspection row of device `id` in ADSHPrzUrzadzen (the devices stand on it when listed):
// the device's mode as this and the next mode, its period, its inspection technician (else its
// caretaker) and today. False when there is no such device.
bool RozpocznijPrzeglad(TModul_bazy& m, int id);

enum class WynikPrzegladu {
    Zapisany,     // the inspection and the device written
    OkresZerowy,  // a period of 0: refused, the row stays for correction
    Powrot,       // the question answered with Cancel: back to the dialog
    Porzucony,    // the question answered with No: the dialog closes as cancelled
};
// "Zapisz": the inspection row and the device's last date, period, mode and inspection technician
// in one transaction; an active device gets its next date (date + period). A device with period 0
// asks first.
WynikPrzegladu ZapiszPrzegladUrzadzenia(TModul_bazy& m, int id);
// The inspection row being entered is dropped.
void PorzucPrzeglad(TModul_bazy& m);

// --- History
// "Wycofaj": after the question deletes the newest inspection of device `id` by date (equal
// dates: the one entered last) and gives the device the data of the newest remaining one, or no
// period, dates and mode when none remains (a liquidated device keeps its liquidation date).
// True when something was withdrawn.
bool WycofajPrzeglad(TModul_bazy& m, int id);

// --- Liquidation
// Stores the device's state and fault description; with a date also liquidates it (status 2,
// the date as its next date). One transaction.
void ZapiszLikwidacje(TModul_bazy& m, int id, const QDate& data, const QString& stan,
                      const QString& opis);

// The devices requeried and standing on device `id` when it is listed.
void OdswiezUrzadzenia(TModul_bazy& m, int id);

// The devices dataset while a device order is open: active and liquidated devices, unfiltered;
// its status parameters, filter and filtered flag come back when this ends.
class UrzadzeniaDlaZlecenia {
public:
    explicit UrzadzeniaDlaZlecenia(db::DataSet& urzadzenia);
    ~UrzadzeniaDlaZlecenia();
    UrzadzeniaDlaZlecenia(const UrzadzeniaDlaZlecenia&) = delete;
    UrzadzeniaDlaZlecenia& operator=(const UrzadzeniaDlaZlecenia&) = delete;

private:
    db::DataSet& ds_;
    QVariant status_, status2_;
    QString filtr_;
    bool filtrowane_ = false;
};

}  // namespace rpr
