/*
 * Starts the Zave edition: it registers the shared windows, then runs the program with a static
 * device object.
 */
#include "core/Edycja.h"
#include "devices/FunkcjaUrzadzenZave.h"
#include "programs/OknaWspolne.h"
#include "shell/Program.h"

int main(int argc, char** argv) {
    rpr::ZarejestrujOknaWspolne();
    static rpr::FunkcjaUrzadzenZave urzadzenia;
    return rpr::UruchomProgram(argc, argv, rpr::Edycja::Zave(), &urzadzenia);
}
