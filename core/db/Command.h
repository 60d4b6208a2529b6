#pragma once

#include "core/db/Connection.h"

namespace rpr::db {

// An ad-hoc statement with named parameters, run on a connection (the work command).
class Command {
public:
    explicit Command(Connection* c = nullptr) : conn_(c) {}
    void setConnection(Connection* c) { conn_ = c; }
    Connection* connection() const { return conn_; }
    void setCommandText(const QString& sql) { sql_ = sql; }
    const QString& commandText() const { return sql_; }
    Params& parameters() { return params_; }
    void setParameter(const QString& name, const QVariant& value) { params_.insert(name, value); }
    // Runs the statement; the number of rows it changed.
    int execute();

private:
    Connection* conn_;
    QString sql_;
    Params params_;
};

}  // namespace rpr::db
