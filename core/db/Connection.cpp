/*
 * Wraps one SQLite database handle opened through Qt's QSQLITE driver. open checks the file's
 * header and write access, takes a shared workstation lock when asked, registers a numbered Qt
 * connection and borrows its raw sqlite3 handle, then sets the busy handler, extended error codes
 * and SQL functions. prepare hands out statements, reusing up to 256 cached ones, each to one user
 * at a time, and Statement gives them back on release. Before a writing statement runs, DataSets
 * still stepping reads (readers_) read the rest of their rows. Transactions nest as BEGIN then
 * savepoints, each level recording the DataSets that wrote so a rollback can restore or refresh
 * them. Schema lookups are cached per lower-cased name until forgetSchema. Failures become
 * BladBazy with a user message.
 */
#include "core/db/Connection.h"

#include <sqlite3.h>

#include <QAtomicInt>
#include <chrono>
#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QTemporaryFile>
#include <QUrl>

#include "core/db/DataSet.h"
#include "core/db/DzienSerial.h"
#include "core/db/FunkcjeSql.h"
#include "core/db/Waluta.h"
#include "core/db/WorkstationLock.h"

namespace rpr::db {

// Default busy wait for open(); a non-negative busyMs passed to open overrides it.
int Connection::busyTimeoutMs = 5000;

bool BladBazy::zajeta() const {
    // Extended codes, enabled in open, keep the primary code in the low byte, so for example
    // SQLITE_BUSY_SNAPSHOT still counts as busy.
    const int podstawowy = kod_ & 0xFF;
    return podstawowy == SQLITE_BUSY || podstawowy == SQLITE_LOCKED;
}

// --- Values -------------------------------------------------------------------------------

QVariant DoSql(const QVariant& v) {
    // Null and invalid values both bind as SQL NULL.
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
        // Dates become the numbers DoSerialu gives, booleans 0 or 1 and Currency a double, so SQL
        // compares plain numbers.
        case QMetaType::QDate: return DoSerialu(v.toDate());
        case QMetaType::QDateTime: return DoSerialu(v.toDateTime());
        case QMetaType::Bool: return v.toBool() ? 1 : 0;
        default: break;
    }
    if (v.typeId() == qMetaTypeId<Currency>()) return v.value<Currency>().toDouble();
    return v;
}

