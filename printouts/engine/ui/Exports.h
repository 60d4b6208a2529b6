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

// The entries in menu order; the exports add theirs. "Eksport do PDF" is there from the start.
QList<ExportEntry>& exportEntries();
// The PDF entry: asks for the file name through the UI services and writes the file.
ExportEntry pdfExportEntry();
// Fills a menu with the entries; each action exports the pages that `pages` gives at the time.
void fillExportMenu(QMenu& menu, const QList<ExportEntry>& entries, Report& report,
                    std::function<const PreparedReport&()> pages, QWidget* parent);

}  // namespace rpr::report
