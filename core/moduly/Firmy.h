#pragma once

#include <QString>
#include <QVariant>

namespace rpr {

namespace db {
class DataSet;
}

// Rules of the taxpayers (table TFirmy) and their installation places (TMInstal).

// Why the taxpayer may not be deleted, or an empty text: registers it owns or that stand at one
// of its places, devices it owns or that stand at one of its places.
QString PowodOdmowyUsunieciaFirmy(qint64 id);

// Deletes the current taxpayer of `firmy` with its installation places, in one transaction: a
// failure leaves both.
void UsunFirmeZMiejscami(db::DataSet& firmy);

// Why the installation place may not be deleted (a register or a device stands there), or an
// empty text.
QString PowodOdmowyUsunieciaMiejsca(qint64 id);

// Another taxpayer (not `pominId`) already has the code, in any letter case.
bool KodFirmyZajety(const QString& kod, qint64 pominId);

// The tax office owning the NIP's prefix (its first three characters), or an invalid value:
// a NIP of two characters or less, or a prefix without an office.
QVariant UrzadPrefiksuNip(const QString& nip);

}  // namespace rpr
