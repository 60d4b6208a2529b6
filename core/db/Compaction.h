#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace rpr::db {

class Connection;

// One line of the index list file ("table;column;flags", flags holding PRIMARY and UNIQUE).
struct IndexListLine {
    QString table;
    QString column;
    bool unique = false;
    bool primary = false;
};

// The index lines of a list text: comments ("#"), empty lines and lines without a column are
// left out.
std::vector<IndexListLine> parseIndexList(const QString& text);

// File operations of the compaction; tests replace one to make it fail. Each gives false and
// an error text on failure.
struct FileOperations {
    // Copies without writing over an existing file.
    std::function<bool(const QString& from, const QString& to, QString& error)> copy;
    // Puts `from` in place of `to` in one atomic step.
    std::function<bool(const QString& from, const QString& to, QString& error)> replace;
    // Removes a file; true when it is gone.
    std::function<bool(const QString& path)> remove;

    static FileOperations system();
};

// Compaction of the database files with the index rebuild of the main one. Every change is
// made in "~temp.mdb" beside the file, which replaces the file only when everything succeeded;
// each file is held with the exclusive workstation lock from the check until it is replaced.
class DatabaseCompaction {
public:
    // Asked while another workstation works on a file; true tries again, false gives up.
    std::function<bool(const QString& file)> retryWhileBusy = [](const QString&) { return false; };
    // The time in the name of the copy.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    FileOperations files = FileOperations::system();

    // Compacts the main database (copy first, indexes rebuilt from `indexList` unless it is
    // empty), then the numbering database (skipped when its path is empty). True only when
    // every file was replaced by its compacted copy.
    bool run(const QString& mainDatabase, const QString& numberingDatabase,
             const QString& indexList);

    // Why the last run failed; empty after success or when the user gave up at the lock.
    const QString& error() const { return error_; }
    bool cancelled() const { return cancelled_; }
    // The last CREATE INDEX statement built (empty when none was).
    const QString& lastCreateIndex() const { return lastCreateIndex_; }
    // The copy of the main database made by the last run.
    const QString& backupFile() const { return backupFile_; }

    static QString tempFileFor(const QString& database);

    // Drops the indexes that an earlier rebuild made (named "idx...") and creates one index per
    // line, in one transaction. Keys and the schema's own indexes stay. `lastStatement` gets each
    // CREATE INDEX statement before it runs. Throws on a failing statement.
    static void rebuildIndexes(Connection& con, const std::vector<IndexListLine>& lines,
                               QString& lastStatement);

private:
    enum class Outcome { Done, Cancelled };
    Outcome compactFile(const QString& path, bool keepCopy,
                        const std::vector<IndexListLine>* indexes);

    QString error_;
    bool cancelled_ = false;
    QString lastCreateIndex_;
    QString backupFile_;
};

}  // namespace rpr::db
