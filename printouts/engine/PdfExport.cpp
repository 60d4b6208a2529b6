/*
 * Draws prepared pages into an in-memory PDF through QPdfWriter and PageRenderer, then rewrites
 * the document information by appending an incremental update to the finished bytes. pdfDocument
 * gives every page its own millimetre size before drawing it; withDocumentInfo reads the last
 * trailer for the catalogue, the object count and the previous cross-reference table; exportPdf
 * hands the result to saveAtomically.
 */
#include "printouts/engine/PdfExport.h"

#include <QBuffer>
#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include "printouts/engine/Render.h"
#include "printouts/engine/SaveFile.h"

namespace rpr::report {

namespace {

// An exact millimetre size keeps odd formats from snapping to a standard one; portrait with zero
// margins because width and height are already as printed, so drawing coordinates start at the
// paper's corner.
QPageLayout layoutOf(const PreparedPage& page) {
    // The box is the page as printed: an envelope 220 x 110 mm stays that wide.
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// A PDF text string: UTF-16BE with its byte order mark, in hex.
QByteArray pdfText(const QString& s) {
    QByteArray bytes("\xFE\xFF", 2);
    // Each UTF-16 code unit goes out high byte first, so characters outside the basic plane arrive
    // as their two surrogate units; for example "Ab" becomes <FEFF00410062>.
    for (QChar c : s) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

}  // namespace

QByteArray pdfDocument(const PreparedReport& report, const PdfOptions& options) {
    QByteArray data;
    {
        // The inner block ends painter, writer and buffer before data is read, so withDocumentInfo
        // works on the finished file.
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(options.title);
        writer.setCreator(options.creator);
        // The first page's layout must be in place before the painter begins; an empty report
        // keeps the writer's default page.
        if (!report.pages.empty()) writer.setPageLayout(layoutOf(report.pages.front()));
        QPainter painter(&writer);
        const QTransform toDevice = millimetresToDevice(writer.resolution(), writer.resolution());
        PageRenderer renderer;
        for (size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0) {
                // The layout is set before newPage so the new page takes this page's size.
                writer.setPageLayout(layoutOf(report.pages[i]));
                writer.newPage();
            }
            // Each page starts again from the millimetre mapping, whatever the previous draw left
            // on the painter.
            painter.setTransform(toDevice);
            renderer.draw(painter, report.pages[i]);
        }
        painter.end();
    }
    return withDocumentInfo(data, options);
}

bool exportPdf(const PreparedReport& report, const QString& fileName, const PdfOptions& options,
               QString* error) {
    return saveAtomically(fileName, pdfDocument(report, options), error);
}

QByteArray withDocumentInfo(const QByteArray& pdf, const PdfOptions& options) {
    // The last trailer names the catalogue and the information object; startxref gives the
    // cross-reference table that the update points back to.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    // Without a trailer before startxref the bytes come back untouched.
    if (trailerAt < 0 || startxrefAt < trailerAt) return pdf;
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startxrefAt - trailerAt));
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+)\\s+(\\d+)\\s+R"));
    // Only an information object of generation 0 is recognised; with any other, a new object is
    // added.
    static const QRegularExpression infoRe(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression xrefRe(QStringLiteral("startxref\\s+(\\d+)"));
    const auto size = sizeRe.match(trailer);
    const auto root = rootRe.match(trailer);
    const auto info = infoRe.match(trailer);
    const auto xref = xrefRe.match(QString::fromLatin1(pdf.mid(startxrefAt)));
    if (!size.hasMatch() || !root.hasMatch() || !xref.hasMatch()) return pdf;
    const int count = size.captured(1).toInt();
    // The information object is replaced, or added as a new object.
    const int infoObj = info.hasMatch() ? info.captured(1).toInt() : count;
    // For example /Size 12 without /Info adds object 12 and raises the size to 13; with /Info 5 0
    // R object 5 is redefined and the size stays 12.
    const int newSize = info.hasMatch() ? count : count + 1;

    QByteArray out = pdf;
    // The new object must start on a line of its own.
    if (!out.endsWith('\n')) out += '\n';
    const qsizetype objAt = out.size();
    out += QByteArray::number(infoObj) + " 0 obj\n<<\n";
    if (!options.title.isEmpty()) out += "/Title " + pdfText(options.title) + '\n';
    if (!options.author.isEmpty()) out += "/Author " + pdfText(options.author) + '\n';
    if (!options.creator.isEmpty()) out += "/Creator " + pdfText(options.creator) + '\n';
    if (!options.subject.isEmpty()) out += "/Subject " + pdfText(options.subject) + '\n';
    out += "/Producer " + pdfText(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())) + '\n';
    out += "/CreationDate (D:" +
           QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
           "Z)\n>>\nendobj\n";
    const qsizetype xrefAt = out.size();
    out += "xref\n" + QByteArray::number(infoObj) + " 1\n";
    // Each cross-reference entry is exactly 20 bytes: a ten-digit offset, generation 00000, n and
    // CR LF, so offset 1234 gives 0000001234 00000 n.
    out += QByteArray::number(objAt).rightJustified(10, '0') + " 00000 n\r\n";
    // /Prev chains the new trailer to the old cross-reference table so readers still find every
    // other object, and startxref now points at the new table.
    out += "trailer\n<<\n/Size " + QByteArray::number(newSize) + "\n/Info " +
           QByteArray::number(infoObj) + " 0 R\n/Root " + root.captured(1).toLatin1() + ' ' +
           root.captured(2).toLatin1() + " R\n/Prev " + xref.captured(1).toLatin1() +
           "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

}  // namespace rpr::report
