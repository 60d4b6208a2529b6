#pragma once

#include <QPointer>
#include <QWidget>

#include "core/moduly/OknaListy.h"

namespace rpr {

// The data module's view of a window, answered from its controls found by object name:
// check boxes and radios give Checked, spin edits Value, combos ItemIndex, lookup controls their
// key, line edits their text. Registers the window under `okno` for the window's lifetime.
class ControlsByName : public OknoModulu {
public:
    ControlsByName(QWidget* root, OknoListy okno);
    ~ControlsByName() override;

    bool widoczne() const override;
    void ustawWlaczone(const QString& nazwa, bool wlaczone) override;
    void ustawTekst(const QString& nazwa, const QString& tekst) override;
    void ustawAkcje(const QString& element, const QString& akcja) override;
    void ustawSkrot(const QString& akcja, const QString& skrot) override;
    void ustawPanelStatusu(const QString& pasek, int panel, const QString& tekst) override;
    void ustawKolumneSiatki(const QString& siatka, const QString& pole) override;
    QVariant wartosc(const QString& nazwa) const override;
    QObject* kotwica(const QString& nazwa) override;

private:
    QPointer<QWidget> root_;
    OknoListy okno_;
};

}  // namespace rpr
