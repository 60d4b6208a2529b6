/*
 * Registers three start windows in the global window registry under their class names. The start
 * page is registered as a list built with the edition's zave flag and a version source. The exit
 * dialog is a modal whose archiving and compacting steps call back into the main window and the
 * database module. The about box is a modal whose answer is always mrOk. The version source and
 * the archiving step hold the main window through a QPointer, so once it is gone they give an
 * empty text, report nothing pending, or do nothing.
 */
#include "shell/OknaStartowe.h"

#include <QPointer>

#include "core/Edycja.h"
#include "core/UiServices.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/FormStart.h"
#include "shell/FormZamkniecie.h"
#include "shell/GlowneForm.h"
#include "shell/OProgramieForm.h"
#include "shell/WindowRegistry.h"

namespace rpr {

namespace {

// The version check of the main window that holds `w`.
ZrodloWersji WersjaGlownegoOkna(QWidget* w) {
    // window() climbs to the top-level window, so a start page embedded in the main window's panel
    // still finds it; any other top-level window yields the empty source.
    QPointer<TGlowneForm> glowne = w ? qobject_cast<TGlowneForm*>(w->window()) : nullptr;
    if (!glowne) return {};
    return {[glowne] { return glowne ? glowne->OdpowiedzWersji() : QString(); },
            // Until the reply has reached the main thread, not only while the thread runs.
            [glowne] {
                // Example: the check's thread has ended, but its queued reply has not been
                // delivered yet; isRunning is false and the reply is empty, so the check still
                // counts as pending.
                return glowne && (glowne->JvThreadWersja()->isRunning() ||
                                  glowne->OdpowiedzWersji().isEmpty());
            }};
}

}  // namespace

void ZarejestrujOknaStartowe() {
    auto& r = WindowRegistry::global();
    r.registerList(
        QStringLiteral("TFormStart"),
        [](QWidget* rodzic) {
            TFormStart::Opcje o;
            o.zave = BiezacaEdycja().zave;
            o.wersja = WersjaGlownegoOkna(rodzic);
            return new TFormStart(std::move(o), rodzic);
        },
        [] { return FormStart.data(); });
    r.registerModal(QStringLiteral("TFormZamkniecie"),
                    [](QWidget* wlasciciel, const QVariantList&) {
                        // The owner may be some other window; the cast then gives null and the
                        // archiving step does nothing.
                        QPointer<TGlowneForm> glowne = qobject_cast<TGlowneForm*>(wlasciciel);
                        CzynnosciZamkniecia c{[glowne] {
                                                  if (glowne) glowne->archiwizacja();
                                              },
                                              [] {
                                                  // Modul_bazy is tested when the step runs, not when
                                                  // it is registered, so a module freed in between is
                                                  // skipped.
                                                  if (Modul_bazy) Modul_bazy->KompaktujBaze();
                                              }};
                        return QVariant(PokazZamkniecie(wlasciciel, std::move(c)));
                    });
    r.registerModal(QStringLiteral("TOProgramieForm"),
                    [](QWidget* wlasciciel, const QVariantList&) {
                        PokazOProgramie(wlasciciel);
                        // The about box's own result is not read; callers always get mrOk.
                        return QVariant(static_cast<int>(mrOk));
                    });
}

}  // namespace rpr
