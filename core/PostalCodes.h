#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace rpr::db {
class Connection;
}

namespace rpr {

// A postal code's town and regions, from the postal-code dictionary.
struct PostalPlace {
    bool found = false;
    QString town;
    QVariant communeId, districtId, voivodeshipId;
};

// The forms a postal code may be stored in: as typed through the mask ("95-060") and as its bare
// digits ("95060", kept so by older data). A code without five digits is only itself.
QStringList postalCodeForms(const QString& code);

// Looks a postal code up in the dictionary by its digits, whichever of the forms above either
// side holds.
PostalPlace findPostalCode(db::Connection& conn, const QString& code);

}  // namespace rpr
