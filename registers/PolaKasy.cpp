#include "registers/PolaKasy.h"

#include "shell/db/Kontrolki.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr {

namespace {
template <class C>
bool powiaz(QWidget* w, db::DataSource* src, const QString& pole) {
    auto* c = qobject_cast<C*>(w);
    if (!c) return false;
    c->setDataSource(src);
    c->setDataField(pole);
    return true;
}
}  // namespace

void PowiazPola(db::DataSource* src, std::initializer_list<std::pair<QWidget*, const char*>> pola) {
    for (const auto& [w, p] : pola) {
        const QString pole = QString::fromLatin1(p);
        powiaz<db::DBEdit>(w, src, pole) || powiaz<db::DBMemo>(w, src, pole) ||
            powiaz<db::DBDateEdit>(w, src, pole) || powiaz<db::DBSpinEdit>(w, src, pole) ||
            powiaz<db::DBText>(w, src, pole);
    }
}

void PowiazLookup(TQVDBLookupCombo* c, db::DataSource* src, const char* pole,
                  db::DataSource* lista, const char* wyswietl) {
    c->setDataSource(src);
    c->setDataField(QString::fromLatin1(pole));
    c->setLookupSource(lista);
    c->setLookupField(QStringLiteral("Id"));
    c->setLookupDisplay(QString::fromLatin1(wyswietl));
}

}  // namespace rpr
