/*
 * Compacts SQLite database files in place. run reads the optional index list, then passes the main
 * file (backed up and, with a list, reindexed) and optionally the numbering file to compactFile,
 * turning any thrown failure into error() and a false result. compactFile holds the exclusive
 * workstation lock, checks integrity, writes a VACUUM INTO copy to the temp file beside the
 * database, rebuilds indexes and checks the copy, then swaps it over the original; on failure it
 * removes the temp file and rethrows. All file access goes through the replaceable FileOperations.
 */
#include "core/db/Compaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/Wyjatki.h"
#include "core/db/Connection.h"
#include "core/db/WorkstationLock.h"

namespace rpr::db {

namespace {

QString natywna(const QString& sciezka) {
    return QDir::toNativeSeparators(sciezka);
}

// Gives the OS file APIs the form they expect: UTF-16 on Windows, QFile's local 8-bit encoding
// elsewhere, so names outside ASCII survive.
std::filesystem::path sciezkaSystemu(const QString& sciezka) {
#ifdef Q_OS_WIN
    return std::filesystem::path(sciezka.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(sciezka).toStdString());
#endif
}

// PRAGMA integrity_check; a fault stops the run with what SQLite found.
void sprawdzSpojnosc(Connection& con, const QString& plik) {
    QStringList bledy;
    for (const auto& w : con.rows(QStringLiteral("PRAGMA integrity_check")))
        bledy << w[0].toString();
    // A sound file answers a single row "ok"; anything else is a list of problems.
    if (bledy == QStringList{QStringLiteral("ok")}) return;
    while (bledy.size() > 10) bledy.removeLast();
    throw Wyjatek(QStringLiteral("Baza danych %1 jest uszkodzona:\r\n%2")
                      .arg(natywna(plik), bledy.join(QStringLiteral("\r\n"))));
}

void usun(const FileOperations& pliki, const QString& plik) {
    // A missing file is already the wanted state, so only an existing file that cannot be removed
    // is an error.
    if (QFileInfo::exists(plik) && !pliki.remove(plik))
        throw Wyjatek(QStringLiteral("Nie można usunąć pliku %1.").arg(natywna(plik)));
}

}  // namespace

std::vector<IndexListLine> parseIndexList(const QString& text) {
    std::vector<IndexListLine> wynik;
    // Lines split on '\n' alone; trimmed() also drops the '\r' of Windows line ends.
    for (QString linia : text.split(QLatin1Char('\n'))) {
        linia = linia.trimmed();
        if (linia.isEmpty() || linia.startsWith(QLatin1Char('#'))) continue;
        const QStringList czesci = linia.split(QLatin1Char(';'));
        // A column is named only between the first and the second ";".
        if (czesci.size() < 3) continue;
        IndexListLine l;
        l.table = czesci[0].trimmed();
        l.column = czesci[1].trimmed();
        if (l.table.isEmpty() || l.column.isEmpty()) continue;
        // The flags count anywhere after the table's name.
        const QString reszta = linia.mid(czesci[0].size() + 1);
        // Example: for "Klienci ;ID; PRIMARY" the table is "Klienci", the column "ID", and reszta
        // "ID; PRIMARY" sets primary only; flags are matched as case-sensitive substrings.
        l.unique = reszta.contains(QLatin1String("UNIQUE"));
        l.primary = reszta.contains(QLatin1String("PRIMARY"));
        wynik.push_back(l);
    }
    return wynik;
}

FileOperations FileOperations::system() {
    FileOperations f;
    f.copy = [](const QString& from, const QString& to, QString& error) {
        QFile zrodlo(from);
        // The existing target is checked first so the caller gets a clear message rather than a
        // generic copy error.
        if (QFileInfo::exists(to)) {
            error = QStringLiteral("plik o tej nazwie już istnieje.");
            return false;
        }
        if (zrodlo.copy(to)) return true;
        error = zrodlo.errorString();
        return false;
    };
    f.replace = [](const QString& from, const QString& to, QString& error) {
        std::error_code ec;
        // Errors come back through ec rather than an exception, so a failed swap becomes a false
        // result with the system's message.
        std::filesystem::rename(sciezkaSystemu(from), sciezkaSystemu(to), ec);
        if (!ec) return true;
        error = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    };
    f.remove = [](const QString& path) { return QFile::remove(path); };
    return f;
}

QString DatabaseCompaction::tempFileFor(const QString& database) {
    return QFileInfo(database).dir().filePath(QStringLiteral("~temp.mdb"));
}

bool DatabaseCompaction::run(const QString& mainDatabase, const QString& numberingDatabase,
                             const QString& indexList) {
    // Results of the previous run are cleared so error(), cancelled() and the file names describe
    // only this run.
    error_.clear();
    cancelled_ = false;
    lastCreateIndex_.clear();
    backupFile_.clear();
    try {
        std::vector<IndexListLine> indeksy;
        // An empty list path skips both the list read and the index rebuild; a named but
        // unreadable list stops the run before any database is touched.
        const bool przebuduj = !indexList.isEmpty();
        if (przebuduj) {
            QFile lista(indexList);
            if (!lista.exists() || !lista.open(QIODevice::ReadOnly))
                throw Wyjatek(QStringLiteral("Brak skryptu indeksacyjnego %1. Odbudowa zaniechana")
                                  .arg(QFileInfo(indexList).fileName()));
            indeksy = parseIndexList(QString::fromUtf8(lista.readAll()));
        }
        // A cancel at the lock returns false with error() empty, and the numbering file is then
        // not tried.
        if (compactFile(mainDatabase, true, przebuduj ? &indeksy : nullptr) == Outcome::Cancelled)
            return false;
        if (!numberingDatabase.isEmpty() &&
            compactFile(numberingDatabase, false, nullptr) == Outcome::Cancelled)
            return false;
        return true;
    } catch (const Wyjatek& e) {
        // Wyjatek carries the user text itself; other standard exceptions fall back to what(),
        // read as UTF-8.
        error_ = e.tekst();
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
    }
    return false;
}

DatabaseCompaction::Outcome DatabaseCompaction::compactFile(
    const QString& path, bool keepCopy, const std::vector<IndexListLine>* indexes) {
    // Refuses a missing, unreadable or foreign file before locking.
    Connection::checkDatabaseFile(path);
    // Held until the file is replaced: no workstation writes or takes a number in between.
    WorkstationLock blokada(path);
    // Each busy attempt asks retryWhileBusy; the default answers false, so without a handler the
    // first busy lock cancels the run.
    while (!blokada.tryExclusive()) {
        if (!retryWhileBusy(path)) {
            cancelled_ = true;
            return Outcome::Cancelled;
        }
    }

    const QString tymczasowy = tempFileFor(path);
    try {
        {
            Connection con;
            con.open(path);
            // Integrity is checked before the backup, so a damaged file is neither copied nor
            // compacted.
            sprawdzSpojnosc(con, path);
            if (keepCopy) {
                const QFileInfo info(path);
                // The copy's name is the clock as yyyyMMdd_hhmmss plus "_kopia_przed_kompakt.mdb";
                // copy refuses an existing name, so a second run within the same second fails
                // here.
                backupFile_ =
                    info.dir().filePath(clock().toString(QStringLiteral("yyyyMMdd_hhmmss")) +
                                        QStringLiteral("_kopia_przed_kompakt.mdb"));
                QString blad;
                if (!files.copy(path, backupFile_, blad))
                    throw Wyjatek(QStringLiteral("Nie można utworzyć kopii bazy danych %1:\r\n%2")
                                      .arg(natywna(backupFile_), blad));
            }
            // VACUUM INTO fails on a target that exists and is not empty, so a leftover temp file
            // is removed first.
            usun(files, tymczasowy);
            con.execute(QStringLiteral("VACUUM INTO :plik"),
                        Params{{QStringLiteral("plik"), tymczasowy}});
        }
        {
            Connection kopia;
            kopia.open(tymczasowy);
            // Indexes are rebuilt only in the copy; the original is untouched until the final
            // replace.
            if (indexes) rebuildIndexes(kopia, *indexes, lastCreateIndex_);
            // Checked again after the rebuild, so a damaged result never replaces the original.
            sprawdzSpojnosc(kopia, tymczasowy);
        }
        // Every connection to both files is closed; a journal left would be played into the
        // new file.
        for (const QString& p : {path, tymczasowy})
            if (QFileInfo::exists(p + QStringLiteral("-journal")))
                throw Wyjatek(QStringLiteral("Nie można zastąpić pliku bazy danych %1: "
                                             "pozostał dziennik transakcji %2.")
                                  .arg(natywna(path), natywna(p + QStringLiteral("-journal"))));
        QString blad;
        if (!files.replace(tymczasowy, path, blad))
            throw Wyjatek(
                QStringLiteral("Nie można zastąpić pliku bazy danych %1 skompaktowaną kopią:\r\n%2")
                    .arg(natywna(path), blad));
    } catch (...) {
        // Remove results are ignored here so the original failure is the one rethrown.
        if (QFileInfo::exists(tymczasowy)) files.remove(tymczasowy);
        files.remove(tymczasowy + QStringLiteral("-journal"));
        throw;
    }
    return Outcome::Done;
}

void DatabaseCompaction::rebuildIndexes(Connection& con, const std::vector<IndexListLine>& lines,
                                        QString& lastStatement) {
    // Cached schema data is dropped so tableInfo reads the copy's current columns.
    con.forgetSchema();
    // Tables only: a view has no index of its own.
    QHash<QString, QString> tabele;
    // Keys are lower-cased names so list lines match tables regardless of letter case; values keep
    // the real spelling for the statements.
    for (const auto& w :
         con.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                 "LIKE 'sqlite\\_%' ESCAPE '\\'")))
        tabele.insert(w[0].toString().toLower(), w[0].toString());

    // The drops and creates land together or not at all: if a statement throws, the Transakcja
    // destructor rolls back.
    Transakcja t(con, Connection::TransMode::Exclusive);
    // Only what an earlier rebuild made: keys, constraints and the schema's own indexes stay.
    for (const auto& w :
         con.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS "
                                 "NOT NULL AND name GLOB 'idx*'")))
        con.executeScript(QStringLiteral("DROP INDEX ") + CytujNazwe(w[0].toString()));

    for (const IndexListLine& l : lines) {
        const auto tabela = tabele.constFind(l.table.toLower());
        if (tabela == tabele.constEnd()) continue;
        const auto kolumny = con.tableInfo(*tabela);
        // Counting key columns: for a table keyed by ID alone, "T;ID;PRIMARY" creates nothing;
        // with a key over two columns the same line creates a unique index.
        int kluczy = 0;
        for (const auto& k : kolumny) kluczy += k.primaryKey ? 1 : 0;
        for (const auto& k : kolumny) {
            if (k.name.compare(l.column, Qt::CaseInsensitive) != 0) continue;
            // The table's one key column is already indexed (the rowid or its own index).
            if (l.primary && k.primaryKey && kluczy == 1) break;
            // Example: table Klienci, column Nazwa, flag UNIQUE builds CREATE UNIQUE INDEX
            // "idxKlienci_Nazwa" ON "Klienci" ("Nazwa"); the idx prefix makes the next rebuild
            // drop it.
            lastStatement =
                QStringLiteral("CREATE%1 INDEX %2 ON %3 (%4)")
                    .arg(l.unique || l.primary ? QStringLiteral(" UNIQUE") : QString(),
                         CytujNazwe(QStringLiteral("idx") + *tabela + QLatin1Char('_') + k.name),
                         CytujNazwe(*tabela), CytujNazwe(k.name));
            con.executeScript(lastStatement);
            break;
        }
    }
    t.commit();
    // Forgotten again so later schema lookups start fresh after the rebuild.
    con.forgetSchema();
}

}  // namespace rpr::db
