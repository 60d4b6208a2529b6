#pragma once

#include "printouts/engine/Template.h"

class QPrinter;
class QWidget;

// The questions printing asks the user, behind an interface that tests script.
namespace rpr::report {

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // Printer, copies and pages for a report of `pageCount` pages, set on `printer`; false when
    // the user cancelled.
    virtual bool askPrinter(QPrinter& printer, int pageCount, QWidget* parent) = 0;
    // Paper, orientation and margins of the report's pages; false when the user cancelled.
    virtual bool askPageSetup(PageSettings& settings, const QString& printerName,
                              QWidget* parent) = 0;
};

// The dialogs in use: Qt's print dialog and our page set-up, until a test installs its own.
PrintDialogs& printDialogs();
// Installs dialogs (not owned); nullptr restores the Qt ones. Returns the previous ones.
PrintDialogs* setPrintDialogs(PrintDialogs* dialogs);

class QtPrintDialogs : public PrintDialogs {
public:
    bool askPrinter(QPrinter& printer, int pageCount, QWidget* parent) override;
    bool askPageSetup(PageSettings& settings, const QString& printerName, QWidget* parent) override;
};

}  // namespace rpr::report
