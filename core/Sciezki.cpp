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
    return g_zrodlo ? *g_zrodlo : g_brak;
}

ZrodloSciezek* UstawSciezki(ZrodloSciezek* zrodlo) {
    ZrodloSciezek* poprzednie = g_zrodlo;
    g_zrodlo = zrodlo;
    return poprzednie;
}

QString BezCudzyslowow(const QString& sciezka) { return QString(sciezka).remove(QLatin1Char('"')).trimmed(); }

bool UtworzFolderDomyslny(const QString& sciezka, const QString& domyslny) {
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity wielkosc = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity wielkosc = Qt::CaseSensitive;
#endif
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(BezCudzyslowow(sciezka)));
    if (domyslny.isEmpty() || folder.compare(QDir::cleanPath(QDir::fromNativeSeparators(domyslny)), wielkosc) != 0)
        return false;
    if (QDir(folder).exists()) return false;
    return QDir().mkpath(folder);
}

}  // namespace rpr
