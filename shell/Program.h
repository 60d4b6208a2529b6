#pragma once

namespace rpr {

struct Edycja;
class FunkcjaUrzadzen;

// The program entry shared by both editions. `urzadzenia` is the devices feature of the
// edition (nullptr: none). "--autoclose" closes the first window shown (the login) as cancelled.
int UruchomProgram(int argc, char** argv, const Edycja& edycja, FunkcjaUrzadzen* urzadzenia);

}  // namespace rpr
