/*
 * Thin wrappers that pick a button set and icon for each dialog kind and return ui().messageBox's
 * result unchanged, plus the busy-cursor switch that Klepsydra turns on at construction and off at
 * destruction.
 */
#include "core/Funkcje.h"
#include "core/UiServices.h"

namespace rpr {

int PytanieTakNieAnuluj(const QString& tekst, const QString& tytul) {
    return ui().messageBox(tekst, tytul, mb::YesNoCancel | mb::IconQuestion);
}

int PytanieTakNie(const QString& tekst, const QString& tytul) {
    return ui().messageBox(tekst, tytul, mb::YesNo | mb::IconQuestion);
}

int KomunikatBledu(const QString& tekst, const QString& tytul) {
    return ui().messageBox(tekst, tytul, mb::Ok | mb::IconStop);
}

int OstrzezenieOkAnuluj(const QString& tekst, const QString& tytul) {
    return ui().messageBox(tekst, tytul, mb::OkCancel | mb::IconExclamation);
}

int Informacja(const QString& tekst, const QString& tytul) {
    return ui().messageBox(tekst, tytul, mb::Ok | mb::IconInformation);
}

void KursorKlepsydra() { ui().setBusyCursor(true); }
void KursorDomyslny() { ui().setBusyCursor(false); }

}  // namespace rpr
