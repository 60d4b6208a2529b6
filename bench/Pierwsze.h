#pragma once

// The first opening a clerk waits for: a window case timed once in a fresh process of the same
// benchmark program, in the state of the program after its login (the login window built, shown,
// painted and closed; the main data module's datasets closed and its connection opened again), so
// that what a process does once (fonts, styles, the window's first layout, the first preparation of
// its statements) is timed too. Each run of `<case>_PierwszeOkno` starts such a process with
// "--pierwsze=<case>" and reports its wall time (as the benchmark's manual time) and its CPU time
// (the counter `cpu_ms`); the repeated opening of the same case is the program's `<case>_Okno`.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <cstdio>
#include <functional>
#include <map>

#include "DuzaFirma.h"
#include "SuroweWiersze.h"
#include "shell/start/Logowanie.h"

namespace rpr::bench {

struct PierwszyPrzypadek {
    std::function<void()> przed;      // untimed: the state after the login and what the user did before
    std::function<void()> dzialanie;  // timed: the user's action up to the window painted
    std::function<void()> po;         // untimed: the case's windows closed
};

inline std::map<QString, PierwszyPrzypadek>& PierwszePrzypadki() {
    static std::map<QString, PierwszyPrzypadek> p;
    return p;
}


inline double CzasProcesuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// What the program has done before the clerk's first key: the login window shown and painted.
inline void PoZalogowaniu() {
    auto* l = new TFormLogin;
    l->show();
    QPixmap p(l->size());
    l->render(&p);
    l->close();
    delete l;
    QCoreApplication::processEvents();
}

// A benchmark of the case's first opening: one fresh process a repetition (the table script's
// repetitions give the median of five).
inline void RejestrujPierwsze(const QString& nazwa, PierwszyPrzypadek p) {
    PierwszePrzypadki()[nazwa] = std::move(p);
    benchmark::RegisterBenchmark(
        (nazwa + QStringLiteral("_PierwszeOkno")).toStdString().c_str(),
        [nazwa](benchmark::State& s) {
            // The child copies this process's company instead of generating its own.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("RPR_BENCH_FIRMA"), baza().sciezka);
            double cpu = 0;
            int n = 0;
            for (auto _ : s) {
                QProcess dziecko;
                dziecko.setProcessEnvironment(env);
                dziecko.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                dziecko.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--pierwsze=") + nazwa});
                dziecko.waitForFinished(-1);
                const QList<QByteArray> w = dziecko.readAllStandardOutput().trimmed().split(' ');
                if (dziecko.exitCode() != 0 || w.size() != 2) {
                    s.SkipWithError("the child process failed");
                    break;
                }
                s.SetIterationTime(w[0].toDouble() / 1e9);
                cpu += w[1].toDouble() / 1e6;
                ++n;
            }
            s.counters["cpu_ms"] = n ? cpu / n : 0;
        })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}

// In the child ("--pierwsze=<case>" among the arguments): the case run once and its wall and CPU
// nanoseconds printed; the exit code. -1: not a child.
inline int UruchomPierwsze(int argc, char** argv) {
    QString nazwa;
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--pierwsze=", 11) == 0) nazwa = QString::fromUtf8(argv[i] + 11);
    if (nazwa.isEmpty()) return -1;
    const auto it = PierwszePrzypadki().find(nazwa);
    if (it == PierwszePrzypadki().end()) return 2;
    PoZalogowaniu();
    it->second.przed();
    QElapsedTimer sciana;
    const double cpu0 = CzasProcesuNs();
    sciana.start();
    {
        Zliczane z;
        it->second.dzialanie();
    }
    const qint64 ns = sciana.nsecsElapsed();
    const double cpu = CzasProcesuNs() - cpu0;
    if (it->second.po) it->second.po();
    std::printf("%lld %.0f\n", static_cast<long long>(ns), cpu);
    std::fflush(stdout);
    return 0;
}

}  // namespace rpr::bench
