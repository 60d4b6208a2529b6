/*
 * Saves are retried while the database is busy: ZapiszPonawiajac runs the save in a loop and, on a
 * BladBazy whose zajeta() is true, asks PonowicZapis, which shows the busy box and answers whether
 * to retry.
 */
#include "core/db/ZajetaBaza.h"

#include "core/Edycja.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/Connection.h"

namespace rpr {

bool PonowicZapis(std::exception_ptr blad) {
    try {
        // Rethrowing recovers the exception's type from the pointer.
        std::rethrow_exception(blad);
    } catch (const db::BladBazy& b) {
        if (!b.zajeta()) {
            ObsluzWyjatek(b);
            return false;
        }
        return ui().messageBox(b.tekst() + QStringLiteral("\r\n\r\nCzy ponowić zapis?"), BiezacaEdycja().tytul,
                               mb::RetryCancel | mb::IconExclamation) == mrRetry;
    } catch (...) {
        ObsluzWyjatek(std::current_exception());
    }
    return false;
}

bool ZapiszPonawiajac(const std::function<void()>& zapis,
                      const std::function<void(const std::exception&)>& innyBlad) {
    for (;;) {
        try {
            zapis();
            return true;
        } catch (const Przerwanie&) {
            return false;
        } catch (const std::exception& e) {
            if (const auto* b = dynamic_cast<const db::BladBazy*>(&e); b && b->zajeta()) {
                // Retry reruns the whole save from its start.
                if (PonowicZapis(std::current_exception())) continue;
                return false;
            }
            if (innyBlad)
                innyBlad(e);
            else
                ObsluzWyjatek(e);
            return false;
        }
    }
}

}  // namespace rpr
