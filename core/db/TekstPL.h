#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <vector>

namespace rpr::db {

// Polish alphabetical order without regard to case:
// a ą b c ć d e ę f g h i j k l ł m n ń o ó p q r s ś t u v w x y z ź ż.
// Digits, ASCII punctuation and controls come first (by code point), every other character after
// the letters (by its lower-case code point). A shorter text that starts the longer one comes
// first. Returns <0, 0 or >0; allocates nothing.
int PorownajPL(QStringView a, QStringView b);
// Sort keys for many comparisons of one text: the weights of its characters appended to `klucz`;
// comparing two keys with PorownajKluczePL gives the order of PorownajPL.
void DopiszKluczPL(QStringView tekst, std::vector<quint32>& klucz);
inline int PorownajKluczePL(const quint32* a, size_t na, const quint32* b, size_t nb) {
    const size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return (na > n) - (nb > n);
}
// The same on UTF-8 bytes; a malformed byte counts as U+FFFD.
int PorownajPLUtf8(const char* a, int na, const char* b, int nb);

// Equal when the case is ignored (Unicode case folding).
bool RowneBezWielkosci(QStringView a, QStringView b);

// SQL LIKE: '%' any run of characters, '_' exactly one; case ignored for every Unicode letter.
// A character after `escape` is taken literally; an escape at the end of the pattern matches
// nothing. Runs in time proportional to text length times pattern length at worst.
bool PasujeLike(QStringView tekst, QStringView wzorzec, QChar escape = QChar());

QString WielkiePL(const QString& tekst);
QString MalePL(const QString& tekst);

}  // namespace rpr::db
