#pragma once

#include <QString>
#include <Qt>

namespace rpr {

// The locations of the database files as the paths window keeps them.
class ZrodloSciezek {
public:
    virtual ~ZrodloSciezek() = default;
    // The database file: the path of the database edit without its double quotes, trimmed.
    virtual QString PlikBazDanych() const = 0;
    // The numbering database file, likewise.
    virtual QString PlikNumeracji() const = 0;
    // Shows the paths window modally; true when it closed with OK.
    virtual bool PokazModalnie() = 0;
};

// The paths in use: the paths window once the shell installs it, before that a source that
// knows no file and whose window is always cancelled.
ZrodloSciezek& Sciezki();
// Installs a source (not owned); nullptr restores the empty one. Returns the previous one.
ZrodloSciezek* UstawSciezki(ZrodloSciezek* zrodlo);

// A path as typed into a paths edit: without its double quotes, trimmed.
QString BezCudzyslowow(const QString& sciezka);

// Whether two paths that differ only in letter case name one file: on Windows they do, elsewhere
// they name two files.
Qt::CaseSensitivity WielkoscLiterSciezek();

// Creates the edition's default folder `domyslny` when the paths edit text `sciezka` names it and
// it is missing. A folder configured elsewhere is never created: a network share that is not
// there must not become a local folder. True when the folder was created.
bool UtworzFolderDomyslny(const QString& sciezka, const QString& domyslny);

}  // namespace rpr
