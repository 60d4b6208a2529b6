/*
 * Fills a templates folder from the factory folder without ever overwriting a file. Each factory
 * file the target lacks is copied first. Then each own-template subfolder from
 * FolderyWlasnychWzorcow is created and given the empty template if it has none. KopiujGdyBrak
 * does every single copy, and only its successful copies are reported back to the caller.
 */
#include "printouts/WzorceDomyslne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Globalne.h"

namespace rpr {

namespace {

// Copies only when the target is absent and the source exists. It returns false in every other
// case, and when the copy fails, so the caller lists only files actually written.
bool KopiujGdyBrak(const QString& z, const QString& na) {
    if (QFileInfo::exists(na) || !QFileInfo::exists(z)) return false;
    if (!QFile::copy(z, na)) return false;
    // Adds owner write permission, so the copied template can later be edited or replaced even
    // when the factory file was read-only.
    QFile::setPermissions(na, QFile::permissions(na) | QFile::WriteOwner);
    return true;
}
}  // namespace

const QStringList& FolderyWlasnychWzorcow() {
    // Built once, on first use, and shared by every caller for the rest of the run.
    static const QStringList foldery{QStringLiteral("wlasne/kasy"),
                                     QStringLiteral("wlasne/ZleceniaKas"),
                                     QStringLiteral("wlasne/ZleceniaUrz"),
                                     QStringLiteral("wlasne/urzadzenia")};
    return foldery;
}

QString FolderWzorcowFabrycznych() {
    // No separator is added here, so the result depends on how FolderProgramu ends.
    return FolderProgramu + QStringLiteral("DefaultReport");
}

QStringList UzupelnijFolderWzorcow(const QString& fabryczne, const QString& folder) {
    QStringList skopiowane;
    const QDir z(fabryczne);
    const QDir cel(folder);
    // A missing factory folder, or a target folder that cannot be created, gives an empty list and
    // copies nothing.
    if (!z.exists() || !QDir().mkpath(folder)) return skopiowane;
    // Only plain files, taken in name order; subfolders of the factory folder are not copied.
    for (const QString& plik : z.entryList(QDir::Files, QDir::Name))
        if (KopiujGdyBrak(z.filePath(plik), cel.filePath(plik))) skopiowane << plik;
    for (const QString& w : FolderyWlasnychWzorcow()) {
        // A subfolder that cannot be created is skipped silently and the rest are still tried.
        if (!QDir().mkpath(cel.filePath(w))) continue;
        // The reported name is relative to the templates folder, e.g. "wlasne/kasy/_pusty.$$$".
        const QString pusty = w + QLatin1Char('/') + kPustyWzorzec;
        if (KopiujGdyBrak(z.filePath(kPustyWzorzec), cel.filePath(pusty))) skopiowane << pusty;
    }
    return skopiowane;
}

}  // namespace rpr
