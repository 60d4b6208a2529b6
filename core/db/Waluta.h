#pragma once
// TEMPORARY stub until the real implementation is merged.
#include <QMetaType>
#include <QString>
#include <cmath>
namespace rpr::db {
class Currency {
public:
    Currency() = default;
    Currency(double v) : raw_(std::llround(v * 10000.0)) {}
    static Currency fromRaw(qint64 r) { Currency c; c.raw_ = r; return c; }
    qint64 raw() const { return raw_; }
    double toDouble() const { return raw_ / 10000.0; }
    QString toString() const { return QString::number(toDouble(), 'f', 4); }
    bool operator==(const Currency& o) const { return raw_ == o.raw_; }
private:
    qint64 raw_ = 0;
};
}  // namespace rpr::db
Q_DECLARE_METATYPE(rpr::db::Currency)
