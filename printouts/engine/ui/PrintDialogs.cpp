/*
 * Picks which PrintDialogs answers printing questions. A function-local static pointer holds an
 * installed replacement, and printDialogs() falls back to a static QtPrintDialogs when none is
 * set. The Qt side runs a modal QPrintDialog and a PageSetupDialog built from the printer's paper
 * catalogue.
 */
#include "printouts/engine/ui/PrintDialogs.h"

#include <QPrintDialog>
#include <QPrinter>

#include "printouts/engine/ui/PageSetupDialog.h"
#include "printouts/engine/ui/PaperCatalogue.h"

namespace rpr::report {

namespace {

PrintDialogs*& installed() {
    static PrintDialogs* d = nullptr;
    return d;
}

}  // namespace

PrintDialogs& printDialogs() {
    static QtPrintDialogs qt;
    PrintDialogs* d = installed();
    return d ? *d : qt;
}

PrintDialogs* setPrintDialogs(PrintDialogs* dialogs) {
    PrintDialogs* previous = installed();
    installed() = dialogs;
    return previous;
}

bool QtPrintDialogs::askPrinter(QPrinter& printer, int pageCount, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drukuj"));
    // At least 1, so the range stays valid for a report with no pages.
    dialog.setMinMax(1, std::max(pageCount, 1));
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintToFile);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrintDialogs::askPageSetup(PageSettings& settings, const QString& printerName,
                                  QWidget* parent) {
    PageSetupDialog dialog(paperCatalogue(printerName), parent);
    dialog.setSettings(settings);
    if (dialog.exec() != QDialog::Accepted) return false;
    // `settings` changes only on accept; on cancel the caller's values stay.
    settings = dialog.settings();
    return true;
}

}  // namespace rpr::report
