// Opens a database through a connection held in a static, as a module kept for the whole run
// is, and returns from main with it open. Usage: rpr_static_connection <database>
#include <QCoreApplication>
#include <memory>

#include "core/db/Connection.h"

namespace {

rpr::db::Connection& polaczenie() {
    static std::unique_ptr<rpr::db::Connection> c;
    if (!c) c = std::make_unique<rpr::db::Connection>();
    return *c;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    polaczenie().open(QString::fromLocal8Bit(argv[1]), rpr::db::Connection::Tryb::Create);
    return polaczenie().scalar(QStringLiteral("SELECT 7")).toInt();
}
