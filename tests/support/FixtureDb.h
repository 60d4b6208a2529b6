#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/db/Connection.h"

namespace rpr::test {

// A small database of taxpayers, tax offices, registers, orders and their items with a
// prefixed view over the registers, in a temporary folder.
class FixtureDb {
public:
    FixtureDb();
    rpr::db::Connection& conn() { return *conn_; }
    QString path() const { return path_; }
    QString dir() const { return dir_.path(); }

    static const char* schema();

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<rpr::db::Connection> conn_;
};

}  // namespace rpr::test
