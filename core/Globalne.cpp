/*
 * Defines the process-wide folders, profile and cipher key and fills them at start-up.
 * InicjujWartosciProcesu sets them in the needed order: folders first, because
 * WczytajKluczInstancji reads RprReg.txt from FolderProgramu; then the profile; then the key from
 * the settings store, which falls back to the built-in bytes.
 */
#include "core/Globalne.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTextStream>

#include "core/Edycja.h"
#include "core/Ustawienia.h"

namespace rpr {

QString FolderProgramu;
QString FolderDanychDomyslny;
QString FolderWydrukowDomyslny;
QString FolderEksportuDomyslny;
QString ProfilRejestru;
QString KluczSzyfruTekst;
QString WersjaProgramu;
bool StartPrzerwany = false;
QString NipSerwisu;

namespace {
// DomyslnyKluczSzyfruTekst turns these 16 bytes into 32 upper-case hex digits, the same form a
// stored key must have.
constexpr unsigned char kKluczProgramu[16] = {0x5A, 0x3C, 0x9E, 0x17, 0xB2, 0xD4, 0x8F, 0x60,
                                              0xA1, 0xC7, 0xE3, 0x29, 0x5B, 0x8D, 0x0F, 0x4E};

QString zUkosnikiem(QString folder) {
    // Either slash kind counts as a trailing separator; otherwise the platform's own is appended.
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QDir::separator() == QLatin1Char('\\') ? QStringLiteral("\\") : QStringLiteral("/");
    return folder;
}
}  // namespace

QString DomyslnyKluczSzyfruTekst() {
    QString tekst;
    // Each byte becomes two zero-padded hex digits, e.g. 10 gives "0a", all uppercased at the end.
    for (unsigned char b : kKluczProgramu) tekst += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return tekst.toUpper();
}

void UstawFoldery(const Edycja& edycja, const QString& folderProgramu, const QString& folderDomowy) {
    FolderProgramu = zUkosnikiem(folderProgramu);
#ifdef Q_OS_WIN
    Q_UNUSED(folderDomowy);
    // On Windows the fixed drive path is used and the home folder is ignored.
    const QString baza = QStringLiteral("C:\\Halvasoft\\") + edycja.folderFirmy + QStringLiteral("\\");
    FolderDanychDomyslny = baza + QStringLiteral("Dane\\");
    FolderWydrukowDomyslny = baza + QStringLiteral("wydruki\\");
    FolderEksportuDomyslny = baza + QStringLiteral("Export\\");
#else
    const QString baza = zUkosnikiem(folderDomowy) + QStringLiteral("Halvasoft/") + edycja.folderFirmy + QStringLiteral("/");
    FolderDanychDomyslny = baza + QStringLiteral("Dane/");
    FolderWydrukowDomyslny = baza + QStringLiteral("wydruki/");
    FolderEksportuDomyslny = baza + QStringLiteral("Export/");
#endif
}

void WczytajKluczInstancji(const Edycja& edycja) {
    ProfilRejestru = edycja.profilDomyslny;
    QFile plik(FolderProgramu + QStringLiteral("RprReg.txt"));
    // A missing or unreadable file keeps the edition's default profile.
    if (!plik.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream strumien(&plik);
    QString linia;
    // An empty file has no first line: the edition's default stays.
    if (strumien.readLineInto(&linia)) ProfilRejestru = linia;
}

void WczytajKluczSzyfru() {
    KluczSzyfruTekst = DomyslnyKluczSzyfruTekst();
    auto ust = OtworzUstawienia();
    const QString zapisany = ust->value(QStringLiteral("KluczSzyfru")).toString().trimmed();
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    // Only exactly 32 hex digits after trimming replace the default; anything else is ignored
    // silently. The key is kept upper-case so one form is used.
    if (hex.match(zapisany).hasMatch()) KluczSzyfruTekst = zapisany.toUpper();
}

void InicjujWartosciProcesu(const Edycja& edycja, const QString& folderProgramu) {
    UstawFoldery(edycja, folderProgramu, QDir::homePath());
    WczytajKluczInstancji(edycja);
    WczytajKluczSzyfru();
}

}  // namespace rpr
