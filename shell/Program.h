#pragma once

namespace rpr {

struct Edycja;
class FunkcjaUrzadzen;

// The program entry shared by both editions. `urzadzenia` is the devices feature of the
// edition (nullptr: none). "--autoclose" closes the main window as soon as it is shown.
int UruchomProgram(int argc, char** argv, const Edycja& edycja, FunkcjaUrzadzen* urzadzenia);

}  // namespace rpr
