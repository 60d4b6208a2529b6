/*
 * Implements the sparse workbook model: cells built from Qt values and turned back, sheets kept as
 * row-sorted vectors of column-sorted cells found by binary search, and lookups of sheets and
 * defined names. Sheet updates rowCount_ and columns_ on every setCell, so callers never scan rows
 * to get the extent. Helpers convert day serials to and from Excel's 1900 and 1904 serials and
 * format A1 addresses.
 */
#include "exchange/xls/Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace rpr::xls {

namespace {

// Shared empty row that rowCells returns for a row without cells, so callers always get a
// reference.
const std::vector<std::pair<int, Cell>>& noCells() {
    static const std::vector<std::pair<int, Cell>> none;
    return none;
}

// Shared empty cell that cell() returns by reference for any position never set.
const Cell& emptyCell() {
    static const Cell empty;
    return empty;
}

// Day serial of a local date and time: days since 1899-12-30.
double daySerial(const QDate& date, const QTime& time) {
    // Julian day numbers make the difference a plain day count: 1900-01-01 gives 2.
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    const double day = double(date.toJulianDay() - base);
    // An invalid QTime, as passed for a plain QDate, counts as midnight.
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    // Before the base day the fraction counts forward from the day's start too.
    return day >= 0 ? day + fraction : day - fraction;
}

}  // namespace

Cell Cell::fromText(const QString& text) { return Cell(CellType::Text, 0, text); }
Cell Cell::fromNumber(double value) { return Cell(CellType::Number, value); }
Cell Cell::fromDate(double daySerial) { return Cell(CellType::Date, daySerial); }
Cell Cell::fromBoolean(bool value) { return Cell(CellType::Boolean, value ? 1 : 0); }
Cell Cell::fromError(int code) { return Cell(CellType::Error, code); }

Cell Cell::fromVariant(const QVariant& value) {
    // Null and invalid variants both give an empty cell, which setCell treats as a removal.
    if (value.isNull() || !value.isValid()) return {};
    switch (value.typeId()) {
    case QMetaType::QString: return fromText(value.toString());
    case QMetaType::Bool: return fromBoolean(value.toBool());
    // A plain date becomes a whole-number serial; a date-time is first shifted to local time, so
    // the fraction is the local clock time.
    case QMetaType::QDate: return fromDate(daySerial(value.toDate(), QTime()));
    case QMetaType::QDateTime: {
        const QDateTime local = value.toDateTime().toLocalTime();
        return fromDate(daySerial(local.date(), local.time()));
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return fromNumber(value.toDouble());
    // Any other type keeps only its toString text.
    default: return fromText(value.toString());
    }
}

QString Cell::errorText() const {
    if (type_ != CellType::Error) return {};
    switch (int(number_)) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    // Codes outside the table still read as errors, for example code 5 gives "#ERR5!".
    default: return QStringLiteral("#ERR%1!").arg(int(number_));
    }
}

QVariant Cell::toVariant() const {
    switch (type_) {
    case CellType::Empty: return {};
    case CellType::Text: return text_;
    case CellType::Number:
    // A date comes back as its day serial, not as a QDate, so callers must check type() to tell it
    // from a number.
    case CellType::Date: return number_;
    case CellType::Boolean: return boolean();
    case CellType::Error: return errorText();
    }
    return {};
}

namespace {

// Binary search over (index, value) pairs sorted by index: returns the first entry whose index is
// not below the one sought, which is either the match or the place to insert it.
template <typename List>
auto findIndex(List& list, int index) {
    return std::lower_bound(list.begin(), list.end(), index,
                            [](const auto& entry, int i) { return entry.first < i; });
}

}  // namespace

const Cell& Sheet::cell(int row, int column) const {
    const Cells& cells = rowCells(row);
    auto it = findIndex(cells, column);
    return it != cells.end() && it->first == column ? it->second : emptyCell();
}

