#pragma once

#include <QString>
#include <QVariant>

namespace rpr::db {
class Connection;
class DataSet;
}  // namespace rpr::db

namespace rpr::list {

// A postal code's town and regions, from the postal-code dictionary.
struct PostalPlace {
    bool found = false;
    QString town;
    QVariant communeId, districtId, voivodeshipId;
};
PostalPlace findPostalCode(db::Connection& conn, const QString& code);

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
