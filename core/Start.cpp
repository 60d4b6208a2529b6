/*
 * Keeps the installed start-up services and an ending flag that ZakonczProgram sets and
 * ZapomnijKoniecProgramu clears; each call forwards to its service only when one is installed.
 */
#include "core/Start.h"

#include <utility>

namespace rpr {

namespace {
UslugiStartu g_uslugi;
bool g_konczy = false;
}  // namespace

UslugiStartu UstawUslugiStartu(UslugiStartu uslugi) {
    return std::exchange(g_uslugi, std::move(uslugi));
}

void PosunWinietke() {
    if (g_uslugi.posunWinietke) g_uslugi.posunWinietke();
}

void ZamknijWinietke() {
    if (g_uslugi.zamknijWinietke) g_uslugi.zamknijWinietke();
}

void ZakonczProgram() {
    // Set before the service runs, so ProgramKonczy already answers true inside it.
    g_konczy = true;
    if (g_uslugi.zakonczProgram) g_uslugi.zakonczProgram();
}

bool ProgramKonczy() {
    return g_konczy;
}

void ZapomnijKoniecProgramu() {
    g_konczy = false;
}

}  // namespace rpr
