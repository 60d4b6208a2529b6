#pragma once

#include <functional>

namespace rpr {

// What the start-up needs from the shell: the splash and ending the program. Until the shell
// installs them the splash does nothing and ending the program only marks it as ending.
struct UslugiStartu {
    std::function<void()> posunWinietke;    // advance the splash when it exists
    std::function<void()> zamknijWinietke;  // close the splash when it exists
    std::function<void()> zakonczProgram;   // ask the application to end
};

// Installs the services; returns the previous ones.
UslugiStartu UstawUslugiStartu(UslugiStartu uslugi);

void PosunWinietke();
void ZamknijWinietke();
// Asks the program to end; from then on ProgramKonczy() answers true.
void ZakonczProgram();
bool ProgramKonczy();
// Forgets an earlier ZakonczProgram (a fresh start in the same process).
void ZapomnijKoniecProgramu();

}  // namespace rpr
