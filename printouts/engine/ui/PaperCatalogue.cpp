/*
 * Turns page sizes into a paper catalogue of name, paper number and portrait size in millimetres,
 * with the user-defined size added last. paperCatalogue asks a printer for its sizes. It falls
 * back to a fixed list when there is no printer or it yields nothing. findPaper and paperNumber
 * look names up in such a list.
 */
#include "printouts/engine/ui/PaperCatalogue.h"

#include <QPrinterInfo>

namespace rpr::report {

QString userDefinedPaperName() {
    return QStringLiteral("Niestandardowy");
}

QList<PaperInfo> paperCatalogueOf(const QList<QPageSize>& sizes) {
    QList<PaperInfo> out;
    for (const QPageSize& s : sizes) {
        // windowsId gives the size's paper number; sizes with none, or with the user-defined
        // number, are skipped, the latter because it is appended once at the end.
        const int number = s.windowsId();
        if (!s.isValid() || number <= 0 || number == kUserDefinedPaper) continue;
        bool known = false;
        // Only the first size of each name is kept, with that size's number.
        for (const PaperInfo& p : out) known = known || p.name == s.name();
        if (known) continue;
        out.append(PaperInfo{s.name(), number, s.size(QPageSize::Millimeter)});
    }
    // An empty result stays empty, which is how paperCatalogue sees that a printer listed nothing
    // usable.
    if (!out.isEmpty()) out.append(PaperInfo{userDefinedPaperName(), kUserDefinedPaper, {}});
    return out;
}

QList<PaperInfo> fallbackPaperCatalogue() {
    return paperCatalogueOf({QPageSize(QPageSize::A4), QPageSize(QPageSize::A5),
                             QPageSize(QPageSize::JisB5), QPageSize(QPageSize::EnvelopeDL),
                             QPageSize(QPageSize::EnvelopeC4), QPageSize(QPageSize::EnvelopeC5),
                             QPageSize(QPageSize::EnvelopeC6), QPageSize(QPageSize::Envelope10)});
}

QList<PaperInfo> paperCatalogue(const QString& printerName) {
    const QPrinterInfo printer = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                       : QPrinterInfo::printerInfo(printerName);
    // A null QPrinterInfo means the name matched no printer, or there is no default printer.
    if (!printer.isNull()) {
        const QList<PaperInfo> papers = paperCatalogueOf(printer.supportedPageSizes());
        if (!papers.isEmpty()) return papers;
    }
    return fallbackPaperCatalogue();
}

std::optional<PaperInfo> findPaper(const QList<PaperInfo>& catalogue, const QString& name) {
    // The first entry whose name matches exactly wins.
    for (const PaperInfo& p : catalogue)
        if (p.name == name) return p;
    return std::nullopt;
}

int paperNumber(const QList<PaperInfo>& catalogue, const QString& name) {
    const auto p = findPaper(catalogue, name);
    return p ? p->number : kUserDefinedPaper;
}

}  // namespace rpr::report
