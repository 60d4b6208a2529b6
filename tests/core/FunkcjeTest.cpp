/*
 * Table-driven tests for the text and validation helpers: the NIP checksum, unique and serial
 * number formats, letter-and-digit patterns, version parsing and comparison, and zero padding.
 * They also cover line splitting, character mapping, encoding repair, file listing, random IDs and
 * Windows version names. Each table row carries its input so a failure names the case.
 */
#include <gtest/gtest.h>

#include "support/QtGtest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Funkcje.h"
#include "support/ScriptedUi.h"

using namespace rpr;

struct PrzypadekNip {
    const char* nip;
    bool poprawny;
};

TEST(Nip, TabelaPrzypadkow) {
    const PrzypadekNip przypadki[] = {
        {"5260250274", true},       // valid
        {"526-025-02-74", true},    // dashes anywhere
        {"52-60-25-02-74", true},
        {"5260250275", false},      // wrong check digit
        {"1234567890", false},      // weighted sum has remainder 10: never valid
        {"526025027", false},       // too short
        {"526-025-027", false},     // too short after the dashes go
        {"52602502741", true},      // characters after the tenth are not looked at
        {"526025027X", false},      // non-digit among the first ten
        {"", false},
        {"0000000000", true},
    };
    for (const auto& p : przypadki) EXPECT_EQ(PoprawnyNIP(QString::fromUtf8(p.nip)), p.poprawny) << p.nip;
}

TEST(Nip, ResztaDziesiecNigdyNiePasuje) {
    // 1234567890: 6+10+21+8+15+24+35+48+63 = 230, 230 mod 11 = 10.
    for (int d = 0; d <= 9; ++d) EXPECT_FALSE(PoprawnyNIP(QStringLiteral("123456789%1").arg(d)));
}

struct PrzypadekUnikatowy {
    const char* nr;
    bool usunSpacje;
    bool poprawny;
};

