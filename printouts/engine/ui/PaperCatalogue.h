#pragma once

#include <QList>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <optional>

// The papers a printer offers, by name, number and size.
namespace rpr::report {

// The number of the size that the user gives in millimetres.
inline constexpr int kUserDefinedPaper = 256;

struct PaperInfo {
    QString name;
    int number = 0;  // the printer's paper number (A4 = 9, DL = 27, user-defined = 256)
    QSizeF sizeMm;   // portrait; empty for the user-defined size

    bool operator==(const PaperInfo&) const = default;
};

// The name of the user-defined size in the catalogues.
QString userDefinedPaperName();

// The papers of a printer (empty name: the default one), the user-defined size last. Without
// any printer, or when it lists no paper, the fallback list.
QList<PaperInfo> paperCatalogue(const QString& printerName = {});
// A4, A5, B5, DL, C4, C5, C6, #10 and the user-defined size.
QList<PaperInfo> fallbackPaperCatalogue();
// The catalogue of the given page sizes (sizes without a paper number are left out).
QList<PaperInfo> paperCatalogueOf(const QList<QPageSize>& sizes);

std::optional<PaperInfo> findPaper(const QList<PaperInfo>& catalogue, const QString& name);
// The number of a paper name; a name the catalogue does not list gives the user-defined size.
int paperNumber(const QList<PaperInfo>& catalogue, const QString& name);

}  // namespace rpr::report
