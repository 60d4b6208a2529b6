#include "shell/Program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "core/Aplikacja.h"
#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/Urzadzenia.h"
#include "core/upgrade/OknoAktualizacji.h"
#include "shell/AktualizujDB.h"
#include "shell/GlowneForm.h"
#include "shell/OknaStartowe.h"
#include "shell/app/SafeApplication.h"
#include "shell/QtUiServices.h"
#include "shell/start/Logowanie.h"
#include "shell/start/Sciezki.h"
#include "shell/start/Start.h"

namespace rpr {

bool ZaladujTlumaczeniaQt(QCoreApplication& app) {
    auto* qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}

int UruchomProgram(int argc, char** argv, const Edycja& edycja, FunkcjaUrzadzen* urzadzenia) {
    SafeApplication app(argc, argv);
    // Dates, numbers and month names in the controls are Polish whatever the system language.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    ZaladujTlumaczeniaQt(app);
    UstawEdycje(edycja);
    ZarejestrujUrzadzenia(urzadzenia);
    QtUiServices uslugi;
    UstawUiServices(&uslugi);
    // File dialogs given no folder open in the export folder.
    uslugi.setDefaultFolder([] {
        return FormSciezki ? BezCudzyslowow(FormSciezki->FolderEksportuEdit->text()) : QString();
    });
    ZarejestrujOknaAktualizacji();
    ZarejestrujOknaPowloki();
    ZarejestrujOknaStartowe();
    InicjujWartosciProcesu(edycja, QCoreApplication::applicationDirPath());
    QApplication::setApplicationDisplayName(QString());

    const bool autoclose = QCoreApplication::arguments().contains(QStringLiteral("--autoclose"));
    int wynik = 0;
    if (UtworzModulyStartowe(edycja)) {
        // "--autoclose" (the start-up test): the login closes at once as cancelled, and says it
        // was shown, so a start that never reached it cannot pass for one that did.
        if (autoclose) QTimer::singleShot(0, [] {
            if (!FormLogin || !FormLogin->isVisible()) return;
            qInfo("The login is shown; --autoclose cancels it.");
            FormLogin->reject();
        });
        if (!StartPrzerwany && PokazLogowanie()) {
            QWidget* glowne = UtworzGlowneOkno();
            glowne->show();
            if (!AplikacjaKonczy()) wynik = QApplication::exec();
        }
    }
    ZwolnijModulyStartowe();
    ZwolnijReszte();
    UstawOknaAktualizacji(nullptr);
    UstawUiServices(nullptr);
    ZarejestrujUrzadzenia(nullptr);
    return wynik;
}

}  // namespace rpr
