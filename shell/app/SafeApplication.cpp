#include "shell/app/SafeApplication.h"

#include "core/Wyjatki.h"

namespace rpr {

SafeApplication::SafeApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool SafeApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ObsluzWyjatek(std::current_exception());
    }
    return false;
}

}  // namespace rpr
