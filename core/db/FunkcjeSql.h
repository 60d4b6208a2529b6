#pragma once

#include <sqlite3.h>

namespace rpr::db {

// Registers on a connection the functions the program's SQL uses:
//   NOW()                 the current local date-time as a day serial (from rpr::ui().now())
//   DATE()                today as a day serial, no time (date() with arguments stays SQLite's)
//   YEAR(d) MONTH(d) DAY(d)   NULL for NULL and for 0 ("no date")
//   DATEADD(unit, n, d)   see DodajDoDaty; NULL n or d gives NULL
//   CINT(x)               rounded to a whole number, halves to even; numeric text converts
//   CBOOL(x)              1 for non-zero, 0 for zero
//   upper(x) lower(x)     Unicode
//   like(pattern, text[, escape])   case-insensitive for every Unicode letter
// and the collation PL (Polish alphabetical order, case ignored).
// The LIKE operator then uses like() above; PRAGMA case_sensitive_like would put SQLite's own
// back, so it must not be used. Throws rpr::Wyjatek when SQLite refuses a registration.
void ZarejestrujFunkcjeSql(sqlite3* db);

}  // namespace rpr::db
