#pragma once

#include "exchange/xls/Workbook.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads Excel 97–2003 workbooks (.xls: BIFF8 records in a compound file), trusting no length,
// count or sector chain of the file. Every refusal and every damage is an XlsError with a
// Polish text that can be shown as it is:
//   - not a compound file (an .xlsx among them), a file of Excel 5.0/95 (no "Workbook" stream)
//     or one encrypted with a password: refused with a message saying so;
//   - a damaged file: "Plik skoroszytu jest uszkodzony: ...".
//
// Cells come back as texts, numbers, dates (a number whose cell format is a date format,
// built-in or custom, converted from the file's 1900 or 1904 system to a day serial), booleans
// and errors; a formula gives its cached value. Blank cells are empty.
//
//   rpr::xls::Table towary = rpr::xls::readTable(path, QStringLiteral("Towary"));
//   const int kod = towary.columnIndex(QStringLiteral("KodTowaru"));
//   for (int r = 0; r < towary.rowCount(); ++r) use(towary.value(r, kod));
namespace rpr::xls {

Workbook readWorkbook(const QString& path);
Workbook readWorkbookBytes(const QByteArray& file);

// The rows of a defined name's rectangle under its first row, which names the columns.
class Table {
public:
    // One name per column of the rectangle, from the header row; an empty header cell gives
    // "F1", "F2", ... by the column's place, as the Excel data provider names it.
    QStringList columns;

    // The rows under the header, down to the last row of the rectangle that holds a value.
    int rowCount() const { return rows_; }
    // The cell of a row (from 0, under the header) and column; empty outside the table.
    const Cell& value(int row, int column) const { return body_.cell(row, column); }
    QList<Cell> row(int row) const;
    // The column's index by its exact name (letter case included); -1 when there is none.
    int columnIndex(const QString& name) const { return columns.indexOf(name); }

private:
    friend Table readTable(const Workbook& book, const QString& name);
    Sheet body_;
    int rows_ = 0;
};

// The table of a defined name (Excel's lookup: a workbook-wide name first, then a sheet-local
// one; letter case ignored). A missing name, one pointing to another workbook, a deleted range
// (#REF!) or a name that is not a range throw XlsError.
Table readTable(const Workbook& book, const QString& name);
Table readTable(const QString& path, const QString& name);

}  // namespace rpr::xls
