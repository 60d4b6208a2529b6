#pragma once

#include <QString>
#include <optional>

#include "exchange/rzs/KlientRZS.h"

class QWidget;

namespace rpr {

// The client settings every request uses (tests trust their own certificate here).
OpcjeKlientaRZS& UstawieniaKlientaRZS();

// The API credentials of the current manufacturer row (`Modul_bazy.ADSProducent`), key and
// password deciphered, and the NIP of manufacturer `prID`; nothing (after `tekstBraku`) when one
// of the four columns is empty.
std::optional<DaneLogowaniaRZS> PobierzDaneLogowania(qint64 prID, const QString& tekstBraku);

// Sends one request and waits for its reply or error; the user's input is blocked meanwhile.
WynikRZS WykonajZapytanie(const DaneLogowaniaRZS& dane, const QString& mod, const QString& json);

// "Połączono" in the information box, else "Niepołączono" in the error box.
void PokazOdpowiedz(const WynikRZS& wynik);

// The export hub's connection test, entry "acSprawdzAPI" in the window registry.
void ZarejestrujPolaczenieRZS();

}  // namespace rpr
