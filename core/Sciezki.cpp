/*
 * Holds the process-wide paths source behind Sciezki(), falling back to a built-in source that
 * knows no file, and provides helpers for the paths typed into the paths edits.
 */
#include "core/Sciezki.h"

#include <QDir>

namespace rpr {

namespace {
class BrakSciezek : public ZrodloSciezek {
public:
    QString PlikBazDanych() const override { return {}; }
    QString PlikNumeracji() const override { return {}; }
    bool PokazModalnie() override { return false; }
};

BrakSciezek g_brak;
ZrodloSciezek* g_zrodlo = nullptr;
}  // namespace

ZrodloSciezek& Sciezki() {
    // Always yields a usable source: the installed one, or the empty fallback.
    return g_zrodlo ? *g_zrodlo : g_brak;
}

ZrodloSciezek* UstawSciezki(ZrodloSciezek* zrodlo) {
    ZrodloSciezek* poprzednie = g_zrodlo;
    g_zrodlo = zrodlo;
    return poprzednie;
}

// Quotes are removed wherever they appear, not only at the ends: ' "C:\Dane\baza.fdb" ' becomes
// 'C:\Dane\baza.fdb'.
QString BezCudzyslowow(const QString& sciezka) { return QString(sciezka).remove(QLatin1Char('"')).trimmed(); }

Qt::CaseSensitivity WielkoscLiterSciezek() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

bool UtworzFolderDomyslny(const QString& sciezka, const QString& domyslny) {
    // Both paths are normalised to '/' separators and cleaned, so "C:\Halvasoft\Dane\" and
    // "C:/Halvasoft/Dane" compare equal.
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(BezCudzyslowow(sciezka)));
    if (domyslny.isEmpty() ||
        folder.compare(QDir::cleanPath(QDir::fromNativeSeparators(domyslny)), WielkoscLiterSciezek()) != 0)
        return false;
    // An existing folder gives false, because nothing was created.
    if (QDir(folder).exists()) return false;
    return QDir().mkpath(folder);
}

}  // namespace rpr
