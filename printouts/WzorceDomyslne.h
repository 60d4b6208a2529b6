#pragma once

#include <QString>
#include <QStringList>

namespace rpr {

// The empty template a new own template starts from.
inline const QString kPustyWzorzec = QStringLiteral("_pusty.$$$");

// The own-template folders below the templates folder, each with the empty template.
const QStringList& FolderyWlasnychWzorcow();

// Puts into the templates folder every file of the factory folder (templates, letters, the
// empty template) that the folder lacks, never over a file, and creates the own-template folders
// each with the empty template. Gives the names of the files copied.
QStringList UzupelnijFolderWzorcow(const QString& fabryczne, const QString& folder);

// The factory folder beside the program.
QString FolderWzorcowFabrycznych();

}  // namespace rpr
