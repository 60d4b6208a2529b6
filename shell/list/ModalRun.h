#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

namespace rpr::list {

// Runs a dialog modally and gives its result. Tests install a runner that drives the dialog
// (sets values, presses its buttons) and returns instead of entering the event loop.
using ModalRunner = std::function<int(QDialog& dialog)>;
int runModal(QDialog& dialog);
// Installs a runner (nullptr: the dialog's own exec); returns the one before.
ModalRunner setModalRunner(ModalRunner runner);

// Runs a window made for one modal showing, its global instance pointing at it meanwhile, and
// frees it afterwards (also when the showing throws); the dialog's result.
template <class W>
int runOnce(QPointer<W>& global, W* window) {
    QPointer<W> guard = window;
    global = window;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    int result = 0;
    try {
        result = runModal(*window);
    } catch (...) {
        delete guard.data();
        throw;
    }
    delete guard.data();
    return result;
}

}  // namespace rpr::list