TEST(NrUnikatowy, TabelaPrzypadkow) {
    // With the flag, only a blank at position 3 or 4 is dropped; blanks elsewhere make the number
    // fail.
    const PrzypadekUnikatowy przypadki[] = {
        {"AB12345678", false, true},       // 2 letters + 8 digits
        {"ABC12345678", false, true},      // 3 letters + 8 digits
        {"ABC1234567890", false, true},    // 3 letters + 10 digits
        {"ABC 12345678", true, true},      // blank at position 4 removed
        {"ABC 12345678", false, false},    // ... but not without the flag
        {"AB 12345678", true, true},       // blank at position 3 removed
        {"A B12345678", true, false},      // blank at position 2 is kept
        {"ABC1 2345678", true, false},     // blank at position 5 is kept
        {"abc12345678", false, false},     // lower case
        {"ABĆ12345678", false, false},     // only A to Z
        {"AB1234567", false, false},       // wrong length
        {"ABCD1234567", false, false},     // 11 characters but 4 letters
        {"A123456789", false, false},      // 10 characters but one letter
        {"ABC123456789", false, false},    // 12 characters
        {"", true, false},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(PoprawnyNrUnikatowy(QString::fromUtf8(p.nr), p.usunSpacje), p.poprawny) << p.nr;
}

TEST(NrSeryjnyElzab, TabelaPrzypadkow) {
    // The valid shapes are five digits, or six digits, a dash and five digits; blanks, letters and
    // other lengths fail.
    const std::pair<const char*, bool> przypadki[] = {
        {"12345", true},         {"123456-12345", true}, {"1234567890", false}, {"1234", false},
        {"12345A", false},       {"123456 12345", false}, {"12345-123456", false}, {"1234a", false},
    };
    for (const auto& [nr, ok] : przypadki) EXPECT_EQ(PoprawnyNrSeryjnyElzab(QString::fromUtf8(nr)), ok) << nr;
}

TEST(LiteryICyfry, TabelaPrzypadkow) {
    // The first n characters must be the letters A to Z and the rest, up to the given length,
    // digits.
    EXPECT_TRUE(LiteryICyfry(2, 4, QStringLiteral("AB12")));
    EXPECT_TRUE(LiteryICyfry(2, 4, QStringLiteral("AB12XYZ")));  // beyond the length is not looked at
    EXPECT_FALSE(LiteryICyfry(2, 4, QStringLiteral("A112")));
    EXPECT_FALSE(LiteryICyfry(2, 4, QStringLiteral("AB1")));     // too short
    EXPECT_FALSE(LiteryICyfry(2, 4, QStringLiteral("ŁB12")));
    EXPECT_TRUE(LiteryICyfry(0, 3, QStringLiteral("123")));
    EXPECT_FALSE(LiteryICyfry(3, 3, QStringLiteral("AbC")));
}

TEST(Wersje, NastepnaLiczba) {
    // Each call removes the leading number and its dot. For "3.x", 3 leaves "x", and "x" then
    // gives -1 and empties the text.
    QString t = QStringLiteral("12.3.x");
    EXPECT_EQ(NastepnaLiczba(t), 12);
    EXPECT_EQ(t, QStringLiteral("3.x"));
    EXPECT_EQ(NastepnaLiczba(t), 3);
    EXPECT_EQ(NastepnaLiczba(t), -1);  // not a number
    EXPECT_EQ(t, QString());
    EXPECT_EQ(NastepnaLiczba(t), -1);  // empty
    // An empty part before the dot gives -1, but the dot is still removed.
    QString pusta = QStringLiteral(".5");
    EXPECT_EQ(NastepnaLiczba(pusta), -1);
    EXPECT_EQ(pusta, QStringLiteral("5"));
}

TEST(Wersje, PorownajWersje) {
    // -1 means the first version is newer and 1 the second. An extra ".0" counts as newer, and an
    // empty version is older than any other.
    const std::tuple<const char*, const char*, int> przypadki[] = {
        {"2.0", "1.9.5", -1},   {"1.9.5", "2.0", 1},    {"1.2.3", "1.2.3", 0},  {"1.2.3", "1.2.10", 1},
        {"1.10", "1.9", -1},    {"5.6", "5.6.0", 1},    {"5.6.0", "5.6", -1},   {"", "", 0},
        {"", "1", 1},           {"3", "", -1},
    };
    for (const auto& [a, b, w] : przypadki)
        EXPECT_EQ(PorownajWersje(QString::fromUtf8(a), QString::fromUtf8(b)), w) << a << " vs " << b;
}

TEST(Wersje, WersjaPliku) {
    EXPECT_FALSE(WersjaPliku(QStringLiteral("FileVersion")).isEmpty());
    // An unknown key gives an empty string rather than an error.
    EXPECT_EQ(WersjaPliku(QStringLiteral("NoSuchKey")), QString());
}

TEST(Teksty, IntToStrZera) {
    EXPECT_EQ(IntToStrZera(7, 4), QStringLiteral("0007"));
    // The width is a minimum only; longer numbers come back whole.
    EXPECT_EQ(IntToStrZera(12345, 3), QStringLiteral("12345"));  // wider than the width: whole
    EXPECT_EQ(IntToStrZera(65536, 4), QStringLiteral("65536"));  // above 16 bits: not truncated
    EXPECT_EQ(IntToStrZera(100000, 8), QStringLiteral("00100000"));
    EXPECT_EQ(IntToStrZera(0, 0), QStringLiteral("0"));
}

TEST(Teksty, PodzielNaLinie) {
    // A break replaces the blank after a full stop or comma; punctuation with no blank after it,
    // as in 1.5,2, stays put.
    EXPECT_EQ(PodzielNaLinie(QStringLiteral("Raz. Dwa, trzy.")), QStringLiteral("Raz.\r\nDwa,\r\ntrzy."));
    EXPECT_EQ(PodzielNaLinie(QStringLiteral("1.5,2")), QStringLiteral("1.5,2"));
}

TEST(Teksty, ZamienZnaki) {
    QString t = QStringLiteral("abcabc");
    // Each character of the first set becomes the character at the same place in the second.
    ZamienZnaki(t, QStringLiteral("ac"), QStringLiteral("xz"));
    EXPECT_EQ(t, QStringLiteral("xbzxbz"));
    QString bez = QStringLiteral("abc");
    ZamienZnaki(bez, QStringLiteral("abc"), QStringLiteral("x"));  // no partner: kept
    EXPECT_EQ(bez, QStringLiteral("xbc"));
}

TEST(Teksty, Iso2ToWin1250) {
    // ISO-8859-2 bytes of "ąśźĄŚŹ" read as Windows-1250 show as "±¶Ľˇ¦¬".
    EXPECT_EQ(Iso2ToWin1250(QStringLiteral("Ma³y ¿ó³w ±¶Ľˇ¦¬")), QStringLiteral("Ma³y ¿ó³w ąśźĄŚŹ"));
    // Text that is already correct passes unchanged.
    EXPECT_EQ(Iso2ToWin1250(QStringLiteral("Łódź żółć")), QStringLiteral("Łódź żółć"));
}

TEST(Teksty, ListaPlikow) {
    QTemporaryDir dir;
    for (const char* n : {"b.sql", "a.sql", "c.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A directory matching the mask is left out; the result is bare file names in sorted order.
    QDir(dir.path()).mkdir(QStringLiteral("d.sql"));
    EXPECT_EQ(ListaPlikow(dir.filePath(QStringLiteral("*.sql"))), (QStringList{QStringLiteral("a.sql"), QStringLiteral("b.sql")}));
    EXPECT_TRUE(ListaPlikow(dir.filePath(QStringLiteral("*.xls"))).isEmpty());
}

TEST(Identyfikatory, NoweLosoweIDDodatnieIRozne) {
    test::ScriptedUi ui;
    QSet<int> widziane;
    for (int i = 0; i < 200; ++i) {
        const int id = NoweLosoweID();
        EXPECT_GT(id, 0);
        widziane.insert(id);
    }
    // 200 draws with more than 190 distinct values allow a few collisions but not a stuck
    // generator.
    EXPECT_GT(widziane.size(), 190);
}

TEST(System, NazwaWersjiWindows) {
    EXPECT_EQ(NazwaWersjiWindows(1, 4, 10), QStringLiteral("Windows 98"));
    // The trailing blank is part of the expected name.
    EXPECT_EQ(NazwaWersjiWindows(2, 5, 2), QStringLiteral("Windows Server 2003 "));
    EXPECT_EQ(NazwaWersjiWindows(2, 6, 1), QStringLiteral("Windows 7 / Windows Server 2008 R2"));
    // An unlisted version under 2 falls back to "Windows NT", while an unknown first argument
    // gives an empty string.
    EXPECT_EQ(NazwaWersjiWindows(2, 10, 0), QStringLiteral("Windows NT"));
    EXPECT_EQ(NazwaWersjiWindows(3, 1, 0), QString());
}
