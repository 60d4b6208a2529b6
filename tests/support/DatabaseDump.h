#pragma once

#include <QString>
#include <QStringList>

namespace rpr::db {
class Connection;
}

namespace rpr::test {

// Every table of a database with all its rows in rowid order, one line a row: two dumps are
// equal exactly when nothing was written.
QString databaseDump(db::Connection& c);
QString databaseDump(const QString& file);
// The same without the columns named as "table.column" (case as in the schema): two dumps are
// equal exactly when nothing but those columns was written.
QString databaseDump(db::Connection& c, const QStringList& leftOut);

}  // namespace rpr::test
