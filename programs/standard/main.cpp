/*
 * Starts the Standard edition: it makes five of ZarejestrujOknaWspolne's calls itself, in the same
 * order, and passes nullptr where rira passes its device object.
 */
#include "core/Edycja.h"
#include "printouts/Rejestracja.h"
#include "registers/ListaKas.h"
#include "registers/SzukajKasy.h"
#include "registers/TypKasy.h"
#include "registries/UstawZNovitus.h"
#include "shell/Program.h"

int main(int argc, char** argv) {
    rpr::ZarejestrujOknaRejestrow();
    rpr::ZarejestrujWydruki();
    rpr::ZarejestrujTypyKas();
    rpr::ZarejestrujSzukanieKas();
    rpr::ZarejestrujListeKas();
    return rpr::UruchomProgram(argc, argv, rpr::Edycja::Standard(), nullptr);
}
