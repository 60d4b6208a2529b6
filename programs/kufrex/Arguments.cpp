/*
 * Turns the archiver's command line into a Request and names the archive. splitCommandLine breaks
 * a raw Windows line into arguments. parseArguments reads each switch into the Request and then
 * checks the result as a whole. archiveName builds the dated file name, and every refusal is
 * thrown as a Failure.
 */
#include "programs/kufrex/Arguments.h"

#include <QDir>
#include <QFileInfo>

namespace rpr::kufrex {

// toStdString stores the message in what() as UTF-8, and message() decodes it with fromStdString,
// so Polish letters survive the round trip.
Failure::Failure(const QString& message) : std::runtime_error(message.toStdString()) {}

QString Failure::message() const { return QString::fromStdString(what()); }

namespace {

// Each quote is stripped on its own: a value with only a leading or only a trailing quote loses
// just that one, and quotes inside the value stay.
QString unquoted(QString value) {
    if (value.startsWith(QLatin1Char('"'))) value.remove(0, 1);
    if (value.endsWith(QLatin1Char('"'))) value.chop(1);
    return value;
}

}  // namespace

Request parseArguments(const QStringList& arguments) {
    Request r;
    for (const QString& argument : arguments) {
        // An argument of fewer than two characters, such as "/", gets a null letter, which the
        // check below refuses.
        const QChar letter = argument.size() < 2 ? QChar() : argument[1].toUpper();
        if (!argument.startsWith(QLatin1Char('/')) || letter.isNull() ||
            !QStringLiteral("GRSDNCF").contains(letter))
            throw Failure(QStringLiteral("Nieznany argument: %1").arg(argument));
        // Everything after the letter, unquoted, with native separators turned into "/": on
        // Windows, /S"C:\Dane" gives C:/Dane.
        const QString value = QDir::fromNativeSeparators(unquoted(argument.mid(2)));
        // /C and /F are skipped before the empty-value check, so they pass with or without a
        // value.
        if (letter == QLatin1Char('C') || letter == QLatin1Char('F')) continue;
        if (value.isEmpty())
            throw Failure(QStringLiteral("Przełącznik /%1 wymaga wartości.").arg(letter));
        // /G and /R both append, keeping their order. /S, /D and /N overwrite, so the last one
        // given wins.
        if (letter == QLatin1Char('G') || letter == QLatin1Char('R'))
            r.files << value;
        else if (letter == QLatin1Char('S'))
            r.sourceFolder = value;
        else if (letter == QLatin1Char('D'))
            r.targetFolder = value;
        else
            r.name = value;
    }
    // Checked after the loop, so it also covers the default name.
    if (r.name.contains(QLatin1Char('/')) || r.name.contains(QLatin1Char('\\')) ||
        r.name == QLatin1String("..") || r.name == QLatin1String("."))
        throw Failure(
            QStringLiteral("Nazwa archiwum musi być samą nazwą pliku: %1").arg(r.name));
    if (r.targetFolder.isEmpty())
        throw Failure(QStringLiteral("Nie podano folderu archiwum (/D)."));
    if (r.files.isEmpty() && r.sourceFolder.isEmpty())
        throw Failure(QStringLiteral("Nie podano, co archiwizować (/S albo /G i /R)."));
    return r;
}

QStringList splitCommandLine(const QString& commandLine) {
    QStringList parts;
    QString current;
    bool quoted = false;
    bool started = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            started = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            // started keeps an empty quoted argument: "" gives one empty part, while a run of
            // blanks gives none.
            if (started) parts << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started) parts << current;
    return parts;
}

// "Kopia.tar.gz" gives Kopia.tar_yyyyMMdd_HHmmss.gz. "Dane" has no extension, so it keeps its
// whole name and gets .zip.
QString archiveName(const QString& name, const QDateTime& when) {
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("zip") : info.suffix();
    const QString base = info.suffix().isEmpty() ? name : info.completeBaseName();
    return base + QLatin1Char('_') + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QLatin1Char('.') + suffix;
}

QString usage() {
    return QStringLiteral(
        "Użycie: Kufrex /S<folder baz> /D<folder archiwum> [/N<nazwa.zip>]\n"
        "        Kufrex /G<baza> /R<baza numeracji> /D<folder archiwum> [/N<nazwa.zip>]\n"
        "Wartość może być w cudzysłowie. Do nazwy archiwum dochodzą data i godzina.\n");
}

}  // namespace rpr::kufrex
