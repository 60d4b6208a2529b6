// Kufrex: archives the database files into a new ZIP archive. Exits with 0 when the archive was
// written and checked, 1 when archiving failed, 2 on a wrong command line; the reason goes to
// the error output.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "programs/kufrex/Archiver.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

void say(std::FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace rpr::kufrex;
    QCoreApplication app(argc, argv);
#ifdef Q_OS_WIN
    // The programs that start us quote a folder as "C:\Dane\": read the line as they write it.
    QStringList arguments = splitCommandLine(QString::fromWCharArray(GetCommandLineW()));
    if (!arguments.isEmpty()) arguments.removeFirst();
#else
    const QStringList arguments = app.arguments().mid(1);
#endif
    Request request;
    try {
        request = parseArguments(arguments);
    } catch (const Failure& f) {
        say(stderr, f.message() + QLatin1Char('\n') + usage());
        return 2;
    }
    try {
        const QString archive = writeArchive(request, [](const QString& file) {
            say(stdout, QStringLiteral("Archiwizuję %1\n").arg(QDir::toNativeSeparators(file)));
        });
        say(stdout, QStringLiteral("Zapisano archiwum %1\n").arg(QDir::toNativeSeparators(archive)));
        return 0;
    } catch (const Failure& f) {
        say(stderr, f.message() + QLatin1Char('\n'));
        return 1;
    }
}
