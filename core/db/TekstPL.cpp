/*
 * Compares text in Polish alphabetical order while ignoring letter case, for both UTF-16 and
 * UTF-8, by giving each code point a weight. Weights below 0x250 come from a table built once from
 * WagaPodstawowa; higher code points get kInne plus their lower-case value in WagaDalsza. Both
 * comparators and DopiszKluczPL read the same weights, so they agree on order. PasujeLike matches
 * % and _ with an optional escape, folding case per code point.
 */
#include "core/db/TekstPL.h"

#include <array>

namespace rpr::db {

namespace {

// Weights of the code points below this come from a table.
constexpr char32_t kRozmiar = 0x250;
// For example 'a' is 0x100, 'ą' 0x101 and 'b' 0x102, so 'ą' sorts between 'a' and 'b'.
constexpr quint32 kLitery = 0x100;  // Polish letters: kLitery + place in the alphabet
constexpr quint32 kInne = 0x200;    // everything else: kInne + lower-case code point

using Tabela = std::array<quint32, kRozmiar>;

// Non-letter ASCII keeps its code point, so '0' (0x30) sorts before every letter (0x100 and up).
quint32 WagaPodstawowa(char32_t male) {
    static constexpr char16_t kAlfabet[] = u"aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż";
    for (quint32 r = 0; kAlfabet[r]; ++r)
        if (kAlfabet[r] == male) return kLitery + r;
    if (male < 0x80) return male;
    return kInne + male;
}

// Built once on first use; indexed by the raw code point, with lower-casing already applied.
const Tabela& Wagi() {
    static const Tabela tabela = [] {
        Tabela t{};
        for (char32_t c = 0; c < kRozmiar; ++c) t[c] = WagaPodstawowa(QChar::toLower(c));
        return t;
    }();
    return tabela;
}

// Lower-cases first, so upper and lower case get one weight.
quint32 WagaDalsza(char32_t c, const quint32* tab) {
    const char32_t male = QChar::toLower(c);
    return male < kRozmiar ? tab[male] : kInne + male;
}

// The weight of the character at i (a surrogate pair counts as one); i moves past it.
inline quint32 WagaUtf16(const QChar* s, qsizetype n, qsizetype& i, const quint32* tab) {
    // A single unit below the table size is looked up directly; a valid surrogate pair is
    // combined, and a lone surrogate is weighed as itself.
    const char16_t c = s[i++].unicode();
    if (c < kRozmiar) return tab[c];
    char32_t kod = c;
    if (QChar::isHighSurrogate(c) && i < n && QChar::isLowSurrogate(s[i].unicode()))
        kod = QChar::surrogateToUcs4(c, s[i++].unicode());
    return WagaDalsza(kod, tab);
}

inline bool Kontynuacja(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// One code point from UTF-8; a malformed sequence gives U+FFFD and moves one byte on.
inline char32_t DekodujUtf8(const unsigned char* s, int n, int& i) {
    // ASCII is returned directly; other lead bytes set the length and the allowed range of the
    // second byte.
    const unsigned char c = s[i];
    if (c < 0x80) {
        ++i;
        return c;
    }
    int dlugosc = 0;
    char32_t kod = 0;
    unsigned char min2 = 0x80, max2 = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        dlugosc = 2;
        kod = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        dlugosc = 3;
        kod = c & 0x0F;
        // These second-byte limits turn away overlong forms, UTF-16 surrogates and code points
        // above 0x10FFFF.
        if (c == 0xE0) min2 = 0xA0;
        if (c == 0xED) max2 = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        dlugosc = 4;
        kod = c & 0x07;
        if (c == 0xF0) min2 = 0x90;
        if (c == 0xF4) max2 = 0x8F;
    }
    // i + dlugosc > n is checked before s[i + 1] is read, so a truncated sequence is never read
    // past its end.
    if (dlugosc == 0 || i + dlugosc > n || s[i + 1] < min2 || s[i + 1] > max2) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < dlugosc; ++k) {
        if (!Kontynuacja(s[i + k])) {
            ++i;
            return 0xFFFD;
        }
        kod = (kod << 6) | (s[i + k] & 0x3F);
    }
    i += dlugosc;
    return kod;
}

// Called only when a != b, so 0 is never needed.
inline int Znak(quint32 a, quint32 b) {
    return a < b ? -1 : 1;
}

// Next code point of a UTF-16 text; a lone surrogate stands for itself.
inline char32_t Nastepny(QStringView s, qsizetype& i) {
    const char16_t c = s[i++].unicode();
    if (QChar::isHighSurrogate(c) && i < s.size() && QChar::isLowSurrogate(s[i].unicode()))
        return QChar::surrogateToUcs4(c, s[i++].unicode());
    return c;
}

// ASCII letters fold by adding 32; everything else uses Qt's case folding.
inline char32_t BezWielkosci(char32_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

}  // namespace

// Identical non-surrogate units are skipped without weighing them. For differing units the weights
// decide, so "Kot" and "kot" compare equal.
int PorownajPL(QStringView a, QStringView b) {
    const quint32* tab = Wagi().data();
    const QChar* pa = a.data();
    const QChar* pb = b.data();
    const qsizetype na = a.size(), nb = b.size();
    qsizetype i = 0, j = 0;
    while (i < na && j < nb) {
        const char16_t ca = pa[i].unicode();
        if (ca == pb[j].unicode() && !QChar::isSurrogate(ca)) {
            ++i;
            ++j;
            continue;
        }
        const quint32 wa = WagaUtf16(pa, na, i, tab);
        const quint32 wb = WagaUtf16(pb, nb, j, tab);
        if (wa != wb) return Znak(wa, wb);
    }
    // When one text is a prefix of the other by weight, the shorter comes first: "Kot" against
    // "kota" gives 0 - 1 = -1.
    return (i < na) - (j < nb);
}

// Appends one weight per character, so comparing keys in order of their elements matches
// PorownajPL.
void DopiszKluczPL(QStringView tekst, std::vector<quint32>& klucz) {
    const quint32* tab = Wagi().data();
    const QChar* p = tekst.data();
    const qsizetype n = tekst.size();
    for (qsizetype i = 0; i < n;) klucz.push_back(WagaUtf16(p, n, i, tab));
}

int PorownajPLUtf8(const char* a, int na, const char* b, int nb) {
    const quint32* tab = Wagi().data();
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    int i = 0, j = 0;
    while (i < na && j < nb) {
        // Equal ASCII bytes are skipped without decoding; equal decoded code points are skipped
        // below.
        if (pa[i] == pb[j] && pa[i] < 0x80) {
            ++i;
            ++j;
            continue;
        }
        const char32_t ka = DekodujUtf8(pa, na, i);
        const char32_t kb = DekodujUtf8(pb, nb, j);
        if (ka == kb) continue;
        const quint32 wa = ka < kRozmiar ? tab[ka] : WagaDalsza(ka, tab);
        const quint32 wb = kb < kRozmiar ? tab[kb] : WagaDalsza(kb, tab);
        if (wa != wb) return Znak(wa, wb);
    }
    return (i < na) - (j < nb);
}

// Uses Qt's case-insensitive comparison, not the Polish weights.
bool RowneBezWielkosci(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Backtracks only to the most recent '%'. For "%ab" against "aab": 'a' matches, 'b' fails on 'a',
// '%' takes one character, then "ab" matches the rest.
bool PasujeLike(QStringView tekst, QStringView wzorzec, QChar escape) {
    const qsizetype n = tekst.size(), m = wzorzec.size();
    const bool zEscape = !escape.isNull();
    const char32_t esc = escape.unicode();
    qsizetype t = 0, p = 0;
    // Where the last '%' was seen: the pattern after it and the text it has swallowed up to.
    qsizetype gwiazdkaP = -1, gwiazdkaT = -1;
    for (;;) {
        bool pasuje = false;
        if (p < m) {
            qsizetype p2 = p;
            char32_t znak = Nastepny(wzorzec, p2);
            bool literal = false;
            if (zEscape && znak == esc) {
                // An escape at the end of the pattern makes the match fail.
                if (p2 >= m) return false;
                znak = Nastepny(wzorzec, p2);
                literal = true;
            }
            if (!literal && znak == u'%') {
                gwiazdkaP = p = p2;
                gwiazdkaT = t;
                continue;
            }
            if (t < n) {
                qsizetype t2 = t;
                const char32_t z = Nastepny(tekst, t2);
                // '_' takes one code point; any other character must match after case folding.
                if ((!literal && znak == u'_') || BezWielkosci(z) == BezWielkosci(znak)) {
                    t = t2;
                    p = p2;
                    pasuje = true;
                }
            }
        } else if (t == n) {
            return true;
        }
        if (pasuje) continue;
        // Let the last '%' take one more character and try again from there.
        if (gwiazdkaP < 0 || gwiazdkaT >= n) return false;
        // A '%' with nothing left to swallow ends the search with no match.
        Nastepny(tekst, gwiazdkaT);
        t = gwiazdkaT;
        p = gwiazdkaP;
    }
}

// Qt's Unicode case mapping, which the SQL upper() and lower() use.
QString WielkiePL(const QString& tekst) {
    return tekst.toUpper();
}

QString MalePL(const QString& tekst) {
    return tekst.toLower();
}

}  // namespace rpr::db
