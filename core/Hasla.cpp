/*
 * Hashes user passwords with PBKDF2-HMAC-SHA256 and a random salt into a self-describing text, and
 * checks a password against that text or against an older value kept as the string cipher's
 * output. HashujHaslo and SprawdzHaslo share the prefix and the four-field layout.
 * SprawdzHasloSzyfrem recognises the hash form only to refuse it, so each stored value is checked
 * by just one of the two checks.
 */
#include "core/Hasla.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>

#include "core/Szyfr.h"
#include "core/Wyjatki.h"

namespace rpr {

namespace {

const QString kPrzedrostek = QStringLiteral("pbkdf2-sha256");
constexpr int kDlugoscSoli = 16;
constexpr int kDlugoscSkrotu = 32;
// Upper bound on an iteration count read back from stored text, so one stored value cannot make a
// single check run for an arbitrarily long time.
constexpr int kMaksIteracji = 10000000;

// The password goes in as UTF-8, so the same text gives the same bytes on every platform; a
// failing OpenSSL call throws Wyjatek rather than returning an unfilled buffer.
QByteArray Pbkdf2(const QString& haslo, const QByteArray& sol, int iteracje, int dlugosc) {
    const QByteArray utf8 = haslo.toUtf8();
    QByteArray wynik(dlugosc, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), static_cast<int>(utf8.size()),
                          reinterpret_cast<const unsigned char*>(sol.constData()),
                          static_cast<int>(sol.size()), iteracje, EVP_sha256(), dlugosc,
                          reinterpret_cast<unsigned char*>(wynik.data())) != 1)
        throw Wyjatek(QStringLiteral("Nie można obliczyć skrótu hasła."));
    return wynik;
}

}  // namespace

QString HashujHaslo(const QString& haslo) {
    QByteArray sol(kDlugoscSoli, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sol.data()), kDlugoscSoli) != 1)
        throw Wyjatek(QStringLiteral("Nie można wylosować soli hasła."));
    const QByteArray skrot = Pbkdf2(haslo, sol, kIteracjeHasla, kDlugoscSkrotu);
    // Example of the result: "pbkdf2-sha256$600000$" then 24 Base64 characters for the 16-byte
    // salt, "$", then 44 Base64 characters for the 32-byte hash.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kPrzedrostek)
        .arg(kIteracjeHasla)
        .arg(QString::fromLatin1(sol.toBase64()), QString::fromLatin1(skrot.toBase64()));
}

bool SprawdzHaslo(const QString& haslo, const QString& zapisane) {
    const QStringList czesci = zapisane.split(QLatin1Char('$'));
    // Splitting on '$' is sound because Base64 never contains '$'; any other field count or prefix
    // is not this form and simply does not match.
    if (czesci.size() != 4 || czesci[0] != kPrzedrostek) return false;
    bool ok = false;
    const int iteracje = czesci[1].toInt(&ok);
    if (!ok || iteracje < 1 || iteracje > kMaksIteracji) return false;
    const auto sol = QByteArray::fromBase64Encoding(czesci[2].toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    const auto skrot = QByteArray::fromBase64Encoding(czesci[3].toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    // The derived length follows the stored hash's size, so a hash of another length is still
    // compared; an empty or badly encoded salt or hash is refused.
    if (!sol || !skrot || sol.decoded.isEmpty() || skrot.decoded.isEmpty()) return false;
    const QByteArray policzony =
        Pbkdf2(haslo, sol.decoded, iteracje, static_cast<int>(skrot.decoded.size()));
    // The lengths are equal by construction, and CRYPTO_memcmp takes the same time wherever the
    // bytes differ.
    return CRYPTO_memcmp(policzony.constData(), skrot.decoded.constData(),
                         static_cast<size_t>(policzony.size())) == 0;
}

bool SprawdzHasloSzyfrem(const QString& haslo, const QString& zapisane) {
    // A value in the hash form belongs to SprawdzHaslo; an empty value cannot be cipher output,
    // because Zaszyfruj always yields at least one block.
    if (zapisane.isEmpty() || zapisane.startsWith(kPrzedrostek + QLatin1Char('$'))) return false;
    // The cipher gives the same text for the same password every time.
    const QString szyfr = Zaszyfruj(haslo);
    // Compares the UTF-16 code units as raw bytes, hence the size check first and the
    // sizeof(QChar) factor.
    return szyfr.size() == zapisane.size() &&
           CRYPTO_memcmp(szyfr.constData(), zapisane.constData(),
                         static_cast<size_t>(szyfr.size()) * sizeof(QChar)) == 0;
}

}  // namespace rpr
