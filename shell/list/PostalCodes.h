#pragma once

#include <QString>

#include "core/PostalCodes.h"

namespace rpr::db {
class DataSet;
}  // namespace rpr::db

namespace rpr::list {

// What a postal-code editor is typed through.
inline const QString kPostalCodeMask = QStringLiteral("00-000;_");

// The fields of an address that a postal code may fill (empty name: not filled).
struct PostalTargets {
    QString town;
    QString postOffice;
    QString voivodeship;
    QString district;
    QString commune;
};

// On leaving a postal-code editor: when a target field of the current record is empty, looks the
// code up and fills only the empty targets; a code not in the dictionary changes nothing.
// True when something was filled.
bool fillFromPostalCode(db::DataSet& ds, const QString& code, const PostalTargets& targets);

}  // namespace rpr::list
