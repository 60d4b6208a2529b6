#pragma once

#include <functional>

namespace rpr {

// Ends the program: asks the application to terminate (the message loop ends, or never starts).
void ZakonczProgram();
// True once the application has been asked to terminate.
bool AplikacjaKonczy();
// Forgets a request to terminate (a new start in tests).
void ResetujZakonczenie();

// Advances the splash when it exists; the shell installs how.
void PosunWinietke();
void UstawPosuwanieWinietki(std::function<void()> f);

}  // namespace rpr
