#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace rpr::test {

// Counts the statements a connection runs and the rows they give, by their SQL text, while the
// counter lives; and the statements run again with the same values.
class StatementCount {
public:
    explicit StatementCount(sqlite3* db) : db_(db) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &StatementCount::seen, this);
    }
    ~StatementCount() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementCount(const StatementCount&) = delete;
    StatementCount& operator=(const StatementCount&) = delete;

    // How many statements ran, of any text.
    int total() const {
        int n = 0;
        for (const int c : counts_) n += c;
        return n;
    }
    // How many times the text ran.
    int count(const QString& sql) const { return counts_.value(sql.toUtf8()); }
    // How many rows the text's runs gave.
    int rows(const QString& sql) const { return rows_.value(sql.toUtf8()); }
    // The statements (with their values in them) run more than once, pragmas aside.
    QStringList repeated() const {
        QStringList w;
        for (auto it = runs_.cbegin(); it != runs_.cend(); ++it)
            if (it.value() > 1) w << QString::fromUtf8(it.key());
        w.sort();
        return w;
    }

private:
    static int seen(unsigned what, void* self, void* stmt, void* text) {
        auto* c = static_cast<StatementCount*>(self);
        if (what == SQLITE_TRACE_STMT) {
            ++c->counts_[QByteArray(static_cast<const char*>(text))];
            // A trigger's statements run inside the one that fired it; a pragma is the
            // connection asking about the file, not a statement reading data.
            if (qstrncmp(static_cast<const char*>(text), "--", 2) != 0 &&
                qstrnicmp(static_cast<const char*>(text), "PRAGMA", 6) != 0) {
                char* pelny = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
                ++c->runs_[QByteArray(pelny)];
                sqlite3_free(pelny);
            }
        } else
            ++c->rows_[QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)))];
        return 0;
    }

    sqlite3* db_;
    QHash<QByteArray, int> counts_;
    QHash<QByteArray, int> rows_;
    QHash<QByteArray, int> runs_;  // by the statement with its values
};

}  // namespace rpr::test