QString CytujNazwe(const QString& nazwa) {
    // Embedded quotes are doubled: a"b becomes "a""b", so any name can be used as an identifier.
    return QLatin1Char('"') + QString(nazwa).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// --- Statement ----------------------------------------------------------------------------

Statement::Statement(Connection* conn, sqlite3_stmt* stmt, bool cached) : conn_(conn), stmt_(stmt), cached_(cached) {}

// The moved-from object loses stmt_, so its release() does nothing.
Statement::Statement(Statement&& o) noexcept : conn_(o.conn_), stmt_(o.stmt_), cached_(o.cached_) {
    o.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        // This object's own statement is released before it takes over the other's.
        release();
        conn_ = o.conn_;
        stmt_ = o.stmt_;
        cached_ = o.cached_;
        o.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() { release(); }

void Statement::release() {
    if (!stmt_) return;
    // A cached statement is reset, its bindings cleared and handed back for reuse; any other one
    // is finalized.
    if (cached_ && conn_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        conn_->giveBack(stmt_);
    } else {
        sqlite3_finalize(stmt_);
    }
    stmt_ = nullptr;
}

void Statement::bindValue(int index, const QVariant& value) {
    const QVariant v = DoSql(value);
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::UChar:
                // Every integer type binds as 64-bit; unsigned 64-bit values are cast to signed.
                rc = sqlite3_bind_int64(stmt_, index, v.toLongLong());
                break;
            case QMetaType::ULongLong:
            case QMetaType::ULong:
                rc = sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, index, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, as b and s are locals gone when
                // this returns.
                rc = sqlite3_bind_blob64(stmt_, index, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            // Everything else, strings included, binds as UTF-16 text of size()*2 bytes.
            default: {
                const QString s = v.toString();
                rc = sqlite3_bind_text16(stmt_, index, s.utf16(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
                break;
            }
        }
    }
    // fail throws, so a binding error stops bind at that parameter.
    if (rc != SQLITE_OK) conn_->fail(rc);
}

void Statement::bind(const Params& params) {
    const int n = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= n; ++i) {
        // Positional '?' parameters have no name and are skipped, so they stay NULL.
        const char* nazwa = sqlite3_bind_parameter_name(stmt_, i);
        if (!nazwa) continue;
        // Skips the prefix character, so ':id' looks up 'id'.
        const QString klucz = QString::fromUtf8(nazwa + 1);
        // An exact match is tried first, then a case-insensitive scan where the first hit in
        // iteration order wins.
        auto it = params.constFind(klucz);
        if (it == params.constEnd()) {
            for (auto j = params.constBegin(); j != params.constEnd(); ++j)
                if (j.key().compare(klucz, Qt::CaseInsensitive) == 0) {
                    it = j;
                    break;
                }
        }
        // A named parameter without a value is an error rather than a silent NULL.
        if (it == params.constEnd())
            throw BladBazy(QStringLiteral("Brak wartości parametru \"%1\".").arg(klucz), SQLITE_MISUSE);
        bindValue(i, it.value());
    }
}

void Statement::bind(const QVariantList& positional) {
    const int n = sqlite3_bind_parameter_count(stmt_);
    // The count must match exactly: a statement with 2 parameters and 3 values throws.
    if (n != positional.size())
        throw BladBazy(QStringLiteral("Nieprawidłowa liczba parametrów zapytania (%1 zamiast %2).")
                           .arg(positional.size())
                           .arg(n),
                       SQLITE_MISUSE);
    for (int i = 0; i < n; ++i) bindValue(i + 1, positional[i]);
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Resetting before fail() leaves the statement reusable from the cache; sqlite3_sql still
    // gives its text for the log.
    sqlite3_reset(stmt_);
    conn_->fail(rc, QString::fromUtf8(sqlite3_sql(stmt_)));
}

void Statement::reset() { sqlite3_reset(stmt_); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }

// Values follow this row's storage class, not the declared type: INTEGER to qlonglong, REAL to
// double, TEXT to QString, BLOB to QByteArray, NULL to an invalid QVariant.
QVariant Statement::value(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, i)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, i));
        case SQLITE_TEXT: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(stmt_, i)));
        }
        case SQLITE_BLOB: {
            const auto* b = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
            return QVariant(QByteArray(b, sqlite3_column_bytes(stmt_, i)));
        }
        default: return QVariant();
    }
}

// --- Connection ---------------------------------------------------------------------------

namespace {
// Each open takes the next number, giving unique Qt connection names and the opening part of
// change stamps.
QAtomicInt g_licznikPolaczen;

// Connections still open when the application object goes are closed in its ending: the Qt
// SQL registry they were opened through does not outlive it, so a connection of a module held
// in a static would otherwise crash the program at exit.
struct OtwartePolaczenia {
    QMutex mutex;
    QSet<Connection*> zbior;
    bool zamykanieZarejestrowane = false;
};

OtwartePolaczenia& otwarte() {
    static auto* o = new OtwartePolaczenia;  // never destroyed: outlives every static holder
    return *o;
}

// The set is copied under the mutex and closed outside it, because close() calls zapomnijOtwarte,
// which takes the same mutex.
void zamknijPozostale() {
    QList<Connection*> lista;
    {
        QMutexLocker blokada(&otwarte().mutex);
        lista = otwarte().zbior.values();
        // Cleared so a connection opened after this run registers the routine again.
        otwarte().zamykanieZarejestrowane = false;
    }
    for (Connection* c : lista) c->close();
}

void zapamietajOtwarte(Connection* c) {
    QMutexLocker blokada(&otwarte().mutex);
    otwarte().zbior.insert(c);
    if (!otwarte().zamykanieZarejestrowane) {
        otwarte().zamykanieZarejestrowane = true;
        // Registered once per round of open connections; Qt runs post routines while the
        // application object is destroyed.
        qAddPostRoutine(zamknijPozostale);
    }
}

void zapomnijOtwarte(Connection* c) {
    QMutexLocker blokada(&otwarte().mutex);
    otwarte().zbior.remove(c);
}
}

