// Fills a database with a large, realistic service company (the data of the benchmarks).
//   rpr_generuj_baze FILE [--ziarno N] [--skala X] [--wersja 1|38] [--pusta EMPTY_DB]
// Version 38 (default) starts from a copy of the empty database shipped beside the program;
// version 1 from the base script.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "Generator.h"
#include "core/Wyjatki.h"
#include "core/db/Connection.h"

// Creates a new database file from the command line and fills it through Generuj. The target path
// must not exist yet, and options are read as flag-value pairs with defaults for seed, scale and
// version. A version of 38 or more starts from a copy of an empty database; any other value runs
// the version 1 base script on a newly created file. A usage error exits with 2, a thrown Wyjatek
// or std::exception prints its message and exits with 1, and success exits with 0.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 2 || a[1].startsWith(QLatin1String("--"))) {
        std::fputs(
            "rpr_generuj_baze FILE [--ziarno N] [--skala X] [--wersja 1|38] [--pusta EMPTY_DB]\n",
            stderr);
        return 2;
    }
    // Finds the first exact match of the flag. Requiring i > 0 skips the program name, and a flag
    // given last with no value falls back to the default.
    auto opcja = [&](const char* nazwa, const QString& domyslna) {
        const int i = a.indexOf(QString::fromLatin1(nazwa));
        return i > 0 && i + 1 < a.size() ? a[i + 1] : domyslna;
    };
    const QString plik = a[1];
    // Text that cannot be parsed converts to 0 instead of failing, so a bad value silently gives
    // seed 0, scale 0 or version 0, and version 0 takes the version 1 path.
    const quint64 ziarno = opcja("--ziarno", QStringLiteral("20260316")).toULongLong();
    const double skala = opcja("--skala", QStringLiteral("1")).toDouble();
    const int wersja = opcja("--wersja", QStringLiteral("38")).toInt();
    const QString program = QCoreApplication::applicationDirPath();
    try {
        // Refusing an existing file keeps generation from writing into an earlier database.
        if (QFile::exists(plik))
            throw rpr::Wyjatek(QStringLiteral("Plik %1 już istnieje.").arg(plik));
        rpr::db::Connection c;
        if (wersja >= 38) {
            const QString pusta =
                opcja("--pusta", QDir(program).filePath(QStringLiteral("Dane/reparant.mdb")));
            if (!QFile::copy(pusta, plik))
                throw rpr::Wyjatek(QStringLiteral("Nie można skopiować %1.").arg(pusta));
            // QFile::copy keeps the source's permissions, so the owner is given write access here
            // before the file is opened.
            QFile(plik).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                       QFile::ReadOther);
            c.open(plik);
        } else {
            QFile skrypt(QDir(program).filePath(QStringLiteral("sql/base/reparant_v1.sql")));
            if (!skrypt.open(QIODevice::ReadOnly))
                throw rpr::Wyjatek(QStringLiteral("Brak skryptu bazowego."));
            c.open(plik, rpr::db::Connection::Tryb::Create);
            // Only after this script runs does the file hold the tables that Generuj fills.
            c.executeScript(QString::fromUtf8(skrypt.readAll()));
        }
        rpr::gen::Generuj(c.handle(), wersja, ziarno, rpr::gen::Rozmiary::wSkali(skala));
        return 0;
    } catch (const rpr::Wyjatek& e) {
        std::fprintf(stderr, "%s\n", e.tekst().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
