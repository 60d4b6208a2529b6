// Holds the workstation lock of a database like another workstation would, until stdin closes
// or a line arrives. Usage: rpr_lock_holder <database> shared|exclusive
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "core/db/Connection.h"
#include "core/db/WorkstationLock.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    rpr::db::WorkstationLock lock(QString::fromLocal8Bit(argv[1]));
    const bool ok = QByteArray(argv[2]) == "exclusive" ? lock.tryExclusive() : lock.tryShared();
    std::printf("%s\n", ok ? "READY" : "FAILED");
    std::fflush(stdout);
    if (!ok) return 1;
    char buf[16];
    (void)std::fgets(buf, sizeof buf, stdin);
    return 0;
}
