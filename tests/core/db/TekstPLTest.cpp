/*
 * Tests the Polish-order text helpers: case-insensitive comparison on QString and on UTF-8 bytes,
 * sort keys, LIKE matching, and upper and lower casing. The QString comparison is the reference.
 * The UTF-8 variant and the key comparison must agree with it on a hand-ordered list and on 400
 * seeded random strings, and sorting by it must leave neighbours non-decreasing. Only the signs of
 * comparison results are checked, so any negative or positive value passes. Other tests pin case
 * equality, bad UTF-8 bytes, wildcards and escapes in LIKE, and patterns with many percent signs.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <random>

#include "core/db/TekstPL.h"
#include "support/QtGtest.h"

using namespace rpr::db;

namespace {

// Reduces a comparison result to -1, 0 or 1, since only the sign is checked; for example, Znak(-7)
// is 0 - 1 = -1.
int Znak(int x) {
    return (x > 0) - (x < 0);
}

// Runs the byte-level comparison on UTF-8 copies of both strings so it can be checked against the
// QString version on the same input. The byte arrays live until the call returns, so constData
// stays valid.
int Utf8(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return PorownajPLUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

// Strictly increasing in Polish order.
const QStringList& Rosnace() {
    // The test relies on index order, so a new entry must fall strictly between its neighbours.
    // The null QString comes first and punctuation comes before digits. Digits compare one
    // character at a time, so "10" sorts before "9". Each Polish diacritic letter follows its base
    // letter, and case is ignored, so "ab" < "Abc" < "az".
    static const QStringList lista = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("!"),
        QStringLiteral("'"),
        QStringLiteral("0"),
        QStringLiteral("10"),
        QStringLiteral("9"),
        QStringLiteral("@"),
        QStringLiteral("a"),
        QStringLiteral("ab"),
        QStringLiteral("Abc"),
        QStringLiteral("az"),
        QStringLiteral("ą"),
        QStringLiteral("Ąb"),
        QStringLiteral("b"),
        QStringLiteral("cyna"),
        QStringLiteral("ćma"),
        QStringLiteral("d"),
        QStringLiteral("ez"),
        QStringLiteral("ęa"),
        QStringLiteral("f"),
        QStringLiteral("kz"),
        QStringLiteral("lody"),
        QStringLiteral("Lz"),
        QStringLiteral("Łódź"),
        QStringLiteral("ma"),
        QStringLiteral("nz"),
        QStringLiteral("ńa"),
        QStringLiteral("oz"),
        QStringLiteral("óa"),
        QStringLiteral("p"),
        QStringLiteral("q"),
        QStringLiteral("sz"),
        QStringLiteral("śa"),
        QStringLiteral("t"),
        QStringLiteral("v"),
        QStringLiteral("x"),
        QStringLiteral("zebra"),
        QStringLiteral("ZZ"),
        QStringLiteral("źrebię"),
        QStringLiteral("Źz"),
        QStringLiteral("żaba"),
        QStringLiteral("Żż"),
        QStringLiteral("é"),  // other letters after the Polish alphabet
        QStringLiteral("ü"),
        QStringLiteral("ω"),
        QStringLiteral("\U0001F600"),
        QStringLiteral("\U0001F601"),
    };
    return lista;
}

// A pair of UTF-8 literals expected to compare equal ignoring case; the cases cover Polish, French
// and Greek letters and the empty string.
struct Rowne {
    const char* a;
    const char* b;
};
const Rowne kRowne[] = {
    {"Łódź", "ŁÓDŹ"},   {"łÓdŹ", "ŁóDź"}, {"ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "zażółć gęślą jaźń"},
    {"", ""},           {"Abc", "aBC"},   {"École", "école"},
    {"ΣΟΦΙΑ", "σοφια"},
};

}  // namespace

// For each ordered pair (i, j) the expected sign is that of i - j, so the whole matrix is checked
// against both variants, including each entry with itself (expected 0). For example, i = 8 ("a")
// and j = 12 ("ą") expect -1.
TEST(TekstPL, KolejnoscAlfabetu) {
    const QStringList& l = Rosnace();
    for (int i = 0; i < l.size(); ++i) {
        for (int j = 0; j < l.size(); ++j) {
            const int oczekiwany = Znak(i - j);
            EXPECT_EQ(Znak(PorownajPL(l[i], l[j])), oczekiwany)
                << l[i].toStdString() << " vs " << l[j].toStdString();
            EXPECT_EQ(Znak(Utf8(l[i], l[j])), oczekiwany)
                << l[i].toStdString() << " vs " << l[j].toStdString();
        }
    }
}

TEST(TekstPL, WielkoscLiterBezZnaczenia) {
    for (const auto& r : kRowne) {
        const QString a = QString::fromUtf8(r.a), b = QString::fromUtf8(r.b);
        EXPECT_EQ(PorownajPL(a, b), 0) << r.a << " vs " << r.b;
        EXPECT_EQ(Utf8(a, b), 0) << r.a << " vs " << r.b;
        EXPECT_TRUE(RowneBezWielkosci(a, b)) << r.a << " vs " << r.b;
    }
    // Case folding keeps diacritics ("a" vs "ą", "lodz" vs "łódź"), and a prefix is not equal to
    // the longer string.
    EXPECT_FALSE(RowneBezWielkosci(QStringLiteral("a"), QStringLiteral("ą")));
    EXPECT_FALSE(RowneBezWielkosci(QStringLiteral("lodz"), QStringLiteral("łódź")));
    EXPECT_FALSE(RowneBezWielkosci(QStringLiteral("ab"), QStringLiteral("abc")));
}

TEST(TekstPL, SortowanieZgodneDlaObuWersji) {
    // Random mixes of letters, digits, punctuation and non-BMP characters.
    const QString znaki =
        QStringLiteral("aAąĄbcćĆeęłŁnńoóÓsśzźŹżŻ019 '-_.éß") + QStringLiteral("\U0001F600");
    // The fixed seed 12345 makes the strings the same on every run; each string gets 0 to 5 picks
    // (los() % 6).
    std::mt19937 los(12345);
    QStringList teksty;
    for (int i = 0; i < 400; ++i) {
        QString s;
        const int dl = int(los() % 6);
        for (int k = 0; k < dl; ++k) {
            const int z = int(los() % znaki.size());
            // The emoji at the end of znaki takes two UTF-16 units. A pick of its low half is
            // skipped, which makes the string one character shorter. A pick of its high half also
            // appends the next unit, so no string holds a lone surrogate.
            if (znaki[z].isLowSurrogate()) continue;
            s += znaki[z];
            if (znaki[z].isHighSurrogate()) s += znaki[z + 1];
        }
        teksty << s;
    }
    // Builds a fresh key vector for each string with DopiszKluczPL and compares the keys, so keys
    // must order the strings the same way as the direct comparison.
    auto klucze = [](const QString& a, const QString& b) {
        std::vector<quint32> ka, kb;
        DopiszKluczPL(a, ka);
        DopiszKluczPL(b, kb);
        return PorownajKluczePL(ka.data(), ka.size(), kb.data(), kb.size());
    };
    for (const QString& a : teksty)
        for (const QString& b : teksty) {
            // ASSERT stops at the first mismatch instead of reporting over up to 160000 pairs.
            ASSERT_EQ(Znak(PorownajPL(a, b)), Znak(Utf8(a, b)))
                << a.toStdString() << " vs " << b.toStdString();
            ASSERT_EQ(Znak(PorownajPL(a, b)), Znak(klucze(a, b)))
                << a.toStdString() << " vs " << b.toStdString();
        }
    // A consistent order: sorting and checking neighbours agrees with the comparison.
    std::sort(teksty.begin(), teksty.end(),
              [](const QString& a, const QString& b) { return PorownajPL(a, b) < 0; });
    // An inconsistent comparison could leave std::sort with neighbours out of order, which this
    // loop would catch.
    for (int i = 1; i < teksty.size(); ++i) EXPECT_LE(PorownajPL(teksty[i - 1], teksty[i]), 0);
}

TEST(TekstPL, ZleBajtyUtf8) {
    const char zly[] = "\xFF";
    const char zamiennik[] = "\xEF\xBF\xBD";
    // A lone invalid byte compares equal to zamiennik. A cut-off multi-byte sequence sorts after
    // "a" and also after "az", so bad input gets a fixed place after letters rather than being
    // dropped.
    EXPECT_EQ(PorownajPLUtf8(zly, 1, zamiennik, 3), 0);
    const char uciety[] = "a\xC5";  // first byte of "ł" only
    EXPECT_GT(PorownajPLUtf8(uciety, 2, "a", 1), 0);
    EXPECT_GT(PorownajPLUtf8(uciety, 2, "az", 2), 0);  // U+FFFD sorts after letters
}

// One LIKE case: text, pattern, escape character (0 for none) and the expected result.
struct PrzypadekLike {
    const char* tekst;
    const char* wzorzec;
    char16_t escape;
    bool pasuje;
};

// Matching ignores case but not diacritics ("%ęsl%" fails). % matches any run, including an empty
// one, while _ matches exactly one character, with a surrogate pair counting as one. An empty
// pattern matches only empty text, and a trailing lone escape makes the match fail. An apostrophe
// is a plain character, so "''" needs two apostrophes in the text.
TEST(TekstPL, PasujeLike) {
    const PrzypadekLike przypadki[] = {
        {"Łódź", "łÓDŹ", 0, true},
        {"Łódź", "%ÓD%", 0, true},
        {"Łódź", "_ód_", 0, true},
        {"Łódź", "Lodz", 0, false},
        {"Łódź", "Łód", 0, false},
        {"Zażółć gęślą jaźń", "ZAŻ%JAŹŃ", 0, true},
        {"Zażółć gęślą jaźń", "%ĘŚL%", 0, true},
        {"Zażółć gęślą jaźń", "%ęsl%", 0, false},
        {"O'Brien", "o'%", 0, true},
        {"d'Artagnan", "%'a%", 0, true},
        {"d'Artagnan", "%''a%", 0, false},
        {"abc", "a%c", 0, true},
        {"abc", "a%b", 0, false},
        {"ac", "a%c", 0, true},
        {"abc", "a_c", 0, true},
        {"ac", "a_c", 0, false},
        {"mississippi", "%iss%ip%", 0, true},
        {"mississippi", "m%iss%ss%pi", 0, true},
        {"mississippi", "%iss%iss%iss%", 0, false},
        {"", "%", 0, true},
        {"", "%%", 0, true},
        {"", "_", 0, false},
        {"", "", 0, true},
        {"a", "", 0, false},
        {"\U0001F600x", "_x", 0, true},  // one character, two UTF-16 units
        {"\U0001F600x", "__x", 0, false},
        {"100%", "100\\%", u'\\', true},
        {"1000", "100\\%", u'\\', false},
        {"a_b", "a\\_b", u'\\', true},
        {"axb", "a\\_b", u'\\', false},
        {"a\\b", "a\\\\b", u'\\', true},
        {"abc", "abc\\", u'\\', false},
        {"10%", "%!%", u'!', true},
        {"10", "%!%", u'!', false},
        {"x_Ą_y", "%!_ą!_%", u'!', true},
        {"100\\%", "100\\%", 0, true},  // no escape: backslash is a plain character
    };
    // QChar(0) as the escape means no escape character, so a backslash is then literal (last
    // case).
    for (const auto& p : przypadki) {
        EXPECT_EQ(
            PasujeLike(QString::fromUtf8(p.tekst), QString::fromUtf8(p.wzorzec), QChar(p.escape)),
            p.pasuje)
            << p.tekst << " LIKE " << p.wzorzec;
    }
}

// The text is 20000 'a's and the pattern has many %-separated 'a's before a final 'b'. Trying
// every way to split the text would blow up, so the test relies on the matcher avoiding that, both
// when the match fails and when an appended 'b' makes it succeed.
TEST(TekstPL, LikeBezWybuchuKombinatorycznego) {
    const QString tekst(20000, u'a');
    const QString wzorzec = QStringLiteral("%a%a%a%a%a%a%a%a%a%a%a%a%b");
    EXPECT_FALSE(PasujeLike(tekst, wzorzec));
    EXPECT_TRUE(PasujeLike(tekst + u'b', wzorzec));
    EXPECT_FALSE(PasujeLike(tekst, QStringLiteral("%a_a_a_a_a_a_a_a_a_a_%b")));
}

// Casing maps Polish diacritics both ways and leaves digits, spaces and apostrophes as they are.
TEST(TekstPL, WielkieIMale) {
    EXPECT_EQ(WielkiePL(QStringLiteral("zażółć gęślą jaźń")), QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"));
    EXPECT_EQ(MalePL(QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ")), QStringLiteral("zażółć gęślą jaźń"));
    EXPECT_EQ(WielkiePL(QStringLiteral("o'brien 12")), QStringLiteral("O'BRIEN 12"));
}
