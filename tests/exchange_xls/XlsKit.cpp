/*
 * Shared helpers for the .xls tests, built around three readings of the same file: our own Cell
 * values, the JSON dump that a Python script with xlrd prints, and FreeXL's C API. The JSON
 * helpers expect an object with a "sheets" array; each sheet has "name", "rows" and "cells", and
 * each cell is an array of row, column, kind, value and (for dates) format. A test calls xlrdDump
 * first and then passes its result to sheetTexts or dateFormat. The day function gives the serials
 * that tests compare date cells against.
 */
#include "XlsKit.h"

#include "support/TestEnv.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <freexl.h>
#include <gtest/gtest.h>

namespace rpr::xls {
// Google Test finds this overload by argument-dependent lookup and uses it to print a Cell in
// failed assertions. The kinds array is indexed by the CellType's integer value, so its order must
// follow the enum.
void PrintTo(const Cell& cell, std::ostream* os) {
    static const char* const kinds[] = {"empty", "text", "number", "date", "boolean", "error"};
    *os << kinds[int(cell.type())] << '(';
    // A text is cut to 40 characters, with its full length printed after it, so a 9000-character
    // cell does not flood the output. Every other type prints number() with 17 significant digits,
    // which is enough to tell any two doubles apart.
    if (cell.type() == CellType::Text) *os << '"' << cell.text().left(40).toStdString() << (cell.text().size() > 40 ? "…" : "") << "\" len " << cell.text().size();
    else *os << QString::number(cell.number(), 'g', 17).toStdString();
    *os << ')';
}
}  // namespace rpr::xls

namespace rpr::test::xls {

QString fixture(const QString& name) { return FolderDanychTestu() + QStringLiteral("/fixtures/") + name; }

QByteArray fixtureBytes(const QString& name) {
    QFile f(fixture(name));
    // A file that will not open is recorded as a failure under its name, but the test goes on with
    // whatever readAll returns.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Scans the named sheet's cells linearly and returns item 4 of the first cell matching row and
// column. A missing sheet or cell returns an empty string, and so does a cell array too short for
// at(4).
QString dateFormat(const QJsonObject& dump, const QString& sheet, int row, int column) {
    for (const QJsonValue s : dump.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject o = s.toObject();
        if (o.value(QStringLiteral("name")).toString() != sheet) continue;
        for (const QJsonValue c : o.value(QStringLiteral("cells")).toArray()) {
            const QJsonArray a = c.toArray();
            if (a[0].toInt() == row && a[1].toInt() == column) return a.at(4).toString();
        }
    }
    return {};
}

// The row list is sized from the sheet's "rows" count, and each cell's text is then placed at its
// column. Dates get a "d:" prefix. Numbers go through QString::number's default six significant
// digits, so 10.005 stays "10.005" but 123456789 becomes "1.23457e+08".
QList<QStringList> sheetTexts(const QJsonObject& dump, const QString& name) {
    for (const QJsonValue s : dump.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject o = s.toObject();
        if (o.value(QStringLiteral("name")).toString() != name) continue;
        QList<QStringList> rows(o.value(QStringLiteral("rows")).toInt());
        for (const QJsonValue c : o.value(QStringLiteral("cells")).toArray()) {
            const QJsonArray a = c.toArray();
            QStringList& row = rows[a[0].toInt()];
            while (row.size() <= a[1].toInt()) row << QString();
            const QString kind = a[2].toString();
            row[a[1].toInt()] =
                kind == QStringLiteral("date")     ? QStringLiteral("d:") + a[3].toString()
                : kind == QStringLiteral("number") ? QString::number(a[3].toDouble())
                                                     : a[3].toString();
        }
        return rows;
    }
    // The failure is recorded and an empty list returned, so the test continues.
    ADD_FAILURE() << name.toStdString();
    return {};
}

// Runs the interpreter named by RPR_DEBIAN_PYTHON3 on xlrd_dump.py with the path, waiting up to
// 120 s. A timeout or a non-zero exit reports stderr and gives an empty object. Output that is not
// a JSON object also yields an empty object.
QJsonObject xlrdDump(const QString& path) {
    QProcess p;
    p.start(QStringLiteral(RPR_DEBIAN_PYTHON3),
            {FolderDanychTestu() + QStringLiteral("/xlrd_dump.py"), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "xlrd: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QList<FreeXlSheet> freexlRead(const QString& path, int* error) {
    QList<FreeXlSheet> sheets;
    const void* handle = nullptr;
    int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    // The open result is stored before the early return, so the caller sees the code on success as
    // well as on failure.
    if (error) *error = rc;
    if (rc != FREEXL_OK) return sheets;
    unsigned count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned s = 0; s < count; ++s) {
        FreeXlSheet sheet;
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, quint16(s), &name);
        sheet.name = QString::fromUtf8(name);
        // Dimensions and cell reads act on the active worksheet, so each sheet is selected before
        // they are asked for.
        freexl_select_active_worksheet(handle, quint16(s));
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle, &sheet.rows, &columns);
        sheet.columns = columns;
        for (unsigned r = 0; r < sheet.rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // A cell that FreeXL will not return is left out of the map; a lookup through
                // value() then gets a default FreeXlCell with an empty kind.
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
                FreeXlCell cell;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.kind = QStringLiteral("int");
                    cell.number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = QStringLiteral("double");
                    cell.number = v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                // Inline text and shared-string text both become "text".
                case FREEXL_CELL_SST_TEXT: cell.kind = QStringLiteral("text"); break;
                case FREEXL_CELL_DATE: cell.kind = QStringLiteral("date"); break;
                case FREEXL_CELL_DATETIME: cell.kind = QStringLiteral("datetime"); break;
                case FREEXL_CELL_TIME: cell.kind = QStringLiteral("time"); break;
                // Any other cell type is skipped and so is absent from the map.
                default: continue;
                }
                // For every kind except int and double, FreeXL's value is text; a date cell, for
                // example, comes back as "2024-02-29".
                if (cell.kind != QLatin1String("int") && cell.kind != QLatin1String("double"))
                    cell.text = QString::fromUtf8(v.value.text_value);
                sheet.cells.insert({int(r), int(c)}, cell);
            }
        sheets.append(sheet);
    }
    // Reached only after a successful open; the early return above has no handle to close.
    freexl_close(handle);
    return sheets;
}

// Whole days from 1899-12-30 plus the time as a fraction of a day. day(2024, 2, 29, 12) is 45351 +
// 43200/86400 = 45351.5, and day(1899, 12, 31) is 1.
double day(int year, int month, int dayOfMonth, int hour, int minute, int second) {
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, dayOfMonth))) +
           (hour * 3600 + minute * 60 + second) / 86400.0;
}

}  // namespace rpr::test::xls
