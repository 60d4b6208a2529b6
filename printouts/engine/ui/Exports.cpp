/*
 * Builds the export actions for a printout's menu. fileExportEntry wraps a writer function in a
 * run step that asks for a file name, adds the extension, calls the writer and shows its error.
 * exportEntries keeps one shared list of these entries, and fillExportMenu turns a list into menu
 * actions.
 */
#include "printouts/engine/ui/Exports.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "core/UiServices.h"
#include "printouts/engine/DocumentExports.h"
#include "printouts/engine/PdfExport.h"

namespace rpr::report {

ExportEntry fileExportEntry(const QString& caption, const QString& objectName,
                            const QString& filter, const QString& extension, ExportWriter write) {
    ExportEntry e;
    e.caption = caption;
    e.objectName = objectName;
    // The lambda copies caption, filter, extension and writer, so the entry does not depend on the
    // caller's arguments. It returns false when the user cancels or the writer fails.
    e.run = [caption, filter, extension, write](Report& report, const PreparedReport& pages,
                                                QWidget*) {
        // completeBaseName drops only the last suffix, so "raport.v2.xml" gives "raport.v2". A
        // report with no file name uses a fixed default. The base is both the suggested file name
        // and the title passed to the writer.
        const QString base = report.fileName().isEmpty()
                                 ? QStringLiteral("Wydruk")
                                 : QFileInfo(report.fileName()).completeBaseName();
        QString file = ui().saveFileName(caption, base + QLatin1Char('.') + extension, filter);
        // An empty name means the save dialog was cancelled, so nothing is written.
        if (file.isEmpty()) return false;
        // The extension is added only when the chosen name has no suffix: "zestaw" becomes
        // "zestaw.pdf", while "zestaw.txt" is kept as it is.
        if (QFileInfo(file).suffix().isEmpty()) file += QLatin1Char('.') + extension;
        QString error;
        if (!write(pages, file, base, &error)) {
            ui().messageBox(error, caption, mb::Ok | mb::IconStop);
            return false;
        }
        return true;
    };
    return e;
}

ExportEntry pdfExportEntry() {
    return fileExportEntry(
        QStringLiteral("Eksport do PDF"), QStringLiteral("acEksportPDF"),
        QStringLiteral("Dokument PDF (*.pdf)"), QStringLiteral("pdf"),
        [](const PreparedReport& pages, const QString& file, const QString& title, QString* error) {
            // The PDF writer is the only one here that uses the title, which it stores in the
            // document's metadata.
            PdfOptions options;
            options.title = title;
            options.author = kProductName;
            options.subject = QStringLiteral("PDF export");
            return exportPdf(pages, file, options, error);
        });
}

QList<ExportEntry>& exportEntries() {
    // This static local is built on the first call. The returned reference lets callers change the
    // one list that every later call sees.
    static QList<ExportEntry> entries{
        fileExportEntry(QStringLiteral("Eksport do csv"), QStringLiteral("acEksportCSV"),
                        QStringLiteral("Plik CSV (*.csv)"), QStringLiteral("csv"),
                        [](const PreparedReport& p, const QString& f, const QString&, QString* e) {
                            return exportCsv(p, f, e);
                        }),
        fileExportEntry(QStringLiteral("Eksport do rtf"), QStringLiteral("acEksportRTF"),
                        QStringLiteral("Dokument RTF (*.rtf)"), QStringLiteral("rtf"),
                        [](const PreparedReport& p, const QString& f, const QString&, QString* e) {
                            return exportRtf(p, f, e);
                        }),
        fileExportEntry(QStringLiteral("Eksport do ODS"), QStringLiteral("acEksportODS"),
                        QStringLiteral("Arkusz OpenDocument (*.ods)"), QStringLiteral("ods"),
                        exportOds),
        fileExportEntry(QStringLiteral("Eksport do ODT"), QStringLiteral("acEksportODT"),
                        QStringLiteral("Dokument OpenDocument (*.odt)"), QStringLiteral("odt"),
                        exportOdt),
        fileExportEntry(QStringLiteral("Eksport do HTML"), QStringLiteral("acEksportHTML"),
                        QStringLiteral("Strona HTML (*.html *.htm)"), QStringLiteral("html"),
                        exportHtml),
        pdfExportEntry(),
        fileExportEntry(QStringLiteral("XLS"), QStringLiteral("acEksportXLS"),
                        QStringLiteral("Skoroszyt Excel 97-2003 (*.xls)"), QStringLiteral("xls"),
                        [](const PreparedReport& p, const QString& f, const QString&, QString* e) {
                            return exportXls(p, f, e);
                        }),
    };
    return entries;
}

void fillExportMenu(QMenu& menu, const QList<ExportEntry>& entries, Report& report,
                    std::function<const PreparedReport&()> pages, QWidget* parent) {
    // The menu is cleared first, so filling it again replaces the actions instead of adding
    // duplicates.
    menu.clear();
    for (const ExportEntry& e : entries) {
        QAction* a = menu.addAction(e.caption);
        a->setObjectName(e.objectName);
        QObject::connect(a, &QAction::triggered, &menu,
                         [run = e.run, &report, pages, parent] { run(report, pages(), parent); });
    }
}

}  // namespace rpr::report
