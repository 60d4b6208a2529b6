#pragma once

#include <QString>
#include <QTemporaryDir>

#include "core/StartCounts.h"

namespace rpr::test {

// A copy of the empty database the program builds (made once per test program).
QString KopiaPustejBazy(const QTemporaryDir& dir);

// Registers, devices and orders with known counts on the day of ScriptedUi's clock
// (2026-03-16): the expected counts are `OczekiwaneLiczby()`.
void WstawWierszeStartu(const QString& plik);
StartCountValues OczekiwaneLiczby();

}  // namespace rpr::test
