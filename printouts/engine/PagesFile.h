#pragma once

#include <QByteArray>
#include <QString>

#include "printouts/engine/PageModel.h"

// Our own file of prepared pages, so the preview can save a prepared report and open it later:
// a signature, a format version and the page model. A damaged or foreign file is refused.
namespace rpr::report {

struct PagesReadResult {
    bool ok = false;
    QString error;  // Polish, for the user
    PreparedReport report;
};

inline constexpr int kPagesFormatVersion = 1;

QByteArray writePages(const PreparedReport& report);
PagesReadResult readPages(const QByteArray& data);

bool savePagesFile(const PreparedReport& report, const QString& fileName, QString* error);
PagesReadResult openPagesFile(const QString& fileName);

}  // namespace rpr::report
