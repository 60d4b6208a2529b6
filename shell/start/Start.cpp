/*
 * Builds the start-up objects behind a splash and frees them again, advancing the splash's bar
 * after each step. UtworzModulyStartowe creates the path form and the single-instance guard in an
 * order chosen by the edition flag, then the utilities module, the database module, the company
 * data module and the preferences. ZwolnijModulyStartowe deletes them roughly in reverse and
 * clears each hook before the object it calls goes away. The globals are QPointers, so a deleted
 * object reads as null to the lambdas that test it.
 */
#include "shell/start/Start.h"

#include <QApplication>
#include <QLineEdit>

#include "core/Aplikacja.h"
#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/Sciezki.h"
#include "core/moduly/TDMUtils.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmGlBaza.h"
#include "core/upgrade/Aktualizacja.h"
#include "shell/FormaBazowa.h"
#include "shell/GlowneForm.h"
#include "shell/start/JedynaInstancja.h"
#include "shell/start/Logowanie.h"
#include "shell/start/Sciezki.h"
#include "shell/start/Winietka.h"

namespace rpr {

QPointer<TdmNonVisual> dmNonVisual;
QPointer<QWidget> GlowneForm;

TdmNonVisual::TdmNonVisual(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("dmNonVisual")); }

namespace {

// The non-visual module: false when another copy runs.
bool utworzNonVisual(const Edycja& edycja, const QString& nazwa) {
    dmNonVisual = new TdmNonVisual;
    // An empty name falls back to the one NazwaInstancji derives from the edition's company
    // folder.
    dmNonVisual->JvAppInst =
        new JedynaInstancja(nazwa.isEmpty() ? NazwaInstancji(edycja.folderFirmy) : nazwa, dmNonVisual);
    // dmNonVisual stays created on this early return; ZwolnijReszte frees it either way.
    if (!dmNonVisual->JvAppInst->pierwsza()) return false;
    QObject::connect(dmNonVisual->JvAppInst, &JedynaInstancja::pokazSie, [] {
        qInfo("Another copy of the program was started; this one comes to the front.");
        // The main window comes first, then whatever modal dialog is up, then the login form; with
        // none of them there is nothing to raise.
        QWidget* okno = GlowneForm ? GlowneForm.data() : QApplication::activeModalWidget();
        if (!okno && FormLogin) okno = FormLogin;
        if (!okno) return;
        // showNormal restores a minimised window, so the later raise and activation have something
        // visible to act on.
        okno->showNormal();
        okno->raise();
        okno->activateWindow();
    });
    return true;
}

std::function<void(const QString&)>& przygotowanieWzorcow() {
    // A function-local static exists before any caller needs it. It stays empty until
    // UstawPrzygotowanieWzorcow fills it, and the call below is skipped while it is empty.
    static std::function<void(const QString&)> f;
    return f;
}

void utworzSciezki() {
    FormSciezki = new TFormSciezki;
    // This registers the form as the path source read by Sciezki(), so it must come before
    // utworzUtils reads the numbering file. Both branches of the edition switch keep that order.
    UstawSciezki(FormSciezki);
    UtworzFolderDomyslny(FormSciezki->SciezkaWydrukowEdit->text(), FolderWydrukowDomyslny);
    UtworzFolderDomyslny(FormSciezki->FolderEksportuEdit->text(), FolderEksportuDomyslny);
    // The templates folder is the printouts path with its quotes stripped.
    if (przygotowanieWzorcow())
        przygotowanieWzorcow()(BezCudzyslowow(FormSciezki->SciezkaWydrukowEdit->text()));
}

void utworzUtils() {
    DMUtils = new TDMUtils;
    PosunWinietke();
    DMUtils->PodlaczBaze(Sciezki().PlikNumeracji());
    // The schema upgrade ends with this module's compaction.
    UstawKompaktowanieBazy([](const QString&, const QString& plikIndeksow) {
        // The first argument is ignored. The hook yields false once DMUtils is gone, and
        // ZwolnijModulyStartowe also clears it before deleting DMUtils.
        return DMUtils && DMUtils->Kompaktuj(plikIndeksow);
    });
    PosunWinietke();
}

void utworzPreferencje() {
    FormPreferencje = new TFormPreferencje;
}

}  // namespace

void UstawPrzygotowanieWzorcow(std::function<void(const QString&)> f) {
    przygotowanieWzorcow() = std::move(f);
}

bool UtworzModulyStartowe(const Edycja& edycja, const QString& nazwaInstancji) {
    // The hooks test FormWinietka, so advancing or closing after the splash is gone does nothing.
    UstawPosuwanieWinietki([] {
        if (FormWinietka) FormWinietka->posun();
    });
    UstawZamykanieWinietki([] {
        if (FormWinietka) FormWinietka->close();
    });
    FormWinietka = new TFormWinietka;
    FormWinietka->show();
    FormWinietka->repaint();
    PosunWinietke();
    if (edycja.zave) {
        if (!utworzNonVisual(edycja, nazwaInstancji)) return false;
        PosunWinietke();
        utworzSciezki();
        PosunWinietke();
    } else {
        utworzSciezki();
        PosunWinietke();
        if (!utworzNonVisual(edycja, nazwaInstancji)) return false;
        PosunWinietke();
    }
    utworzUtils();
    PosunWinietke();
    new TModul_bazy;
    PosunWinietke();
    // The company query's failure at creation is ignored; it is opened again when used.
    if (Modul_bazy) {
        try {
            // Only std::exception is caught.
            new TdmGlBaza(&Modul_bazy->ADOConReparant);
        } catch (const std::exception&) {
        }
    }
    PosunWinietke();
    utworzPreferencje();
    PosunWinietke();
    return true;
}

QWidget* UtworzGlowneOkno() {
    auto* glowne = new TGlowneForm;
    GlowneForm = glowne;
    UstawGlowneOkno(glowne);
    return glowne;
}

void ZwolnijModulyStartowe() {
    // Deleting a null QPointer's data does nothing, so objects that were never created are
    // skipped. The compaction hook and the path source are cleared before the objects they point
    // at are deleted.
    delete GlowneForm.data();
    delete FormPreferencje.data();
    UstawKompaktowanieBazy({});
    delete DMUtils;
    delete dmGlBaza;
    delete Modul_bazy;
    UstawSciezki(nullptr);
    delete FormSciezki.data();
    delete FormWinietka.data();
    delete FormLogin.data();
}

// The guard is a child of dmNonVisual, so it goes with it.
void ZwolnijReszte() { delete dmNonVisual.data(); }

}  // namespace rpr
