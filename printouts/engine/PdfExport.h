#pragma once

#include <QByteArray>
#include <QString>

#include "printouts/engine/PageModel.h"

class QIODevice;

// PDF files of prepared reports: texts stay texts, pictures are embedded, nothing is encrypted.
namespace rpr::report {

struct PdfOptions {
    QString title;
    QString author = QStringLiteral("Reparant");
    QString creator = QStringLiteral("Reparant");
    QString subject;  // the export gives "PDF export"
};

// The PDF document of the pages (each page with its own paper size).
QByteArray pdfDocument(const PreparedReport& report, const PdfOptions& options = {});

// Writes the PDF file; an existing file is replaced only when the new one is complete.
// False with a Polish message when the file cannot be written.
bool exportPdf(const PreparedReport& report, const QString& fileName, const PdfOptions& options,
               QString* error);

// Replaces the document information of a PDF file written by QPdfWriter (which has no author)
// through an incremental update at its end. A file it does not understand comes back unchanged.
QByteArray withDocumentInfo(const QByteArray& pdf, const PdfOptions& options);

}  // namespace rpr::report
