#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QHash>
#include <QString>

namespace rpr::test {

// Counts the statements a connection runs, by their SQL text, while the counter lives.
class StatementCount {
public:
    explicit StatementCount(sqlite3* db) : db_(db) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementCount::seen, this);
    }
    ~StatementCount() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementCount(const StatementCount&) = delete;
    StatementCount& operator=(const StatementCount&) = delete;

    // How many times the text ran.
    int count(const QString& sql) const { return counts_.value(sql.toUtf8()); }

private:
    static int seen(unsigned, void* self, void*, void* text) {
        ++static_cast<StatementCount*>(self)->counts_[QByteArray(static_cast<const char*>(text))];
        return 0;
    }

    sqlite3* db_;
    QHash<QByteArray, int> counts_;
};

}  // namespace rpr::test