Connection::Connection(QObject* parent) : QObject(parent) {}

Connection::~Connection() { close(); }

void Connection::checkDatabaseFile(const QString& path) {
    QFile plik(path);
    if (!plik.exists())
        throw BladBazy(QStringLiteral("Nie znaleziono pliku bazy danych:\n%1").arg(QDir::toNativeSeparators(path)),
                       SQLITE_CANTOPEN);
    if (!plik.open(QIODevice::ReadOnly))
        throw BladBazy(QStringLiteral("Nie można odczytać pliku bazy danych:\n%1\n%2")
                           .arg(QDir::toNativeSeparators(path), plik.errorString()),
                       SQLITE_CANTOPEN);
    // The first 32 bytes hold both signatures checked below.
    const QByteArray naglowek = plik.read(32);
    // Files of another database format carry their signature at bytes 4–18 and are refused
    // unchanged; any file not starting with the 16-byte SQLite header is foreign.
    if (naglowek.mid(4, 15) == "Standard Jet DB" || naglowek.mid(4, 15) == "Standard ACE DB")
        throw BladBazy(QStringLiteral("Plik %1 jest bazą programu Microsoft Access.\n"
                                      "Ta wersja Reparanta pracuje na bazach SQLite. Plik nie został zmieniony.")
                           .arg(QDir::toNativeSeparators(path)),
                       SQLITE_NOTADB);
    if (!naglowek.startsWith(QByteArray("SQLite format 3\0", 16))) throw ObcyPlik(path);
}

