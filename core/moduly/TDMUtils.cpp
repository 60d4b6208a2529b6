/*
 * Hands out running numbers from a separate numbering database, one counter row per kind of number
 * in table Numery. Every operation connects, works in one exclusive transaction, commits and
 * disconnects. The file is therefore held only while a number is read or changed. A busy or failed
 * attempt can ask the user whether to retry, and each retry starts over with a new connection.
 * Kompaktuj also compacts the main database and this file through the database compaction tool.
 */
#include "core/moduly/TDMUtils.h"

#include <QDir>

#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/Sciezki.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/Compaction.h"
#include "core/db/Connection.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/TdmGlBaza.h"

namespace rpr {

// The destructor clears it only while it still points to that instance.
TDMUtils* DMUtils = nullptr;

namespace {
const QString kCzytaj = QStringLiteral("SELECT nr FROM Numery WHERE NazwaNr = :TypNr");
const QString kDodaj = QStringLiteral("INSERT INTO Numery (NazwaNr, nr) VALUES (:TypNr, 1)");
// Stores :nr + 1, so the row holds the next number to hand out: setting :nr to 5 makes the next
// number 6.
const QString kUstaw = QStringLiteral("UPDATE Numery SET nr = (:nr + 1) WHERE NazwaNr = :typnr");

// The question after a failed reading; true when the user wants another try.
bool PonowicOdczyt() {
    return OstrzezenieOkAnuluj(QStringLiteral("Odczyt z bazy numeracji nie powiódł się!\r\n"
                                              "Prawdopodobnie zajęta jest przez innego użytkownika w sieci.\r\n"
                                              "Czy spróbować ponowie???"),
                               QStringLiteral("Błąd odczytu")) == mrOk;
}
}  // namespace

TDMUtils::TDMUtils(QObject* parent) : QObject(parent) {}

TDMUtils::~TDMUtils() {
    if (DMUtils == this) DMUtils = nullptr;
}

// Only stores the path; each operation opens its own connection with it.
void TDMUtils::PodlaczBaze(const QString& sciezka) { sciezka_ = sciezka; }

void TDMUtils::polacz() {
    // An open connection is reused. Otherwise a new one opens with a shared lock, waiting up to
    // czasOczekiwaniaMs for another workstation.
    if (con_ && con_->isOpen()) return;
    con_ = std::make_unique<db::Connection>();
    con_->ownerTable = QStringLiteral("Numery");
    try {
        // Numbering stops while maintenance holds the file exclusively.
        con_->open(sciezka_, db::Connection::Tryb::ReadWrite, db::Connection::Blokada::Wspolna, czasOczekiwaniaMs);
    } catch (...) {
        // A failed open leaves no half-made connection behind, so the next attempt creates a new
        // one.
        con_.reset();
        throw;
    }
}

void TDMUtils::rozlacz() { con_.reset(); }

// Reads the counter inside the open exclusive transaction, creating it with 1.
int TDMUtils::czytajWTransakcji(const QString& typ) {
    const QVariant nr = con_->scalar(kCzytaj, db::Params{{QStringLiteral("TypNr"), typ}});
    // An existing counter with a value is returned. Otherwise the row is inserted with 1 and 1 is
    // returned; the caller's commit keeps the new row.
    if (nr.isValid() && !nr.isNull()) return nr.toInt();
    con_->execute(kDodaj, db::Params{{QStringLiteral("TypNr"), typ}});
    return 1;
}

int TDMUtils::CzytajNr(const QString& TypNumeru) {
    Klepsydra k;
    for (;;) {
        try {
            polacz();
            db::Transakcja t(*con_, db::Connection::TransMode::Exclusive);
            const int nr = czytajWTransakcji(TypNumeru);
            // Committed although nothing is taken, because czytajWTransakcji may have inserted a
            // new counter row.
            t.commit();
            rozlacz();
            return nr;
        } catch (const std::exception&) {
            rozlacz();
            // Any failure gets the retry question; cancelling returns 0.
            if (!PonowicOdczyt())
                return 0;
        }
    }
}

int TDMUtils::ZapiszNr(const QString& TypNumeru) {
    // Read and write in one exclusive transaction: two workstations never get one number.
    for (;;) {
        try {
            polacz();
            db::Transakcja t(*con_, db::Connection::TransMode::Exclusive);
            const int nr = czytajWTransakcji(TypNumeru);
            // Example: the row holds 5, so nr is 5, the update stores 6 and 5 is returned; the
            // next caller gets 6.
            con_->execute(kUstaw, db::Params{{QStringLiteral("nr"), nr}, {QStringLiteral("typnr"), TypNumeru}});
            t.commit();
            rozlacz();
            return nr;
        } catch (const db::BladBazy& b) {
            rozlacz();
            // Only a busy file is worth another try; any other database error is reported and
            // gives 0.
            if (!b.zajeta()) {
                ObsluzWyjatek(b);
                KomunikatBledu(QStringLiteral("Zmiana numeracji nie powiodła się!"), QStringLiteral("Błąd!!!"));
                return 0;
            }
            // A busy file: the same retry question as reading.
            if (!PonowicOdczyt())
                return 0;
        } catch (const std::exception& e) {
            rozlacz();
            ObsluzWyjatek(e);
            KomunikatBledu(QStringLiteral("Zmiana numeracji nie powiodła się!"), QStringLiteral("Błąd!!!"));
            return 0;
        }
    }
}

void TDMUtils::ZmniejszNr(const QString& TypNumeru, int Numer) {
    // While another workstation holds the file the user may try again, so no number is lost.
    for (;;) {
        try {
            polacz();
            // Read and give back in one exclusive transaction, so a number taken meanwhile by
            // another workstation is never handed out twice.
            db::Transakcja t(*con_, db::Connection::TransMode::Exclusive);
            // Only the last number taken is given back. Numer 7 with the row at 8 stores 7 (Numer
            // - 1 plus the update's 1), so 7 is handed out again. If another workstation took 8
            // meanwhile, the row holds 9 and nothing changes.
            if (czytajWTransakcji(TypNumeru) == Numer + 1)
                con_->execute(kUstaw,
                              db::Params{{QStringLiteral("nr"), Numer - 1}, {QStringLiteral("typnr"), TypNumeru}});
            t.commit();
        } catch (const std::exception&) {
            rozlacz();
            if (PonowicZapis(std::current_exception())) continue;
            return;
        }
        rozlacz();
        return;
    }
}

void TDMUtils::UstawNr(const QString& TypNumeru, int numer) {
    for (;;) {
        try {
            polacz();
            db::Transakcja t(*con_, db::Connection::TransMode::Exclusive);
            // Creates the counter row when it is missing, so the update has a row to change.
            czytajWTransakcji(TypNumeru);
            // Example: numer 100 stores 101, the next number handed out.
            con_->execute(kUstaw, db::Params{{QStringLiteral("nr"), numer}, {QStringLiteral("typnr"), TypNumeru}});
            t.commit();
            rozlacz();
            Informacja(QStringLiteral("Dokonano zmiany numeracji!"), QStringLiteral("Zmiana numeracji"));
            return;
        } catch (const std::exception&) {
            rozlacz();
            // A held file: the busy box offers another try; other failures go to the handler.
            if (PonowicZapis(std::current_exception())) continue;
            KomunikatBledu(QStringLiteral("Zmiana numeracji nie powiodła się!"), QStringLiteral("Błąd!!!"));
            return;
        }
    }
}

bool TDMUtils::Kompaktuj(const QString& IndeksFile) {
    // The second module's connection must not hold the file.
    if (dmGlBaza && dmGlBaza->fdConSerw()) dmGlBaza->fdConSerw()->close();
    db::DatabaseCompaction kompaktowanie;
    // Asked while the file is held elsewhere; OK returns true and the tool tries again.
    kompaktowanie.retryWhileBusy = [](const QString&) {
        return OstrzezenieOkAnuluj(
                   QStringLiteral("Baza Reparanta jest wykorzystywana przez innego użytkownika!\r\n"
                                  "Poproś, aby inni użytkownicy zakończyli pracę z programem\r\n"
                                  "Kontynuować?"),
                   QStringLiteral("Brak wyłączności w dostępie do bazy")) == mrOk;
    };
    kompaktowanie.clock = [] { return ui().now(); };
    // An empty IndeksFile passes an empty list path; otherwise the name is resolved in the program
    // folder.
    const QString lista =
        IndeksFile.isEmpty() ? QString() : QDir(FolderProgramu).filePath(IndeksFile);
    if (kompaktowanie.run(BezCudzyslowow(Sciezki().PlikBazDanych()), sciezka_, lista)) return true;
    // A user's cancel ends silently. Any other failure goes to the exception handler, and the text
    // of lastCreateIndex() is then shown.
    if (!kompaktowanie.cancelled()) {
        ObsluzWyjatek(Wyjatek(kompaktowanie.error()));
        Informacja(kompaktowanie.lastCreateIndex(), QStringLiteral("błąd"));
    }
    return false;
}

}  // namespace rpr
