#pragma once

#include <QCoreApplication>
#include <QString>

#include "Generator.h"
#include "core/db/Connection.h"
#include "core/upgrade/Aktualizacja.h"
#include "core/upgrade/BazaPusta.h"

namespace rpr::bench {

// Builds at `sciezka` the empty main database as the program builds it, filled with a large
// generated service company. RPR_BENCH_SKALA scales the company (1 = 20,000 taxpayers, 50,000
// registers).
inline void ZbudujDuzaFirme(const QString& sciezka) {
    ZbudujPustaBaze(QCoreApplication::applicationDirPath(), sciezka);
    db::Connection c;
    c.open(sciezka);
    const double skala =
        qEnvironmentVariableIsSet("RPR_BENCH_SKALA") ? qEnvironmentVariable("RPR_BENCH_SKALA").toDouble() : 1.0;
    gen::Generuj(c.handle(), kWymaganaWersjaBazy, 20260316, gen::Rozmiary::wSkali(skala));
}

}  // namespace rpr::bench
