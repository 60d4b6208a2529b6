/*
 * Tests the global settings. The registry profile comes from the first line of RprReg.txt, or from
 * the edition when there is no such line. The default folders are built from the program and home
 * paths according to the edition. The text cipher key is read from the profile's settings, with
 * the default key as the fallback. Each profile case points both folders at a fresh temporary
 * directory before it writes the file and loads the key, so no case sees another's file.
 */
#include <gtest/gtest.h>

#include "support/QtGtest.h"

#include <QFile>
#include <QTemporaryDir>

#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/Ustawienia.h"
#include "support/TestEnv.h"

using namespace rpr;

namespace {
// ASSERT_TRUE in a void helper returns only from this helper, not from the calling test.
void zapisz(const QString& sciezka, const QByteArray& tresc) {
    QFile f(sciezka);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tresc);
}
}  // namespace

struct PrzypadekProfilu {
    const char* opis;
    const Edycja& edycja;
    // A null value means no RprReg.txt is written for the case.
    std::optional<QByteArray> plik;
    const char* profil;
};

// An absent or empty file falls back to the edition's name. Otherwise the first line is taken
// verbatim, spaces included, and only the line break is dropped. An empty first line gives an
// empty profile, not the fallback.
TEST(Profil, RprRegTxt) {
    const PrzypadekProfilu przypadki[] = {
        {"absent, ZAVE", Edycja::Zave(), std::nullopt, "RprRIRA"},
        {"absent, Standard", Edycja::Standard(), std::nullopt, "Standard"},
        {"first line as it stands", Edycja::Zave(), QByteArray(" Filia Kraków \r\ndruga\r\n"), " Filia Kraków "},
        {"first line, Standard", Edycja::Standard(), QByteArray("Biuro2\n"), "Biuro2"},
        {"empty file", Edycja::Zave(), QByteArray(), "RprRIRA"},
        {"empty file, Standard", Edycja::Standard(), QByteArray(), "Standard"},
        {"empty first line", Edycja::Zave(), QByteArray("\nNastepna\n"), ""},
    };
    for (const auto& p : przypadki) {
        QTemporaryDir dir;
        UstawFoldery(p.edycja, dir.path(), dir.path());
        // The file goes into the same folder that UstawFoldery was just given, so
        // WczytajKluczInstancji finds it there.
        if (p.plik) zapisz(dir.filePath(QStringLiteral("RprReg.txt")), *p.plik);
        WczytajKluczInstancji(p.edycja);
        EXPECT_EQ(ProfilRejestru, QString::fromUtf8(p.profil)) << p.opis;
    }
}

TEST(Foldery, DomyslneWedlugEdycji) {
    // A slash is appended to paths that lack one. The Zave edition uses ReparantRira under the
    // home folder and Standard uses ReparantStd.
    UstawFoldery(Edycja::Zave(), QStringLiteral("/opt/rpr"), QStringLiteral("/home/jan"));
    EXPECT_EQ(FolderProgramu, QStringLiteral("/opt/rpr/"));
    EXPECT_EQ(FolderDanychDomyslny, QStringLiteral("/home/jan/Halvasoft/ReparantRira/Dane/"));
    EXPECT_EQ(FolderWydrukowDomyslny, QStringLiteral("/home/jan/Halvasoft/ReparantRira/wydruki/"));
    EXPECT_EQ(FolderEksportuDomyslny, QStringLiteral("/home/jan/Halvasoft/ReparantRira/Export/"));
    UstawFoldery(Edycja::Standard(), QStringLiteral("/opt/Rpr/"), QStringLiteral("/home/Jan/"));
    EXPECT_EQ(FolderProgramu, QStringLiteral("/opt/Rpr/"));  // never upper-cased or changed
    EXPECT_EQ(FolderDanychDomyslny, QStringLiteral("/home/Jan/Halvasoft/ReparantStd/Dane/"));
    EXPECT_EQ(FolderEksportuDomyslny, QStringLiteral("/home/Jan/Halvasoft/ReparantStd/Export/"));
}

// With no stored key the default is used. A 32-digit hex value is kept in upper case, and a value
// that is not one falls back to the default.
TEST(KluczSzyfru, ZUstawienProfiluZDomyslnym) {
    test::TestEnv env;
    ProfilRejestru = QStringLiteral("TestKlucza");
    WczytajKluczSzyfru();
    EXPECT_EQ(KluczSzyfruTekst, DomyslnyKluczSzyfruTekst());
    OtworzUstawienia()->setValue(QStringLiteral("KluczSzyfru"), QStringLiteral("00112233445566778899aabbccddeeff"));
    WczytajKluczSzyfru();
    EXPECT_EQ(KluczSzyfruTekst, QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    OtworzUstawienia()->setValue(QStringLiteral("KluczSzyfru"), QStringLiteral("za krotki"));
    WczytajKluczSzyfru();
    EXPECT_EQ(KluczSzyfruTekst, DomyslnyKluczSzyfruTekst());
    // Restores the global key so that later tests start from the default.
    KluczSzyfruTekst = DomyslnyKluczSzyfruTekst();
}
