#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <exception>
#include <string>
#include <utility>
#include <vector>

// The workbook model shared by the .xls writer and reader: sheets of cells and defined names.
// Dates are day serials (days since 1899-12-30, the fraction is the time of day), as everywhere
// in the program; the file's own date systems are converted on the way in and out.
namespace rpr::xls {

// A failure with a Polish text for the user (a refused workbook, a damaged file, a missing name).
class XlsError : public std::exception {
public:
    explicit XlsError(QString text) : text_(std::move(text)), utf8_(text_.toStdString()) {}
    const QString& text() const noexcept { return text_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString text_;
    std::string utf8_;
};

enum class CellType { Empty, Text, Number, Date, Boolean, Error };

// One cell's value.
class Cell {
public:
    Cell() = default;
    static Cell fromText(const QString& text);
    static Cell fromNumber(double value);
    // A day serial; 0 <= serial < 1 is a time of day alone.
    static Cell fromDate(double daySerial);
    static Cell fromBoolean(bool value);
    // Excel's error code: 0x00 #NULL!, 0x07 #DIV/0!, 0x0F #VALUE!, 0x17 #REF!, 0x1D #NAME?,
    // 0x24 #NUM!, 0x2A #N/A.
    static Cell fromError(int code);
    // Null → empty; QString → text; bool → boolean; QDate/QDateTime (local time) → date;
    // any other number → number; anything else → its text.
    static Cell fromVariant(const QVariant& value);

    CellType type() const { return type_; }
    bool isEmpty() const { return type_ == CellType::Empty; }
    // The text of a text cell; empty for the others.
    const QString& text() const { return text_; }
    // The number, the day serial of a date, 1/0 of a boolean, the code of an error.
    double number() const { return number_; }
    bool boolean() const { return number_ != 0; }
    // "#DIV/0!" and the like for an error cell; empty otherwise.
    QString errorText() const;
    // Empty → null QVariant; text → QString; number and date → double; boolean → bool;
    // error → its text.
    QVariant toVariant() const;

    friend bool operator==(const Cell& a, const Cell& b) {
        return a.type_ == b.type_ && a.text_ == b.text_ &&
               (a.number_ == b.number_ || (a.number_ != a.number_ && b.number_ != b.number_));
    }

private:
    Cell(CellType type, double number, const QString& text = {}) : type_(type), text_(text), number_(number) {}

    CellType type_ = CellType::Empty;
    QString text_;
    double number_ = 0;
};

// One worksheet. Cells are kept sparsely, so a few far-away cells cost little.
class Sheet {
public:
    Sheet() = default;
    explicit Sheet(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    // One past the last row holding a non-empty cell (or appended); one past the last column
    // holding a non-empty cell.
    int rowCount() const { return rowCount_; }
    int columnCount() const { return columns_; }

    // An empty cell where nothing was set. Rows and columns count from 0.
    const Cell& cell(int row, int column) const;
    // Setting an empty cell removes it.
    void setCell(int row, int column, const Cell& cell);
    // Puts the cells into the row after the last one (row 0 in an empty sheet).
    void appendRow(const QList<Cell>& cells);
    // The row's cells from column 0 to its last non-empty cell.
    QList<Cell> row(int row) const;
    // Non-empty cells of a row as (column, cell), by column.
    const std::vector<std::pair<int, Cell>>& rowCells(int row) const;

    // Column widths in characters (Excel's unit); 0 or a missing entry keeps the default width.
    const QList<double>& columnWidths() const { return widths_; }
    void setColumnWidth(int column, double characters);

private:
    using Cells = std::vector<std::pair<int, Cell>>;
    // Rows that hold cells, by row number.
    std::vector<std::pair<int, Cells>> rows_;
    QString name_;
    int rowCount_ = 0;
    int columns_ = 0;
    QList<double> widths_;
};

// A defined name: a workbook-wide or sheet-local name of a rectangle of one sheet.
struct DefinedName {
    enum class Target {
        Range,          // a rectangle of one of this workbook's sheets
        OtherWorkbook,  // a reference to another workbook
        Deleted,        // #REF!: the sheet or cells it named are gone
        Other,          // a formula or constant, not a plain reference
    };

    QString name;
    int scope = -1;  // the sheet index of a sheet-local name; -1 for the whole workbook
    Target target = Target::Range;
    int sheet = 0;
    int firstRow = 0, firstColumn = 0;
    int lastRow = 0, lastColumn = 0;  // inclusive
};

class Workbook {
public:
    QList<Sheet> sheets;
    QList<DefinedName> names;

    // Adds an empty sheet and returns it (valid until the next sheet is added).
    Sheet& addSheet(const QString& name);
    // Adds a name for the rectangle [firstRow..lastRow] × [firstColumn..lastColumn] of a sheet;
    // scope -1 makes it workbook-wide, a sheet index makes it local to that sheet.
    void addName(const QString& name, int sheet, int firstRow, int firstColumn, int lastRow,
                 int lastColumn, int scope = -1);

    // The sheet of that name (letter case ignored), or nullptr.
    const Sheet* sheet(const QString& name) const;
    // The name as Excel looks it up: a workbook-wide one first, then a sheet-local one;
    // letter case ignored. nullptr when there is none.
    const DefinedName* name(const QString& name) const;
};

// Converts between the program's day serials and Excel's serials of the 1900 system. Excel counts
// a 29 February 1900 that never was, so serials from 1 to 60 lie one day off ours; below 1 both
// are a time of day alone.
double excelSerialToDay(double excelSerial, bool system1904 = false);
double dayToExcelSerial(double daySerial);

// "A1", "IV65536": a cell's address in Excel's notation, for messages.
QString cellAddress(int row, int column);

}  // namespace rpr::xls
