#pragma once

#include <QString>

#include "core/upgrade/Aktualizacja.h"

namespace rpr {

namespace db {
class Connection;
}

// The empty main database, built by the program's own upgrade from the base script of the
// program folder (sql/base/reparant_v1.sql) without a screen: the check is accepted, every
// question is answered No and the tax-office reference file holds no office. The result is
// written compacted to `plik` (which must not exist). Below version 35 only the built-in steps
// run (with the columns of version 35 added when `doWersji` is 35). Throws Wyjatek with the
// messages of a failed upgrade.
void ZbudujPustaBaze(const QString& folderProgramu, const QString& plik,
                     int doWersji = kWymaganaWersjaBazy);

// The empty numbering database from sql/numery/numery.sql of the program folder.
void ZbudujBazeNumerow(const QString& folderProgramu, const QString& plik);

// A tax-office reference file with its table and no office.
void UtworzPustyPlikUrzedow(const QString& plik);

// A text of the schema that changes only when the schema does: tables with their columns,
// declared types, keys and defaults, and their row counts; views with their columns and SQL;
// triggers and indexes with their SQL. In name order.
QString ZrzutSchematu(db::Connection& con);

}  // namespace rpr
