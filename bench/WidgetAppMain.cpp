// The entry of a benchmark of windows over the large company: an offscreen Qt application, the
// company generated before anything is timed, the main data module freed before the application.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "DuzaFirma.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rpr::bench::modul();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rpr::bench::zwolnijModul();
    return 0;
}
