/*
 * Runs the check that comes before a database upgrade and holds process-wide hooks for the
 * upgrade's dialogs. SprawdzParametryAktualizacji reads the first line of the index list file. It
 * also looks for one sql folder per version still to run and returns a ParametryAktualizacji. The
 * default OknaAktualizacjiBezEkranu turns that result into a single OK/Cancel box.
 * oknaAktualizacji() returns the installed dialogs, or the static headless instance when none are
 * installed. The Ustaw functions swap a raw pointer and return the previous one so that callers
 * can put it back. The server helpers read a shared setting and append a path to it.
 */
#include "core/upgrade/OknoAktualizacji.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/Funkcje.h"
#include "core/Pobieranie.h"
#include "core/UiServices.h"
#include "core/Ustawienia.h"
#include "core/upgrade/Aktualizacja.h"

namespace rpr {

namespace {

// Static lifetime, so the fallback reference returned by oknaAktualizacji() never dangles.
OknaAktualizacjiBezEkranu g_bezEkranu;
// Not owned; nullptr means the fallback in g_bezEkranu is used.
OknaAktualizacji* g_okna = nullptr;
PowiazanieUrzedow* g_powiazanie = nullptr;

// Strips every "# " from the first line, trims it and parses an integer, so a first line "# 40"
// gives 40. An unopenable file or a non-numeric line gives false, and so does any number other
// than kWymaganaWersjaBazy.
bool PlikIndeksowPoprawny(const QString& folderProgramu) {
    QFile plik(QDir(folderProgramu).filePath(kPlikIndeksow));
    if (!plik.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QString pierwsza = QString::fromUtf8(plik.readLine());
    pierwsza.remove(QStringLiteral("# "));
    bool ok = false;
    const int wersja = pierwsza.trimmed().toInt(&ok);
    return ok && wersja == kWymaganaWersjaBazy;
}

}  // namespace

ParametryAktualizacji SprawdzParametryAktualizacji(int wersjaBazy, const QString& folderProgramu) {
    namespace t = tekstyAktualizacji;
    ParametryAktualizacji p;
    p.wersjaBazy = wersjaBazy;
    p.wersjaWymagana = kWymaganaWersjaBazy;
    p.plikIndeksow = PlikIndeksowPoprawny(folderProgramu);
    p.opisIndeksow = t::kPlikIndeksow + QLatin1Char('"') + kPlikIndeksow + QLatin1Char('"');
    p.folderySql = true;
    p.opisFolderow = t::kFolderySql;
    const QDir program(folderProgramu);
    // The loop starts at max(wersjaBazy, kWersjaPoKrokach), so versions below kWersjaPoKrokach
    // need no folder. When wersjaBazy already reaches the required version, nothing is checked and
    // folderySql stays true. The first missing folder stops the loop, and its name goes into the
    // caption.
    for (int v = std::max(wersjaBazy, kWersjaPoKrokach); v < kWymaganaWersjaBazy; ++v) {
        const QString nazwa = IntToStrZera(static_cast<quint64>(v), 4);
        if (!QDir(program.filePath(QStringLiteral("sql/") + nazwa)).exists()) {
            p.folderySql = false;
            p.opisFolderow = t::kBrakFolderu + nazwa;
            break;
        }
    }
    return p;
}

// The version line is plain text with the two numbers; the HTML kWersje is not used here. The risk
// line and the exclamation icon appear only when a check failed. The lines are joined with CRLF,
// and the message box result is returned for the caller to compare with mrOk.
int OknaAktualizacjiBezEkranu::SprawdzenieBazy(const ParametryAktualizacji& p) {
    namespace t = tekstyAktualizacji;
    auto pole = [](bool zaznaczone, const QString& opis) {
        return (zaznaczone ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + opis;
    };
    QStringList linie;
    linie << QStringLiteral("Obecna wersja bazy danych to v. %1 wymagana wersja to v. %2.")
                 .arg(p.wersjaBazy)
                 .arg(p.wersjaWymagana);
    linie << t::kInneParametry + QLatin1Char(':');
    linie << pole(p.plikIndeksow, p.opisIndeksow);
    linie << pole(p.folderySql, p.opisFolderow);
    linie << (p.inneOk() ? t::kInneOk : t::kInneZle);
    linie << (p.inneOk() ? t::kTotalOk : t::kTotalZle);
    if (!p.inneOk()) linie << t::kRyzyko;
    const int ikona = p.inneOk() ? mb::IconQuestion : mb::IconExclamation;
    return ui().messageBox(linie.join(QStringLiteral("\r\n")), t::kTytul, mb::OkCancel | ikona);
}

// With no screen there is no service manager dialog to show, so nothing is done.
void OknaAktualizacjiBezEkranu::SzefSerwisu(db::Connection&) {}

// The error text is filled only on failure and is cleared on success.
bool OknaAktualizacjiBezEkranu::PobierzPlik(const QUrl& adres, const QString& plik, QString& blad) {
    PobieraniePliku pobieranie(adres, plik);
    const bool ok = pobieranie.pobierz();
    blad = ok ? QString() : pobieranie.blad();
    return ok;
}

PowiazanieUrzedow* powiazanieUrzedow() {
    return g_powiazanie;
}

PowiazanieUrzedow* UstawPowiazanieUrzedow(PowiazanieUrzedow* powiazanie) {
    PowiazanieUrzedow* poprzednie = g_powiazanie;
    g_powiazanie = powiazanie;
    return poprzednie;
}

// Reads "SerwerProducenta" from the shared settings and falls back to the built-in https address
// when the setting is absent.
QUrl SerwerProducenta() {
    const auto u = OtworzUstawieniaWspolne();
    return QUrl(
        u->value(QStringLiteral("SerwerProducenta"), QStringLiteral("https://www.halvasoft.pl"))
            .toString());
}

// Trailing slashes are removed before the path is appended, so a server path "/" plus
// "/reparant/us.mdb" gives "/reparant/us.mdb" rather than a double slash.
QUrl AdresNaSerwerzeProducenta(const QString& sciezka) {
    QUrl adres = SerwerProducenta();
    QString poczatek = adres.path();
    while (poczatek.endsWith(QLatin1Char('/'))) poczatek.chop(1);
    adres.setPath(poczatek + sciezka);
    return adres;
}

QUrl AdresPlikuUrzedow() {
    return AdresNaSerwerzeProducenta(QStringLiteral("/reparant/us.mdb"));
}

OknaAktualizacji& oknaAktualizacji() {
    return g_okna ? *g_okna : g_bezEkranu;
}

// Returns the previous pointer so that a caller can restore it after a temporary install.
OknaAktualizacji* UstawOknaAktualizacji(OknaAktualizacji* okna) {
    OknaAktualizacji* poprzednie = g_okna;
    g_okna = okna;
    return poprzednie;
}

}  // namespace rpr
