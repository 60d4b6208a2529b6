#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "printouts/engine/PageModel.h"
#include "printouts/engine/Report.h"

class QMenu;
class QWidget;

// The export menu of the previews and printout windows.
namespace rpr::report {

struct ExportEntry {
    QString caption;     // menu text
    QString objectName;  // name of the menu action
    // Exports the prepared pages (asking for the file itself); true when a file was written.
    std::function<bool(Report& report, const PreparedReport& pages, QWidget* parent)> run;
};

// Writes the pages to a file; false with a Polish message. `title` names the document.
using ExportWriter = std::function<bool(const PreparedReport& pages, const QString& fileName,
                                        const QString& title, QString* error)>;

// An entry that asks for the file through the UI services (suggesting the template's name with
// the extension), writes it and shows the message of a failure.
ExportEntry fileExportEntry(const QString& caption, const QString& objectName,
                            const QString& filter, const QString& extension, ExportWriter write);

// The entries in menu order: csv, rtf, ODS, ODT, HTML, PDF, XLS.
QList<ExportEntry>& exportEntries();
// The PDF entry: the subject "PDF export", the author the product name.
ExportEntry pdfExportEntry();
// Fills a menu with the entries; each action exports the pages that `pages` gives at the time.
void fillExportMenu(QMenu& menu, const QList<ExportEntry>& entries, Report& report,
                    std::function<const PreparedReport&()> pages, QWidget* parent);

}  // namespace rpr::report
