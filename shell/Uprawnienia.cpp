#include "shell/Uprawnienia.h"

#include <QAction>
#include <QWidget>

#include "core/Uprawnienia.h"
#include "shell/db/AkcjeZbioru.h"
#include "shell/db/Kontrolki.h"

namespace rpr {

namespace {

// Children in creation order, depth first (the order of a window's components).
void zbierz(QObject* o, QList<QObject*>& wynik) {
    for (QObject* d : o->children()) {
        wynik << d;
        zbierz(d, wynik);
    }
}

}  // namespace

void ZastosujUprawnienia(QObject* forma) {
    if (!forma) return;
    const TPrawaUzytkownika& p = PrawaUzytkownika;
    QList<QObject*> skladniki;
    zbierz(forma, skladniki);
    for (QObject* o : skladniki) {
        const QString nazwa = o->objectName().toLower();
        auto* akcja = qobject_cast<QAction*>(o);
        auto* akcjaZbioru = qobject_cast<db::DataSetAction*>(o);
        auto* kontrolka = qobject_cast<QWidget*>(o);
        if (auto* siatka = qobject_cast<db::DBGrid*>(o)) {
            siatka->setReadOnly(!p.CanEdit);
            siatka->setCanAppend(p.CanInsert);
        }
        auto regula = [&](const char* slowo, bool prawo, bool kontrolki) {
            if (!nazwa.contains(QLatin1String(slowo))) return;
            if (akcjaZbioru) {
                if (!prawo) akcjaZbioru->setDataSource(db::DSDummy());
                else akcjaZbioru->odswiez();
                if (!prawo) akcjaZbioru->setEnabled(false);
            } else if (akcja) {
                akcja->setEnabled(prawo);
            } else if (kontrolka && kontrolki) {
                kontrolka->setEnabled(prawo);
            }
        };
        regula("insert", p.CanInsert, true);
        regula("edit", p.CanEdit, true);
        regula("delete", p.CanDelete, false);
        if (akcja && !akcjaZbioru && nazwa.contains(QLatin1String("print"))) akcja->setEnabled(p.CanPrint);
        if (akcja && !akcjaZbioru && nazwa.contains(QLatin1String("_edtprn"))) akcja->setEnabled(p.CanEditPrn);
    }
}

}  // namespace rpr
