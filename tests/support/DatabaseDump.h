#pragma once

#include <QString>

namespace rpr::db {
class Connection;
}

namespace rpr::test {

// Every table of a database with all its rows in rowid order, one line a row: two dumps are
// equal exactly when nothing was written.
QString databaseDump(db::Connection& c);
QString databaseDump(const QString& file);

}  // namespace rpr::test
