#pragma once

#include <QByteArray>
#include <QString>

namespace rpr {

// Blowfish in ECB mode over 8-byte blocks (any key length of 4..56 bytes).
QByteArray BlowfishEcb(const QByteArray& klucz, const QByteArray& dane, bool szyfruj);

// The 16-byte key spelt by KluczSzyfruTekst.
QByteArray UstawKluczSzyfru();

// The string cipher of stored names and secrets: Windows-1250 text, Blowfish ECB with a
// final block that carries the count of its bytes in its last byte, Base64.
QString Zaszyfruj(const QString& tekst);
// The reverse; an empty text for anything that cannot be deciphered.
QString Odszyfruj(const QString& tekst);

}  // namespace rpr