void Connection::checkWritable(const QString& path) {
    QFile plik(path);
    // ExistingOnly keeps the check from creating a missing file; opening read-write proves write
    // permission.
    if (!plik.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        throw BladBazy(QStringLiteral("Plik bazy danych jest tylko do odczytu:\n%1\n"
                                      "Reparant musi mieć prawo zapisu do tego pliku.")
                           .arg(QDir::toNativeSeparators(path)),
                       SQLITE_READONLY);
    plik.close();
    const QString folder = QFileInfo(path).absolutePath();
    // A temporary file proves the folder is writable too; QTemporaryFile removes it when proba
    // goes out of scope.
    QTemporaryFile proba(QDir(folder).filePath(QStringLiteral(".reparant-XXXXXX")));
    if (!proba.open())
        throw BladBazy(QStringLiteral("Nie można zapisywać w folderze bazy danych:\n%1\n"
                                      "Reparant musi mieć prawo zapisu w tym folderze "
                                      "(tworzy w nim dziennik zmian i plik blokady).")
                           .arg(QDir::toNativeSeparators(folder)),
                       SQLITE_CANTOPEN);
}

namespace {

// Bytes 18 and 19 of the header (write and read format) are 2 in WAL mode.
bool TrybWal(const QString& path) {
    QFile plik(path);
    if (!plik.open(QIODevice::ReadOnly)) return false;
    const QByteArray naglowek = plik.read(20);
    return naglowek.size() == 20 && (naglowek[18] == 2 || naglowek[19] == 2);
}

// Whether the file holds the table, read as an unchanging file: no lock, no journal, no
// side files, nothing written.
bool MaTabeleBezZapisu(const QString& path, const QString& tabela) {
    if (tabela.isEmpty()) return false;
    QUrl adres = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    adres.setQuery(QStringLiteral("immutable=1"));
    sqlite3* db = nullptr;
    bool jest = false;
    if (sqlite3_open_v2(adres.toString(QUrl::FullyEncoded).toUtf8().constData(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                                   "COLLATE NOCASE",
                               -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray nazwa = tabela.toUtf8();
            sqlite3_bind_text(st, 1, nazwa.constData(), static_cast<int>(nazwa.size()),
                              SQLITE_TRANSIENT);
            jest = sqlite3_step(st) == SQLITE_ROW;
        }
        // sqlite3_finalize and sqlite3_close accept null, so cleanup runs whether or not prepare
        // and open succeeded.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return jest;
}

}  // namespace

BladBazy ObcyPlik(const QString& sciezka) {
    return BladBazy(
        QStringLiteral("Plik %1 nie jest bazą danych Reparanta. Plik nie został zmieniony.")
            .arg(QDir::toNativeSeparators(sciezka)),
        SQLITE_NOTADB);
}

void Connection::open(const QString& path, Tryb tryb, Blokada blokada, int busyMs) {
    // Reopening closes the previous database first.
    close();
    // Create mode skips the header check only while the file does not exist yet.
    if (tryb != Tryb::Create || QFile::exists(path)) checkDatabaseFile(path);
    // Only full read-write opening requires write access to the file and its folder.
    if (tryb == Tryb::ReadWrite) checkWritable(path);
    // A WAL-mode file is opened for writing only when the read-only probe finds ownerTable in it;
    // otherwise it is reported as foreign.
    if (tryb != Tryb::ReadOnly && TrybWal(path) && !MaTabeleBezZapisu(path, ownerTable))
        throw ObcyPlik(path);

    std::unique_ptr<WorkstationLock> lock;
    if (blokada == Blokada::Wspolna) {
        lock = std::make_unique<WorkstationLock>(path);
        // A lock that fails for a file error is reported apart from one held exclusively by
        // another workstation.
        if (!lock->tryShared() && lock->fileError())
            throw BladBazy(
                QStringLiteral(
                    "Nie można utworzyć ani otworzyć pliku blokady bazy danych:\n%1\n"
                    "Reparant musi mieć prawo zapisu w folderze bazy danych i do tego pliku.")
                    .arg(QDir::toNativeSeparators(lock->lockPath())),
                SQLITE_CANTOPEN);
        if (!lock->shared())
            throw BladBazy(QStringLiteral("Nie można otworzyć bazy danych:\n%1\n"
                                          "Inne stanowisko pracuje na niej w trybie wyłączności "
                                          "(aktualizacja lub kompaktowanie bazy). Spróbuj ponownie później.")
                               .arg(QDir::toNativeSeparators(path)),
                           SQLITE_BUSY);
    }

    // Opening numbers start at 1 and the Qt name uses the number minus one: the first connection
    // is "rpr_0" with opening_ 1.
    opening_ = g_licznikPolaczen.fetchAndAddOrdered(1) + 1;
    qtName_ = QStringLiteral("rpr_%1").arg(opening_ - 1);
    {
        QSqlDatabase baza = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName_);
        baza.setDatabaseName(path);
        if (tryb == Tryb::ReadOnly) baza.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!baza.open()) {
            const QString blad = baza.lastError().text();
            // The local copy is dropped before removeDatabase so the Qt connection is no longer in
            // use.
            baza = QSqlDatabase();
            QSqlDatabase::removeDatabase(qtName_);
            throw BladBazy(QStringLiteral("Nie można otworzyć bazy danych:\n%1\n%2")
                               .arg(QDir::toNativeSeparators(path), blad),
                           SQLITE_CANTOPEN);
        }
        // Borrows the driver's raw sqlite3 handle; the Qt registration owns it and close()
        // releases it through Qt.
        db_ = *static_cast<sqlite3**>(baza.driver()->handle().data());
    }
    // Registered before the setup below, since a failure there calls close(), which unregisters
    // it.
    zapamietajOtwarte(this);
    path_ = path;
    readOnly_ = tryb == Tryb::ReadOnly;
    lock_ = std::move(lock);
    try {
        // A negative busyMs picks up busyTimeoutMs: -1 with the default gives 5000 ms.
        czekanie_.limitMs = busyMs >= 0 ? busyMs : busyTimeoutMs;
        sqlite3_busy_handler(db_, &Connection::czekajNaBlokade, &czekanie_);
        sqlite3_extended_result_codes(db_, 1);
        ZarejestrujFunkcjeSql(db_);
        // Reading the schema shows at once whether the file really is a database.
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // Writable connections use a rollback journal, so a "-journal" side file is what
        // compaction looks for.
        if (!readOnly_) executeScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
    } catch (...) {
        // Any failure after Qt opened the file closes it again before rethrowing.
        close();
        throw;
    }
}

// SQLite counts proba from 0 in each busy wait; the start time is taken at 0, and returning 0 once
// limitMs has passed ends the wait with SQLITE_BUSY. Sleeps 1 ms for the first 20 tries, then 3
// ms.
int Connection::czekajNaBlokade(void* czekanie, int proba) {
    auto* c = static_cast<Czekanie*>(czekanie);
    const qint64 teraz = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    if (proba == 0) c->poczatekNs = teraz;
    // With limitMs 5000, any try 5 000 000 000 ns or more after the first gives up.
    if (teraz - c->poczatekNs >= qint64(c->limitMs) * 1000000) return 0;
    sqlite3_sleep(proba < 20 ? 1 : 3);
    return 1;
}

void Connection::finalizeAll() {
    for (auto it = cache_.begin(); it != cache_.end(); ++it) sqlite3_finalize(it->stmt);
    cache_.clear();
}

void Connection::close() {
    if (!db_) return;
    // Statements still stepping go before the connection; a reading that fails leaves no rows.
    while (!readers_.empty()) {
        try {
            finishReads();
        } catch (const std::exception&) {
        }
    }
    // Unregistered before the handle goes so the exit routine does not close this again.
    zapomnijOtwarte(this);
    // Cached statements are finalized before Qt closes the handle.
    finalizeAll();
    writers_.clear();
    batchWriters_.clear();
    db_ = nullptr;
    {
        // false looks the connection up without opening it; the copy goes out of scope before
        // removeDatabase.
        QSqlDatabase baza = QSqlDatabase::database(qtName_, false);
        baza.close();
    }
    QSqlDatabase::removeDatabase(qtName_);
    lock_.reset();
    forgetSchema();
}

bool Connection::lockExclusive() {
    // The lock object is made on demand for connections opened without a shared lock.
    if (!lock_) lock_ = std::make_unique<WorkstationLock>(path_);
    return lock_->tryExclusive();
}

void Connection::lockShared() {
    if (!lock_) lock_ = std::make_unique<WorkstationLock>(path_);
    // Going from exclusive back to shared releases first.
    if (lock_->exclusive()) lock_->release();
    lock_->tryShared();
}

void Connection::unlock() {
    if (lock_) lock_->release();
}

bool Connection::holdsExclusive() const { return lock_ && lock_->exclusive(); }

void Connection::fail(int rc, const QString& context) const {
    // With a handle the connection's last error text is used, otherwise SQLite's generic text for
    // rc.
    const QString sqlite = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int podstawowy = rc & 0xFF;
    QString tekst;
    if (podstawowy == SQLITE_BUSY || podstawowy == SQLITE_LOCKED)
        tekst = QStringLiteral("Baza danych jest zajęta przez inne stanowisko.\n"
                               "Spróbuj ponownie za chwilę.");
    else if (podstawowy == SQLITE_READONLY)
        tekst = QStringLiteral("Baza danych jest otwarta tylko do odczytu.");
    else if (podstawowy == SQLITE_NOTADB || podstawowy == SQLITE_CORRUPT)
        tekst = QStringLiteral("Plik %1 nie jest bazą danych Reparanta lub jest uszkodzony.")
                    .arg(QDir::toNativeSeparators(path_));
    else if (podstawowy == SQLITE_FULL)
        tekst = QStringLiteral("Brak miejsca na dysku dla bazy danych.");
    else
        tekst = QStringLiteral("Błąd bazy danych: %1").arg(sqlite);
    // The statement is for the log; the user reads the message alone.
    qWarning().noquote() << "Database error" << rc << sqlite
                         << (context.isEmpty() ? QString() : QStringLiteral("in: ") + context);
    throw BladBazy(tekst, rc);
}

Statement Connection::prepare(const QString& sql) {
    if (!db_) throw BladBazy(QStringLiteral("Baza danych nie jest otwarta."), SQLITE_MISUSE);
    auto it = cache_.find(sql);
    // A cached writing statement must not run while DataSets are still stepping reads, so readers
    // finish first; they may prepare statements themselves and change cache_, hence the second
    // lookup.
    if (it != cache_.end() && !it->inUse && !readers_.empty() && !sqlite3_stmt_readonly(it->stmt)) {
        finishReads();
        it = cache_.find(sql);
    }
    // A cached statement already in use is not shared: a second prepare of the same SQL gets a
    // fresh, uncached one.
    if (it != cache_.end() && !it->inUse) {
        it->inUse = true;
        return Statement(this, it->stmt, true);
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept for reuse.
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(rc, sql);
    }
    // Text with only whitespace or comments prepares to a null statement, which is rejected.
    if (!stmt) throw BladBazy(QStringLiteral("Puste polecenie SQL."), SQLITE_MISUSE);
    if (!readers_.empty() && !sqlite3_stmt_readonly(stmt)) {
        try {
            finishReads();
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
        // Looked up again because readers may have cached the same SQL while finishing.
        it = cache_.find(sql);
    }
    // At most 256 statements are cached; beyond that, or when the cached copy is busy, the
    // statement is finalized on release.
    if (it == cache_.end() && cache_.size() < 256) {
        cache_.insert(sql, Cached{stmt, true});
        return Statement(this, stmt, true);
    }
    return Statement(this, stmt, false);
}

void Connection::giveBack(sqlite3_stmt* stmt) {
    // A statement no longer in the cache is finalized rather than handed back.
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
        if (it->stmt == stmt) {
            it->inUse = false;
            return;
        }
    sqlite3_finalize(stmt);
}

int Connection::execute(const QString& sql, const Params& params) {
    Statement st = prepare(sql);
    st.bind(params);
    while (st.step()) {
    }
    // sqlite3_changes counts rows of the last INSERT, UPDATE or DELETE, so a SELECT or DDL reports
    // the count left by an earlier statement.
    return sqlite3_changes(db_);
}

int Connection::execute(const QString& sql, const QVariantList& positional) {
    Statement st = prepare(sql);
    st.bind(positional);
    while (st.step()) {
    }
    return sqlite3_changes(db_);
}

void Connection::executeScript(const QString& sql) {
    if (!db_) throw BladBazy(QStringLiteral("Baza danych nie jest otwarta."), SQLITE_MISUSE);
    // sqlite3_exec may run several statements, any of which might write, so reads are finished
    // unconditionally.
    finishReads();
    char* blad = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &blad);
    if (blad) sqlite3_free(blad);
    // Only the first 200 characters of a long script go to the log.
    if (rc != SQLITE_OK) fail(rc, sql.left(200));
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
    Statement st = prepare(sql);
    st.bind(params);
    // No row gives an invalid QVariant; otherwise the first column of the first row.
    if (!st.step()) return {};
    return st.value(0);
}

std::vector<std::vector<QVariant>> Connection::rows(const QString& sql, const Params& params) {
    Statement st = prepare(sql);
    st.bind(params);
    std::vector<std::vector<QVariant>> wynik;
    const int n = st.columnCount();
    while (st.step()) {
        std::vector<QVariant> wiersz(n);
        for (int i = 0; i < n; ++i) wiersz[i] = st.value(i);
        wynik.push_back(std::move(wiersz));
    }
    return wynik;
}

qint64 Connection::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Connection::changes() const { return sqlite3_changes(db_); }

Connection::ChangeStamp Connection::changeStamp() {
    if (!db_) return {};
    Statement st = prepare(QStringLiteral("PRAGMA data_version"));
    const qint64 wersja = st.step() ? sqlite3_column_int64(st.get(), 0) : 0;
    // Together the numbers move when this connection reopens or writes (total changes) or another
    // connection commits (data_version), so callers can compare stamps to notice changed data.
    return {opening_, sqlite3_total_changes64(db_), wersja};
}

// --- Transactions -------------------------------------------------------------------------

void Connection::beginTrans(TransMode mode) {
    // The outermost level starts a real transaction; inner levels become savepoints named by
    // depth, so a third begin with two levels open runs SAVEPOINT rpr_2.
    if (writers_.empty())
        executeScript(mode == TransMode::Exclusive ? QStringLiteral("BEGIN EXCLUSIVE")
                                                   : QStringLiteral("BEGIN IMMEDIATE"));
    else
        executeScript(QStringLiteral("SAVEPOINT rpr_%1").arg(writers_.size()));
    // Each level gets its own lists of writing and batch-writing DataSets.
    writers_.emplace_back();
    batchWriters_.emplace_back();
}

void Connection::commitTrans() {
    if (writers_.empty()) throw BladBazy(QStringLiteral("Brak otwartej transakcji."), SQLITE_MISUSE);
    // With two levels open, commit releases rpr_1; with one, it runs COMMIT.
    if (writers_.size() == 1)
        executeScript(QStringLiteral("COMMIT"));
    else
        executeScript(QStringLiteral("RELEASE rpr_%1").arg(writers_.size() - 1));
    auto poziom = std::move(writers_.back());
    writers_.pop_back();
    auto partie = std::move(batchWriters_.back());
    batchWriters_.pop_back();
    // A committed inner level's writers belong to the outer level now.
    if (!writers_.empty()) {
        for (auto& w : poziom) writers_.back().push_back(w);
        for (auto& w : partie) batchWriters_.back().push_back(w);
        return;
    }
    // Only the outermost commit tells batch writers to forget their saved state; before that an
    // outer rollback may still need it.
    for (auto& w : partie)
        if (w) w->forgetBatch();
}

void Connection::rollbackTrans() {
    if (writers_.empty()) throw BladBazy(QStringLiteral("Brak otwartej transakcji."), SQLITE_MISUSE);
    if (writers_.size() == 1) {
        // SQLite may have rolled back already after an error; that is not a failure here.
        if (!sqlite3_get_autocommit(db_)) executeScript(QStringLiteral("ROLLBACK"));
    } else if (!sqlite3_get_autocommit(db_)) {
        // After an error that ended the whole transaction there is no savepoint left to undo.
        const QString sp = QStringLiteral("rpr_%1").arg(writers_.size() - 1);
        // Rolling back to a savepoint keeps it open, so RELEASE follows to remove it.
        executeScript(QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(sp));
    }
    auto poziom = std::move(writers_.back());
    writers_.pop_back();
    auto partie = std::move(batchWriters_.back());
    batchWriters_.pop_back();
    auto jest = [](const std::vector<DataSet*>& v, DataSet* d) {
        return std::find(v.begin(), v.end(), d) != v.end();
    };
    std::vector<DataSet*> przywroc, doOdswiezenia;
    // Each DataSet is handled once; a batch writer is restored rather than refreshed even when it
    // also wrote directly.
    for (auto& w : partie)
        if (w && !jest(przywroc, w.data())) przywroc.push_back(w.data());
    for (auto& w : poziom)
        if (w && !jest(przywroc, w.data()) && !jest(doOdswiezenia, w.data()))
            doOdswiezenia.push_back(w.data());
    // Details first: their pending rows are back before a master's restore notifies them.
    for (auto it = przywroc.rbegin(); it != przywroc.rend(); ++it) (*it)->restoreBatch();
    for (DataSet* ds : doOdswiezenia) ds->afterRollback();
}

void Connection::noteBatchWriter(DataSet* dataset) {
    // Outside a transaction nothing is recorded, and a DataSet already on this level is not added
    // twice.
    if (batchWriters_.empty()) return;
    auto& poziom = batchWriters_.back();
    for (auto& w : poziom)
        if (w == dataset) return;
    poziom.emplace_back(dataset);
}

void Connection::noteReader(DataSet* dataset) {
    readers_.emplace_back(dataset);
}

void Connection::forgetReader(DataSet* dataset) {
    // Also drops entries whose DataSet has been destroyed.
    std::erase_if(readers_, [dataset](const QPointer<DataSet>& d) { return !d || d == dataset; });
}

void Connection::finishReads() {
    // Readers finish newest first; each is popped before readRest, so a throwing reader is not
    // retried.
    while (!readers_.empty()) {
        const QPointer<DataSet> d = readers_.back();
        readers_.pop_back();
        if (d) d->readRest();
    }
}

void Connection::noteWriter(DataSet* dataset) {
    // Same rule as noteBatchWriter: nothing outside a transaction, no duplicates per level.
    if (writers_.empty()) return;
    auto& poziom = writers_.back();
    for (auto& w : poziom)
        if (w == dataset) return;
    poziom.emplace_back(dataset);
}

Transakcja::Transakcja(Connection& c, Connection::TransMode mode) : c_(c) { c_.beginTrans(mode); }

Transakcja::~Transakcja() {
    // An uncommitted transaction is rolled back; errors are swallowed as the destructor may run
    // during unwinding.
    if (!done_) {
        try {
            c_.rollbackTrans();
        } catch (...) {
        }
    }
}

void Transakcja::commit() {
    c_.commitTrans();
    // done_ is set only after a successful commit, so a failed commit still rolls back in the
    // destructor.
    done_ = true;
}

// --- Schema -------------------------------------------------------------------------------

bool Connection::tableExists(const QString& name) {
    // Views count as tables here, and the name matches without letter case.
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') "
                                 "AND name = :n COLLATE NOCASE"),
                  {{QStringLiteral("n"), name}})
               .toInt() > 0;
}

