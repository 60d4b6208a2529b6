#include "shell/list/ModalRun.h"

#include <QDialog>

namespace rpr::list {

namespace {
ModalRunner& runner() {
    static ModalRunner r;
    return r;
}
}  // namespace

int runModal(QDialog& dialog) {
    if (runner()) return runner()(dialog);
    return dialog.exec();
}

ModalRunner setModalRunner(ModalRunner r) {
    ModalRunner before = std::move(runner());
    runner() = std::move(r);
    return before;
}

}  // namespace rpr::list