void Sheet::setCell(int row, int column, const Cell& cell) {
    // Negative positions are dropped without effect.
    if (row < 0 || column < 0) return;
    if (cell.isEmpty()) {
        auto r = findIndex(rows_, row);
        if (r == rows_.end() || r->first != row) return;
        auto it = findIndex(r->second, column);
        if (it == r->second.end() || it->first != column) return;
        r->second.erase(it);
        // Keeps every stored row non-empty, which the extent scan below relies on when it reads
        // back().
        if (r->second.empty()) rows_.erase(r);
        // Both extents are rebuilt from the cells that remain, so removing the last cell of the
        // bottom row lowers rowCount, also below a row counted only by appendRow.
        rowCount_ = rows_.empty() ? 0 : rows_.back().first + 1;
        columns_ = 0;
        for (const auto& [index, cells] : rows_) columns_ = std::max(columns_, cells.back().first + 1);
        return;
    }
    // Rows and cells usually come in order: then they are appended.
    auto r = rows_.empty() || rows_.back().first < row ? rows_.end()
             : rows_.back().first == row                 ? rows_.end() - 1
                                                         : findIndex(rows_, row);
    // A missing row is inserted at its sorted place, so rows_ stays ordered by row number.
    if (r == rows_.end() || r->first != row) r = rows_.insert(r, {row, Cells()});
    Cells& cells = r->second;
    // Cells given in column order are appended without a search; an existing column is
    // overwritten, any other is inserted in sorted place.
    if (cells.empty() || cells.back().first < column) {
        cells.emplace_back(column, cell);
    } else {
        auto it = findIndex(cells, column);
        if (it != cells.end() && it->first == column) it->second = cell;
        else cells.emplace(it, column, cell);
    }
    rowCount_ = std::max(rowCount_, row + 1);
    columns_ = std::max(columns_, column + 1);
}

void Sheet::appendRow(const QList<Cell>& cells) {
    // Example: on an empty sheet the cells go to row 0 and rowCount becomes 1, even when every
    // cell is empty.
    const int r = rowCount();
    for (int c = 0; c < cells.size(); ++c)
        if (!cells[c].isEmpty()) setCell(r, c, cells[c]);
    // An empty row still takes its place.
    rowCount_ = r + 1;
}

QList<Cell> Sheet::row(int row) const {
    QList<Cell> out;
    for (const auto& [column, cell] : rowCells(row)) {
        while (out.size() < column) out.append(Cell());
        out.append(cell);
    }
    return out;
}

const std::vector<std::pair<int, Cell>>& Sheet::rowCells(int row) const {
    auto r = findIndex(rows_, row);
    return r != rows_.end() && r->first == row ? r->second : noCells();
}

void Sheet::setColumnWidth(int column, double characters) {
    if (column < 0) return;
    while (widths_.size() <= column) widths_.append(0);
    widths_[column] = characters;
}

Sheet& Workbook::addSheet(const QString& name) {
    sheets.append(Sheet(name));
    return sheets.last();
}

void Workbook::addName(const QString& name, int sheet, int firstRow, int firstColumn, int lastRow,
                       int lastColumn, int scope) {
    names.append({.name = name, .scope = scope, .target = DefinedName::Target::Range, .sheet = sheet,
                  .firstRow = firstRow, .firstColumn = firstColumn, .lastRow = lastRow, .lastColumn = lastColumn});
}

const Sheet* Workbook::sheet(const QString& name) const {
    for (const Sheet& s : sheets)
        if (s.name().compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

const DefinedName* Workbook::name(const QString& name) const {
    const DefinedName* local = nullptr;
    // A workbook-wide match returns at once; a sheet-local match is only remembered, and the first
    // in list order wins whatever its sheet.
    for (const DefinedName& n : names) {
        if (n.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (n.scope < 0) return &n;
        if (!local) local = &n;
    }
    return local;
}

double excelSerialToDay(double excelSerial, bool system1904) {
    // Times of day alone (below 1) need no shift in either system.
    if (excelSerial < 1) return excelSerial;
    // Serial 0 of the 1904 system is 1904-01-01, day 1462 of ours.
    if (system1904) return excelSerial + 1462;
    // Example: Excel's 1 (1900-01-01) becomes 2; from Excel's 61 (1900-03-01) on the serials
    // agree, and Excel's 60 becomes 61 as well.
    return excelSerial < 61 ? excelSerial + 1 : excelSerial;
}

double dayToExcelSerial(double daySerial) {
    // Inverse of the 1900 branch: day 2 gives 1, day 61 and later stay the same.
    if (daySerial < 1 || daySerial >= 61) return daySerial;
    return daySerial - 1;
}

QString cellAddress(int row, int column) {
    QString letters;
    int c = column;
    // Letters count in bijective base 26: after each letter one is taken off, so column 25 is Z
    // and 26 is AA. Example: column 27 gives 27 % 26 = 1, B, then 27 / 26 − 1 = 0, A, so AB; with
    // row 0 the result is AB1.
    do {
        letters.prepend(QChar(u'A' + c % 26));
        c = c / 26 - 1;
    } while (c >= 0);
    return letters + QString::number(row + 1);
}

}  // namespace rpr::xls
