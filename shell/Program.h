#pragma once

class QCoreApplication;

namespace rpr {

struct Edycja;
class FunkcjaUrzadzen;

// The program entry shared by both editions. `urzadzenia` is the devices feature of the
// edition (nullptr: none). "--autoclose" closes the first window shown (the login) as cancelled.
// Qt's own texts (file dialogs, standard buttons) in Polish, from the system's Qt translations;
// false when they are not installed.
bool ZaladujTlumaczeniaQt(QCoreApplication& app);

int UruchomProgram(int argc, char** argv, const Edycja& edycja, FunkcjaUrzadzen* urzadzenia);

}  // namespace rpr
