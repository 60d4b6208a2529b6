#include "shell/Program.h"

#include <QApplication>
#include <QTimer>

#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/Urzadzenia.h"
#include "core/upgrade/OknoAktualizacji.h"
#include "shell/AktualizujDB.h"
#include "shell/GlownaPusta.h"
#include "shell/QtUiServices.h"

namespace rpr {

int UruchomProgram(int argc, char** argv, const Edycja& edycja, FunkcjaUrzadzen* urzadzenia) {
    QApplication app(argc, argv);
    UstawEdycje(edycja);
    ZarejestrujUrzadzenia(urzadzenia);
    QtUiServices uslugi;
    UstawUiServices(&uslugi);
    ZarejestrujOknaAktualizacji();
    InicjujWartosciProcesu(edycja, QCoreApplication::applicationDirPath());
    QApplication::setApplicationDisplayName(QString());

    const bool autoclose = QCoreApplication::arguments().contains(QStringLiteral("--autoclose"));
    int wynik = 0;
    if (!StartPrzerwany) {
        GlownaPusta glowne;
        if (autoclose)
            QObject::connect(&glowne, &GlownaPusta::pokazana, &glowne, [&glowne] {
                QTimer::singleShot(0, &glowne, &QWidget::close);
            });
        glowne.show();
        wynik = QApplication::exec();
    }
    UstawOknaAktualizacji(nullptr);
    UstawUiServices(nullptr);
    ZarejestrujUrzadzenia(nullptr);
    return wynik;
}

}  // namespace rpr
