#include "printouts/Rejestracja.h"

#include "printouts/DMRaporty.h"
#include "printouts/Modalne.h"
#include "printouts/WydrDodat.h"
#include "printouts/WydrZlecDlaKas.h"
#include "printouts/WydrukiKas.h"
#include "printouts/WzorceDomyslne.h"
#include "printouts/PrintoutWindow.h"
#include "printouts/engine/ui/ReportDesigner.h"
#include "shell/WindowRegistry.h"
#include "shell/start/Start.h"

namespace rpr {

void ZarejestrujWydruki() {
    // At start-up the templates folder gets the factory templates and letters it lacks.
    UstawPrzygotowanieWzorcow([](const QString& folder) {
        UzupelnijFolderWzorcow(FolderWzorcowFabrycznych(), folder);
    });
    ZarejestrujOknoWydrukow();
    ZarejestrujOknoWydrukowZlecen();
    ZarejestrujOknaWydrukowDodatkowych();
    // The designer on a template the module loaded: its sources, fields and variables offered,
    // the preview on the module's live data.
    WindowRegistry::global().registerModal(
        kProjektantRaportu, [](QWidget* owner, const QVariantList& args) -> QVariant {
            const QString plik = args.value(0).toString();
            if (plik.isEmpty() || !DMRaporty) return {};
            return report::designReport(
                plik, DMRaporty->PolaProjektanta(),
                report::previewOn(DMRaporty->frxReport1,
                                  [](report::Report& r, QWidget* rodzic) {
                                      return Pokazywanie().podglad(r, rodzic);
                                  }),
                owner, [](QDialog& okno) { return Pokazywanie().modalnie(okno); });
        });
}

}  // namespace rpr