QStringList Connection::columnNames(const QString& table) {
    QStringList wynik;
    for (const auto& w : rows(QStringLiteral("SELECT name FROM pragma_table_info(:t)"), {{QStringLiteral("t"), table}}))
        wynik << w[0].toString();
    return wynik;
}

bool Connection::columnExists(const QString& table, const QString& column) {
    return scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(:t) WHERE name = :c COLLATE NOCASE"),
                  {{QStringLiteral("t"), table}, {QStringLiteral("c"), column}})
               .toInt() > 0;
}

// Example: for a view whose columns come from A, A, B and an expression, the result is A, as
// expression columns have no table; an unknown name gives an empty string, which is cached too.
QString Connection::baseTableOf(const QString& name) {
    const QString klucz = name.toLower();
    auto it = baseTables_.constFind(klucz);
    if (it != baseTables_.constEnd()) return *it;
    const auto typ = rows(QStringLiteral("SELECT type, name FROM sqlite_master WHERE name = :n COLLATE NOCASE"),
                          {{QStringLiteral("n"), name}});
    QString wynik;
    if (!typ.empty() && typ[0][0].toString() == QLatin1String("table")) {
        wynik = typ[0][1].toString();
    } else if (!typ.empty()) {
        // The table most columns of the view come from.
        const QString widok = typ[0][1].toString();
        // LIMIT 0 prepares the view's query without reading rows, enough to learn each column's
        // table.
        Statement st = prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(CytujNazwe(widok)));
        QHash<QString, int> ile;
        for (int i = 0; i < st.columnCount(); ++i) {
            const char* t = sqlite3_column_table_name(st.get(), i);
            if (t) ++ile[QString::fromUtf8(t)];
        }
        int najwiecej = 0;
        // On a tie the table the hash iterates first wins.
        for (auto j = ile.constBegin(); j != ile.constEnd(); ++j)
            if (j.value() > najwiecej) {
                najwiecej = j.value();
                wynik = j.key();
            }
    }
    baseTables_.insert(klucz, wynik);
    return wynik;
}

