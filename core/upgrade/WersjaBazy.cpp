/*
 * Checks the schema version of the main database when it is opened. A file without the Wersje
 * table is refused before anything is written. A missing version row is written, and an older
 * schema is upgraded after the user confirms. A newer schema is rejected. The upgrade works on the
 * file path while the connection is closed, and the connection is reopened read-write with a
 * shared lock. Every refusal or failure reaches the caller as an exception that carries the user
 * text.
 */
#include "core/upgrade/WersjaBazy.h"

#include <QDir>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/db/Connection.h"
#include "core/upgrade/Aktualizacja.h"

namespace rpr {

void SprawdzWersjeBazy(db::Connection& con, quint16& wersja) {
    // Another program's SQLite file: refused like any foreign file, before anything is written.
    if (!con.tableExists(QStringLiteral("Wersje"))) throw db::ObcyPlik(con.path());
    const QVariant odczytana = con.scalar(QStringLiteral("SELECT Wersja FROM Wersje"));
    // With no row the QVariant is invalid and toInt gives 0, so a missing row is inserted with
    // version 0.
    wersja = static_cast<quint16>(odczytana.toInt());
    if (!odczytana.isValid())
        con.execute(QStringLiteral("INSERT INTO Wersje (Wersja) VALUES (:w)"),
                    db::Params{{QStringLiteral("w"), wersja}});

    if (wersja < kWymaganaWersjaBazy) {
        // Declining throws before the file is closed or upgraded; only a just-inserted version row
        // may already be written.
        if (OstrzezenieOkAnuluj(
                QStringLiteral("Program przystąpi do aktualizacji baz danych.\r\n"
                               "Prosimy zadbać o zamknięcie wszystkich innych kopii Reparanta w "
                               "sieci. \r\nRadzimy również zrobić archiwizację dotychczasowej "
                               "ewidencji kas."),
                QStringLiteral("Aktualizacja baz")) != mrOk)
            throw Wyjatek(QStringLiteral("Reparant nie możne pracować na nieaktualnych danych"));
        // The path is taken before closing so that the same file can be reopened after the
        // upgrade.
        const QString plik = con.path();
        con.close();
        bool wynik = true;
        {
            // The scope ends the upgrade object's life before the connection is reopened;
            // ExecUpdate reports its outcome through wynik.
            TdmAktualizacje aktualizacja;
            aktualizacja.ExecUpdate(plik, wersja, wynik);
        }
        // On this throw the connection stays closed.
        if (!wynik)
            throw Wyjatek(
                QStringLiteral("Aktualizacja baz nie powiodła się lub została zaniechana!\r\n"
                               "Reparant nie możne pracować na nieaktualnych danych"));
        con.open(plik, db::Connection::Tryb::ReadWrite, db::Connection::Blokada::Wspolna);
    } else if (wersja > kWymaganaWersjaBazy) {
        // Native separators show the path the way the platform writes it.
        throw Wyjatek(QStringLiteral("Otwierasz następującą bazę danych:\r\n") +
                      QDir::toNativeSeparators(con.path()) + QStringLiteral("\r\nTo wersja nr ") +
                      QString::number(wersja) +
                      QStringLiteral(" i jest wyższa niż wymagana dla tej wersji Reparanta (nr ") +
                      QString::number(kWymaganaWersjaBazy) +
                      QStringLiteral(")\r\nReparant w aktualnej wersji nie "
                                     "możne pracować tych danych"));
    }
}

}  // namespace rpr
