/*
 * Tests the Blowfish ECB primitive against published vectors, and the text cipher built on it.
 * Zaszyfruj gives Base64 of whole 8-byte blocks and always adds a final block; for a given key the
 * output is deterministic. Odszyfruj reverses it and gives an empty string for malformed input.
 * The fixture resets the global text key to the default before each test, because some tests
 * change it.
 */
#include <gtest/gtest.h>

#include "support/QtGtest.h"

#include "core/Globalne.h"
#include "core/Szyfr.h"

using namespace rpr;

TEST(Blowfish, OpublikowaneWektory) {
    // Eric Young's Blowfish ECB test vectors: key, plain text, cipher text.
    const std::tuple<const char*, const char*, const char*> wektory[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    };
    for (const auto& [k, p, c] : wektory) {
        const QByteArray klucz = QByteArray::fromHex(k), jawne = QByteArray::fromHex(p);
        // Encryption is compared as upper-case hex. Decrypting the cipher text must give back the
        // plain bytes exactly.
        EXPECT_EQ(BlowfishEcb(klucz, jawne, true).toHex().toUpper(), QByteArray(c)) << k;
        EXPECT_EQ(BlowfishEcb(klucz, QByteArray::fromHex(c), false), jawne) << k;
    }
}

class SzyfrTekstu : public ::testing::Test {
protected:
    void SetUp() override { KluczSzyfruTekst = DomyslnyKluczSzyfruTekst(); }
};

TEST_F(SzyfrTekstu, KluczMa16Bajtow) {
    // The key text is 32 hex digits, which UstawKluczSzyfru turns into 16 key bytes.
    EXPECT_EQ(KluczSzyfruTekst.size(), 32);
    EXPECT_EQ(UstawKluczSzyfru().size(), 16);
}

TEST_F(SzyfrTekstu, PustyTekstToJedenBlok) {
    const QString s = Zaszyfruj(QString());
    // Even empty text yields one full 8-byte block.
    EXPECT_EQ(QByteArray::fromBase64(s.toLatin1()).size(), 8);
    EXPECT_EQ(Odszyfruj(s), QString());
}

TEST_F(SzyfrTekstu, DlugoscBlokuKoncowego) {
    // Whole blocks plus one final block, also when the text fills whole blocks.
    EXPECT_EQ(QByteArray::fromBase64(Zaszyfruj(QStringLiteral("1234567")).toLatin1()).size(), 8);
    // Worked sizes: 7 characters give 8 bytes, 8 give 16 because a further block follows the full
    // one, and 9 give 16.
    EXPECT_EQ(QByteArray::fromBase64(Zaszyfruj(QStringLiteral("12345678")).toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(Zaszyfruj(QStringLiteral("123456789")).toLatin1()).size(), 16);
}

TEST_F(SzyfrTekstu, TamIZPowrotem) {
    for (const QString& t : {QStringLiteral("Nikt"), QStringLiteral("Zażółć gęślą jaźń ŁÓDŹ"), QStringLiteral("12345678"),
                             QStringLiteral("a"), QStringLiteral("hasło z odstępem i znakami !@#$%^&*()")}) {
        const QString s = Zaszyfruj(t);
        // Equal input and key give equal output, so no random starting value is mixed in.
        EXPECT_EQ(Zaszyfruj(t), s) << "deterministic";
        EXPECT_NE(s, t);
        EXPECT_EQ(Odszyfruj(s), t);
    }
}

TEST_F(SzyfrTekstu, BledneDaneDajaPustyTekst) {
    EXPECT_EQ(Odszyfruj(QStringLiteral("to nie jest base64!")), QString());
    // 'QUJD' decodes to 3 bytes, which is not a multiple of 8.
    EXPECT_EQ(Odszyfruj(QStringLiteral("QUJD")), QString());  // 3 bytes: not whole blocks
    EXPECT_EQ(Odszyfruj(QString()), QString());
}

TEST_F(SzyfrTekstu, InnyKluczZUstawien) {
    const QString s = Zaszyfruj(QStringLiteral("Nikt"));
    // Changing the global key must change new output and stop old cipher text from decrypting to
    // the original.
    KluczSzyfruTekst = QStringLiteral("00112233445566778899AABBCCDDEEFF");
    EXPECT_NE(Zaszyfruj(QStringLiteral("Nikt")), s);
    EXPECT_NE(Odszyfruj(s), QStringLiteral("Nikt"));
}
