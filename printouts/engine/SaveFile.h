#pragma once

#include <QString>
#include <functional>

class QIODevice;

// Files of exports and prepared pages: written beside the target under a temporary name and
// renamed over it only when complete, so a failed write leaves an older file untouched.
namespace rpr::report {

// "Nie można zapisać pliku „…”: " followed by the reason.
QString saveFailureMessage(const QString& fileName, const QString& why);

// Where the file is written before it replaces the target.
QString temporaryPathOf(const QString& fileName);

// Runs `write` on the temporary file, then puts it in place of `fileName`. False with a Polish
// message (and no temporary file left) when anything fails or `write` returns false.
bool saveAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write,
                    QString* error);
// The same for contents ready in memory.
bool saveAtomically(const QString& fileName, const QByteArray& contents, QString* error);

}  // namespace rpr::report
