#include "core/Edycja.h"
#include "programs/OknaWspolne.h"
#include "shell/Program.h"

int main(int argc, char** argv) {
    rpr::ZarejestrujOknaWspolne();
    return rpr::UruchomProgram(argc, argv, rpr::Edycja::Standard(), nullptr);
}
