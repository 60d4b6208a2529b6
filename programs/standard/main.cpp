#include "core/Edycja.h"
#include "shell/Program.h"

int main(int argc, char** argv) { return rpr::UruchomProgram(argc, argv, rpr::Edycja::Standard(), nullptr); }
