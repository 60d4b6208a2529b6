#pragma once

#include "exchange/xls/Workbook.h"
#include "support/QtGtest.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <ostream>
#include <utility>

namespace rpr::xls {
// A cell in test failures: its kind and value.
void PrintTo(const Cell& cell, std::ostream* os);
}  // namespace rpr::xls

// What the .xls tests share: fixture paths, the independent readers (python3-xlrd and FreeXL)
// and day serials of calendar dates.
namespace rpr::test::xls {

using rpr::xls::Cell;
using rpr::xls::Sheet;
using rpr::xls::Workbook;
using rpr::xls::XlsError;

QString fixture(const QString& name);
QByteArray fixtureBytes(const QString& name);

// The workbook as python3-xlrd reads it (see xlrd_dump.py); an empty object after a failure,
// which is reported to the test.
QJsonObject xlrdDump(const QString& path);

// A sheet of an xlrd dump as rows of cell texts ("d:2024-01-01 00:00:00" for a date cell); a
// missing sheet is reported to the test.
QList<QStringList> sheetTexts(const QJsonObject& dump, const QString& name);
// The number format of a date cell of an xlrd dump ("h:mm"); empty for any other cell.
QString dateFormat(const QJsonObject& dump, const QString& sheet, int row, int column);

// A cell as FreeXL gives it: its kind ("int", "double", "text", "date", "datetime", "time",
// "null") and its value as text.
struct FreeXlCell {
    QString kind;
    QString text;
    double number = 0;
};
struct FreeXlSheet {
    QString name;
    unsigned rows = 0;
    unsigned columns = 0;
    QMap<std::pair<int, int>, FreeXlCell> cells;
};
// Every sheet through FreeXL's C API; FreeXL's error code in *error when it fails.
QList<FreeXlSheet> freexlRead(const QString& path, int* error = nullptr);

// A text from UTF-8 source.
inline QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// The day serial of a date and time (days since 1899-12-30).
double day(int year, int month, int dayOfMonth, int hour = 0, int minute = 0, int second = 0);

}  // namespace rpr::test::xls
