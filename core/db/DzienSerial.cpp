#include "core/db/DzienSerial.h"
#include <cmath>
namespace rpr::db {
static const QDate kEpoka(1899, 12, 30);
double DoSerialu(const QDateTime& dt) {
    if (!dt.isValid()) return 0;
    return kEpoka.daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}
double DoSerialu(const QDate& d) { return d.isValid() ? double(kEpoka.daysTo(d)) : 0; }
QDateTime ZSerialu(double s) {
    if (s == 0) return {};
    const double dni = std::floor(s);
    return QDateTime(kEpoka.addDays(qint64(dni)), QTime(0, 0)).addMSecs(qint64(std::llround((s - dni) * 86400000.0)));
}
QDate DataZSerialu(double s) { return s == 0 ? QDate() : ZSerialu(s).date(); }
bool JestData(const QVariant& v) { return v.isValid() && !v.isNull() && v.toDouble() != 0; }
double DodajDoDaty(const QString&, double ile, double serial) { return serial == 0 ? 0 : serial + ile; }
}  // namespace rpr::db
