/*
 * Reads prepared pages as tables of text. tableRows groups each page's text and rich-text items
 * into rows by their top edge and orders each row by left edge. csvDocument writes those rows as
 * semicolon-separated lines, keeping each cell on one line, and passes the result through
 * DoWin1250. exportCsv saves those bytes with saveAtomically.
 */
#include <QMap>
#include <QTextDocumentFragment>
#include <algorithm>

#include "core/Win1250.h"
#include "printouts/engine/DocumentExports.h"
#include "printouts/engine/SaveFile.h"

namespace rpr::report {

// Rich text is reduced to its plain text. Any kind other than text or rich text gives an empty
// string.
QString plainTextOf(const PageItem& item) {
    if (item.kind == ItemKind::Text) return item.text;
    if (item.kind == ItemKind::RichText)
        return QTextDocumentFragment::fromHtml(item.text).toPlainText();
    return {};
}

std::vector<TableRows> tableRows(const PreparedReport& report) {
    std::vector<TableRows> out;
    for (const PreparedPage& page : report.pages) {
        // Tops to a hundredth of a millimetre, so texts of one band row meet in one row.
        QMap<qint64, std::vector<const PageItem*>> byTop;
        for (const PageItem& it : page.items)
            if (it.kind == ItemKind::Text || it.kind == ItemKind::RichText)
                byTop[qRound64(it.rect.top() * 100)].push_back(&it);
        TableRows rows;
        for (auto& cells : byTop) {
            // A stable sort keeps items with equal left edges in their page order.
            std::stable_sort(cells.begin(), cells.end(), [](const PageItem* a, const PageItem* b) {
                return a->rect.left() < b->rect.left();
            });
            QStringList row;
            for (const PageItem* c : cells) row << plainTextOf(*c);
            rows.push_back(row);
        }
        out.push_back(std::move(rows));
    }
    return out;
}

namespace {

QString csvCell(QString s) {
    // CR LF is replaced first, so a Windows line break becomes one space rather than two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : s) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    // Other control characters have no place in a text file.
    s.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    // For example, 5;6 becomes "5;6", and a"b becomes "a""b". Line breaks need no quoting, since
    // they are already spaces.
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"'))) {
        s.replace(QLatin1String("\""), QLatin1String("\"\""));
        s = QLatin1Char('"') + s + QLatin1Char('"');
    }
    return s;
}

}  // namespace

QByteArray csvDocument(const PreparedReport& report) {
    QString text;
    for (const TableRows& page : tableRows(report))
        for (const QStringList& row : page) {
            QStringList cells;
            for (const QString& c : row) cells << csvCell(c);
            text += cells.join(QLatin1Char(';')) + QLatin1String("\r\n");
        }
    // Cells are joined with semicolons, and each row ends in CR LF.
    return DoWin1250(text);
}

bool exportCsv(const PreparedReport& report, const QString& fileName, QString* error) {
    return saveAtomically(fileName, csvDocument(report), error);
}

}  // namespace rpr::report
