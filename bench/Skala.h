#pragma once

// The scale of a benchmark's data: RPR_BENCH_SKALA (1 when not set). Read at each call, so a
// program may set its own default before its first use.
#include <QString>
#include <QtGlobal>
#include <algorithm>

namespace rpr::bench {

inline double SkalaBenchmarku() {
    return qEnvironmentVariableIsSet("RPR_BENCH_SKALA")
               ? qEnvironmentVariable("RPR_BENCH_SKALA").toDouble()
               : 1.0;
}

// A row count of scale 1 at the current scale, at least one row.
inline int WSkali(int wiersze) {
    return std::max(1, static_cast<int>(wiersze * SkalaBenchmarku()));
}

}  // namespace rpr::bench
