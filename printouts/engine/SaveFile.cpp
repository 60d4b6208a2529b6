/*
 * Writes a file in full under a temporary name beside the target, then moves it onto the target
 * path. Every failure returns false, removes the temporary file once it has been created and, when
 * asked, fills in a Polish message naming the target file.
 */
#include "printouts/engine/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace rpr::report {

QString saveFailureMessage(const QString& fileName, const QString& why) {
    return QStringLiteral("Nie można zapisać pliku „%1”: %2").arg(fileName, why);
}

QString temporaryPathOf(const QString& fileName) {
    return fileName + QStringLiteral(".tmp");
}

bool saveAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write,
                    QString* error) {
    const QString temporary = temporaryPathOf(fileName);
    auto failed = [&](const QString& why) {
        if (error) *error = saveFailureMessage(fileName, why);
        return false;
    };
    // When a folder occupies the temporary path, the file cannot be opened, so the message names
    // the folder instead.
    if (QFileInfo(temporary).isDir())
        return failed(
            QStringLiteral("w miejscu pliku tymczasowego „%1” jest folder.").arg(temporary));
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return failed(file.errorString());
    // The checks run in order and stop at the first failure. A false from write skips the flush.
    const bool written = write(file) && file.flush() && file.error() == QFileDevice::NoError;
    // The message is read before close().
    const QString why = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(temporary);
        // An empty or generic Qt message is replaced by a general Polish text.
        return failed(why.isEmpty() || why == QLatin1String("Unknown error")
                          ? QStringLiteral("błąd zapisu.")
                          : why);
    }
    std::error_code ec;
    // Converting both paths through UTF-16 keeps non-ASCII file names whole. The error_code form
    // reports failure in ec instead of throwing.
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                            std::filesystem::path(fileName.toStdU16String()), ec);
    if (ec) {
        QFile::remove(temporary);
        return failed(QString::fromLocal8Bit(ec.message().c_str()));
    }
    return true;
}

bool saveAtomically(const QString& fileName, const QByteArray& contents, QString* error) {
    return saveAtomically(
        fileName, [&](QIODevice& d) { return d.write(contents) == contents.size(); }, error);
}

}  // namespace rpr::report
