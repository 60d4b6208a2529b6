/*
 * Stateless helpers: format and checksum tests for tax and device numbers, a random identifier,
 * dotted-version comparison, process launching and small text routines. Clock, URL opening,
 * waiting and key presses go through ui(), so they follow whatever implementation it returns.
 * Process failures surface as Wyjatek throws.
 */
#include "core/Funkcje.h"

#include <QDir>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QUrl>
#include <cmath>

#include "WersjaProgramu.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"

namespace rpr {

namespace {
// ASCII only: other Unicode digits and letters are refused.
bool cyfra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool duzaLitera(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
}  // namespace

// --- Checks -------------------------------------------------------------------------------

QString UsunMyslniki(const QString& tekst) {
    QString wynik = tekst;
    wynik.remove(QLatin1Char('-'));
    return wynik;
}

bool PoprawnyNIP(const QString& tekst) {
    static constexpr int wagi[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    const QString nip = UsunMyslniki(tekst);
    // Only the first ten characters left after removing dashes count; anything after them is
    // ignored.
    if (nip.size() < 10) return false;
    int cyfry[10];
    for (int i = 0; i < 10; ++i) {
        if (!cyfra(nip[i])) return false;
        cyfry[i] = nip[i].unicode() - '0';
    }
    int suma = 0;
    for (int i = 0; i < 9; ++i) suma += wagi[i] * cyfry[i];
    // A remainder of 10 never equals a digit, so such numbers fail. E.g. "123-456-32-18": weighted
    // sum 118, 118 % 11 = 8, last digit 8, accepted.
    return suma % 11 == cyfry[9];
}

bool LiteryICyfry(int liter, int dlugosc, const QString& tekst) {
    if (liter < 0 || dlugosc < liter || tekst.size() < dlugosc) return false;
    for (int i = 0; i < liter; ++i)
        if (!duzaLitera(tekst[i])) return false;
    for (int i = liter; i < dlugosc; ++i)
        if (!cyfra(tekst[i])) return false;
    return true;
}

bool PoprawnyNrUnikatowy(const QString& tekst, bool usunSpacje) {
    QString nr = tekst;
    if (usunSpacje) {
        const qsizetype spacja = nr.indexOf(QLatin1Char(' '));
        // Spaces go only when the first one sits right after a two- or three-letter prefix, and
        // then all of them go; e.g. "AB 12345678" becomes a 10-character value checked as 2
        // letters plus 8 digits.
        if (spacja == 2 || spacja == 3) nr.remove(QLatin1Char(' '));
    }
    switch (nr.size()) {
        case 10: return LiteryICyfry(2, 10, nr);
        case 11: return LiteryICyfry(3, 11, nr);
        case 13: return LiteryICyfry(3, 13, nr);
        default: return false;
    }
}

bool PoprawnyNrSeryjnyElzab(const QString& tekst) {
    auto same = [&](int od, int ile) {
        for (int i = od; i < od + ile; ++i)
            if (!cyfra(tekst[i])) return false;
        return true;
    };
    // The size checks come first, so the lambda never indexes past the end.
    if (tekst.size() == 5) return same(0, 5);
    if (tekst.size() == 12) return same(0, 6) && tekst[6] == QLatin1Char('-') && same(7, 5);
    return false;
}

// --- Identifiers ---------------------------------------------------------------------------

int NoweLosoweID() {
    // Random parts plus the date-time serial; callers draw again while the value is taken.
    auto* los = QRandomGenerator::global();
    const qint64 r100 = los->bounded(100);
    const qint64 r9999 = los->bounded(9999);
    const QDateTime teraz = ui().now();
    static const QDate epoka(1899, 12, 30);
    const double dzien = static_cast<double>(epoka.daysTo(teraz.date()));
    const double czas = teraz.time().msecsSinceStartOfDay() / 86400000.0;
    // Whole days since the epoch above times 10000, plus the fraction of the day times a million;
    // e.g. day 45000 at noon gives 450500000.
    const auto zegar = static_cast<quint32>(std::llround(std::fabs(dzien * 10000.0 + czas * 1000000.0)));
    const qint64 suma = r100 * 2000000 + r9999 * 100000 + zegar;
    // The mask keeps the low 31 bits, so the returned int is never negative.
    return static_cast<int>(suma & 0x7FFFFFFF);
}

// --- Versions ------------------------------------------------------------------------------

QString WersjaPliku(const QString& klucz) {
    // Only these three keys are known, answered from build-time constants; any other key gives an
    // empty string.
    if (klucz == QLatin1String("FileVersion")) return QStringLiteral(RPR_FILE_VERSION);
    if (klucz == QLatin1String("CompanyName")) return QStringLiteral(RPR_COMPANY_NAME);
    if (klucz == QLatin1String("LegalCopyright")) return QStringLiteral(RPR_LEGAL_COPYRIGHT);
    return {};
}

int NastepnaLiczba(QString& tekst) {
    const qsizetype kropka = tekst.indexOf(QLatin1Char('.'));
    QString czesc;
    if (kropka < 0) {
        czesc = tekst;
        tekst.clear();
    } else {
        czesc = tekst.left(kropka);
        tekst.remove(0, kropka + 1);
    }
    bool ok = false;
    const int liczba = czesc.trimmed().toInt(&ok);
    // Empty or non-numeric parts give -1; e.g. "1.20.3" returns 1 and leaves "20.3".
    return ok ? liczba : -1;
}

int PorownajWersje(QString a, QString b) {
    while (!a.isEmpty() || !b.isEmpty()) {
        const int na = NastepnaLiczba(a);
        const int nb = NastepnaLiczba(b);
        // 1 means b is newer, -1 means a is newer. A missing part reads as -1, so "1.2" against
        // "1.2.0" returns 1.
        if (na < nb) return 1;
        if (na > nb) return -1;
    }
    return 0;
}

// --- Processes and documents --------------------------------------------------------------

void UruchomPlik(const QString& cel) {
    // Text with a scheme separator or a mailto: prefix opens as a URL; everything else opens as a
    // local file path.
    const QUrl url = cel.contains(QLatin1String("://")) || cel.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)
                         ? QUrl(cel)
                         : QUrl::fromLocalFile(cel);
    ui().openUrl(url);
}

int UruchomICzekaj(const QString& liniaPolecen) {
    // splitCommand honours quotes; an empty command throws the same message as a failed start.
    QStringList czesci = QProcess::splitCommand(liniaPolecen);
    if (czesci.isEmpty()) throw Wyjatek(QStringLiteral("Error during CreateProcess"));
    const QString program = czesci.takeFirst();
    return UruchomICzekaj(program, czesci);
}

int UruchomICzekaj(const QString& program, const QStringList& argumenty, QString* bledy) {
    QProcess proces;
    // With bledy only standard output is forwarded, keeping the error output for reading below;
    // without it both channels go to this process's own.
    proces.setProcessChannelMode(bledy ? QProcess::ForwardedOutputChannel
                                       : QProcess::ForwardedChannels);
    proces.start(program, argumenty);
    // Both waits are unbounded; a crash or kill is thrown instead of returning an exit code.
    if (!proces.waitForStarted(-1)) throw Wyjatek(QStringLiteral("Error during CreateProcess"));
    if (!proces.waitForFinished(-1)) throw Wyjatek(QStringLiteral("Error in WaitForSingleObject"));
    if (proces.exitStatus() != QProcess::NormalExit) throw Wyjatek(QStringLiteral("Error in GetExitCodeProcess"));
    if (bledy) *bledy = QString::fromUtf8(proces.readAllStandardError());
    return proces.exitCode();
}

void Wymagaj(bool warunek, const QString& komunikat) {
    if (!warunek) throw Wyjatek(komunikat);
}

void Czekaj(int milisekundy) { ui().wait(milisekundy); }

QString NazwaWersjiWindows(int platforma, int major, int minor) {
    if (platforma == 1 && major == 4) {
        if (minor == 0) return QStringLiteral("Windows 95");
        if (minor == 10) return QStringLiteral("Windows 98");
        if (minor == 90) return QStringLiteral("Windows Me");
        return {};
    }
    // Platforms other than 1 and 2, and unlisted minors of 1 with major 4, give an empty string;
    // platform 2 falls back to "Windows NT" for any unlisted pair, such as 10.0.
    if (platforma != 2) return {};
    if (major == 5) {
        if (minor == 0) return QStringLiteral("Windows 2000");
        if (minor == 1) return QStringLiteral("Windows XP");
        if (minor == 2) return QStringLiteral("Windows Server 2003 ");
    }
    if (major == 6) {
        switch (minor) {
            case 0: return QStringLiteral("Windows Vista / Windows Server 2008");
            case 1: return QStringLiteral("Windows 7 / Windows Server 2008 R2");
            case 2: return QStringLiteral("Windows 8 / Windows Server 2012");
            case 3: return QStringLiteral("Windows 8.1 / Windows Server 2012 R2");
            default: break;
        }
    }
    return QStringLiteral("Windows NT");
}

QString WersjaSystemu() {
#ifdef Q_OS_WIN
    const auto v = QOperatingSystemVersion::current();
    return NazwaWersjiWindows(2, v.majorVersion(), v.minorVersion());
#else
    return QSysInfo::prettyProductName();
#endif
}

void NacisnijKlawisz(int klawiszWirtualny) { ui().pressKey(klawiszWirtualny); }

// --- Text routines -------------------------------------------------------------------------

void ZamienZnaki(QString& tekst, const QString& z, const QString& na) {
    for (QChar& c : tekst) {
        const qsizetype i = z.indexOf(c);
        // Each character found in z becomes the one at the same position in na; characters beyond
        // na's length and those not in z stay unchanged.
        if (i >= 0 && i < na.size()) c = na[i];
    }
}

QString Iso2ToWin1250(const QString& tekst) {
    QString wynik = tekst;
    ZamienZnaki(wynik, QStringLiteral("±ćęłńó¶ĽżˇĆĘŁŃÓ¦¬Ż"), QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"));
    return wynik;
}

QString PodzielNaLinie(const QString& tekst) {
    QString wynik = tekst;
    // The space after each full stop or comma becomes CRLF.
    wynik.replace(QLatin1String(". "), QLatin1String(".\r\n"));
    wynik.replace(QLatin1String(", "), QLatin1String(",\r\n"));
    return wynik;
}

QString IntToStrZera(quint64 wartosc, int szerokosc) {
    // E.g. 42 with width 5 gives "00042"; longer numbers are not cut.
    return QStringLiteral("%1").arg(wartosc, szerokosc, 10, QLatin1Char('0'));
}

QStringList ListaPlikow(const QString& maska) {
    const QFileInfo info(QDir::fromNativeSeparators(maska));
    QDir folder = info.dir();
    // A relative mask resolves against the current folder; folders are excluded, hidden files
    // included.
    return folder.entryList(QStringList{info.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace rpr
