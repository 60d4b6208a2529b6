/*
 * Keeps one process-wide pair of functions for showing modal dialogs and the preview. The pair is
 * created on first use with exec() and the engine's preview, and replacing it fills any empty
 * member from those defaults.
 */
#include "printouts/Modalne.h"

#include <QDialog>

#include "printouts/engine/ui/PreviewWindow.h"

namespace rpr {

namespace {
PokazywanieWydrukow domyslne() {
    return {[](QDialog& okno) { return okno.exec(); },
            [](report::Report& raport, QWidget* rodzic) {
                return report::showPreview(raport, rodzic);
            }};
}
}  // namespace

PokazywanieWydrukow& Pokazywanie() {
    static PokazywanieWydrukow p = domyslne();
    return p;
}

PokazywanieWydrukow UstawPokazywanie(PokazywanieWydrukow nowe) {
    PokazywanieWydrukow stare = Pokazywanie();
    if (!nowe.modalnie) nowe.modalnie = domyslne().modalnie;
    if (!nowe.podglad) nowe.podglad = domyslne().podglad;
    Pokazywanie() = std::move(nowe);
    return stare;
}

}  // namespace rpr
