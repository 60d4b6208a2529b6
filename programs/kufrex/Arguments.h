#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The command line of Kufrex, the archiver of the database files.
namespace rpr::kufrex {

// A failure with a Polish message for the user.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message);
    QString message() const;
};

// What to archive and where.
struct Request {
    QStringList files;     // /G and /R: single files, in the order given
    QString sourceFolder;  // /S: every file directly in the folder
    QString targetFolder;  // /D: where the archive goes
    QString name = QStringLiteral("Archiwum.zip");  // /N: the date and time are added to it
};

// Reads the switches: each one argument, its letter in either case, its value right after the
// letter and possibly in double quotes. /C and /F are accepted and change nothing. Throws
// Failure on an unknown argument, an empty value, a name that is not a bare file name, or when
// the folder of the archive or anything to archive is missing.
Request parseArguments(const QStringList& arguments);

// A Windows command line split the way the programs that start the archiver write it: blanks
// outside double quotes separate arguments, the quotes only group, a backslash is an ordinary
// character (so "/S"C:\Dane\"" gives /SC:\Dane\).
QStringList splitCommandLine(const QString& commandLine);

// The file name of an archive made at `when`: the name's base, "_", yyyyMMdd_HHmmss and the
// name's extension (".zip" when it has none).
QString archiveName(const QString& name, const QDateTime& when);

// How to call the archiver, for its message on a wrong command line.
QString usage();

}  // namespace rpr::kufrex
