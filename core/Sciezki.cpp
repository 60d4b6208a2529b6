#include "core/Sciezki.h"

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

}  // namespace rpr
