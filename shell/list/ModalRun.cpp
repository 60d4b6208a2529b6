#include "shell/list/ModalRun.h"

#include <QDialog>

#include "shell/FormaBazowa.h"

namespace rpr::list {

namespace {
ModalRunner& runner() {
    static ModalRunner r;
    return r;
}
}  // namespace

int runModal(QDialog& dialog) {
    if (!runner()) return dialog.exec();
    // A runner stands in for the window's exec: a window it closes is freed as after exec.
    if (auto* form = qobject_cast<Tforma_bazowa*>(&dialog))
        return form->runModally([&dialog] { return runner()(dialog); });
    return runner()(dialog);
}

ModalRunner setModalRunner(ModalRunner r) {
    ModalRunner before = std::move(runner());
    runner() = std::move(r);
    return before;
}

}  // namespace rpr::list
