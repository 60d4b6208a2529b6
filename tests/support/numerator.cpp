// Takes numbers from a numbering database like another workstation: prints each one.
// Usage: rpr_numerator <numery.mdb> <counter> <count>
#include <QCoreApplication>
#include <cstdio>

#include "core/moduly/TDMUtils.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) return 2;
    rpr::TDMUtils utils;
    utils.PodlaczBaze(QString::fromLocal8Bit(argv[1]));
    const int ile = std::atoi(argv[3]);
    for (int i = 0; i < ile; ++i) std::printf("%d\n", utils.ZapiszNr(QString::fromLocal8Bit(argv[2])));
    return 0;
}
