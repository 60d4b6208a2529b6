#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/moduly/OknaListy.h"

namespace rpr::list {

// The data module's view of a window (OknoModulu), answered by the object names of the window's
// actions, controls, status bars and grids. One per window; a name the window lacks is ignored.
class NamedWindow : public OknoModulu {
public:
    explicit NamedWindow(QWidget* window);
    ~NamedWindow() override;

    // Registers the window for the data module's rules until this object goes.
    void registerAs(OknoListy id);
    // Values the window keeps outside its controls (a field such as KasyAktywne).
    std::function<QVariant(const QString&)> extraValue;

    bool widoczne() const override;
    void ustawWlaczone(const QString& nazwa, bool wlaczone) override;
    void ustawTekst(const QString& nazwa, const QString& tekst) override;
    void ustawAkcje(const QString& element, const QString& akcja) override;
    void ustawSkrot(const QString& akcja, const QString& skrot) override;
    void ustawPanelStatusu(const QString& pasek, int panel, const QString& tekst) override;
    void ustawKolumneSiatki(const QString& siatka, const QString& pole) override;
    void ustawFokus(const QString& nazwa) override;
    QVariant wartosc(const QString& nazwa) const override;
    QObject* kotwica(const QString& nazwa) override;

private:
    QObject* find(const QString& name) const;
    QPointer<QWidget> window_;
    std::optional<OknoListy> registered_;
};

}  // namespace rpr::list
