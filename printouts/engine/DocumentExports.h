#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "printouts/engine/PageModel.h"

// Exports of prepared reports to documents of other programs. Each export builds the whole
// file in memory and writes it through saveAtomically(): a failed export leaves an older file
// of the same name untouched and gives a Polish message.
namespace rpr::report {

// The name the exported documents give as their creator.
inline const QString kProductName = QStringLiteral("Reparant");

// The text of a text item, or of a rich-text item without its formatting; empty for the rest.
QString plainTextOf(const PageItem& item);

// The texts of each page as rows of cells, for table exports: text items sharing a top make one
// row, left to right; rows run top to bottom.
using TableRows = std::vector<QStringList>;
std::vector<TableRows> tableRows(const PreparedReport& report);

// CSV: ";" between cells, Windows-1250, CRLF after each row, quotes only around cells that
// need them, line breaks inside a text as blanks; the rows of every page in turn.
QByteArray csvDocument(const PreparedReport& report);
bool exportCsv(const PreparedReport& report, const QString& fileName, QString* error);

// HTML: one UTF-8 file of fixed-size pages with the items at their positions, pictures as
// data URIs, every text escaped.
QByteArray htmlDocument(const PreparedReport& report, const QString& title);
bool exportHtml(const PreparedReport& report, const QString& fileName, const QString& title,
                QString* error);

// RTF: a section per page of its paper size, letters beyond ASCII as \uN. A page that reads as
// a flow (FlowLayout.h) is written as paragraphs and table rows; any other keeps its texts in
// frames at their positions, pictures as PNG (or JPEG as they are).
QByteArray rtfDocument(const PreparedReport& report);
bool exportRtf(const PreparedReport& report, const QString& fileName, QString* error);

// OpenDocument text: a page that reads as a flow (FlowLayout.h) as paragraphs and tables, any
// other with its items in frames placed on the page, anchored to the paragraph that opens it.
// Spreadsheet: a table per page of the rows of tableRows(). Both name kProductName as their
// creator.
QByteArray odtDocument(const PreparedReport& report, const QString& title);
bool exportOdt(const PreparedReport& report, const QString& fileName, const QString& title,
               QString* error);
QByteArray odsDocument(const PreparedReport& report, const QString& title);
bool exportOds(const PreparedReport& report, const QString& fileName, const QString& title,
               QString* error);

// Excel 97–2003 workbook: a sheet "Strona n" per page of the rows of tableRows(), every cell a
// text. A page the workbook cannot hold (too many rows, columns or too long a text) gives the
// writer's message.
QByteArray xlsDocument(const PreparedReport& report);
bool exportXls(const PreparedReport& report, const QString& fileName, QString* error);

}  // namespace rpr::report
