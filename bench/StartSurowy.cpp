// The plain way of a program's start up to its login: a widget application; each database file
// the program opens opened with the raw SQLite C API; the reading statements the program ran up to
// its login (the file of rpr_bench_start_zapis, the first argument) prepared, stepped into plain
// cells and finalized; one dialog with the login's controls shown and painted. Says "The login is
// shown" as the program does, then ends.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "SuroweWiersze.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFile plik(QString::fromLocal8Bit(argv[1]));
    if (!plik.open(QIODevice::ReadOnly)) return 2;
    const QList<QByteArray> zapytania = plik.readAll().split('\0');
    QHash<QByteArray, sqlite3*> polaczenia;
    int czytane = 0;
    for (const QByteArray& z : zapytania) {
        const qsizetype tab = z.indexOf('\t');
        if (tab < 0) continue;
        const QByteArray baza = z.left(tab);
        sqlite3*& db = polaczenia[baza];
        if (!db) sqlite3_open_v2(baza.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = z.mid(tab + 1);
        // Only what reads: the program's writes are its own.
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK && st &&
            sqlite3_stmt_readonly(st)) {
            rpr::bench::CzytajWiersze(st);
            ++czytane;
        } else {
            sqlite3_finalize(st);
        }
    }
    QDialog okno;
    okno.setWindowTitle(QStringLiteral("Logowanie"));
    auto* uklad = new QVBoxLayout(&okno);
    uklad->addWidget(new QLabel(QStringLiteral("Logowanie do programu Reparant:")));
    auto* uzytkownik = new QComboBox;
    uzytkownik->addItem(QStringLiteral("Nikt"));
    uklad->addWidget(uzytkownik);
    uklad->addWidget(new QLineEdit);
    uklad->addWidget(new QPushButton(QStringLiteral("Loguj")));
    uklad->addWidget(new QPushButton(QStringLiteral("Anuluj")));
    QTimer::singleShot(0, &okno, [&] {
        qInfo("The login is shown (%d reading statements); closing it.", czytane);
        okno.reject();
    });
    okno.exec();
    for (sqlite3* db : polaczenia) sqlite3_close_v2(db);
    return 0;
}
