#pragma once

#include <functional>

class QDialog;

namespace rpr::list {

// Runs a dialog modally and gives its result. Tests install a runner that drives the dialog
// (sets values, presses its buttons) and returns instead of entering the event loop.
using ModalRunner = std::function<int(QDialog& dialog)>;
int runModal(QDialog& dialog);
// Installs a runner (nullptr: the dialog's own exec); returns the one before.
ModalRunner setModalRunner(ModalRunner runner);

}  // namespace rpr::list
