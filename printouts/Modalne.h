#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace rpr::report {
class Report;
}

// How the printout windows show their modal dialogs and the preview; tests put their own in.
namespace rpr {

struct PokazywanieWydrukow {
    std::function<int(QDialog& okno)> modalnie;
    std::function<bool(report::Report& raport, QWidget* rodzic)> podglad;
};

// The ways in use (exec() and the engine's preview until replaced).
PokazywanieWydrukow& Pokazywanie();
// Installs other ways; returns the previous ones.
PokazywanieWydrukow UstawPokazywanie(PokazywanieWydrukow nowe);

}  // namespace rpr
