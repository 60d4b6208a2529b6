#pragma once

#include "exchange/xls/Workbook.h"

#include <QByteArray>
#include <QString>

// Writes Excel 97–2003 workbooks (.xls: BIFF8 records in a compound file).
//
//   rpr::xls::Workbook book;
//   rpr::xls::Sheet& sheet = book.addSheet(QStringLiteral("Serwis"));
//   sheet.appendRow({Cell::fromText("Nazwa firmy"), Cell::fromText("Nip")});
//   sheet.appendRow({Cell::fromText("Abc sp. z o.o."), Cell::fromNumber(42)});
//   book.addName(QStringLiteral("Towary"), 0, 0, 0, 1, 1);   // A1:B2 of the first sheet
//   rpr::xls::writeWorkbook(book, path);                       // throws XlsError
//
// Texts are written as Unicode (one byte per character when every character fits; a surrogate
// without its other half as U+FFFD, as the XML exports do), numbers as
// doubles, dates with the locale's short date format (a date with a time of day with the
// date-and-time format, a time of day alone with the time format), booleans and errors as such. An empty text leaves its cell blank, as
// Excel keeps a cell where nothing was typed (FreeXL refuses a workbook with an empty text).
namespace rpr::xls {

// Refused with XlsError before anything is written: no sheet; over 65,536 rows or 256 columns;
// a text over 32,767 characters; a sheet name empty, over 31 characters, holding any of
// []:*?/\ or used twice (letter case ignored); a number that is not finite; a date before
// 1 January 1900 or after 9999; a name that is empty, repeated in its scope, or pointing
// outside its sheet's rows and columns.
void checkWorkbook(const Workbook& book);

// The file's bytes; throws as checkWorkbook.
QByteArray encodeWorkbook(const Workbook& book);

// Writes the workbook to a temporary file beside `path` and renames it over `path` when
// complete: any failure leaves the old file as it was and no partial workbook. Throws XlsError.
void writeWorkbook(const Workbook& book, const QString& path);

}  // namespace rpr::xls
