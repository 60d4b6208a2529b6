#pragma once

#include <QString>

#include "printouts/engine/PageModel.h"
#include "printouts/engine/Report.h"

class QPageLayout;
class QPrinter;
class QWidget;

// Printing of prepared reports.
namespace rpr::report {

// The printer's page of a prepared page: a landscape page is the paper turned, a portrait
// page keeps its size even when it is wider than high (an envelope 220 x 110 mm).
QPageLayout printerPageLayout(const PreparedPage& page);

// Draws the pages from..to (1-based, inclusive) on a printer that is set up; copies the printer
// cannot make itself are drawn again. False with a Polish message when the printer refused.
bool printPages(const PreparedReport& report, QPrinter& printer, int fromPage, int toPage,
                QString* error);

// Prints the pages by the report's print options, with the print dialog first when they ask
// for it. A cancelled dialog prints nothing; problems are shown through the UI services. The
// report's after-print callback runs once when the job went to the printer.
bool printPrepared(Report& report, const PreparedReport& pages, QWidget* parent = nullptr);

// Prepares the report and prints it; a failed preparation shows its message and prints nothing.
bool printReport(Report& report, QWidget* parent = nullptr);

}  // namespace rpr::report
