#pragma once

#include <QtGlobal>

namespace rpr {

namespace db {
class Connection;
}

// Reads the schema version of the open main database into `wersja` (a missing row is written
// with 0). An older schema is upgraded after the user's confirmation: the connection is closed
// for the upgrade and opened again afterwards. A refused or failed upgrade and a newer schema
// raise an exception with the text for the user.
void SprawdzWersjeBazy(db::Connection& con, quint16& wersja);

}  // namespace rpr
