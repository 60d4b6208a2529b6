#pragma once

#include <QString>

namespace rpr {

// User passwords are stored as salted PBKDF2-HMAC-SHA256 hashes, never in a reversible form.
// Stored form: "pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>" (16-byte salt,
// 32-byte hash). The empty password is hashed like any other.
QString HashujHaslo(const QString& haslo);

// True when `haslo` matches the stored form; false for anything that is not such a form.
bool SprawdzHaslo(const QString& haslo, const QString& zapisane);

// True when `zapisane` is a password of older data, kept as the string cipher's text, and
// `haslo` enciphers to exactly that text. A hash, an empty or an undecipherable value never
// matches.
bool SprawdzHasloSzyfrem(const QString& haslo, const QString& zapisane);

// Iterations used for new hashes.
constexpr int kIteracjeHasla = 600000;

}  // namespace rpr
