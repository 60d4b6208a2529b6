/*
 * Shows failures to the user: a silent refusal is dropped, a Wyjatek shows its own text, other
 * standard exceptions their what() read as UTF-8, and anything else a generic message.
 */
#include "core/Wyjatki.h"

#include "core/Edycja.h"
#include "core/Funkcje.h"

namespace rpr {

void Przerwij() { throw Przerwanie(); }

void ObsluzWyjatek(const std::exception& e) {
    if (dynamic_cast<const Przerwanie*>(&e)) return;
    const auto* w = dynamic_cast<const Wyjatek*>(&e);
    KomunikatBledu(w ? w->tekst() : QString::fromUtf8(e.what()), BiezacaEdycja().tytul);
}

void ObsluzWyjatek(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        ObsluzWyjatek(ex);
    } catch (...) {
        KomunikatBledu(QStringLiteral("Nieznany błąd."), BiezacaEdycja().tytul);
    }
}

}  // namespace rpr
