#include "printouts/engine/ui/Exports.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "core/UiServices.h"
#include "printouts/engine/PdfExport.h"

namespace rpr::report {

ExportEntry pdfExportEntry() {
    ExportEntry e;
    e.caption = QStringLiteral("Eksport do PDF");
    e.objectName = QStringLiteral("acEksportPDF");
    e.run = [](Report& report, const PreparedReport& pages, QWidget*) {
        const QString base = report.fileName().isEmpty()
                                 ? QStringLiteral("Wydruk")
                                 : QFileInfo(report.fileName()).completeBaseName();
        QString file = ui().saveFileName(QStringLiteral("Eksport do PDF"), base + ".pdf",
                                         QStringLiteral("Dokument PDF (*.pdf)"));
        if (file.isEmpty()) return false;
        if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
        PdfOptions options;
        options.title = base;
        QString error;
        if (!exportPdf(pages, file, options, &error)) {
            ui().messageBox(error, QStringLiteral("Eksport do PDF"), mb::Ok | mb::IconStop);
            return false;
        }
        return true;
    };
    return e;
}

QList<ExportEntry>& exportEntries() {
    static QList<ExportEntry> entries{pdfExportEntry()};
    return entries;
}

void fillExportMenu(QMenu& menu, const QList<ExportEntry>& entries, Report& report,
                    std::function<const PreparedReport&()> pages, QWidget* parent) {
    menu.clear();
    for (const ExportEntry& e : entries) {
        QAction* a = menu.addAction(e.caption);
        a->setObjectName(e.objectName);
        QObject::connect(a, &QAction::triggered, &menu,
                         [run = e.run, &report, pages, parent] { run(report, pages(), parent); });
    }
}

}  // namespace rpr::report
