/*
 * Holds two process-wide values: a termination flag raised together with the application's exit
 * request, and the splash-advance callback that PosunWinietke calls only when one is installed.
 */
#include "core/Aplikacja.h"

#include <QCoreApplication>

namespace rpr {

namespace {
bool g_konczy = false;
std::function<void()> g_posun;
}  // namespace

void ZakonczProgram() {
    g_konczy = true;
    QCoreApplication::exit(0);
    QCoreApplication::processEvents();
}

bool AplikacjaKonczy() { return g_konczy; }
void ResetujZakonczenie() { g_konczy = false; }

void PosunWinietke() {
    if (g_posun) g_posun();
}

void UstawPosuwanieWinietki(std::function<void()> f) { g_posun = std::move(f); }

}  // namespace rpr
