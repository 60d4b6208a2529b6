// Builds the empty databases shipped with the programs, and the helpers around them.
//   rpr_baza_pusta --program DIR --cel DIR        reparant.mdb (version 38) and numery.mdb
//   rpr_baza_pusta --program DIR --skrypty-nazw DIR
//                                                 the scripts of the prefixed objects, written
//                                                 into the version folders of DIR (resources/sql)
//   rpr_baza_pusta --program DIR --urzedy FILE    the tax-office reference file (us.mdb) from
//                                                 the list of DIR/sql/base
//   rpr_baza_pusta --zrzut FILE                   the schema text of a database

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "SkryptyNazw.h"
#include "core/Wyjatki.h"
#include "core/db/Connection.h"
#include "core/upgrade/BazaPusta.h"

namespace {

int Uzycie() {
    std::fputs(
        "rpr_baza_pusta --program DIR --cel DIR\n"
        "rpr_baza_pusta --program DIR --skrypty-nazw DIR\n"
        "rpr_baza_pusta --program DIR --urzedy FILE\n"
        "rpr_baza_pusta --zrzut FILE\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    auto opcja = [&](const char* nazwa) {
        const int i = a.indexOf(QString::fromLatin1(nazwa));
        return i > 0 && i + 1 < a.size() ? a[i + 1] : QString();
    };
    const QString program = opcja("--program");
    const QString cel = opcja("--cel");
    const QString skrypty = opcja("--skrypty-nazw");
    const QString zrzut = opcja("--zrzut");
    const QString urzedy = opcja("--urzedy");
    try {
        if (!zrzut.isEmpty()) {
            rpr::db::Connection c;
            c.open(zrzut, rpr::db::Connection::Tryb::ReadOnly);
            std::fputs(rpr::ZrzutSchematu(c).toUtf8().constData(), stdout);
            return 0;
        }
        if (!urzedy.isEmpty() && !program.isEmpty()) {
            QFile::remove(urzedy);
            rpr::ZbudujPlikUrzedow(rpr::PlikListyUrzedow(program), urzedy);
            return 0;
        }
        if (program.isEmpty() || (cel.isEmpty() == skrypty.isEmpty())) return Uzycie();
        if (!cel.isEmpty()) {
            rpr::ZbudujPustaBaze(program, QDir(cel).filePath(QStringLiteral("reparant.mdb")));
            rpr::ZbudujBazeNumerow(program, QDir(cel).filePath(QStringLiteral("numery.mdb")));
            return 0;
        }
        QTemporaryDir tymczasowy;
        const QString baza = tymczasowy.filePath(QStringLiteral("v35.mdb"));
        rpr::ZbudujPustaBaze(program, baza, 35);
        rpr::db::Connection c;
        c.open(baza, rpr::db::Connection::Tryb::ReadOnly);
        rpr::ZapiszSkryptyNazw(c, skrypty);
        return 0;
    } catch (const rpr::Wyjatek& e) {
        std::fprintf(stderr, "%s\n", e.tekst().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
