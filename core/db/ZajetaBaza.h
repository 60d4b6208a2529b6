#pragma once

#include <exception>

namespace rpr {

// After a failed write: while another workstation held the database, asks with the busy box
// whether to try again and answers true for "Ponów"; any other failure goes to the exception
// handler and answers false.
bool PonowicZapis(std::exception_ptr blad);

}  // namespace rpr
