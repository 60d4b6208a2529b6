/*
 * Turns a prepared report into an XLS workbook, with one sheet for each page of tableRows and
 * every cell as text, then saves it through saveAtomically.
 */
#include "exchange/xls/XlsWriter.h"
#include "printouts/engine/DocumentExports.h"
#include "printouts/engine/SaveFile.h"

namespace rpr::report {

QByteArray xlsDocument(const PreparedReport& report) {
    xls::Workbook book;
    int number = 0;
    for (const TableRows& page : tableRows(report)) {
        // Sheets are named "Strona 1", "Strona 2", and so on, in page order.
        xls::Sheet& sheet = book.addSheet(QStringLiteral("Strona %1").arg(++number));
        for (const QStringList& row : page) {
            QList<xls::Cell> cells;
            for (const QString& text : row) cells << xls::Cell::fromText(text);
            sheet.appendRow(cells);
        }
    }
    return xls::encodeWorkbook(book);
}

bool exportXls(const PreparedReport& report, const QString& fileName, QString* error) {
    QByteArray contents;
    // The whole workbook is encoded before anything is written, so an XlsError only yields the
    // user's message and leaves the file untouched.
    try {
        contents = xlsDocument(report);
    } catch (const xls::XlsError& e) {
        if (error) *error = saveFailureMessage(fileName, e.text());
        return false;
    }
    return saveAtomically(fileName, contents, error);
}

}  // namespace rpr::report
