#pragma once
// TEMPORARY stub until the real implementation is merged.
struct sqlite3;
namespace rpr::db {
void ZarejestrujFunkcjeSql(sqlite3* db);
}
