#pragma once

#include <QString>

#include "core/upgrade/Aktualizacja.h"

namespace rpr {

namespace db {
class Connection;
}

// The empty main database, built by the program's own upgrade from the base script of the
// program folder (sql/base/reparant_v1.sql) without a screen: the check is accepted, every
// question is answered No and the tax-office reference file is the one ZbudujPlikUrzedow makes
// from the program folder's list, so the database carries those offices. The result is
// written compacted to `plik` (which must not exist). Below version 35 only the built-in steps
// run (with the columns of version 35 added when `doWersji` is 35). Throws Wyjatek with the
// messages of a failed upgrade.
void ZbudujPustaBaze(const QString& folderProgramu, const QString& plik,
                     int doWersji = kWymaganaWersjaBazy);

// The empty numbering database from sql/numery/numery.sql of the program folder.
void ZbudujBazeNumerow(const QString& folderProgramu, const QString& plik);

// A tax-office reference file with its table and no office.
void UtworzPustyPlikUrzedow(const QString& plik);

// The list of the official tax offices beside the program (sql/base), "Kod;Nazwa" in UTF-8.
QString PlikListyUrzedow(const QString& folderProgramu);

// The tax-office reference file (`plik`, which must not exist) from that list. Each office
// gets SERW_ID 357 + its place in code order, so that no office of an older database (keys 1 to
// 357) is taken for it by key; KOD_US and Kod_RPR its four-digit code, Nazwa its name and Kod
// its short name, which starts with the town or city district as people write it and keeps the
// office's number or kind ("BIAŁYSTOK I", "BIAŁYSTOK (PODLASKI)", "WARSZAWA-MOKOTÓW"): a town
// the name writes after "W" or "WE" is turned into its nominative by the list of towns beside
// the list of offices (miejscowosci-urzedow.csv, "Miejscownik;Mianownik"). The list has no
// addresses, contacts or Novitus ids. A malformed list, an office in a town the list of towns
// lacks, or two offices that would get one short name, are refused (Wyjatek).
void ZbudujPlikUrzedow(const QString& plikListy, const QString& plik);

// A text of the schema that changes only when the schema does: tables with their columns,
// declared types, keys and defaults, and their row counts; views with their columns and SQL;
// triggers and indexes with their SQL. In name order.
QString ZrzutSchematu(db::Connection& con);

}  // namespace rpr
