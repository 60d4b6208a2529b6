#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QHash>
#include <QString>

namespace rpr::test {

// Counts the statements a connection runs and the rows they give, by their SQL text, while the
// counter lives.
class StatementCount {
public:
    explicit StatementCount(sqlite3* db) : db_(db) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &StatementCount::seen, this);
    }
    ~StatementCount() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementCount(const StatementCount&) = delete;
    StatementCount& operator=(const StatementCount&) = delete;

    // How many times the text ran.
    int count(const QString& sql) const { return counts_.value(sql.toUtf8()); }
    // How many rows the text's runs gave.
    int rows(const QString& sql) const { return rows_.value(sql.toUtf8()); }

private:
    static int seen(unsigned what, void* self, void* stmt, void* text) {
        auto* c = static_cast<StatementCount*>(self);
        if (what == SQLITE_TRACE_STMT)
            ++c->counts_[QByteArray(static_cast<const char*>(text))];
        else
            ++c->rows_[QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)))];
        return 0;
    }

    sqlite3* db_;
    QHash<QByteArray, int> counts_;
    QHash<QByteArray, int> rows_;
};

}  // namespace rpr::test
