#pragma once

// The entry of a benchmark of windows over the large generated company: an offscreen widget
// application, the company generated before anything is timed, the data module freed before
// the application goes; or, started with "--pierwsze=<case>", the child process of a first
// opening (Pierwsze.h).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>

#include "DuzaFirma.h"
#include "Pierwsze.h"

namespace rpr::bench {

inline int UruchomBenchmarkiOkien(int argc, char** argv,
                                  const std::function<void()>& przygotuj = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's note on every window shown says nothing about speed.
    static const QtMessageHandler poprzedni = qInstallMessageHandler(
        [](QtMsgType t, const QMessageLogContext& c, const QString& m) {
            if (!m.contains(QLatin1String("propagateSizeHints"))) poprzedni(t, c, m);
        });
    QApplication app(argc, argv);
    modul();
    if (przygotuj) przygotuj();
    // A child process of a first opening runs its case alone.
    if (const int pierwsze = UruchomPierwsze(argc, argv); pierwsze >= 0) {
        zwolnijModul();
        return pierwsze;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zwolnijModul();
    return 0;
}

}  // namespace rpr::bench
