#pragma once

#include <QString>
#include <QVariantMap>

#include "core/moduly/OknaListy.h"

namespace rpr::test {

// The preferences window as the data module sees it, registered while it lives: its components
// read from `values` (null when absent); whatever the module asks it to show is ignored.
class StandInPreferences : public OknoModulu {
public:
    explicit StandInPreferences(QVariantMap v = {}) : values(std::move(v)) {
        ZarejestrujOkno(OknoListy::FormPreferencje, this);
    }
    ~StandInPreferences() override { WyrejestrujOkno(OknoListy::FormPreferencje, this); }
    StandInPreferences(const StandInPreferences&) = delete;
    StandInPreferences& operator=(const StandInPreferences&) = delete;

    bool widoczne() const override { return false; }
    void ustawWlaczone(const QString&, bool) override {}
    void ustawTekst(const QString&, const QString&) override {}
    void ustawAkcje(const QString&, const QString&) override {}
    void ustawSkrot(const QString&, const QString&) override {}
    void ustawPanelStatusu(const QString&, int, const QString&) override {}
    void ustawKolumneSiatki(const QString&, const QString&) override {}
    void ustawFokus(const QString&) override {}
    QVariant wartosc(const QString& n) const override { return values.value(n); }
    QObject* kotwica(const QString&) override { return nullptr; }

    QVariantMap values;
};

}  // namespace rpr::test
