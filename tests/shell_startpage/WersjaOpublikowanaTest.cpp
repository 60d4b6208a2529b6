/*
 * Tests readVersionReply, which turns the line-based reply of the published-version check into a
 * VersionView for the start page. As plik builds it, the reply holds the program name, the major
 * number, the rest of the version, an empty line, a fixed digit line and the download address.
 * Given the running version and whether the ZAVE edition runs, it fills the current-version
 * sentence, the program message, the newer flag, the checked download address and the text to
 * remember.
 */
#include <gtest/gtest.h>

#include "core/PublishedVersion.h"
#include "support/QtGtest.h"

using namespace rpr;

namespace {

// Expected current-version sentences in the ZAVE edition, with and without a newer published
// version; every case passes 1.9.5 as the running version.
const QString Nowsza =
    QStringLiteral("Na stronie internetowej jest nowsza wersja Reparant ZAVE ver. 2.0");
const QString Obecna = QStringLiteral("Obecna wersja programu Reparant ZAVE to 1.9.5");

// Joins the six lines with the given terminator and ends the last one with it too, so LF-only and
// CR-only replies can be built from the same lines.
QString plik(const QString& nazwa, const QString& glowna, const QString& reszta,
             const QString& adres, const QString& koniec = QStringLiteral("\r\n")) {
    return QStringList{nazwa, glowna, reszta, QString(), QStringLiteral("20260301"), adres}.join(
               koniec) +
           koniec;
}

}  // namespace

TEST(WersjaOpublikowana, CoPokazujeStronaStartowa) {
    struct Przypadek {
        const char* nazwa;
        QString odpowiedz;
        bool zave;
        QString obecna;
        QString program;
        bool nowsza;
        QString pobierz;
    };
    const QString https = QStringLiteral("https://www.halvasoft.pl/pobierz/reparant.exe");
    const QString rz = QStringLiteral("Reparant ZAVE");
    const Przypadek przypadki[] = {
        {"failure text",
         QStringLiteral("Nie można pobrać informacji o najnowszej wersji - problem z "
                        "połączeniem\r\n\r\n\r\n\r\n"),
         true, Obecna, QString(), false, QString()},
        {"equal version", plik(rz, QStringLiteral("1"), QStringLiteral("9.5"), https), true, Obecna,
         QStringLiteral("Posiadasz najnowszą wersję programu"), false, QString()},
        {"older published", plik(rz, QStringLiteral("1"), QStringLiteral("9"), https), true, Obecna,
         QStringLiteral("Posiadasz najnowszą wersję programu"), false, QString()},
        {"newer, https", plik(rz, QStringLiteral("2"), QStringLiteral("0"), https), true, Nowsza,
         QStringLiteral("Możesz ją pobrać i zainstalować bezpłatnie"), true, https},
        {"newer, http",
         plik(rz, QStringLiteral("2"), QStringLiteral("0"),
              QStringLiteral("http://halvasoft.pl/r")),
         true, Nowsza, QStringLiteral("Możesz ją pobrać i zainstalować bezpłatnie"), true,
         QStringLiteral("http://halvasoft.pl/r")},
        {"newer, line 5 empty", plik(rz, QStringLiteral("2"), QStringLiteral("0"), QString()), true,
         Nowsza, QString(), true, QString()},
        {"newer, file address",
         plik(rz, QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("file:///etc/passwd")),
         true, Nowsza, QString(), true, QString()},
        {"newer, script address",
         plik(rz, QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("javascript:alert(1)")),
         true, Nowsza, QString(), true, QString()},
        {"newer, relative address",
         plik(rz, QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("/pobierz/r.exe")), true,
         Nowsza, QString(), true, QString()},
        {"newer, no host",
         plik(rz, QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("https:///r.exe")), true,
         Nowsza, QString(), true, QString()},
        {"markup in line 0 stays text",
         plik(QStringLiteral("<b>R</b><a href=\"javascript:x\">y</a>"), QStringLiteral("2"),
              QStringLiteral("0"), QString()),
         true,
         QStringLiteral("Na stronie internetowej jest nowsza wersja <b>R</b><a "
                        "href=\"javascript:x\">y</a> ver. 2.0"),
         QString(), true, QString()},
        {"LF lines as CRLF",
         plik(rz, QStringLiteral("2"), QStringLiteral("0"), https, QStringLiteral("\n")), true,
         Nowsza, QStringLiteral("Możesz ją pobrać i zainstalować bezpłatnie"), true, https},
        {"CR lines as CRLF",
         plik(rz, QStringLiteral("2"), QStringLiteral("0"), https, QStringLiteral("\r")), true,
         Nowsza, QStringLiteral("Możesz ją pobrać i zainstalować bezpłatnie"), true, https},
        {"Standard, equal",
         plik(QStringLiteral("Reparant Standard"), QStringLiteral("1"), QStringLiteral("9.5"),
              https),
         false, QStringLiteral("Twoja wersja programu Reparant Standard to 1.9.5"),
         QStringLiteral("Posiadasz najnowszą wersję programu"), false, QString()},
        {"Standard, failure", QStringLiteral("Nie można\r\n\r\n"), false,
         QStringLiteral("Twoja wersja programu Reparant Standard to 1.9.5"), QString(), false,
         QString()},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The download address is compared through QUrl::toString, so an empty QUrl has to match
        // an empty string.
        const VersionView v = readVersionReply(p.odpowiedz, QStringLiteral("1.9.5"), p.zave);
        EXPECT_EQ(v.current, p.obecna);
        EXPECT_EQ(v.program, p.program);
        EXPECT_EQ(v.newer, p.nowsza);
        EXPECT_EQ(v.download.toString(), p.pobierz);
    }
}

// remembered keeps only the first line when the reply carries no version, and the whole reply,
// terminators included, when it does.
TEST(WersjaOpublikowana, OdpowiedzBezWersjiZapamietanaTylkoPierwszaLinia) {
    const QString bezWersji = QStringLiteral("Nie można pobrać\r\n\r\n\r\n");
    EXPECT_EQ(readVersionReply(bezWersji, QStringLiteral("1.0"), true).remembered,
              QStringLiteral("Nie można pobrać"));
    const QString pelna = QStringLiteral("R\r\n2\r\n0\r\n");
    EXPECT_EQ(readVersionReply(pelna, QStringLiteral("1.0"), true).remembered, pelna);
}