QString Connection::primaryKeyOf(const QString& table) {
    const QString klucz = table.toLower();
    auto it = primaryKeys_.constFind(klucz);
    if (it != primaryKeys_.constEnd()) return *it;
    const auto pk = rows(QStringLiteral("SELECT name FROM pragma_table_info(:t) WHERE pk > 0"), {{QStringLiteral("t"), table}});
    // Only a single-column key is reported; a composite key or none gives an empty string.
    const QString wynik = pk.size() == 1 ? pk[0][0].toString() : QString();
    primaryKeys_.insert(klucz, wynik);
    return wynik;
}

QList<Connection::ColumnInfo> Connection::tableInfo(const QString& table) {
    const QString klucz = table.toLower();
    auto it = tableInfos_.constFind(klucz);
    if (it != tableInfos_.constEnd()) return *it;
    QList<ColumnInfo> wynik;
    for (const auto& w : rows(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(:t)"),
                              {{QStringLiteral("t"), table}}))
        wynik.append({w[0].toString(), w[1].toString(), w[2].toInt() != 0, !w[3].isNull(), w[4].toInt() > 0});
    tableInfos_.insert(klucz, wynik);
    return wynik;
}

// The three caches are never refreshed on their own, so this is called after schema changes.
void Connection::forgetSchema() {
    baseTables_.clear();
    primaryKeys_.clear();
    tableInfos_.clear();
}

}  // namespace rpr::db
