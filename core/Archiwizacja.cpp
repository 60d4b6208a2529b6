/*
 * Finds an external archiver beside the program, builds its arguments from the database paths and
 * runs it. Archiwizuj chains the steps: close datasets through the callback, create the Archiwum
 * folder beside the database, run the archiver under an hourglass, then reopen the datasets
 * whether it succeeded or threw. The form of the arguments depends on which archiver was found,
 * told apart by its file name.
 */
#include "core/Archiwizacja.h"

#include <QDir>
#include <QFileInfo>

#include "core/Funkcje.h"
#include "core/Wyjatki.h"

namespace rpr {

namespace {

#ifdef Q_OS_WIN
const QString Kufrator = QStringLiteral("Kufrator.exe");
const QString Kufrex = QStringLiteral("Kufrex.exe");
#else
const QString Kufrator = QStringLiteral("Kufrator");
const QString Kufrex = QStringLiteral("Kufrex");
#endif

// The folder of a file with a trailing separator, in the system's notation.
QString folderPliku(const QString& plik) {
    QString folder = QFileInfo(plik).absolutePath();
    // QFileInfo paths use '/', so this adds '/' even on Windows; callers convert with
    // toNativeSeparators. E.g. "/data/baza.fdb" gives "/data/".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// Whether the file lies directly in the folder (the same folder by another spelling included).
bool wFolderze(const QString& plik, const QString& folder) {
    const QFileInfo f(QFileInfo(plik).absolutePath());
    const QFileInfo d(folder);
    // canonicalFilePath is empty for a missing path, so two missing paths would compare equal; the
    // cleaned absolute paths are compared instead.
    if (f.exists() && d.exists()) return f.canonicalFilePath() == d.canonicalFilePath();
    return QDir::cleanPath(f.absoluteFilePath()) == QDir::cleanPath(d.absoluteFilePath());
}

}  // namespace

QString ProgramArchiwizacji(const QString& folderProgramu) {
    for (const QString& nazwa : {Kufrator, Kufrex}) {
        const QString sciezka = QDir(folderProgramu).filePath(nazwa);
        if (QFileInfo(sciezka).isFile()) return sciezka;
    }
    return {};
}

QString FolderArchiwum(const QString& plikBazy) {
    return folderPliku(plikBazy) + QStringLiteral("Archiwum");
}

QStringList ArgumentyArchiwizacji(const QString& program, const QString& plikBazy,
                                  const QString& plikNumeracji) {
    const QString archiwum = QDir::toNativeSeparators(FolderArchiwum(plikBazy));
    // Case-insensitive, so the first archiver's name in any letter case still gets the /G /R /D
    // form.
    if (QFileInfo(program).fileName().compare(Kufrator, Qt::CaseInsensitive) == 0) {
        return {QStringLiteral("/G") + QDir::toNativeSeparators(plikBazy),
                QStringLiteral("/R") + QDir::toNativeSeparators(plikNumeracji),
                QStringLiteral("/D") + archiwum};
    }
    // The numbering file is added only when it exists outside the database folder: database
    // "/data/b.fdb" with numbering "/inne/n.fdb" adds /R, while "/data/n.fdb" is already covered
    // by /S.
    QStringList argumenty{QStringLiteral("/S") + QDir::toNativeSeparators(folderPliku(plikBazy)),
                          QStringLiteral("/D") + archiwum, QStringLiteral("/NArchiwum.zip"),
                          QStringLiteral("/CA"), QStringLiteral("/F0")};
    // The folder holds every file but a numbering database kept elsewhere: that one by name.
    if (QFileInfo(plikNumeracji).isFile() && !wFolderze(plikNumeracji, folderPliku(plikBazy)))
        argumenty << QStringLiteral("/R") + QDir::toNativeSeparators(plikNumeracji);
    return argumenty;
}

bool Archiwizuj(const Archiwizacja& a) {
    const QString program = ProgramArchiwizacji(a.folderProgramu);
    if (program.isEmpty()) {
        KomunikatBledu(QStringLiteral("Brak programu do archiwizacji baz danych.\r\n"
                                      "Program można pobrać ze strony https://www.halvasoft.pl"),
                       QStringLiteral("Archiwizacja"));
        return false;
    }
    // A throw from this callback happens before the try, so otworzBazy is not called for it.
    if (a.zamknijBazy) a.zamknijBazy();
    try {
        const QString archiwum = FolderArchiwum(a.plikBazy);
        if (!QDir().mkpath(archiwum))
            throw Wyjatek(QStringLiteral("Nie mogę stworzyć katalogu ") +
                          QDir::toNativeSeparators(archiwum));
        QString bledy;
        const Klepsydra klepsydra;
        const int kod = UruchomICzekaj(
            program, ArgumentyArchiwizacji(program, a.plikBazy, a.plikNumeracji), &bledy);
        if (kod != 0) {
            QString tekst = QStringLiteral("Archiwizacja nie powiodła się.");
            if (!bledy.trimmed().isEmpty()) tekst += QStringLiteral("\r\n") + bledy.trimmed();
            throw Wyjatek(tekst);
        }
    } catch (...) {
        // Reopens, then rethrows the original exception, so the caller sees the failure with the
        // datasets open again.
        if (a.otworzBazy) a.otworzBazy();
        throw;
    }
    if (a.otworzBazy) a.otworzBazy();
    return true;
}

}  // namespace rpr
