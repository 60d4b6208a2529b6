#pragma once
// TEMPORARY stub until the real implementation is merged.
#include <QDateTime>
#include <QVariant>
namespace rpr::db {
double DoSerialu(const QDateTime& dt);
double DoSerialu(const QDate& d);
QDateTime ZSerialu(double serial);
QDate DataZSerialu(double serial);
bool JestData(const QVariant& v);
double DodajDoDaty(const QString& jednostka, double ile, double serial);
}  // namespace rpr::db
