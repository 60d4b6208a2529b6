/*
 * Implements the string cipher: text to Windows-1250, padded to whole 8-byte blocks, Blowfish ECB
 * under the key spelt by KluczSzyfruTekst, then Base64. Odszyfruj reverses each step and checks
 * the padding.
 */
#include "core/Szyfr.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include "core/Globalne.h"
#include "core/Win1250.h"

namespace rpr {

QByteArray BlowfishEcb(const QByteArray& klucz, const QByteArray& dane, bool szyfruj) {
    BF_KEY bf;
    BF_set_key(&bf, static_cast<int>(klucz.size()), reinterpret_cast<const unsigned char*>(klucz.constData()));
    QByteArray wynik(dane.size(), '\0');
    // Trailing bytes short of a whole block stay zero in the result; both callers pass multiples
    // of 8.
    for (qsizetype i = 0; i + 8 <= dane.size(); i += 8) {
        BF_ecb_encrypt(reinterpret_cast<const unsigned char*>(dane.constData() + i),
                       reinterpret_cast<unsigned char*>(wynik.data() + i), &bf, szyfruj ? BF_ENCRYPT : BF_DECRYPT);
    }
    return wynik;
}

QByteArray UstawKluczSzyfru() {
    // An empty setting falls back to the built-in key text; the hex text is converted to bytes.
    const QString tekst = KluczSzyfruTekst.isEmpty() ? DomyslnyKluczSzyfruTekst() : KluczSzyfruTekst;
    return QByteArray::fromHex(tekst.toLatin1());
}

QString Zaszyfruj(const QString& tekst) {
    QByteArray dane = DoWin1250(tekst);
    // Always adds 1 to 8 bytes, and the last one holds how many real bytes the final block has.
    // Example: 13 bytes give reszta 5, 3 bytes are added to make 16, and the last is 5; 16 bytes
    // give reszta 0 and a whole extra block ending in 0.
    const int reszta = static_cast<int>(dane.size() % 8);
    dane.append(QByteArray(8 - reszta, '\0'));
    dane[dane.size() - 1] = static_cast<char>(reszta);
    return QString::fromLatin1(BlowfishEcb(UstawKluczSzyfru(), dane, true).toBase64());
}

QString Odszyfruj(const QString& tekst) {
    const auto dekod = QByteArray::fromBase64Encoding(tekst.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!dekod || dekod.decoded.isEmpty() || dekod.decoded.size() % 8 != 0) return {};
    QByteArray jawne = BlowfishEcb(UstawKluczSzyfru(), dekod.decoded, false);
    const int reszta = static_cast<unsigned char>(jawne.back());
    // Zaszyfruj never writes a count above 7, so such a value means a wrong key or foreign data.
    if (reszta > 7) return {};
    // Example: with 16 bytes and reszta 5, bytes 13 and 14 must be zero, and the text is cut to 13
    // bytes.
    for (qsizetype i = jawne.size() - 8 + reszta; i < jawne.size() - 1; ++i)
        if (jawne[i] != '\0') return {};
    jawne.truncate(jawne.size() - 8 + reszta);
    return ZWin1250(jawne);
}

}  // namespace rpr
