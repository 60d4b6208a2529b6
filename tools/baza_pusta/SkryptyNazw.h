#pragma once

#include <QString>

namespace rpr::db {
class Connection;
}

namespace rpr {

// Writes the scripts of the prefixed objects (a view and its INSTEAD OF triggers per object,
// one statement a file) into the version folders under `folderSql`, from the columns of the
// base tables of a database at version 35. Earlier files of these objects are replaced.
void ZapiszSkryptyNazw(db::Connection& con, const QString& folderSql);

}  // namespace rpr
