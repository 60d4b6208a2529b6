#pragma once

#include <exception>
#include <functional>

namespace rpr {

// After a failed write: while another workstation held the database, asks with the busy box
// whether to try again and answers true for "Ponów"; any other failure goes to the exception
// handler and answers false.
bool PonowicZapis(std::exception_ptr blad);

// Runs a save until it is done or given up: while another workstation holds the database the
// busy box asks whether to run it again (PonowicZapis); any other failure goes to `innyBlad`
// when given, else to the exception handler; a silent refusal shows nothing. True when the save
// ended normally. The save must leave what was typed as it was when it fails, and hold only
// what may run again: what follows a committed write (refreshes, printouts) comes after it.
bool ZapiszPonawiajac(const std::function<void()>& zapis,
                      const std::function<void(const std::exception&)>& innyBlad = {});

}  // namespace rpr
