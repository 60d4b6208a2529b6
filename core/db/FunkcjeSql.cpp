#include "core/db/FunkcjeSql.h"
namespace rpr::db {
void ZarejestrujFunkcjeSql(sqlite3*) {}
}
