#pragma once

#include <QStringList>
#include <QVariant>

#include "core/moduly/TModul_bazy.h"
#include "shell/WindowRegistry.h"

namespace rpr::test {

// Fakes of the register event windows of an order save: they write what the real windows write,
// through the module's datasets, record their calls in `wywolania` and answer `wynikOkna`
// (1 recorded, anything else cancelled, then writing nothing).
inline void ZarejestrujOknaZdarzenTestowe(TModul_bazy& m, QStringList& wywolania, int& wynikOkna) {
    auto& r = WindowRegistry::global();
    r.registerModal(QStringLiteral("TFormWykPrzegladu"), [&m, &wywolania, &wynikOkna](
                                                             QWidget*, const QVariantList& a) {
        // The first argument is the till's id, which is also written as the history row's KasaID.
        wywolania << QStringLiteral("przegląd %1").arg(a.value(0).toLongLong());
        if (wynikOkna != 1) return QVariant(wynikOkna);
        db::DataSet& hp = *m.ADSHPrzegl;
        // The inspection history may not be open yet, and appending needs it active.
        if (!hp.active()) hp.open();
        hp.append();
        hp.fieldByName(QStringLiteral("KasaID")).setValue(a.value(0));
        // The date is taken from the item being saved, so ADSPozDZlec must still be on that item.
        hp.fieldByName(QStringLiteral("DataWykonania"))
            .setValue((*m.ADSPozDZlec).fieldByName(QStringLiteral("DataWpisania")).rawValue());
        hp.fieldByName(QStringLiteral("NaIleMiesiecy")).setAsInteger(12);
        // Links the row to the order by its newID, not by its row id.
        hp.fieldByName(QStringLiteral("newIDZlecenia"))
            .setValue(m.ADSZlecKas->fieldByName(QStringLiteral("newID")).rawValue());
        // After the history row is posted, the till record gets the same date as its last
        // inspection.
        hp.post();
        (*m.ADSKasy).edit();
        (*m.ADSKasy)
            .fieldByName(QStringLiteral("DataOstPrzegladu"))
            .setValue((*m.ADSPozDZlec).fieldByName(QStringLiteral("DataWpisania")).rawValue());
        (*m.ADSKasy).post();
        return QVariant(1);
    });
    r.registerModal(QStringLiteral("TFormFiskalizacja"), [&m, &wywolania, &wynikOkna](
                                                             QWidget*, const QVariantList& a) {
        // The second argument is the fiscalisation date, logged and stored as a double.
        wywolania << QStringLiteral("fiskalizacja %1 %2")
                         .arg(a.value(0).toLongLong())
                         .arg(a.value(1).toDouble());
        if (wynikOkna != 1) return QVariant(wynikOkna);
        (*m.ADSKasy).edit();
        (*m.ADSKasy).fieldByName(QStringLiteral("DataFiskalizacji")).setValue(a.value(1));
        (*m.ADSKasy).post();
        return QVariant(1);
    });
    r.registerModal(QStringLiteral("TFormWymianaModulu"), [&m, &wywolania, &wynikOkna](
                                                              QWidget*, const QVariantList& a) {
        wywolania << QStringLiteral("wymiana %1").arg(a.value(0).toLongLong());
        if (wynikOkna != 1) return QVariant(wynikOkna);
        // The module-exchange register is opened on demand, like the inspection history.
        db::DataSet& w = *m.ADSWymMod;
        if (!w.active()) w.open();
        w.append();
        w.fieldByName(QStringLiteral("KasaID")).setValue(a.value(0));
        // The old number is read from the till before the lines below overwrite it with the new
        // one.
        w.fieldByName(QStringLiteral("StaryNrUn"))
            .setValue((*m.ADSKasy).fieldByName(QStringLiteral("NrUnikatowy")).rawValue());
        w.fieldByName(QStringLiteral("NowyNrUn")).setAsString(QStringLiteral("NEW00000001"));
        // The one date argument fills both the reading date and the fiscalisation date.
        w.fieldByName(QStringLiteral("DataOdczytu")).setValue(a.value(1));
        w.fieldByName(QStringLiteral("DataFiskalizacji")).setValue(a.value(1));
        w.fieldByName(QStringLiteral("newIDZlecenia"))
            .setValue(m.ADSZlecKas->fieldByName(QStringLiteral("newID")).rawValue());
        w.post();
        (*m.ADSKasy).edit();
        (*m.ADSKasy)
            .fieldByName(QStringLiteral("NrUnikatowy"))
            .setAsString(QStringLiteral("NEW00000001"));
        (*m.ADSKasy).post();
        return QVariant(1);
    });
}

}  // namespace rpr::test
