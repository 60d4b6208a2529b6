#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "core/Wyjatki.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rpr::db {

class DataSet;
class WorkstationLock;

// Named parameters; names match without regard to letter case and may repeat in the SQL text.
using Params = QVariantMap;

// A database failure; `kod` is the SQLite result code.
class BladBazy : public Wyjatek {
public:
    BladBazy(QString tekst, int kod) : Wyjatek(std::move(tekst)), kod_(kod) {}
    int kod() const { return kod_; }
    bool zajeta() const;  // another workstation holds the lock

private:
    int kod_;
};

class Connection;

// A prepared statement; cached ones go back to the connection's cache when this ends.
class Statement {
public:
    Statement() = default;
    Statement(Connection* conn, sqlite3_stmt* stmt, bool cached);
    Statement(Statement&& o) noexcept;
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

    void bind(const Params& params);
    void bind(const QVariantList& positional);
    void bindValue(int index, const QVariant& value);
    // Steps once: true while a row is there; throws on an error.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QVariant value(int i) const;

private:
    void release();
    Connection* conn_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool cached_ = false;
};

// One open database file. One per file on the main thread, shared by every data module;
// worker threads open their own read-only ones.
class Connection : public QObject {
    Q_OBJECT
public:
    enum class Tryb { ReadWrite, ReadOnly, Create };
    enum class Blokada { Brak, Wspolna };

    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // Refuses a missing file, an Access file or a file that is not an SQLite database,
    // without writing to it. Throws BladBazy with a Polish text.
    // busyMs: how long a statement waits for another workstation's lock (-1: busyTimeoutMs).
    void open(const QString& path, Tryb tryb = Tryb::ReadWrite, Blokada blokada = Blokada::Brak, int busyMs = -1);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }
    bool readOnly() const { return readOnly_; }

    // Workstation lock on the sidecar lock file: shared while a program works on the file,
    // exclusive for maintenance. lockExclusive() answers false while another workstation works.
    bool lockExclusive();
    void lockShared();
    void unlock();
    bool holdsExclusive() const;

    // Statements. SQL text from outside never becomes SQL: values go in as parameters.
    int execute(const QString& sql, const Params& params = {});
    int execute(const QString& sql, const QVariantList& positional);
    // Runs statements separated by ";" (a script without parameters).
    void executeScript(const QString& sql);
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    std::vector<std::vector<QVariant>> rows(const QString& sql, const Params& params = {});
    qint64 lastInsertId() const;
    int changes() const;
    Statement prepare(const QString& sql);

    // What has been written to the file so far: a later stamp equal to an earlier one means
    // nothing was written since, by this connection (its count of changed rows) nor by any other
    // of this program or of another workstation (SQLite's data version), and the connection was
    // not opened again.
    struct ChangeStamp {
        int opening = 0;
        qint64 changes = 0;
        qint64 dataVersion = 0;
        bool operator==(const ChangeStamp&) const = default;
    };
    ChangeStamp changeStamp();

    // Transactions; nested levels use savepoints. A rollback re-queries every dataset that
    // wrote inside the rolled-back level.
    enum class TransMode { Immediate, Exclusive };
    void beginTrans(TransMode mode = TransMode::Immediate);
    void commitTrans();
    void rollbackTrans();
    int transLevel() const { return static_cast<int>(writers_.size()); }
    bool inTransaction() const { return !writers_.empty(); }
    void noteWriter(DataSet* dataset);
    // A cached dataset whose batch was written inside the open transaction: a rollback of that
    // level gives it back its pending changes (DataSet::restoreBatch) instead of a re-query; the
    // outermost commit lets it forget them (DataSet::forgetBatch).
    void noteBatchWriter(DataSet* dataset);
    // A dataset reading the rest of its rows in steps (DataSet::setFirstRows): it reads them
    // all before any write, transaction or close on this connection.
    void noteReader(DataSet* dataset);
    void forgetReader(DataSet* dataset);

    // Schema.
    bool tableExists(const QString& name);
    bool columnExists(const QString& table, const QString& column);
    QStringList columnNames(const QString& table);
    // The base table behind a table or view name (the table most of the view's columns come from).
    QString baseTableOf(const QString& name);
    // Primary key column of a table (empty when none or composite).
    QString primaryKeyOf(const QString& table);
    struct ColumnInfo {
        QString name;
        QString type;
        bool notNull = false;
        bool hasDefault = false;
        bool primaryKey = false;
    };
    QList<ColumnInfo> tableInfo(const QString& table);
    void forgetSchema();

    // Error text for a SQLite result code on this connection.
    [[noreturn]] void fail(int rc, const QString& context = {}) const;

    // Checks the file's header; throws for an Access file or a non-SQLite file.
    static void checkDatabaseFile(const QString& path);
    // Throws when the file or its folder cannot be written (the journal and the lock file are
    // created beside the file); nothing is changed.
    static void checkWritable(const QString& path);

    static int busyTimeoutMs;

    // A table every file of this connection's kind holds ("Wersje"). A file in WAL mode, which
    // opening for writing would switch to the rollback journal, is looked into without writing
    // first and refused as foreign (ObcyPlik) when it lacks this table or none is named.
    QString ownerTable;

private:
    friend class Statement;
    void giveBack(sqlite3_stmt* stmt);
    void finalizeAll();
    void finishReads();
    std::vector<QPointer<DataSet>> readers_;

    sqlite3* db_ = nullptr;
    QString path_;
    QString qtName_;
    int opening_ = 0;  // this opening among every connection's openings
    bool readOnly_ = false;
    // Waiting for another workstation's lock: tried again every few milliseconds until the time
    // is up, so a busy processor does not make a waiter miss the lock for long.
    struct Czekanie {
        int limitMs = 0;
        qint64 poczatekNs = 0;
    } czekanie_;
    static int czekajNaBlokade(void* czekanie, int proba);
    std::unique_ptr<WorkstationLock> lock_;
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    QHash<QString, Cached> cache_;
    std::vector<std::vector<QPointer<DataSet>>> writers_;
    std::vector<std::vector<QPointer<DataSet>>> batchWriters_;
    QHash<QString, QString> baseTables_;
    QHash<QString, QString> primaryKeys_;
    QHash<QString, QList<ColumnInfo>> tableInfos_;
};

// RAII transaction: rolls back unless committed.
class Transakcja {
public:
    explicit Transakcja(Connection& c, Connection::TransMode mode = Connection::TransMode::Immediate);
    ~Transakcja();
    void commit();
    Transakcja(const Transakcja&) = delete;
    Transakcja& operator=(const Transakcja&) = delete;

private:
    Connection& c_;
    bool done_ = false;
};

// SQL value for a C++ value: dates become day serials, booleans 0/1.
QVariant DoSql(const QVariant& v);

// A table or column name quoted for SQL ("a""b" for a"b).
QString CytujNazwe(const QString& nazwa);

// The refusal of a file that is not a database of this program (the file is not changed).
BladBazy ObcyPlik(const QString& sciezka);

}  // namespace rpr::db
