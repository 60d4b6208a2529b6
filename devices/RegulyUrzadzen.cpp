/*
 * Writes a device's inspection history and the device record itself. ZapiszUrzadzenie opens a
 * transaction on ADOConReparant. Inside it, ZapiszPrzeglad adds or corrects the history row for
 * the device's last-inspection date, and WyczyscPrzeglady strips inspection data from a device
 * with no interval. The device is then posted and the transaction committed. The date helpers turn
 * a date value into a day serial and add whole months to it.
 */
#include "devices/RegulyUrzadzen.h"

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TModul_bazy.h"

namespace rpr {

namespace {

db::Field& pole(db::DataSet& ds, const char* nazwa) {
    return ds.fieldByName(QString::fromLatin1(nazwa));
}

// Gives 0 when the dataset is closed or empty. Reading a previous mode from an empty history
// therefore yields 0 instead of failing.
int liczba(db::DataSet& ds, const char* nazwa) {
    return ds.active() && !ds.isEmpty() ? pole(ds, nazwa).asInteger() : 0;
}

}  // namespace

double SerialDaty(const QVariant& data) {
    return DataPoMiesiacach(data, 0);
}

// A value that is not a date gives 0 before any conversion. A QDate or QDateTime is converted to
// its serial, and any other value is read as a serial already.
double DataPoMiesiacach(const QVariant& data, int miesiace) {
    if (!db::JestData(data)) return 0;
    const double serial = data.typeId() == QMetaType::QDate       ? db::DoSerialu(data.toDate())
                          : data.typeId() == QMetaType::QDateTime ? db::DoSerialu(data.toDateTime())
                                                                  : data.toDouble();
    // "m" is passed as the unit. SerialDaty calls this with 0 months, so it only normalises the
    // value.
    return db::DodajDoDaty(QStringLiteral("m"), miesiace, serial);
}

void ZapiszPrzeglad(TModul_bazy& m, ZmianaPrzegladu zmiana, double dataOst) {
    db::DataSet& urz = *m.ADSUrzadzenia;
    db::DataSet& hist = *m.ADSHPrzUrzadzen;
    m.OtworzBazy({m.ADSSerw, m.ADSHPrzUrzadzen});
    if (zmiana == ZmianaPrzegladu::Dodaj) {
        // Read before insert() because the insert moves to the new row. The new row's execution
        // mode is the previous row's next mode.
        const int trybPoprzedni = liczba(hist, "TrybNastID");
        hist.insert();
        pole(hist, "TrybWykonaniaID").setAsInteger(trybPoprzedni);
    } else if (hist.isEmpty()) {
        // A correction on an empty history has nothing to correct, so the first row is added
        // instead.
        hist.insert();
    } else {
        // The row corrected is the last one in the dataset's current order.
        hist.last();
        hist.edit();
    }
    pole(hist, "DataWykonania").setAsFloat(dataOst);
    pole(hist, "UrzadzenieID").setValue(pole(urz, "ID").value());
    pole(hist, "TrybNastID").setValue(pole(urz, "TrybZawiadOPrzID").value());
    pole(hist, "NaIleMiesiecy").setValue(pole(urz, "CoIlePrzeglad").value());
    const int tryb = pole(hist, "TrybWykonaniaID").asInteger();
    // A mode outside 1..4 is replaced by the device's mode. Example: the first row of an empty
    // history reads trybPoprzedni 0, so it gets TrybZawiadOPrzID.
    if (tryb < 1 || tryb > 4)
        pole(hist, "TrybWykonaniaID").setValue(pole(urz, "TrybZawiadOPrzID").value());
    hist.post();
}

void WyczyscPrzeglady(db::DataSet& urzadzenie) {
    // An interval above 0 keeps everything. For interval 0 or less, only status 1 loses its next
    // date; any other status keeps DataNastPrzegl.
    if (pole(urzadzenie, "CoIlePrzeglad").asInteger() > 0) return;
    pole(urzadzenie, "TrybZawiadOPrzID").clear();
    pole(urzadzenie, "DataOstPrzeglad").clear();
    if (pole(urzadzenie, "Status").asInteger() == 1) pole(urzadzenie, "DataNastPrzegl").clear();
}

void ZapiszUrzadzenie(TModul_bazy& m, std::optional<ZmianaPrzegladu> przeglad) {
    db::DataSet& urz = *m.ADSUrzadzenia;
    db::Transakcja t(m.ADOConReparant);
    // The history row is written first, from DataOstPrzeglad. WyczyscPrzeglady may clear that
    // field next, and the date would then be lost.
    if (przeglad) ZapiszPrzeglad(m, *przeglad, SerialDaty(pole(urz, "DataOstPrzeglad").value()));
    WyczyscPrzeglady(urz);
    if (urz.editing()) urz.post();
    // Reached only when every step above returned without throwing.
    t.commit();
}

}  // namespace rpr
