#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace rpr {

// The archiving of the database files by the external archiver that lies beside the program.
struct Archiwizacja {
    QString folderProgramu;             // where the archiver is looked for
    QString plikBazy;                   // the main database file
    QString plikNumeracji;              // the numbering database file
    std::function<void()> zamknijBazy;  // closes the datasets that read the files
    std::function<void()> otworzBazy;   // reopens what zamknijBazy closed
};

// The archiver in the folder: Kufrator before Kufrex (".exe" on Windows); empty when neither
// exists.
QString ProgramArchiwizacji(const QString& folderProgramu);
// The archiver's arguments, each one whole whatever blanks or quotes the paths hold. Kufrex
// gets the database's folder, and the numbering database by name when it lies elsewhere.
QStringList ArgumentyArchiwizacji(const QString& program, const QString& plikBazy,
                                  const QString& plikNumeracji);
// The folder the archives go to: "Archiwum" in the database's folder.
QString FolderArchiwum(const QString& plikBazy);

// Closes the datasets, creates the archive folder, runs the archiver and waits for it, then
// reopens the datasets, also when a step failed (the failure is thrown afterwards; an archiver
// that ends with a non-zero code failed, its error output says why). Without an archiver shows
// the error box and does nothing else; returns false then.
bool Archiwizuj(const Archiwizacja& a);

}  // namespace rpr
