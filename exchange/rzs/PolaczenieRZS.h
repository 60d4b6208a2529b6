#pragma once

#include <QString>
#include <optional>

#include "exchange/rzs/KlientRZS.h"

class QWidget;

namespace rpr {

// The client settings every request uses (tests trust their own certificate here).
OpcjeKlientaRZS& UstawieniaKlientaRZS();

// True when the four API columns of the current manufacturer row are filled, after asking for
// them (the dialog's message `tekst`, key and password masked) until they are or the user
// cancels. OK posts what was typed, key and password enciphered; Cancel leaves the row as it was.
bool UzupelnijDaneLogowania(const QString& tekst, QWidget* parent = nullptr);

// The API credentials of the current manufacturer row (`Modul_bazy.ADSProducent`), key and
// password deciphered, and the NIP of manufacturer `prID`; nothing when the credential dialog
// (message `tekstBraku`) was cancelled.
std::optional<DaneLogowaniaRZS> PobierzDaneLogowania(qint64 prID, const QString& tekstBraku,
                                                     QWidget* parent = nullptr);

// Sends one request and waits for its reply or error; the user's input is blocked meanwhile.
WynikRZS WykonajZapytanie(const DaneLogowaniaRZS& dane, const QString& mod, const QString& json);

// "Połączono" in the information box, else "Niepołączono" in the error box.
void PokazOdpowiedz(const WynikRZS& wynik);

// The texts of the credential dialog: the hub's connection test and the transfer window.
extern const char* const kBrakDanychHubu;
extern const char* const kBrakDanychOkna;

// The export hub's connection test, entry "acSprawdzAPI" in the window registry.
void ZarejestrujPolaczenieRZS();

}  // namespace rpr
